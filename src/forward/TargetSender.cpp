/*
 * Carries the parts of a sending loop that do not depend on the protocol: choosing rows, waiting,
 * backing off and reporting state. Start opens the store and launches Run, which a derived class
 * supplies; Added and Stop reach that thread through an eventfd that Wait polls. stateMutex_
 * guards the reported state, retryAt_ and the stopping flag, while the picker, the failure count
 * and the random source are used without it and so belong to the sender's thread. A state change
 * either goes to the sink at once through Emit or sets dirty_ and waits for FlushState.
 */
#include "forward/TargetSender.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

// Rows asked for at a time while a backlog drains.
constexpr int kBatch = 64;

}  // namespace

// Reading starts after cursor_, which Next itself moves only by the rewind; the caller calls
// Advance for the rows it really hands out. When a read fails, rows may hold part of a result.
bool RowPicker::Next(OutboxStore& store, const std::string& target, int limit, ForwardClock::time_point now,
                     const std::set<int64_t>& busy, std::vector<OutboxRow>& rows, std::string& why) {
  bool released = false;
  for (auto it = aside_.begin(); it != aside_.end();) {
    if (it->second <= now) {
      it = aside_.erase(it);
      released = true;
    } else {
      ++it;
    }
  }
  // Other trackers went on while this one waited, so its rows can lie before cursor_.
  if (released) Rewind();
  std::vector<std::string> skip;
  for (const auto& [tracker, until] : aside_) skip.push_back(tracker);
  rows.clear();
  int64_t after = cursor_;
  while (static_cast<int>(rows.size()) < limit) {
    std::vector<OutboxRow> batch;
    // Busy rows come again after a rewind; the rest of a batch is read anew next time.
    const int want = std::min(kBatch, limit + static_cast<int>(busy.size()));
    if (!store.Rows(target, after, want, skip, batch, why)) return false;
    for (OutboxRow& row : batch) {
      after = row.seq;
      if (busy.count(row.seq)) continue;
      rows.push_back(std::move(row));
      if (static_cast<int>(rows.size()) == limit) break;
    }
    // A short batch means the queue has no more rows. A full one may have held busy rows, so the
    // next read goes on after its last seq. With limit 20 and 5 busy rows, want is 25.
    if (static_cast<int>(batch.size()) < want) break;
  }
  return true;
}

ForwardClock::time_point RowPicker::SetAside(const std::string& tracker, ForwardClock::time_point now, double random) {
  // The count outlives the wait: Next drops the tracker from aside_ but not from failures_, so a
  // second refusal in a row asks RetryDelay for failure 2. Accepted clears it.
  const int failures = ++failures_[tracker];
  const ForwardClock::time_point until = now + RetryDelay(policy_, failures, random);
  aside_[tracker] = until;
  return until;
}

std::optional<ForwardClock::time_point> RowPicker::NextRelease() const {
  std::optional<ForwardClock::time_point> first;
  for (const auto& [tracker, until] : aside_) {
    if (!first || until < *first) first = until;
  }
  return first;
}

// picker_ reads options_, as the parameter has been moved from by then; this relies on options_
// being declared before picker_.
TargetSender::TargetSender(ForwardTargetConfig target, SenderOptions options, StateSink sink)
    : target_(std::move(target)),
      options_(std::move(options)),
      sink_(std::move(sink)),
      picker_(options_.backoff),
      random_(std::random_device{}()) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  state_.name = target_.name;
  state_.kind = target_.KindName();
  state_.address = target_.Address();
}

TargetSender::~TargetSender() {
  // The thread polls wakeFd_, so it must end before the descriptor is closed. A derived class
  // whose Run uses its own members has to call Stop in its own destructor, as they are gone by
  // now.
  Stop();
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool TargetSender::Start(std::string& why) {
  if (wakeFd_ < 0) {
    why = TrCp("TargetSender", "не удалось создать средство пробуждения потока");
  } else {
    store_ = OutboxStore::Open(options_.storePath, OutboxStore::Durability::kNormal, why, options_.vfs);
  }
  // -1 stands for both failures, no store and a count that failed, so one branch below reports
  // either.
  const int64_t waiting = store_ ? store_->Count(target_.name) : -1;
  if (store_ && waiting < 0) why = TrCp("TargetSender", "очередь не читается");
  if (waiting < 0) {
    store_.reset();
    std::unique_lock lock(stateMutex_);
    state_.lastError = WithArgs(TrCp("TargetSender", "очередь пересылки недоступна: %1"), {why});
    Emit(lock);
    return false;
  }
  {
    // What Added counted before now is in the file, and so in this count.
    std::unique_lock lock(stateMutex_);
    state_.waiting = waiting;
    Emit(lock);
  }
  thread_.reset(QThread::create([this] {
    Run();
    // The last thing the thread does, under the lock Stop takes after the
    // join: everything the thread did is then seen to come before what
    // follows Stop, also by the race checker, which cannot see into Qt.
    std::lock_guard lock(stateMutex_);
    ran_ = true;
  }));
  thread_->setObjectName(QString::fromStdString("forward " + target_.name));
  thread_->start();
  return true;
}

void TargetSender::Stop() {
  {
    std::lock_guard lock(stateMutex_);
    // Set before the wake-up is written, so that a loop woken by it already finds Stopping() true.
    stopping_ = true;
  }
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
  }
  if (thread_) {
    thread_->wait();
    thread_.reset();
    std::lock_guard lock(stateMutex_);
    ran_ = false;
  }
}

