#pragma once
// What a pass showed, in order, and messages as the phone stores them: the
// shared pieces of the pass tables.
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "common/Cp1251.h"
#include "phone/PollingPass.h"
#include "phone/Ucs2.h"

namespace pass_tables {

using Texts = std::vector<std::string>;

const std::string kDashes(33, '-');

// --- Messages as the phone stores them ----------------------------------------
struct Sms {
  std::string header;
  std::string body;
};

inline Sms From(const std::string& sender, const std::string& body) {
  return {"+CMGR: \"REC UNREAD\",\"" + sender + "\",,\"24/03/05,14:22:33+12\"", body};
}
// The layout of a phone that writes the report's fields after a blank; no body.
inline Sms DeliveryReport() {
  return {"+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/03/05,14:22:33+12\", \"1\", \"0\"", ""};
}
// The full header (AT+CSDH=1) that names the body's coding by its data coding scheme.
inline Sms FromFull(const std::string& sender, const std::string& body, int dcs) {
  return {"+CMGR: \"REC UNREAD\",\"" + sender + "\",,\"24/03/05,14:22:33+12\",145,4,0," + std::to_string(dcs) +
              ",\"+79168999100\",145," + std::to_string(dcs == 8 ? body.size() / 2 : body.size()),
          body};
}
// A UCS2 body of Latin text, four hexadecimal digits a character.
inline std::string Ucs2Hex(const std::string& latin) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : latin) hex += std::string("00") + kDigits[c >> 4] + kDigits[c & 15];
  return hex;
}
inline std::string ReadReply(const Sms& sms) { return "\r\n" + sms.header + "\r\n" + sms.body + "\r\n" + kOkReply; }
// What SMS.txt holds for it: the reply without echo and closing OK, then the separator line.
inline std::string Logged(const Sms& sms) { return sms.header + "\r\n" + sms.body + "\r\n" + kDashes + "\r\n"; }
// What SMS.txt holds for a UCS2 message: the reply as received, then the text as shown.
inline std::string LoggedUcs2(const Sms& sms, const std::string& shown) {
  return Ucs2LogText(sms.header + "\r\n" + sms.body, shown) + "\r\n" + kDashes + "\r\n";
}

// --- What the window saw, in order ---------------------------------------------
const std::string kTick = "tick";
const std::string kSettings = "settings";
inline std::string Status(const char* utf8) { return "status " + Ru(utf8); }
inline std::string Deleted(const std::string& text) { return "status " + Ru("Удалено: ") + text; }
inline std::string Report(const std::string& lat, const std::string& lon, const std::string& extra,
                          const std::string& text) {
  return "report " + lat + " " + lon + " (" + extra + ") " + text;
}
inline const char kPortLost[] = "Соединение с портом разорвано.";

class RecordingPollSink : public PollSink {
 public:
  PassSettings settings;
  Texts events;
  // The window goes away as the sink is asked for this ("settings",
  // "status", "report"), so that call already finds it gone; "after report":
  // it goes during the map build that follows a report.
  std::string goneAt;
  bool gone = false;

  bool ReadSettings(PassSettings& out) override {
    if (!Reach("settings")) return false;
    out = settings;
    events.push_back(kSettings);
    return true;
  }
  bool ShowStatus(const std::string& text) override {
    if (!Reach("status")) return false;
    events.push_back("status " + text);
    return true;
  }
  bool ShowReport(const ShownReport& report) override {
    if (!Reach("report")) return false;
    events.push_back(Report(report.historyLat, report.historyLon, report.historyExtra, report.status));
    marks.push_back(Marks(report));
    trackers.push_back(report.trackerId);
    if (goneAt == "after report") gone = true;
    return true;
  }
  // The tracker each report names.
  Texts trackers;
  // What the window takes from each report besides its texts: the field
  // values, the hemisphere letters ('-' for none) and the marker.
  Texts marks;
  static std::string Marks(const ShownReport& r) {
    auto letter = [](char c) { return std::string(1, c == 0 ? '-' : c); };
    return r.lat + " " + r.lon + " " + letter(r.hemispheres.lat) + letter(r.hemispheres.lon) +
           (r.currentFix ? " current" : " last known");
  }
  bool WindowGone() override { return gone; }
  bool ModemLost(const std::string& text) override {
    if (!Reach("lost")) return false;
    events.push_back("lost " + text);
    return true;
  }

 private:
  bool Reach(const std::string& call) {
    if (call == goneAt) gone = true;
    return !gone;
  }
};

}  // namespace pass_tables
