// Long reports through the window and the simulated modem: a report the
// network delivers in three parts, two of them a pass before the third, and
// a modem that refuses text mode and is read and sent to in PDU mode.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PhoneWindowFixture.h"
#include "SmsParts.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

using modem_sim::LongSms;
using modem_sim::Memory;
using modem_sim::PartCoding;

constexpr char kTracker[] = "+79161234567";
const std::string kStamp = "24/12/15,14:05:09+12";
const std::string kLongReport =
    "Lat: +22.50500\r\nLong: +114.01000\r\nSpeed: 0\r\nFix: A\r\nCourse: 42\r\nAlt: 18 m\r\nSat: 9\r\nBat: 85%\r\n"
    "GSM: 27\r\nIMEI: 353451234567890\r\nTime: 2024-12-15 11:05:09\r\n"
    "Note: geofence {home} left at 11:04, alarm armed, the next report follows in 5 minutes unless the tracker is "
    "asked for one sooner; reply WHERE# for the position now.";

class LongReportTest : public PhoneWindowTest {
 protected:
  // The connect sequence as the user starts it, so that the modem is set to
  // the mode it takes; the timer then stands still and the test runs the passes.
  void Connect() {
    form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
    form().mapTab->CheckBox2->click();
    WaitForWorkersToEnd();
    ASSERT_TRUE(phone().Connected()) << Status();
    form().Timer1->stop();
  }
  // The tiles asked for, each once however often it was asked.
  size_t TilesAsked() {
    std::set<std::string> tiles;
    for (const RecordedRequest& r : server_.Requests()) {
      if (r.target.find("/sat/kh") != std::string::npos) tiles.insert(r.target);
    }
    return tiles.size();
  }
};

TEST_F(LongReportTest, AReportInThreePartsOverTwoPassesIsOneLineAndOneMap) {
  Connect();
  const LongSms report{kTracker, kStamp, kLongReport, PartCoding::kGsm7, false, 0x3C};
  ASSERT_EQ(sim_.StoreParts(Memory::kPhone, report, {1, 3}).size(), 2u);
  RunOnePass();
  EXPECT_TRUE(window_->history().Lines().empty()) << "a part alone is no report";
  EXPECT_EQ(TilesAsked(), 0u);
  EXPECT_EQ(sim_.Used(Memory::kPhone), 0) << "each part leaves the phone once it is kept";

  // The missing part comes a pass later.
  ASSERT_EQ(sim_.StoreParts(Memory::kPhone, report, {2}).size(), 1u);
  RunOnePass();

  ASSERT_EQ(window_->history().Lines().size(), 1u);
  EXPECT_EQ(window_->history().Lines().front().rfind("22.505000 114.010000 ", 0), 0u)
      << window_->history().Lines().front();
  EXPECT_EQ(TilesAsked(), 9u) << "one view built around the report";
  const std::string log = dir_.read("SMS.txt");
  for (int number : {1, 3, 2}) {
    EXPECT_NE(log.find(Ru("Часть ") + std::to_string(number) + Ru(" из 3: ")), std::string::npos) << number;
  }
  EXPECT_NE(log.find(Ru("Текст сообщения из 3 частей: ") + kLongReport), std::string::npos);
}

TEST_F(LongReportTest, AModemThatRefusesTextModeIsReadAndSentToInPduMode) {
  sim_.SetTextModeRefused(true);
  Connect();
  const std::vector<std::string> commands = sim_.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CMGF=0"), commands.end());
  EXPECT_EQ(Status(), Ru("Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU."));

  sim_.Store(Memory::kPhone, {kTracker, kStamp, "TR101 GPS:55.7534,37.6210 A"});
  RunOnePass();
  ASSERT_EQ(window_->history().Lines().size(), 1u);
  EXPECT_EQ(window_->history().Lines().front().rfind("55.7534 37.6210 ", 0), 0u) << window_->history().Lines().front();

  form().mapTab->ComboBox3->setEditText(QStringLiteral("WHERE#"));
  form().mapTab->Button3->click();
  WaitForWorkersToEnd();
  EXPECT_EQ(Status(), Ru("СМС успешно отправлено."));
  const std::vector<modem_sim::SentSms> sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].number, kTracker);
  EXPECT_EQ(sent[0].text, "WHERE#");
}

}  // namespace
