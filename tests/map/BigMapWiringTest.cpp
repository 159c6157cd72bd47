// The large map window as the main window opens and keeps it, offscreen, its
// tiles and the main view's from the recording server: the button and F11,
// where it opens, settings passed on as they change, reports and double
// clicks followed both ways, the track, the traffic, the connections of both
// windows together, and the close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "coords/PositionText.h"
#include "map/HttpClient.h"
#include "map/MapViewHarness.h"
#include "map/TileGeometry.h"
#include "phone/ShownReport.h"
#include "ui/BigMapLink.h"
#include "ui/BigMapWindow.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

using namespace std::chrono_literals;

const QColor kSatelliteColour(60, 130, 200);
const QColor kStreetColour(70, 160, 70);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);

// The quadtree key of a satellite request, whose length is its level; empty for another form.
std::string KeyOf(const std::string& target) {
  const size_t at = target.find("&t=");
  return at == std::string::npos ? std::string() : target.substr(at + 3);
}

double FieldValue(const MaskEdit* field) {
  double value = 0;
  EXPECT_TRUE(TryParseFloat(MaskedToDegrees(field->MaskedText(), field->EditMask()), value));
  return value;
}

class BigMapWiringTest : public MapViewTest {
 protected:
  void SetUp() override {
    Start(Settings(/*useCache=*/false));
    Serve(0ms);
  }
  void Serve(std::chrono::milliseconds delay) {
    satelliteBody = Encoded(Solid(kSatelliteColour), "JPG");
    server.Script("/kh", {.body = satelliteBody, .contentType = "image/jpeg", .delay = delay});
    server.Script("/mt", {.body = Encoded(Solid(kStreetColour), "PNG"), .contentType = "image/png", .delay = delay});
    server.Script("/second/mt", {.body = Encoded(Solid(kStreetColour), "PNG"), .contentType = "image/png"});
  }
  BigMapWindow* Big() { return form().BigMap(); }
  BigMapView& View() { return form().BigMap()->View(); }
  // Opens it as the button does, and waits until it is on the screen.
  void Open() {
    form().OpenBigMap();
    ASSERT_NE(Big(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Big()));
  }
  ::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > limit.count()) return ::testing::AssertionFailure() << "timed out";
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Settle() {
    return WaitFor([this] { return View().Settled(); });
  }
  // The view's pixel of a position, as the view places it.
  QPointF At(double lat, double lon) {
    double x = 0, y = 0;
    LatLonToWorld(View().Level(), lat, lon, x, y);
    const double left = std::llround(View().CentrePixel().x() - View().width() / 2.0);
    const double top = std::llround(View().CentrePixel().y() - View().height() / 2.0);
    return {x - left, y - top};
  }
  // Where the view draws the marker of a position: from its exact centre.
  QPointF MarkerAt(double lat, double lon) {
    double x = 0, y = 0;
    LatLonToWorld(View().Level(), lat, lon, x, y);
    return {x - View().CentrePixel().x() + View().width() / 2.0, y - View().CentrePixel().y() + View().height() / 2.0};
  }
  QRgb PixelAt(QPointF p) {
    return View().grab().toImage().pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  }
  void DoubleClick(QPoint at) {
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&View(), &twice);
  }
  std::vector<std::string> TargetsFrom(size_t first) const {
    std::vector<std::string> out;
    const auto requests = server.Requests();
    for (size_t i = first; i < requests.size(); ++i) out.push_back(requests[i].target);
    return out;
  }

  std::string satelliteBody;
};

