// The window's controls with their design values and places. Places are
// absolute, in pixels, relative to the parent, as the window was designed.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "ui/MaskEdit.h"
#include "ui/MapCells.h"
#include "ui/Form1.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A label sizes itself to its caption, as the designer's labels do.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The accessible name of an input is its label's caption without the colon.
void LabelFor(QLabel* label, QWidget* input) {
  label->setBuddy(input);
  QString name = label->text();
  if (name.endsWith(u':')) name.chop(1);
  input->setAccessibleName(name.trimmed());
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
  auto* box = Make<QGroupBox>(parent, name, x, y, w, h);
  box->setTitle(title);
  return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w, int h, int maxLength,
                    const QString& text = QString()) {
  auto* edit = Make<QLineEdit>(parent, name, x, y, w, h);
  edit->setMaxLength(maxLength);
  edit->setText(text);
  return edit;
}

SpinEdit* MakeSpin(QWidget* parent, const char* name, int x, int y, int w, int h, int value, int min, int max,
                   int maxLength) {
  auto* spin = Make<SpinEdit>(parent, name, x, y, w, h);
  spin->SetRange(min, max);
  spin->SetMaxLength(maxLength);
  spin->SetValue(value);
  return spin;
}

// Check boxes and radio buttons take their caption's width when the design
// width would cut it; their place stays.
template <typename B>
B* MakeButtonLike(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = Make<B>(parent, name, x, y, w, h);
  button->setText(text);
  button->resize(std::max(w, button->sizeHint().width()), h);
  return button;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = Make<QPushButton>(parent, name, x, y, w, h);
  button->setText(text);
  return button;
}

QProgressBar* MakeProgress(QWidget* parent, const char* name, int x, int y, int w, int h, int max) {
  auto* bar = Make<QProgressBar>(parent, name, x, y, w, h);
  bar->setRange(0, max);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

void TForm1::BuildLayout() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);

  const char* names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
  const char* captions[] = {"Карта", "Настройки", "О программе", "Помощь", "Выход"};
  QWidget** sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4, &TabSheet5};
  for (int i = 0; i < 5; ++i) {
    *sheets[i] = new QWidget;
    (*sheets[i])->setObjectName(QString::fromLatin1(names[i]));
    PageControl1->addTab(*sheets[i], U(captions[i]));
  }

  BuildMapTab();
  BuildSettingsTab();
  BuildAboutTab();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(200);
  Timer2->start();
}

void TForm1::BuildMapTab() {
  auto* column = new QVBoxLayout(TabSheet1);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  GroupBox1 = new QGroupBox(TabSheet1);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setFixedHeight(81);
  column->addWidget(GroupBox1);
  QWidget* g = GroupBox1;

  Label1 = MakeLabel(g, "Label1", U("Масштаб:"), 8, 24);
  ComboBox1 = Make<QComboBox>(g, "ComboBox1", 64, 16, 41, 21);
  for (int zoom = 20; zoom >= 1; --zoom) ComboBox1->addItem(QString::number(zoom));
  ComboBox1->setCurrentIndex(2);
  LabelFor(Label1, ComboBox1);

  Label10 = MakeLabel(g, "Label10", U("Широта"), 112, 24);
  MaskEdit1 = Make<MaskEdit>(g, "MaskEdit1", 160, 16, 65, 21);
  MaskEdit1->SetEditMask(kLatMaskDeg);
  MaskEdit1->SetMaskedText("  .      ");
  LabelFor(Label10, MaskEdit1);
  Edit3 = MakeEdit(g, "Edit3", 224, 16, 25, 21, 1, U("С"));
  Edit3->setAccessibleName(U("Полушарие широты"));

  Label11 = MakeLabel(g, "Label11", U("Долгота"), 264, 24);
  MaskEdit2 = Make<MaskEdit>(g, "MaskEdit2", 312, 16, 73, 21);
  MaskEdit2->SetEditMask(kLonMaskDeg);
  MaskEdit2->SetMaskedText("   .      ");
  LabelFor(Label11, MaskEdit2);
  Edit4 = MakeEdit(g, "Edit4", 384, 16, 25, 21, 1, U("В"));
  Edit4->setAccessibleName(U("Полушарие долготы"));

  Button1 = MakeButton(g, "Button1", U("Показать карту"), 416, 16, 89, 25);
  ProgressBar2 = MakeProgress(g, "ProgressBar2", 512, 12, 137, 11, 9);
  ProgressBar2->setAccessibleName(U("Готовые плитки"));
  ProgressBar1 = MakeProgress(g, "ProgressBar1", 512, 27, 137, 11, 15000);
  ProgressBar1->setAccessibleName(U("Загрузка плитки"));
  Button2 = MakeButton(g, "Button2", U("Стоп"), 656, 16, 89, 25);

  CheckBox2 = MakeButtonLike<QCheckBox>(g, "CheckBox2", U("Подключиться к телефону"), 8, 40, 161, 17);
  RadioButton4 = MakeButtonLike<QRadioButton>(g, "RadioButton4", U("Спутник"), 8, 60, 65, 17);
  RadioButton5 = MakeButtonLike<QRadioButton>(g, "RadioButton5", U("Карта"), 80, 60, 57, 17);
  layerGroup_ = new QButtonGroup(this);
  layerGroup_->addButton(RadioButton4);
  layerGroup_->addButton(RadioButton5);

  Label20 = MakeLabel(g, "Label20", U("Текст СМС:"), 248, 56);
  ComboBox3 = Make<QComboBox>(g, "ComboBox3", 312, 48, 193, 21);
  ComboBox3->setEditable(true);
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  LabelFor(Label20, ComboBox3);
  Button3 = MakeButton(g, "Button3", U("Отправить на трекер"), 512, 48, 137, 22);
  Button4 = MakeButton(g, "Button4", U("Просмотр СМС"), 656, 48, 89, 22);
  Button5 = MakeButton(g, "Button5", U("Ист."), 752, 48, 33, 22);

  ScrollBox1 = new QScrollArea(TabSheet1);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setAccessibleName(U("Карта"));
  ScrollBox1->setWidgetResizable(false);
  MapContent = new QWidget;
  MapContent->setObjectName(QStringLiteral("MapContent"));
  MapContent->setFixedSize(MapOverlay::kSize, MapOverlay::kSize);
  MapCell** cells[] = {&Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9, &Image10};
  for (int k = 1; k <= 9; ++k) {
    auto* cell = new MapCell(MapContent);
    cell->setObjectName(QStringLiteral("Image%1").arg(k + 1));
    cell->setAccessibleName(U("Ячейка карты %1").arg(k));
    cell->move(((k - 1) % 3) * MapCell::kSize, ((k - 1) / 3) * MapCell::kSize);
    *cells[k - 1] = cell;
  }
  PaintBox1 = new MapOverlay(MapContent);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setAccessibleName(U("Маркер и указатель карты"));
  PaintBox1->move(0, 0);
  PaintBox1->raise();
  ScrollBox1->setWidget(MapContent);
  column->addWidget(ScrollBox1, 1);

  StatusBar1 = new StatusBar({50, 80, 592, 50, 50}, TabSheet1);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->SetPanelText(kTrafficCaptionPanel, ToCp1251(U("Трафик:")));
  StatusBar1->SetPanelText(kTrafficPanel, "0");
  column->addWidget(StatusBar1);
}

