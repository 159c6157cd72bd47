// List lines made from the fields of the source editor: a line is written
// only when it reads back as the fields.
#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "map/TileSourceEdit.h"

namespace {

TileSourceFields Fields(TileSourceKind kind, std::string name, std::string address, std::string attribution = {},
                        bool limited = false, int min = 0, int max = 30) {
  TileSourceFields f;
  f.kind = kind;
  f.name = std::move(name);
  f.address = std::move(address);
  f.attribution = std::move(attribution);
  f.zoomLimited = limited;
  f.zoom = {min, max};
  return f;
}

constexpr TileSourceKind kTemplate = TileSourceKind::kUrlTemplate;
constexpr TileSourceKind kFile = TileSourceKind::kMbtilesFile;
constexpr TileSourceKind kPrefix = TileSourceKind::kLegacyPrefix;

TEST(TileSourceEdit, EveryKindOfLineComesBackFromItsFields) {
  const std::string lines[] = {
      Ru("OpenStreetMap|https://tile.openstreetmap.org/{z}/{x}/{y}.png|© OpenStreetMap contributors|0-19"),
      "https://t.example/{z}/{x}/{y}.png",
      "Q|https://t.example/{q}.jpg",
      "|https://t.example/{z}/{x}/{-y}.png|Credit",
      "Low|https://t.example/{z}/{x}/{y}.png||3-12",
      Ru("Офлайн|maps/region.mbtiles"),
      "/srv/maps/region.MBTILES",
      "http://127.0.0.1:8088/sat/",
      "http://a.example/|b/",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const TileSourceFields fields = FieldsOfLine(line);
    const ComposedLine composed = ComposeTileSourceLine(fields);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(composed.line, line);
    EXPECT_TRUE(SameSource(FieldsOfLine(composed.line), fields));
  }
}

TEST(TileSourceEdit, FieldsMakeTheLineOfTheirKind) {
  struct Case {
    const char* name;
    TileSourceFields fields;
    std::string line;
  } const cases[] = {
      {"template with everything", Fields(kTemplate, "Topo", "https://t.example/{z}/{x}/{y}.png", "(c) T", true, 2, 17),
       "Topo|https://t.example/{z}/{x}/{y}.png|(c) T|2-17"},
      {"blanks at the ends of fields go", Fields(kTemplate, " Topo ", " https://t.example/{q}.png ", " (c) T "),
       "Topo|https://t.example/{q}.png|(c) T"},
      {"the whole zoom range is no range", Fields(kTemplate, "A", "https://t.example/{q}.png", "", true, 0, 30),
       "A|https://t.example/{q}.png"},
      {"a file alone", Fields(kFile, "", "maps/a.mbtiles"), "maps/a.mbtiles"},
      {"a file with a zoom range", Fields(kFile, "A", "maps/a.mbtiles", "", true, 1, 5), "A|maps/a.mbtiles||1-5"},
      {"a prefix is its address alone", Fields(kPrefix, "ignored", "http://127.0.0.1:8088/map/", "ignored", true, 1, 5),
       "http://127.0.0.1:8088/map/"},
      {"a prefix may hold a bar", Fields(kPrefix, "", "http://a.example/?l=1|2"), "http://a.example/?l=1|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedLine composed = ComposeTileSourceLine(c.fields);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(composed.line, c.line);
  }
}

TEST(TileSourceEdit, FieldsThatWouldReadOtherwiseAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    TileSourceFields fields;
    const char* reason;  // a part of the refusal
  } const cases[] = {
      {"unknown placeholder: the parser's reason", Fields(kTemplate, "A", "https://t.example/{z}/{x}/{w}.png"),
       "неизвестная подстановка {w}"},
      {"not http: the parser's reason", Fields(kTemplate, "A", "ftp://t.example/{z}/{x}/{y}.png"),
       "не начинается с http:// или https://"},
      {"a template without placeholders", Fields(kTemplate, "A", "https://t.example/tile.png"), "нет {z}, {x} и {y}"},
      {"only some placeholders", Fields(kTemplate, "A", "https://t.example/{z}/{x}.png"), "нет {z}, {x} и {y}"},
      {"a bar in the name", Fields(kTemplate, "A|B", "https://t.example/{q}.png"), "Знак «|»"},
      {"a bar in the credit", Fields(kFile, "A", "a.mbtiles", "x|y"), "Знак «|»"},
      {"zoom range upside down", Fields(kTemplate, "A", "https://t.example/{q}.png", "", true, 12, 3), "Масштабы"},
      {"zoom beyond 30", Fields(kTemplate, "A", "https://t.example/{q}.png", "", true, 3, 31), "Масштабы"},
      {"no template", Fields(kTemplate, "A", " "), "Укажите шаблон"},
      {"no file", Fields(kFile, "A", ""), "Укажите файл"},
      {"no prefix", Fields(kPrefix, "", ""), "Укажите адрес"},
      {"a file that is no .mbtiles", Fields(kFile, "A", "maps/a.sqlite"), "оканчиваться на .mbtiles"},
      {"a placeholder beside a file", Fields(kFile, "{z}", "maps/a.mbtiles"), "не может быть подстановок"},
      {"a prefix that reads as a template", Fields(kPrefix, "", "http://a.example/{z}/{x}/{y}"), "Шаблон адреса"},
      {"a prefix that reads as a file", Fields(kPrefix, "", "http://a.example/x.mbtiles"), "Файл MBTiles"},
      {"a prefix with a blank at its end", Fields(kPrefix, "", "http://a.example/ "), "пробелом"},
      {"a line break", Fields(kTemplate, "A\nB", "https://t.example/{q}.png"), "перевод строки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedLine composed = ComposeTileSourceLine(c.fields);
    EXPECT_FALSE(composed.Ok());
    EXPECT_EQ(composed.line, "");
    EXPECT_NE(composed.refusal.find(Ru(c.reason)), std::string::npos) << FromCp1251(composed.refusal).toStdString();
  }
}

TEST(TileSourceEdit, ARefusedLineKeepsWhatCouldBeRead) {
  const TileSourceFields f = FieldsOfLine("Bad|https://t.example/{z}/{x}/{w}.png|Credit");
  EXPECT_EQ(f.kind, kTemplate);
  EXPECT_EQ(f.name, "Bad");
  EXPECT_EQ(f.address, "https://t.example/{z}/{x}/{w}.png");
  EXPECT_EQ(f.attribution, "Credit");
}

TEST(TileSourceEdit, AnExplicitWholeRangeIsTheSameSourceAsNone) {
  EXPECT_TRUE(SameSource(FieldsOfLine("A|https://t.example/{q}.png||0-30"), FieldsOfLine("A|https://t.example/{q}.png")));
  EXPECT_FALSE(SameSource(FieldsOfLine("A|https://t.example/{q}.png||0-29"), FieldsOfLine("A|https://t.example/{q}.png")));
  EXPECT_FALSE(SameSource(FieldsOfLine("A|https://t.example/{q}.png"), FieldsOfLine("B|https://t.example/{q}.png")));
}

}  // namespace
