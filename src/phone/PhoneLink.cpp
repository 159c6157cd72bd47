#include "phone/PhoneLink.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "common/Tr.h"
#include "phone/ModemPort.h"
#include "phone/ReplyFraming.h"
#include "phone/SMSUnit.h"
#include "phone/SimLock.h"

namespace {

// A SIM card takes a few seconds to check a PIN.
constexpr std::chrono::milliseconds kPinAnswerBound{10000};

// The PIN is a secret: its copies are overwritten before they are let go.
void Forget(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

bool EnterPin(ModemPort& port, const StatusSink& show, const PinRequest& askPin, int wait) {
  std::string pin;
  if (!askPin || !askPin(pin)) {
    Forget(pin);
    show(TrCp("PhoneLink", "PIN-код не введён. Подключение прервано."));
    return false;
  }
  if (!PinIsValid(pin)) {
    Forget(pin);
    show(TrCp("PhoneLink", "PIN-код — это от 4 до 8 цифр. Подключение прервано."));
    return false;
  }
  std::string command = PinCommand(pin);
  Forget(pin);
  ModemReply reply = port.Exchange(command, {wait, kPinAnswerBound});
  Forget(command);
  const bool accepted = LastFinalResultLine(reply.text) == "OK";
  Forget(reply.text);
  if (!accepted) {
    show(TrCp("PhoneLink",
              "SIM-карта не приняла PIN-код. Подключение прервано. После трёх неверных попыток "
              "SIM-карта потребует PUK-код."));
  }
  return accepted;
}

// The SIM card must be open before it takes SMS commands.
bool OpenSim(ModemPort& port, const StatusSink& show, const PinRequest& askPin, int wait) {
  switch (SimLockFromReply(port.Exchange("AT+CPIN?\r", {wait}).text)) {
    case SimLock::kPin:
      return EnterPin(port, show, askPin, wait);
    case SimLock::kPuk:
      show(TrCp("PhoneLink",
                "SIM-карта заблокирована и ждёт PUK-код. Подключение прервано: разблокируйте SIM-карту в телефоне "
                "PUK-кодом оператора."));
      return false;
    case SimLock::kReady:
    case SimLock::kUnknown:
      break;
  }
  return true;
}

// Sets the first mode the phone takes among those pacing allows; false, said,
// when it takes none. A mode other than the one wanted goes to notes.
bool SetMode(ModemPort& port, const StatusSink& show, const LinkPacing& pacing, SmsMode& mode,
             std::vector<std::string>& notes) {
  using Modes = LinkPacing::Modes;
  if (pacing.modes != Modes::kPduOnly) {
    if (SetMessageFormat(port, '1', pacing.atWaitMs)) {
      mode = SmsMode::kText;
      return true;
    }
    if (pacing.modes == Modes::kTextOnly) {
      show(TrCp("PhoneLink", "Невозможно установить текстовый режим SMS."));
      return false;
    }
  }
  if (SetMessageFormat(port, '0', pacing.atWaitMs)) {
    mode = SmsMode::kPdu;
    if (pacing.modes == Modes::kTextOrPdu) {
      notes.push_back(
          TrCp("PhoneLink", "Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU."));
    }
    return true;
  }
  show(pacing.modes == Modes::kPduOnly ? TrCp("PhoneLink", "Невозможно установить режим PDU для SMS.")
                                       : TrCp("PhoneLink", "Невозможно установить текстовый режим SMS."));
  return false;
}

}  // namespace

LinkSetup SetUpLink(ModemPort& port, int portNumber, int baud, const StatusSink& show, const PinRequest& askPin,
                    const LinkPacing& pacing) {
  LinkSetup setup;
  if (!port.OpenPort(portNumber)) {
    show(PortOpenFailureText(port.LastOpenFailure()));
    setup.outcome = ConnectOutcome::kPortUnavailable;
    return setup;
  }
  if (!port.ConfigurePort(baud)) {
    show(TrCp("PhoneLink", "Невозможно сконфигурировать порт телефона."));
    return setup;
  }
  show(TrCp("PhoneLink", "Подключились к порту телефона."));
  if (pacing.settle.count() > 0) std::this_thread::sleep_for(pacing.settle);
  if (!Contains(port.SendReceive("AT\r", pacing.atWaitMs), "OK")) {
    show(TrCp("PhoneLink", "Отклик от телефона: отсутствует."));
    return setup;
  }
  // Connected only once the SIM card is open and the phone set up: the PIN
  // dialog may still be to come.
  show(TrCp("PhoneLink", "Отклик от телефона: успешно."));
  if (!OpenSim(port, show, askPin, pacing.atWaitMs)) return setup;
  // What the phone would not take, said after the connect, so the line ends with it.
  std::vector<std::string> notes;
  if (!SetMode(port, show, pacing, setup.mode, notes)) return setup;
  if (setup.mode == SmsMode::kText) {
    // The full read header names the coding of a message's body, so that UCS2
    // bodies and the parts of long messages can be read. A modem without it
    // gives the short header, which the program has always read: nothing is
    // lost, so nothing is said.
    SetFullHeader(port, true, pacing.atWaitMs);
    if (!SetDeliveryReports(port, true, pacing.atWaitMs)) {
      notes.push_back(TrCp("PhoneLink", "Невозможно сконфигурировать получение отчетов о доставке СМС."));
    }
  }
  // The polling timer stays the fallback for a phone that announces nothing.
  if (pacing.askIndications) SetNewMessageIndications(port, pacing.atWaitMs);
  setup.outcome = ConnectOutcome::kConnected;
  show(TrCp("PhoneLink", "Отклик от телефона: успешно. Подключились."));
  for (const std::string& note : notes) show(note);
  return setup;
}

ConnectOutcome RunConnectSequence(ModemPort& port, int portNumber, int baud, const StatusSink& show,
                                  const PinRequest& askPin, const LinkPacing& pacing) {
  return SetUpLink(port, portNumber, baud, show, askPin, pacing).outcome;
}

bool ConnectPhone(ModemPort& port, int portNumber, int baud, const StatusSink& show, const LinkPacing& pacing) {
  return RunConnectSequence(port, portNumber, baud, show, {}, pacing) == ConnectOutcome::kConnected;
}

void DisconnectPhone(ModemPort& port, const StatusSink& show) {
  port.ClosePort();
  show(TrCp("PhoneLink", "Отключились от телефона."));
}
