// Long messages: the part store on its own (order, restarts, repeats, a
// reused reference, the wait, a file that cannot be written), and the pass
// over a scripted port with parts in text mode, messages in PDU mode, a read
// reply past the limit and a line the modem slipped between header and body.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "RecordingPollSink.h"
#include "common/Cp1251.h"
#include "phone/Gsm7.h"
#include "phone/LongMessages.h"
#include "phone/PartStore.h"
#include "phone/PollingPass.h"
#include "phone/SmsPdu.h"
#include "phone/UserData.h"
#include "support/TempWorkDir.h"

namespace {

using namespace pass_tables;

// The settings name this number as the tracker in the pass tests below, so located messages from
// it are expected as reports, while those from kStranger are not.
constexpr char kTracker[] = "+79161234567";
constexpr char kStranger[] = "+79990000000";
// The zone counts quarters of an hour, so +12 is three hours ahead of UTC. The store's wait does
// not run from this stamp but from the clock it is given.
const std::string kStamp = "24/12/15,14:05:09+12";

// The false marks an 8-bit reference. A test that needs a 16-bit one has to build its MessagePart
// by hand with true.
MessagePart Part(const std::string& sender, int reference, int count, int number, const std::string& text,
                 const std::string& stamp = kStamp) {
  return {sender, {reference, false, count, number}, stamp, text};
}

// --- The store on its own ---------------------------------------------------------------------
class PartStoreTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.path() + "/" + kPartStoreFile; }
  // A second call opens another store on the same file, which is how the tests play a restart. The
  // clock reads the fixture's now at each call, so raising now also moves time for stores already
  // open.
  PartStore Store() {
    return PartStore(Path(), PartStore::kDefaultWaitSeconds, [this] { return now; });
  }

  TempWorkDir dir;
  int64_t now = 1'734'000'000;
};

// The inner block destroys the first store before the second opens, so what the second knows can
// only come from the file. Parts arrive as 3, 1, 2.
TEST_F(PartStoreTest, JoinsInPartOrderWhateverTheArrivalAcrossARestart) {
  {
    PartStore store = Store();
    EXPECT_EQ(store.Keep(Part(kTracker, 7, 3, 3, "three")), PartStore::Kept::kKept);
    EXPECT_EQ(store.Keep(Part(kTracker, 7, 3, 1, "one ", "24/12/15,14:05:01+12")), PartStore::Kept::kKept);
    EXPECT_TRUE(store.TakeReady().empty());
  }
  now += 600;  // the last part comes ten minutes later, to a program started anew
  PartStore store = Store();
  // Two parts are on file, but the count is of messages, not of parts.
  EXPECT_EQ(store.Waiting(), 1u);
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 3, 2, "two ")), PartStore::Kept::kKept);
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].why, JoinedMessage::Why::kComplete);
  EXPECT_EQ(ready[0].text, "one two three");
  EXPECT_EQ(ready[0].sender, kTracker);
  EXPECT_EQ(ready[0].timeStamp, "24/12/15,14:05:01+12");  // the first part's
  EXPECT_EQ(ready[0].count, 3);
  EXPECT_TRUE(ready[0].missing.empty());
  EXPECT_TRUE(store.TakeReady().empty());  // each once
  // Taking the message must clear it from the file as well as from memory, or the next start would
  // hand it on a second time.
  EXPECT_EQ(PartStore(Path()).Waiting(), 0u);
}

// A repeat is recognised both while its message still waits and after it was joined, so the store
// has to remember joined messages for the length of the wait. Forgetting them at once would let a
// late repeat open a message that could never be completed.
TEST_F(PartStoreTest, APartThatComesAgainOpensNoMessage) {
  PartStore store = Store();
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 2, 1, "one ")), PartStore::Kept::kKept);
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 2, 1, "one ")), PartStore::Kept::kRepeated);
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 2, 2, "two")), PartStore::Kept::kKept);
  ASSERT_EQ(store.TakeReady().size(), 1u);
  // After the join too, within the wait and after a restart.
  PartStore again = Store();
  // Part 2 is known here although its message has already been handed on: the record of the join
  // came back from the file.
  EXPECT_EQ(again.Keep(Part(kTracker, 7, 2, 2, "two")), PartStore::Kept::kRepeated);
  EXPECT_EQ(again.Waiting(), 0u);
  // Once the wait has passed, the same reference is a new message.
  now += PartStore::kDefaultWaitSeconds + 1;
  EXPECT_EQ(again.Keep(Part(kTracker, 7, 2, 2, "two")), PartStore::Kept::kKept);
  EXPECT_EQ(again.Waiting(), 1u);
}

