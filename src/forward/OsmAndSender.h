#pragma once
// Sends each report as one OsmAnd request, one at a time over one kept-alive
// connection of its own (never the map's client: a slow tile server must not
// hold up a report, nor a slow tracking server a tile).
//
// A 2xx answer acknowledges the report. A server that cannot be reached,
// does not answer in time, or answers 5xx, 408 or 429 is tried again after
// the target's back-off; any other answer refuses that one report (a
// tracking server answers 400 for a device it does not know), whose tracker
// then waits for its own back-off.
#include "forward/TargetSender.h"

class OsmAndSender : public TargetSender {
 public:
  OsmAndSender(ForwardTargetConfig target, SenderOptions options, StateSink sink);
  ~OsmAndSender() override;

 protected:
  void Run() override;
};

struct OsmAndOutcome {
  enum class Kind { kDelivered, kRefused, kTargetTrouble, kStopped };
  Kind kind = Kind::kTargetTrouble;
  std::string why;  // cp1251, for the state
};

// What an answer means; status 0 with curlCode when no answer came. body is
// what came of the answer's body (an excerpt of it is shown). tracker and
// timeoutMs go into the words.
OsmAndOutcome OsmAndOutcomeOf(int curlCode, long status, const std::string& body, const std::string& tracker,
                              long timeoutMs);
