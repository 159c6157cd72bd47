#include "forward/Outbox.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "forward/MqttSender.h"
#include "forward/OsmAndSender.h"

Outbox::Outbox(std::vector<ForwardTargetConfig> targets, OutboxOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  qRegisterMetaType<ForwardTargetState>();
  if (targets.empty()) return;
  store_ = OutboxStore::Open(options_.path, OutboxStore::Durability::kFull, openError_, options_.sqliteVfs);
  std::string installation;
  if (store_) {
    installation = store_->InstallationId();
  } else {
    //: %1 is why the queue's file did not open, %2 the file
    openError_ = WithArgs(TrCp("Outbox", "Пересылка отчётов выключена: %1 (%2)."), {openError_, options_.path});
  }
  SenderOptions sender;
  sender.storePath = options_.path;
  sender.vfs = options_.sqliteVfs;
  sender.backoff = options_.backoff;
  sender.requestTimeout = options_.requestTimeout;
  sender.stateInterval = options_.stateInterval;
  sender.window = options_.mqttWindow;
  sender.keepAlive = options_.mqttKeepAlive;
  sender.installationId = installation;
  auto sink = [this](const ForwardTargetState& state) {
    emit StateChanged(state);
    std::string line;
    {
      std::lock_guard lock(journalMutex_);
      ForwardTargetState& before = journalled_[state.name];
      line = ForwardJournalText(before, state);
      before = state;
    }
    if (!line.empty()) emit JournalLine(FromCp1251(line));
  };
  for (ForwardTargetConfig& target : targets) {
    names_.push_back(target.name);
    if (target.kind == ForwardKind::kMqtt) {
      senders_.push_back(std::make_unique<MqttSender>(std::move(target), sender, sink));
    } else {
      senders_.push_back(std::make_unique<OsmAndSender>(std::move(target), sender, sink));
    }
  }
}

void Outbox::Start() {
  // No report comes in while the senders count what waits for them.
  std::lock_guard lock(enqueueMutex_);
  if (started_ || stopped_ || !store_) return;
  started_ = true;
  for (auto& s : senders_) {
    std::string why;
    s->Start(why);  // a sender that cannot start says so in its state
  }
}

Outbox::~Outbox() { Stop(); }

bool Outbox::Enqueue(const ForwardReport& report, std::string* why) {
  std::lock_guard lock(enqueueMutex_);
  if (senders_.empty()) return true;
  std::string failure;
  if (stopped_) {
    failure = TrCp("Outbox", "пересылка остановлена");
  } else if (!store_) {
    failure = openError_;
  } else {
    std::vector<bool> added;
    if (store_->Add(names_, report, added, failure)) {
      for (size_t i = 0; i < senders_.size(); ++i) {
        if (added[i]) senders_[i]->Added(1);
      }
      return true;
    }
    failure = WithArgs(TrCp("Outbox", "Отчёт не записан в очередь пересылки: %1."), {failure});
  }
  if (why) *why = failure;
  return false;
}

std::vector<ForwardTargetState> Outbox::States() const {
  std::vector<ForwardTargetState> states;
  for (const auto& s : senders_) states.push_back(s->State());
  return states;
}

void Outbox::Stop() {
  {
    std::lock_guard lock(enqueueMutex_);
    stopped_ = true;
  }
  for (auto& s : senders_) s->Stop();
}