// Sender, reference, width of the reference and part count together form the key. Leaving one out
// would mix parts of different messages, here "a1 " with "c1 " or "d1 ".
TEST_F(PartStoreTest, MessagesAreKnownBySenderReferenceAndCount) {
  PartStore store = Store();
  // The same reference from two senders, and the same sender with a 16-bit
  // reference or another count: four messages.
  store.Keep(Part(kTracker, 7, 2, 1, "a1 "));
  store.Keep(Part(kStranger, 7, 2, 1, "b1 "));
  store.Keep({kTracker, {7, true, 2, 1}, kStamp, "c1 "});
  store.Keep(Part(kTracker, 7, 3, 1, "d1 "));
  EXPECT_EQ(store.Waiting(), 4u);
  store.Keep(Part(kStranger, 7, 2, 2, "b2"));
  store.Keep(Part(kTracker, 7, 2, 2, "a2"));
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 2u);
  // The stranger's message was completed first, yet the tracker's, opened first, leads the list.
  // The two still waiting are c1 and d1.
  EXPECT_EQ(ready[0].text, "a1 a2");
  EXPECT_EQ(ready[1].text, "b1 b2");
  EXPECT_EQ(ready[1].sender, kStranger);
  EXPECT_EQ(store.Waiting(), 2u);
}

// A part number already held with the same text is a repeat, but with another text it shows that
// the sender has started a new message. The old one then leaves at once, incomplete, so that its
// parts are not joined with the new ones.
TEST_F(PartStoreTest, AReusedReferenceHandsOnTheMessageWaitingWithWhatCame) {
  PartStore store = Store();
  store.Keep(Part(kTracker, 7, 3, 1, "old one "));
  store.Keep(Part(kTracker, 7, 3, 2, "old two"));
  // One hour is well inside the 24-hour wait, so it is the changed text and not the time that
  // pushes the old message out.
  now += 3600;
  // Part 1 again, but another text: another message took up the reference.
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 3, 1, "new one ", "24/12/16,09:00:00+12")), PartStore::Kept::kKept);
  std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].why, JoinedMessage::Why::kReferenceReused);
  EXPECT_EQ(ready[0].text, "old one old two");
  EXPECT_EQ(ready[0].missing, std::vector<int>{3});
  store.Keep(Part(kTracker, 7, 3, 2, "new two "));
  store.Keep(Part(kTracker, 7, 3, 3, "new three"));
  ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].text, "new one new two new three");
}

// The wait ends exactly at kDefaultWaitSeconds: one second earlier nothing is ready. Parts 1 and 3
// of 4 came, so 2 and 4 are listed as missing and the text closes up over the gap without a mark.
TEST_F(PartStoreTest, AMessageMissingAPartIsHandedOnAfterTheWait) {
  PartStore store = Store();
  store.Keep(Part(kTracker, 9, 4, 1, "one "));
  store.Keep(Part(kTracker, 9, 4, 3, "three"));
  now += PartStore::kDefaultWaitSeconds - 1;
  EXPECT_TRUE(store.TakeReady().empty());
  now += 1;
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].why, JoinedMessage::Why::kOverdue);
  EXPECT_EQ(ready[0].missing, (std::vector<int>{2, 4}));
  EXPECT_EQ(ready[0].text, "one three");
  EXPECT_EQ(ready[0].waitedSeconds, PartStore::kDefaultWaitSeconds);
  // The log line and the note on the shown message are worded separately from the same
  // JoinedMessage, so both are checked. The 86400 seconds waited appear as 24 hours.
  EXPECT_EQ(JoinedLogText(ready[0]), Ru("Текст сообщения из 4 частей (нет частей 2, 4, ждали 24 ч): one three"));
  EXPECT_EQ(ReceivedFromJoined(ready[0]).note, Ru("пришло не полностью: нет частей 2, 4, ждали 24 ч"));
  // A part of it that comes after all is a message of its own.
  EXPECT_EQ(store.Keep(Part(kTracker, 9, 4, 2, "two ")), PartStore::Kept::kKept);
  EXPECT_EQ(store.Waiting(), 1u);
}

