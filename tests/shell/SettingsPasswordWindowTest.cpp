#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "SettingsWindowFixture.h"
#include "shell/PasswordStore.h"
#include "shell/SettingsRecord.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

// Runs inside a private D-Bus session with an unlocked keyring.
TEST(SettingsPassword, APasswordFromAnOldFileMovesToTheStoreAndComesBack) {
  TempWorkDir dir;
  WriteListFiles(dir);
  TSettingsRecord r;
  r.PollPeriod = 5;
  r.Password = "old-file-pass";
  auto bytes = EncodeSettings(r);
  dir.write("options.dat", std::string(bytes.begin(), bytes.end()));
  dir.write("koord.dat", "");
  {
    auto w = StartWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(TForm1::TextOf(w->form->settingsTab->Edit5), "old-file-pass");
    ASSERT_TRUE(w->form->FormClose());
  }
  EXPECT_TRUE(ReadSettingsFile("options.dat").Password.empty());
  EXPECT_EQ(PasswordStore().Load(std::chrono::seconds(5)).value_or(""), "old-file-pass");
  auto w = StartWindow();
  // Read from the store once the window runs, not before it shows.
  EXPECT_EQ(TForm1::TextOf(w->form->settingsTab->Edit5), "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->form->settingsTab->Edit5->text().isEmpty(); }, 5000));
  EXPECT_EQ(TForm1::TextOf(w->form->settingsTab->Edit5), "old-file-pass");
  // Clearing the field removes it from the store at the next close.
  w->form->settingsTab->Edit5->clear();
  ASSERT_TRUE(w->form->FormClose());
  PasswordStore store;
  EXPECT_FALSE(store.Load(std::chrono::seconds(5)).has_value());
  EXPECT_EQ(store.LastStatus(), PasswordStoreStatus::NotFound);
}

// A password typed into the field is in the store before the close, which
// then has nothing to ask of it.
TEST(SettingsPassword, AnEnteredPasswordIsStoredAtOnce) {
  TempWorkDir dir;
  WriteListFiles(dir);
  TSettingsRecord r;
  r.PollPeriod = 5;
  auto bytes = EncodeSettings(r);
  dir.write("options.dat", std::string(bytes.begin(), bytes.end()));
  dir.write("koord.dat", "");
  auto w = StartWindow();
  QCoreApplication::processEvents();
  w->form->settingsTab->Edit5->setText(QStringLiteral("typed-now"));
  emit w->form->settingsTab->Edit5->editingFinished();
  ASSERT_TRUE(QTest::qWaitFor([] { return PasswordStore().Load(std::chrono::seconds(5)).value_or("") == "typed-now"; },
                              5000));
  EXPECT_EQ(w->form->StatusBar1->PanelText(kMessagePanel), "");
}
