// The windows in each language: with the English translations the main
// window reads English and every caption still fits its design place; with
// Qt's Russian, Qt's own boxes and file dialogs read Russian. The translators
// are removed after each test, so the rest of the process sees Russian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "map/MapInputs.h"
#include "shell/PositionFile.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/AboutTab.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/Translations.h"
#include "ui/WindowMapSink.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void RemoveTranslators() {
  for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

class LanguageWindowTest : public ::testing::Test {
 protected:
  // The translators of language installed, then the windows built in a staged folder.
  void Start(const char* language) {
    ASSERT_EQ(InstallTranslations(*qApp, QString::fromLatin1(language)), QString());
    StageWorkFolder(work, DesignSettings(), "http://127.0.0.1:9/sat/");
    window = std::make_unique<WindowFixture>();
    ASSERT_TRUE(window->WaitUntilIdle(std::chrono::seconds(30)));
  }
  void TearDown() override {
    window.reset();
    RemoveTranslators();
  }
  TForm1& form() { return window->form(); }

  TempWorkDir work;
  std::unique_ptr<WindowFixture> window;
};

QStringList TabCaptions(QTabWidget* tabs) {
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  return captions;
}

TEST_F(LanguageWindowTest, WithTheEnglishTranslationTheWindowsReadEnglish) {
  Start("en");
  QTabWidget* tabs = form().findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabCaptions(tabs), QStringList({"Map", "Settings", "About", "Help", "Exit"}));
  const struct {
    QAbstractButton* button;
    const char* text;
  } buttons[] = {
      {form().mapTab->Button1, "Show map"},        {form().mapTab->Button2, "Stop"},
      {form().mapTab->Button3, "Send to tracker"}, {form().mapTab->CheckBox2, "Connect to phone"},
      {form().settingsTab->CheckBox1, "Show address"},
  };
  for (const auto& b : buttons) EXPECT_EQ(b.button->text(), QString::fromLatin1(b.text));
  EXPECT_EQ(form().settingsTab->GroupBox2->title(), " Proxy ");
  // An input is named by its label, in the label's language.
  EXPECT_EQ(form().mapTab->ComboBox3->accessibleName(), "SMS text");
  // A caption shortened to fit is read out whole.
  EXPECT_EQ(form().mapTab->Label10->text(), "Lat.");
  EXPECT_EQ(form().mapTab->MaskEdit1->accessibleName(), "Latitude");
  EXPECT_EQ(form().mapTab->MaskEdit2->accessibleName(), "Longitude");
  EXPECT_EQ(window->history().Button1->text(), "Close");
  EXPECT_EQ(window->history().windowTitle(), "History of received coordinates");
}

// The hemisphere fields speak the interface's language; koord.dat and the map
// build still get the Russian letters they always had.
TEST_F(LanguageWindowTest, TheHemisphereLettersShowInEnglishAndAreStoredInRussian) {
  Start("en");
  MapTab& map = *form().mapTab;
  EXPECT_EQ(map.Edit3->text(), "N") << "koord.dat's С";
  EXPECT_EQ(map.Edit4->text(), "E") << "koord.dat's В";
  const struct {
    const char *lat, *lon;      // typed into the fields
    const char *storedLat, *storedLon;  // koord.dat's lines, code page 1251
    const char* latitudeSign;
  } cases[] = {
      {"S", "W", "\xDE", "\xC7", "-"},  // Ю, З
      {"N", "E", "\xD1", "\xC2", ""},   // С, В
      {"s", "w", "s", "w", "-"},        // typed otherwise: kept as typed, read as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + c.lon);
    map.Edit3->setText(QString::fromLatin1(c.lat));
    map.Edit4->setText(QString::fromLatin1(c.lon));
    form().SavePosition();
    const PositionLines saved = ReadPositionFile("koord.dat");
    EXPECT_EQ(saved.LatitudeHemisphere, c.storedLat);
    EXPECT_EQ(saved.LongitudeHemisphere, c.storedLon);
    const ViewInputs view = ReadViewPoint(form());
    EXPECT_EQ(view.latitude[0] == '-', *c.latitudeSign == '-') << view.latitude;
    EXPECT_EQ(view.longitude[0] == '-', *c.latitudeSign == '-') << view.longitude;
  }
  // A report from the south-west sets the letters in the window's language.
  form().SetHemisphereLetters('S', 'W');
  EXPECT_EQ(map.Edit3->text(), "S");
  EXPECT_EQ(map.Edit4->text(), "W");
}

