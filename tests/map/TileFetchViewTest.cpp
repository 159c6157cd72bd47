// Tiles through the real window: request forms, cache use, failed and broken
// transfers, the proxy, and what each leaves in the cache, the cells and the
// traffic counter.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <thread>

#include "common/Workers.h"
#include "map/HttpClient.h"
#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

const QColor kTileColour(200, 40, 160);
const QColor kPlaceholderColour(Qt::gray);

enum class Layer { kSatellite, kStreetMap, kNeither };

// Sets both buttons from the layer asked for, so the result does not depend on what an earlier
// case left ticked. For kNeither both get false, and RadioButton4 is unticked once more after
// RadioButton5 has been set.
void SelectLayer(TForm1& form, Layer layer) {
  TForm1::SetTicked(form.mapTab->RadioButton4, layer == Layer::kSatellite);
  TForm1::SetTicked(form.mapTab->RadioButton5, layer == Layer::kStreetMap);
  if (layer == Layer::kNeither) TForm1::SetTicked(form.mapTab->RadioButton4, false);
}

class TileFetchTest : public MapViewTest {
 protected:
  // Scripts both paths at once, so a test can change layers without scripting again. Both layers
  // serve the same colour, so the cells cannot tell which one was used; the request targets and
  // file names do that.
  void ServeTiles() {
    server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG"), .contentType = "image/jpeg"});
    server.Script("/mt", {.body = Encoded(Solid(kTileColour), "PNG"), .contentType = "image/png"});
  }
};

TEST_F(TileFetchTest, EachLayerSendsItsRequestFormAndCachesUnderItsName) {
  struct Case {
    const char* name;
    Layer layer;
    std::string centreTarget;
    std::string centreFile;
  } const cases[] = {
      {"satellite", Layer::kSatellite, "/kh?v=24&t=trsqtrtrqqqsttsrss", "sat/trsqtrtrqqqsttsrss.jpg"},
      {"street map", Layer::kStreetMap, "/mt?v=w2.87&x=103503&y=43131&zoom=0", "sat/map/18_103503_43131.png"},
      // Neither ticked: street-map requests and PNG pictures under quadtree names.
      {"neither", Layer::kNeither, "/mt?v=w2.87&x=103503&y=43131&zoom=0", "sat/trsqtrtrqqqsttsrss.png"},
  };
  Start(Settings(/*useCache=*/false));
  ServeTiles();
  // Requests logged before the current case: 0, 9, then 18, as one server and one window serve all
  // three. It is also the index of the case's first request, the centre tile.
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectLayer(form(), c.layer);
    BuildAndWait();
    auto requests = server.Requests();
    // Must stop the test on a wrong count, because requests[seen] is read next.
    ASSERT_EQ(requests.size(), seen + 9) << "nine tiles, the centre one once also with the cache off";
    EXPECT_EQ(requests[seen].target, c.centreTarget);
    for (size_t i = seen + 1; i < requests.size(); ++i) EXPECT_NE(requests[i].target, c.centreTarget);
    EXPECT_EQ(requests[seen].Header("user-agent"), kTileUserAgent);
    EXPECT_EQ(requests[seen].Header("accept"), "text/html, */*");
    EXPECT_TRUE(work->exists(c.centreFile));
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kTileColour));
    EXPECT_EQ(form().mapTab->ProgressBar1->value(), form().mapTab->ProgressBar1->maximum());
    EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
    seen = requests.size();
  }
  // The satellite file from the first case is still there, since the two later cases write under
  // other names.
  const std::string body = work->read("sat/trsqtrtrqqqsttsrss.jpg");
  EXPECT_EQ(body, Encoded(Solid(kTileColour), "JPG")) << "the cache holds the body byte for byte";
  // The window's counter adds up over the three builds: nine JPG bodies from the satellite layer,
  // then nine PNG bodies each for the street map and for neither.
  EXPECT_EQ(Traffic(), static_cast<long>(9 * Encoded(Solid(kTileColour), "JPG").size() +
                                         18 * Encoded(Solid(kTileColour), "PNG").size()));
}

