#pragma once
// The HTTP client of the program. Map builds, their tiles and the address
// lookup ask from several threads at once. Each request runs on the thread that
// asks, over a lane of its host: a libcurl handle whose connection stays open
// for the host's next request. A host (or the proxy, when one is chosen) has at
// most kMaxConnectionsPerHost lanes, the limit public tile services set; a
// request that finds them all busy waits for one.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Why a request failed, in a word.
enum class HttpFailure {
  kNone,
  kNoAnswer,      // no connection, or no reply to the request, within the stall limit
  kTooSlow,       // the reply came below kMinBytesPerSecond for the stall limit
  kDeadline,      // the whole reply did not come within the request's deadline
  kBrokenOff,     // Disconnect ended it
  kTooLarge,      // the body went beyond kMaxBodyBytes
  kStatus,        // the server answered with a status outside 200..299
  kNoConnection,  // the server or proxy refused the connection or could not be found
  kProxyRefused,  // the proxy answered the request for a tunnel (CONNECT) with a status outside 200..299
  kTls,           // no secure connection: a certificate not trusted or not the host's, a failed handshake
  kTransfer,      // anything else: a reply cut short, an address that is no web address, ...
};

struct HttpResult {
  bool ok = false;   // connected, whole body received, status 200..299
  long status = 0;   // HTTP status, 0 when no response arrived
  std::string body;  // the response body; empty unless the status was 200..299
  int curlCode = 0;  // CURLcode of the transfer, 0 on success
  HttpFailure failure = HttpFailure::kNone;
  std::string reason;  // the failure in plain Russian (code page 1251), for a status line; empty on success
  // libcurl's own words for a failed transfer ("SSL certificate problem: self-signed certificate"),
  // printable ASCII only; empty when it gave none.
  std::string libraryReason;
  long proxyStatus = 0;  // the proxy's answer to a request for a tunnel; 0 when none was asked for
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
  // The longest the whole request may take, the wait for a free lane
  // included; zero: the client's deadline.
  std::chrono::milliseconds deadline{0};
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
  // A server that sends nothing, or a byte now and then, would hold up a cell
  // of the view, and with it the end of the build, for good. A connection or
  // reply that stays below this rate for the stall limit ends.
  static constexpr long kMinBytesPerSecond = 64;
  static constexpr std::chrono::seconds kDefaultStallLimit{15};
  // Above the rate floor a reply may still take for ever: 16 MB at 64 bytes/s
  // is three days. A tile or an address that is not there by then is not coming.
  static constexpr std::chrono::seconds kDefaultDeadline{120};
  static constexpr int kMaxConnectionsPerHost = 2;

  HttpClient();
  ~HttpClient();
  // A client that shares this one's lanes, starting with its user agent and
  // limits; its Disconnect breaks off its own requests only. Either may go first.
  std::unique_ptr<HttpClient> Sibling() const;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetUserAgent(const std::string& userAgent);
  std::string UserAgent() const;
  // Applies from the next request on; whole seconds, at least one.
  void SetStallLimit(std::chrono::seconds limit);
  std::chrono::seconds StallLimit() const { return std::chrono::seconds(stallSeconds_.load()); }
  // The deadline of requests that bring none of their own; at least 1 ms.
  void SetDeadline(std::chrono::milliseconds deadline);
  std::chrono::milliseconds Deadline() const { return std::chrono::milliseconds(deadlineMs_.load()); }

  // GET with the current user agent. An empty proxyHost connects directly
  // (proxy variables of the environment are ignored); otherwise the request
  // goes to proxyHost:proxyPort. Redirects are not followed and count as
  // failures like any status outside 200..299; only http and https URLs are
  // fetched. progress gets the body byte count as it grows, at most about
  // every 50 ms, and once more with the total when the body is complete; it is
  // called on the asking thread. Blocks while the host's lanes are all busy.
  HttpResult Get(const std::string& url, const std::string& proxyHost, int proxyPort, const Progress& progress = {});
  // The same with a request's own user agent, headers and deadline.
  HttpResult Get(const HttpRequest& request, const Progress& progress = {});

  // Breaks off every request in progress or waiting for a lane, from any
  // thread. A request that starts afterwards is not affected.
  void Disconnect();

 private:
  struct Lane;
  struct Host;
  struct Lanes;

  explicit HttpClient(std::shared_ptr<Lanes> lanes);

  // A lane of the host, waiting until one is free, the request is broken off
  // or its deadline passes; null then.
  Lane* TakeLane(const std::string& hostKey, uint64_t id, std::chrono::steady_clock::time_point deadline);
  void GiveBack(Lane* lane);
  bool Broken(uint64_t id) const { return id <= brokenUpTo_.load(); }
  // Closes the lanes of hosts not asked for longest once there are many. Under the lanes' mutex.
  void ForgetIdleHostsLocked();

  // The hosts and their lanes, shared with the siblings.
  std::shared_ptr<Lanes> lanes_;

  mutable std::mutex agentMutex_;
  std::string userAgent_ = kFormUserAgent;
  std::atomic<long> stallSeconds_{kDefaultStallLimit.count()};
  std::atomic<int64_t> deadlineMs_{std::chrono::milliseconds(kDefaultDeadline).count()};

  // Each request takes the next number; Disconnect breaks every number handed
  // out so far, so a late Disconnect cannot hit a request that starts after it.
  std::atomic<uint64_t> lastRequest_{0};
  std::atomic<uint64_t> brokenUpTo_{0};
};
