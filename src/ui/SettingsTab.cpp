#include "ui/SettingsTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/DesignLayout.h"
#include "ui/SerialDeviceBox.h"
#include "ui/SpinEdit.h"

using namespace design;

SettingsTab::SettingsTab(QWidget* parent) : QWidget(parent) {
  BuildConnectionGroups();
  BuildModemGroup();
  BuildServerGroup();
  BuildMiscGroups();
  BuildSetupControls();
}

void SettingsTab::BuildConnectionGroups() {
  GroupBox2 = MakeGroup(this, "GroupBox2", tr(" Прокси "), 0, 0, 233, 105);
  Label2 = MakeLabel(GroupBox2, "Label2", U("IP"), 16, 24);
  Edit1 = MakeEdit(GroupBox2, "Edit1", 48, 16, 153, 21, 15);
  LabelFor(Label2, Edit1);
  Label3 = MakeLabel(GroupBox2, "Label3", tr("Порт"), 16, 56);
  SpinEdit1 = MakeSpin(GroupBox2, "SpinEdit1", 48, 48, 81, 22, 0, 0, 65535, 5);
  LabelFor(Label3, SpinEdit1);

  GroupBox5 = MakeGroup(this, "GroupBox5", tr(" Пользователь "), 240, 0, 417, 105);
  Label19 = MakeLabel(GroupBox5, "Label19", tr("Тел-н трекера:"), 8, 24);
  Edit6 = MakeEdit(GroupBox5, "Edit6", 88, 16, 105, 21, 12, U("80000000000"));
  LabelFor(Label19, Edit6);
  Label13 = MakeLabel(GroupBox5, "Label13", tr("Пароль:"), 8, 56);
  Edit5 = MakeEdit(GroupBox5, "Edit5", 88, 48, 105, 21, 20);
  Edit5->setEchoMode(QLineEdit::Password);
  LabelFor(Label13, Edit5);
  CheckBox1 = MakeButtonLike<QCheckBox>(GroupBox5, "CheckBox1", tr("Показывать адрес"), 8, 80, 121, 17);
  CheckBox1->setChecked(true);
  // Beside the number field, since its tracker heads the list.
  TrackerListButton = MakeButton(GroupBox5, "TrackerListButton", tr("Список трекеров…"), 200, 15, 121, 23);
  TrackerListButton->setToolTip(tr("Несколько трекеров: имена, номера, цвета и команды"));
}

void SettingsTab::BuildModemGroup() {
  GroupBox4 = MakeGroup(this, "GroupBox4", tr(" GSM-модем (мобильный телефон) "), 0, 104, 329, 185);
  Label6 = MakeLabel(GroupBox4, "Label6", tr("COM-порт:"), 8, 24);
  SpinEdit3 = MakeSpin(GroupBox4, "SpinEdit3", 72, 16, 57, 22, 4, 1, 999, 3);
  LabelFor(Label6, SpinEdit3);
  Label7 = MakeLabel(GroupBox4, "Label7", tr("Период опроса SMS-памяти (сек.):"), 8, 56);
  SpinEdit4 = MakeSpin(GroupBox4, "SpinEdit4", 192, 48, 73, 22, 5, 5, 300, 3);
  LabelFor(Label7, SpinEdit4);
  Label8 = MakeLabel(GroupBox4, "Label8", tr("Кол-во просматриваемых ячеек SMS-памяти:"), 8, 88);
  SpinEdit5 = MakeSpin(GroupBox4, "SpinEdit5", 248, 80, 73, 22, 5, 1, 20, 2);
  LabelFor(Label8, SpinEdit5);
  Label9 = MakeLabel(GroupBox4, "Label9", tr("Скорость обмена с портом (бод):"), 8, 120);
  SpinEdit6 = MakeSpin(GroupBox4, "SpinEdit6", 192, 112, 73, 22, 9600, 1200, 115200, 6);
  LabelFor(Label9, SpinEdit6);
  Label12 = MakeLabel(GroupBox4, "Label12", tr("Читать SMS"), 8, 152);
  ComboBox4 = Make<QComboBox>(GroupBox4, "ComboBox4", 80, 144, 185, 21);
  ComboBox4->addItems({tr("из памяти SIM-карты"), tr("из памяти телефона")});
  ComboBox4->setCurrentIndex(1);
  LabelFor(Label12, ComboBox4);
}

void SettingsTab::BuildServerGroup() {
  GroupBox3 = MakeGroup(this, "GroupBox3", U(" GoogleMap "), 336, 104, 321, 185);
  Label4 = MakeLabel(GroupBox3, "Label4", tr("Сервер спутн. снимков:"), 16, 24);
  ComboBox2 = Make<QComboBox>(GroupBox3, "ComboBox2", 144, 16, 169, 21);
  LabelFor(Label4, ComboBox2);
  Label5 = MakeLabel(GroupBox3, "Label5", tr("Версия спутн. снимков:"), 16, 56);
  SpinEdit2 = MakeSpin(GroupBox3, "SpinEdit2", 144, 48, 81, 22, 24, 0, 9999, 4);
  LabelFor(Label5, SpinEdit2);
  Label15 = MakeLabel(GroupBox3, "Label15", tr("Сервер карт:"), 16, 88);
  ComboBox5 = Make<QComboBox>(GroupBox3, "ComboBox5", 144, 80, 169, 21);
  LabelFor(Label15, ComboBox5);
  Label21 = MakeLabel(GroupBox3, "Label21", tr("Версия карт:"), 16, 120);
  Edit2 = MakeEdit(GroupBox3, "Edit2", 144, 112, 81, 21, 6);
  LabelFor(Label21, Edit2);
  CheckBox3 = MakeButtonLike<QCheckBox>(GroupBox3, "CheckBox3", tr("Загружать из кэша компьютера"), 16, 160, 193, 17);
  CheckBox3->setChecked(true);
}

