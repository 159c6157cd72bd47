#include "map/TileSourceEdit.h"

#include <QtGlobal>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

bool HasLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool HasBlankAtAnEnd(const std::string& text) {
  return !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsFullRange(const ZoomRange& zoom) {
  const ZoomRange all;
  return zoom.min == all.min && zoom.max == all.max;
}

// why is marked for translation where it is written.
ComposedLine Refused(const char* why) { return {{}, TrCp("TileSourceEdit", why)}; }

// The parser's reason is a clause: "неизвестная подстановка {w}".
ComposedLine RefusedByParser(const TileSourceEntry& entry) {
  return {{}, WithArgs(TrCp("TileSourceEdit", "Строка не годится: %1."), {entry.reason})};
}

ComposedLine ComposeOriginalForm(const TileSourceFields& f) {
  if (f.address.empty()) return Refused(QT_TRANSLATE_NOOP("TileSourceEdit", "Укажите адрес сервера."));
  if (HasBlankAtAnEnd(f.address))
    return Refused(
        QT_TRANSLATE_NOOP("TileSourceEdit", "Адрес сервера начинается или кончается пробелом: уберите его."));
  const TileSourceEntry entry = ParseTileSourceLine(f.address);
  if (entry.kind == TileSourceKind::kUrlTemplate)
    return Refused(QT_TRANSLATE_NOOP(
        "TileSourceEdit",
        "В адресе есть подстановка вида {z}, {x}, {y}, {-y} или {q}: такая строка читается как шаблон "
        "адреса. Выберите вид «Шаблон адреса»."));
  if (entry.kind == TileSourceKind::kMbtilesFile)
    return Refused(QT_TRANSLATE_NOOP("TileSourceEdit",
                                     "Адрес оканчивается на .mbtiles: такая строка читается как файл MBTiles. "
                                     "Выберите вид «Файл MBTiles»."));
  return {f.address, {}};
}

}  // namespace

TileSourceFields FieldsOfLine(const std::string& line) {
  const TileSourceEntry entry = ParseTileSourceLine(line);
  TileSourceFields f;
  f.kind = entry.kind;
  f.address = entry.address;
  f.name = entry.name;
  f.attribution = entry.attribution;
  f.zoomLimited = !IsFullRange(entry.zoom);
  f.zoom = entry.zoom;
  return f;
}

ComposedLine ComposeTileSourceLine(const TileSourceFields& given) {
  for (const std::string* text : {&given.name, &given.address, &given.attribution}) {
    if (HasLineEnd(*text))
      return Refused(QT_TRANSLATE_NOOP("TileSourceEdit", "Поля источника не могут содержать перевод строки."));
  }
  if (given.kind == TileSourceKind::kLegacyPrefix) return ComposeOriginalForm(given);

  TileSourceFields f = given;
  f.name = Trimmed(f.name);
  f.address = Trimmed(f.address);
  f.attribution = Trimmed(f.attribution);
  if (f.address.empty())
    return Refused(f.kind == TileSourceKind::kMbtilesFile
                       ? QT_TRANSLATE_NOOP("TileSourceEdit", "Укажите файл MBTiles.")
                       : QT_TRANSLATE_NOOP("TileSourceEdit", "Укажите шаблон адреса."));
  if (f.name.find('|') != std::string::npos || f.address.find('|') != std::string::npos ||
      f.attribution.find('|') != std::string::npos)
    return Refused(QT_TRANSLATE_NOOP(
        "TileSourceEdit", "Знак «|» разделяет поля строки: в названии, адресе и подписи его быть не может."));
  if (f.zoomLimited && (f.zoom.min < 0 || f.zoom.max > kDeepestTemplateZoom || f.zoom.min > f.zoom.max))
    return Refused(
        QT_TRANSLATE_NOOP("TileSourceEdit", "Масштабы источника: первый не больше последнего, оба в пределах 0-30."));

  std::string line;
  const bool withZoom = f.zoomLimited && !IsFullRange(f.zoom);
  if (withZoom) {
    line = f.name + "|" + f.address + "|" + f.attribution + "|" + std::to_string(f.zoom.min) + "-" +
           std::to_string(f.zoom.max);
  } else if (!f.attribution.empty()) {
    line = f.name + "|" + f.address + "|" + f.attribution;
  } else if (!f.name.empty()) {
    line = f.name + "|" + f.address;
  } else {
    line = f.address;
  }

  const TileSourceEntry entry = ParseTileSourceLine(line);
  if (f.kind == TileSourceKind::kUrlTemplate) {
    if (entry.kind == TileSourceKind::kUrlTemplate && !entry.Usable()) return RefusedByParser(entry);
    if (entry.kind != TileSourceKind::kUrlTemplate || !HasTemplatePlaceholder(f.address))
      return Refused(QT_TRANSLATE_NOOP("TileSourceEdit", "В шаблоне нет {z}, {x} и {y} (или {-y}), нет и {q}."));
  } else {
    if (!entry.Usable() && entry.kind == TileSourceKind::kMbtilesFile) return RefusedByParser(entry);
    if (entry.kind != TileSourceKind::kMbtilesFile) {
      if (entry.kind == TileSourceKind::kUrlTemplate)
        return Refused(QT_TRANSLATE_NOOP(
            "TileSourceEdit", "В полях файла MBTiles не может быть подстановок вида {z}, {x}, {y}, {-y} или {q}."));
      return Refused(QT_TRANSLATE_NOOP("TileSourceEdit", "Имя файла MBTiles должно оканчиваться на .mbtiles."));
    }
  }
  if (!entry.Usable()) return RefusedByParser(entry);
  // A placeholder in the name or the credit would make the parser read the line otherwise.
  if (entry.address != f.address || entry.name != f.name || entry.attribution != f.attribution)
    return Refused(QT_TRANSLATE_NOOP("TileSourceEdit",
                                     "Строка читалась бы не так, как заданы поля: уберите {…} из названия и подписи."));
  return {line, {}};
}

bool SameSource(const TileSourceFields& a, const TileSourceFields& b) {
  if (a.kind != b.kind || a.address != b.address) return false;
  if (a.kind == TileSourceKind::kLegacyPrefix) return true;
  const bool aLimited = a.zoomLimited && !IsFullRange(a.zoom);
  const bool bLimited = b.zoomLimited && !IsFullRange(b.zoom);
  return Trimmed(a.name) == Trimmed(b.name) && Trimmed(a.attribution) == Trimmed(b.attribution) &&
         aLimited == bLimited && (!aLimited || (a.zoom.min == b.zoom.min && a.zoom.max == b.zoom.max));
}
