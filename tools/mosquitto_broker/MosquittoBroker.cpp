/*
 * Runs a mosquitto broker as a child process on generated configuration, and watches it through
 * its log file and a recording client. The broker's constructor settles ports, passwords,
 * certificates and the configuration file, so Start and Stop can alternate on the same setup.
 * Start spawns the process and polls its ports; Stop signals and reaps it, with pid_ telling the
 * two states apart. The subscriber's callbacks run on libmosquitto's loop thread and fill state
 * under mutex_, while the waiting methods sleep on changed_ in the caller's thread.
 */
#include "MosquittoBroker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string Program(const char* name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"}) {
    const std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// Blocks until the program ends and returns its exit code, or -1 when it could not be spawned or a
// signal ended it. Its output is appended to log.
int Run(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The list must end in a null pointer. The others point into args, which outlives the spawn.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in order, so stderr joins the file that stdout was just opened on.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls every 5 ms and asks once more at the deadline, so a condition met during the last sleep
// still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Listens(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// The order matters: the last command signs server.csr with the CA key and certificate, so both
// earlier ones must have written their files.
void MakeCertificates(const std::string& folder, const std::string& names) {
  const std::string log = folder + "/openssl.log";
  const std::string openssl = Program("openssl");
  std::ofstream(folder + "/server.ext") << "subjectAltName=" << names << "\n";
  Run({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       folder + "/ca.key", "-out", folder + "/ca.pem", "-days", "2", "-subj", "/CN=Plover test CA"},
      log);
  Run({openssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       folder + "/server.key", "-out", folder + "/server.csr", "-subj", "/CN=Plover test broker"},
      log);
  Run({openssl, "x509", "-req", "-in", folder + "/server.csr", "-CA", folder + "/ca.pem", "-CAkey",
       folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.pem", "-days", "2", "-extfile",
       folder + "/server.ext"},
      log);
}

}  // namespace

int FreeLocalPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port in address is still 0, which asks the system to choose one; getsockname then reads
  // the choice back. If either call fails, the result is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

MosquittoBroker::MosquittoBroker(std::string folder, BrokerSetup setup)
    : folder_(std::move(folder)), setup_(std::move(setup)) {
  port_ = FreeLocalPort();
  std::ostringstream conf;
  // Run as root, mosquitto would give up its rights for a user that cannot
  // read the test's files.
  const passwd* me = getpwuid(geteuid());
  if (me) conf << "user " << me->pw_name << "\n";
  conf << "log_dest file " << folder_ << "/mosquitto.log\n";
  conf << (setup_.logPackets ? "log_type all\n" : "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n");
  if (setup_.persistent) {
    conf << "persistence true\npersistence_location " << folder_ << "/\n";
  } else {
    conf << "persistence false\n";
  }
  if (setup_.user.empty()) {
    conf << "allow_anonymous true\n";
  } else {
    conf << "allow_anonymous false\npassword_file " << folder_ << "/passwords\n";
    // -b takes the password as an argument instead of prompting, and -c creates the file.
    Run({Program("mosquitto_passwd"), "-b", "-c", folder_ + "/passwords", setup_.user, setup_.password},
        folder_ + "/passwd.log");
  }
  if (!setup_.acl.empty()) {
    std::ofstream(folder_ + "/acl") << setup_.acl;
    conf << "acl_file " << folder_ << "/acl\n";
  }
  conf << "listener " << port_ << " 127.0.0.1\n";
  if (setup_.tls) {
    MakeCertificates(folder_, setup_.certificateNames);
    // The plain listener's port is free again once found: the system may
    // hand it out a second time.
    do tlsPort_ = FreeLocalPort();
    while (tlsPort_ == port_);
    // The certificate options below apply to the listener named last, so the first one stays
    // plain.
    conf << "listener " << tlsPort_ << " 127.0.0.1\n";
    conf << "cafile " << folder_ << "/ca.pem\ncertfile " << folder_ << "/server.pem\nkeyfile " << folder_
         << "/server.key\n";
  }
  std::ofstream(folder_ + "/mosquitto.conf") << conf.str();
}

MosquittoBroker::~MosquittoBroker() { Stop(); }