TEST_F(BigMapWiringTest, TheButtonAndF11OpenOneWindowAndRaiseIt) {
  form().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  auto* button = form().findChild<QPushButton*>(QStringLiteral("BigMapButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QString::fromUtf8("Большая карта"));
  EXPECT_TRUE(button->isVisible());
  // Beside the tabs, over nothing of the map tab, and within the window's width.
  const QRect place(button->mapTo(&form(), QPoint(0, 0)), button->size());
  EXPECT_FALSE(place.intersects(QRect(form().TabSheet1->mapTo(&form(), QPoint(0, 0)), form().TabSheet1->size())));
  EXPECT_LE(place.right(), form().width());
  EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption whole";
  form().PageControl1->setCurrentWidget(form().TabSheet2);
  EXPECT_FALSE(button->isVisible()) << "a control of the map tab";
  form().PageControl1->setCurrentWidget(form().TabSheet1);
  EXPECT_TRUE(button->isVisible());

  EXPECT_EQ(Big(), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  BigMapWindow* first = Big();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
  EXPECT_EQ(first->windowTitle(), QString::fromUtf8("Большая карта"));
  EXPECT_TRUE(first->isWindow());

  // F11 on the main window brings the same window up, open or closed by the user.
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "closed by the user" : "open");
    if (closedFirst) first->close();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(form().mapTab->MaskEdit1, Qt::Key_F11);
    EXPECT_EQ(Big(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
  }
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) windows += qobject_cast<BigMapWindow*>(w) ? 1 : 0;
  EXPECT_EQ(windows, 1);
}

// It opens where a build started now would show the map: the fields read in
// their notation with their letters, the zoom box's level; fields the window
// refuses give the point of empty fields. Opened again after it was closed,
// it goes where the main view is then.
TEST_F(BigMapWiringTest, ItOpensWhereABuildOfTheFieldsWouldShowTheMap) {
  struct Case {
    const char* name;
    QRadioButton* SettingsTab::*notation;
    std::string lat, lon;
    const char *latLetter, *lonLetter;
    const char* level;
    double expectedLat, expectedLon;
    int expectedLevel;
  } const cases[] = {
      {"decimal degrees", &SettingsTab::RadioButton1, "52.276246", "104.281969", "С", "В", "18", 52.276246, 104.281969,
       18},
      {"south and west", &SettingsTab::RadioButton1, "33.900000", "70.600000", "Ю", "З", "11", -33.9, -70.6, 11},
      {"degrees and minutes", &SettingsTab::RadioButton2, "52 16.5748", "104 16.9181", "С", "В", "5", 52 + 16.5748 / 60,
       104 + 16.9181 / 60, 5},
      {"a latitude past the pole", &SettingsTab::RadioButton1, "95.000000", "104.281969", "С", "В", "7", 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1::SetTicked(form().settingsTab->*c.notation, true);
    form().mapTab->MaskEdit1->SetMaskedText(c.lat);
    form().mapTab->MaskEdit2->SetMaskedText(c.lon);
    form().mapTab->Edit3->setText(QString::fromUtf8(c.latLetter));
    form().mapTab->Edit4->setText(QString::fromUtf8(c.lonLetter));
    form().mapTab->ComboBox1->setCurrentText(QString::fromLatin1(c.level));
    Open();
    EXPECT_EQ(View().Level(), c.expectedLevel);
    EXPECT_NEAR(View().Centre().lat, c.expectedLat, 1e-6);
    EXPECT_NEAR(View().Centre().lon, c.expectedLon, 1e-6);
    Big()->close();
  }
}

TEST_F(BigMapWiringTest, ItFetchesTheMainViewsLayerAndCountsItsTraffic) {
  Open();
  ASSERT_TRUE(Settle());
  const auto requests = server.Requests();
  ASSERT_GE(requests.size(), View().VisibleTiles().size());
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.target.rfind("/kh?v=24&t=", 0), 0u) << r.target;
    EXPECT_EQ(KeyOf(r.target).size(), 18u) << r.target;
    EXPECT_EQ(r.Header("user-agent"), kTileUserAgent);
  }
  const QPointF middle(View().width() / 2.0 + 90, View().height() / 2.0 + 70);
  EXPECT_TRUE(Near(QColor(PixelAt(middle)), kSatelliteColour));
  EXPECT_EQ(Traffic(), static_cast<long>(requests.size() * satelliteBody.size()));
}

// Each setting a tile request reads, changed while the window is open, makes
// it ask again with the new one; a change that leaves them as they were asks
// for nothing.
TEST_F(BigMapWiringTest, ChangedTileSettingsReachTheWindow) {
  Open();
  ASSERT_TRUE(Settle());
  SettingsTab& s = *form().settingsTab;
  const std::string proxied = server.base() + "/second/mt?v=w3.1&";
  struct Case {
    const char* name;
    std::function<void()> change;
    bool newSettings;
    std::string prefix;  // of every request after the change; empty: none at all
  } const cases[] = {
      {"satellite version", [&] { s.SpinEdit2->SetValue(31); }, true, "/kh?v=31&t="},
      {"the same version typed again", [&] { s.SpinEdit2->findChild<QLineEdit*>()->setText("031"); }, false, ""},
      {"street-map layer", [&] { TForm1::SetTicked(form().mapTab->RadioButton5, true); }, true, "/mt?v=w2.87&"},
      {"map version", [&] { s.Edit2->setText("3.1"); }, true, "/mt?v=w3.1&"},
      {"another server",
       [&] {
         FillSourceBox(s.ComboBox5, {server.base() + "/", server.base() + "/second/"});
         s.ComboBox5->setCurrentIndex(1);
       },
       true, "/second/mt?v=w3.1&"},
      {"proxy",
       [&] {
         s.Edit1->setText("127.0.0.1");
         s.SpinEdit1->SetValue(server.port());
       },
       true, proxied},
      // Every tile in view is in the cache by now.
      {"cache option", [&] { s.CheckBox3->setChecked(true); }, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t generation = View().Loader().Generation();
    const size_t before = server.Requests().size();
    c.change();
    if (c.newSettings) {
      ASSERT_TRUE(WaitFor([&] { return View().Loader().Generation() != generation; }, 5s));
    } else {
      QTest::qWait(static_cast<int>(BigMapLink::kSettle.count()) * 2);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(View().Loader().Generation() != generation, c.newSettings);
    const std::vector<std::string> targets = TargetsFrom(before);
    if (c.prefix.empty()) {
      EXPECT_TRUE(targets.empty()) << targets.front();
    } else {
      EXPECT_GE(targets.size(), View().VisibleTiles().size());
      for (const std::string& t : targets) EXPECT_EQ(t.rfind(c.prefix, 0), 0u) << t;
    }
  }
  EXPECT_TRUE(session().Builds().Idle()) << "the main view built nothing meanwhile";
}

// A report moves both views; a double click in the large one chooses the
// main view's position, which is built there at its own level, and the large
// one stays where it is with the marker on the new point.
TEST_F(BigMapWiringTest, ReportsAndDoubleClicksMoveTheOtherWindow) {
  Open();
  ShownReport report;
  report.lat = "52.300000";
  report.lon = "104.310000";
  report.hemispheres = {'N', 'E'};
  report.historyLat = report.lat;
  report.historyLon = report.lon;
  report.status = "lat:52.300000 long:104.310000";
  emit window->program().phone().ReportShown(report);
  EXPECT_NEAR(View().Centre().lat, 52.3, 1e-6);
  EXPECT_NEAR(View().Centre().lon, 104.31, 1e-6);
  ASSERT_TRUE(WaitForBuilds());
  MapOrigin expected;
  LatLonToTile(18, 52.3, 104.31, expected);
  EXPECT_EQ(session().origin.MapOriginX, expected.MapOriginX) << "the main view was built there";
  EXPECT_EQ(PixelAt(MarkerAt(52.3, 104.31)), kRed);

  // A report without a fix: its marker is the grey one of a last known position.
  report.lat = "52.280000";
  report.currentFix = false;
  emit window->program().phone().ReportShown(report);
  ASSERT_TRUE(WaitForBuilds());
  EXPECT_NEAR(View().Centre().lat, 52.28, 1e-6);
  EXPECT_EQ(PixelAt(MarkerAt(52.28, 104.31)), kGrey);

  // The double click needs no pointer option: the large window always shows the position.
  ASSERT_FALSE(form().settingsTab->CheckBox4->isChecked());
  struct Case {
    const char* name;
    double lat, lon;
    const char *latLetter, *lonLetter;
  } const cases[] = {{"north-east", 52.276246, 104.281969, "С", "В"}, {"south-west", -33.9, -70.6, "Ю", "З"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View().ShowAt(GeoPoint{c.lat, c.lon}, 16);
    TForm1::SetTicked(form().settingsTab->RadioButton3, true);
    const GeoPoint centre = View().Centre();
    const QPoint at(View().width() / 2 - 111, View().height() / 2 + 77);
    const int32_t px = static_cast<int32_t>(std::llround(View().CentrePixel().x() - View().width() / 2.0) + at.x());
    const int32_t py = static_cast<int32_t>(std::llround(View().CentrePixel().y() - View().height() / 2.0) + at.y());
    double lat = 0, lon = 0;
    PixelToLatLon(16, px, py, lat, lon);
    const std::string text = PositionText(lat, lon, 1);
    DoubleClick(at);

    EXPECT_TRUE(form().settingsTab->RadioButton1->isChecked());
    EXPECT_EQ(form().mapTab->Edit3->text(), QString::fromUtf8(c.latLetter));
    EXPECT_EQ(form().mapTab->Edit4->text(), QString::fromUtf8(c.lonLetter));
    EXPECT_NEAR(FieldValue(form().mapTab->MaskEdit1), std::abs(lat), 1e-6);
    EXPECT_NEAR(FieldValue(form().mapTab->MaskEdit2), std::abs(lon), 1e-6);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(text));
    ASSERT_TRUE(WaitForBuilds());
    double builtLat = 0, builtLon = 0;
    ASSERT_TRUE(TryParseFloat(text.substr(0, text.find(' ')), builtLat));
    ASSERT_TRUE(TryParseFloat(text.substr(text.find(' ') + 1), builtLon));
    LatLonToTile(18, builtLat, builtLon, expected);
    EXPECT_EQ(session().origin.MapOriginX, expected.MapOriginX);
    EXPECT_EQ(session().origin.MapOriginY, expected.MapOriginY);
    EXPECT_EQ(session().origin.MapZoom, 18) << "at the main view's own level";
    EXPECT_EQ(View().Centre().lat, centre.lat) << "the large window stays";
    EXPECT_EQ(View().Centre().lon, centre.lon);
    EXPECT_EQ(PixelAt(MarkerAt(builtLat, builtLon)), kRed) << "the main view's marker";
  }
}

TEST_F(BigMapWiringTest, TheNotationOfTheFieldsIsThePointersToo) {
  Open();
  const QPoint at(View().width() / 2 + 40, View().height() / 2 - 30);
  for (int notation : {2, 3, 1}) {
    SCOPED_TRACE(notation);
    QRadioButton* buttons[] = {form().settingsTab->RadioButton1, form().settingsTab->RadioButton2,
                               form().settingsTab->RadioButton3};
    TForm1::SetTicked(buttons[notation - 1], true);
    ASSERT_TRUE(WaitFor(
        [&] {
          QTest::mouseMove(&View(), at + QPoint(1, 0));
          QTest::mouseMove(&View(), at);
          const double left = std::llround(View().CentrePixel().x() - View().width() / 2.0);
          const double top = std::llround(View().CentrePixel().y() - View().height() / 2.0);
          double lat = 0, lon = 0;
          PixelToLatLon(View().Level(), static_cast<int32_t>(left + at.x()), static_cast<int32_t>(top + at.y()), lat,
                        lon);
          return Big()->Pointer().text() == FromCp1251(PositionText(lat, lon, notation));
        },
        3s));
  }
}

// The history's rows are the track of both windows: each change reaches the
// large one's picture of it.
TEST_F(BigMapWiringTest, HistoryLinesReachTheTrackOfTheLargeWindow) {
  Open();
  ASSERT_TRUE(Settle());
  // The view's first picture of the track may still be on its way.
  QTest::qWait(50);
  window->history().AddHistoryLine("52.276246", "104.281969", "");
  const QPointF start = At(52.276246, 104.281969);
  ASSERT_TRUE(WaitFor([&] { return View().TrackRepaint().contains(start.toPoint()); }, 3s));
  QTest::qWait(50);
  window->history().AddHistoryLine("52.277000", "104.283500", "");
  const QPointF end = At(52.277, 104.2835);
  ASSERT_TRUE(WaitFor([&] { return View().TrackRepaint().contains(end.toPoint()); }, 3s));
  ASSERT_TRUE(WaitFor([&] { return PixelAt((start + end) / 2) == MapTrack::kColour; }, 3s));
}

// The main view and the large window ask the same server at once; the
// program's client holds its two connections for both, and the main view's
// requests stay what they were without the large window.
TEST_F(BigMapWiringTest, BothWindowsFetchingHoldTwoConnectionsAndTheMainViewAsksAsBefore) {
  Serve(40ms);
  using Request = std::tuple<std::string, std::string, std::string>;  // target, agent, accept
  auto mainRequests = [this](size_t first) {
    std::multiset<Request> out;
    const auto requests = server.Requests();
    for (size_t i = first; i < requests.size(); ++i) {
      const RecordedRequest& r = requests[i];
      if (KeyOf(r.target).size() == 18) out.insert({r.target, r.Header("user-agent"), r.Header("accept")});
    }
    return out;
  };
  BuildAndWait();
  const std::multiset<Request> alone = mainRequests(0);
  ASSERT_EQ(alone.size(), 9u) << "the nine cells";

  // The large window at level 17, so that its requests tell themselves apart.
  form().mapTab->ComboBox1->setCurrentText("17");
  const size_t before = server.Requests().size();
  Open();
  form().mapTab->ComboBox1->setCurrentText("18");
  ASSERT_TRUE(WaitForRequests(before + 2));
  BuildAndWait();
  ASSERT_TRUE(Settle());
  EXPECT_LE(server.MaxConcurrent(), 2);
  EXPECT_EQ(mainRequests(before), alone);
  // The large window was still fetching while the main view did.
  const auto requests = server.Requests();
  size_t firstMain = 0, lastMain = 0, bigBetween = 0;
  for (size_t i = before; i < requests.size(); ++i) {
    if (KeyOf(requests[i].target).size() != 18) continue;
    if (firstMain == 0) firstMain = i;
    lastMain = i;
  }
  for (size_t i = firstMain; i < lastMain; ++i) bigBetween += KeyOf(requests[i].target).size() == 17 ? 1 : 0;
  EXPECT_GT(bigBetween, 0u);
}

TEST_F(BigMapWiringTest, TheCloseDestroysTheWindowAndBreaksOffItsTransfers) {
  server.Script("/kh", {.body = satelliteBody, .ending = ScriptedReply::Ending::kStall, .sentBytes = 100});
  Open();
  ASSERT_TRUE(WaitForRequests(2));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(form().close());
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(Big(), nullptr);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<BigMapWindow*>(w), nullptr);
  form().OpenBigMap();
  EXPECT_EQ(Big(), nullptr) << "nothing opens once the program is closing";
}

}  // namespace
