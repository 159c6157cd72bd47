// The address lookup inside a build: the request, its user agent, what the
// message line shows, and when no request may go out.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include "map/AddressLookup.h"
#include "map/HttpClient.h"
#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

class AddressTest : public MapViewTest {
 protected:
  // Brings the window to the state in which a lookup is due: a service in the configuration, a
  // phone, a password and the tick. The tiles get their reply here, while the address reply is
  // left for the test to script.
  void StartWithService(bool useCache = false) {
    Start(Settings(useCache), "[General]\nAddressServiceBaseUrl=" + server.base() + "\n");
    form().settingsTab->Edit6->setText(QStringLiteral("89001234567"));
    form().settingsTab->Edit5->setText(QStringLiteral("p&ss w=1"));
    form().settingsTab->CheckBox1->setChecked(true);
    server.Script("/kh", {.body = Encoded(Solid(Qt::red), "JPG")});
  }
  std::string Message() { return form().StatusBar1->PanelText(kMessagePanel); }
};

TEST_F(AddressTest, AskedFirstWithTheFormAgentThenWithTheTileAgent) {
  StartWithService();
  const std::string reply = Ru("ул. Ленина, 1\r\nИркутск\r\n");
  server.Script("/g/addr.pl", {.body = reply, .contentType = "text/plain; charset=windows-1251"});

  BuildAndWait();
  auto all = server.Requests();
  // One lookup and ten tile requests. The traffic sum below has the same parts: the raw address
  // reply plus ten times the size of the encoded tile.
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[0].target, "/g/addr.pl?B=52.276246&L=104.281969&tel=89001234567&pass=p%26ss%20w%3D1")
      << "first, before any tile; user texts cannot add query keys";
  EXPECT_EQ(all[0].Header("user-agent"), kFormUserAgent);
  EXPECT_EQ(Message(), Ru("ул. Ленина, 1 Иркутск"));
  EXPECT_EQ(Traffic(), static_cast<long>(reply.size() + 10 * Encoded(Solid(Qt::red), "JPG").size()));

  // South and west: the digits go without a sign. An empty phone is sent empty.
  SetPosition("33.900000", "70.600000", /*north=*/false, /*east=*/false);
  form().settingsTab->Edit6->clear();
  BuildAndWait();
  // The list spans both builds, so entry 1 is the lookup of the second one.
  auto lookups = RequestsTo("/g/addr.pl");
  ASSERT_EQ(lookups.size(), 2u);
  EXPECT_EQ(lookups[1].target, "/g/addr.pl?B=33.900000&L=70.600000&tel=&pass=p%26ss%20w%3D1");
  EXPECT_EQ(lookups[1].Header("user-agent"), kTileUserAgent) << "the tile downloads changed the client's agent";
}

TEST_F(AddressTest, NoRequestUnlessEveryConditionHolds) {
  // Each row breaks one of the four conditions and keeps the other three.
  struct Case {
    const char* name;
    bool service;
    const char* phone;
    const char* password;
    bool ticked;
  } const cases[] = {
      {"phone not entered", true, "80000000000", "secret", true},
      {"no password", true, "89001234567", "", true},
      {"address unticked", true, "89001234567", "secret", false},
      {"no service configured", false, "89001234567", "secret", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window is closed before the directory its tiles are kept in goes away. The explicit
    // reset of the directory matters too: a plain assignment would construct the new one while the
    // old one still existed.
    window.reset();
    work.reset();
    work = std::make_unique<TempWorkDir>();
    Start(Settings(/*useCache=*/true), c.service ? "[General]\nAddressServiceBaseUrl=" + server.base() + "\n" : "");
    server.Script("/g/addr.pl", {.body = "somewhere"});
    form().settingsTab->Edit6->setText(QString::fromLatin1(c.phone));
    form().settingsTab->Edit5->setText(QString::fromLatin1(c.password));
    form().settingsTab->CheckBox1->setChecked(c.ticked);
    // The marker must survive the build. An empty line afterwards would mean that the lookup had
    // got as far as clearing it.
    form().StatusBar1->SetPanelText(kMessagePanel, "before");
    BuildAndWait();
    EXPECT_TRUE(RequestsTo("/g/addr.pl").empty());
    EXPECT_EQ(Message(), "before");
  }
}

TEST_F(AddressTest, StopDuringTheLookupShowsNoAddressAndFetchesOnlyTheCentre) {
  StartWithService();
  // Three bytes arrive and then nothing, which keeps the lookup open until the stop; a complete
  // reply could be over before the button is pressed.
  server.Script("/g/addr.pl", {.body = "far away", .ending = ScriptedReply::Ending::kStall, .sentBytes = 3});
  form().StatusBar1->SetPanelText(kMessagePanel, "before");
  form().Button1Click();
  // Stop only once the server has seen the lookup, or the click could come before there is a
  // request to break off.
  ASSERT_TRUE(WaitForRequests(1));
  form().Button2Click();
  ASSERT_TRUE(WaitForBuilds(std::chrono::seconds(10)));

  // Empty rather than "before": the line was cleared ahead of the request, and the three bytes
  // received are not shown.
  EXPECT_EQ(Message(), "");
  auto all = server.Requests();
  ASSERT_EQ(all.size(), 2u) << "the lookup and the centre tile";
  EXPECT_EQ(all[1].target.substr(0, 3), "/kh");
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 1);
  // The sum is exactly one tile, so the three bytes of the broken lookup are not in it.
  EXPECT_EQ(Traffic(), static_cast<long>(Encoded(Solid(Qt::red), "JPG").size()))
      << "the centre tile's body is counted though not kept";
  EXPECT_FALSE(work->exists(std::string("sat/") + kCentreQuadKey + ".jpg"));
}

// A run of line breaks, of whatever mix of CR and LF, becomes a single space, and a run at the end
// disappears: "a\n\n\nb" gives "a b" and "street 1\r\ncity\n" gives "street 1 city". A run at the
// start is not trimmed and stays as one space.
TEST(AddressMessage, OneLineForTheStatusBar) {
  struct Case {
    std::string body, line;
  } const cases[] = {
      {"", ""},
      {"street 1", "street 1"},
      {"street 1\r\n", "street 1"},
      {"street 1\r\ncity\n", "street 1 city"},
      {"a\n\n\nb", "a b"},
      {"\r\nlead", " lead"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressMessage(c.body), c.line) << c.body;
}

}  // namespace
