// Two trackers through the real window, the simulated modem and the tile
// server: each one's reports land in its own history and track log, both are
// drawn on the map in their colours, a command goes to the chosen tracker's
// number, and after a restart in the same folder both tracks are back.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PhoneWindowFixture.h"
#include "coords/CoordText.h"
#include "history/HistoryModel.h"
#include "history/TrackLog.h"
#include "map/TileGeometry.h"
#include "shell/TrackerListModel.h"
#include "ui/Form2.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

namespace {

using modem_sim::Memory;

constexpr char kCar[] = "+79161234567";
constexpr char kDog[] = "+79161234568";
constexpr char kTime[] = "24/03/05,14:22:33+12";
constexpr char kDogId[] = "t9161234568";
// Some seventy metres apart: one view at zoom 18 shows both.
constexpr double kCarLat = 55.7534, kCarLon = 37.6210;
constexpr double kDogLat = 55.7540, kDogLon = 37.6220;
constexpr QRgb kCarColour = qRgb(0x00, 0x66, 0xff);
constexpr QRgb kDogColour = qRgb(0xe6, 0x19, 0x4b);

class TrackersE2ETest : public PhoneWindowTest {
 protected:
  TrackersE2ETest() {
    settings_.TrackerPhone = kCar;
    dir_.write("trackers.txt",
               std::string("main\tМашина\t\t#0066ff\t\n") + kDogId + "\tСобака\t" + kDog + "\t#e6194b\t\n");
  }

  TrackerState& trackers() { return window_->program().tracker(); }
  std::vector<std::string> HistoryOf(const std::string& id) { return trackers().HistoryOf(id)->Lines().ToVector(); }
  std::vector<TrackPoint> Logged(const std::string& id) {
    std::vector<TrackPoint> points;
    TrackLog(trackers().TrackLogFolderOf(id)).ForEachPoint([&](const TrackPoint& p) { points.push_back(p); });
    return points;
  }
  // Where a position falls on the overlay of the view shown now.
  QPoint InView(double lat, double lon) {
    const MapOrigin& origin = window_->program().session().origin;
    MapOrigin scratch;
    const TilePosition p = LatLonToTile(origin.MapZoom, lat, lon, scratch);
    return {p.PixelX - origin.MapOriginX, p.PixelY - origin.MapOriginY};
  }
  QRgb OverlayAt(QPoint at) { return form().mapTab->PaintBox1->Image().pixel(at); }
};

TEST_F(TrackersE2ETest, EachTrackerHasItsHistoryTrackMarkerAndCommandsAndAllOfItComesBackAfterARestart) {
  // The reports are the three layouts' first: only the number tells whose they are.
  sim_.StoreAt(Memory::kPhone, 1, {"89161234567", kTime, "TR101 GPS:55.7534,37.6210 A"});
  sim_.StoreAt(Memory::kPhone, 2, {kDog, kTime, "TR102 GPS:55.7540,37.6220 A"});
  sim_.StoreAt(Memory::kPhone, 3, {"+79990000000", kTime, "TR101 GPS:10.0000,10.0000 A"});
  ConnectDirectly();
  RunOnePass();

  const std::vector<std::string> car = HistoryOf("main");
  const std::vector<std::string> dog = HistoryOf(kDogId);
  ASSERT_EQ(car.size(), 1u);
  ASSERT_EQ(dog.size(), 1u);
  EXPECT_EQ(car[0].substr(0, 17), "55.7534 37.6210 (");
  EXPECT_EQ(dog[0].substr(0, 17), "55.7540 37.6220 (");
  EXPECT_EQ(Status(), Ru("Удалено: ") + "TR101 GPS:10.0000,10.0000 A") << "a stranger's report is no one's";
  ASSERT_EQ(Logged("main").size(), 1u);
  ASSERT_EQ(Logged(kDogId).size(), 1u);
  EXPECT_NEAR(Logged("main")[0].lat, kCarLat, 1e-9);
  EXPECT_NEAR(Logged(kDogId)[0].lat, kDogLat, 1e-9);
  EXPECT_TRUE(dir_.exists(std::string("history/") + kDogId));

  // The map followed the last report and draws both trackers in their colours.
  EXPECT_EQ(MaskedToDegrees(form().mapTab->MaskEdit1->MaskedText(), form().mapTab->MaskEdit1->EditMask()), "55.754000");
  EXPECT_EQ(OverlayAt(InView(kCarLat, kCarLon)), kCarColour);
  EXPECT_EQ(OverlayAt(InView(kDogLat, kDogLon)), kDogColour);

  // A command to the dog goes to the dog's number, with the sender's checks.
  form().mapTab->TrackerBox->setCurrentIndex(1);
  form().mapTab->ComboBox3->setEditText(QString::fromLatin1("WHERE"));
  form().mapTab->Button3->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form().mapTab->Button3->isEnabled(); }, 90000));
  const std::vector<modem_sim::SentSms> sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].number, kDog);
  EXPECT_EQ(sent[0].text, "WHERE");
  EXPECT_NE(dir_.read("SMS.txt").find("WHERE" + Ru(" - успешно отправлено на номер ") + kDog), std::string::npos);
  form().mapTab->ComboBox3->setEditText(QString::fromUtf8("где ты"));
  form().mapTab->Button3->click();
  EXPECT_EQ(Status(), Ru("Допускаются только латинские буквы в тексте СМС."));
  EXPECT_EQ(sim_.Sent().size(), 1u);

  // A new program and new windows in the same folder.
  window_.reset();
  window_ = std::make_unique<WindowFixture>(ProgramOptionsForTest());
  WaitForWorkersToEnd();
  ASSERT_TRUE(window_->errorBoxes.isEmpty()) << window_->errorBoxes.join('\n').toStdString();
  ASSERT_EQ(HistoryOf("main").size(), 1u);
  ASSERT_EQ(HistoryOf(kDogId).size(), 1u);
  EXPECT_EQ(HistoryOf(kDogId)[0].substr(0, 20), "55.754000 37.622000 ");
  EXPECT_EQ(window_->history().Lines(), HistoryOf("main")) << "the history window shows the first tracker's";
  form().Button1Click();
  WaitForWorkersToEnd();
  EXPECT_EQ(OverlayAt(InView(kCarLat, kCarLon)), kCarColour);
  EXPECT_EQ(OverlayAt(InView(kDogLat, kDogLon)), kDogColour);
}

}  // namespace