// The last argument limits the store to three waiting messages. Three fit without anything being
// handed on; the fourth pushes out the first, which leaves with the parts it has, and three
// remain.
TEST_F(PartStoreTest, AFullStoreHandsOnItsOldestMessage) {
  PartStore store(
      Path(), PartStore::kDefaultWaitSeconds, [this] { return now; }, 3);
  store.Keep(Part(kTracker, 1, 2, 1, "first"));
  store.Keep(Part(kTracker, 2, 2, 1, "second"));
  store.Keep(Part(kTracker, 3, 2, 1, "third"));
  EXPECT_TRUE(store.TakeReady().empty());
  store.Keep(Part(kTracker, 4, 2, 1, "fourth"));
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].why, JoinedMessage::Why::kStoreFull);
  EXPECT_EQ(ready[0].text, "first");
  EXPECT_EQ(store.Waiting(), 3u);
}

// The folder does not exist and the store does not create it. A part that could not be saved must
// not stay in memory either: the caller leaves that SMS in the phone, and it will be offered
// again.
TEST_F(PartStoreTest, APartTheFileCannotTakeIsNotKept) {
  PartStore store(dir.path() + "/no such folder/" + kPartStoreFile);
  EXPECT_EQ(store.Keep(Part(kTracker, 7, 2, 1, "one")), PartStore::Kept::kNotSaved);
  EXPECT_EQ(store.Waiting(), 0u);
}

// One damaged line costs only itself, while a wrong first line makes the whole file count as
// empty. The good message must still accept its second part after the bad lines were skipped.
TEST_F(PartStoreTest, LinesItCannotReadAreLeftOut) {
  {
    PartStore store = Store();
    // Cyrillic letters, a line break and a control byte test that the text survives a line-based
    // file. Written raw, the break would split the record in two.
    store.Keep(Part(kTracker, 7, 2, 1, Ru("Широта: ") + "\r\n\x01 "));
  }
  std::string file = dir.read(kPartStoreFile);
  file += "S 2B37 0 300 2 0 0 1:-:41\n";       // an 8-bit reference above 255
  file += "S 2B37 0 5 2 0 0 3:-:41\n";         // part 3 of 2
  file += "S 2B37 0 5 2 0 0 1:-:4\n";          // half an octet
  file += "S 2B37 0 5 2 0 0 1:-:41 1:-:42\n";  // part 1 twice
  file += "garbage\n";
  dir.write(kPartStoreFile, file);
  PartStore store = Store();
  EXPECT_EQ(store.Waiting(), 1u);
  store.Keep(Part(kTracker, 7, 2, 2, "two"));
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].text, Ru("Широта: ") + "\r\n\x01 two");

  // The second line is well formed and would load under the proper first line, as the next test
  // shows, so it is the heading alone that rejects this file.
  dir.write(kPartStoreFile, "not a part file\nS 2B37 0 5 2 0 0 1:-:41\n");
  EXPECT_EQ(Store().Waiting(), 0u);
}

// Taken as written, the future time would hold the message for a year and a day. The store counts
// it from the moment of loading instead, so it is overdue after one ordinary wait.
TEST_F(PartStoreTest, ATimeBeyondTheClockCountsFromNow) {
  // Written by a clock a year ahead: the message still waits one wait only.
  dir.write(kPartStoreFile, "PloverParts 1\nS 2B37 0 5 2 " + std::to_string(now + 365 * 86400) + " 0 1:-:41\n");
  PartStore store = Store();
  EXPECT_TRUE(store.TakeReady().empty());
  now += PartStore::kDefaultWaitSeconds;
  const std::vector<JoinedMessage> ready = store.TakeReady();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].why, JoinedMessage::Why::kOverdue);
  EXPECT_EQ(ready[0].text, "A");
}

