#include "map/NominatimGeocoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "map/TileCellFailure.h"

namespace {

// Fixed notation with six decimals, with a point whatever the locale.
std::string Degrees(double value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// Each line-break character becomes a space, so a CR LF pair leaves two.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  return line;
}

}  // namespace

std::string NominatimReverseUrl(const std::string& baseUrl, double latitude, double longitude) {
  std::string url = baseUrl;
  if (url.empty() || url.back() != '/') url += '/';
  return url + "reverse?lat=" + Degrees(latitude) + "&lon=" + Degrees(longitude) +
         "&format=jsonv2&zoom=18&accept-language=ru";
}

bool ParseNominatimReply(const std::string& body, std::string& displayName, std::string& why) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    why = TrCp("AddressService", "Ответ службы адресов не JSON");
    return false;
  }
  const QJsonObject reply = document.object();
  const QString name = reply.value("display_name").toString();
  if (!name.isEmpty()) {
    displayName = OneLine(ToCp1251(name));
    return true;
  }
  const QString message = reply.value("error").toString();
  if (message.isEmpty()) {
    why = TrCp("AddressService", "В ответе службы адресов нет адреса");
    return false;
  }
  //: %1 is the address service's own words, in its language
  why = WithArgs(TrCp("AddressService", "Служба адресов: %1"), {OneLine(ToCp1251(message))});
  return false;
}

NominatimGeocoder::NominatimGeocoder(NominatimSettings settings) : settings_(std::move(settings)) {}

std::chrono::steady_clock::time_point NominatimGeocoder::Now() const {
  return settings_.now ? settings_.now() : std::chrono::steady_clock::now();
}

std::chrono::steady_clock::duration NominatimGeocoder::TakeTurnLocked() {
  const auto now = Now();
  const auto turn = lastRequest_ ? std::max(now, *lastRequest_ + kMinInterval) : now;
  lastRequest_ = turn;
  return turn - now;
}

void NominatimGeocoder::KeepLocked(const PositionKey& key, const std::string& message) {
  if (message.size() > settings_.maxAnswerBytes || settings_.maxAnswers == 0) return;
  if (auto it = index_.find(key); it != index_.end()) {
    answerBytes_ -= it->second->second.size();
    answers_.erase(it->second);
    index_.erase(it);
  }
  answers_.emplace_front(key, message);
  index_[key] = answers_.begin();
  answerBytes_ += message.size();
  while (answers_.size() > settings_.maxAnswers || answerBytes_ > settings_.maxAnswerBytes) {
    answerBytes_ -= answers_.back().second.size();
    index_.erase(answers_.back().first);
    answers_.pop_back();
  }
}

AddressReply NominatimGeocoder::Lookup(const AddressQuery& query, const HttpClient::Progress& progress) {
  AddressReply reply;
  if (!std::isfinite(query.latitude) || !std::isfinite(query.longitude) || std::fabs(query.latitude) > 90 ||
      std::fabs(query.longitude) > 180) {
    reply.reason = TrCp("AddressService", "Служба адресов: нет такой точки");
    return reply;
  }
  if (settings_.baseUrl.empty() || !settings_.http) {
    reply.reason = TrCp("AddressService", "Служба адресов не выбрана");
    return reply;
  }
  const PositionKey key{std::llround(query.latitude * 1e4), std::llround(query.longitude * 1e4)};
  std::chrono::steady_clock::duration wait{};
  {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
      answers_.splice(answers_.begin(), answers_, it->second);
      reply.ok = true;
      reply.message = it->second->second;
      reply.fromCache = true;
      return reply;
    }
    wait = TakeTurnLocked();
  }
  // The wait for the turn counts against the lookup's deadline.
  const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(query.deadline - wait);
  if (rest.count() <= 0) {
    reply.reason = TrCp("AddressService", "Служба адресов: очередь к ней дольше, чем ждёт карта");
    return reply;
  }
  if (wait.count() > 0) {
    if (settings_.sleep) {
      settings_.sleep(wait);
    } else {
      std::this_thread::sleep_for(wait);
    }
  }
  HttpRequest request{NominatimReverseUrl(settings_.baseUrl, query.latitude, query.longitude),
                      query.proxyHost,
                      query.proxyPort,
                      settings_.userAgent,
                      {},
                      rest};
  const HttpResult result = settings_.http->Get(request, progress);
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  if (!result.ok) {
    reply.reason = WithArgs(TrCp("AddressService", "Служба адресов: %1"),
                            {FailureWhy(CellFailureOf(result, !query.proxyHost.empty()))});
    return reply;
  }
  std::string why;
  if (!ParseNominatimReply(result.body, reply.message, why)) {
    reply.reason = why;
    return reply;
  }
  reply.ok = true;
  std::lock_guard lock(mutex_);
  KeepLocked(key, reply.message);
  return reply;
}
