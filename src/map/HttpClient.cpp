#include "map/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr auto kLongestPoll = std::chrono::milliseconds(1000);
constexpr char kAcceptHeader[] = "Accept: text/html, */*";
// Hosts whose lanes stay open; the view asks one or two, the address service one more.
constexpr size_t kMaxHosts = 8;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  CURL* handle = nullptr;
  uint64_t id = 0;
  const std::atomic<uint64_t>* brokenUpTo = nullptr;
  Clock::time_point deadline;
  bool deadlinePassed = false;
  const HttpClient::Progress* progress = nullptr;
  std::string body;
  int64_t received = 0;  // also counts a discarded error body, for the size limit
  bool statusChecked = false;
  bool successStatus = false;
  Clock::time_point lastReport = Clock::now();
  std::multimap<std::string, std::string> headers;
  char error[CURL_ERROR_SIZE] = {};
};

bool HasWebScheme(const std::string& url) {
  auto starts = [&](const char* prefix) { return strncasecmp(url.c_str(), prefix, std::strlen(prefix)) == 0; };
  return starts("http://") || starts("https://");
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

bool IsTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

HttpFailure FailureOf(CURLcode code, long status, long proxyStatus, int64_t received, bool deadlinePassed) {
  if (deadlinePassed) return HttpFailure::kDeadline;
  // A tunnel the proxy would not open ends the transfer before any server spoke.
  if (code != CURLE_OK && proxyStatus != 0 && !IsSuccess(proxyStatus)) return HttpFailure::kProxyRefused;
  if (IsTlsFailure(code)) return HttpFailure::kTls;
  switch (code) {
    case CURLE_OK:
      return IsSuccess(status) ? HttpFailure::kNone : HttpFailure::kStatus;
    case CURLE_OPERATION_TIMEDOUT:
      return status == 0 ? HttpFailure::kNoAnswer : HttpFailure::kTooSlow;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpFailure::kBrokenOff;
    case CURLE_WRITE_ERROR:
      return received > HttpClient::kMaxBodyBytes ? HttpFailure::kTooLarge : HttpFailure::kTransfer;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFailure::kNoConnection;
    default:
      return HttpFailure::kTransfer;
  }
}

// libcurl's words as they may stand in a status line: printable ASCII, one line, not too long.
std::string LibraryWords(const char* buffer) {
  constexpr size_t kMaxWords = 240;
  std::string words;
  for (const char* c = buffer; *c && words.size() < kMaxWords; ++c) {
    if (*c >= 0x20 && *c < 0x7F) words += *c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// Whole seconds, rounded up: "за 1 с" for a deadline of 300 ms.
std::string DeadlineSeconds(std::chrono::milliseconds deadline) {
  return std::to_string((deadline.count() + 999) / 1000);
}

std::string ReasonText(const HttpResult& r, long stallSeconds, std::chrono::milliseconds deadline) {
  const std::string seconds = std::to_string(stallSeconds);
  switch (r.failure) {
    case HttpFailure::kNone:
      return std::string();
    case HttpFailure::kNoAnswer:
      //: %1 seconds
      return WithArgs(TrCp("HttpClient", "нет ответа от сервера %1 с"), {seconds});
    case HttpFailure::kTooSlow:
      //: less than %1 bytes a second for %2 seconds
      return WithArgs(TrCp("HttpClient", "сервер передаёт меньше %1 байт/с уже %2 с"),
                      {std::to_string(HttpClient::kMinBytesPerSecond), seconds});
    case HttpFailure::kDeadline:
      return WithArgs(TrCp("HttpClient", "ответ сервера не пришёл целиком за %1 с"), {DeadlineSeconds(deadline)});
    case HttpFailure::kBrokenOff:
      return TrCp("HttpClient", "передача прервана");
    case HttpFailure::kTooLarge:
      return WithArgs(TrCp("HttpClient", "ответ сервера больше %1 МБ"),
                      {std::to_string(HttpClient::kMaxBodyBytes / (1024 * 1024))});
    case HttpFailure::kStatus:
      return WithArgs(TrCp("HttpClient", "сервер ответил кодом %1"), {std::to_string(r.status)});
    case HttpFailure::kNoConnection:
      if (r.curlCode == CURLE_COULDNT_RESOLVE_HOST) return TrCp("HttpClient", "имя сервера не найдено");
      if (r.curlCode == CURLE_COULDNT_RESOLVE_PROXY) return TrCp("HttpClient", "имя прокси-сервера не найдено");
      return TrCp("HttpClient", "нет соединения с сервером");
    case HttpFailure::kProxyRefused:
      if (r.proxyStatus == 407) return TrCp("HttpClient", "прокси-сервер требует пароль, ответ 407");
      return WithArgs(TrCp("HttpClient", "прокси-сервер не открыл соединение с сервером, ответ %1"),
                      {std::to_string(r.proxyStatus)});
    case HttpFailure::kTls: {
      // libcurl says which: a certificate nobody vouches for, one made out to another name, a handshake that failed.
      const std::string why = r.libraryReason.empty() ? "curl " + std::to_string(r.curlCode) : r.libraryReason;
      if (r.curlCode == CURLE_PEER_FAILED_VERIFICATION)
        return WithArgs(TrCp("HttpClient", "сертификат сервера не принят: %1"), {why});
      return WithArgs(TrCp("HttpClient", "ошибка TLS: %1"), {why});
    }
    case HttpFailure::kTransfer:
      break;
  }
  switch (r.curlCode) {
    case CURLE_PARTIAL_FILE:
      return TrCp("HttpClient", "ответ сервера оборвался");
    case CURLE_GOT_NOTHING:
      return TrCp("HttpClient", "сервер закрыл соединение, ничего не ответив");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return TrCp("HttpClient", "соединение с сервером оборвалось");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TrCp("HttpClient", "адрес не начинается с http:// или https://");
    default:
      break;
  }
  return WithArgs(TrCp("HttpClient", "ошибка передачи (код curl %1)"), {std::to_string(r.curlCode)});
}

void Fail(HttpResult& result, CURLcode code, long stallSeconds, std::chrono::milliseconds deadline,
          bool deadlinePassed = false) {
  result.curlCode = static_cast<int>(code);
  result.failure = FailureOf(code, result.status, 0, 0, deadlinePassed);
  result.reason = ReasonText(result, stallSeconds, deadline);
}

size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
  auto& t = *static_cast<Transfer*>(userdata);
  size_t n = size * count;
  if (!t.statusChecked) {
    long status = 0;
    curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
    t.successStatus = IsSuccess(status);
    t.statusChecked = true;
  }
  t.received += static_cast<int64_t>(n);
  if (t.received > HttpClient::kMaxBodyBytes) return CURL_WRITEFUNC_ERROR;
  // The body of an error reply is read to keep the connection usable, but it
  // is neither kept nor reported: the caller counts only tile and address bodies.
  if (!t.successStatus) return n;
  t.body.append(data, n);
  if (*t.progress) {
    auto now = Clock::now();
    if (now - t.lastReport >= kProgressInterval) {
      t.lastReport = now;
      (*t.progress)(static_cast<int64_t>(t.body.size()));
    }
  }
  return n;
}

// Keeps the headers of the last reply only: a proxy's answer to CONNECT or an
// interim 100 comes before the reply that counts.
size_t OnHeader(char* data, size_t size, size_t count, void* userdata) {
  auto& t = *static_cast<Transfer*>(userdata);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    t.headers.clear();
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string name(line.substr(0, colon));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  t.headers.emplace(std::move(name), std::string(value));
  return n;
}

// Runs the transfer on the lane's multi handle, which wakes up as soon as
// Disconnect asks it to; libcurl's own progress callback can take a second to
// come round while the server sends nothing.
CURLcode RunTransfer(CURLM* multi, CURL* easy, Transfer& t) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode code = CURLE_OK;
  bool done = false;
  while (!done) {
    if (t.id <= t.brokenUpTo->load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    const Clock::time_point now = Clock::now();
    if (now >= t.deadline) {
      code = CURLE_OPERATION_TIMEDOUT;
      t.deadlinePassed = true;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        code = message->data.result;
        done = true;
      }
    }
    if (done) break;
    if (running == 0) {
      code = CURLE_GOT_NOTHING;
      break;
    }
    const auto wait = std::min<Clock::duration>(kLongestPoll, t.deadline - now);
    const int waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    if (curl_multi_poll(multi, nullptr, 0, std::max(waitMs, 1), nullptr) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
  }
  // Taking the handle off mid-transfer closes its connection; a finished
  // transfer leaves the connection in the lane's cache for the host's next request.
  curl_multi_remove_handle(multi, easy);
  return code;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// What connections are counted by: the proxy when one is chosen, else the
// scheme, host and port of the address. An address libcurl cannot read is its
// own key; its request fails without a connection anyway.
std::string HostKey(const std::string& url, const std::string& proxyHost, int proxyPort) {
  if (!proxyHost.empty()) return "proxy " + Lower(proxyHost) + ":" + std::to_string(proxyPort);
  CURLU* parsed = curl_url();
  std::string key = url;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    key = Lower(scheme) + "://" + Lower(host) + ":" + port;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return key;
}

}  // namespace

struct HttpClient::Lane {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;  // keeps the lane's connection open between requests
  bool busy = false;
  ~Lane() {
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }
};

struct HttpClient::Host {
  std::vector<std::unique_ptr<Lane>> lanes;
  uint64_t lastUse = 0;
  bool Busy() const {
    return std::any_of(lanes.begin(), lanes.end(), [](const auto& lane) { return lane->busy; });
  }
};

// What a client and its siblings share: the connections to each host, and the
// Accept line every lane points to between requests, so that a lane never
// holds a list of a client that is gone.
struct HttpClient::Lanes {
  void* headers = nullptr;  // curl_slist* of the Accept line
  std::mutex mutex;
  std::condition_variable freed;
  std::map<std::string, std::unique_ptr<Host>> hosts;
  uint64_t hostUse = 0;  // orders the hosts by their last request

  Lanes() : headers(curl_slist_append(nullptr, kAcceptHeader)) {}
  ~Lanes() {
    hosts.clear();
    curl_slist_free_all(static_cast<curl_slist*>(headers));
  }
  Lanes(const Lanes&) = delete;
  Lanes& operator=(const Lanes&) = delete;
};

HttpClient::HttpClient() : HttpClient(nullptr) {}

HttpClient::HttpClient(std::shared_ptr<Lanes> lanes) {
  InitCurlOnce();
  lanes_ = lanes ? std::move(lanes) : std::make_shared<Lanes>();
}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpClient> HttpClient::Sibling() const {
  std::unique_ptr<HttpClient> sibling(new HttpClient(lanes_));
  sibling->SetUserAgent(UserAgent());
  sibling->stallSeconds_.store(stallSeconds_.load());
  sibling->deadlineMs_.store(deadlineMs_.load());
  return sibling;
}

void HttpClient::SetUserAgent(const std::string& userAgent) {
  std::lock_guard lock(agentMutex_);
  userAgent_ = userAgent;
}

std::string HttpClient::UserAgent() const {
  std::lock_guard lock(agentMutex_);
  return userAgent_;
}

void HttpClient::SetStallLimit(std::chrono::seconds limit) {
  stallSeconds_.store(limit.count() < 1 ? 1L : static_cast<long>(limit.count()));
}

void HttpClient::SetDeadline(std::chrono::milliseconds deadline) {
  deadlineMs_.store(std::max<int64_t>(1, deadline.count()));
}

void HttpClient::Disconnect() {
  brokenUpTo_.store(lastRequest_.load());
  // A sibling's request woken as well only looks at its own number and goes on.
  std::lock_guard lock(lanes_->mutex);
  for (const auto& [key, host] : lanes_->hosts) {
    for (const auto& lane : host->lanes) {
      if (lane->busy) curl_multi_wakeup(lane->multi);
    }
  }
  lanes_->freed.notify_all();
}

void HttpClient::ForgetIdleHostsLocked() {
  auto& hosts = lanes_->hosts;
  while (hosts.size() > kMaxHosts) {
    auto oldest = hosts.end();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
      if (!it->second->Busy() && (oldest == hosts.end() || it->second->lastUse < oldest->second->lastUse)) oldest = it;
    }
    if (oldest == hosts.end()) return;
    hosts.erase(oldest);
  }
}

HttpClient::Lane* HttpClient::TakeLane(const std::string& hostKey, uint64_t id, Clock::time_point deadline) {
  std::unique_lock lock(lanes_->mutex);
  for (;;) {
    if (Broken(id) || Clock::now() >= deadline) return nullptr;
    std::unique_ptr<Host>& entry = lanes_->hosts[hostKey];
    const bool added = !entry;
    if (added) entry = std::make_unique<Host>();
    Host& host = *entry;
    host.lastUse = ++lanes_->hostUse;
    if (added) ForgetIdleHostsLocked();
    for (const auto& lane : host.lanes) {
      if (!lane->busy) {
        lane->busy = true;
        return lane.get();
      }
    }
    if (static_cast<int>(host.lanes.size()) < kMaxConnectionsPerHost) {
      auto lane = std::make_unique<Lane>();
      lane->easy = curl_easy_init();
      lane->multi = curl_multi_init();
      if (!lane->easy || !lane->multi) return nullptr;
      lane->busy = true;
      host.lanes.push_back(std::move(lane));
      return host.lanes.back().get();
    }
    lanes_->freed.wait_until(lock, deadline);
  }
}

void HttpClient::GiveBack(Lane* lane) {
  {
    std::lock_guard lock(lanes_->mutex);
    lane->busy = false;
  }
  lanes_->freed.notify_all();
}

std::string HttpResult::Header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

HttpResult HttpClient::Get(const std::string& url, const std::string& proxyHost, int proxyPort,
                           const Progress& progress) {
  return Get(HttpRequest{url, proxyHost, proxyPort}, progress);
}

HttpResult HttpClient::Get(const HttpRequest& request, const Progress& progress) {
  const std::string& url = request.url;
  const std::string& proxyHost = request.proxyHost;
  const int proxyPort = request.proxyPort;
  const auto started = Clock::now();
  HttpResult result;
  const long stallSeconds = stallSeconds_.load();
  const std::chrono::milliseconds deadline =
      request.deadline.count() > 0 ? request.deadline : std::chrono::milliseconds(deadlineMs_.load());
  void* const sharedHeaders = lanes_->headers;
  if (!sharedHeaders) {
    Fail(result, CURLE_FAILED_INIT, stallSeconds, deadline);
    return result;
  }
  // Without a scheme libcurl would guess one and look the first word up as a
  // host name; an empty server box must simply fail.
  if (!HasWebScheme(url)) {
    Fail(result, CURLE_UNSUPPORTED_PROTOCOL, stallSeconds, deadline);
    return result;
  }
  // libcurl would take port 0 for its default proxy port; nothing listens on port 0.
  if (!proxyHost.empty() && (proxyPort <= 0 || proxyPort > 65535)) {
    Fail(result, CURLE_COULDNT_CONNECT, stallSeconds, deadline);
    return result;
  }
  Transfer t;
  t.id = lastRequest_.fetch_add(1) + 1;
  t.brokenUpTo = &brokenUpTo_;
  t.deadline = started + deadline;
  t.progress = &progress;
  Lane* lane = TakeLane(HostKey(url, proxyHost, proxyPort), t.id, t.deadline);
  if (!lane) {
    if (Broken(t.id)) {
      Fail(result, CURLE_ABORTED_BY_CALLBACK, stallSeconds, deadline);
    } else {
      Fail(result, CURLE_OPERATION_TIMEDOUT, stallSeconds, deadline, Clock::now() >= t.deadline);
    }
    return result;
  }
  CURL* curl = lane->easy;
  t.handle = curl;
  std::string agent = request.userAgent.empty() ? UserAgent() : request.userAgent;
  // A request's own headers go in a list of its own; the shared list stays as it is.
  curl_slist* ownHeaders = nullptr;
  if (!request.headers.empty()) {
    ownHeaders = curl_slist_append(nullptr, kAcceptHeader);
    for (const std::string& line : request.headers) {
      // A line end inside would start a header, or a request, of its own.
      if (line.find_first_of("\r\n") != std::string::npos) continue;
      ownHeaders = curl_slist_append(ownHeaders, line.c_str());
    }
  }

  // Options are set afresh for every request; the lane itself is kept so
  // that its connection survives from one request to the next.
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, ownHeaders ? ownHeaders : static_cast<curl_slist*>(sharedHeaders));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, stallSeconds);
  // Also covers a server that accepts the connection and then says nothing.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, HttpClient::kMinBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  // An empty proxy means a direct connection even when http_proxy is set; an
  // empty no-proxy list keeps no_proxy from bypassing a proxy that was chosen.
  // The scheme is fixed, so a typed "socks5://..." cannot change the proxy's kind.
  std::string proxy = proxyHost.empty() ? std::string() : "http://" + proxyHost;
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxyPort));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.error);

  CURLcode code = RunTransfer(lane->multi, curl, t);
  // Nothing of this transfer may point into the stack frame after it.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(sharedHeaders));
  curl_slist_free_all(ownHeaders);

  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &result.proxyStatus);
  GiveBack(lane);
  result.curlCode = static_cast<int>(code);
  result.ok = code == CURLE_OK && IsSuccess(result.status);
  result.headers = std::move(t.headers);
  result.failure = FailureOf(code, result.status, result.proxyStatus, t.received, t.deadlinePassed);
  if (!result.ok) result.libraryReason = LibraryWords(t.error);
  result.reason = ReasonText(result, stallSeconds, deadline);
  if (result.ok) {
    result.body = std::move(t.body);
    if (progress) progress(static_cast<int64_t>(result.body.size()));
  }
  return result;
}
