#include "common/AppConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "common/Cp1251.h"

AppConfig DefaultAppConfig() {
  AppConfig c;
  c.DeveloperSiteAddress = "https://plover.example.org/";
  c.TileContact = "https://plover.example.org/";
  return c;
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
  bool whole = false;
  const int minutes = ini.value("ReportSilenceMinutes").toInt(&whole);
  if (whole && minutes > 0) c.ReportSilenceMinutes = minutes;
  c.SmsPduMode = ini.value("SmsMode").toString().trimmed().compare(u"PDU", Qt::CaseInsensitive) == 0;
  bool number = false;
  const qlonglong hours = ini.value("LongSmsWaitHours").toLongLong(&number);
  if (number) c.LongSmsWaitHours = static_cast<int>(std::clamp<qlonglong>(hours, 1, 30 * 24));
  return c;
}
