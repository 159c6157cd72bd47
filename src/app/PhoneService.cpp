/*
 * Runs all work with the modem as queued jobs on one thread, so connects, passes and sends never
 * overlap on the port. The window's calls add jobs under the mutex, Loop takes them in order, and
 * results go back through ToWindow. Links are numbered: each connect or disconnect moves links_
 * on, and a result that carries an older number is dropped. A close is asked for by a flag that
 * the running job meets at its next port call, or else by a close job in the queue.
 */
#include "app/PhoneService.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "phone/ComPort.h"
#include "phone/IndicationPass.h"

// The port as the jobs see it: a close the window asked for is carried out
// before the next exchange, on the service's own thread, so that the window
// never waits for the exchange in flight.
class PhoneService::ClosingPort : public ModemPort {
 public:
  ClosingPort(PhoneService& service, ModemPort& port) : service_(service), port_(port) {}

  bool OpenPort(int number) override { return port_.OpenPort(number); }
  PortOpenFailure LastOpenFailure() override { return port_.LastOpenFailure(); }
  bool ConfigurePort(int baud) override {
    service_.CloseIfAsked();
    return port_.ConfigurePort(baud);
  }
  ModemReply Exchange(const std::string& command, const ExchangeLimits& limits) override {
    service_.CloseIfAsked();
    return port_.Exchange(command, limits);
  }
  ModemReply Continue() override {
    service_.CloseIfAsked();
    return port_.Continue();
  }
  void ClosePort() override { port_.ClosePort(); }
  // Closing first makes the answer false at once after a requested close, so a job that asks here
  // does not go on with a port about to go.
  bool PortIsOpen() override {
    service_.CloseIfAsked();
    return port_.PortIsOpen();
  }
  std::vector<MessageIndication> TakeIndications() override { return port_.TakeIndications(); }
  bool HasIndications() override { return port_.HasIndications(); }
  int64_t BytesHeard() override { return port_.BytesHeard(); }
  void WatchIndications(std::function<void()> handler) override { port_.WatchIndications(std::move(handler)); }

 private:
  PhoneService& service_;
  ModemPort& port_;
};

// What a pass shows, handed to the window without waiting for it; what a
// pass reads of the settings, asked of the window while the pass waits.
class PhoneService::Sink : public PollSink {
 public:
  explicit Sink(PhoneService& service) : service_(service) {}

  bool ReadSettings(PassSettings& settings) override {
    // Without a callback the settings stay as the pass handed them in, and the pass may go on as
    // long as the window is there.
    if (!service_.reads_.passSettings) return !WindowGone();
    std::optional<PassSettings> read = service_.mailbox_.Ask<PassSettings>(service_.reads_.passSettings);
    if (!read) return false;
    settings = *read;
    return true;
  }
  bool ShowStatus(const std::string& text) override {
    // Captures the service and a copy of the text, not this: the sink lives on the stack of
    // RunPass and may be gone when the window runs the lambda.
    service_.ToWindow([service = &service_, text] { emit service->StatusShown(text); });
    return !WindowGone();
  }
  bool ShowReport(const ShownReport& report) override {
    std::function<void()> then;
    // The stage runs here, on the service's thread, before the report is handed over; the function
    // it returns runs after ReportShown has been emitted.
    if (service_.stage_) then = service_.stage_(report);
    service_.ToWindow([service = &service_, report, then] {
      emit service->ReportShown(report);
      if (then) then();
    });
    return !WindowGone();
  }
  bool WindowGone() override { return service_.control_.closing || service_.mailbox_.IsClosed(); }
  bool ModemLost(const std::string& text) override {
    service_.EndLink(text);
    return !WindowGone();
  }

 private:
  PhoneService& service_;
};

PhoneService::PhoneService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), sendAnswerBound_(options_.send.answerBound.count()) {
  port_ = options_.makePort ? options_.makePort() : std::make_unique<ComPort>();
  if (!options_.partStorePath.empty())
    parts_ = std::make_unique<PartStore>(options_.partStorePath, options_.longMessageWaitSeconds);
  jobPort_ = std::make_unique<ClosingPort>(*this, *port_);
  // Started last, because Loop may use port_, jobPort_ and parts_ straight away.
  thread_.Start([this] { Loop(); });
}

PhoneService::~PhoneService() {
  // Has to come before Join: without stopping_ set, Loop would go on waiting for jobs and the join
  // would not end.
  Shutdown();
  Join();
}