TEST_F(TileFetchTest, SwitchingTheLayerShowsTheViewInItOnceOneIsShown) {
  Start(Settings(/*useCache=*/false));
  ServeTiles();
  QTest::mouseClick(form().mapTab->RadioButton5, Qt::LeftButton);
  // Waiting first gives a build wrongly started by the click time to show up in the server's log.
  ASSERT_TRUE(WaitForBuilds());
  EXPECT_TRUE(server.Requests().empty()) << "no view shown yet: the switch only selects the layer";

  BuildAndWait();
  ASSERT_EQ(RequestsTo("/mt").size(), 9u);
  QTest::mouseClick(form().mapTab->RadioButton4, Qt::LeftButton);
  ASSERT_TRUE(WaitForBuilds());
  EXPECT_EQ(RequestsTo("/kh").size(), 9u) << "the view again, in the satellite layer";
  QTest::mouseClick(form().mapTab->RadioButton4, Qt::LeftButton);
  ASSERT_TRUE(WaitForBuilds());
  // Still the nine street-map requests plus the nine satellite ones, 9 + 9 = 18.
  EXPECT_EQ(server.Requests().size(), 18u) << "a click on the ticked layer builds nothing";
}

TEST_F(TileFetchTest, CachedTilesAreUsedOnlyWithTheCacheOption) {
  Start(Settings(/*useCache=*/true));
  ServeTiles();
  WriteTile(std::string("sat/") + kCentreQuadKey + ".jpg", Qt::blue);
  BuildAndWait();
  EXPECT_EQ(server.Requests().size(), 8u) << "the centre tile came from the cache";
  EXPECT_TRUE(CellShows(form(), 5, Qt::blue));
  EXPECT_TRUE(CellShows(form(), 1, kTileColour));

  // With the option off the cached file is fetched again and overwritten.
  form().settingsTab->CheckBox3->setChecked(false);
  BuildAndWait();
  // The log is cumulative: 8 from the first build plus all 9 from this one, the centre included.
  EXPECT_EQ(server.Requests().size(), 17u);
  EXPECT_TRUE(CellShows(form(), 5, kTileColour));
  EXPECT_EQ(work->read(std::string("sat/") + kCentreQuadKey + ".jpg"), Encoded(Solid(kTileColour), "JPG"));
}

TEST_F(TileFetchTest, RepliesThatAreNoTileShowThePlaceholderAndLeaveNoFile) {
  const std::string jpeg = Encoded(Solid(kTileColour), "JPG");
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool bodyCounted;
  } const cases[] = {
      {"not found", {.status = 404, .body = "<html>no such tile</html>"}, false},
      {"redirect", {.status = 302, .body = "moved", .headers = {{"Location", "http://127.0.0.1:1/kh"}}}, false},
      {"text page with a success status", {.body = "<html>quota exceeded</html>", .contentType = "text/html"}, true},
      {"empty body", {.body = ""}, true},
      {"picture cut short", {.body = jpeg.substr(0, jpeg.size() / 2)}, true},
      {"connection closed mid-body",
       {.body = jpeg, .ending = ScriptedReply::Ending::kCloseEarly, .sentBytes = jpeg.size() / 2},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, server and window, so traffic starts from zero and no tile is
    // carried over. The window goes before the folder it works in. The folder is reset explicitly
    // because the assignment alone would construct the new one before destroying the old.
    window.reset();
    work.reset();
    work = std::make_unique<TempWorkDir>();
    RecordingServer fresh;
    // The settings and the server address have to be in the folder before the window is created on
    // the line after.
    StageWorkFolder(*work, Settings(/*useCache=*/true), fresh.base() + "/");
    window = std::make_unique<WindowFixture>();
    SetPosition(kExampleLat, kExampleLon);
    fresh.Script("/kh", c.reply);
    form().mapTab->Cell(5)->SetImage(Solid(Qt::yellow));

    BuildAndWait();
    EXPECT_EQ(fresh.Requests().size(), 9u) << "nothing was cached: each cell asked for once";
    EXPECT_FALSE(work->exists(std::string("sat/") + kCentreQuadKey + ".jpg"));
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kPlaceholderColour));
    // The absolute value can be compared because the window is new: nine 27-byte quota pages make
    // 243, while the 404, the redirect and the broken transfer leave 0.
    EXPECT_EQ(Traffic(), c.bodyCounted ? static_cast<long>(9 * c.reply.body.size()) : 0L);
    EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
    // The server is local to this pass of the loop, so the window is destroyed here, before the
    // server it talks to.
    window.reset();
  }
}

