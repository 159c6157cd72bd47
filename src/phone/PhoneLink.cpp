#include "phone/PhoneLink.h"

#include <thread>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "phone/ModemPort.h"
#include "phone/SMSUnit.h"

bool ConnectPhone(ModemPort& port, int portNumber, int baud, const StatusSink& show, const LinkPacing& pacing) {
  if (!port.OpenPort(portNumber)) {
    show(Ru("Невозможно открыть порт телефона."));
    return false;
  }
  if (!port.ConfigurePort(baud)) {
    show(Ru("Невозможно сконфигурировать порт телефона."));
    return false;
  }
  show(Ru("Подключились к порту телефона."));
  if (pacing.settle.count() > 0) std::this_thread::sleep_for(pacing.settle);
  if (!Contains(port.SendReceive("AT\r", pacing.atWaitMs), "OK")) {
    show(Ru("Отклик от телефона: отсутствует."));
    return false;
  }
  show(Ru("Отклик от телефона: успешно. Подключились."));
  if (!SetMessageFormat(port, '1', pacing.atWaitMs)) {
    show(Ru("Невозможно установить текстовый режим SMS."));
    return false;
  }
  // The full read header names the coding of a message's body, so that UCS2
  // bodies can be read. A modem without it gives the short header, which the
  // program has always read: nothing is lost, so nothing is said.
  SetFullHeader(port, true, pacing.atWaitMs);
  if (!SetDeliveryReports(port, true, pacing.atWaitMs)) {
    show(Ru("Невозможно сконфигурировать получение отчетов о доставке СМС."));
  }
  // The polling timer stays the fallback for a phone that announces nothing.
  if (pacing.askIndications) SetNewMessageIndications(port, pacing.atWaitMs);
  return true;
}

void DisconnectPhone(ModemPort& port, const StatusSink& show) {
  port.ClosePort();
  show(Ru("Отключились от телефона."));
}