void PhoneService::Enqueue(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    job.id = ++nextId_;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void PhoneService::Connect(int portNumber, int baud) {
  Job job;
  // Takes a new link number, which makes the outcome of any earlier connect stale.
  job.link = ++links_;
  job.kind = JobKind::kConnect;
  job.portNumber = portNumber;
  job.baud = baud;
  Enqueue(std::move(job));
}

void PhoneService::ConnectPortOnly(int portNumber, int baud) {
  Job job;
  job.kind = JobKind::kConnectPortOnly;
  job.link = ++links_;
  job.portNumber = portNumber;
  job.baud = baud;
  Enqueue(std::move(job));
}

// Ends the link for the window at once and leaves the port to the service's thread. If Connect
// took number 1, this makes it 2, and a late outcome carrying 1 is ignored.
void PhoneService::Disconnect() {
  connected_ = false;
  ++links_;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return;
    CancelQueued(lock);
    control_.linkEnding = true;
    // The flag serves a job in flight, which closes at its next port call; the close job below
    // serves an idle thread. Whichever comes first clears the flag, and the other then does
    // nothing.
    closeAsked_ = true;
    Job close;
    close.kind = JobKind::kClose;
    close.id = ++nextId_;
    queue_.push_back(close);
  }
  wake_.notify_one();
}

// Expects the lock held and returns with it held, but lets go of it while emitting: a slot that
// called back into the service would otherwise deadlock on the mutex. Only sends and full connects
// report their end; other jobs are dropped silently.
void PhoneService::CancelQueued(std::unique_lock<std::mutex>& lock) {
  std::deque<Job> cancelled;
  cancelled.swap(queue_);
  lock.unlock();
  for (const Job& job : cancelled) {
    if (job.kind == JobKind::kSend) {
      // The link went while the send waited for the port.
      emit StatusShown(TrCp("TrackerSend", "Не удалось отправить СМС."));
      emit SendFinished(job.id, false);
    } else if (job.kind == JobKind::kConnect) {
      emit ConnectFinished(ConnectOutcome::kFailed);
    }
  }
  lock.lock();
}

void PhoneService::QueueTimerPass() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  // At most one timer pass waits, so a slow modem does not pile them up. A pass already running
  // has left the queue and does not count, so one more can wait behind it.
  for (const Job& job : queue_) {
    if (job.kind == JobKind::kTimerPass) return;
  }
  Job job;
  job.kind = JobKind::kTimerPass;
  job.id = ++nextId_;
  queue_.push_back(job);
  wake_.notify_one();
}

void PhoneService::QueueIndicationPass() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  // As with timer passes, one waiting pass is enough for several indications, while one that comes
  // during a running pass still gets a pass of its own.
  for (const Job& job : queue_) {
    if (job.kind == JobKind::kIndicationPass) return;
  }
  Job job;
  job.kind = JobKind::kIndicationPass;
  job.id = ++nextId_;
  queue_.push_back(job);
  wake_.notify_one();
}

// The id ties SendStarted, SendFinished and Withdraw to this command. Once the service is stopping
// the id is still given, but nothing is queued and no signal follows.
uint64_t PhoneService::Send(const TrackerCommand& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  Job job;
  job.kind = JobKind::kSend;
  job.command = command;
  job.id = ++nextId_;
  if (!stopping_) {
    queue_.push_back(job);
    wake_.notify_one();
  }
  return job.id;
}

// Takes back a send that is still waiting. False means that it has begun, has ended or was
// cancelled with its link.
bool PhoneService::Withdraw(uint64_t send) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->kind == JobKind::kSend && it->id == send) {
      queue_.erase(it);
      return true;
    }
  }
  return false;
}

void PhoneService::Shutdown() {
  // Nothing of the jobs reaches the window from here on; what it knows of
  // the link ends here too.
  mailbox_.Close();
  connected_ = false;
  passRunning_ = false;
  control_.closing = true;
  control_.linkEnding = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call, such as the destructor's after an explicit Shutdown, ends here, so only one
    // final close is queued.
    if (stopping_) return;
    queue_.clear();
    closeAsked_ = true;
    Job close;
    close.kind = JobKind::kClose;
    close.id = ++nextId_;
    queue_.push_back(close);
    // Set under the same lock that queued the close: from here on Enqueue refuses jobs, while Loop
    // still finds this last one.
    stopping_ = true;
  }
  wake_.notify_one();
}

bool PhoneService::Join(std::chrono::milliseconds limit) { return thread_.Join(limit); }

bool PhoneService::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both are needed: a job being run has already left the queue.
  return queue_.empty() && !running_;
}

bool PhoneService::ShuttingDown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_;
}

void PhoneService::Loop() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      // The wait ends with an empty queue only when stopping, so jobs queued before that are still
      // run.
      if (queue_.empty()) break;
      job = queue_.front();
      queue_.pop_front();
      // Set under the lock that took the job out, so Idle sees no gap between the two.
      running_ = true;
      runningId_ = job.id;
      runningKind_ = job.kind;
    }
    // Run without the mutex, so the window can queue, withdraw or disconnect during a long
    // exchange.
    RunJob(job);
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
  // Whatever happened, the port is not left open behind the program.
  ClosePortNow();
}

