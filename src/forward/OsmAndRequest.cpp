#include "forward/OsmAndRequest.h"

#include <QByteArray>
#include <cstdio>

#include "common/Cp1251.h"

namespace {

std::string Encoded(const std::string& cp1251) {
  return FromCp1251(cp1251).toUtf8().toPercentEncoding().toStdString();
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string OsmAndQuery(const ForwardReport& report) {
  std::string query = "id=" + Encoded(report.tracker);
  query += "&lat=" + Fixed(report.lat, 6);
  query += "&lon=" + Fixed(report.lon, 6);
  query += "&timestamp=" + std::to_string(report.time);
  if (report.speedKmh) query += "&speed=" + Fixed(KnotsOfKmh(*report.speedKmh), 2);
  query += report.currentFix ? "&valid=true" : "&valid=false";
  if (!report.extra.empty()) query += "&note=" + Encoded(report.extra);
  query += "&reportId=" + Encoded(report.id);
  return query;
}

std::string OsmAndUrl(const std::string& base, const ForwardReport& report) {
  std::string url = base;
  const size_t hash = url.find('#');
  if (hash != std::string::npos) url.erase(hash);
  if (url.find('?') == std::string::npos) {
    url += '?';
  } else if (url.back() != '?' && url.back() != '&') {
    url += '&';
  }
  return url + OsmAndQuery(report);
}
