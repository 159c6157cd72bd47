// Runs without a D-Bus session, as on a desktop without a secret store.
#include <gtest/gtest.h>

#include <chrono>

#include "shell/PasswordStore.h"

namespace {

using namespace std::chrono_literals;

TEST(PasswordStoreNoBus, FailsAndSaysSo) {
  // A time-out far beyond the test's own: Failed, not TimedOut, shows that the
  // store gave up by itself.
  constexpr auto kTimeout = 120s;
  PasswordStore store;
  EXPECT_FALSE(store.Save("secret", kTimeout));
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::Failed);
  EXPECT_FALSE(store.LastError().empty());

  EXPECT_EQ(store.Load(kTimeout), std::nullopt);
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::Failed);

  EXPECT_FALSE(store.Remove(kTimeout));
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::Failed);
}

}  // namespace