// --- The pass -----------------------------------------------------------------------------------
// 8-bit parts in text mode with the full header: <fo> 68 says a user-data
// header leads, <length> is the octets of header and text.
Sms EightBitPart(const std::string& sender, int reference, int count, int number, const std::string& text) {
  const std::string header = "0500030" + std::string(1, "0123456789ABCDEF"[reference]) + "0" + std::to_string(count) +
                             "0" + std::to_string(number);
  const std::string data = header + BytesToHex(text);
  return {"+CMGR: \"REC UNREAD\",\"" + sender + "\",,\"" + kStamp + "\",145,68,0,4,\"+79168999100\",145," +
              std::to_string(data.size() / 2),
          data};
}
// A part is logged as the modem gave it, with the hexadecimal body untouched, followed by a line
// with its number and decoded text.
std::string LoggedPart(const Sms& sms, int number, int count, const std::string& text) {
  return sms.header + "\r\n" + sms.body + "\r\n" + Ru("Часть ") + std::to_string(number) + Ru(" из ") +
         std::to_string(count) + ": " + text + "\r\n" + kDashes + "\r\n";
}
std::string Kept(int number, int count, const std::string& sender) {
  return "status " + Ru("Получена часть ") + std::to_string(number) + Ru(" из ") + std::to_string(count) +
         Ru(" длинного SMS от ") + sender + ".";
}

// A labelled report in three parts.
const std::string kLabels[] = {"Lat:N22.571285,", "Lon:E113.877115,Course:42.20,",
                               "Speed:0.0740,DateTime:10-11-23 22:28"};
// The pieces are cut between fields, so neither coordinate is split. This must stay below kLabels,
// since globals in one file are initialised in the order they are written.
const std::string kLabelled = kLabels[0] + kLabels[1] + kLabels[2];

// Shared set-up for passes over a scripted port: two cells in the phone's memory, both empty until
// a test fills them, and a store whose clock the test moves.
class LongMessagePass : public ::testing::Test {
 protected:
  LongMessagePass() {
    options.smsLogPath = dir.path() + "/SMS.txt";
    options.atWaitMs = 0;
    options.parts = &store;
    sink.settings = {2, 2, kTracker};
    port.Answer("AT+CPMS", CpmsReply(1, 10));
    // This answers for cells that have no reply of their own; a reply set by Store for one cell
    // takes precedence over it.
    port.Answer("AT+CMGR", CmsErrorReply(321));
    port.Answer("AT+CMGD", kOkReply);
  }
  void Store(int cell, const Sms& sms) { port.Answer("AT+CMGR=" + std::to_string(cell), ReadReply(sms)); }
  // The fake port does not forget a cell when AT+CMGD is sent. A test that runs another pass must
  // empty the cell itself, or the same message is read again.
  void Empty(int cell) { port.Answer("AT+CMGR=" + std::to_string(cell), CmsErrorReply(321)); }
  void Run() { Run(seen); }
  // Events and commands are cleared first, so expectations describe the latest pass alone, while
  // the log, the part store and the seen messages carry over. Passing a fresh SeenMessages plays a
  // restarted program.
  void Run(SeenMessages& passesSeen) {
    sink.events.clear();
    port.commands.clear();
    RunPollingPass(port, control, sink, passesSeen, options);
  }
  std::string Log() { return dir.read("SMS.txt"); }

  TempWorkDir dir;
  int64_t now = 1'734'000'000;
  // Its initialiser uses dir and captures now, so it has to be declared after both; members are
  // initialised in order of declaration.
  PartStore store{dir.path() + "/" + kPartStoreFile, PartStore::kDefaultWaitSeconds, [this] { return now; }};
  FakeModemPort port;
  RecordingPollSink sink;
  PassControl control;
  SeenMessages seen;
  PollOptions options;
};

// Each part is deleted from the phone as soon as the store has it, so between the passes the file
// holds the only copy that can still be joined.
TEST_F(LongMessagePass, AThreePartReportInTwoPassesIsOneReport) {
  const Sms part1 = EightBitPart(kTracker, 7, 3, 1, kLabels[0]);
  const Sms part2 = EightBitPart(kTracker, 7, 3, 2, kLabels[1]);
  const Sms part3 = EightBitPart(kTracker, 7, 3, 3, kLabels[2]);
  Store(1, part3);
  Store(2, part1);
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Kept(3, 3, kTracker), Kept(1, 3, kTracker)}));
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2", "AT+CMGD=2"}));

  // Minutes later: the phone holds the last part.
  Store(1, part2);
  Empty(2);
  now += 300;
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Kept(2, 3, kTracker),
                                Report("22.571285", "113.877115", "0.0740 10-11-23 22:28", kLabelled)}));
  // The log keeps the parts in the order they were read, 3, 1, 2, and adds the joined text as an
  // entry of its own.
  EXPECT_EQ(Log(), LoggedPart(part3, 3, 3, kLabels[2]) + LoggedPart(part1, 1, 3, kLabels[0]) +
                       LoggedPart(part2, 2, 3, kLabels[1]) + Ru("Текст сообщения из 3 частей: ") + kLabelled + "\r\n" +
                       kDashes + "\r\n");
  EXPECT_EQ(store.Waiting(), 0u);
}