bool MosquittoBroker::Start() {
  if (pid_ > 0) return true;
  const std::string program = Program("mosquitto");
  const std::string conf = folder_ + "/mosquitto.conf";
  const std::string out = folder_ + "/mosquitto.out";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-c"), const_cast<char*>(conf.c_str()),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // After a failed spawn the value of pid_ is unspecified; zero keeps Stop from signalling a
    // stranger.
    pid_ = 0;
    return false;
  }
  // A broker that exits early, say on a bad configuration, ends the wait with true but clears
  // pid_, so the last condition turns the result into false. After a timeout pid_ stays set, and
  // Stop can still end the process.
  return WaitUntil(
      [&] {
        int status = 0;
        // WNOHANG yields 0 while the child runs. Its pid means it has been reaped and the number
        // may be reused, so pid_ is cleared.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = 0;
          return true;  // it ended: no use waiting
        }
        return Listens(port_) && (tlsPort_ == 0 || Listens(tlsPort_));
      },
      std::chrono::seconds(10)) &&
         pid_ > 0;
}

void MosquittoBroker::Stop() {
  // Makes a second Stop harmless, as when the destructor follows an explicit one. A pid of 0 would
  // send the signal to the caller's own process group.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
}

std::string MosquittoBroker::Log() const {
  std::ifstream in(folder_ + "/mosquitto.log");
  std::ostringstream all;
  all << in.rdbuf();
  std::ifstream out(folder_ + "/mosquitto.out");
  all << out.rdbuf();
  return all.str();
}

// Prefix "phone" counts lines from both "phone-1" and "phone-2"; a line adds at most one.
int MosquittoBroker::PublishesFrom(const std::string& prefix) const {
  std::ifstream in(folder_ + "/mosquitto.log");
  const std::string mark = "Received PUBLISH from " + prefix;
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(mark) != std::string::npos;
  return count;
}

Subscriber::Subscriber(int port, const std::string& clientId, bool session, const std::string& user,
                       const std::string& password) {
  mosquitto_lib_init();
  // The library's flag means a clean session, hence the negation. Passing this lets the static
  // callbacks find their object.
  mosq_ = mosquitto_new(clientId.c_str(), !session, this);
  if (!user.empty()) mosquitto_username_pw_set(mosq_, user.c_str(), password.c_str());
  mosquitto_connect_callback_set(mosq_, OnConnect);
  mosquitto_subscribe_callback_set(mosq_, OnSubscribe);
  mosquitto_message_callback_set(mosq_, OnMessage);
  // Retries come at a constant one second, without exponential growth.
  mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
  mosquitto_connect(mosq_, "127.0.0.1", port, 30);
  // Started last, because callbacks may run on the new thread from here on.
  mosquitto_loop_start(mosq_);
}

Subscriber::~Subscriber() {
  // The disconnect ends the library's loop; forcing its thread to stop
  // could leave one of its locks held.
  mosquitto_disconnect(mosq_);
  mosquitto_loop_stop(mosq_, false);
  mosquitto_destroy(mosq_);
}

// Runs after each successful connect, so a client without a kept session regains its subscription
// after a broker restart.
void Subscriber::OnConnect(mosquitto* mosq, void*, int rc) {
  if (rc == 0) mosquitto_subscribe(mosq, nullptr, "owntracks/#", 1);
}

void Subscriber::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
  auto* s = static_cast<Subscriber*>(self);
  std::lock_guard lock(s->mutex_);
  s->subscribed_ = true;
  s->changed_.notify_all();
}

void Subscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* s = static_cast<Subscriber*>(self);
  Received r;
  r.topic = message->topic;
  // The payload is copied by length, since it may hold zero bytes and the library frees the
  // message after the callback.
  r.payload.assign(static_cast<const char*>(message->payload), static_cast<size_t>(message->payloadlen));
  r.qos = message->qos;
  r.retain = message->retain;
  std::lock_guard lock(s->mutex_);
  s->messages_.push_back(std::move(r));
  s->changed_.notify_all();
}

// Nothing resets subscribed_, so after the first acknowledgement this returns true at once, even
// during a reconnect.
bool Subscriber::WaitSubscribed(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return subscribed_; });
}

// Counts from construction, not from this call: with 3 messages recorded, a count of 5 waits for
// two more. Repeated QoS 1 deliveries count too.
bool Subscriber::WaitFor(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return messages_.size() >= count; });
}

// Returns a copy made under the lock, so the caller can read it while more messages arrive.
std::vector<Received> Subscriber::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}