TEST_F(TileFetchTest, StopBreaksOffAStalledTransferAndEndsTheBuild) {
  Start(Settings(/*useCache=*/false));
  const std::string jpeg = Encoded(Solid(kTileColour), "JPG");
  // Sends 100 bytes of the picture and then leaves the connection open and silent, so the transfer
  // cannot finish by itself.
  server.Script("/kh", {.body = jpeg, .ending = ScriptedReply::Ending::kStall, .sentBytes = 100});
  form().Button1Click();
  // The stop must come while a transfer is under way; without this wait it could arrive before the
  // first request is sent.
  ASSERT_TRUE(WaitForRequests(1));
  form().Button2Click();
  ASSERT_TRUE(WaitForBuilds(std::chrono::seconds(10)));

  EXPECT_EQ(server.Requests().size(), 1u) << "after the stop the loop fetches nothing";
  // The broken-off centre tile still counts as one step, while its 100 received bytes do not count
  // as traffic.
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 1);
  EXPECT_EQ(Traffic(), 0);
  EXPECT_FALSE(work->exists(std::string("sat/") + kCentreQuadKey + ".jpg"));
  EXPECT_TRUE(CellShows(form(), 5, kPlaceholderColour));
  // The final marker is drawn after a stop too: centre of the overlay + (231, 47).
  EXPECT_EQ(form().mapTab->PaintBox1->Image().pixel(256 + 231, 256 + 47), qRgb(255, 0, 0));
}

TEST_F(TileFetchTest, ThroughAProxyTheRequestsCarryTheWholeAddress) {
  RecordingServer proxy;
  proxy.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG")});
  TSettingsRecord settings = Settings(/*useCache=*/false);
  settings.ProxyIp = "127.0.0.1";
  settings.ProxyPort = proxy.port();
  // Names under .test are reserved and belong to no real host, so tiles can arrive only if the
  // proxy answers for that name. The fixture's own server stays unused in this first build, which
  // the empty log below confirms.
  StageWorkFolder(*work, settings, "http://tiles.example.test/");
  window = std::make_unique<WindowFixture>();
  SetPosition(kExampleLat, kExampleLon);
  BuildAndWait();
  EXPECT_TRUE(server.Requests().empty());
  auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 9u);
  // A proxy needs the absolute address in the request line to know the target host; a direct
  // request carries just the path and query.
  EXPECT_EQ(requests[0].target, std::string("http://tiles.example.test/kh?v=24&t=") + kCentreQuadKey);
  EXPECT_TRUE(CellShows(form(), 9, kTileColour));

  // The proxy fields are read for every request: emptied, the next build goes direct.
  form().settingsTab->Edit1->clear();
  // Blue sets the direct tiles apart from those the proxy served.
  server.Script("/kh", {.body = Encoded(Solid(Qt::blue), "JPG")});
  // The address staged above leads nowhere without the proxy, so the entry is pointed at the real
  // server before building again.
  form().settingsTab->ComboBox2->setItemText(0, QString::fromStdString(server.base() + "/"));
  BuildAndWait();
  // Unchanged from the first build, so none of the new requests went through the proxy.
  EXPECT_EQ(proxy.Requests().size(), 9u);
  EXPECT_EQ(server.Requests().size(), 9u);
  EXPECT_TRUE(CellShows(form(), 9, Qt::blue));
}

}  // namespace
