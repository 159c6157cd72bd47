// The connect sequence against a scripted port: which step stops it, what each
// step shows, and what reaches the phone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "common/Cp1251.h"
#include "phone/PhoneLink.h"

namespace {

using Texts = std::vector<std::string>;

enum class Fault {
  kNone,
  kOpen,
  kConfigure,
  kNoAnswer,
  kTextModeRefused,
  kFullHeaderRefused,
  kReportsRefused,
  kFirstIndicationModeRefused,
  kIndicationsRefused,
  kIndicationsNotAsked,
};

struct ConnectCase {
  const char* name;
  Fault fault;
  bool connected;
  Texts commands;
  Texts shown;  // UTF-8
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectPhoneSequence : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectPhoneSequence, StopsAtTheFirstStepThatFails) {
  const ConnectCase& c = GetParam();
  FakeModemPort port;
  port.open = false;
  port.opens = c.fault != Fault::kOpen;
  port.configures = c.fault != Fault::kConfigure;
  port.Answer("AT", c.fault == Fault::kNoAnswer ? "" : kOkReply);
  port.Answer("AT+CMGF", c.fault == Fault::kTextModeRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CSDH", c.fault == Fault::kFullHeaderRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CSMP", c.fault == Fault::kReportsRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CNMI", c.fault == Fault::kIndicationsRefused ? "\r\nERROR\r\n" : kOkReply);
  if (c.fault == Fault::kFirstIndicationModeRefused) port.Answer("AT+CNMI=2", "\r\n+CMS ERROR: 303\r\n");
  Texts shown;

  const bool connected = ConnectPhone(
      port, 4, 9600, [&shown](const std::string& text) { shown.push_back(text); },
      LinkPacing{{}, 0, c.fault != Fault::kIndicationsNotAsked});

  EXPECT_EQ(connected, c.connected);
  EXPECT_EQ(port.openedNumber, 4);
  EXPECT_EQ(port.configuredBaud, c.fault == Fault::kOpen ? 0 : 9600);
  EXPECT_EQ(port.commands, c.commands);
  Texts expected;
  for (const std::string& text : c.shown) expected.push_back(Ru(text.c_str()));
  EXPECT_EQ(shown, expected);
  // A failed step leaves an opened port open: only disconnecting closes it.
  EXPECT_EQ(port.PortIsOpen(), c.fault != Fault::kOpen);
}

const char kPortOpen[] = "Подключились к порту телефона.";
const char kAnswered[] = "Отклик от телефона: успешно. Подключились.";
const Texts kSetUp = {"AT", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0"};
const Texts kAll = {"AT", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0"};

INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectPhoneSequence,
    ::testing::Values(
        ConnectCase{"GoodPhone", Fault::kNone, true, kAll, {kPortOpen, kAnswered}},
        ConnectCase{"PortDoesNotOpen", Fault::kOpen, false, {}, {"Невозможно открыть порт телефона."}},
        ConnectCase{
            "PortCannotBeConfigured", Fault::kConfigure, false, {}, {"Невозможно сконфигурировать порт телефона."}},
        ConnectCase{"NoAnswerToAt", Fault::kNoAnswer, false, {"AT"}, {kPortOpen, "Отклик от телефона: отсутствует."}},
        ConnectCase{"TextModeRefused",
                    Fault::kTextModeRefused,
                    false,
                    {"AT", "AT+CMGF=1"},
                    {kPortOpen, kAnswered, "Невозможно установить текстовый режим SMS."}},
        // Without the full header the phone is read as it always was, and
        // nothing needs saying.
        ConnectCase{"FullHeaderRefused", Fault::kFullHeaderRefused, true, kAll, {kPortOpen, kAnswered}},
        // Delivery reports are a wish: the phone is polled without them.
        ConnectCase{"DeliveryReportsRefused",
                    Fault::kReportsRefused,
                    true,
                    kAll,
                    {kPortOpen, kAnswered, "Невозможно сконфигурировать получение отчетов о доставке СМС."}},
        ConnectCase{"IndicationsInTheSecondMode",
                    Fault::kFirstIndicationModeRefused,
                    true,
                    {"AT", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0", "AT+CNMI=1,1,0,0,0"},
                    {kPortOpen, kAnswered}},
        // A phone that announces nothing is polled by the timer alone, without a word.
        ConnectCase{"IndicationsRefused",
                    Fault::kIndicationsRefused,
                    true,
                    {"AT", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0", "AT+CNMI=1,1,0,0,0",
                     "AT+CNMI=1,1"},
                    {kPortOpen, kAnswered}},
        ConnectCase{"IndicationsNotAsked", Fault::kIndicationsNotAsked, true, kSetUp, {kPortOpen, kAnswered}}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

TEST(DisconnectPhone, ClosesThePortAndSaysSo) {
  FakeModemPort port;
  Texts shown;
  DisconnectPhone(port, [&shown](const std::string& text) { shown.push_back(text); });
  EXPECT_FALSE(port.PortIsOpen());
  EXPECT_EQ(shown, Texts{Ru("Отключились от телефона.")});
}

}  // namespace
