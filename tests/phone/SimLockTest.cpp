// The answer to AT+CPIN? read as the SIM card's state, and the PIN's form.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "phone/SimLock.h"

namespace {

struct LockCase {
  const char* name;
  std::string reply;
  SimLock lock;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class SimLockReplies : public ::testing::TestWithParam<LockCase> {};

TEST_P(SimLockReplies, NameTheCardsState) { EXPECT_EQ(SimLockFromReply(GetParam().reply), GetParam().lock); }

INSTANTIATE_TEST_SUITE_P(
    Replies, SimLockReplies,
    ::testing::Values(LockCase{"Ready", "AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n", SimLock::kReady},
                      LockCase{"ReadyWithoutEcho", "\r\n+CPIN: READY\r\n\r\nOK\r\n", SimLock::kReady},
                      LockCase{"WaitsForPin", "AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", SimLock::kPin},
                      LockCase{"WaitsForPuk", "AT+CPIN?\r\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", SimLock::kPuk},
                      LockCase{"BlanksAroundTheCode", "\r\n+CPIN:  SIM PIN \r\n\r\nOK\r\n", SimLock::kPin},
                      // A phone without the command, or without a SIM it can tell of: used as before.
                      LockCase{"CommandUnknown", "AT+CPIN?\r\r\nERROR\r\n", SimLock::kUnknown},
                      LockCase{"NoSimInserted", "AT+CPIN?\r\r\n+CME ERROR: 10\r\n", SimLock::kUnknown},
                      LockCase{"NoAnswer", "", SimLock::kUnknown},
                      LockCase{"StateWithoutItsOk", "\r\n+CPIN: SIM PIN\r\n", SimLock::kUnknown},
                      LockCase{"OtherLock", "\r\n+CPIN: PH-SIM PIN\r\n\r\nOK\r\n", SimLock::kUnknown},
                      LockCase{"SecondPinOnly", "\r\n+CPIN: SIM PIN2\r\n\r\nOK\r\n", SimLock::kUnknown},
                      // Only a line of its own is the answer: a quoted copy inside another line is not.
                      LockCase{"CodeInsideAnotherLine", "\r\n^NOTE +CPIN: SIM PIN\r\n\r\nOK\r\n", SimLock::kUnknown}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST(PinIsValid, TakesFourToEightDigitsOnly) {
  for (const char* pin : {"0000", "1234", "12345678", "0123456"}) EXPECT_TRUE(PinIsValid(pin)) << pin;
  for (const char* pin : {"", "123", "123456789", "12a4", "12 34", "1234\"", "1234\r", "+123", "１２３４"}) {
    EXPECT_FALSE(PinIsValid(pin)) << pin;
  }
}

TEST(PinCommand, QuotesThePinAndEndsTheLine) { EXPECT_EQ(PinCommand("1234"), "AT+CPIN=\"1234\"\r"); }

}  // namespace
