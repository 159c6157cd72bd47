// Desktop notifications on a private D-Bus session (the test runs under
// dbus-run-session): the test owns the notification service on a connection
// of its own and records every call that reaches it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QTest>
#include <memory>
#include <vector>

#include "common/Cp1251.h"
#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "ui/DesktopNotifier.h"
#include "app/Program.h"
#include "ui/Form1.h"

namespace {

// Every call of the notifier has had its answer, a reply or an error: the
// notifier drops the watch of each call once it is answered.
::testing::AssertionResult AllAnswered(DesktopNotifier& notifier) {
  if (QTest::qWaitFor([&] { return notifier.findChildren<QDBusPendingCallWatcher*>().isEmpty(); }, 10000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "calls still unanswered";
}

struct Call {
  QString app, icon, summary, body;
  uint replaces = 0;
  int timeout = 0;
};

class NotificationService : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8) return false;
    const QList<QVariant> a = message.arguments();
    calls.push_back({a[0].toString(), a[2].toString(), a[3].toString(), a[4].toString(), a[1].toUInt(), a[7].toInt()});
    connection.send(message.createReply(QVariant::fromValue(static_cast<uint>(100 + calls.size()))));
    return true;
  }
  std::vector<Call> calls;
};

class NotificationBusTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no private session bus"; }
  void TearDown() override {
    if (!serviceBus) return;
    serviceBus->unregisterService(QString::fromLatin1(DesktopNotifier::kService));
    serviceBus->unregisterObject(QString::fromLatin1(DesktopNotifier::kPath));
    QDBusConnection::disconnectFromBus(serviceBus->name());
  }
  // The service on a connection apart from the one that notifies, so every
  // call really crosses the bus.
  void OwnTheService() {
    serviceBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-service")));
    ASSERT_TRUE(serviceBus->registerVirtualObject(QString::fromLatin1(DesktopNotifier::kPath), &service));
    ASSERT_TRUE(serviceBus->registerService(QString::fromLatin1(DesktopNotifier::kService)));
  }

  NotificationService service;
  std::unique_ptr<QDBusConnection> serviceBus;
};

TEST_F(NotificationBusTest, SendsEachNotificationAndReplacesTheLastOfTheSameSummary) {
  OwnTheService();
  DesktopNotifier notifier(QDBusConnection::sessionBus());
  notifier.Notify(Ru("Новый отчёт трекера"), "52.276246, 104.281969, <5 km/h> & more");
  ASSERT_TRUE(QTest::qWaitFor([this] { return service.calls.size() >= 1; }, 10000));
  ASSERT_EQ(service.calls.size(), size_t{1});
  // The service's answer gives the id the next one replaces.
  ASSERT_TRUE(AllAnswered(notifier));
  notifier.Notify(Ru("Новый отчёт трекера"), "55.1, 37.25");
  notifier.Notify(Ru("Нет отчётов трекера"), Ru("ни одного отчёта за 30 мин"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return service.calls.size() >= 3; }, 10000));
  ASSERT_EQ(service.calls.size(), size_t{3});

  const Call& first = service.calls[0];
  EXPECT_EQ(first.app, "Plover");
  EXPECT_EQ(first.icon, "");
  EXPECT_EQ(first.summary, QString::fromUtf8("Новый отчёт трекера"));
  EXPECT_EQ(first.body, "52.276246, 104.281969, &lt;5 km/h&gt; &amp; more") << "a body may be read as markup";
  EXPECT_EQ(first.replaces, 0u);
  EXPECT_EQ(first.timeout, -1);
  EXPECT_EQ(service.calls[1].replaces, 101u);
  EXPECT_EQ(service.calls[1].body, "55.1, 37.25");
  EXPECT_EQ(service.calls[2].replaces, 0u) << "another summary stands on its own";
  EXPECT_EQ(service.calls[2].body, QString::fromUtf8("ни одного отчёта за 30 мин"));
}

TEST_F(NotificationBusTest, WithoutAServiceNothingIsShownAndNothingWaits) {
  DesktopNotifier notifier(QDBusConnection::sessionBus());
  notifier.Notify("lost", "nobody listens");
  // The bus answers that nobody has the name; the notifier takes it quietly.
  ASSERT_TRUE(AllAnswered(notifier));
  // A service that starts later gets only what is sent from then on.
  OwnTheService();
  notifier.Notify("later", "heard");
  ASSERT_TRUE(AllAnswered(notifier));
  ASSERT_EQ(service.calls.size(), 1u);
  EXPECT_EQ(service.calls[0].summary, "later");
  EXPECT_EQ(service.calls[0].replaces, 0u);

  // Without a bus nothing is even sent.
  DesktopNotifier unconnected(QDBusConnection(QStringLiteral("never connected")));
  unconnected.Notify("x", "y");
  EXPECT_TRUE(unconnected.findChildren<QDBusPendingCallWatcher*>().isEmpty());
}

TEST_F(NotificationBusTest, TheWindowAnnouncesAReportOnTheSessionBus) {
  OwnTheService();
  TempWorkDir work;
  StageDesignFiles(work);
  Program program;
  TForm1 form(program);
  form.hooks().showErrorBox = [](const QString&) {};
  form.hooks().shellOpen = [](const QString&, bool) {};
  ShownReport report;
  report.historyLat = "52.276246";
  report.historyLon = "104.281969";
  report.historyExtra = "012.5 km/h";
  const std::function<void()> then = program.tracker().LogReport(report);
  ASSERT_TRUE(then);
  then();
  ASSERT_TRUE(QTest::qWaitFor([this] { return service.calls.size() >= 1; }, 10000));
  ASSERT_EQ(service.calls.size(), size_t{1});
  EXPECT_EQ(service.calls[0].summary, QString::fromUtf8("Новый отчёт трекера"));
  EXPECT_EQ(service.calls[0].body, "52.276246, 104.281969, 012.5 km/h");
}

}  // namespace
