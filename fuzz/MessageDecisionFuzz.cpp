// Read replies as a polling pass takes them: the message the program reads
// (a UCS2 body decoded) and what the pass decides to show of it, for the
// design number, an entered number and an empty field, alone and with two
// further trackers.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "common/TrackerNumber.h"
#include "coords/CoordText.h"
#include "phone/MessageDecision.h"
#include "phone/PollingPass.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/TrackerMessage.h"
#include "phone/TrackerRouting.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void CheckMessage(const ReadSmsResult& sms, const ReceivedMessage& m) {
  // The log starts with the reply as received: nothing of it is lost.
  FUZZ_CHECK(m.logText.compare(0, sms.cleaned.size(), sms.cleaned) == 0);
  FUZZ_CHECK(m.sender == sms.sender);
  // Only a body the program decodes or cuts differs from the reply: UCS2,
  // 8-bit data in hexadecimal digits, a user-data header, a PDU, a reply cut
  // at the limit of a read.
  constexpr int kUserDataHeader = 0x40;
  const bool changed = sms.coding == SmsCoding::kUcs2 || sms.coding == SmsCoding::kEightBit || sms.pdu ||
                       sms.pduFault != PduFault::kNone || sms.cutAtLimit ||
                       (sms.facts.firstOctet >= 0 && (sms.facts.firstOctet & kUserDataHeader) != 0);
  if (!changed) FUZZ_CHECK(m.firstLine == sms.text && m.body == sms.body && m.logText == sms.cleaned);
}

void CheckReport(const ReceivedMessage& m, const ShownReport& r) {
  FUZZ_CHECK(!r.status.empty());
  if (r.hemispheres.lat == 'S') FUZZ_CHECK(!r.historyLat.empty() && r.historyLat[0] == '-');
  if (r.hemispheres.lon == 'W') FUZZ_CHECK(!r.historyLon.empty() && r.historyLon[0] == '-');
  if (!r.currentFix) FUZZ_CHECK(Contains(r.historyExtra, NoFixNote()) && Contains(r.status, NoFixNote()));
  if (HasLayoutMark(m.firstLine)) return;
  // A further form: a position within range, and never 0,0.
  double lat = -1, lon = -1;
  FUZZ_CHECK(TryParseFloat(r.lat, lat, '.') && TryParseFloat(r.lon, lon, '.'));
  FUZZ_CHECK(lat >= 0 && lat <= 90 && lon >= 0 && lon <= 180);
  FUZZ_CHECK(lat != 0 || lon != 0);
}

void CheckDecision(const ReceivedMessage& m, const std::string& trackerNumber) {
  const MessageDecision d = DecideMessage(m, trackerNumber);
  if (d.action != MessageDecision::Action::kReport) {
    FUZZ_CHECK(!d.status.empty());
    return;
  }
  FUZZ_CHECK(SenderIsTracker(m.sender, trackerNumber));
  // Without an entered number only the three layouts are taken.
  if (!TrackerNumberEntered(trackerNumber)) FUZZ_CHECK(HasLayoutMark(m.firstLine));
  CheckReport(m, d.report);
}

// With several trackers a report names the tracker its sender is, and only
// a listed sender's message is read in the further forms.
void CheckRouting(const ReceivedMessage& m, const std::vector<TrackerAddress>& trackers) {
  const MessageDecision d = DecideMessage(m, trackers);
  if (d.action != MessageDecision::Action::kReport) {
    FUZZ_CHECK(!d.status.empty());
    return;
  }
  const SenderRoute route = RouteSender(m.sender, trackers);
  FUZZ_CHECK(route.FromTracker() && d.report.trackerId == trackers[route.index].id);
  if (!route.FurtherFormsAllowed()) FUZZ_CHECK(HasLayoutMark(m.firstLine));
  CheckReport(m, d.report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const ReadSmsResult sms = ReadResultFromReply(reply);
  const ReceivedMessage m = ReceivedFrom(sms);
  CheckMessage(sms, m);
  for (const char* number : {kDesignTrackerNumber, "+79161234567", ""}) {
    CheckDecision(m, number);
    CheckRouting(m, {{kMainTrackerId, number}, {"tcar", "89167654321"}, {"tdog", "9035550011"}});
  }
  return 0;
}