TEST_F(LanguageWindowTest, WithoutATranslationTheWindowsKeepTheirRussian) {
  Start("ru");
  QTabWidget* tabs = form().findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabCaptions(tabs), QStringList({U("Карта"), U("Настройки"), U("О программе"), U("Помощь"), U("Выход")}));
  EXPECT_EQ(form().mapTab->Button1->text(), U("Показать карту"));
  EXPECT_EQ(form().mapTab->Edit3->text(), U("С"));
  EXPECT_EQ(form().mapTab->MaskEdit1->accessibleName(), U("Широта"));
  form().SetHemisphereLetters('S', 'W');
  EXPECT_EQ(form().mapTab->Edit3->text(), U("Ю"));
  EXPECT_EQ(form().mapTab->Edit4->text(), U("З"));
}

std::string Place(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool Captioned(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// Where a control draws: a caption sized to its text draws the text (and a
// box or a button its indicator first), whatever room the widget has.
QRect Drawn(const QWidget* w) {
  const QFontMetrics metrics(w->font());
  const QStyle* style = w->style();
  if (auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap())
    return {w->pos(), QSize(metrics.horizontalAdvance(label->text()), w->height())};
  if (auto* box = qobject_cast<const QCheckBox*>(w))
    return {w->pos(), QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) +
                                metrics.horizontalAdvance(box->text()),
                            w->height())};
  if (auto* radio = qobject_cast<const QRadioButton*>(w))
    return {w->pos(), QSize(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) +
                                metrics.horizontalAdvance(radio->text()),
                            w->height())};
  return w->geometry();
}

// The places were drawn for the Russian captions: in either language a caption
// is whole, inside its box and clear of its neighbours.
void ExpectCaptionsFit(QWidget* parent, const std::string& where) {
  const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : children) {
    if (w->isWindow()) continue;
    SCOPED_TRACE(where + "/" + w->objectName().toStdString());
    const QFontMetrics metrics(w->font());
    if (Captioned(w)) {
      EXPECT_GE(w->width(), Drawn(w).width()) << "the caption is cut";
      // A note that wraps takes the width it is given.
      auto* label = qobject_cast<QLabel*>(w);
      if (!(label && label->wordWrap())) EXPECT_LE(Drawn(w).right(), parent->width()) << "the caption leaves its box";
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + margin, w->width()) << button->text().toStdString();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      EXPECT_LE(metrics.horizontalAdvance(group->title()) + 16, w->width()) << group->title().toStdString();
    }
    if (!Captioned(w)) continue;
    for (QWidget* other : children) {
      if (other == w || other->isWindow()) continue;
      EXPECT_FALSE(Drawn(w).intersects(Drawn(other)))
          << "runs into " << other->objectName().toStdString() << ": " << Place(Drawn(w)) << " and "
          << Place(Drawn(other));
    }
  }
}

