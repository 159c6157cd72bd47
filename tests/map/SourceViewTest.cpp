// Tile sources through the real window: the server boxes show the names of
// their lines while builds get the lines themselves, the shown source's credit
// sits in the corner of the view, and plover.ini's Nominatim service names the place.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>

#include "map/MapViewHarness.h"
#include "map/TilePolicy.h"
#include "support/WindowFixture.h"
#include "ui/AttributionLabel.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

const QColor kTemplateColour(40, 170, 90);
constexpr char kCentrePath[] = "/17/103503/43131.png";

class SourceView : public MapViewTest {
 protected:
  // Both lists: the original form first, then a template source with a credit.
  std::string Lists() const {
    return server.base() + "/\r\n" + "Local tiles|" + server.base() + "/{z}/{x}/{y}.png|" + Ru("© Местные участники") +
           "\r\n";
  }
  void StartWithLists(int satelliteIndex, const std::string& ini = std::string()) {
    TSettingsRecord settings = Settings(true);
    settings.SatServerIndex = satelliteIndex;
    StageWorkFolder(*work, settings, server.base() + "/");
    work->write("GoogleServers.txt", Lists());
    work->write("MapServers.txt", Lists());
    if (!ini.empty()) work->write("plover.ini", ini);
    window = std::make_unique<WindowFixture>();
    SetPosition(kExampleLat, kExampleLon);
  }
  AttributionLabel* Credit() { return form().mapTab->Attribution; }
};

TEST_F(SourceView, TheBoxesShowNamesAndTheListsStayAsTheyWere) {
  StartWithLists(0);
  for (QComboBox* box : {form().settingsTab->ComboBox2, form().settingsTab->ComboBox5}) {
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0).toStdString(), server.base() + "/");
    EXPECT_EQ(box->itemText(1), QStringLiteral("Local tiles"));
  }
  window.reset();
  EXPECT_EQ(work->read("GoogleServers.txt"), Lists());
  EXPECT_EQ(work->read("MapServers.txt"), Lists());
}

TEST_F(SourceView, ATemplateLineIsAskedAsPloverAndItsCreditShownInTheCorner) {
  server.Script(kCentrePath, {.body = Encoded(Solid(kTemplateColour), "PNG")});
  StartWithLists(1);

  BuildAndWait();

  const std::vector<RecordedRequest> requests = RequestsTo(kCentrePath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("user-agent"), TileUserAgent(session().Config().TileContact));
  EXPECT_TRUE(RequestsTo("/kh").empty()) << "no request in the original form";
  EXPECT_TRUE(CellShows(form(), 5, kTemplateColour));

  ASSERT_TRUE(Credit()->isVisibleTo(&form()));
  EXPECT_EQ(Credit()->text(), QString::fromUtf8("© Местные участники"));
  const QRect viewport = form().mapTab->ScrollBox1->viewport()->rect();
  const QRect credit = Credit()->geometry();
  EXPECT_TRUE(viewport.contains(credit)) << "inside the part of the map the user sees";
  EXPECT_LE(viewport.right() - credit.right(), 4);
  EXPECT_LE(viewport.bottom() - credit.bottom(), 4);
  EXPECT_GE(credit.width(), Credit()->sizeHint().width()) << "the whole credit is legible";

  // Back to the original form: no credit of its own.
  form().settingsTab->ComboBox2->setCurrentIndex(0);
  server.Script("/kh", {.body = Encoded(Solid(Qt::blue), "JPG")});
  BuildAndWait();
  EXPECT_FALSE(Credit()->isVisibleTo(&form()));
  EXPECT_EQ(RequestsTo("/kh").size(), 9u);
}

TEST_F(SourceView, PloverIniCanChooseNominatimForTheAddress) {
  server.Script("/nominatim/reverse", {.body = R"({"display_name": "Иркутск, улица Ленина, 1"})"});
  server.Script("/kh", {.body = Encoded(Solid(Qt::blue), "JPG")});
  TSettingsRecord settings = Settings(true);
  settings.AddressLookupOn = true;
  StageWorkFolder(*work, settings, server.base() + "/");
  work->write("plover.ini", "[General]\nNominatimBaseUrl=" + server.base() + "/nominatim/\n");
  window = std::make_unique<WindowFixture>();
  SetPosition(kExampleLat, kExampleLon);
  ASSERT_TRUE(form().settingsTab->CheckBox1->isChecked());

  BuildAndWait();

  const std::vector<RecordedRequest> asked = RequestsTo("/nominatim/reverse");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target,
            "/nominatim/reverse?lat=52.276246&lon=104.281969&format=jsonv2&zoom=18&accept-language=ru");
  EXPECT_EQ(asked[0].target.find("secret"), std::string::npos);
  EXPECT_EQ(form().StatusBar1->PanelText(kMessagePanel), Ru("Иркутск, улица Ленина, 1"));
  EXPECT_TRUE(RequestsTo("/g/addr.pl").empty()) << "the original form is not asked as well";
}

