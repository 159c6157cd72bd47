// The serial link over a real pseudo-terminal served by the simulated modem.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "SimulatedModem.h"
#include "phone/ComPort.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kAtReply = "AT\r\r\nOK\r\n";

// Port numbers count from one and ttyS names from zero, so port 300 falls back to /dev/ttyS299. An
// entry named COM300 in the working directory, even an empty plain file, wins over that fallback.
TEST(ComPortPath, PrefersTheEntryInTheWorkingDirectory) {
  TempWorkDir dir;
  EXPECT_EQ(ComPort::PortPath(300), "/dev/ttyS299");
  dir.write("COM300", "");
  EXPECT_EQ(ComPort::PortPath(300), "COM300");
  EXPECT_EQ(ComPort::PortPath(30), "/dev/ttyS29");  // no prefix matching
  // The target does not exist, so an existence check that follows links would miss COM7 and fall
  // back to /dev/ttyS6.
  std::filesystem::create_symlink("/nonexistent/tty", "COM7");
  EXPECT_EQ(ComPort::PortPath(7), "COM7");  // a dangling link is still the chosen port
  // Zero has no ttyS name below it; the answer is an empty path.
  EXPECT_EQ(ComPort::PortPath(0), "");
}

TEST(ComPortClosed, IsHarmlessToCloseAndRefusesExchanges) {
  TempWorkDir dir;
  ComPort port;
  port.ClosePort();
  port.ClosePort();
  EXPECT_FALSE(port.PortIsOpen());
  EXPECT_FALSE(port.ConfigurePort(9600));
  EXPECT_EQ(port.SendReceive("AT\r", 20), kWriteErrorReply);
  // On an open port an empty command writes nothing and only reads; on a closed one it is refused
  // like the others.
  EXPECT_EQ(port.SendReceive("", 20), kWriteErrorReply);
  std::filesystem::create_symlink("/nonexistent/tty", "COM7");
  EXPECT_FALSE(port.OpenPort(7));
  EXPECT_FALSE(port.PortIsOpen());
}

// A fatal failure in SetUp keeps the test body from running, so the tests below may rely on an
// open, configured port_.
class ComPortTest : public SimulatedModemTest {
 protected:
  void SetUp() override {
    SimulatedModemTest::SetUp();
    ASSERT_TRUE(port_.OpenPort(kPortNumber));
    ASSERT_TRUE(port_.ConfigurePort(9600));
  }
  ComPort port_;
};

TEST_F(ComPortTest, ExchangesACommandAndCloses) {
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kAtReply);
  EXPECT_EQ(sim_.Commands(), std::vector<std::string>{"AT"});
  port_.ClosePort();
  port_.ClosePort();
  EXPECT_FALSE(port_.PortIsOpen());
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kWriteErrorReply);
  EXPECT_TRUE(port_.OpenPort(kPortNumber));  // the lock went with the close
}

// Both objects live in one process, so the lock must hold between descriptors. A lock owned by the
// process, such as an fcntl record lock, would let the second open through.
TEST_F(ComPortTest, PortHeldElsewhereCannotBeOpened) {
  ComPort other;
  EXPECT_FALSE(other.OpenPort(kPortNumber));
  EXPECT_FALSE(other.PortIsOpen());
  EXPECT_FALSE(port_.OpenPort(kPortNumber));  // already open: stays as it is
  EXPECT_TRUE(port_.PortIsOpen());
  port_.ClosePort();
  EXPECT_TRUE(other.OpenPort(kPortNumber));
}

