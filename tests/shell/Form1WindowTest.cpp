/*
 * Drives the real main window through its controls and checks its look, its starting state and
 * what it asks of the outside world. The fixture builds a Program and a TForm1 on it in a
 * temporary folder, and replaces the opener and the error box with hooks that append to one list
 * of events, so a test compares that list with what should have happened. The first tests compare
 * controls with tables of design values; the later ones click tabs, close the window, switch
 * coordinate notation and choose items. Settings read from plover.ini need a new window after the
 * file changes.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "common/ScreenText.h"
#include "coords/CoordText.h"
#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "ui/AboutTab.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A window in a fresh working directory whose outside world is recorded.
class Form1Test : public ::testing::Test {
 protected:
  // The ini and the design files are put in place before MakeWindow, so the program and the window
  // find them when they start.
  void SetUp() override {
    work = std::make_unique<TempWorkDir>();
    work->write("plover.ini", "[General]\nDeveloperSiteAddress=https://dev.example.test/plover\n");
    StageDesignFiles(*work);
    MakeWindow();
  }
  // The form refers to the program, so it is destroyed first; the folder goes once nothing is left
  // that could use it.
  void TearDown() override {
    form.reset();
    program.reset();
    work.reset();
  }

  // A new window, and the program's objects it needs, in the working directory as it is now.
  void MakeWindow() {
    // The old form must go before the assignment below destroys the Program it refers to. The
    // tests call this again to start afresh after a close or a changed ini.
    form.reset();
    program = std::make_unique<Program>();
    form = std::make_unique<TForm1>(*program);
    // Records the request in place of carrying it out. The flag becomes a word in the event, so a
    // test can tell a page opened maximized at close from one opened by a click.
    form->hooks().shellOpen = [this](const QString& target, bool maximized) {
      events.push_back("open " + target.toStdString() + (maximized ? " maximized" : " normal"));
    };
    form->hooks().showErrorBox = [this](const QString& text) { events.push_back("error " + text.toStdString()); };
  }

  // The close let the phone service go: its thread ends by itself.
  bool PhoneServiceShutDown() { return program->phone().ShuttingDown(); }

  // Clicks need a window that is really on screen. A failed assertion here leaves this helper but
  // not the test that called it.
  void ShowAndWait() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // Sends a real mouse click to the tab's middle, so the window reacts as it would to a user. This
  // matters for the help and exit tabs, which act instead of showing a page.
  void ClickTab(int index) {
    QTabBar* bar = form->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // Writes the text for the mask in force now; the caller must have ticked the matching notation
  // first.
  void SetFields(const char* lat, const char* lon) {
    form->mapTab->MaskEdit1->SetMaskedText(lat);
    form->mapTab->MaskEdit2->SetMaskedText(lon);
  }

  std::unique_ptr<TempWorkDir> work;
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form;
  // Opened targets and error texts share this list, so comparing it whole also proves that no
  // unexpected box appeared.
  std::vector<std::string> events;
};

TEST_F(Form1Test, ShowsAtTheWidthLimitAndKeepsItWhileTheHeightIsFree) {
  EXPECT_EQ(form->windowTitle(), "Plover v1.1.1");
  ShowAndWait();
  // The limit is on the outer width with the window frame, while the height is compared without
  // the frame.
  EXPECT_EQ(form->frameGeometry().width(), TForm1::kMaxWidth);
  EXPECT_EQ(form->height(), TForm1::kDesignHeight);

  // A width of 1000 is cut back to the limit, but the height of 700 is taken as asked.
  form->resize(1000, 700);
  EXPECT_EQ(form->frameGeometry().width(), TForm1::kMaxWidth);
  EXPECT_EQ(form->height(), 700);
  // Below the limit both sizes are free.
  form->resize(600, 300);
  EXPECT_EQ(form->width(), 600);
  EXPECT_EQ(form->height(), 300);
}

// One control as designed. The place is relative to the control's parent, so many rows start near
// zero; kind is the class name and text is UTF-8.
struct ControlRow {
  const char* name;
  const char* kind;
  QRect place;  // width and height 0: sized by its caption
  const char* text;
};

// Design text of a control as the user sees it.
QString DesignText(QWidget* w) {
  // The masked text keeps the blanks and the point of an empty field, as in "  .      ", and comes
  // in CP1251, so it is converted. The first cast that fits decides the answer.
  if (auto* mask = qobject_cast<MaskEdit*>(w)) return FromCp1251(mask->MaskedText());
  if (auto* spin = qobject_cast<SpinEdit*>(w)) return spin->Text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  // Progress bars, map cells and the overlay have no text. Qt treats this null string as equal to
  // the empty text in their rows.
  return QString();
}

TEST_F(Form1Test, ControlsHaveTheirDesignKindsPlacesAndValues) {
  // The sizes given choose the check. Label1 has neither, so its position is compared and its size
  // left to the caption; GroupBox1 has a height of 81 and no width, so its height alone is
  // compared; ComboBox1 has both, so position and size are compared.
  const ControlRow rows[] = {
      {"GroupBox1", "QGroupBox", {0, 0, 0, 81}, ""},
      {"Label1", "QLabel", {8, 24, 0, 0}, "Масштаб:"},
      {"ComboBox1", "QComboBox", {64, 16, 41, 21}, "18"},
      {"Label10", "QLabel", {112, 24, 0, 0}, "Широта"},
      {"MaskEdit1", "MaskEdit", {160, 16, 65, 21}, "  .      "},
      {"Edit3", "QLineEdit", {224, 16, 25, 21}, "С"},
      {"Label11", "QLabel", {264, 24, 0, 0}, "Долгота"},
      {"MaskEdit2", "MaskEdit", {312, 16, 73, 21}, "   .      "},
      {"Edit4", "QLineEdit", {384, 16, 25, 21}, "В"},
      {"Button1", "QPushButton", {416, 16, 89, 25}, "Показать карту"},
      {"ProgressBar2", "QProgressBar", {512, 12, 137, 11}, ""},
      {"ProgressBar1", "QProgressBar", {512, 27, 137, 11}, ""},
      {"Button2", "QPushButton", {656, 16, 89, 25}, "Стоп"},
      {"CheckBox2", "QCheckBox", {8, 40, 161, 17}, "Подключиться к телефону"},
      {"RadioButton4", "QRadioButton", {8, 60, 65, 17}, "Спутник"},
      {"RadioButton5", "QRadioButton", {80, 60, 57, 17}, "Карта"},
      {"Label20", "QLabel", {248, 56, 0, 0}, "Текст СМС:"},
      {"ComboBox3", "QComboBox", {312, 48, 193, 21}, ""},
      {"Button3", "QPushButton", {512, 48, 137, 22}, "Отправить на трекер"},
      {"Button4", "QPushButton", {656, 48, 89, 22}, "Просмотр СМС"},
      {"Button5", "QPushButton", {752, 48, 33, 22}, "Ист."},
      {"GroupBox2", "QGroupBox", {0, 0, 233, 105}, " Прокси "},
      {"Label2", "QLabel", {16, 24, 0, 0}, "IP"},
      {"Edit1", "QLineEdit", {48, 16, 153, 21}, ""},
      {"Label3", "QLabel", {16, 56, 0, 0}, "Порт"},
      {"SpinEdit1", "SpinEdit", {48, 48, 81, 22}, "0"},
      {"GroupBox5", "QGroupBox", {240, 0, 417, 105}, " Пользователь "},
      {"Label19", "QLabel", {8, 24, 0, 0}, "Тел-н трекера:"},
      {"Edit6", "QLineEdit", {88, 16, 105, 21}, "80000000000"},
      {"Label13", "QLabel", {8, 56, 0, 0}, "Пароль:"},
      {"Edit5", "QLineEdit", {88, 48, 105, 21}, ""},
      {"CheckBox1", "QCheckBox", {8, 80, 121, 17}, "Показывать адрес"},
      {"GroupBox4", "QGroupBox", {0, 104, 329, 185}, " GSM-модем (мобильный телефон) "},
      {"Label6", "QLabel", {8, 24, 0, 0}, "COM-порт:"},
      {"SpinEdit3", "SpinEdit", {72, 16, 57, 22}, "4"},
      {"Label7", "QLabel", {8, 56, 0, 0}, "Период опроса SMS-памяти (сек.):"},
      {"SpinEdit4", "SpinEdit", {192, 48, 73, 22}, "5"},
      {"Label8", "QLabel", {8, 88, 0, 0}, "Кол-во просматриваемых ячеек SMS-памяти:"},
      {"SpinEdit5", "SpinEdit", {248, 80, 73, 22}, "5"},
      {"Label9", "QLabel", {8, 120, 0, 0}, "Скорость обмена с портом (бод):"},
      {"SpinEdit6", "SpinEdit", {192, 112, 73, 22}, "9600"},
      {"Label12", "QLabel", {8, 152, 0, 0}, "Читать SMS"},
      {"ComboBox4", "QComboBox", {80, 144, 185, 21}, "из памяти телефона"},
      {"GroupBox3", "QGroupBox", {336, 104, 321, 185}, " GoogleMap "},
      {"Label4", "QLabel", {16, 24, 0, 0}, "Сервер спутн. снимков:"},
      {"ComboBox2", "QComboBox", {144, 16, 169, 21}, ""},
      {"Label5", "QLabel", {16, 56, 0, 0}, "Версия спутн. снимков:"},
      {"SpinEdit2", "SpinEdit", {144, 48, 81, 22}, "24"},
      {"Label15", "QLabel", {16, 88, 0, 0}, "Сервер карт:"},
      {"ComboBox5", "QComboBox", {144, 80, 169, 21}, ""},
      {"Label21", "QLabel", {16, 120, 0, 0}, "Версия карт:"},
      {"Edit2", "QLineEdit", {144, 112, 81, 21}, ""},
      {"CheckBox3", "QCheckBox", {16, 160, 193, 17}, "Загружать из кэша компьютера"},
      {"GroupBox7", "QGroupBox", {0, 288, 209, 97}, " Разное "},
      {"CheckBox4", "QCheckBox", {8, 16, 193, 17}, "Показывать координаты мышки"},
      {"CheckBox5", "QCheckBox", {8, 40, 193, 17}, "Показывать сайт разработчика"},
      {"GroupBox8", "QGroupBox", {216, 288, 441, 97}, " Формат ввода координат "},
      {"RadioButton1", "QRadioButton", {8, 24, 345, 17}, "Градусы (Например: 52.276246 104.281969)"},
      {"RadioButton2", "QRadioButton", {8, 48, 345, 17}, "Градусы минуты (Например: 52 16.5748 104 16.9181)"},
      {"RadioButton3", "QRadioButton", {8, 72, 345, 17}, "Градусы минуты секунды (Например: 52 16 34.49 104 16 55.09)"},
      {"Label18", "QLabel", {16, 48, 0, 0}, "Сайт:"},
      {"Label16", "QLabel", {56, 48, 0, 0}, "https://dev.example.test/plover"},
      {"Label22", "QLabel", {16, 96, 0, 0},
       "Лицензия: GNU GPL версии 3 или любой более поздней (GPL-3.0-or-later), без каких-либо гарантий. "
       "Полный текст: файл LICENSE."},
      {"Image2", "MapCell", {0, 0, 256, 256}, ""},
      {"Image6", "MapCell", {256, 256, 256, 256}, ""},
      {"Image10", "MapCell", {512, 512, 256, 256}, ""},
      {"PaintBox1", "MapOverlay", {0, 0, 768, 768}, ""},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Searches the whole tree below the form by object name, so a renamed control fails here
    // whatever page it is on.
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(w, nullptr);
    // Compares the class name in the meta-object, where a cast would also accept a subclass.
    EXPECT_STREQ(w->metaObject()->className(), row.kind);
    if (row.place.width() > 0 || row.place.height() > 0) {
      // A row with a height but no width is stretched by its surroundings, so neither its width
      // nor its position is fixed.
      if (row.place.width() > 0) {
        EXPECT_EQ(w->pos(), row.place.topLeft());
        // Check boxes and radio buttons may grow to show their caption whole.
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
          EXPECT_GE(w->width(), row.place.width());
        } else {
          EXPECT_EQ(w->width(), row.place.width());
        }
      }
      EXPECT_EQ(w->height(), row.place.height());
    } else {
      EXPECT_EQ(w->pos(), row.place.topLeft());
    }
    EXPECT_EQ(DesignText(w), U(row.text));
  }
}

TEST_F(Form1Test, CaptionsAreShownWhole) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString text = DesignText(w);
    // Limited to controls that cannot scroll their text: a caption wider than its label, check box
    // or radio button would be cut off, whereas an edit can hold more than it shows.
    if (text.isEmpty() || !(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
      continue;
    // sizeHint() is the width Qt needs for the caption in the current font, so this also catches a
    // font wider than the design allowed for.
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  }
}

TEST_F(Form1Test, SettingsHaveTheirRangesAndDesignStates) {
  // The length limit equals the digits of the largest value: 65535 needs 5, 300 needs 3 and 115200
  // needs 6. A changed maximum with another number of digits needs its limit changed too.
  struct SpinRow {
    SpinEdit* spin;
    int min, max, maxLength;
  } spins[] = {{form->settingsTab->SpinEdit1, 0, 65535, 5},     {form->settingsTab->SpinEdit3, 1, 999, 3},
               {form->settingsTab->SpinEdit4, 5, 300, 3},       {form->settingsTab->SpinEdit5, 1, 20, 2},
               {form->settingsTab->SpinEdit6, 1200, 115200, 6}, {form->settingsTab->SpinEdit2, 0, 9999, 4}};
  for (const SpinRow& r : spins) {
    SCOPED_TRACE(r.spin->objectName().toStdString());
    EXPECT_EQ(r.spin->MinValue(), r.min);
    EXPECT_EQ(r.spin->MaxValue(), r.max);
    // The limit sits on the line edit inside the spin edit, which is reached as its child.
    EXPECT_EQ(r.spin->findChild<QLineEdit*>()->maxLength(), r.maxLength);
  }
  // Fifteen characters hold the longest dotted IPv4 address, four groups of three digits and three
  // points.
  EXPECT_EQ(form->settingsTab->Edit1->maxLength(), 15);
  // Twelve characters leave room for a plus sign and eleven digits.
  EXPECT_EQ(form->settingsTab->Edit6->maxLength(), 12);
  EXPECT_EQ(form->settingsTab->Edit5->maxLength(), 20);
  EXPECT_EQ(form->settingsTab->Edit5->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form->settingsTab->Edit2->maxLength(), 6);
  EXPECT_EQ(form->mapTab->Edit3->maxLength(), 1);
  EXPECT_EQ(form->mapTab->Edit4->maxLength(), 1);
  // The field starts with the degrees masks, in step with RadioButton1 being ticked below.
  EXPECT_EQ(form->mapTab->MaskEdit1->EditMask(), kLatMaskDeg);
  EXPECT_EQ(form->mapTab->MaskEdit2->EditMask(), kLonMaskDeg);

  // The list runs downwards from 20 to 1, so index i stands for zoom 20 - i. The design value 18
  // is therefore index 2, and a saved index must not be read as a zoom.
  ASSERT_EQ(form->mapTab->ComboBox1->count(), 20);
  EXPECT_EQ(form->mapTab->ComboBox1->itemText(0), "20");
  EXPECT_EQ(form->mapTab->ComboBox1->itemText(19), "1");
  EXPECT_TRUE(form->mapTab->ComboBox3->isEditable());
  EXPECT_FALSE(form->mapTab->ComboBox1->isEditable());
  EXPECT_FALSE(form->settingsTab->ComboBox4->isEditable());
  EXPECT_EQ(form->settingsTab->ComboBox4->count(), 2);

  // One step for each cell of the 3 by 3 map.
  EXPECT_EQ(form->mapTab->ProgressBar2->maximum(), 9);
  EXPECT_EQ(form->mapTab->ProgressBar1->maximum(), 15000);
  EXPECT_FALSE(form->mapTab->ProgressBar1->isTextVisible());

  EXPECT_TRUE(form->settingsTab->CheckBox1->isChecked());
  EXPECT_TRUE(form->settingsTab->CheckBox3->isChecked());
  EXPECT_FALSE(form->mapTab->CheckBox2->isChecked());
  EXPECT_FALSE(form->settingsTab->CheckBox4->isChecked());
  EXPECT_FALSE(form->settingsTab->CheckBox5->isChecked());
  EXPECT_TRUE(form->settingsTab->RadioButton1->isChecked());
  // Neither layer is ticked at first, although the two buttons exclude each other.
  EXPECT_FALSE(form->mapTab->RadioButton4->isChecked());
  EXPECT_FALSE(form->mapTab->RadioButton5->isChecked());

  // Five seconds in milliseconds, the same as the design value of the polling period in SpinEdit4.
  // This timer waits to be started, while Timer2 runs from the beginning.
  EXPECT_EQ(form->Timer1->interval(), 5000);
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(form->Timer2->interval(), 200);
  EXPECT_TRUE(form->Timer2->isActive());

  const char* panels[] = {"Трафик:", "0", "", "", ""};
  const int widths[] = {50, 80, 592, 50, 50};
  ASSERT_EQ(form->StatusBar1->PanelCount(), 5);
  for (int i = 0; i < 5; ++i) {
    // The status bar takes and returns CP1251, so the expected UTF-8 text is converted before
    // comparing.
    EXPECT_EQ(form->StatusBar1->PanelText(i), ToCp1251(U(panels[i])));
    EXPECT_EQ(form->StatusBar1->Panel(i)->width(), widths[i]);
  }
  EXPECT_EQ(form->StatusBar1->height(), 19);
  // Three cells of 256 pixels each way, the same size as the overlay that lies over them.
  EXPECT_EQ(form->mapTab->ScrollBox1->widget()->size(), QSize(768, 768));
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  const char* tabs[] = {"Карта", "Настройки", "О программе", "Помощь", "Выход"};
  ASSERT_EQ(form->PageControl1->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->PageControl1->tabText(i), U(tabs[i]));
}

TEST_F(Form1Test, InputsCarryAccessibleNames) {
  // The same names a screen reader would speak. Map cells are numbered from 1, and Image2 at the
  // top left is cell 1, so the number in the object name is not the cell's number.
  const std::pair<QWidget*, const char*> named[] = {
      {form->mapTab->MaskEdit1, "Широта"},        {form->mapTab->MaskEdit2, "Долгота"},
      {form->mapTab->Edit3, "Полушарие широты"},  {form->mapTab->Edit4, "Полушарие долготы"},
      {form->settingsTab->SpinEdit3, "COM-порт"}, {form->mapTab->ComboBox1, "Масштаб"},
      {form->mapTab->ComboBox3, "Текст СМС"},     {form->settingsTab->Edit5, "Пароль"},
      {form->mapTab->Cell(5), "Ячейка карты 5"},  {form->mapTab->Image2, "Ячейка карты 1"},
  };
  for (auto [w, name] : named) EXPECT_EQ(w->accessibleName(), U(name)) << w->objectName().toStdString();

  // The table above checks chosen wordings; this sweep goes over the whole window, so an input
  // added later without a name fails too.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // Such an edit is part of a larger control, and the name is expected on that outer control.
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QWidget*>(w->parent()) &&
        (qobject_cast<SpinEdit*>(w->parent()) || qobject_cast<QComboBox*>(w->parent())))
      continue;  // the edit inside a spin edit or combo box
    const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<SpinEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                       qobject_cast<MapCell*>(w);
    if (input) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
  }
  // A panel's name must follow its text, or a screen reader would go on speaking the old message.
  form->StatusBar1->SetPanelText(kMessagePanel, ToCp1251(U("Карта загружена")));
  EXPECT_EQ(form->StatusBar1->Panel(kMessagePanel)->accessibleName(), U("Карта загружена"));
}

// A reply of the address service or a report's text can be megabytes long:
// a panel shows its start, the same for screen readers.
TEST_F(Form1Test, APanelShowsTheStartOfALongText) {
  // The limit is counted in shown characters: a text of exactly kScreenTextChars stays whole, and
  // a longer one is cut there and gets an ellipsis. The last row has a zero byte in the middle;
  // its length of 3 is given because the string would otherwise end at that byte. It is shown as
  // the visible sign U+2400.
  struct Case {
    std::string text;
    QString shown;
  } cases[] = {
      {ToCp1251(U("Карта загружена")), U("Карта загружена")},
      {std::string(kScreenTextChars, 'a'), QString(kScreenTextChars, u'a')},
      {std::string(1024 * 1024, 'b'), QString(kScreenTextChars, u'b') + QChar(0x2026)},
      {std::string("a\0b", 3), U("a\u2400b")},
  };
  for (const Case& c : cases) {
    form->StatusBar1->SetPanelText(kMessagePanel, c.text);
    // The message gives the size instead of the text, which may be a megabyte long.
    EXPECT_EQ(form->StatusBar1->Panel(kMessagePanel)->text(), c.shown) << c.text.size();
    EXPECT_EQ(form->StatusBar1->Panel(kMessagePanel)->accessibleName(), c.shown) << c.text.size();
  }
}

TEST_F(Form1Test, HelpTabOpensTheHelpPageAndReturnsToTheMapTab) {
  ShowAndWait();
  // The help tab works as a button, so the window must come back to the map tab whichever page was
  // open, not to the page left behind.
  for (int from : {0, 1, 2}) {
    events.clear();
    // Chosen by the program, so the one mouse click in each round is the one on the help tab.
    form->PageControl1->setCurrentIndex(from);
    ClickTab(3);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0) << "from tab " << from;
    // The target is the relative path as the window hands it over, since the hook stands in front
    // of the step that would turn it into a full address.
    EXPECT_EQ(events, std::vector<std::string>{"open help/help.htm normal"}) << "from tab " << from;
  }
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Form1Test, ExitTabRunsTheCloseSequence) {
  for (bool sitePage : {false, true}) {
    SCOPED_TRACE(sitePage);
    // The first round closes the window and shuts its phone service down, so the second needs a
    // new pair.
    MakeWindow();
    events.clear();
    // The spy must be attached to the new form, after MakeWindow, or it would watch a window that
    // is gone.
    QSignalSpy closed(form.get(), &TForm1::Closed);
    form->settingsTab->CheckBox5->setChecked(sitePage);
    // The timer is idle in a new window. Without this start, finding it stopped after the close
    // would prove nothing.
    form->Timer1->start();
    ShowAndWait();
    ClickTab(4);
    // Exactly one signal: hiding the window and ending the run must not report the close twice.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(PhoneServiceShutDown());
    std::vector<std::string> expected;
    // Without the tick the list must be empty, so closing by itself opens nothing and shows no
    // box.
    if (sitePage) expected.push_back("open https://dev.example.test/plover maximized");
    EXPECT_EQ(events, expected);
  }
}

TEST_F(Form1Test, CloseButtonRunsTheSameSequence) {
  ShowAndWait();
  QSignalSpy closed(form.get(), &TForm1::Closed);
  form->settingsTab->CheckBox5->setChecked(true);
  // close() goes through Qt's close event, as the button in the window frame does, and returns
  // true when the window accepted it. The result must match the exit tab's.
  EXPECT_TRUE(form->close());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(PhoneServiceShutDown());
  EXPECT_EQ(events, (std::vector<std::string>{"open https://dev.example.test/plover maximized"}));
}

TEST_F(Form1Test, LinkLabelOpensTheDevelopersPage) {
  ShowAndWait();
  // The label is on the third page, which has to be in front for it to be clickable.
  form->PageControl1->setCurrentIndex(2);
  QTest::mouseClick(form->aboutTab->Label16, Qt::LeftButton);
  // A click opens the page in a normal window; at close the same address is opened maximized.
  EXPECT_EQ(events, std::vector<std::string>{"open https://dev.example.test/plover normal"});
}

TEST_F(Form1Test, OnlyAWebAddressIsOpenedAsTheDevelopersPage) {
  const std::pair<const char*, bool> cases[] = {
      {"http://dev.example.test/", true},
      {"/usr/bin/xterm", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (auto [address, opened] : cases) {
    SCOPED_TRACE(address);
    // The address is read for a new program, so the file is rewritten before MakeWindow.
    work->write("plover.ini", std::string("[General]\nDeveloperSiteAddress=") + address + "\n");
    MakeWindow();
    events.clear();
    // Asks for the page by both ways, the label here and the close below. A web address therefore
    // gives two events; the others give none, which also means that a refusal shows no error box.
    form->Label16Click();
    form->settingsTab->CheckBox5->setChecked(true);
    EXPECT_TRUE(form->FormClose());
    EXPECT_EQ(events.size(), opened ? 2u : 0u);
  }
}

TEST_F(Form1Test, WheelOverTheTabsNeverSelectsATab) {
  ShowAndWait();
  QTabBar* bar = form->PageControl1->tabBar();
  // One notch is 120 units. With QTabBar's usual handling, where a negative turn goes to the next
  // tab, these four would lead from tab 0 to 1, 0, 1 and 2.
  for (int delta : {-120, 120, -120, -120}) {
    const QPointF at = bar->tabRect(0).center();
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered at once and not queued, so the state can be checked right after the loop.
    QApplication::sendEvent(bar, &wheel);
  }
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  // A tab chosen by accident could open the help page or close the window, so both signs are
  // looked for besides the index.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Form1Test, TickingANotationConvertsBothFields) {
  ShowAndWait();
  form->PageControl1->setCurrentIndex(1);
  SetFields("52.276246", "104.281969");
  struct Step {
    QRadioButton* button;
    // False in the last step, which starts from the rounded text the step before left in the
    // fields.
    bool fromDecimal;  // start again from the decimal values
    const char* lat;
    const char* lon;
    const char* latMask;
    const char* lonMask;
  } steps[] = {
      {form->settingsTab->RadioButton2, true, "52 16.5748", "104 16.9181", kLatMaskDegMin, kLonMaskDegMin},
      {form->settingsTab->RadioButton3, true, "52 16 34.49", "104 16 55.09", kLatMaskDegMinSec, kLonMaskDegMinSec},
      {form->settingsTab->RadioButton1, false, "52.276247", "104.281969", kLatMaskDeg, kLonMaskDeg},
  };
  // Worked through for the latitude: 0.276246 of a degree is 16.57476 minutes, shown as 16.5748,
  // and 0.57476 of a minute is 34.4856 seconds, shown as 34.49. Going back, 16 / 60 + 34.49 / 3600
  // is 0.276247, so the last digit differs from the start by rounding. The longitude survives the
  // same trip as 104.281969.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button->objectName().toStdString());
    if (s.fromDecimal) {
      // Degrees must be ticked before the decimal text is written, since that text fits the
      // degrees mask. The tick itself converts what the fields hold, so the values are set again
      // after it.
      TForm1::SetTicked(form->settingsTab->RadioButton1, true);
      SetFields("52.276246", "104.281969");
    }
    // Aims at the round mark near the left edge, not at the middle of a wide control.
    QTest::mouseClick(s.button, Qt::LeftButton, {}, QPoint(6, s.button->height() / 2));
    EXPECT_TRUE(s.button->isChecked());
    EXPECT_EQ(form->mapTab->MaskEdit1->text().toStdString(), s.lat);
    EXPECT_EQ(form->mapTab->MaskEdit2->text().toStdString(), s.lon);
    // The mask must change together with the text; otherwise the next conversion would read the
    // field by the wrong layout.
    EXPECT_EQ(form->mapTab->MaskEdit1->EditMask(), s.latMask);
    EXPECT_EQ(form->mapTab->MaskEdit2->EditMask(), s.lonMask);
  }
}

TEST_F(Form1Test, TickingTheTickedNotationChangesNothing) {
  ShowAndWait();
  form->PageControl1->setCurrentIndex(1);
  // Sets the degrees and minutes mask that the text below needs.
  TForm1::SetTicked(form->settingsTab->RadioButton2, true);
  // Re-applying the notation would carry the minutes over into "53 30.0000".
  form->mapTab->MaskEdit1->SetMaskedText("52 90.0000");
  // First the user's click, then the program's tick on the same button; neither may touch the
  // field.
  QTest::mouseClick(form->settingsTab->RadioButton2, Qt::LeftButton, {},
                    QPoint(6, form->settingsTab->RadioButton2->height() / 2));
  TForm1::SetTicked(form->settingsTab->RadioButton2, true);
  EXPECT_TRUE(form->settingsTab->RadioButton2->isChecked());
  EXPECT_EQ(form->mapTab->MaskEdit1->text().toStdString(), "52 90.0000");

  // The program's tick of another notation converts, as the user's click does.
  TForm1::SetTicked(form->settingsTab->RadioButton1, true);
  // Ninety minutes are one and a half degrees, so 52 90.0000 becomes 53.5. That the carry appears
  // here shows the field was still unconverted until now.
  EXPECT_EQ(form->mapTab->MaskEdit1->text().toStdString(), "53.500000");
  EXPECT_FALSE(form->settingsTab->RadioButton2->isChecked());
}

TEST_F(Form1Test, TheLayerChoiceCanBeLeftWithNeitherTicked) {
  // The second tick has to clear the first, as in any exclusive group.
  TForm1::SetTicked(form->mapTab->RadioButton4, true);
  TForm1::SetTicked(form->mapTab->RadioButton5, true);
  EXPECT_FALSE(form->mapTab->RadioButton4->isChecked());
  EXPECT_TRUE(form->mapTab->RadioButton5->isChecked());
  // An exclusive Qt group does not normally let its ticked button be cleared, which is why the
  // tests go through SetTicked instead of setChecked.
  TForm1::SetTicked(form->mapTab->RadioButton5, false);
  EXPECT_FALSE(form->mapTab->RadioButton4->isChecked());
  EXPECT_FALSE(form->mapTab->RadioButton5->isChecked());
  // The group is still exclusive afterwards.
  TForm1::SetTicked(form->mapTab->RadioButton4, true);
  // Ticking one and then the other shows that clearing a button did not leave the group switched
  // off for good.
  TForm1::SetTicked(form->mapTab->RadioButton5, true);
  EXPECT_FALSE(form->mapTab->RadioButton4->isChecked());
}

TEST_F(Form1Test, ComboBoxIndexOutsideTheListLeavesNoSelection) {
  // The list has 20 items, so 19 is the last index and 20 is just outside. The box starts on "18",
  // so the first round has to clear a real choice.
  for (int index : {-1, 20, 1000}) {
    TForm1::SetItemIndex(form->mapTab->ComboBox1, index);
    EXPECT_EQ(form->mapTab->ComboBox1->currentIndex(), -1) << index;
    EXPECT_EQ(form->mapTab->ComboBox1->currentText(), "") << index;
  }
  // The last item can still be chosen after the selection was cleared.
  TForm1::SetItemIndex(form->mapTab->ComboBox1, 19);
  EXPECT_EQ(form->mapTab->ComboBox1->currentText(), "1");
}

TEST_F(Form1Test, StartClearsTheRunStateAndKeepsTheDesignPollingPeriod) {
  // A new program has no phone connection and no pass under way, and the map's origin is still
  // zero.
  EXPECT_FALSE(program->phone().Connected());
  EXPECT_FALSE(program->phone().PassRunning());
  EXPECT_EQ(program->session().origin.MapOriginX, 0);
  // The field is in seconds and the timer in milliseconds: 5 gives 5000. Taking the period from
  // the field keeps this true if the design value changes.
  EXPECT_EQ(form->Timer1->interval(), 1000 * form->settingsTab->SpinEdit4->Value());
}

}  // namespace
