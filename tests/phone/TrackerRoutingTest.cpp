// Reports routed to their trackers by the sender's number, with several
// trackers listed: who is whose, who may send which forms, and that the first
// tracker keeps the rule it had alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "common/TrackerAddress.h"
#include "phone/MessageDecision.h"
#include "phone/PollingPass.h"
#include "phone/ReceivedMessage.h"
#include "phone/TrackerRouting.h"

namespace {

const std::vector<TrackerAddress> kFamily = {
    {kMainTrackerId, "+79161234567"}, {"tcar", "8 (916) 765-43-21"}, {"tdog", "9035550011"}};
const std::vector<TrackerAddress> kFirstWithoutNumber = {{kMainTrackerId, "80000000000"}, {"tcar", "+79167654321"}};

TEST(RouteSender, MatchesTheLastTenDigitsOfEveryListedNumber) {
  using M = SenderRoute::Match;
  struct Case {
    const char* sender;
    const std::vector<TrackerAddress>* trackers;
    M match;
    size_t index;
  } cases[] = {
      // Every way a network writes one number reaches the same tracker.
      {"+79161234567", &kFamily, M::kListed, 0},
      {"89161234567", &kFamily, M::kListed, 0},
      {"9161234567", &kFamily, M::kListed, 0},
      {"+79167654321", &kFamily, M::kListed, 1},
      {"89167654321", &kFamily, M::kListed, 1},
      {"+7 (916) 765-43-21", &kFamily, M::kListed, 1},
      {"+79035550011", &kFamily, M::kListed, 2},
      {"0079035550011", &kFamily, M::kListed, 2},
      // A neighbour's number, an operator's name, a short code: strangers.
      {"+79161234568", &kFamily, M::kStranger, 0},
      {"MTS", &kFamily, M::kStranger, 0},
      {"900", &kFamily, M::kStranger, 0},
      {"", &kFamily, M::kStranger, 0},
      // Without the first tracker's number, a listed sender is still its own
      // tracker and anyone else is taken as the first.
      {"+79167654321", &kFirstWithoutNumber, M::kListed, 1},
      {"+79990000000", &kFirstWithoutNumber, M::kAnyoneAsFirst, 0},
      {"MTS", &kFirstWithoutNumber, M::kAnyoneAsFirst, 0},
  };
  for (const Case& c : cases) {
    const SenderRoute route = RouteSender(c.sender, *c.trackers);
    EXPECT_EQ(route.match, c.match) << c.sender;
    if (route.FromTracker()) EXPECT_EQ(route.index, c.index) << c.sender;
  }
  EXPECT_EQ(RouteSender("+79161234567", {}).match, M::kStranger);
}

// With one tracker the rule is the one the pass has always had.
TEST(RouteSender, WithTheFirstTrackerAloneAgreesWithTheOneTrackerRule) {
  const char* senders[] = {"+79161234567", "89161234567", "9161234567", "+79161234568", "1234567", "MTS", ""};
  const char* numbers[] = {"+79161234567", "89161234567", "80000000000", "", "abc", "1234567", "+7 916 123 45 67"};
  for (const char* number : numbers) {
    for (const char* sender : senders) {
      EXPECT_EQ(RouteSender(sender, MainTrackerOnly(number)).FromTracker(), SenderIsTracker(sender, number))
          << sender << " / " << number;
    }
  }
}

ReceivedMessage Message(const std::string& sender, const std::string& body) {
  ReceivedMessage m;
  m.sender = sender;
  m.body = body;
  m.firstLine = body.substr(0, body.find_first_of("\r\n"));
  m.logText = m.cleaned = body;
  return m;
}

const std::string kLayout2 = "Latitude = 55 45 12.34 N Longitude = 037 37 15.60 E Speed = 012.5 km/h";
const std::string kLink = "http://maps.google.com/maps?q=22.538503,114.017054";

TEST(DecideMessage, NamesTheTrackerOfEachReportAndTakesFurtherFormsFromListedTrackersOnly) {
  using A = MessageDecision::Action;
  struct Case {
    const char* name;
    const std::vector<TrackerAddress>* trackers;
    std::string sender, body;
    A action;
    std::string tracker;  // for a report
  } cases[] = {
      {"FirstByLayout", &kFamily, "+79161234567", kLayout2, A::kReport, kMainTrackerId},
      {"SecondByLayout", &kFamily, "89167654321", kLayout2, A::kReport, "tcar"},
      {"ThirdByLink", &kFamily, "+79035550011", kLink, A::kReport, "tdog"},
      {"SecondByLinkInLocalForm", &kFamily, "9167654321", kLink, A::kReport, "tcar"},
      {"StrangerLayout", &kFamily, "+79990000000", kLayout2, A::kDeleted, ""},
      {"StrangerLink", &kFamily, "+79990000000", kLink, A::kDeleted, ""},
      {"ListedButUnreadable", &kFamily, "+79167654321", "Lat: N99.0", A::kUnrecognised, ""},
      // The first tracker without a number: layouts from anyone, as before;
      // a listed tracker still gets its own, in every form.
      {"AnyoneLayoutAsFirst", &kFirstWithoutNumber, "+79990000000", kLayout2, A::kReport, kMainTrackerId},
      {"AnyoneLinkRefused", &kFirstWithoutNumber, "+79990000000", kLink, A::kDeleted, ""},
      {"ListedLinkWithoutFirstNumber", &kFirstWithoutNumber, "+79167654321", kLink, A::kReport, "tcar"},
      {"ListedLayoutWithoutFirstNumber", &kFirstWithoutNumber, "+79167654321", kLayout2, A::kReport, "tcar"},
  };
  for (const Case& c : cases) {
    const MessageDecision d = DecideMessage(Message(c.sender, c.body), *c.trackers);
    EXPECT_EQ(d.action, c.action) << c.name;
    if (c.action == A::kReport) EXPECT_EQ(d.report.trackerId, c.tracker) << c.name;
    if (c.action == A::kDeleted) EXPECT_EQ(d.status, Ru("Удалено: ") + c.body) << c.name;
  }
}

TEST(DecideMessage, AReportFromATrackerNoLongerListedIsAStrangersMessage) {
  const std::vector<TrackerAddress> withoutCar = {kFamily[0], kFamily[2]};
  const ReceivedMessage fromCar = Message("+79167654321", kLayout2);
  ASSERT_EQ(DecideMessage(fromCar, kFamily).action, MessageDecision::Action::kReport);
  const MessageDecision after = DecideMessage(fromCar, withoutCar);
  EXPECT_EQ(after.action, MessageDecision::Action::kDeleted);
  // The window's word for one that was already on its way is the same.
  EXPECT_EQ(after.status, ReportOfRemovedTrackerText(kLayout2));
}

TEST(DecideMessage, TheOneNumberFormIsTheFirstTrackerAlone) {
  for (const char* number : {"+79161234567", "80000000000"}) {
    for (const std::string& sender : {"+79161234567", "+79990000000"}) {
      for (const std::string& body : {kLayout2, kLink, std::string("Hello")}) {
        const ReceivedMessage m = Message(sender, body);
        const MessageDecision one = DecideMessage(m, number);
        const MessageDecision list = DecideMessage(m, MainTrackerOnly(number));
        EXPECT_EQ(one.action, list.action) << number << " " << sender << " " << body;
        EXPECT_EQ(one.status, list.status);
        EXPECT_EQ(one.report.status, list.report.status);
        if (one.action == MessageDecision::Action::kReport) EXPECT_EQ(one.report.trackerId, kMainTrackerId);
      }
    }
  }
}

TEST(TrackerNumberKey, IsTheLastTenDigits) {
  EXPECT_EQ(TrackerNumberKey("+7 (916) 123-45-67"), "9161234567");
  EXPECT_EQ(TrackerNumberKey("89161234567"), "9161234567");
  EXPECT_EQ(TrackerNumberKey("112"), "112");
  EXPECT_EQ(TrackerNumberKey("MTS"), "");
  EXPECT_TRUE(SameTrackerNumber("+79161234567", "8 916 123 45 67"));
  EXPECT_FALSE(SameTrackerNumber("MTS", "Beeline"));  // no digits: no phone
  EXPECT_FALSE(SameTrackerNumber("+79161234567", "+79161234568"));
}

}  // namespace
