// A report forwarded through the window and the simulated modem: the pass
// queues it in the outbox, a Traccar-like server on 127.0.0.1 takes it by its
// OsmAnd protocol, and the settings tab shows how the target stands.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>
#include <string>
#include <vector>

#include "PhoneWindowFixture.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

constexpr char kTracker[] = "+79161234567";

class ForwardTest : public PhoneWindowTest {
 protected:
  ForwardTest() {
    traccar_.Script("/", {});  // 200 to every report
    dir_.write("plover.ini", "[Forward.traccar]\nType=osmand\nUrl=" + traccar_.base() + "/\n");
  }
  std::vector<RecordedRequest> Reports() { return traccar_.Requests(); }

  RecordingServer traccar_;
};

TEST_F(ForwardTest, AReportReachesTheTargetAndTheSettingsTabSaysSo) {
  form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
  form().settingsTab->SpinEdit5->SetValue(1);
  EXPECT_FALSE(form().settingsTab->ForwardGroup->isHidden()) << "the target is listed from the start";
  ConnectDirectly();
  sim_.StoreAt(modem_sim::Memory::kPhone, 1, {kTracker, "24/12/15,14:05:09+12", "TR101 GPS:55.7534,37.6210 A"});

  RunOnePass();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Reports().empty(); }, 10000));

  const std::vector<RecordedRequest> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const QUrlQuery query(QUrl(QString::fromStdString(reports[0].target)).query());
  EXPECT_EQ(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), QString::fromLatin1(kTracker));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")), QStringLiteral("55.753400"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")), QStringLiteral("37.621000"));
  // The network's stamp through its zone: 14:05:09 at +3 hours is 11:05:09 UTC.
  EXPECT_EQ(query.queryItemValue(QStringLiteral("timestamp")), QStringLiteral("1734260709"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("valid")), QStringLiteral("true"));

  // The tab follows the target: it was reached, and nothing waits any more.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return form().settingsTab->ForwardStates->text().contains(QString::fromUtf8("подключено")); }, 10000))
      << form().settingsTab->ForwardStates->text().toStdString();
  EXPECT_TRUE(form().settingsTab->ForwardStates->text().startsWith(QStringLiteral("traccar (OsmAnd, ")))
      << form().settingsTab->ForwardStates->text().toStdString();
}

}  // namespace