// The user-data header is stripped from the text even when nothing joins the parts, so the text
// shown is "Hello " and not the header octets with it.
TEST_F(LongMessagePass, WithoutAStoreEachPartIsAMessageOfItsOwn) {
  options.parts = nullptr;
  Store(1, EightBitPart(kTracker, 7, 2, 1, "Hello "));
  sink.settings.cells = 1;
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Deleted("Hello ")}));
}

// The delete depends on the store's answer: no AT+CMGD follows a failed save. The second pass,
// with a store that can write, deletes the SMS but does not log it again, because seen remembers
// it.
TEST_F(LongMessagePass, APartTheStoreCannotKeepStaysInThePhone) {
  PartStore unwritable(dir.path() + "/no such folder/" + kPartStoreFile);
  options.parts = &unwritable;
  sink.settings.cells = 1;
  const Sms part = EightBitPart(kTracker, 7, 2, 1, "Hello ");
  Store(1, part);
  Run();
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1"}));
  EXPECT_EQ(sink.events,
            (Texts{kSettings,
                   Status("Не удалось сохранить часть длинного SMS в файл SMSParts.txt. SMS оставлено в телефоне.")}));
  // It is in the log, once, whatever the next pass does.
  EXPECT_EQ(Log(), LoggedPart(part, 1, 2, "Hello "));
  options.parts = &store;
  Run();
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1"}));
  EXPECT_EQ(Log(), LoggedPart(part, 1, 2, "Hello "));
  EXPECT_EQ(store.Waiting(), 1u);
}

TEST_F(LongMessagePass, ARepeatedPartAndAnOverdueMessageAreSaidSo) {
  sink.settings.cells = 1;
  // Part 1 carries the whole labelled text, so the message still yields coordinates when part 2
  // never comes.
  const Sms part = EightBitPart(kTracker, 7, 2, 1, kLabelled);
  Store(1, part);
  Run();
  // The network delivered the same part again, to a program started anew.
  SeenMessages afterRestart;
  Run(afterRestart);
  EXPECT_EQ(sink.events, (Texts{kSettings,
                                "status " + Ru("Часть 1 из 2 длинного SMS от ") + kTracker +
                                    Ru(" пришла повторно; она уже есть в сообщении.")}));
  // With the cell empty no part arrives in this pass. The report comes from the wait alone, which
  // shows that the pass asks the store for ready messages even when it has read nothing.
  Empty(1);
  now += PartStore::kDefaultWaitSeconds;
  Run();
  const std::string note = Ru(" (пришло не полностью: нет части 2, ждали 24 ч)");
  EXPECT_EQ(sink.events,
            (Texts{kSettings, Report("22.571285", "113.877115", "0.0740 10-11-23 22:28", kLabelled + note)}));
  EXPECT_TRUE(Log().ends_with(Ru("Текст сообщения из 2 частей (нет части 2, ждали 24 ч): ") + kLabelled + "\r\n" +
                              kDashes + "\r\n"));
}

// --- PDU mode ----------------------------------------------------------------------------------
std::string PduReply(int status, const std::string& pdu, int tpduOctets) {
  return "\r\n+CMGR: " + std::to_string(status) + ",," + std::to_string(tpduOctets) + "\r\n" + pdu + "\r\n" + kOkReply;
}
const std::string kCentre = "07919761989901F0";
const std::string kFrom = "0B919761214365F7";
const std::string kPduStamp = "42215141509021";