TEST_F(LanguageWindowTest, EveryCaptionFitsItsDesignPlaceInBothLanguages) {
  for (const char* language : {"ru", "en"}) {
    SCOPED_TRACE(language);
    window.reset();
    RemoveTranslators();
    Start(language);
    ASSERT_EQ(form().font().pixelSize(), TForm1::DesignFont().pixelSize());
    // Shown, so that the boxes that fill the tabs have their sizes.
    form().show();
    for (QWidget* tab : {static_cast<QWidget*>(form().settingsTab), static_cast<QWidget*>(form().aboutTab)}) {
      tab->resize(form().mapTab->size());
      tab->ensurePolished();
      if (tab->layout()) tab->layout()->activate();
    }
    QApplication::processEvents();
    std::vector<std::pair<QWidget*, std::string>> parents = {{form().mapTab->GroupBox1, "map"},
                                                             {form().settingsTab, "settings"},
                                                             {form().aboutTab, "about"}};
    for (QWidget* tab : {static_cast<QWidget*>(form().settingsTab), static_cast<QWidget*>(form().aboutTab)})
      for (QGroupBox* group : tab->findChildren<QGroupBox*>())
        parents.emplace_back(group, tab->objectName().toStdString() + "/" + group->objectName().toStdString());
    for (const auto& [parent, where] : parents) ExpectCaptionsFit(parent, where);
    // The choices of a fixed list show whole in their box.
    QComboBox* memory = form().settingsTab->ComboBox4;
    for (int i = 0; i < memory->count(); ++i)
      EXPECT_LE(QFontMetrics(memory->font()).horizontalAdvance(memory->itemText(i)) + 24, memory->width())
          << memory->itemText(i).toStdString();
  }
}

TEST_F(LanguageWindowTest, TheHelpTabOpensThePageInTheInterfacesLanguageWhenThereIsOne) {
  const struct {
    const char* language;
    bool englishPage;
    const char* opened;
  } cases[] = {
      {"en", true, "help/help_en.htm"},
      {"en", false, "help/help.htm"},
      {"ru", true, "help/help.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.englishPage ? " with" : " without") + " the English page");
    window.reset();
    RemoveTranslators();
    work.write("help/help.htm", "<html></html>");
    if (c.englishPage) {
      work.write("help/help_en.htm", "<html></html>");
    } else {
      std::remove((work.path() + "/help/help_en.htm").c_str());
    }
    Start(c.language);
    QTabWidget* tabs = form().findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(3);
    EXPECT_EQ(window->opened, QStringList({QString::fromLatin1(c.opened)}));
    EXPECT_EQ(tabs->currentIndex(), 0);
  }
}

// Qt speaks English of itself: its boxes and dialogs read Russian only
// through its own translation, which the Russian interface installs.
TEST(QtDialogsLanguage, QtsBoxesAndFileDialogsReadRussianWithItsTranslation) {
  const auto removed = qScopeGuard(RemoveTranslators);
  ASSERT_EQ(InstallTranslations(*qApp, QStringLiteral("ru")), QString());

  QMessageBox box(QMessageBox::Question, "Plover", U("Закрыть?"), QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), U("Отмена"));
  QMessageBox yesNo(QMessageBox::Question, "Plover", U("Закрыть?"), QMessageBox::Yes | QMessageBox::No);
  // Without the mark of their access keys.
  EXPECT_EQ(yesNo.button(QMessageBox::Yes)->text().remove(u'&'), U("Да"));
  EXPECT_EQ(yesNo.button(QMessageBox::No)->text().remove(u'&'), U("Нет"));

  // The dialog the history window runs: Qt's own, not the desktop's.
  QFileDialog files(nullptr, U("Загрузить историю получения координат"));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptOpen);
  QDialogButtonBox* buttons = files.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), U("Отмена"));
  QStringList labels;
  for (const QLabel* label : files.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(U("Тип файла:")) || labels.contains(U("Типы файлов:"))) << labels.join(" | ").toStdString();

  // Without the translation the same box is English again: the test above
  // saw the translator's work, not a default.
  RemoveTranslators();
  QMessageBox plain(QMessageBox::Question, "Plover", "?", QMessageBox::Cancel);
  EXPECT_EQ(plain.button(QMessageBox::Cancel)->text(), "Cancel");
}

}  // namespace
