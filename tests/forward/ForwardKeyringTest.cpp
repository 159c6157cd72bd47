// The broker password comes from the keyring, never from plover.ini: a
// private Secret Service (tests/support/with-keyring.sh) holds it, the
// settings name the login, and the outbox logs in with it to a broker with
// a password file.
#include <gtest/gtest.h>

#include <cstdio>

#include "ForwardTestSupport.h"
#include "MosquittoBroker.h"
#include "common/Cp1251.h"
#include "forward/ForwardConfig.h"
#include "forward/Outbox.h"
#include "shell/PasswordStore.h"
#include "support/TempWorkDir.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ForwardPassword, ComesFromTheKeyringAndLogsIn) {
  TempWorkDir dir;
  MosquittoBroker broker(dir.path(), {"alice", "s3cret"});
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(PasswordStore("Plover", ForwardPasswordKey("home")).Save("s3cret", seconds(10)));
  dir.write("plover.ini", "[Forward.home]\nType=mqtt\nHost=127.0.0.1\nPort=" + std::to_string(broker.port()) +
                              "\nTls=false\nUser=alice\n"
                              "[Forward.nokey]\nType=mqtt\nHost=127.0.0.1\nPort=" + std::to_string(broker.port()) +
                              "\nTls=false\nUser=bob\n");
  ForwardConfig config = LoadForwardConfig("plover.ini");
  ASSERT_EQ(config.targets.size(), 2u);
  FillForwardPasswords(config, seconds(10));
  ASSERT_EQ(config.problems.size(), 1u);
  const std::string problem = FromCp1251(config.problems[0]).toStdString();
  EXPECT_NE(problem.find("«nokey»"), std::string::npos) << problem;
  EXPECT_NE(problem.find("нет пароля"), std::string::npos) << problem;
  EXPECT_EQ(config.targets[0].name, "home");
  EXPECT_EQ(config.targets[0].password, "s3cret");
  EXPECT_EQ(config.targets[1].password, "");

  Subscriber subscriber(broker.port(), "test-sub", false, "alice", "s3cret");
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));
  OutboxOptions options;
  options.backoff = {milliseconds(20), milliseconds(300), 0.25};
  options.stateInterval = milliseconds(20);
  StateLog log;
  Outbox outbox({config.targets[0]}, options);
  log.Watch(outbox);
  outbox.Start();
  ASSERT_TRUE(outbox.Enqueue(TestReport("+79161234567", 55.75, 37.61, 1797419109)));
  ASSERT_TRUE(log.WaitFor("home", [](const ForwardTargetState& s) { return s.delivered == 1; }, seconds(20)));
  ASSERT_TRUE(subscriber.WaitFor(1, seconds(10)));
  EXPECT_EQ(subscriber.Messages()[0].topic, "owntracks/alice/79161234567");
  EXPECT_EQ(dir.read("plover.ini").find("s3cret"), std::string::npos);
}

// What README and help tell a user to type until the options dialog can
// store the password: secret-tool, which reads it from its standard input.
TEST(ForwardPassword, StoredWithSecretToolIsFound) {
  TempWorkDir dir;
  FILE* tool = popen(
      "secret-tool store --label='Plover: forward home' server Plover user forward-home type plaintext", "w");
  ASSERT_NE(tool, nullptr);
  std::fputs("пароль с пробелом", tool);
  ASSERT_EQ(pclose(tool), 0);
  dir.write("plover.ini", "[Forward.home]\nType=mqtt\nHost=127.0.0.1\nUser=alice\n");
  ForwardConfig config = LoadForwardConfig("plover.ini");
  FillForwardPasswords(config, seconds(10));
  ASSERT_EQ(config.targets.size(), 1u);
  EXPECT_TRUE(config.problems.empty());
  EXPECT_EQ(FromCp1251(config.targets[0].password).toStdString(), "пароль с пробелом");
}

}  // namespace