// Four cells cover a report, a delivery report, a broken PDU and one without the centre's address.
// The broken one is deleted too: its raw PDU and the reason are in the log, so the cell can be
// freed.
TEST_F(LongMessagePass, PduModeReadsReportsStatusReportsAndSaysWhatItCannotRead) {
  options.smsMode = SmsMode::kPdu;
  sink.settings.cells = 4;
  // A layout-1 report in the 7-bit alphabet.
  std::vector<uint8_t> septets;
  ASSERT_TRUE(Utf16ToGsm7(u"TR101 55.753428,37.612686", septets));
  // The length octet counts septets, not packed octets: the 25 characters here are packed into 22
  // octets, but the field says 25.
  const std::string report = "04" + kFrom + "0000" + kPduStamp + BytesToHex(std::string(1, char(septets.size()))) +
                             BytesToHex(PackSeptets(septets));
  port.Answer("AT+CMGR=1", PduReply(0, kCentre + report, static_cast<int>(report.size() / 2)));
  // A status report: delivered.
  const std::string status = "062A" + kFrom + kPduStamp + "42215141500221" + "00";
  port.Answer("AT+CMGR=2", PduReply(0, kCentre + status, static_cast<int>(status.size() / 2)));
  // A PDU cut inside the sender's address, and a PDU without the centre's address.
  port.Answer("AT+CMGR=3", PduReply(1, kCentre + "040B9197", 3));
  const std::string bare = "04" + kFrom + "0000" + kPduStamp + "02C834";
  port.Answer("AT+CMGR=4", PduReply(1, bare, static_cast<int>(bare.size() / 2)));
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Report("55.753428", "37.612686", "", "TR101 55.753428,37.612686"),
                                Deleted(Ru("Отчет о доставке СМС - доставлено успешно.")),
                                Deleted(Ru("PDU не прочитан: он обрывается посреди поля")), Deleted("Hi")}));
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2", "AT+CMGD=2", "AT+CMGR=3",
                                  "AT+CMGD=3", "AT+CMGR=4", "AT+CMGD=4"}));
  const std::string log = Log();
  EXPECT_NE(log.find("+CMGR: 0,,"), std::string::npos);
  EXPECT_NE(log.find(Ru("Текст: ") + "TR101 55.753428,37.612686\r\n" + kDashes), std::string::npos);
  EXPECT_NE(log.find(kCentre + "040B9197\r\n" + Ru("PDU не прочитан: он обрывается посреди поля.")), std::string::npos);
}

// --- Replies that are not what they seem --------------------------------------------------------
TEST_F(LongMessagePass, AReadReplyPastTheLimitIsLoggedAsFarAsItCameThenDeleted) {
  sink.settings.cells = 1;
  const std::string header = "+CMGR: \"REC UNREAD\",\"+79990000000\",,\"" + kStamp + "\"";
  port.Answer("AT+CMGR=1", "\r\n" + header + "\r\n" + std::string(1000, 'a'));
  for (int i = 0; i < 20; ++i) port.morePieces.push_back(std::string(1000, 'b'));
  Run();
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1"}));
  EXPECT_EQ(sink.events,
            (Texts{kSettings,
                   Status("SMS в ячейке 1: ответ телефона длиннее 16 КБ, в журнал SMS.txt записано только его начало. "
                          "SMS удалено из телефона.")}));
  // The reads stop at the limit; the rest is read and let go before the delete.
  EXPECT_TRUE(port.morePieces.empty());
  const std::string cleaned = header + "\r\n" + std::string(1000, 'a') + std::string(16000, 'b');
  EXPECT_EQ(Log(), cleaned + "\r\n" + Ru("Обрезано: ответ телефона длиннее 16 КБ, записано только его начало (") +
                       std::to_string(cleaned.size()) + Ru(" байт).") + "\r\n" + kDashes + "\r\n");
}

// Forty pieces of ten bytes come nowhere near the size limit, so another bound on reading ends
// this one. Without a final OK the reply counts as no message: nothing is logged, shown or
// deleted.
TEST_F(LongMessagePass, AReplyThatTricklesIsNoReadAndStaysInThePhone) {
  sink.settings.cells = 1;
  port.Answer("AT+CMGR=1", "\r\n+CMGR: \"REC UNREAD\",\"+79990000000\",,\"" + kStamp + "\"\r\n");
  for (int i = 0; i < 40; ++i) port.morePieces.push_back(std::string(10, 'b'));
  Run();
  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1"}));
  EXPECT_EQ(sink.events, (Texts{kSettings}));
  EXPECT_FALSE(dir.exists("SMS.txt"));
  // The reads stopped at their bound, well before the reply's end.
  EXPECT_FALSE(port.morePieces.empty());
}