// A template line without a name of its own used to show its user, password
// and key in the settings box and in the failure texts, and sent the password
// as Basic authentication over plain http.
TEST_F(SourceView, ATemplateWithoutANameShowsNoSecretAnywhere) {
  const std::string withPassword = "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/{z}/{x}/{y}.png";
  const std::string withKey = server.base() + "/{z}/{x}/{y}.png?key=hush";
  struct Case {
    const char* name;
    std::string line;
    bool asked;  // a request goes out (and is answered 404)
  } const cases[] = {{"a password over http", withPassword, false}, {"a key", withKey, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    work.reset();  // first: a folder's end takes the working directory back to where it was
    work = std::make_unique<TempWorkDir>();
    TSettingsRecord settings = Settings(true);
    settings.SatServerIndex = 0;
    StageWorkFolder(*work, settings, server.base() + "/");
    work->write("GoogleServers.txt", c.line + "\r\n");
    window = std::make_unique<WindowFixture>();
    SetPosition(kExampleLat, kExampleLon);
    const size_t before = server.Requests().size();
    form().StatusBar1->SetPanelText(kMessagePanel, "report");  // someone else's text: the build's note goes behind it

    BuildAndWait();

    const QString shown = form().settingsTab->ComboBox2->itemText(0);
    EXPECT_EQ(shown.toStdString(), "127.0.0.1:" + std::to_string(server.port()) + "/{z}/{x}/{y}.png");
    const std::string message = form().StatusBar1->PanelText(kMessagePanel);
    const std::string tip = form().StatusBar1->PanelToolTip(kMessagePanel);
    EXPECT_FALSE(message.empty() && tip.empty()) << "the failure is told";
    for (const std::string& text : {message, tip, form().StatusBar1->Panel(kMessagePanel)->toolTip().toStdString()}) {
      EXPECT_EQ(text.find("secret"), std::string::npos) << text;
      EXPECT_EQ(text.find("hush"), std::string::npos) << text;
      EXPECT_EQ(text.find("user"), std::string::npos) << text;
    }
    EXPECT_EQ(server.Requests().size() > before, c.asked);
    if (!c.asked) {
      EXPECT_NE((message + tip).find("https://"), std::string::npos) << FromCp1251(message + tip).toStdString();
    }
  }
}

// An MBTiles file's own name used to reach panel 2's tool tip as rich text:
// "<b>" was bold, and "<img src=...>" loaded a local file.
TEST_F(SourceView, AFilesNameInTheToolTipIsText) {
  const std::string name = "<b>Bold</b><img src=/etc/hostname>";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((work->path() + "/marked.mbtiles").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE metadata (name text, value text);"
        "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);"
        "INSERT INTO metadata VALUES ('name', '" +
        name +
        "');"
        "INSERT INTO tiles VALUES (17, 103503, 87940, 'no picture');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  TSettingsRecord settings = Settings(true);
  settings.SatServerIndex = 0;
  StageWorkFolder(*work, settings, server.base() + "/");
  work->write("GoogleServers.txt", "marked.mbtiles\r\n");
  window = std::make_unique<WindowFixture>();
  SetPosition(kExampleLat, kExampleLon);

  BuildAndWait();

  const std::string tip = form().StatusBar1->PanelToolTip(kMessagePanel);
  ASSERT_NE(tip.find(name), std::string::npos) << FromCp1251(tip).toStdString();
  QTextDocument shown;
  shown.setHtml(form().StatusBar1->Panel(kMessagePanel)->toolTip());
  EXPECT_NE(shown.toPlainText().indexOf(QString::fromStdString(name)), -1) << "the markup shows as its characters";
  bool bold = false;
  bool picture = false;
  for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      bold = bold || it.fragment().charFormat().fontWeight() > QFont::Normal;
      picture = picture || it.fragment().charFormat().isImageFormat();
    }
  }
  EXPECT_FALSE(bold) << shown.toHtml().toStdString();
  EXPECT_FALSE(picture) << shown.toHtml().toStdString();
}

}  // namespace
