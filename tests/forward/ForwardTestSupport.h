#pragma once
// Small pieces the forwarding tests share: reports, the query of a recorded
// request, waiting on a condition, and a record of an outbox's states.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "forward/ForwardReport.h"
#include "forward/ForwardState.h"

class Outbox;

// A report with its id, as MakeForwardReport would make it.
ForwardReport TestReport(const std::string& tracker, double lat, double lon, int64_t time,
                         std::optional<double> speedKmh = std::nullopt, const std::string& extra = {},
                         bool currentFix = true);

// The decoded parameters of a request target "/path?a=1&b=2" (UTF-8 values).
std::multimap<std::string, std::string> QueryOf(const std::string& target);
std::string QueryValue(const std::string& target, const std::string& name);

// Looks at done until it holds or the limit passes; whether it held at the end.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Every state an outbox emits, in order, taken on the sender's thread. The
// senders call it until the outbox is gone, so it is declared before the
// outbox it watches.
class StateLog {
 public:
  void Watch(Outbox& outbox);
  std::vector<ForwardTargetState> All() const;
  std::optional<ForwardTargetState> Last(const std::string& name) const;
  // Waits until the last state of name satisfies done.
  bool WaitFor(const std::string& name, const std::function<bool(const ForwardTargetState&)>& done,
               std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ForwardTargetState> states_;
};
