// Runs inside a private D-Bus session with an unlocked keyring (with-keyring.sh).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <chrono>
#include <string>

#include "common/Cp1251.h"
#include "shell/PasswordStore.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 10s;

TEST(PasswordStore, SaveLoadOverwriteRemove) {
  PasswordStore store("Plover", "round-trip");
  ASSERT_TRUE(store.Save("first", kTimeout)) << store.LastError();
  EXPECT_EQ(store.Load(kTimeout), "first");
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::Ok);

  // Passwords travel as bytes, so this one checks that values above 0x7F come back unchanged, not
  // just ASCII. It also overwrites "first" under the same key.
  std::string cyrillic = ToCp1251(QString::fromUtf8("Пароль №2"));
  ASSERT_TRUE(store.Save(cyrillic, kTimeout)) << store.LastError();
  EXPECT_EQ(store.Load(kTimeout), cyrillic);

  EXPECT_TRUE(store.Remove(kTimeout)) << store.LastError();
  // Load gives nullopt both for an absent password and for a failure, so the status has to be
  // checked to tell NotFound from Failed or TimedOut.
  EXPECT_EQ(store.Load(kTimeout), std::nullopt);
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::NotFound);
  EXPECT_TRUE(store.Remove(kTimeout)) << "removing what is not there is no failure";
}

// Needs a keyring with nothing under the default service and key. NeverWrittenInTheClear saves
// through such a store and leaves its password there, so in a shared keyring this test must run
// first.
TEST(PasswordStore, NothingStoredIsNotFound) {
  PasswordStore store;
  EXPECT_EQ(store.Load(kTimeout), std::nullopt);
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::NotFound);
}

TEST(PasswordStore, KeysAndServicesAreSeparate) {
  // a and b differ only in the key, a and c only in the service. Nothing is saved through c, so
  // finding "alpha" there would mean the service is ignored.
  PasswordStore a("Plover", "one"), b("Plover", "two"), c("Other", "one");
  ASSERT_TRUE(a.Save("alpha", kTimeout)) << a.LastError();
  ASSERT_TRUE(b.Save("beta", kTimeout)) << b.LastError();
  EXPECT_EQ(a.Load(kTimeout), "alpha");
  EXPECT_EQ(b.Load(kTimeout), "beta");
  EXPECT_EQ(c.Load(kTimeout), std::nullopt);
}

TEST(PasswordStore, NeverWrittenInTheClear) {
  const std::string password = "clear-text-canary-7f3a";
  PasswordStore store;
  ASSERT_TRUE(store.Save(password, kTimeout)) << store.LastError();
  // Proves that the password really was stored; otherwise the search below would find nothing and
  // pass for the wrong reason.
  ASSERT_EQ(store.Load(kTimeout), password);
  // with-keyring.sh points every per-user folder into its own temporary folder.
  for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    QString root = qEnvironmentVariable(variable);
    ASSERT_FALSE(root.isEmpty()) << variable;
    // Hidden is needed because names that begin with a dot are otherwise left out.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;  // sockets
      EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(password))) << file.fileName().toStdString();
    }
  }
}

}  // namespace
