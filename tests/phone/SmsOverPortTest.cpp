// The SMS operations against the simulated modem over a pseudo-terminal.
#include <string>
#include <vector>

#include "SimulatedModem.h"
#include "phone/ComPort.h"
#include "phone/SMSUnit.h"

namespace {

using modem_sim::Memory;
using Commands = std::vector<std::string>;

constexpr int kWait = 20;
// The modem answers at once; a shorter read keeps these tests quick.
constexpr std::chrono::milliseconds kReadTime{500};

// "Привет" and "мир" in code page 1251.
const std::string kPrivet = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string kMir = "\xEC\xE8\xF0";

class SmsOverPortTest : public SimulatedModemTest {
 protected:
  // The base class comes first: it brings up the simulated modem whose port number is opened here.
  // The assertions end the set-up at once if the port can't be used.
  void SetUp() override {
    SimulatedModemTest::SetUp();
    ASSERT_TRUE(port_.OpenPort(kPortNumber));
    ASSERT_TRUE(port_.ConfigurePort(115200));
  }
  ComPort port_{kReadTime};
};

TEST_F(SmsOverPortTest, SetsUpTextModeAndReports) {
  EXPECT_TRUE(SetMessageFormat(port_, '1', kWait));
  EXPECT_TRUE(SetDeliveryReports(port_, true, kWait));
  EXPECT_TRUE(SetDeliveryReports(port_, false, kWait));
  // The first CSMP value carries the request for a delivery report: 49 is 0x31 and 17 is 0x11,
  // which differ in the bit 0x20 alone.
  EXPECT_EQ(sim_.Commands(), (Commands{"AT+CMGF=1", "AT+CSMP=49,167,0,0", "AT+CSMP=17,167,0,0"}));
  sim_.SetReplyOverride("AT+CSMP", "\r\nERROR\r\n");
  EXPECT_FALSE(SetDeliveryReports(port_, true, kWait));
  // A modem that says nothing must count as a failure just as ERROR does, once the read time has
  // run out.
  sim_.SetSilent(true);
  EXPECT_FALSE(SetMessageFormat(port_, '1', kWait));
}

TEST_F(SmsOverPortTest, SelectsEitherMemoryAndRefusesOthersWithoutSending) {
  EXPECT_EQ(SelectStorage(port_, 1, kWait), 20);
  EXPECT_EQ(SelectStorage(port_, 2, kWait), 20);
  // Storage numbers other than 1 and 2 give -1 before anything goes to the port, which is why the
  // command list below holds two entries for four calls.
  EXPECT_EQ(SelectStorage(port_, 3, kWait), -1);
  EXPECT_EQ(SelectStorage(port_, 0, kWait), -1);
  EXPECT_EQ(sim_.Commands(), (Commands{"AT+CPMS=\"SM\"", "AT+CPMS=\"ME\""}));
  sim_.SetReplyOverride("AT+CPMS", "\r\n+CMS ERROR: 302\r\n");
  EXPECT_EQ(SelectStorage(port_, 1, kWait), -1);
}

TEST_F(SmsOverPortTest, ReadsAMessageWithEchoOnAndOff) {
  // The body has two lines so that the two results differ: text keeps the first line alone, while
  // cleaned keeps both after the header.
  const std::string body = kPrivet + "\r\n" + kMir;
  sim_.StoreAt(Memory::kSim, 3, {"+79161234567", "24/05/17,14:22:33+12", body, false});
  const std::string header = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/05/17,14:22:33+12\"";

  ReadSmsResult echoed = ReadSms(port_, 3, kWait);
  EXPECT_TRUE(echoed.ok);
  EXPECT_EQ(echoed.sender, "+79161234567");
  EXPECT_EQ(echoed.timeStamp, "24/05/17,14:22:33+12");
  EXPECT_EQ(echoed.text, kPrivet);
  EXPECT_EQ(echoed.cleaned, header + "\r\n" + body);

  sim_.SetEcho(false);
  ReadSmsResult quiet = ReadSms(port_, 3, kWait);
  EXPECT_TRUE(quiet.ok);
  EXPECT_EQ(quiet.text, kPrivet);
  // The first read marked the cell as read, so the header now says REC READ. Without an echo to
  // cut off, the line break before the header stays in cleaned.
  EXPECT_EQ(quiet.cleaned, "\r\n+CMGR: \"REC READ\",\"+79161234567\",,\"24/05/17,14:22:33+12\"\r\n" + body);
}

// The answer to the read of cell 1 comes after that read gave up. It is
// not taken for the answer to the read of cell 2, with or without an echo,
// and cell 2 is deleted on its own OK alone.
TEST_F(SmsOverPortTest, ALateAnswerIsNotTakenForTheNextCell) {
  for (const bool echo : {true, false}) {
    SCOPED_TRACE(echo ? "echo on" : "echo off");
    sim_.SetEcho(echo);
    sim_.StoreAt(Memory::kSim, 1, {"+79990000001", "24/05/17,14:22:33+12", "one", false});
    sim_.StoreAt(Memory::kSim, 2, {"+79990000002", "24/05/17,14:22:33+12", "two", false});
    // The delay of 700 ms outlasts the 500 ms read time, so the answer for cell 1 arrives about
    // 200 ms into the read of cell 2.
    sim_.SetCommandDelay("AT+CMGR=1", 700);

    const ReadSmsResult first = ReadSms(port_, 1, kWait);
    const ReadSmsResult second = ReadSms(port_, 2, kWait);

    EXPECT_FALSE(first.ok);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.sender, "+79990000002");
    EXPECT_EQ(second.text, "two");
    EXPECT_TRUE(DeleteSms(port_, 2, kWait));
    // Cell 1 is still stored, so the read that gave up and its late answer led to no deletion
    // there.
    EXPECT_TRUE(sim_.Cell(Memory::kSim, 1).has_value());
    EXPECT_FALSE(sim_.Cell(Memory::kSim, 2).has_value());
    // The delay must go before the next round sets its own. The cells need no clearing, since
    // StoreAt fills both again.
    sim_.ClearFaults();
  }
}

