// The view of the last close shown again at the next start: from plover.ini
// into a build, which takes every tile from the cache and asks nothing.
#include <filesystem>

#include "common/Cp1251.h"
#include "map/MapEngineFixture.h"
#include "map/SessionView.h"

namespace {

// All nine differ, so a tile put into the wrong cell fails the comparison.
const QColor kColours[9] = {Qt::red,     Qt::green,   Qt::blue,     Qt::cyan,     Qt::magenta,
                            Qt::yellow,  Qt::darkRed, Qt::darkBlue, Qt::darkCyan};

TEST(SessionView, TheBuildsTextsAndTheRememberedViewMeanTheSamePlace) {
  const RememberedView view{-33.9, 151.2, 18, ViewLayer::kSatellite};
  const ViewInputs in = ViewInputsOf(view);
  EXPECT_EQ(in.latitude, "-33.900000");
  EXPECT_EQ(in.longitude, "151.200000");
  EXPECT_EQ(in.zoom, "18");
  const std::optional<RememberedView> back = ViewOf(in, ViewLayer::kSatellite);
  ASSERT_TRUE(back.has_value());
  EXPECT_DOUBLE_EQ(back->latitude, -33.9);
  EXPECT_DOUBLE_EQ(back->longitude, 151.2);
  EXPECT_EQ(back->level, 18);

  // Each entry has one bad field: an empty zoom, a zoom of 21, a latitude that is no number, and a
  // latitude of 95, beyond the pole.
  for (const ViewInputs& none : {ViewInputs{"52.1", "104.2", ""}, ViewInputs{"52.1", "104.2", "21"},
                                 ViewInputs{"x", "104.2", "18"}, ViewInputs{"95", "104.2", "18"}}) {
    SCOPED_TRACE(none.latitude + " " + none.zoom);
    EXPECT_FALSE(ViewOf(none, ViewLayer::kSatellite).has_value());
  }
}

class SessionViewBuild : public MapEngineTest {
 protected:
  // The view shown, into plover.ini at a close and out of it at the next start.
  void CloseAndStart() {
    SessionMemory session;
    session.view = ViewOf(sink.view, ViewLayer::kSatellite);
    ASSERT_TRUE(session.view.has_value());
    ASSERT_EQ(SaveSessionMemory("plover.ini", session), 0);
    // Emptied before the file is read, so that the inputs of the next build can come only from
    // plover.ini.
    sink.view = {};
    // Also drops the pictures of the earlier build; the cells checked afterwards were filled by
    // the new one.
    sink.Reset();
    const SessionMemory started = LoadSessionMemory("plover.ini");
    ASSERT_TRUE(started.view.has_value());
    sink.view = ViewInputsOf(*started.view);
  }
};

TEST_F(SessionViewBuild, CachedOriginalFormTilesAreShownWithoutTheNetwork) {
  CacheView(kColours);
  CloseAndStart();
  Build();
  EXPECT_TRUE(server.Requests().empty());
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, kColours[k - 1])) << "cell " << k;
}

TEST_F(SessionViewBuild, FreshTemplateTilesAreShownWithoutTheNetwork) {
  sink.tiles.satelliteServer = "Local|" + server.base() + "/{z}/{x}/{y}.png";
  for (int k = 1; k <= 9; ++k) {
    // Cells are numbered row by row from 1. Cell 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, so
    // its tile is kCentreX + 1, kCentreY.
    const std::string path = "/17/" + std::to_string(kCentreX - 1 + (k - 1) % 3) + "/" +
                             std::to_string(kCentreY - 1 + (k - 1) / 3) + ".png";
    server.Script(path, {.body = Encoded(Solid(kColours[k - 1]), "PNG")});
  }
  Build();
  // The first build must ask for all nine tiles, or an unchanged count after the second would
  // prove nothing about the cache.
  const size_t asked = server.Requests().size();
  ASSERT_EQ(asked, 9u);

  CloseAndStart();
  Build();

  EXPECT_EQ(server.Requests().size(), asked);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, kColours[k - 1])) << "cell " << k;
}

}  // namespace
