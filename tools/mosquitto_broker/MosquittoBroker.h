#pragma once
// Debian's mosquitto, started by a test or a benchmark on 127.0.0.1 with a
// configuration of its own, and a subscriber that records what the broker
// delivers.
#include <mosquitto.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
int FreeLocalPort();

struct BrokerSetup {
  // A password file with this one login; empty user: anonymous clients.
  std::string user;
  std::string password;
  // A TLS listener beside the plain one, with a certificate for 127.0.0.1
  // signed by a CA the test makes (caFile()).
  bool tls = false;
  // The names the broker's certificate is for.
  std::string certificateNames = "IP:127.0.0.1,DNS:localhost";
  // mosquitto's ACL file text; empty: everything allowed.
  std::string acl;
  // Sessions and queued messages are kept across a restart.
  bool persistent = false;
  // Every packet goes to the log, so that PublishesFrom can count them.
  bool logPackets = false;
};

class MosquittoBroker {
 public:
  MosquittoBroker(std::string folder, BrokerSetup setup);
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  // Starts it (again) on the same ports; false when it does not listen in time.
  bool Start();
  // Ends it with SIGTERM, as a service stop would, and waits for it.
  void Stop();

  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  std::string caFile() const { return folder_ + "/ca.pem"; }
  // What the broker wrote to its log, for failure messages.
  std::string Log() const;
  // How many PUBLISH packets the broker received from clients whose id
  // starts with prefix, over every start (needs logPackets).
  int PublishesFrom(const std::string& prefix) const;

 private:
  std::string folder_;
  BrokerSetup setup_;
  int port_ = 0;
  int tlsPort_ = 0;
  pid_t pid_ = 0;
};

struct Received {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retain = false;
};

// A libmosquitto subscriber to owntracks/# with QoS 1. With a session it
// keeps a session on the broker, so that what is published while it
// reconnects (after a broker restart) waits for it.
class Subscriber {
 public:
  Subscriber(int port, const std::string& clientId, bool session, const std::string& user = {},
             const std::string& password = {});
  ~Subscriber();
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  bool WaitSubscribed(std::chrono::milliseconds limit);
  bool WaitFor(size_t count, std::chrono::milliseconds limit);
  std::vector<Received> Messages() const;

 private:
  static void OnConnect(mosquitto*, void*, int);
  static void OnSubscribe(mosquitto*, void*, int, int, const int*);
  static void OnMessage(mosquitto*, void*, const mosquitto_message*);

  mosquitto* mosq_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool subscribed_ = false;
  std::vector<Received> messages_;
};
