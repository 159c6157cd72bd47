// The time of a report is the network's time stamp converted to UTC with its
// zone: the GPX log and the report's age come out the same whatever this
// computer's time zone, for zones east and west of UTC and for UTC itself,
// in text mode and in PDU mode.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/Cp1251.h"
#include "history/ReportAge.h"
#include "history/ReportPoint.h"
#include "history/TrackLog.h"
#include "history/TrackTime.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "support/ComputerTimeZone.h"
#include "support/TempWorkDir.h"

namespace {

std::string TextModeRead(const std::string& stamp) {
  return "AT+CMGR=1\r\r\n+CMGR: \"REC UNREAD\",\"+79161234567\",,\"" + stamp + "\"\r\nTR101 55.753428,37.612686" +
         "\r\n\r\nOK\r\n";
}

// 24/12/15,14:05:09 with the zone octet given, "Hi" in the 7-bit alphabet.
std::string PduModeRead(const std::string& zoneOctet) {
  const std::string pdu = "07919761989901F0040B919761214365F70000422151415090" + zoneOctet + "02C834";
  return "AT+CMGR=1\r\r\n+CMGR: 0,,21\r\n" + pdu + "\r\n\r\nOK\r\n";
}

std::string GpxTimeOfRead(const ReadSmsResult& read, int64_t received, const std::string& folder) {
  const ReceivedMessage message = ReceivedFrom(read);
  const TrackPoint point = ReportTrackPoint(55.753428, 37.612686, "", true, message.timeStamp, received);
  const TrackLog log(folder);
  EXPECT_EQ(log.Append(point), 0);
  std::string gpx;
  EXPECT_EQ(ReadGpxPoints(log.PathFor(*point.time), [&gpx](const TrackPoint& p) { gpx = GpxTimeText(*p.time); }), 0);
  return gpx;
}

TEST(ReportTime, GpxTimesAndAgesFollowTheStampsZoneWhateverTheComputersZone) {
  const struct {
    const char* name;
    ReadSmsResult read;
    const char* utc;
  } reads[] = {
      {"text mode, three hours east", ReadResultFromReply(TextModeRead("24/12/15,14:05:09+12")),
       "2024-12-15T11:05:09Z"},
      {"text mode, four hours west", ReadResultFromReply(TextModeRead("24/12/15,14:05:09-16")), "2024-12-15T18:05:09Z"},
      {"text mode, one hour west", ReadResultFromReply(TextModeRead("24/12/15,14:05:09-04")), "2024-12-15T15:05:09Z"},
      {"text mode, UTC", ReadResultFromReply(TextModeRead("24/12/15,14:05:09+00")), "2024-12-15T14:05:09Z"},
      {"PDU mode, three hours east", ReadResultFromPduReply(PduModeRead("21")), "2024-12-15T11:05:09Z"},
      {"PDU mode, four hours west", ReadResultFromPduReply(PduModeRead("69")), "2024-12-15T18:05:09Z"},
      {"PDU mode, UTC", ReadResultFromPduReply(PduModeRead("00")), "2024-12-15T14:05:09Z"},
  };
  // Zones written out, so that no zone database is needed.
  const struct {
    const char* tz;
    int offsetSeconds;  // in December
  } zones[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600}, {"LINT-14", 14 * 3600}};
  for (const auto& zone : zones) {
    const ComputerTimeZone computer(zone.tz);
    // The zone is in force: local time is what it says.
    ASSERT_EQ(QDateTime(QDate(2024, 12, 15), QTime(12, 0)).offsetFromUtc(), zone.offsetSeconds) << zone.tz;
    for (const auto& r : reads) {
      ASSERT_TRUE(r.read.ok) << r.name;
      const TempWorkDir dir;
      const int64_t utc = *ParseGpxTime(r.utc);
      EXPECT_EQ(GpxTimeOfRead(r.read, utc + 180, dir.path()), r.utc) << r.name << " at " << zone.tz;
      // Three minutes after the report was sent, it is three minutes old.
      const TrackPoint point = ReportTrackPoint(0, 0, "", true, ReceivedFrom(r.read).timeStamp, utc + 180);
      const std::string age =
          LastReportText(QDateTime::fromSecsSinceEpoch(*point.time), QDateTime::fromSecsSinceEpoch(utc + 180));
      EXPECT_TRUE(age.ends_with(Ru(", 3 мин назад"))) << r.name << " at " << zone.tz << ": " << age;
    }
  }
}

}  // namespace
