#include "map/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string_view>

#include "common/Cp1251.h"

namespace {

using Clock = std::chrono::steady_clock;

// There is no overall limit: a big reply over a slow link may take its time
// as long as it keeps coming, and "Стоп" breaks any transfer off.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr char kAcceptHeader[] = "Accept: text/html, */*";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  CURL* handle = nullptr;
  uint64_t id = 0;
  const std::atomic<uint64_t>* brokenRequest = nullptr;
  const HttpClient::Progress* progress = nullptr;
  std::string body;
  int64_t received = 0;  // also counts a discarded error body, for the size limit
  bool statusChecked = false;
  bool successStatus = false;
  Clock::time_point lastReport = Clock::now();
  std::multimap<std::string, std::string> headers;
};

bool HasWebScheme(const std::string& url) {
  auto starts = [&](const char* prefix) { return strncasecmp(url.c_str(), prefix, std::strlen(prefix)) == 0; };
  return starts("http://") || starts("https://");
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

HttpFailure FailureOf(CURLcode code, long status, int64_t received) {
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

std::string ReasonText(HttpFailure failure, long status, int curlCode, long stallSeconds) {
  const std::string seconds = std::to_string(stallSeconds);
  switch (failure) {
    case HttpFailure::kNone:
      return std::string();
    case HttpFailure::kNoAnswer:
      return Ru("нет ответа от сервера ") + seconds + Ru(" с");
    case HttpFailure::kTooSlow:
      return Ru("сервер передаёт меньше ") + std::to_string(HttpClient::kMinBytesPerSecond) + Ru(" байт/с уже ") +
             seconds + Ru(" с");
    case HttpFailure::kBrokenOff:
      return Ru("передача прервана");
    case HttpFailure::kTooLarge:
      return Ru("ответ сервера больше ") + std::to_string(HttpClient::kMaxBodyBytes / (1024 * 1024)) + Ru(" МБ");
    case HttpFailure::kStatus:
      return Ru("сервер ответил кодом ") + std::to_string(status);
    case HttpFailure::kNoConnection:
      return Ru("нет соединения с сервером");
    case HttpFailure::kTransfer:
      break;
  }
  return Ru("ошибка передачи (код curl ") + std::to_string(curlCode) + ")";
}

void Fail(HttpResult& result, CURLcode code, long stallSeconds) {
  result.curlCode = static_cast<int>(code);
  result.failure = FailureOf(code, result.status, 0);
  result.reason = ReasonText(result.failure, result.status, result.curlCode, stallSeconds);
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

// Runs the transfer on the multi handle, which wakes up as soon as Disconnect
// asks it to; libcurl's own progress callback can take a second to come round
// while the server sends nothing.
CURLcode RunTransfer(CURLM* multi, CURL* easy, const Transfer& t) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode code = CURLE_OK;
  bool done = false;
  while (!done) {
    if (t.brokenRequest->load() == t.id) {
      code = CURLE_ABORTED_BY_CALLBACK;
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
    if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
  }
  // Taking the handle off mid-transfer closes its connection; a finished
  // transfer leaves the connection in the multi handle's cache for the next one.
  curl_multi_remove_handle(multi, easy);
  return code;
}

}  // namespace

HttpClient::HttpClient() {
  InitCurlOnce();
  handle_ = curl_easy_init();
  multi_ = curl_multi_init();
  headers_ = curl_slist_append(nullptr, kAcceptHeader);
}

HttpClient::~HttpClient() {
  curl_easy_cleanup(static_cast<CURL*>(handle_));
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_slist_free_all(static_cast<curl_slist*>(headers_));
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

void HttpClient::Disconnect() {
  brokenRequest_.store(lastRequest_.load());
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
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
  std::lock_guard lock(requestMutex_);
  HttpResult result;
  const long stallSeconds = stallSeconds_.load();
  auto* curl = static_cast<CURL*>(handle_);
  if (!curl || !multi_ || !headers_) {
    Fail(result, CURLE_FAILED_INIT, stallSeconds);
    return result;
  }
  // Without a scheme libcurl would guess one and look the first word up as a
  // host name; an empty server box must simply fail.
  if (!HasWebScheme(url)) {
    Fail(result, CURLE_UNSUPPORTED_PROTOCOL, stallSeconds);
    return result;
  }
  // libcurl would take port 0 for its default proxy port; nothing listens on port 0.
  if (!proxyHost.empty() && (proxyPort <= 0 || proxyPort > 65535)) {
    Fail(result, CURLE_COULDNT_CONNECT, stallSeconds);
    return result;
  }
  Transfer t;
  t.handle = curl;
  t.id = lastRequest_.fetch_add(1) + 1;
  t.brokenRequest = &brokenRequest_;
  t.progress = &progress;
  std::string agent = request.userAgent.empty() ? UserAgent() : request.userAgent;
  // A request's own headers go in a list of its own; the shared list stays as it is.
  curl_slist* ownHeaders = nullptr;
  if (!request.headers.empty()) {
    ownHeaders = curl_slist_append(nullptr, kAcceptHeader);
    for (const std::string& line : request.headers) ownHeaders = curl_slist_append(ownHeaders, line.c_str());
  }

  // Options are set afresh for every request; the handle itself is kept so
  // that its connection cache survives from one request to the next.
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, ownHeaders ? ownHeaders : static_cast<curl_slist*>(headers_));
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

  CURLcode code = RunTransfer(static_cast<CURLM*>(multi_), curl, t);
  // Nothing of this transfer may point into the stack frame after it.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));
  curl_slist_free_all(ownHeaders);

  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  result.curlCode = static_cast<int>(code);
  result.ok = code == CURLE_OK && IsSuccess(result.status);
  result.headers = std::move(t.headers);
  result.failure = FailureOf(code, result.status, t.received);
  result.reason = ReasonText(result.failure, result.status, result.curlCode, stallSeconds);
  if (result.ok) {
    result.body = std::move(t.body);
    if (progress) progress(static_cast<int64_t>(result.body.size()));
  }
  return result;
}