// An indication between the echo and the header is taken out before any
// field is read: the sender is the one of the header.
TEST_F(SmsOverPortTest, AnIndicationInsideAReplyIsSetAside) {
  const std::string header = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/05/17,14:22:33+12\"";
  sim_.SetReplyOverride("AT+CMGR=1",
                        "\r\n+CMTI: \"SM\",3\r\n\r\n" + header + "\r\nTR101 GPS:55.7534,37.6210 A\r\n\r\nOK\r\n");

  const ReadSmsResult r = ReadSms(port_, 1, kWait);

  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.sender, "+79161234567");
  EXPECT_EQ(r.text, "TR101 GPS:55.7534,37.6210 A");
  EXPECT_EQ(r.cleaned, header + "\r\nTR101 GPS:55.7534,37.6210 A");
  // The indication is taken out of the reply but not lost: the port keeps its memory and cell
  // number until they are asked for.
  EXPECT_EQ(port_.TakeIndications(), (std::vector<MessageIndication>{{"SM", 3}}));
}

TEST_F(SmsOverPortTest, EmptyCellIsNoMessage) {
  ReadSmsResult r = ReadSms(port_, 1, kWait);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "");
  // On a failure cleaned holds the whole reply, echo included, so the modem's error code can still
  // be seen.
  EXPECT_EQ(r.cleaned, "AT+CMGR=1\r\r\n+CMS ERROR: 321\r\n");
}

TEST_F(SmsOverPortTest, DeletesACellAndReportsAnInvalidOne) {
  sim_.StoreAt(Memory::kSim, 2, {"+7", "24/05/17,14:22:33+12", "Hello", false});
  EXPECT_TRUE(DeleteSms(port_, 2, kWait));
  EXPECT_FALSE(sim_.Cell(Memory::kSim, 2).has_value());
  EXPECT_FALSE(DeleteSms(port_, 99, kWait));
}

TEST_F(SmsOverPortTest, SendsTransliteratedTextCutTo160) {
  sim_.SetEcho(false);  // the standard answer alone, as a modem without echo gives it
  // The text has 206 characters. The six Cyrillic letters become the six of "Privet", so the cut
  // at 160 leaves room for 154 of the 200 letters x.
  std::string text = kPrivet + std::string(200, 'x');
  EXPECT_TRUE(SendSms(port_, "+79161234567", text, kWait));
  sim_.SetEcho(true);
  EXPECT_TRUE(SendSms(port_, "+79161234567", "STATUS", kWait));
  auto sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].number, "+79161234567");
  EXPECT_EQ(sent[0].text, "Privet" + std::string(154, 'x'));
  EXPECT_EQ(sent[1].text, "STATUS");
}

TEST_F(SmsOverPortTest, SendFailsOnErrorAnswerOrMissingPrompt) {
  sim_.SetSendFailure("\r\n+CMS ERROR: 500\r\n");
  EXPECT_FALSE(SendSms(port_, "+79161234567", "STATUS", kWait));
  // Sending fails at two different steps. The first failure comes after the text was given, the
  // second in place of the prompt, so the first must be cleared for the second to be reached.
  sim_.ClearFaults();
  sim_.SetReplyOverride("AT+CMGS", "\r\nERROR\r\n");
  EXPECT_FALSE(SendSms(port_, "+79161234567", "STATUS", kWait));
  EXPECT_TRUE(sim_.Sent().empty());
  // No text followed the refused command.
  EXPECT_EQ(sim_.Commands(), (Commands{"AT+CMGS=\"+79161234567\"", "AT+CMGS=\"+79161234567\""}));
}

// A quote would end the number early, a carriage return would end the command line, and the byte
// 0x1A would end the message text, leaving the rest to be read as a command. Each is refused
// before the port is written to.
TEST_F(SmsOverPortTest, RefusesNumbersAndTextsThatWouldInjectCommands) {
  EXPECT_FALSE(SendSms(port_, "1\";AT+CMGD=1", "STATUS", kWait));
  EXPECT_FALSE(SendSms(port_, "123\r", "STATUS", kWait));
  // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
  // the "A" of AT would become part of it.
  EXPECT_FALSE(SendSms(port_, "123", std::string("x\x1a") + "AT+CMGD=1\r", kWait));
  EXPECT_TRUE(sim_.Commands().empty());
}

}  // namespace