void TargetSender::Added(int64_t count) {
  {
    std::lock_guard lock(stateMutex_);
    state_.waiting += count;
    dirty_ = true;
  }
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
}

ForwardTargetState TargetSender::State() const {
  std::lock_guard lock(stateMutex_);
  ForwardTargetState state = state_;
  state.retryInMs = -1;
  if (retryAt_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*retryAt_ - ForwardClock::now());
    state.retryInMs = std::max<int64_t>(left.count(), 0);
  }
  return state;
}

bool TargetSender::Stopping() const {
  std::lock_guard lock(stateMutex_);
  return stopping_;
}

short TargetSender::Wait(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd, events, 0}};
  const int count = fd >= 0 ? 2 : 1;
  // UntilFlushDue gives milliseconds::max() when nothing is pending; clamped, that is a wait of
  // one minute, after which the loop simply comes round again.
  const int ms = static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000));
  int ready = 0;
  do {
    ready = poll(fds, count, ms);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    // One read sets the eventfd back to zero, however many wake-ups were written. Left unread, it
    // would make every later poll return at once.
    uint64_t drained = 0;
    (void)!read(wakeFd_, &drained, sizeof drained);
  }
  return ready > 0 && count == 2 ? fds[1].revents : 0;
}

ForwardClock::time_point TargetSender::TargetFailed(const std::string& why, ForwardClock::time_point now) {
  const ForwardClock::time_point next = now + RetryDelay(options_.backoff, ++targetFailures_, Random());
  std::unique_lock lock(stateMutex_);
  state_.lastError = why;
  state_.sending = false;
  retryAt_ = next;
  Emit(lock);
  return next;
}

void TargetSender::SetLink(ForwardLink link) {
  std::unique_lock lock(stateMutex_);
  if (state_.link == link) return;
  state_.link = link;
  Emit(lock);
}

void TargetSender::SetSending(bool sending) {
  std::unique_lock lock(stateMutex_);
  if (state_.sending == sending) return;
  state_.sending = sending;
  // Sending starts and stops with every report of a backlog; it goes with the counts.
  dirty_ = true;
}

void TargetSender::SetError(const std::string& why) {
  std::unique_lock lock(stateMutex_);
  if (state_.lastError == why) return;
  state_.lastError = why;
  Emit(lock);
}

void TargetSender::SetRetry(std::optional<ForwardClock::time_point> when) {
  std::unique_lock lock(stateMutex_);
  if (retryAt_ == when) return;
  // Only a retry that appears or goes away is sent at once; a mere change of its time waits with
  // the counts.
  const bool shown = retryAt_.has_value() != when.has_value();
  retryAt_ = when;
  if (shown) {
    Emit(lock);
  } else {
    dirty_ = true;
  }
}

void TargetSender::Delivered() {
  std::lock_guard lock(stateMutex_);
  state_.waiting = std::max<int64_t>(state_.waiting - 1, 0);
  ++state_.delivered;
  dirty_ = true;
}

void TargetSender::FlushState(bool force) {
  std::unique_lock lock(stateMutex_);
  if (!dirty_) return;
  // An empty queue goes out at once: it is what the window waits to see.
  if (!force && state_.waiting > 0 && ForwardClock::now() - lastEmit_ < options_.stateInterval) return;
  Emit(lock);
}

// With an interval of 250 ms and the last state sent 100 ms ago, a pending change is due in 150
// ms; an overdue one gives 0.
std::chrono::milliseconds TargetSender::UntilFlushDue() const {
  std::lock_guard lock(stateMutex_);
  if (!dirty_) return std::chrono::milliseconds::max();
  const auto due = lastEmit_ + options_.stateInterval - ForwardClock::now();
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(due), std::chrono::milliseconds(0));
}

// Takes stateMutex_ locked and returns it locked, but calls the sink on a copy with the lock
// released, so that the sink may call State() without a deadlock. dirty_ is cleared before that,
// so a change made meanwhile marks the state pending again.
void TargetSender::Emit(std::unique_lock<std::mutex>& lock) {
  dirty_ = false;
  lastEmit_ = ForwardClock::now();
  ForwardTargetState state = state_;
  state.retryInMs = -1;
  if (retryAt_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*retryAt_ - lastEmit_);
    state.retryInMs = std::max<int64_t>(left.count(), 0);
  }
  lock.unlock();
  if (sink_) sink_(state);
  lock.lock();
}
