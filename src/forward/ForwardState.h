#pragma once
// What the window and the journal show of a forwarding target. Texts are
// code page 1251, and none holds a password, a login, a whole address or a
// server's answer beyond a short cleaned excerpt.
#include <QMetaType>
#include <cstdint>
#include <string>
#include <string_view>

enum class ForwardLink {
  kIdle,        // nothing tried yet
  kConnecting,  // a connection is being set up
  kConnected,   // the last exchange reached the target
  kDown,        // the target could not be reached; a retry is due
};

struct ForwardTargetState {
  std::string name;     // the section name after "Forward."
  std::string kind;     // "OsmAnd" or "MQTT"
  std::string address;  // "host:port"
  ForwardLink link = ForwardLink::kIdle;
  bool sending = false;     // a report is on its way and not yet acknowledged
  int64_t waiting = 0;      // reports in the outbox for this target, those on their way included
  int64_t delivered = 0;    // acknowledged during this run
  std::string lastError;    // why the last attempt failed; empty once one succeeds
  int64_t retryInMs = -1;   // when the next attempt is due, from the moment of the state; -1: none is waiting

  bool operator==(const ForwardTargetState&) const = default;
};
Q_DECLARE_METATYPE(ForwardTargetState)

// One line for the settings tab: "traccar (OsmAnd, 10.0.0.5:5055): подключено, в очереди 3".
std::string ForwardStateText(const ForwardTargetState& state);

// A sentence for the journal when a target starts failing, fails for another
// reason, or works again; empty when the change is not worth a line (counts,
// sending, a retry that fails the same way).
std::string ForwardJournalText(const ForwardTargetState& before, const ForwardTargetState& after);

// At most kAnswerExcerptChars characters of a server's answer (UTF-8 or
// ASCII as servers send it), as code page 1251: control characters and runs
// of blanks become one blank, characters the code page lacks '?', and "…"
// marks a cut.
inline constexpr size_t kAnswerExcerptChars = 80;
std::string AnswerExcerpt(std::string_view body);
