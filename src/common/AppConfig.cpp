#include "common/AppConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "common/Cp1251.h"

namespace {

// A value as text; QSettings makes a list of a value with commas.
std::string TextOf(const QSettings& ini, const char* key) {
  const QVariant value = ini.value(key);
  const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
  return text.toStdString();
}

// Enough of a value to recognise it by, on one line.
std::string Shown(const std::string& utf8) {
  constexpr qsizetype kLongest = 40;
  QString text = QString::fromStdString(utf8).simplified();
  if (text.size() > kLongest) text = text.left(kLongest) + QString::fromUtf8("…");
  return ToCp1251(text);
}

}  // namespace

AppConfig DefaultAppConfig() {
  AppConfig c;
  c.DeveloperSiteAddress = "https://plover.example.org/";
  c.TileContact = "https://plover.example.org/";
  return c;
}

std::optional<long long> ConfigNumber(const std::string& key, const std::string& text, long long least, long long most,
                                      long long fallback, std::string* problem) {
  if (text.empty()) return std::nullopt;
  bool whole = false;
  // toLongLong refuses what does not fit, rather than wrapping it.
  const long long value = QString::fromStdString(text).toLongLong(&whole, 10);
  if (whole && value >= least && value <= most) return value;
  if (problem) {
    *problem = Ru("Значение ") + key + "=" + Shown(text) + Ru(" в plover.ini не принято: нужно целое число от ") +
               std::to_string(least) + Ru(" до ") + std::to_string(most) + Ru(". Действует ") +
               std::to_string(fallback) + ".";
  }
  return std::nullopt;
}

AppConfig LoadAppConfig(const std::string& path) {
  AppConfig c = DefaultAppConfig();
  QString file = QString::fromLocal8Bit(path.c_str());
  if (!QFileInfo::exists(file)) return c;
  QSettings ini(file, QSettings::IniFormat);
  if (ini.contains("DeveloperSiteAddress"))
    c.DeveloperSiteAddress = ToCp1251(ini.value("DeveloperSiteAddress").toString());
  if (ini.contains("AddressServiceBaseUrl"))
    c.AddressServiceBaseUrl = ToCp1251(ini.value("AddressServiceBaseUrl").toString());
  if (ini.contains("NominatimBaseUrl")) c.NominatimBaseUrl = ToCp1251(ini.value("NominatimBaseUrl").toString());
  if (ini.contains("TileContact")) c.TileContact = ToCp1251(ini.value("TileContact").toString());

  // Every number the same way: refused out of range, never wrapped or cut.
  struct NumberKey {
    const char* key;
    long long least, most;
    int AppConfig::*field;
  };
  static constexpr NumberKey kNumbers[] = {
      {"ReportSilenceMinutes", 0, kMaxReportSilenceMinutes, &AppConfig::ReportSilenceMinutes},
  };
  for (const NumberKey& number : kNumbers) {
    if (!ini.contains(number.key)) continue;
    std::string problem;
    const int fallback = c.*number.field;
    if (const auto value =
            ConfigNumber(number.key, TextOf(ini, number.key), number.least, number.most, fallback, &problem)) {
      c.*number.field = static_cast<int>(*value);
    } else if (!problem.empty()) {
      c.problems.push_back(problem);
    }
  }
  return c;
}