void TForm1::BuildSettingsTab() {
  QWidget* t = TabSheet2;
  GroupBox2 = MakeGroup(t, "GroupBox2", U(" Прокси "), 0, 0, 233, 105);
  Label2 = MakeLabel(GroupBox2, "Label2", U("IP"), 16, 24);
  Edit1 = MakeEdit(GroupBox2, "Edit1", 48, 16, 153, 21, 15);
  LabelFor(Label2, Edit1);
  Label3 = MakeLabel(GroupBox2, "Label3", U("Порт"), 16, 56);
  SpinEdit1 = MakeSpin(GroupBox2, "SpinEdit1", 48, 48, 81, 22, 0, 0, 65535, 5);
  LabelFor(Label3, SpinEdit1);

  GroupBox5 = MakeGroup(t, "GroupBox5", U(" Пользователь "), 240, 0, 417, 105);
  Label19 = MakeLabel(GroupBox5, "Label19", U("Тел-н трекера:"), 8, 24);
  Edit6 = MakeEdit(GroupBox5, "Edit6", 88, 16, 105, 21, 12, U("80000000000"));
  LabelFor(Label19, Edit6);
  Label13 = MakeLabel(GroupBox5, "Label13", U("Пароль:"), 8, 56);
  Edit5 = MakeEdit(GroupBox5, "Edit5", 88, 48, 105, 21, 20);
  Edit5->setEchoMode(QLineEdit::Password);
  LabelFor(Label13, Edit5);
  CheckBox1 = MakeButtonLike<QCheckBox>(GroupBox5, "CheckBox1", U("Показывать адрес"), 8, 80, 121, 17);
  CheckBox1->setChecked(true);

  GroupBox4 = MakeGroup(t, "GroupBox4", U(" GSM-модем (мобильный телефон) "), 0, 104, 329, 185);
  Label6 = MakeLabel(GroupBox4, "Label6", U("COM-порт:"), 8, 24);
  SpinEdit3 = MakeSpin(GroupBox4, "SpinEdit3", 72, 16, 57, 22, 4, 1, 999, 3);
  LabelFor(Label6, SpinEdit3);
  Label7 = MakeLabel(GroupBox4, "Label7", U("Период опроса SMS-памяти (сек.):"), 8, 56);
  SpinEdit4 = MakeSpin(GroupBox4, "SpinEdit4", 192, 48, 73, 22, 5, 5, 300, 3);
  LabelFor(Label7, SpinEdit4);
  Label8 = MakeLabel(GroupBox4, "Label8", U("Кол-во просматриваемых ячеек SMS-памяти:"), 8, 88);
  SpinEdit5 = MakeSpin(GroupBox4, "SpinEdit5", 248, 80, 73, 22, 5, 1, 20, 2);
  LabelFor(Label8, SpinEdit5);
  Label9 = MakeLabel(GroupBox4, "Label9", U("Скорость обмена с портом (бод):"), 8, 120);
  SpinEdit6 = MakeSpin(GroupBox4, "SpinEdit6", 192, 112, 73, 22, 9600, 1200, 115200, 6);
  LabelFor(Label9, SpinEdit6);
  Label12 = MakeLabel(GroupBox4, "Label12", U("Читать SMS"), 8, 152);
  ComboBox4 = Make<QComboBox>(GroupBox4, "ComboBox4", 80, 144, 185, 21);
  ComboBox4->addItems({U("из памяти SIM-карты"), U("из памяти телефона")});
  ComboBox4->setCurrentIndex(1);
  LabelFor(Label12, ComboBox4);

  GroupBox3 = MakeGroup(t, "GroupBox3", U(" GoogleMap "), 336, 104, 321, 185);
  Label4 = MakeLabel(GroupBox3, "Label4", U("Сервер спутн. снимков:"), 16, 24);
  ComboBox2 = Make<QComboBox>(GroupBox3, "ComboBox2", 144, 16, 169, 21);
  LabelFor(Label4, ComboBox2);
  Label5 = MakeLabel(GroupBox3, "Label5", U("Версия спутн. снимков:"), 16, 56);
  SpinEdit2 = MakeSpin(GroupBox3, "SpinEdit2", 144, 48, 81, 22, 24, 0, 9999, 4);
  LabelFor(Label5, SpinEdit2);
  Label15 = MakeLabel(GroupBox3, "Label15", U("Сервер карт:"), 16, 88);
  ComboBox5 = Make<QComboBox>(GroupBox3, "ComboBox5", 144, 80, 169, 21);
  LabelFor(Label15, ComboBox5);
  Label21 = MakeLabel(GroupBox3, "Label21", U("Версия карт:"), 16, 120);
  Edit2 = MakeEdit(GroupBox3, "Edit2", 144, 112, 81, 21, 6);
  LabelFor(Label21, Edit2);
  CheckBox3 = MakeButtonLike<QCheckBox>(GroupBox3, "CheckBox3", U("Загружать из кэша компьютера"), 16, 160, 193, 17);
  CheckBox3->setChecked(true);

  GroupBox7 = MakeGroup(t, "GroupBox7", U(" Разное "), 0, 288, 209, 97);
  CheckBox4 = MakeButtonLike<QCheckBox>(GroupBox7, "CheckBox4", U("Показывать координаты мышки"), 8, 16, 193, 17);
  CheckBox5 = MakeButtonLike<QCheckBox>(GroupBox7, "CheckBox5", U("Показывать сайт разработчика"), 8, 40, 193, 17);

  GroupBox8 = MakeGroup(t, "GroupBox8", U(" Формат ввода координат "), 216, 288, 441, 97);
  RadioButton1 = MakeButtonLike<QRadioButton>(GroupBox8, "RadioButton1", U("Градусы (Например: 52.276246 104.281969)"),
                                              8, 24, 345, 17);
  RadioButton2 = MakeButtonLike<QRadioButton>(GroupBox8, "RadioButton2",
                                              U("Градусы минуты (Например: 52 16.5748 104 16.9181)"), 8, 48, 345, 17);
  RadioButton3 = MakeButtonLike<QRadioButton>(
      GroupBox8, "RadioButton3", U("Градусы минуты секунды (Например: 52 16 34.49 104 16 55.09)"), 8, 72, 345, 17);
  coordGroup_ = new QButtonGroup(this);
  coordGroup_->addButton(RadioButton1);
  coordGroup_->addButton(RadioButton2);
  coordGroup_->addButton(RadioButton3);
  RadioButton1->setChecked(true);
}

void TForm1::BuildAboutTab() {
  auto* fill = new QVBoxLayout(TabSheet3);
  fill->setContentsMargins(0, 0, 0, 0);
  GroupBox6 = new QGroupBox(TabSheet3);
  GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
  fill->addWidget(GroupBox6);

  Label14 = MakeLabel(GroupBox6, "Label14", U("Разработчик: команда Plover"), 16, 24);
  Label18 = MakeLabel(GroupBox6, "Label18", U("Сайт:"), 16, 48);
  Label16 = MakeLabel(GroupBox6, "Label16", FromCp1251(appConfig.DeveloperSiteAddress), 56, 48);
  QFont link = Label16->font();
  link.setUnderline(true);
  Label16->setFont(link);
  QPalette palette = Label16->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  Label16->setPalette(palette);
  Label16->setCursor(Qt::PointingHandCursor);
  Label16->adjustSize();
  Label16->installEventFilter(this);
  Label17 = MakeLabel(GroupBox6, "Label17", U("E-mail: support@plover.example.org"), 16, 72);
}
