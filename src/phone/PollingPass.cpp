#include "phone/PollingPass.h"

#include <QLocale>
#include <QTime>

#include "common/Cp1251.h"
#include "common/TrackerNumber.h"
#include "history/HistoryFile.h"
#include "phone/MessageDecision.h"
#include "phone/ModemPort.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/TrackerMessage.h"

namespace {

constexpr size_t kComparedDigits = 10;

// Clears PollBusy however the pass ends.
class PollBusyHold {
 public:
  explicit PollBusyHold(std::atomic<bool>& flag) : flag_(flag) {}
  ~PollBusyHold() { flag_ = false; }
  PollBusyHold(const PollBusyHold&) = delete;
  PollBusyHold& operator=(const PollBusyHold&) = delete;

 private:
  std::atomic<bool>& flag_;
};

std::string LastDigits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.size() > kComparedDigits ? digits.substr(digits.size() - kComparedDigits) : digits;
}

std::string PortLostText() { return Ru("Соединение с портом разорвано."); }

class PollingPass {
 public:
  PollingPass(ModemPort& port, RunState& state, PollSink& sink, SeenMessages& seen, const PollOptions& options)
      : port_(port), state_(state), sink_(sink), seen_(seen), options_(options) {}

  void Run() {
    if (!sink_.ShowTickTime(HistoryTimeText(QLocale::system(), QTime::currentTime()))) return;
    bool idle = false;
    if (!state_.PollBusy.compare_exchange_strong(idle, true)) return;
    PollBusyHold hold(state_.PollBusy);
    if (!state_.PhoneConnected) return;
    if (!port_.PortIsOpen()) {
      sink_.ShowStatus(PortLostText());
      return;
    }
    // The window's sink reads the settings on the window thread. That wait
    // also keeps the pass off the port while the window thread itself talks
    // to the phone (sending a command, connecting): those exchanges run
    // without serving the window's events, so the pass cannot get past here
    // until they are over, and the sender waits for PollBusy before it starts.
    PassSettings settings;
    if (!sink_.ReadSettings(settings)) return;
    const int count = SelectStorage(port_, settings.storage, options_.atWaitMs);
    if (count == -1 && !sink_.ShowStatus(Ru("Невозможно определить кол-во СМС-ок."))) return;
    if (count <= 0) return;
    for (int cell = 1; cell <= settings.cells; ++cell) {
      if (!ProcessCell(cell, settings.trackerNumber)) return;
    }
  }

 private:
  // Reads, logs, deletes and handles one memory cell (from 1). False when the
  // pass must end.
  bool ProcessCell(int cell, const std::string& trackerNumber) {
    // A lost port is shown for every cell still to come; nothing more is sent.
    if (!port_.PortIsOpen()) return sink_.ShowStatus(PortLostText());
    if (sink_.WindowGone()) return false;
    const ReadSmsResult sms = ReadSms(port_, cell, options_.atWaitMs);
    if (!sms.ok) return true;
    const ReceivedMessage message = ReceivedFrom(sms);
    // A message read again because its delete failed is in the log already
    // and has been reported: only the delete is tried again.
    const SeenMessages::State seen = seen_.StateOf(sms);
    if (seen == SeenMessages::State::kNew) {
      // The message leaves the phone only once the log holds it.
      if (!LogSmsTo(options_.smsLogPath, message.logText)) {
        return sink_.ShowStatus(Ru("Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне."));
      }
      seen_.MarkLogged(sms);
    }
    if (!DeleteSms(port_, cell, options_.atWaitMs)) {
      if (seen != SeenMessages::State::kNew) return true;
      return sink_.ShowStatus(Ru("SMS удалить не удалось. Обработка этой SMS не выполнена."));
    }
    if (seen == SeenMessages::State::kHandled) return true;
    seen_.MarkHandled(sms);
    return HandleMessage(message, trackerNumber);
  }

  bool HandleMessage(const ReceivedMessage& message, const std::string& trackerNumber) {
    const MessageDecision decision = DecideMessage(message, trackerNumber);
    if (decision.action != MessageDecision::Action::kReport) return sink_.ShowStatus(decision.status);
    if (!sink_.ShowReport(decision.report)) return false;
    return !sink_.WindowGone();
  }

  ModemPort& port_;
  RunState& state_;
  PollSink& sink_;
  SeenMessages& seen_;
  const PollOptions& options_;
};

}  // namespace

bool IsTrackerMessage(const std::string& text) { return HasLayoutMark(text); }

bool SenderIsTracker(const std::string& sender, const std::string& trackerNumber) {
  if (!TrackerNumberEntered(trackerNumber)) return true;
  return LastDigits(sender) == LastDigits(trackerNumber);
}

int StorageForIndex(int comboIndex) { return comboIndex < 0 ? 2 : comboIndex + 1; }

void RunPollingPass(ModemPort& port, RunState& state, PollSink& sink, SeenMessages& seen, const PollOptions& options) {
  PollingPass(port, state, sink, seen, options).Run();
}
