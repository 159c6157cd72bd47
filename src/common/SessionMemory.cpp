#include "common/SessionMemory.h"

#include <QFileInfo>
#include <QSettings>
#include <cmath>
#include <vector>

#include "common/IniFile.h"

namespace {

constexpr char kPhoneConnected[] = "Session/PhoneConnected";
constexpr char kLatitude[] = "Session/ViewLatitude";
constexpr char kLongitude[] = "Session/ViewLongitude";
constexpr char kLevel[] = "Session/ViewLevel";
constexpr char kLayer[] = "Session/ViewLayer";

const char* LayerName(ViewLayer layer) {
  switch (layer) {
    case ViewLayer::kSatellite:
      return "satellite";
    case ViewLayer::kStreetMap:
      return "map";
    case ViewLayer::kNone:
      break;
  }
  return "none";
}

std::optional<ViewLayer> LayerOf(const QString& name) {
  for (ViewLayer layer : {ViewLayer::kNone, ViewLayer::kSatellite, ViewLayer::kStreetMap}) {
    if (name == QLatin1String(LayerName(layer))) return layer;
  }
  return std::nullopt;
}

// Numbers are written and read in the C form whatever the locale: "52.276246".
std::optional<double> Number(const QSettings& ini, const char* key) {
  bool ok = false;
  const double value = ini.value(key).toString().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool IsUsableView(const RememberedView& view) {
  return std::isfinite(view.latitude) && std::isfinite(view.longitude) && std::fabs(view.latitude) <= 90 &&
         std::fabs(view.longitude) <= 180 && view.level >= 1 && view.level <= 20;
}

SessionMemory LoadSessionMemory(const std::string& path) {
  SessionMemory session;
  const QString file = QString::fromLocal8Bit(path.c_str());
  if (!QFileInfo::exists(file)) return session;
  const QSettings ini(file, QSettings::IniFormat);
  session.phoneConnected = ini.value(kPhoneConnected).toString() == QLatin1String("true");
  const std::optional<double> latitude = Number(ini, kLatitude);
  const std::optional<double> longitude = Number(ini, kLongitude);
  bool whole = false;
  const int level = ini.value(kLevel).toString().toInt(&whole);
  const std::optional<ViewLayer> layer = LayerOf(ini.value(kLayer, QStringLiteral("none")).toString());
  if (!latitude || !longitude || !whole || !layer) return session;
  const RememberedView view{*latitude, *longitude, level, *layer};
  if (IsUsableView(view)) session.view = view;
  return session;
}

int SaveSessionMemory(const std::string& path, const SessionMemory& session) {
  std::vector<IniChange> changes{
      {kPhoneConnected, session.phoneConnected ? QStringLiteral("true") : QStringLiteral("false")}};
  if (session.view && IsUsableView(*session.view)) {
    const RememberedView& v = *session.view;
    changes.push_back({kLatitude, QString::number(v.latitude, 'f', 6)});
    changes.push_back({kLongitude, QString::number(v.longitude, 'f', 6)});
    changes.push_back({kLevel, QString::number(v.level)});
    changes.push_back({kLayer, QString::fromLatin1(LayerName(v.layer))});
  } else {
    for (const char* key : {kLatitude, kLongitude, kLevel, kLayer}) changes.push_back({key, std::nullopt});
  }
  return UpdateIniFile(path, changes);
}