void PhoneService::RunJob(const Job& job) {
  switch (job.kind) {
    case JobKind::kConnect:
      return RunConnect(job);
    case JobKind::kConnectPortOnly:
      return RunConnectPortOnly(job);
    case JobKind::kTimerPass:
    case JobKind::kIndicationPass:
      return RunPass(job.kind);
    case JobKind::kSend:
      return RunSend(job);
    case JobKind::kClose:
      return CloseIfAsked();
  }
}

void PhoneService::RunConnect(const Job& job) {
  // Clears what the Disconnect before this connect left set.
  control_.linkEnding = false;
  const StatusSink show = [this](const std::string& text) { ToWindow([this, text] { emit StatusShown(text); }); };
  const PinRequest askPin = [this](std::string& pin) {
    if (!reads_.askPin) return false;
    // The question is put on the window's side while this thread waits; no callback or no answer
    // counts as no PIN.
    std::optional<bool> given = mailbox_.Ask<bool>([this, &pin] { return reads_.askPin(pin); });
    return given.value_or(false);
  };
  const LinkSetup setup = SetUpLink(*jobPort_, job.portNumber, job.baud, show, askPin, options_.pacing);
  const ConnectOutcome outcome = setup.outcome;
  mode_ = setup.mode;
  // A disconnect asked for during the setup keeps the link down even though the modem answered.
  if (outcome == ConnectOutcome::kConnected && !control_.linkEnding) LinkUp();
  ToWindow([this, outcome, link = job.link] {
    // A disconnect asked for meanwhile has the last word.
    if (link != links_) return;
    connected_ = outcome == ConnectOutcome::kConnected;
    emit ConnectFinished(outcome);
  });
}

void PhoneService::RunConnectPortOnly(const Job& job) {
  control_.linkEnding = false;
  // No setup dialogue runs here, so the mode follows from the options: PDU when they allow nothing
  // else, text otherwise.
  mode_ = options_.pacing.modes == LinkPacing::Modes::kPduOnly ? SmsMode::kPdu : SmsMode::kText;
  const bool up = jobPort_->OpenPort(job.portNumber) && jobPort_->ConfigurePort(job.baud);
  if (up) LinkUp();
  ToWindow([this, up, link = job.link] {
    if (link == links_) connected_ = up;
  });
}

void PhoneService::LinkUp() {
  linkUp_ = true;
  // The port's watcher only queues a pass; the pass runs here, in turn.
  port_->WatchIndications([this] { QueueIndicationPass(); });
}

void PhoneService::RunPass(JobKind kind) {
  // A pass can outlive its link in the queue; it ends here without showing the window a running
  // pass.
  if (!linkUp_ || control_.closing) return;
  ToWindow([this] {
    passRunning_ = true;
    emit PassRunningChanged(true);
  });
  Sink sink(*this);
  PollOptions options = options_.poll;
  options.smsMode = mode_;
  // Null when no store path was given. Like seen_, the store belongs to the service and so lasts
  // from one pass to the next.
  options.parts = parts_.get();
  if (kind == JobKind::kTimerPass) {
    RunPollingPass(*jobPort_, control_, sink, seen_, options);
  } else {
    RunIndicationPass(*jobPort_, control_, sink, seen_, options);
  }
  ToWindow([this] {
    passRunning_ = false;
    emit PassRunningChanged(false);
  });
}

void PhoneService::RunSend(const Job& job) {
  ToWindow([this, id = job.id] { emit SendStarted(id); });
  const StatusSink show = [this](const std::string& text) { ToWindow([this, text] { emit StatusShown(text); }); };
  SendOptions options = options_.send;
  // Read when the send begins, so a changed bound applies from the next send and not to one under
  // way.
  options.answerBound = std::chrono::milliseconds(sendAnswerBound_.load());
  options.smsMode = mode_;
  const bool sent = SendTrackerCommand(*jobPort_, job.command, show, options);
  ToWindow([this, id = job.id, sent] { emit SendFinished(id, sent); });
}

void PhoneService::CloseIfAsked() {
  // The exchange hands each request to one caller: the first to get here reads true and closes, a
  // later one reads false and returns, so the window hears of the release once.
  if (!closeAsked_.exchange(false)) return;
  ClosePortNow();
  ToWindow([this] {
    emit PortReleased();
    emit StatusShown(TrCp("PhoneLink", "Отключились от телефона."));
  });
}

void PhoneService::ClosePortNow() {
  linkUp_ = false;
  // The watcher goes before the port closes, so the closing itself queues no pass.
  port_->WatchIndications({});
  port_->ClosePort();
}

// The port is closed at once, on the service's thread. The window's part carries the link number
// of this moment, so a disconnect or a new connect before it runs makes it void.
void PhoneService::EndLink(const std::string& text) {
  ClosePortNow();
  ToWindow([this, text, link = links_.load()] {
    // Unticked meanwhile: the link has ended already, with its own sentence.
    if (link != links_) return;
    connected_ = false;
    emit PortReleased();
    emit ModemLost(text);
  });
}
