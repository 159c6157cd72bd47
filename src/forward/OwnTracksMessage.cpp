#include "forward/OwnTracksMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "common/Cp1251.h"

std::string TopicLevel(const std::string& name) {
  std::string level;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (i == 0 && c == '+') continue;
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
    level += kept ? static_cast<char>(c) : '_';
  }
  return level;
}

std::string OwnTracksTopic(const std::string& user, const std::string& tracker) {
  std::string device = TopicLevel(tracker);
  if (device.empty()) device = "tracker";
  return "owntracks/" + TopicLevel(user) + "/" + device;
}

std::string DefaultTrackerLabel(const std::string& tracker) {
  const std::string device = TopicLevel(tracker);
  return device.size() <= 2 ? device : device.substr(device.size() - 2);
}

std::string OwnTracksPayload(const ForwardReport& report, const std::string& tid) {
  QJsonObject message;
  message.insert("_type", "location");
  message.insert("_id", QString::fromStdString(report.id));
  message.insert("lat", report.lat);
  message.insert("lon", report.lon);
  message.insert("tst", static_cast<qint64>(report.time));
  message.insert("tid", FromCp1251(tid.empty() ? DefaultTrackerLabel(report.tracker) : tid));
  if (report.speedKmh) message.insert("vel", static_cast<qint64>(std::lround(*report.speedKmh)));
  if (!report.extra.empty()) message.insert("note", FromCp1251(report.extra));
  return QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
}