TEST_F(LongMessagePass, AReplyJustWithinTheLimitIsAMessageAsAnyOther) {
  sink.settings.cells = 1;
  const std::string header = "+CMGR: \"REC UNREAD\",\"+79990000000\",,\"" + kStamp + "\"";
  const std::string start = "\r\n" + header + "\r\nHello\r\n";
  port.Answer("AT+CMGR=1", start);
  // The filler brings the reply to 20 bytes short of the limit before kOkReply is added, which
  // leaves room for the final OK. The event carries just the first line of the body.
  port.morePieces.push_back(std::string(kReadReplyLimit - start.size() - 20, 'b') + kOkReply);
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Deleted("Hello")}));
}

// The header promises 25 characters, which is exactly the length of body. The line in front does
// not fit that count, so it is dropped from the log as well as from the text that is parsed.
TEST_F(LongMessagePass, TheLengthFieldTellsTheBodyFromALineSlippedInFront) {
  sink.settings.cells = 1;
  const std::string header =
      "+CMGR: \"REC UNREAD\",\"" + std::string(kTracker) + "\",,\"" + kStamp + "\",145,4,0,0,\"+79168999100\",145,25";
  const std::string body = "TR101 55.753428,37.612686";
  port.Answer("AT+CMGR=1", "\r\n" + header + "\r\n\r\n^RSSI: 14\r\n" + body + "\r\n" + kOkReply);
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Report("55.753428", "37.612686", "", body)}));
  EXPECT_EQ(Log(), header + "\r\n" + body + "\r\n" + kDashes + "\r\n");
}

// A line that looks like a modem notice is removed only if the remaining body then has the
// promised length. "Hello", a line break and "world" make 12, and "^RSSI: 14" with a break and
// "Hello" makes 16, so under a length of 16 that line stays.
TEST(WithoutStrayLines, TakesOutOnlyWhatMakesTheLengthRight) {
  const std::string header = "+CMGR: \"REC UNREAD\",\"+7\",,\"" + kStamp + "\",145,4,0,0,\"+7\",145,";
  const std::string tail = "\r\n\r\nOK\r\n";
  // When no removal gives the right length, or the header has no length, the reply must come back
  // unchanged. For a hexadecimal body two digits count as one: 0048 has length 2.
  const struct {
    const char* name;
    std::string reply;
    std::string expected;
  } cases[] = {
      {"before the body", header + "5\r\n\r\n^RSSI: 14\r\nHello" + tail, header + "5\r\nHello" + tail},
      {"before the body, no line end in front", header + "5\r\n^RSSI: 14\r\nHello" + tail,
       header + "5\r\nHello" + tail},
      {"inside the body", header + "12\r\nHello\r\n\r\n+CREG: 1\r\nworld" + tail,
       header + "12\r\nHello\r\nworld" + tail},
      {"after the body", header + "5\r\nHello\r\n\r\n^BOOT: 1" + tail, header + "5\r\nHello" + tail},
      {"two of them", header + "5\r\n\r\n^RSSI: 14\r\n\r\n^RSSI: 15\r\nHello" + tail, header + "5\r\nHello" + tail},
      // The sender wrote it: with it the body is as long as the header says.
      {"a body line that reads like one", header + "16\r\n^RSSI: 14\r\nHello" + tail,
       header + "16\r\n^RSSI: 14\r\nHello" + tail},
      {"lengths that never agree", header + "3\r\n\r\n^RSSI: 14\r\nHello" + tail,
       header + "3\r\n\r\n^RSSI: 14\r\nHello" + tail},
      {"hexadecimal body: the length counts octets",
       "+CMGR: \"REC UNREAD\",\"+7\",,\"" + kStamp + "\",145,4,0,8,\"+7\",145,2\r\n\r\n^RSSI: 14\r\n0048" + tail,
       "+CMGR: \"REC UNREAD\",\"+7\",,\"" + kStamp + "\",145,4,0,8,\"+7\",145,2\r\n0048" + tail},
      {"short header: nothing to tell by",
       "+CMGR: \"REC UNREAD\",\"+7\",,\"" + kStamp + "\"\r\n\r\n^RSSI: 14\r\nHi" + tail,
       "+CMGR: \"REC UNREAD\",\"+7\",,\"" + kStamp + "\"\r\n\r\n^RSSI: 14\r\nHi" + tail},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutStrayLines(c.reply), c.expected) << c.name;
}

}  // namespace
