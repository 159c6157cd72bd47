#include "phone/PhoneLink.h"

#include <chrono>
#include <thread>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "phone/ComPort.h"
#include "phone/SMSUnit.h"

namespace {


// Some phones need a moment after the port opens before they take commands.
constexpr std::chrono::milliseconds kSettleTime{1500};

}  // namespace

bool ConnectPhone(ComPort& port, int portNumber, int baud, const StatusSink& show) {
  if (!port.OpenPort(portNumber)) {
    show(Ru("Невозможно открыть порт телефона."));
    return false;
  }
  if (!port.ConfigurePort(baud)) {
    show(Ru("Невозможно сконфигурировать порт телефона."));
    return false;
  }
  show(Ru("Подключились к порту телефона."));
  std::this_thread::sleep_for(kSettleTime);
  if (!Contains(port.SendReceive("AT\r", kAtWaitMs), "OK")) {
    show(Ru("Отклик от телефона: отсутствует."));
    return false;
  }
  show(Ru("Отклик от телефона: успешно. Подключились."));
  if (!SetMessageFormat(port, '1', kAtWaitMs)) {
    show(Ru("Невозможно установить текстовый режим SMS."));
    return false;
  }
  if (!SetDeliveryReports(port, true, kAtWaitMs)) {
    show(Ru("Невозможно сконфигурировать получение отчетов о доставке СМС."));
  }
  return true;
}

void DisconnectPhone(ComPort& port, const StatusSink& show) {
  port.ClosePort();
  show(Ru("Отключились от телефона."));
}
