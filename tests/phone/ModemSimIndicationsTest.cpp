// The simulated modem's new-message indications, its delay per command and
// the faults of the link's suite, seen as raw bytes on its pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ControlServer.h"
#include "ModemCore.h"
#include "SimulatedModem.h"

namespace {

using namespace modem_sim;
using Clock = std::chrono::steady_clock;

// Only rows with a nonzero first value and a 1 as the second end up announcing. A lone first value
// or a non-number is refused with ERROR, and a refusal leaves announcing off.
TEST(ModemCore, AnnouncesOnlyAfterAnIndicationModeThatAsksForIt) {
  const struct {
    const char* command;
    const char* reply;
    bool announces;
  } cases[] = {
      {"AT+CNMI=2,1,0,0,0\r", "AT+CNMI=2,1,0,0,0\r\r\nOK\r\n", true},
      {"AT+CNMI=1,0,0,0,0\r", "AT+CNMI=1,0,0,0,0\r\r\nOK\r\n", false},
      {"AT+CNMI=1,1\r", "AT+CNMI=1,1\r\r\nOK\r\n", true},
      {"AT+CNMI=0,1,0,0,0\r", "AT+CNMI=0,1,0,0,0\r\r\nOK\r\n", false},  // mode 0 keeps them in the modem
      {"AT+CNMI=2\r", "AT+CNMI=2\r\r\nERROR\r\n", false},
      {"AT+CNMI=x,1\r", "AT+CNMI=x,1\r\r\nERROR\r\n", false},
  };
  for (const auto& c : cases) {
    // A new core per row, so a mode set by one command cannot make the next row announce.
    ModemCore core;
    std::string reply;
    for (const std::string& r : core.Feed(c.command)) reply += r;
    EXPECT_EQ(reply, c.reply) << c.command;
    EXPECT_EQ(core.Announces(), c.announces) << c.command;
  }
}

// Plover's side of the pty without any framing: bytes as the modem sends them.
class RawLineTest : public SimulatedModemTest {
 protected:
  // The base goes first because the path opened here comes from its sim_. O_NONBLOCK leaves the
  // waiting to poll() in ReadUntilQuiet, and O_NOCTTY keeps the pty from becoming the test's
  // controlling terminal.
  void SetUp() override {
    SimulatedModemTest::SetUp();
    fd_ = open(sim_.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd_, 0);
  }
  // GoogleTest runs this even when SetUp stopped at its assertion, hence the check for -1.
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }
  void Write(const std::string& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  // What arrives until the line has been quiet for quietMs; readFailed tells
  // whether the device went away meanwhile.
  std::string ReadUntilQuiet(int quietMs = 300) {
    std::string got;
    char buffer[512];
    while (true) {
      pollfd pfd{fd_, POLLIN, 0};
      // The quiet time starts anew after each chunk, so quietMs must exceed the gaps inside a
      // reply. To see an echo on its own, it must also be shorter than the delay set for the
      // command.
      if (poll(&pfd, 1, quietMs) <= 0) return got;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      // poll() also wakes for a hang-up, though only POLLIN was asked for; the read then gives 0
      // or an error. Bytes that came before it are still returned.
      if (n <= 0) {
        readFailed = true;
        return got;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
  }

  int fd_ = -1;
  bool readFailed = false;
};

TEST_F(RawLineTest, AMessageStoredIsAnnouncedOnceTheModemWasAsked) {
  sim_.Store(Memory::kPhone, {"+7", "24/03/05,14:22:33+12", "before"});
  EXPECT_EQ(ReadUntilQuiet(), "");
  Write("AT+CNMI=2,1,0,0,0\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT+CNMI=2,1,0,0,0\r\r\nOK\r\n");

  // "before" already fills cell 1 of ME, so this message lands in cell 2.
  sim_.Store(Memory::kPhone, {"+7", "24/03/05,14:22:33+12", "after"});
  sim_.StoreAt(Memory::kSim, 7, {"+7", "24/03/05,14:22:33+12", "placed"});

  EXPECT_EQ(ReadUntilQuiet(), "\r\n+CMTI: \"ME\",2\r\n\r\n+CMTI: \"SM\",7\r\n");
}

TEST_F(RawLineTest, AModemSetUpBeforehandAnnouncesWithoutBeingAsked) {
  sim_.SetAnnouncing(true);
  EXPECT_EQ(sim_.StoreTrackerReport(), 1);
  EXPECT_EQ(ReadUntilQuiet(), "\r\n+CMTI: \"SM\",1\r\n");
  sim_.SetAnnouncing(false);
  sim_.StoreTrackerReport();
  EXPECT_EQ(ReadUntilQuiet(), "");
}

TEST_F(RawLineTest, ADelayedCommandIsEchoedAtOnceAndAnsweredLater) {
  sim_.SetCommandDelay("AT+CPMS", 400);
  const auto start = Clock::now();
  Write("AT+CPMS=\"ME\"\r");
  // 200 ms of quiet ends this read before the 400 ms delay is over, so it holds only the echo. The
  // next read waits up to 600 ms for the rest.
  const std::string echo = ReadUntilQuiet(200);
  const std::string rest = ReadUntilQuiet(600);

  EXPECT_EQ(echo, "AT+CPMS=\"ME\"\r");
  EXPECT_EQ(rest, "\r\n+CPMS: 0,20,0,20,0,20\r\n\r\nOK\r\n");
  EXPECT_GE(SecondsSince(start), 0.4);
  // Other commands are not held up.
  Write("AT\r");
  // With 100 ms of quiet, a reply held back for 400 ms would be missing here.
  EXPECT_EQ(ReadUntilQuiet(100), "AT\r\r\nOK\r\n");
}

TEST_F(RawLineTest, FinalLinesComeTwiceOrNotAtAll) {
  sim_.SetRepeatedResult(true);
  Write("AT\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT\r\r\nOK\r\n\r\nOK\r\n");
  sim_.ClearFaults();
  sim_.SetWithoutResult(true);
  Write("AT+CPMS=\"ME\"\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT+CPMS=\"ME\"\r\r\n+CPMS: 0,20,0,20,0,20\r\n");
  // Cell 1 is empty, so the answer would be an error line. That counts as a final line too, which
  // leaves just the echo.
  Write("AT+CMGR=1\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT+CMGR=1\r");
}

TEST_F(RawLineTest, ADropStopsTheReplyHalfwayAndTheDeviceIsGone) {
  sim_.DropMidReply();
  Write("AT+CMGF=1\r");
  const std::string half = ReadUntilQuiet();
  // The echo counts as part of the reply: 10 bytes of it and 6 of the OK line make 16, and the
  // first 8 are "AT+CMGF=".
  EXPECT_EQ(half, std::string("AT+CMGF=1\r\r\nOK\r\n").substr(0, 8));
  EXPECT_TRUE(readFailed);
}

TEST_F(RawLineTest, AFloodNamesCellOneToTwentyOverAndOver) {
  sim_.FloodIndications(45, 1);
  const std::string flood = ReadUntilQuiet(500);
  std::string expected;
  // i = 19 names cell 20, i = 20 starts again at 1, and the last one, i = 44, names cell 5. No
  // message is stored for them.
  for (int i = 0; i < 45; ++i) expected += "\r\n+CMTI: \"ME\"," + std::to_string(i % 20 + 1) + "\r\n";
  EXPECT_EQ(flood, expected);
}

// The action runs after the reply to its command, and before the modem
// answers anything else.
TEST_F(RawLineTest, AnActionAfterACommandTakesEffectFromTheNextReply) {
  sim_.AfterCommand("AT+CMGF", [](ModemSim& sim) { sim.SetSilent(true); });
  Write("AT\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT\r\r\nOK\r\n");
  // Both commands go in one write, so the second can already be waiting when the action runs. It
  // must still get neither echo nor reply.
  Write("AT+CMGF=1\rAT\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT+CMGF=1\r\r\nOK\r\n");
  sim_.AfterCommand("AT", [](ModemSim& sim) { sim.Vanish(); });
  sim_.SetSilent(false);
  Write("AT\r");
  ReadUntilQuiet();
  EXPECT_TRUE(readFailed);  // vanished from the modem's own thread
  // The third entry is the AT sent into the silence: a silent modem still records its commands.
  EXPECT_EQ(sim_.Commands(), (std::vector<std::string>{"AT", "AT+CMGF=1", "AT", "AT"}));
}

TEST_F(RawLineTest, ControlRequestsSetTheNewFaults) {
  EXPECT_EQ(HandleControlLine(sim_, "TWICE on"), "OK\n");
  Write("AT\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT\r\r\nOK\r\n\r\nOK\r\n");
  EXPECT_EQ(HandleControlLine(sim_, "TWICE off"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "NOFINAL on"), "OK\n");
  Write("AT\r");
  EXPECT_EQ(ReadUntilQuiet(), "AT\r");
  EXPECT_EQ(HandleControlLine(sim_, "CLEAR"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "DELAY AT+CSMP 300"), "OK\n");
  Write("AT+CSMP=49,167,0,0\r");
  EXPECT_EQ(ReadUntilQuiet(150), "AT+CSMP=49,167,0,0\r");
  EXPECT_EQ(ReadUntilQuiet(), "\r\nOK\r\n");
  EXPECT_EQ(HandleControlLine(sim_, "ANNOUNCE on"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "STORE ME +7 - hi"), "OK 1\n");
  EXPECT_EQ(ReadUntilQuiet(), "\r\n+CMTI: \"ME\",1\r\n");
  EXPECT_EQ(HandleControlLine(sim_, "FLOOD 2 1"), "OK\n");
  EXPECT_EQ(ReadUntilQuiet(), "\r\n+CMTI: \"ME\",1\r\n\r\n+CMTI: \"ME\",2\r\n");
  EXPECT_EQ(HandleControlLine(sim_, "DELAY AT"), "ERR unknown request\n");
  EXPECT_EQ(HandleControlLine(sim_, "DROP"), "OK\n");
  Write("AT\r");
  // The whole reply has 9 bytes; half of that, rounded down, is 4.
  EXPECT_EQ(ReadUntilQuiet(), "AT\r\r");
  EXPECT_TRUE(readFailed);
}

}  // namespace
