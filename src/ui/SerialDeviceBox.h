#pragma once
// Beside the COM-port number: the serial devices present, kept up to date as
// devices are plugged in and out, with the one the number opens now
// selected. Choosing another writes the COMn link (SerialDevices.h) and says
// what came of it through portChosen, for the status line.
#include <QComboBox>
#include <memory>

#include "phone/SerialDevices.h"

class SerialDeviceBox : public QComboBox {
  Q_OBJECT

 public:
  explicit SerialDeviceBox(QWidget* parent = nullptr);

  // Lists and watches the devices under roots; until then the box shows only
  // what the port number opens. folder holds the COMn entries (the working
  // directory).
  void Start(const SerialDeviceRoots& roots = {}, const QString& folder = QStringLiteral("."));
  void SetPortNumber(int number);
  int PortNumber() const { return number_; }
  // Chooses the device of the row, as the user does; false when the row is
  // none or the choice was refused.
  bool ChooseRow(int row);

 signals:
  void portChosen(int number, bool ok, const QString& text);

 private:
  void Fill();

  int number_ = 4;
  QString folder_ = QStringLiteral(".");
  SerialDeviceWatcher* watcher_ = nullptr;
};
