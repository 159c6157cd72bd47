#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "map/TileSourceLine.h"
#include "shell/ListFile.h"

namespace {

// Used both to build a line and to check the shipped list, so the two must agree byte for byte.
const std::string kOsmAttribution = Ru("© OpenStreetMap contributors");

// The display text is the name if there is one and the address otherwise.
struct LineCase {
  std::string line;
  TileSourceKind kind;
  std::string name, address, attribution;
  ZoomRange zoom;
  std::string display;
};

}  // namespace

TEST(TileSourceLine, ReadsEveryKindOfLine) {
  const ZoomRange all;
  const LineCase cases[] = {
      // Lines of lists written before templates: the whole line is the prefix, as it stands.
      {"http://127.0.0.1:8088/sat/", TileSourceKind::kLegacyPrefix, "", "http://127.0.0.1:8088/sat/", "", all,
       "http://127.0.0.1:8088/sat/"},
      {"http://khm0.example.test/", TileSourceKind::kLegacyPrefix, "", "http://khm0.example.test/", "", all,
       "http://khm0.example.test/"},
      {" http://a|b/ ", TileSourceKind::kLegacyPrefix, "", " http://a|b/ ", "", all, " http://a|b/ "},
      {"", TileSourceKind::kLegacyPrefix, "", "", "", all, ""},
      {"http://h/{s}/", TileSourceKind::kLegacyPrefix, "", "http://h/{s}/", "", all, "http://h/{s}/"},
      // Templates.
      {"OpenStreetMap|https://tile.openstreetmap.org/{z}/{x}/{y}.png|" + kOsmAttribution, TileSourceKind::kUrlTemplate,
       "OpenStreetMap", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", kOsmAttribution, all, "OpenStreetMap"},
      // Without a name a template shows its host and path only.
      {"https://t.example/{z}/{x}/{y}.png", TileSourceKind::kUrlTemplate, "", "https://t.example/{z}/{x}/{y}.png", "",
       all, "t.example/{z}/{x}/{y}.png"},
      {Ru(" Рельеф | https://t.example/{z}/{x}/{-y}.jpg | © Topo | 2-17 "),
       TileSourceKind::kUrlTemplate,
       Ru("Рельеф"),
       "https://t.example/{z}/{x}/{-y}.jpg",
       Ru("© Topo"),
       {2, 17},
       Ru("Рельеф")},
      {"|http://a.example/tiles/a{q}.jpeg?g=1||1-19",
       TileSourceKind::kUrlTemplate,
       "",
       "http://a.example/tiles/a{q}.jpeg?g=1",
       "",
       {1, 19},
       "a.example/tiles/a{q}.jpeg"},
      // Files.
      {"Offline|maps/region.mbtiles", TileSourceKind::kMbtilesFile, "Offline", "maps/region.mbtiles", "", all,
       "Offline"},
      {"/data/Region.MBTiles", TileSourceKind::kMbtilesFile, "", "/data/Region.MBTiles", "", all,
       "/data/Region.MBTiles"},
      {Ru("Local|region.mbtiles|© Me|10-16"),
       TileSourceKind::kMbtilesFile,
       "Local",
       "region.mbtiles",
       Ru("© Me"),
       {10, 16},
       "Local"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const TileSourceEntry entry = ParseTileSourceLine(c.line);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.address, c.address);
    EXPECT_EQ(entry.attribution, c.attribution);
    EXPECT_EQ(entry.zoom.min, c.zoom.min);
    EXPECT_EQ(entry.zoom.max, c.zoom.max);
    EXPECT_TRUE(entry.Usable()) << entry.reason;
    EXPECT_TRUE(entry.reason.empty());
    EXPECT_EQ(SourceDisplayName(entry), c.display);
    EXPECT_EQ(entry.tileSize, kStandardTileSize);
  }
}

TEST(TileSourceLine, AFifthFieldNamesTheTileSizeAndTheSharpSuffixIsAPlaceholder) {
  struct Case {
    std::string line;
    TileSourceKind kind;
    int32_t tileSize;
  };
  const Case cases[] = {
      {"Sharp|https://t.example/{z}/{x}/{y}{r}.png|c|0-20", TileSourceKind::kUrlTemplate, 256},
      {"Big|https://t.example/512/{z}/{x}/{y}.png|c|0-20|512", TileSourceKind::kUrlTemplate, 512},
      {"Plain|https://t.example/{z}/{x}/{y}.png|c|1-19| 256 ", TileSourceKind::kUrlTemplate, 256},
      {"File|maps/big.mbtiles||0-14|512", TileSourceKind::kMbtilesFile, 512},
      // {r} alone makes no template: such a line stays the prefix it always was.
      {"http://legacy.example/{r}/", TileSourceKind::kLegacyPrefix, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TileSourceEntry entry = ParseTileSourceLine(c.line);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_TRUE(entry.Usable()) << entry.reason;
    EXPECT_EQ(entry.tileSize, c.tileSize);
  }
  EXPECT_EQ(ParseTileSourceLine("http://legacy.example/{r}/").address, "http://legacy.example/{r}/");
}

TEST(TileSourceLine, RefusesTemplatesItCannotServeAndSaysWhy) {
  struct Case {
    std::string line;
    LineRefusal refusal;
    std::string inReason;  // a part of the reason that names the fault
  };
  const Case cases[] = {
      {"OSM|https://{s}.tile.osm.org/{z}/{x}/{y}.png", LineRefusal::kUnknownPlaceholder, "{s}"},
      {"https://t.example/{z}/{x}/{y}.png?key={apikey}", LineRefusal::kUnknownPlaceholder, "{apikey}"},
      {"https://t.example/{z}/{x}/{y", LineRefusal::kUnknownPlaceholder, "{"},
      {"https://t.example/{z}/{x}.png", LineRefusal::kMissingPlaceholder, "{q}"},
      {"Name {z}|http://legacy.example/", LineRefusal::kMissingPlaceholder, "{q}"},
      {"ftp://t.example/{z}/{x}/{y}.png", LineRefusal::kNotHttp, "https://"},
      {"T|t.example/{z}/{x}/{y}.png", LineRefusal::kNotHttp, "https://"},
      {"T|https://t/{z}/{x}/{y}|c|19-3", LineRefusal::kBadZoomRange, "0-30"},
      {"T|https://t/{z}/{x}/{y}|c|0-31", LineRefusal::kBadZoomRange, "0-30"},
      {"T|https://t/{z}/{x}/{y}|c|low-high", LineRefusal::kBadZoomRange, "0-30"},
      {"T|https://t/{z}/{x}/{y}|c|", LineRefusal::kBadZoomRange, "0-30"},
      {"T|region.mbtiles|c|7", LineRefusal::kBadZoomRange, "0-30"},
      {"T|https://t/{z}/{x}/{y}|c|0-19|more", LineRefusal::kBadTileSize, "512"},
      {"T|https://t/{z}/{x}/{y}|c|0-19|384", LineRefusal::kBadTileSize, "512"},
      {"T|https://t/{z}/{x}/{y}|c||512", LineRefusal::kBadZoomRange, "0-30"},
      {"T|https://t/{z}/{x}/{y}|c|0-19|512|more", LineRefusal::kTooManyFields, "|"},
      {"T|https://t/{z}/{x}/{y}{s}{r}.png", LineRefusal::kUnknownPlaceholder, "{s}"},
      {"T|http://user:secret@t.example/{z}/{x}/{y}.png", LineRefusal::kCredentialsOverHttp, "https://"},
      {"T|HTTP://user@t.example/{z}/{x}/{y}.png", LineRefusal::kCredentialsOverHttp, "https://"},
      // "@2x" in the name would send what precedes it as a user name to another host.
      {"T|http://tiles{r}.example/{z}/{x}/{y}.png", LineRefusal::kScaleInHost, "{r}"},
      {"T|https://t.example{r}:8080/{z}/{x}/{y}.png", LineRefusal::kScaleInHost, "{r}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TileSourceEntry entry = ParseTileSourceLine(c.line);
    EXPECT_NE(entry.kind, TileSourceKind::kLegacyPrefix);
    EXPECT_FALSE(entry.Usable());
    EXPECT_EQ(entry.refusal, c.refusal);
    EXPECT_NE(entry.reason.find(c.inReason), std::string::npos) << entry.reason;
  }
}

TEST(TileSourceLine, ShippedListsKeepTheLocalServerFirstAndOfferOpenStreetMap) {
  const std::string data = PLOVER_DATA_DIR;
  const std::vector<std::string> satellite = ReadListFile(data + "/GoogleServers.txt");
  // The size is asserted before indexing, since reading past the end of a vector is undefined.
  ASSERT_EQ(satellite.size(), 1u);
  EXPECT_EQ(ParseTileSourceLine(satellite[0]).kind, TileSourceKind::kLegacyPrefix);
  EXPECT_EQ(satellite[0], "http://127.0.0.1:8088/sat/");

  const std::vector<std::string> street = ReadListFile(data + "/MapServers.txt");
  ASSERT_EQ(street.size(), 2u);
  EXPECT_EQ(street[0], "http://127.0.0.1:8088/map/");
  EXPECT_EQ(ParseTileSourceLine(street[0]).kind, TileSourceKind::kLegacyPrefix);
  const TileSourceEntry osm = ParseTileSourceLine(street[1]);
  ASSERT_EQ(osm.kind, TileSourceKind::kUrlTemplate);
  ASSERT_TRUE(osm.Usable()) << osm.reason;
  EXPECT_EQ(SourceDisplayName(osm), "OpenStreetMap");
  EXPECT_EQ(osm.attribution, kOsmAttribution);
  EXPECT_EQ(osm.zoom.min, 0);
  EXPECT_EQ(osm.zoom.max, 19);
  TemplateTile tile;
  // Level 18 becomes template zoom 17, which lies within 0-19, while column and row stay the same.
  ASSERT_EQ(ToTemplateTile(103503, 43131, 18, osm.zoom, tile), TileAddressFailure::kNone);
  EXPECT_EQ(ExpandTileTemplate(osm.address, tile), "https://tile.openstreetmap.org/17/103503/43131.png");
  // Level 21 means zoom 20, one above the entry's maximum of 19, so no address may be made for it.
  EXPECT_EQ(ToTemplateTile(0, 0, 21, osm.zoom, tile), TileAddressFailure::kZoomOutOfRange);
}

// A user name, a password or a key a template carries reaches no box, status
// text or tool tip: without a name of its own the line shows its host and path.
TEST(TileSourceLine, ATemplateWithoutANameShowsNoSecret) {
  struct Case {
    std::string line, display;
    bool usable;
  } const cases[] = {
      {"https://user:secret@tiles.example/{z}/{x}/{y}.png?key=hush", "tiles.example/{z}/{x}/{y}.png", true},
      {"https://tiles.example:8443/v1/{z}/{x}/{y}.jpg?key=hush&style=1#frag", "tiles.example:8443/v1/{z}/{x}/{y}.jpg",
       true},
      {"https://tiles.example?z={z}&x={x}&y={y}&key=hush", "tiles.example", true},
      {"https://secret@tiles.example/{q}", "tiles.example/{q}", true},
      {"http://user:secret@tiles.example/{z}/{x}/{y}.png", "tiles.example/{z}/{x}/{y}.png", false},
      // An @ in the query is no user part: a key there over http stays the service's business.
      {"http://tiles.example/{z}/{x}/{y}.png?mail=a@b&key=hush", "tiles.example/{z}/{x}/{y}.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TileSourceEntry entry = ParseTileSourceLine(c.line);
    EXPECT_EQ(entry.kind, TileSourceKind::kUrlTemplate);
    EXPECT_EQ(SourceDisplayName(entry), c.display);
    EXPECT_EQ(entry.Usable(), c.usable) << entry.reason;
    EXPECT_EQ(entry.reason.find("secret"), std::string::npos);
  }
}
