#include "map/RecordingServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>

namespace {

// A server certificate for 127.0.0.1, signed with its own key, valid for a day.
std::unique_ptr<httplib::Server> SelfSignedServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  std::unique_ptr<httplib::Server> server;
  if (key && certificate) {
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    if (X509_sign(certificate, key, EVP_sha256()) > 0) {
      // The server's context takes its own references to both.
      server = std::make_unique<httplib::SSLServer>(certificate, key);
    }
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  return server;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "/kh?v=1" for "/kh?v=1" and for "http://host:80/kh?v=1".
std::string PathOf(const std::string& target) {
  std::string rest = target;
  auto scheme = rest.find("://");
  if (scheme != std::string::npos && scheme < rest.find('/')) {
    auto slash = rest.find('/', scheme + 3);
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  return rest.substr(0, rest.find('?'));
}

}  // namespace

std::string RecordedRequest::Header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

RecordingServer::RecordingServer(Scheme scheme)
    : server_(scheme == Scheme::kHttpsSelfSigned ? SelfSignedServer() : std::make_unique<httplib::Server>()),
      scheme_(scheme) {
  if (!server_ || !server_->is_valid()) return;
  auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Delete(".*", handler);
  // Headers and body go out in separate writes; without this each reply on a
  // kept-alive connection waits for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (port_ > 0 && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer() {
  stopping_ = true;
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string RecordingServer::base() const {
  return (scheme_ == Scheme::kHttp ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

void RecordingServer::Script(const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_[path] = std::move(reply);
}

void RecordingServer::Respond(const std::string& path, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[path] = std::move(responder);
}

std::vector<RecordedRequest> RecordingServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool RecordingServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  // The count is checked before the time: a caller that polls with short
  // limits, or one that was descheduled past its deadline, still sees what
  // has arrived.
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

// Sleeps in short steps so that a server being shut down is not held up.
bool RecordingServer::Pause(std::chrono::milliseconds duration) const {
  auto end = std::chrono::steady_clock::now() + duration;
  while (!stopping_ && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

void RecordingServer::Handle(const httplib::Request& request, httplib::Response& response) {
  int now = ++concurrent_;
  int seen = maxConcurrent_.load();
  while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {
  }
  RecordedRequest record;
  record.method = request.method;
  record.target = request.target;
  record.remotePort = request.remote_port;
  for (const auto& [name, value] : request.headers) record.headers.emplace(Lower(name), value);
  ScriptedReply reply;
  reply.status = 404;
  reply.body = "not found";
  reply.contentType = "text/plain";
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(PathOf(request.target));
    if (it != scripts_.end()) reply = it->second;
    auto made = responders_.find(PathOf(request.target));
    if (made != responders_.end()) responder = made->second;
    if (!responder) {
      requests_.push_back(record);
      arrived_.notify_all();
    }
  }
  // Recorded once its reply is decided, so that a test that sees the request
  // also sees what the responder made of it.
  if (responder) {
    reply = responder(record);
    std::lock_guard lock(mutex_);
    requests_.push_back(record);
    arrived_.notify_all();
  }
  Pause(reply.delay);
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (reply.ending == ScriptedReply::Ending::kComplete) {
    response.set_content(reply.body, reply.contentType.c_str());
  } else {
    auto body = std::make_shared<std::string>(reply.body);
    size_t sent = std::min(reply.sentBytes, reply.body.size());
    const ScriptedReply::Ending ending = reply.ending;
    const std::chrono::milliseconds interval = reply.trickleInterval;
    response.set_content_provider(body->size(), reply.contentType.c_str(),
                                  [this, body, sent, ending, interval](size_t, size_t, httplib::DataSink& sink) {
                                    if (sent > 0 && !sink.write(body->data(), sent)) return false;
                                    if (ending == ScriptedReply::Ending::kStall) Pause(std::chrono::hours(1));
                                    // The connection is closed with the body short.
                                    if (ending != ScriptedReply::Ending::kTrickle) return false;
                                    // Until the client gives up: a write to a connection it closed fails.
                                    for (size_t at = sent; at < body->size(); ++at) {
                                      if (!Pause(interval) || !sink.write(body->data() + at, 1)) return false;
                                    }
                                    return true;
                                  });
  }
  --concurrent_;
}