TEST_F(ComPortTest, SpeedWithoutTermiosValueFailsButTheRestIsApplied) {
  port_.ClosePort();
  // A second descriptor, opened before Plover's exclusive open, to look at
  // and spoil the line settings.
  int spy = open("COM4", O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(spy, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(spy, &tio), 0);
  // CSIZE masks a field of several bits, so the old size is cleared before CS7 is put in. The
  // values written here are the opposite of those expected after ConfigurePort.
  tio.c_cflag &= ~(CSIZE | CLOCAL);
  tio.c_cflag |= CS7 | PARENB;
  tio.c_iflag |= IXON;
  ASSERT_EQ(tcsetattr(spy, TCSANOW, &tio), 0);

  ASSERT_TRUE(port_.OpenPort(kPortNumber));
  EXPECT_FALSE(port_.ConfigurePort(12345));
  EXPECT_TRUE(port_.PortIsOpen());
  // Line settings belong to the terminal and not to a descriptor, so the spy reads what port_ has
  // just set.
  ASSERT_EQ(tcgetattr(spy, &tio), 0);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);

  EXPECT_TRUE(port_.ConfigurePort(115200));
  ASSERT_EQ(tcgetattr(spy, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
  close(spy);
}

TEST_F(ComPortTest, NoAnswerGivesEmptyReplyAfterTheReadTimeOut) {
  sim_.SetSilent(true);
  // An empty command still listens for the whole read time, so both commands are held to the same
  // limits.
  for (const std::string command : {"", "AT\r"}) {
    auto start = Clock::now();
    EXPECT_EQ(port_.SendReceive(command, 20), "") << command;
    double seconds = SecondsSince(start);
    EXPECT_GT(seconds, 1.4) << command;
    EXPECT_LT(seconds, 3.0) << command;
  }
  // The empty command wrote nothing.
  EXPECT_EQ(sim_.Commands(), std::vector<std::string>{"AT"});
}

TEST_F(ComPortTest, ReplyOverOneKilobyteIsCutAndItsRestDoesNotReachTheNextReply) {
  sim_.SetPadding(1500);
  auto start = Clock::now();
  std::string reply = port_.SendReceive("AT\r", 20);
  EXPECT_LT(SecondsSince(start), 1.4);  // a full buffer ends the read at once
  EXPECT_EQ(reply.size(), kMaxReplyBytes);
  // The head of the answer is what is kept: five bytes of echo and line break, then the first byte
  // of padding.
  EXPECT_EQ(reply.substr(0, 6), "AT\r\r\n#");
  sim_.ClearFaults();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kAtReply);
}

TEST_F(ComPortTest, LateAnswerIsNotTakenForTheNextReply) {
  // The read lasts over 1.4 s and the sleep below adds 0.5 s, so an answer delayed by 1.8 s has
  // come before the next command is sent.
  sim_.SetExtraDelay(1800);
  EXPECT_EQ(port_.SendReceive("AT+CSMP=49,167,0,0\r", 20), "");
  sim_.ClearFaults();
  std::this_thread::sleep_for(500ms);  // the late answer is waiting now
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kAtReply);
}

TEST_F(ComPortTest, AnswerInPiecesIsCollectedWithinTheReadTime) {
  sim_.SetPieces(3, 60);
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kAtReply);
}

TEST_F(ComPortTest, ZeroByteInTheReplyIsKept) {
  // The length is given because a C string would end at the zero after A. Four bytes of echo and
  // these seven make the eleven checked below.
  const std::string answer("\r\nA\0B\r\n", 7);
  sim_.SetReplyOverride("ATI", answer);
  std::string reply = port_.SendReceive("ATI\r", 20);
  EXPECT_EQ(reply, "ATI\r" + answer);
  EXPECT_EQ(reply.size(), 11u);
}

TEST_F(ComPortTest, VanishedDeviceGivesErrorRepliesWithoutWaiting) {
  // With a silent modem only the hang-up can end the read before its time is out.
  sim_.SetSilent(true);
  std::thread unplug([this] {
    std::this_thread::sleep_for(300ms);
    sim_.Vanish();
  });
  auto start = Clock::now();
  EXPECT_EQ(port_.SendReceive("AT\r", 20), kReadErrorReply);
  EXPECT_LT(SecondsSince(start), 1.2);  // ended by the hang-up, not by the time-out
  unplug.join();
  start = Clock::now();
  std::string reply = port_.SendReceive("AT\r", 20);
  // After a hang-up either the write or the read may be the first to fail, so both error replies
  // are accepted.
  EXPECT_TRUE(reply == kWriteErrorReply || reply == kReadErrorReply) << reply;
  EXPECT_LT(SecondsSince(start), 1.2);
  EXPECT_TRUE(port_.PortIsOpen());  // only ClosePort closes
}

TEST_F(ComPortTest, CloseWaitsForTheExchangeInProgress) {
  sim_.SetSilent(true);
  // A value no exchange returns, so a reply that was never assigned is told from an empty one.
  std::string reply = "unset";
  std::thread exchange([&] { reply = port_.SendReceive("AT\r", 20); });
  // The exchange needs this head start: had ClosePort come first, the reply would be the write
  // error. About 1.2 s of the read are then left, and 0.8 s is the least the close must wait.
  std::this_thread::sleep_for(300ms);
  auto start = Clock::now();
  port_.ClosePort();
  EXPECT_GT(SecondsSince(start), 0.8);
  exchange.join();
  EXPECT_EQ(reply, "");  // the exchange ran to its end on the open port
  EXPECT_FALSE(port_.PortIsOpen());
}

}  // namespace
