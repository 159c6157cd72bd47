// Tile sources through the real window: the server boxes show the names of
// their lines while builds get the lines themselves, the shown source's credit
// sits in the corner of the view, and plover.ini's Nominatim service names the place.
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>

#include "map/MapViewHarness.h"
#include "map/TilePolicy.h"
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

}  // namespace
