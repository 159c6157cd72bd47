// What the message line says when a build ends with placeholders, through the
// real window: each fault of the tile server or proxy in plain words, the
// address answer keeping the line, "Стоп", and the next build taking the text back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <functional>

#include "map/HttpClient.h"
#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

const QColor kTileColour(40, 160, 200);
const QColor kPlaceholderColour(Qt::gray);
constexpr char kCentreFile[] = "sat/trsqtrtrqqqsttsrss.jpg";  // the example point at level 18

int ClosedPort() {
  RecordingServer gone;
  return gone.port();
}

class MapFailureTest : public MapViewTest {
 protected:
  std::string Message() { return form().StatusBar1->PanelText(kMessagePanel); }
  std::string ToolTip() { return form().StatusBar1->PanelToolTip(kMessagePanel); }
  void UseProxy(int port) {
    form().settingsTab->Edit1->setText(QStringLiteral("127.0.0.1"));
    form().settingsTab->SpinEdit1->SetValue(port);
  }
  void UseSatelliteServer(const std::string& prefix) {
    form().settingsTab->ComboBox2->setItemText(0, QString::fromStdString(prefix));
  }
};

TEST_F(MapFailureTest, EachFaultIsNamedWithTheCountOfCellsItCost) {
  const int closed = ClosedPort();
  // Silent past the client's limit of 1 s, and free again soon after for the next request.
  const ScriptedReply silent{.body = "late", .delay = std::chrono::seconds(3)};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool centreCached;
    const char* text;
  } const cases[] = {
      {"server down", [&] { UseSatelliteServer("http://127.0.0.1:" + std::to_string(closed) + "/"); }, false,
       "Карта: нет снимков в 9 из 9 клеток — сервер недоступен (нет соединения с сервером)."},
      {"proxy down", [&] { UseProxy(closed); }, false,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (нет соединения с прокси-сервером)."},
      {"status", [] {}, false, "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."},
      {"not a picture", [&] { server.Script("/kh", {.body = "<html>quota exceeded</html>"}); }, false,
       "Карта: нет снимков в 9 из 9 клеток — ответ сервера не является снимком."},
      {"status, centre from the cache", [] {}, true,
       "Карта: нет снимков в 8 из 9 клеток — сервер ответил ошибкой HTTP 404."},
      {"time-out, centre from the cache",
       [&] {
         server.Script("/kh", silent);
         session().Http().SetStallLimit(std::chrono::seconds(1));
       },
       true, "Карта: нет снимков в 8 из 9 клеток — истекло время ожидания (нет ответа от сервера 1 с)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script("/kh", {.status = 404, .body = "none"});
    Start(Settings(/*useCache=*/c.centreCached));
    if (c.centreCached) WriteTile(kCentreFile, kTileColour);
    c.arrange();
    BuildAndWait();
    EXPECT_EQ(Message(), Ru(c.text));
    EXPECT_EQ(ToolTip(), "");
    EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
    EXPECT_TRUE(CellShows(form(), 1, kPlaceholderColour));
    EXPECT_TRUE(CellShows(form(), 5, c.centreCached ? kTileColour : kPlaceholderColour));
    // The old folder goes first: it returns to the folder it was made in.
    window.reset();
    work.reset();
    work = std::make_unique<TempWorkDir>();
  }
}

TEST_F(MapFailureTest, TheAddressAnswerKeepsTheLineAndTheFailureGoesToItsToolTip) {
  Start(Settings(/*useCache=*/false), "[General]\nAddressServiceBaseUrl=" + server.base() + "\n");
  form().settingsTab->Edit6->setText(QStringLiteral("89001234567"));
  form().settingsTab->CheckBox1->setChecked(true);
  server.Script("/g/addr.pl", {.body = Ru("ул. Ленина, 1"), .contentType = "text/plain; charset=windows-1251"});
  BuildAndWait();
  EXPECT_EQ(Message(), Ru("ул. Ленина, 1"));
  EXPECT_EQ(ToolTip(), Ru("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));
  EXPECT_EQ(form().StatusBar1->Panel(kMessagePanel)->accessibleDescription(),
            QString::fromUtf8("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));

  // The lookup fails: nothing of it reaches the line, so the failure goes there.
  server.Script("/g/addr.pl", {.status = 500, .body = "down"});
  BuildAndWait();
  EXPECT_EQ(Message(), Ru("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));
  EXPECT_EQ(ToolTip(), "");
}

TEST_F(MapFailureTest, AWholeBuildTakesBackThePreviousBuildsTextAndLeavesEveryoneElses) {
  Start(Settings(/*useCache=*/false));
  BuildAndWait();
  ASSERT_EQ(Message(), Ru("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));

  server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG"), .contentType = "image/jpeg"});
  BuildAndWait();
  EXPECT_EQ(Message(), "") << "the tiles are there now";
  EXPECT_TRUE(CellShows(form(), 1, kTileColour));

  // A text another part of the program wrote stays, and the failure goes behind it.
  form().StatusBar1->SetPanelText(kMessagePanel, Ru("Невозможно открыть порт телефона."));
  BuildAndWait();
  EXPECT_EQ(Message(), Ru("Невозможно открыть порт телефона."));
  EXPECT_EQ(ToolTip(), "");
  server.Script("/kh", {.status = 404, .body = "none"});
  BuildAndWait();
  EXPECT_EQ(Message(), Ru("Невозможно открыть порт телефона."));
  EXPECT_EQ(ToolTip(), Ru("Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));
}

TEST_F(MapFailureTest, AStoppedBuildSaysNothingOfItsTiles) {
  Start(Settings(/*useCache=*/false));
  server.Script("/kh", {.body = std::string(4000, 's'), .ending = ScriptedReply::Ending::kStall, .sentBytes = 100});
  form().Button1Click();
  ASSERT_TRUE(WaitForRequests(1));
  form().Button2Click();
  ASSERT_TRUE(WaitForBuilds());
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(ToolTip(), "");
  EXPECT_NE(form().mapTab->ProgressBar2->value(), 9) << "a stopped build never counted to the end";
}

}  // namespace