void SettingsTab::BuildMiscGroups() {
  GroupBox7 = MakeGroup(this, "GroupBox7", tr(" Разное "), 0, 288, 209, 97);
  CheckBox4 = MakeButtonLike<QCheckBox>(GroupBox7, "CheckBox4", tr("Показывать координаты мышки"), 8, 16, 193, 17);
  CheckBox5 = MakeButtonLike<QCheckBox>(GroupBox7, "CheckBox5", tr("Показывать сайт разработчика"), 8, 40, 193, 17);

  GroupBox8 = MakeGroup(this, "GroupBox8", tr(" Формат ввода координат "), 216, 288, 441, 97);
  RadioButton1 = MakeButtonLike<QRadioButton>(GroupBox8, "RadioButton1", tr("Градусы (Например: 52.276246 104.281969)"),
                                              8, 24, 345, 17);
  RadioButton2 = MakeButtonLike<QRadioButton>(GroupBox8, "RadioButton2",
                                              tr("Градусы минуты (Например: 52 16.5748 104 16.9181)"), 8, 48, 345, 17);
  RadioButton3 = MakeButtonLike<QRadioButton>(
      GroupBox8, "RadioButton3", tr("Градусы минуты секунды (Например: 52 16 34.49 104 16 55.09)"), 8, 72, 345, 17);
  coordGroup_ = new QButtonGroup(this);
  coordGroup_->addButton(RadioButton1);
  coordGroup_->addButton(RadioButton2);
  coordGroup_->addButton(RadioButton3);
  RadioButton1->setChecked(true);
}

void SettingsTab::BuildSetupControls() {
  // Placed where the design left room: beside the port number, under each
  // server box beside its version, and in the miscellany.
  PortDevices = Make<SerialDeviceBox>(GroupBox4, "PortDeviceBox", 136, 16, 185, 22);
  PortDevices->setAccessibleName(tr("Устройство COM-порта"));
  PortDevices->SetPortNumber(SpinEdit3->Value());
  if (auto* text = SpinEdit3->findChild<QLineEdit*>())
    connect(text, &QLineEdit::textChanged, PortDevices, [this] { PortDevices->SetPortNumber(SpinEdit3->Value()); });

  SatSourcesButton = MakeButton(GroupBox3, "SatSourcesButton", tr("Список…"), 232, 48, 81, 22);
  SatSourcesButton->setAccessibleName(tr("Источники спутниковых снимков"));
  SatSourcesButton->setToolTip(tr("Добавить, изменить или проверить источники спутниковых снимков"));
  MapSourcesButton = MakeButton(GroupBox3, "MapSourcesButton", tr("Список…"), 232, 112, 81, 21);
  MapSourcesButton->setAccessibleName(tr("Источники карт"));
  MapSourcesButton->setToolTip(tr("Добавить, изменить или проверить источники карт"));
  OptionsButton = MakeButton(GroupBox7, "OptionsButton", tr("Параметры…"), 8, 64, 193, 25);
  OptionsButton->setToolTip(tr("Служба адресов, контакт для серверов, сигнал тишины, язык"));

  CodingNote = Make<QLabel>(this, "CodingNote", 0, 392, 657, 34);
  CodingNote->setWordWrap(true);
  CodingNote->hide();

  ForwardGroup = MakeGroup(this, "ForwardGroup", tr(" Пересылка отчётов "), 0, 428, 657, 72);
  ForwardStates = Make<QLabel>(ForwardGroup, "ForwardStates", 8, 16, 641, 52);
  // What a server sent back is shown as text, never as markup.
  ForwardStates->setTextFormat(Qt::PlainText);
  ForwardStates->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ForwardStates->setWordWrap(true);
  ForwardGroup->hide();
}

void SettingsTab::ShowCodingNote(const QStringList& files) {
  codingNoteFiles_ = files;
  if (files.isEmpty()) {
    CodingNote->clear();
    CodingNote->hide();
    return;
  }
  if (files.size() == 1) {
    CodingNote->setText(tr("Файл %1 записан в UTF-8, а не в кодировке Windows-1251: программа прочла его в UTF-8. "
                           "Сохранённый из окна «Список…», он будет записан в Windows-1251.")
                            .arg(files[0]));
  } else {
    CodingNote->setText(tr("Файлы %1 записаны в UTF-8, а не в кодировке Windows-1251: программа прочла их в UTF-8. "
                           "Сохранённые из окна «Список…», они будут записаны в Windows-1251.")
                            .arg(files.join(U(", "))));
  }
  CodingNote->show();
}
