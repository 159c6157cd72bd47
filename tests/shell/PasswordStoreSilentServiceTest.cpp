// Runs in a private D-Bus session without a keyring; the test itself owns the
// Secret Service name and never answers, like a keyring waiting on an unlock
// dialog nobody will see.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <chrono>

#include "shell/PasswordStore.h"

namespace {

using namespace std::chrono_literals;

class SilentService : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }  // and no reply
};

TEST(PasswordStoreSilentService, GivesUpAtTheTimeOut) {
  SilentService service;
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  ASSERT_TRUE(bus.registerVirtualObject("/", &service, QDBusConnection::SubPath));
  ASSERT_TRUE(bus.registerService("org.freedesktop.secrets"));

  PasswordStore store;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(store.Save("secret", 300ms));
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::TimedOut);
  EXPECT_EQ(store.Load(300ms), std::nullopt);
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::TimedOut);
  // Loose: D-Bus itself would give up only after 25 s per call.
  EXPECT_LT(clock.elapsed(), 15000);
}

}  // namespace
