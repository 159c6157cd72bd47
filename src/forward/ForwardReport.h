#pragma once
// A recognised tracker report as it goes to a tracking server or a message
// broker: plain values, fixed when the report arrives, so that a report sent
// again after a crash is the same report, with the same id.
#include <cstdint>
#include <optional>
#include <string>

struct ShownReport;

struct ForwardReport {
  // Stable over retries and restarts; targets that keep one copy per id drop
  // the duplicates that at-least-once delivery brings.
  std::string id;
  // The tracker's identifier: its phone number as the message came, or a set id.
  std::string tracker;
  double lat = 0, lon = 0;  // signed decimal degrees, north and east positive
  int64_t time = 0;         // when the position was reported, UTC seconds since 1970
  std::optional<double> speedKmh;
  // False when the tracker gave its last known position and not a current fix.
  bool currentFix = true;
  std::string extra;  // the report's extra text, code page 1251
};

// The report of a recognised message. extra is the report's own extra text
// (without the window's note for a position without a fix, which currentFix
// carries); smsTimeStamp is the SMS header's stamp as the modem gives it
// ("yy/MM/dd,hh:mm:ss±zz", cut short, or empty). The time is the stamp's,
// through its zone when it has one and this computer's zone when it has
// none; without a readable stamp it is receivedUtc. The speed is the number
// before "km/h" (any case) in the extra text, when there is one.
ForwardReport MakeForwardReport(const std::string& tracker, double lat, double lon, const std::string& extra,
                                bool currentFix, const std::string& smsTimeStamp, int64_t receivedUtc);

// The same from what the polling pass shows of a recognised report: the
// signed degrees and the extra text of its history line (with the note of a
// position without a fix, as the track log keeps it) and its time stamp.
// tracker is the message's sender. nullopt when the history texts hold no
// number, which the pass never gives.
std::optional<ForwardReport> ForwardReportOf(const std::string& tracker, const ShownReport& shown, int64_t receivedUtc);

// A name-based UUID (version 5) over everything the report says, in its text
// form ("8-4-4-4-12" lower-case hexadecimal digits). The same message read
// twice, as after a restart between its log entry and its delete, gives the
// same id.
std::string ForwardReportId(const ForwardReport& report);

// Knots, as the OsmAnd protocol takes speeds.
double KnotsOfKmh(double kmh);
