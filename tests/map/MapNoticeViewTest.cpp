// The notice over the map, through the real window: it keeps the build's whole
// reason whatever else then takes the message line, says when the view is an
// old copy from the cache, opens the journal, and goes with the next build.
#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MbtilesWriter.h"
#include "app/Journal.h"
#include "map/MapViewHarness.h"
#include "support/ComputerTimeZone.h"
#include "ui/Form1.h"
#include "ui/JournalWindow.h"
#include "ui/MapNoticeLabel.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/StatusBar.h"

namespace {

namespace fs = std::filesystem;

const QColor kTileColour(40, 160, 200);

class MapNoticeTest : public MapViewTest {
 protected:
  MapNoticeLabel* Notice() { return form().mapTab->MapNotice; }
  // The window of the tests is never shown: what counts is whether the notice would be.
  bool NoticeShown() { return !Notice()->isHidden(); }
  std::string NoticeText() { return ToCp1251(NoticeShown() ? Notice()->text() : QString()); }
  std::string Message() { return form().StatusBar1->PanelText(kMessagePanel); }

  // Every tile of a template source comes from one path: the place is in the query.
  void UseTemplateSource() {
    FillSourceBox(form().settingsTab->ComboBox2,
                  {"Local|" + server.base() + "/tile.png?z={z}&x={x}&y={y}|" + Ru("© Местные участники")});
    form().settingsTab->ComboBox2->setCurrentIndex(0);
  }
  void ServeTiles(ScriptedReply reply) { server.Script("/tile.png", std::move(reply)); }
  static ScriptedReply Picture() { return {.body = Encoded(Solid(kTileColour), "PNG")}; }

  // Every copy of the cache out of date, each received at the given time.
  int MakeCacheOld(int64_t receivedAt) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(work->path())) {
      if (entry.path().extension() != ".meta") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("received=", 0) == 0) continue;
        text << (line.rfind("fresh-until=", 0) == 0 ? "fresh-until=1" : line) << "\n";
      }
      in.close();
      std::ofstream(entry.path(), std::ios::trunc) << text.str() << "received=" << receivedAt << "\n";
      ++count;
    }
    return count;
  }

  bool JournalHas(JournalSource source, const std::string& text) {
    for (const JournalEntry& e : session().journal().Entries()) {
      if (e.source == source && e.text == FromCp1251(text)) return true;
    }
    return false;
  }
};

TEST_F(MapNoticeTest, TheReasonStaysOverTheMapWhateverTheLineThenSaysAndOpensTheJournal) {
  Start(Settings(/*useCache=*/false));
  server.Script("/kh", {.status = 404, .body = "none"});
  BuildAndWait();
  const std::string reason = Ru("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404.");
  EXPECT_EQ(NoticeText(), reason);

  // Another part of the program takes the line: the notice keeps the map's reason.
  form().ShowMessage(JournalSource::kPhone, Ru("Отключились от телефона."));
  EXPECT_EQ(Message(), Ru("Отключились от телефона."));
  EXPECT_EQ(NoticeText(), reason);
  EXPECT_TRUE(JournalHas(JournalSource::kMap, reason));

  QTest::mouseClick(Notice(), Qt::LeftButton);
  ASSERT_NE(form().JournalView(), nullptr);
  EXPECT_TRUE(form().JournalView()->isVisible());

  // The tiles come now: the next build's note, empty, takes the notice away.
  server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG"), .contentType = "image/jpeg"});
  BuildAndWait();
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(Message(), Ru("Отключились от телефона.")) << "someone else's text stays";
}

TEST_F(MapNoticeTest, AnOldCopyShownWhileTheServerFailsIsSaidWithItsDate) {
  const ComputerTimeZone utc("UTC0");
  Start(Settings(/*useCache=*/true));
  UseTemplateSource();
  ServeTiles(Picture());
  BuildAndWait();
  ASSERT_FALSE(NoticeShown()) << NoticeText();
  ASSERT_EQ(MakeCacheOld(1700000000), 9);

  ServeTiles({.status = 503, .body = "busy"});
  BuildAndWait();
  EXPECT_TRUE(CellShows(form(), 1, kTileColour));
  const std::string said =
      Ru("Карта: показаны снимки из кэша от 14.11.2023 22:13: источник «Local»: сервер ответил ошибкой HTTP 503.");
  EXPECT_EQ(NoticeText(), said);
  EXPECT_TRUE(JournalHas(JournalSource::kMap, said));
}

TEST_F(MapNoticeTest, AMendedSourceTakesBackItsComplaintAndTheNextFailureHasTheLine) {
  Start(Settings(/*useCache=*/false));
  UseTemplateSource();
  ServeTiles({.body = "<html>quota exceeded</html>"});
  BuildAndWait();
  ASSERT_NE(Message(), "");
  EXPECT_NE(NoticeText().find(Ru("не является снимком")), std::string::npos) << NoticeText();

  ServeTiles(Picture());
  BuildAndWait();
  EXPECT_EQ(Message(), "") << "nothing of the bad source stays over nine good tiles";
  EXPECT_FALSE(NoticeShown());

  // The line is free again, so a later build's own failure is on it, not only in its tool tip.
  // Elsewhere: the tiles just shown are fresh in the source's cache and would not be asked for.
  ServeTiles({.status = 404, .body = "none"});
  SetPosition("10.000000", "20.000000");
  BuildAndWait();
  EXPECT_NE(Message().find(Ru("сервер ответил ошибкой HTTP 404")), std::string::npos)
      << FromCp1251(Message()).toStdString() << " / " << FromCp1251(NoticeText()).toStdString();
  EXPECT_EQ(NoticeText(), Message());
}

TEST_F(MapNoticeTest, AnMbtilesFileWithoutThePlaceSaysSo) {
  Start(Settings(/*useCache=*/false));
  MbtilesContent content;
  content.tiles.push_back({1, 0, 0, Encoded(Solid(kTileColour), "PNG")});  // the world, nothing nearer
  std::string why;
  ASSERT_TRUE(WriteMbtiles(work->path() + "/region.mbtiles", content, why)) << why;
  FillSourceBox(form().settingsTab->ComboBox2, {Ru("Без сети|region.mbtiles")});
  form().settingsTab->ComboBox2->setCurrentIndex(0);
  BuildAndWait();
  EXPECT_EQ(
      NoticeText(),
      Ru("Карта: нет снимков в 9 из 9 клеток — источник «Без сети»: в файле нет снимков этого места (масштаб 18)."));
  EXPECT_EQ(NoticeText(), Message());
}

}  // namespace
