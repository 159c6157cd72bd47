#include "forward/OsmAndSender.h"

#include <curl/curl.h>

#include <atomic>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "forward/OsmAndRequest.h"

namespace {

// Enough of an answer for an excerpt; the rest is not read into memory.
constexpr size_t kKeptBodyBytes = 4096;

struct Transfer {
  std::string body;
  std::function<bool()> stopping;
};

size_t KeepBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const size_t room = kKeptBodyBytes - std::min(kKeptBodyBytes, transfer->body.size());
  transfer->body.append(data, std::min(room, bytes));
  return bytes;
}

int BreakOffWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping() ? 1 : 0;
}

std::string Seconds(long ms) { return std::to_string((ms + 999) / 1000); }

}  // namespace

OsmAndOutcome OsmAndOutcomeOf(int curlCode, long status, const std::string& body, const std::string& tracker,
                              long timeoutMs) {
  using Kind = OsmAndOutcome::Kind;
  if (curlCode == CURLE_ABORTED_BY_CALLBACK) return {Kind::kStopped, {}};
  if (curlCode == CURLE_OK) {
    if (status >= 200 && status <= 299) return {Kind::kDelivered, {}};
    const std::string excerpt = AnswerExcerpt(body);
    //: %1 is what the server's answer said
    const std::string said = excerpt.empty() ? std::string() : WithArgs(TrCp("OsmAndSender", ": «%1»"), {excerpt});
    const std::string code = std::to_string(status);
    if (status >= 500 || status == 408 || status == 429) {
      return {Kind::kTargetTrouble, WithArgs(TrCp("OsmAndSender", "сервер ответил %1"), {code}) + said};
    }
    std::string why = WithArgs(TrCp("OsmAndSender", "сервер не принял отчёт (%1)"), {code}) + said;
    if (status == 400 || status == 404) {
      why +=
          "; " + WithArgs(TrCp("OsmAndSender", "заведено ли на сервере устройство с идентификатором %1?"), {tracker});
    }
    return {Kind::kRefused, why};
  }
  switch (curlCode) {
    case CURLE_OPERATION_TIMEDOUT:
      return {Kind::kTargetTrouble, WithArgs(TrCp("OsmAndSender", "сервер не ответил за %1 с"), {Seconds(timeoutMs)})};
    case CURLE_COULDNT_CONNECT:
      return {Kind::kTargetTrouble, TrCp("OsmAndSender", "сервер недоступен: соединение не установлено")};
    case CURLE_COULDNT_RESOLVE_HOST:
      return {Kind::kTargetTrouble, TrCp("OsmAndSender", "имя сервера не найдено")};
    case CURLE_PEER_FAILED_VERIFICATION:
      return {Kind::kTargetTrouble, TrCp("OsmAndSender", "сертификат сервера не прошёл проверку")};
    case CURLE_SSL_CONNECT_ERROR:
      return {Kind::kTargetTrouble, TrCp("OsmAndSender", "не удалось установить защищённое соединение с сервером")};
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return {Kind::kTargetTrouble, TrCp("OsmAndSender", "сервер оборвал соединение")};
    default:
      return {Kind::kTargetTrouble, WithArgs(TrCp("OsmAndSender", "ошибка связи с сервером (%1)"),
                                             {curl_easy_strerror(static_cast<CURLcode>(curlCode))})};
  }
}

OsmAndSender::OsmAndSender(ForwardTargetConfig target, SenderOptions options, StateSink sink)
    : TargetSender(std::move(target), std::move(options), std::move(sink)) {}

OsmAndSender::~OsmAndSender() { Stop(); }

void OsmAndSender::Run() {
  CURL* curl = curl_easy_init();
  if (!curl) {
    SetError(TrCp("OsmAndSender", "не удалось подготовить HTTP-клиент"));
    return;
  }
  Transfer transfer;
  transfer.stopping = [this] { return Stopping(); };
  const long timeoutMs = static_cast<long>(Options().requestTimeout.count());
  const std::string agent = std::string("Plover/") + PLOVER_VERSION;

  std::optional<ForwardClock::time_point> targetRetry;
  std::vector<OutboxRow> rows;
  const std::set<int64_t> none;
  while (!Stopping()) {
    const auto now = ForwardClock::now();
    FlushState();
    if (targetRetry && *targetRetry > now) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*targetRetry - now);
      Wait(-1, 0, std::min(wait, UntilFlushDue()) + std::chrono::milliseconds(1));
      continue;
    }
    targetRetry.reset();
    SetRetry(Picker().NextRelease());
    std::string why;
    if (!Picker().Next(Store(), Config().name, 32, now, none, rows, why)) {
      targetRetry = TargetFailed(WithArgs(TrCp("TargetSender", "очередь не читается: %1"), {why}), now);
      SetRetry(targetRetry);
      continue;
    }
    if (rows.empty()) {
      SetSending(false);
      FlushState(true);
      auto wait = std::chrono::milliseconds(60'000);
      if (const auto release = Picker().NextRelease()) {
        wait = std::chrono::duration_cast<std::chrono::milliseconds>(*release - now) + std::chrono::milliseconds(1);
      }
      Wait(-1, 0, std::min(wait, UntilFlushDue()));
      continue;
    }
    for (const OutboxRow& row : rows) {
      if (Stopping()) break;
      Picker().Advance(row.seq);
      if (Picker().IsSetAside(row.report.tracker)) continue;
      SetSending(true);
      FlushState();
      const std::string url = OsmAndUrl(Config().url, row.report);
      transfer.body.clear();
      curl_easy_reset(curl);
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      // Straight to the server: a proxy of the environment is not asked
      // for, and the request address holds the report.
      curl_easy_setopt(curl, CURLOPT_PROXY, "");
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, BreakOffWhenStopping);
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
      const CURLcode code = curl_easy_perform(curl);
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      const OsmAndOutcome outcome = OsmAndOutcomeOf(code, status, transfer.body, row.report.tracker, timeoutMs);
      const auto after = ForwardClock::now();
      if (outcome.kind == OsmAndOutcome::Kind::kStopped) break;
      if (outcome.kind == OsmAndOutcome::Kind::kDelivered) {
        std::string removeWhy;
        if (!Store().Remove(row.seq, removeWhy)) {
          // Sent but still queued: it goes again after the back-off, and the
          // server drops the copy by its id.
          Picker().Rewind();
          targetRetry = TargetFailed(
              WithArgs(TrCp("TargetSender", "отчёт отправлен, но не вычеркнут из очереди: %1"), {removeWhy}), after);
          SetRetry(targetRetry);
          break;
        }
        TargetWorked();
        Picker().Accepted(row.report.tracker);
        SetLink(ForwardLink::kConnected);
        // A refusal stays shown while its tracker still waits.
        if (!Picker().NextRelease()) SetError({});
        Delivered();
        continue;
      }
      if (outcome.kind == OsmAndOutcome::Kind::kRefused) {
        TargetWorked();
        SetLink(ForwardLink::kConnected);
        Picker().SetAside(row.report.tracker, after, Random());
        SetError(outcome.why);
        SetRetry(Picker().NextRelease());
        continue;
      }
      SetLink(status > 0 ? ForwardLink::kConnected : ForwardLink::kDown);
      Picker().Rewind();
      targetRetry = TargetFailed(outcome.why, after);
      SetRetry(targetRetry);
      break;
    }
    SetSending(false);
  }
  curl_easy_cleanup(curl);
  FlushState(true);
}
