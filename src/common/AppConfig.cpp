#include "common/AppConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "common/Tr.h"

namespace {

bool IsWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty() && text.trimmed() == text;
}

// What TileUserAgent would leave out of the header.
bool FitsUserAgent(const QString& contact) {
  for (QChar c : contact) {
    if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('(') || c == QLatin1Char(')')) return false;
  }
  return true;
}

std::optional<QString> Kept(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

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
    //: %1=%2 is the line of plover.ini; %3 to %4 the range; %5 the value used instead
    *problem = WithArgs(
        TrCp("AppConfig", "Значение %1=%2 в plover.ini не принято: нужно целое число от %3 до %4. Действует %5."),
        {key, Shown(text), std::to_string(least), std::to_string(most), std::to_string(fallback)});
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
  if (ini.contains("Language")) c.Language = ToCp1251(ini.value("Language").toString());
  c.SmsPduMode = ini.value("SmsMode").toString().trimmed().compare(u"PDU", Qt::CaseInsensitive) == 0;

  // Every number the same way: refused out of range, never wrapped or cut.
  struct NumberKey {
    const char* key;
    long long least, most;
    int AppConfig::*field;
  };
  static constexpr NumberKey kNumbers[] = {
      {"ReportSilenceMinutes", 0, kMaxReportSilenceMinutes, &AppConfig::ReportSilenceMinutes},
      {"TrackDays", 0, kMaxTrackDays, &AppConfig::TrackDays},
      {"LongSmsWaitHours", 1, kMaxLongSmsWaitHours, &AppConfig::LongSmsWaitHours},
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

AppOptions OptionsOf(const AppConfig& config) {
  AppOptions o;
  o.addressServiceBaseUrl = FromCp1251(config.AddressServiceBaseUrl);
  o.nominatimBaseUrl = FromCp1251(config.NominatimBaseUrl);
  o.addressService = !config.NominatimBaseUrl.empty()        ? AddressServiceKind::kNominatim
                     : !config.AddressServiceBaseUrl.empty() ? AddressServiceKind::kOriginal
                                                             : AddressServiceKind::kNone;
  if (config.TileContact != DefaultAppConfig().TileContact) o.tileContact = FromCp1251(config.TileContact);
  o.reportSilenceMinutes = config.ReportSilenceMinutes;
  o.language = FromCp1251(config.Language);
  return o;
}

AppConfig WithOptions(AppConfig config, const AppOptions& options) {
  config.AddressServiceBaseUrl.clear();
  config.NominatimBaseUrl.clear();
  if (options.addressService == AddressServiceKind::kOriginal)
    config.AddressServiceBaseUrl = ToCp1251(options.addressServiceBaseUrl);
  if (options.addressService == AddressServiceKind::kNominatim) {
    config.NominatimBaseUrl = ToCp1251(options.nominatimBaseUrl);
    config.AddressServiceBaseUrl = ToCp1251(options.addressServiceBaseUrl);
  }
  config.TileContact = options.tileContact.isEmpty() ? DefaultAppConfig().TileContact : ToCp1251(options.tileContact);
  config.ReportSilenceMinutes = options.reportSilenceMinutes > 0 ? options.reportSilenceMinutes : 0;
  config.Language = ToCp1251(options.language);
  return config;
}

std::string CheckAppOptions(const AppOptions& options) {
  if (options.addressService == AddressServiceKind::kOriginal && !IsWebAddress(options.addressServiceBaseUrl))
    return TrCp("AppConfig", "Адрес службы адресов должен быть веб-адресом вида http://сервер:порт.");
  if (options.addressService == AddressServiceKind::kNominatim && !IsWebAddress(options.nominatimBaseUrl))
    return TrCp("AppConfig", "Адрес службы Nominatim должен быть веб-адресом вида https://сервер/.");
  if (!FitsUserAgent(options.tileContact))
    return TrCp("AppConfig",
                "Контакт может состоять только из латинских букв, цифр и знаков без скобок: "
                "например, mailto:имя@example.org латиницей или адрес сайта.");
  if (options.reportSilenceMinutes < 0) return TrCp("AppConfig", "Число минут тишины не может быть отрицательным.");
  return {};
}

int SaveAppOptions(const std::string& path, const AppOptions& options) {
  std::vector<IniChange> changes;
  switch (options.addressService) {
    case AddressServiceKind::kNone:
      changes.push_back({"AddressServiceBaseUrl", std::nullopt});
      changes.push_back({"NominatimBaseUrl", std::nullopt});
      break;
    case AddressServiceKind::kOriginal:
      changes.push_back({"AddressServiceBaseUrl", options.addressServiceBaseUrl});
      changes.push_back({"NominatimBaseUrl", std::nullopt});
      break;
    case AddressServiceKind::kNominatim:
      // The original form's address is kept for a later change back.
      changes.push_back({"NominatimBaseUrl", options.nominatimBaseUrl});
      changes.push_back({"AddressServiceBaseUrl", Kept(options.addressServiceBaseUrl)});
      break;
  }
  changes.push_back({"TileContact", Kept(options.tileContact)});
  changes.push_back({"ReportSilenceMinutes", options.reportSilenceMinutes > 0
                                                 ? std::optional<QString>(QString::number(options.reportSilenceMinutes))
                                                 : std::nullopt});
  changes.push_back({"Language", Kept(options.language)});
  return UpdateIniFile(path, changes);
}
