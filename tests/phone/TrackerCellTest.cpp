// Memory cells read with several trackers listed: each message is logged and
// deleted as before, and each report reaches the window naming its tracker.
#include <gtest/gtest.h>

#include "FakeModemPort.h"
#include "RecordingPollSink.h"
#include "common/TrackerAddress.h"
#include "phone/PassSteps.h"
#include "support/TempWorkDir.h"

namespace {

using namespace pass_tables;

TEST(TrackerCells, EachReportNamesItsTrackerAndAStrangersIsDeleted) {
  TempWorkDir dir;
  FakeModemPort port;
  RecordingPollSink sink;
  PassControl control;
  SeenMessages seen;
  PollOptions options;
  options.smsLogPath = dir.path() + "/SMS.txt";
  options.atWaitMs = 0;
  const std::string car = "TR101 GPS:55.7534,37.6210 A";
  const std::string dog = "http://maps.google.com/maps?q=22.538503,114.017054";
  const Sms cells[] = {From("+79161234567", car), From("89035550011", dog), From("+79990000000", car),
                       From("+79167654321", dog)};
  for (int cell = 1; cell <= 4; ++cell) port.Answer("AT+CMGR=" + std::to_string(cell), ReadReply(cells[cell - 1]));
  port.Answer("AT+CMGD", kOkReply);
  const std::vector<TrackerAddress> trackers = {
      {kMainTrackerId, "80000000000"}, {"tdog", "+79035550011"}, {"tcar", "+7 916 123-45-67"}};

  for (int cell = 1; cell <= 4; ++cell) {
    ASSERT_TRUE(HandleMessageCell(port, control, sink, seen, options, cell, trackers)) << cell;
  }

  // The first tracker has no number: a stranger's layout is taken as its
  // report, as it always was, but not a stranger's maps link.
  EXPECT_EQ(sink.trackers, (Texts{"tcar", "tdog", kMainTrackerId}));
  ASSERT_EQ(sink.events.size(), 4u);
  EXPECT_EQ(sink.events[3], Deleted(dog));
  EXPECT_EQ(dir.read("SMS.txt"), Logged(cells[0]) + Logged(cells[1]) + Logged(cells[2]) + Logged(cells[3]));
  EXPECT_EQ(port.commands, (Texts{"AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2", "AT+CMGD=2", "AT+CMGR=3", "AT+CMGD=3",
                                  "AT+CMGR=4", "AT+CMGD=4"}));
}

}  // namespace
