#include "phone/PollingPass.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "common/TrackerNumber.h"
#include "phone/ModemPort.h"
#include "phone/PassSteps.h"
#include "phone/SMSUnit.h"
#include "phone/TrackerMessage.h"
#include "phone/TrackerRouting.h"

namespace {

constexpr size_t kComparedDigits = 10;

std::string LastDigits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.size() > kComparedDigits ? digits.substr(digits.size() - kComparedDigits) : digits;
}

class PollingPass {
 public:
  PollingPass(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
              const PollOptions& options)
      : port_(port), control_(control), sink_(sink), seen_(seen), options_(options) {}

  void Run() {
    if (control_.closing) return;
    if (!port_.PortIsOpen()) {
      sink_.ShowStatus(PortLostText());
      return;
    }
    // Read as the pass is about to use the port.
    PassSettings settings;
    if (!sink_.ReadSettings(settings)) return;
    AnswerWatch watch(port_);
    const StorageUse use = SelectStorageUse(watch, settings.storage, options_.atWaitMs);
    const int count = use.total;
    if (count == -1) {
      const std::string unknown = TrCp("PollingPass", "Невозможно определить кол-во СМС-ок.");
      if (EndIfModemLost(watch, control_, sink_, unknown) || !sink_.ShowStatus(unknown)) return;
    }
    if (count <= 0) return;
    int read = 0;
    const std::vector<TrackerAddress> trackers = RoutedTrackers(settings);
    for (int cell = 1; cell <= settings.cells; ++cell) {
      if (!HandleMessageCell(watch, control_, sink_, seen_, options_, cell, trackers, &read)) return;
      // The cells still to come cannot be read from a device that is gone.
      if (watch.Judge() == AnswerWatch::Verdict::kGone) break;
    }
    if (EndIfModemLost(watch, control_, sink_, {})) return;
    // Messages past the cells read would otherwise stay in the phone unseen.
    if (settings.cells > 0 && use.used > settings.cells && use.used > read)
      sink_.ShowStatus(UnreadText(use.used - read, settings.cells));
  }

 private:
  ModemPort& port_;
  const PassControl& control_;
  PollSink& sink_;
  SeenMessages& seen_;
  const PollOptions& options_;
};

}  // namespace

std::string UnreadText(int unread, int cells) {
  //: %1 unread messages; the pass reads cells 1 to %2
  return WithArgs(TrCp("PollingPass",
                       "Непрочитанных СМС в телефоне: %1 (опрос читает ячейки с 1-й по %2-ю). Чтобы прочитать их, "
                       "увеличьте кол-во просматриваемых ячеек SMS-памяти на вкладке «Настройки»."),
                  {std::to_string(unread), std::to_string(cells)});
}

bool IsTrackerMessage(const std::string& text) { return HasLayoutMark(text); }

bool SenderIsTracker(const std::string& sender, const std::string& trackerNumber) {
  if (!TrackerNumberEntered(trackerNumber)) return true;
  return LastDigits(sender) == LastDigits(trackerNumber);
}

std::vector<TrackerAddress> RoutedTrackers(const PassSettings& settings) {
  return settings.trackers.empty() ? MainTrackerOnly(settings.trackerNumber) : settings.trackers;
}

int StorageForIndex(int comboIndex) { return comboIndex < 0 ? 2 : comboIndex + 1; }

void RunPollingPass(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                    const PollOptions& options) {
  PollingPass(port, control, sink, seen, options).Run();
}
