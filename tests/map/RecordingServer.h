#pragma once
// An HTTP server on 127.0.0.1 for tests: it records every request and answers
// each path with a scripted reply. It also serves as the proxy endpoint in
// proxy tests, where requests arrive with an absolute target.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

struct RecordedRequest {
  std::string method;
  std::string target;  // as on the request line: "/kh?v=1&t=t", or "http://host/kh?..." through a proxy
  std::multimap<std::string, std::string> headers;  // names in lower case
  int remotePort = 0;                               // tells connections apart
  std::string Header(const std::string& lowerCaseName) const;
};

struct ScriptedReply {
  enum class Ending {
    kComplete,    // the whole body
    kCloseEarly,  // announce the whole length, send sentBytes of it, close the connection
    kStall,       // announce the whole length, send sentBytes of it, then nothing until the server ends
    kTrickle,     // announce the whole length, send sentBytes of it, then one byte every trickleInterval
  };
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  std::multimap<std::string, std::string> headers;
  std::chrono::milliseconds delay{0};  // before anything of the reply is sent
  Ending ending = Ending::kComplete;
  size_t sentBytes = 0;
  std::chrono::milliseconds trickleInterval{200};
};

class RecordingServer {
 public:
  // How the server speaks: plain HTTP, or HTTPS under a certificate it makes
  // for itself, which nobody vouches for.
  enum class Scheme { kHttp, kHttpsSelfSigned };

  explicit RecordingServer(Scheme scheme = Scheme::kHttp);  // listens on 127.0.0.1 at a free port
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  int port() const { return port_; }
  std::string base() const;  // "http://127.0.0.1:<port>", or "https://..."

  // The reply for a path (without query); paths without a script get 404.
  // Requests through a proxy match by the path of their absolute target.
  void Script(const std::string& path, ScriptedReply reply);
  // The reply for a path made per request, for servers whose answer depends
  // on the query or on what came before; it takes precedence over Script.
  using Responder = std::function<ScriptedReply(const RecordedRequest&)>;
  void Respond(const std::string& path, Responder responder);

  std::vector<RecordedRequest> Requests() const;
  // Waits until at least count requests have arrived; false on time-out.
  // Always looks once, so a zero limit asks whether they are there now.
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
  // The largest number of requests that were being answered at the same time.
  int MaxConcurrent() const { return maxConcurrent_.load(); }
  // How many are being answered now (a stalled body's provider not among them).
  int Concurrent() const { return concurrent_.load(); }

 private:
  void Handle(const httplib::Request& request, httplib::Response& response);
  bool Pause(std::chrono::milliseconds duration) const;

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  Scheme scheme_ = Scheme::kHttp;
  std::atomic<bool> stopping_{false};
  std::atomic<int> concurrent_{0};
  std::atomic<int> maxConcurrent_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;  // a request was recorded
  std::map<std::string, ScriptedReply> scripts_;
  std::map<std::string, Responder> responders_;
  std::vector<RecordedRequest> requests_;
};
