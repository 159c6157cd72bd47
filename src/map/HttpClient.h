#pragma once
// The one HTTP client of the program. Map builds run on worker threads and the
// polling pass builds maps on its own thread, so requests can arrive from
// several threads: they are served one at a time over one libcurl handle, which
// also keeps the connection to the tile server open between tiles.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Why a request failed, in a word.
enum class HttpFailure {
  kNone,
  kNoAnswer,      // no connection, or no reply to the request, within the stall limit
  kTooSlow,       // the reply came below kMinBytesPerSecond for the stall limit
  kBrokenOff,     // Disconnect ended it
  kTooLarge,      // the body went beyond kMaxBodyBytes
  kStatus,        // the server answered with a status outside 200..299
  kNoConnection,  // the server or proxy refused the connection or could not be found
  kTransfer,      // anything else: a reply cut short, an address that is no web address, ...
};

struct HttpResult {
  bool ok = false;   // connected, whole body received, status 200..299
  long status = 0;   // HTTP status, 0 when no response arrived
  std::string body;  // the response body; empty unless the status was 200..299
  int curlCode = 0;  // CURLcode of the transfer, 0 on success
  HttpFailure failure = HttpFailure::kNone;
  std::string reason;  // the failure in plain Russian (code page 1251), for a status line; empty on success
  // Headers of the final reply (a 304 or an error has them too), names in lower case.
  std::multimap<std::string, std::string> headers;
  std::string Header(const std::string& lowerCaseName) const;  // the first value, or empty
};

// One GET with what it adds to the client's defaults.
struct HttpRequest {
  std::string url;
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
  // Empty: the client's current user agent. A request's own agent does not
  // change the client's, which the original request forms rely on.
  std::string userAgent;
  std::vector<std::string> headers;  // "Name: value" lines sent after the Accept line
};

// What the form sets before any tile was fetched; tile downloads switch the
// client to kTileUserAgent for the rest of the run.
inline constexpr char kFormUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr char kTileUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)";

class HttpClient {
 public:
  using Progress = std::function<void(int64_t bytes)>;

  // No tile or address reply comes near this; a larger body is broken off.
  static constexpr int64_t kMaxBodyBytes = 16 * 1024 * 1024;
  // Requests wait for each other, so a server that sends nothing, or a byte
  // now and then, would hold up every later tile and the map build for good.
  // A connection or reply that stays below this rate for the stall limit ends.
  static constexpr long kMinBytesPerSecond = 64;
  static constexpr std::chrono::seconds kDefaultStallLimit{15};

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetUserAgent(const std::string& userAgent);
  std::string UserAgent() const;
  // Applies from the next request on; whole seconds, at least one.
  void SetStallLimit(std::chrono::seconds limit);
  std::chrono::seconds StallLimit() const { return std::chrono::seconds(stallSeconds_.load()); }

  // GET with the current user agent. An empty proxyHost connects directly
  // (proxy variables of the environment are ignored); otherwise the request
  // goes to proxyHost:proxyPort. Redirects are not followed and count as
  // failures like any status outside 200..299; only http and https URLs are
  // fetched. progress gets the body byte count as it grows, at most about
  // every 50 ms, and once more with the total when the body is complete.
  // Blocks while another thread's request is in progress.
  HttpResult Get(const std::string& url, const std::string& proxyHost, int proxyPort, const Progress& progress = {});
  // The same with a request's own user agent and headers.
  HttpResult Get(const HttpRequest& request, const Progress& progress = {});

  // Breaks off the transfer in progress, if any, from any thread. A request
  // that starts afterwards is not affected.
  void Disconnect();

 private:
  std::mutex requestMutex_;  // one request at a time over handle_
  void* handle_ = nullptr;   // CURL*
  void* multi_ = nullptr;    // CURLM*, holds the open connection between requests
  void* headers_ = nullptr;  // curl_slist*

  mutable std::mutex agentMutex_;
  std::string userAgent_ = kFormUserAgent;
  std::atomic<long> stallSeconds_{kDefaultStallLimit.count()};

  // Each request takes a new number; Disconnect marks the number of the one in
  // progress, so a late Disconnect cannot hit a request that starts after it.
  std::atomic<uint64_t> lastRequest_{0};
  std::atomic<uint64_t> brokenRequest_{0};
};
