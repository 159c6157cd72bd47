/*
 * Supplies the forwarding tests with ready reports, parsed request queries, a polling wait and a
 * record of the states an Outbox announces. StateLog gathers states through the connection made by
 * Watch, and its reading methods look at that list under the same mutex. Watch has to come before
 * Outbox::Start, or early states may be missed.
 */
#include "ForwardTestSupport.h"

#include <QUrl>
#include <QUrlQuery>

#include "forward/Outbox.h"

ForwardReport TestReport(const std::string& tracker, double lat, double lon, int64_t time,
                         std::optional<double> speedKmh, const std::string& extra, bool currentFix) {
  ForwardReport report;
  report.tracker = tracker;
  report.lat = lat;
  report.lon = lon;
  report.time = time;
  report.speedKmh = speedKmh;
  report.extra = extra;
  report.currentFix = currentFix;
  // Computed last, since the id is derived from the report as filled so far.
  report.id = ForwardReportId(report);
  return report;
}

// A multimap keeps repeated names, so a test can notice a parameter sent twice. Values are
// percent-decoded: "/?a=x%20y" gives a = "x y". A target without '?' gives an empty map.
std::multimap<std::string, std::string> QueryOf(const std::string& target) {
  const size_t mark = target.find('?');
  std::multimap<std::string, std::string> values;
  if (mark == std::string::npos) return values;
  const QUrlQuery query(QString::fromStdString(target.substr(mark + 1)));
  for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
    values.emplace(name.toStdString(), value.toStdString());
  }
  return values;
}

// An absent name and an empty value both give ""; use QueryOf to tell them apart.
std::string QueryValue(const std::string& target, const std::string& name) {
  const auto values = QueryOf(target);
  const auto it = values.find(name);
  return it == values.end() ? std::string() : it->second;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // One last look, for a condition met during the final sleep.
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The direct connection runs the lambda on whichever thread emits; a queued one would wait for an
// event loop that a test blocked in WaitFor does not serve. It holds this, so the log must outlive
// the outbox's signals.
void StateLog::Watch(Outbox& outbox) {
  QObject::connect(
      &outbox, &Outbox::StateChanged, &outbox,
      [this](const ForwardTargetState& state) {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        changed_.notify_all();
      },
      Qt::DirectConnection);
}

// Returns a copy, so the caller can walk it while new states arrive.
std::vector<ForwardTargetState> StateLog::All() const {
  std::lock_guard lock(mutex_);
  return states_;
}

std::optional<ForwardTargetState> StateLog::Last(const std::string& name) const {
  std::lock_guard lock(mutex_);
  for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
    if (it->name == name) return *it;
  }
  return std::nullopt;
}

// Only the newest state of that name is judged; a match already superseded does not count. The
// predicate runs with the mutex held, so it must not call this log's own methods.
bool StateLog::WaitFor(const std::string& name, const std::function<bool(const ForwardTargetState&)>& done,
                       std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] {
    for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
      if (it->name == name) return done(*it);
    }
    return false;
  });
}
