// Coordinate fields a build refuses, and fields of zeros or empty it reads as 0, through
// the real window: the message line, no request, and the fields left alone.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

const QColor kTileColour(90, 200, 40);

class CoordRefusalTest : public MapViewTest {
 protected:
  std::string Message() { return form().StatusBar1->PanelText(kMessagePanel); }
  // The same panel's tool tip, where the note about an empty field goes when an address takes the
  // line.
  std::string ToolTip() { return form().StatusBar1->PanelToolTip(kMessagePanel); }
  void ServeTiles() { server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG"), .contentType = "image/jpeg"}); }
};

TEST_F(CoordRefusalTest, AFieldOutOfRangeRefusesTheBuildAndStaysAsTyped) {
  struct Case {
    const char* name;
    const char* lat;
    const char* lon;
    const char* latLetter;
    const char* lonLetter;
    const char* text;
  } const cases[] = {
      {"latitude 95", "95.000000", kExampleLon, "С", "В",
       "Широта больше 90°: в поле широты допустимо от 0 до 90°. Карта не построена."},
      {"longitude 999", kExampleLat, "999.000000", "С", "В",
       "Долгота больше 180°: в поле долготы допустимо от 0 до 180°. Карта не построена."},
      {"latitude letter Q", kExampleLat, kExampleLon, "Q", "В",
       "Полушарие широты «Q» не понятно: пишите С или Ю (N или S). Карта не построена."},
      {"longitude letter Q", kExampleLat, kExampleLon, "С", "Q",
       "Полушарие долготы «Q» не понятно: пишите В или З (E или W). Карта не построена."},
  };
  Start(Settings(/*useCache=*/false));
  ServeTiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition(c.lat, c.lon);
    form().mapTab->Edit3->setText(QString::fromUtf8(c.latLetter));
    form().mapTab->Edit4->setText(QString::fromUtf8(c.lonLetter));
    const std::string lat = form().mapTab->MaskEdit1->MaskedText();
    const std::string lon = form().mapTab->MaskEdit2->MaskedText();
    BuildAndWait();
    EXPECT_EQ(Message(), Ru(c.text));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(form().mapTab->MaskEdit1->MaskedText(), lat);
    EXPECT_EQ(form().mapTab->MaskEdit2->MaskedText(), lon);
    EXPECT_EQ(form().mapTab->Edit3->text(), QString::fromUtf8(c.latLetter));
    EXPECT_EQ(form().mapTab->Edit4->text(), QString::fromUtf8(c.lonLetter));
    EXPECT_EQ(session().origin.MapOriginX, 0) << "no view was set up";
    EXPECT_EQ(form().mapTab->ProgressBar2->value(), 0);
  }
  // Put right, the next build goes and takes the refusal away.
  SetPosition(kExampleLat, kExampleLon);
  BuildAndWait();
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(server.Requests().size(), 9u);
  EXPECT_TRUE(CellShows(form(), 5, kTileColour));
}

// A field emptied shows 00.000000 under Plover's masks: it is 0 and the line
// says nothing of it. Only a mask whose blank is no digit, as koord.dat may
// bring, shows a field without a digit, and that one is called empty.
TEST_F(CoordRefusalTest, AFieldOfZerosGoesToZeroAndOnlyAFieldWithoutADigitIsCalledEmpty) {
  struct Case {
    const char* name;
    const char* latMask;  // the longitude keeps its mask
    const char* lat;
    const char* lon;
    const char* text;
  } const cases[] = {
      {"latitude of zeros", "!99.999999;1;0", "  .      ", kExampleLon, ""},
      {"longitude of zeros", "!99.999999;1;0", kExampleLat, "   .      ", ""},
      {"latitude without a digit", "!99.999999;1;_", "  .      ", kExampleLon,
       "Поле широты пусто: карта показана для широты 0."},
  };
  Start(Settings(/*useCache=*/false));
  ServeTiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = server.Requests().size();
    form().mapTab->MaskEdit1->SetEditMask(c.latMask);
    SetPosition(c.lat, c.lon);
    BuildAndWait();
    EXPECT_EQ(Message(), Ru(c.text));
    EXPECT_EQ(server.Requests().size(), before + 9) << "the build went, as it always did";
    EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
  }
}

TEST_F(CoordRefusalTest, TheEmptyFieldNoteJoinsTheTileFailureOrGoesBehindTheAddress) {
  Start(Settings(/*useCache=*/false), "[General]\nAddressServiceBaseUrl=" + server.base() + "\n");
  form().mapTab->MaskEdit1->SetEditMask("!99.999999;1;_");
  SetPosition("  .      ", kExampleLon);
  BuildAndWait();  // no tile server script: 404 for every tile
  EXPECT_EQ(Message(), Ru("Поле широты пусто: карта показана для широты 0. "
                          "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."));

  form().settingsTab->Edit6->setText(QStringLiteral("89001234567"));
  form().settingsTab->CheckBox1->setChecked(true);
  server.Script("/g/addr.pl", {.body = Ru("Атлантический океан"), .contentType = "text/plain; charset=windows-1251"});
  ServeTiles();
  BuildAndWait();
  EXPECT_EQ(Message(), Ru("Атлантический океан"));
  EXPECT_EQ(ToolTip(), Ru("Поле широты пусто: карта показана для широты 0."));
}

}  // namespace
