/*
 * Looks up the address of a point at a Nominatim service and remembers the answers. Lookup rejects
 * unusable input, then tries the stored answers, and only then waits for its turn, sends the
 * request and parses the JSON. One mutex is held from the search of the stored answers to the end,
 * so requests go out one at a time.
 */
#include "map/NominatimGeocoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <thread>

#include "common/Cp1251.h"
#include "map/TileHttpFailure.h"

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

// A non-empty display_name wins even if an error is present too. On failure displayName is left
// alone and why is set.
bool ParseNominatimReply(const std::string& body, std::string& displayName, std::string& why) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    why = Ru("ответ службы адресов не JSON");
    return false;
  }
  const QJsonObject reply = document.object();
  const QString name = reply.value("display_name").toString();
  if (!name.isEmpty()) {
    displayName = OneLine(ToCp1251(name));
    return true;
  }
  const QString message = reply.value("error").toString();
  why = message.isEmpty() ? Ru("в ответе службы адресов нет адреса")
                          : Ru("служба адресов: ") + OneLine(ToCp1251(message));
  return false;
}

NominatimGeocoder::NominatimGeocoder(NominatimSettings settings) : settings_(std::move(settings)) {}

std::chrono::steady_clock::time_point NominatimGeocoder::Now() const {
  return settings_.now ? settings_.now() : std::chrono::steady_clock::now();
}

// Runs under the caller's lock, so other lookups queue behind the sleep. The interval runs from
// the start of one request to the start of the next, and failed requests count as well.
void NominatimGeocoder::WaitForTurnLocked() {
  if (lastRequest_) {
    const auto since = Now() - *lastRequest_;
    if (since < kMinInterval) {
      const auto rest = kMinInterval - since;
      if (settings_.sleep) {
        settings_.sleep(rest);
      } else {
        std::this_thread::sleep_for(rest);
      }
    }
  }
  lastRequest_ = Now();
}

AddressReply NominatimGeocoder::Lookup(const AddressQuery& query, const HttpClient::Progress& progress) {
  AddressReply reply;
  // NaN would pass both range comparisons, hence the separate finiteness checks before the
  // rounding below.
  if (!std::isfinite(query.latitude) || !std::isfinite(query.longitude) || std::fabs(query.latitude) > 90 ||
      std::fabs(query.longitude) > 180) {
    reply.reason = Ru("служба адресов: нет такой точки");
    return reply;
  }
  if (settings_.baseUrl.empty() || !settings_.http) {
    reply.reason = Ru("служба адресов не выбрана");
    return reply;
  }
  // Points are keyed in steps of 0.0001 degree: latitudes 55.75118 and 55.75123 both give 557512
  // and share one answer.
  const PositionKey key{std::llround(query.latitude * 1e4), std::llround(query.longitude * 1e4)};
  // A second thread asking for the same place waits here and then finds the first one's answer.
  std::lock_guard lock(mutex_);
  if (auto it = answers_.find(key); it != answers_.end()) {
    reply.ok = true;
    reply.message = it->second;
    reply.fromCache = true;
    return reply;
  }
  WaitForTurnLocked();
  HttpRequest request{NominatimReverseUrl(settings_.baseUrl, query.latitude, query.longitude),
                      query.proxyHost,
                      query.proxyPort,
                      settings_.userAgent,
                      {}};
  const HttpResult result = settings_.http->Get(request, progress);
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  if (!result.ok) {
    reply.reason = Ru("служба адресов: ") + HttpFailureText(result);
    return reply;
  }
  std::string why;
  if (!ParseNominatimReply(result.body, reply.message, why)) {
    reply.reason = why;
    return reply;
  }
  reply.ok = true;
  // Only successes are stored, so a place that failed is asked for again.
  answers_[key] = reply.message;
  return reply;
}
