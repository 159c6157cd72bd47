#pragma once
// What every sender of a target shares: its own thread (a QThread it starts
// and joins), its own connection to the outbox file, a wake-up that Enqueue
// and Stop use, the choice of the rows to send next, and the state it
// reports.
//
// Order. Rows go out in the order they came. A tracker whose report the
// target refuses (and only that report's tracker) is set aside for its
// back-off; its later reports wait behind the refused one, so each
// tracker's reports arrive in order while the other trackers go on. A
// target that cannot be reached holds everything back for its own back-off.
#include <QThread>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "forward/Backoff.h"
#include "forward/ForwardConfig.h"
#include "forward/ForwardState.h"
#include "forward/OutboxStore.h"

using ForwardClock = std::chrono::steady_clock;

struct SenderOptions {
  std::string storePath;
  std::string vfs;  // SQLite VFS for the file; empty: the system's
  BackoffPolicy backoff;
  // One HTTP request, or setting up a broker connection up to its
  // acknowledgement: a target that takes longer counts as not reached.
  std::chrono::milliseconds requestTimeout{15000};
  // Counts change with every report; the state goes out at most this often
  // for them (a change of link or error goes out at once).
  std::chrono::milliseconds stateInterval{250};
  // MQTT: reports published and not yet acknowledged, at most.
  int window = 20;
  std::chrono::seconds keepAlive{30};
  std::string installationId;
};

using StateSink = std::function<void(const ForwardTargetState&)>;

// Which rows to send next, and which trackers wait for their back-off.
class RowPicker {
 public:
  explicit RowPicker(BackoffPolicy policy) : policy_(policy) {}

  // Up to limit rows after the last one handed out, of trackers not set
  // aside, leaving out busy rows. Trackers whose wait is over are taken back
  // first, and their rows, which were passed over, are looked at again.
  bool Next(OutboxStore& store, const std::string& target, int limit, ForwardClock::time_point now,
            const std::set<int64_t>& busy, std::vector<OutboxRow>& rows, std::string& why);
  // The row was handed out.
  void Advance(int64_t seq) { cursor_ = std::max(cursor_, seq); }
  // Rows handed out and not acknowledged are to be looked at again.
  void Rewind() { cursor_ = 0; }

  // The target refused the tracker's report: the tracker waits; returns until when.
  ForwardClock::time_point SetAside(const std::string& tracker, ForwardClock::time_point now, double random);
  void Accepted(const std::string& tracker) { failures_.erase(tracker); }
  bool IsSetAside(const std::string& tracker) const { return aside_.count(tracker) > 0; }
  std::optional<ForwardClock::time_point> NextRelease() const;

 private:
  BackoffPolicy policy_;
  int64_t cursor_ = 0;
  std::map<std::string, int> failures_;
  std::map<std::string, ForwardClock::time_point> aside_;
};

class TargetSender {
 public:
  TargetSender(ForwardTargetConfig target, SenderOptions options, StateSink sink);
  virtual ~TargetSender();
  TargetSender(const TargetSender&) = delete;
  TargetSender& operator=(const TargetSender&) = delete;

  // Opens the sender's connection to the outbox and counts what waits, on
  // the calling thread, then starts the thread. False with why when the
  // outbox cannot be read; the state then says so and nothing is sent.
  bool Start(std::string& why);
  // Ends the thread and waits for it; a request in progress is broken off.
  // Rows not acknowledged stay for the next run. Idempotent.
  void Stop();
  // count rows were added for this target, after Start counted what waited.
  // Any thread.
  void Added(int64_t count);

  ForwardTargetState State() const;
  const ForwardTargetConfig& Config() const { return target_; }

 protected:
  // The sender's loop, on its thread, until Stopping().
  virtual void Run() = 0;

  bool Stopping() const;
  // Waits until Added or Stop, until fd (when not negative) is ready for
  // events, or until timeout; returns the ready events of fd.
  short Wait(int fd, short events, std::chrono::milliseconds timeout);

  OutboxStore& Store() { return *store_; }
  const SenderOptions& Options() const { return options_; }
  RowPicker& Picker() { return picker_; }
  double Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  // The target's own back-off after a failure that was not the report's.
  ForwardClock::time_point TargetFailed(const std::string& why, ForwardClock::time_point now);
  void TargetWorked() { targetFailures_ = 0; }

  // State changes; each but the counts goes out at once.
  void SetLink(ForwardLink link);
  void SetSending(bool sending);
  void SetError(const std::string& why);
  void SetRetry(std::optional<ForwardClock::time_point> when);
  void Delivered();  // one row acknowledged and removed
  // Sends a state whose counts changed when the interval has passed; force
  // sends it now. The time until a pending state is due, for the loop's wait.
  void FlushState(bool force = false);
  std::chrono::milliseconds UntilFlushDue() const;

 private:
  void Emit(std::unique_lock<std::mutex>& lock);

  ForwardTargetConfig target_;
  SenderOptions options_;
  StateSink sink_;
  std::unique_ptr<OutboxStore> store_;
  RowPicker picker_;
  std::mt19937 random_;
  int targetFailures_ = 0;
  std::unique_ptr<QThread> thread_;
  int wakeFd_ = -1;

  mutable std::mutex stateMutex_;
  ForwardTargetState state_;
  std::optional<ForwardClock::time_point> retryAt_;
  bool dirty_ = false;
  ForwardClock::time_point lastEmit_{};
  bool stopping_ = false;
  bool ran_ = false;  // the thread has left Run
};
