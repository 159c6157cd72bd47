#include "ui/SerialDeviceBox.h"

#include "common/Cp1251.h"

namespace {
constexpr int kPathRole = Qt::UserRole;
}  // namespace

SerialDeviceBox::SerialDeviceBox(QWidget* parent) : QComboBox(parent) {
  setToolTip(tr("Устройство, которое открывает COM-порт с этим номером. "
                               "Выберите модем из списка подключённых устройств."));
  connect(this, &QComboBox::activated, this, [this](int row) { ChooseRow(row); });
  Fill();
}

void SerialDeviceBox::Start(const SerialDeviceRoots& roots, const QString& folder) {
  folder_ = folder;
  delete watcher_;
  watcher_ = new SerialDeviceWatcher(roots, this);
  connect(watcher_, &SerialDeviceWatcher::devicesChanged, this, &SerialDeviceBox::Fill);
  Fill();
}

void SerialDeviceBox::SetPortNumber(int number) {
  if (number == number_) return;
  number_ = number;
  Fill();
}

void SerialDeviceBox::Fill() {
  const std::string now = PortDeviceOf(number_, folder_.toLocal8Bit().toStdString());
  const QSignalBlocker quiet(this);
  clear();
  int current = -1;
  if (watcher_) {
    for (const SerialDevice& d : watcher_->Devices()) {
      addItem(FromCp1251(SerialDeviceLabel(d)), QString::fromLocal8Bit(d.path.c_str()));
      if (d.path == now || d.device == now) current = count() - 1;
    }
  }
  if (current < 0) {
    // What the number opens is not among the devices: a link of the user's,
    // a device unplugged, or the /dev/ttyS rule.
    insertItem(0, tr("%1 (сейчас)").arg(QString::fromLocal8Bit(now.c_str())));
    current = 0;
  }
  setCurrentIndex(current);
}

bool SerialDeviceBox::ChooseRow(int row) {
  const QString path = itemData(row, kPathRole).toString();
  if (path.isEmpty()) return false;
  const PortChoice choice = ChoosePortDevice(number_, path.toLocal8Bit().toStdString(), folder_.toLocal8Bit().toStdString());
  // A device that vanished goes from the list at once.
  if (watcher_) watcher_->Refresh();
  Fill();
  emit portChosen(number_, choice.ok, FromCp1251(choice.text));
  return choice.ok;
}
