#pragma once
// Where reports are forwarded: one section of plover.ini per target, none by
// default, any number at once. The name after "Forward." names the target on
// the settings tab, in the journal and in the keyring.
//
//   [Forward.traccar]
//   Type=osmand
//   Url=http://192.168.1.10:5055/      ; http without a port: 5055
//
//   [Forward.home]
//   Type=mqtt
//   Host=broker.example.org
//   Port=8883                          ; default 8883, or 1883 with Tls=false
//   Tls=true                           ; default; Tls=false must be written out
//   CaFile=/etc/plover/ca.pem          ; default: the system's CA certificates
//   User=alice                         ; the password is in the keyring, never here
//   TopicUser=alice                    ; owntracks/<TopicUser>/<tracker>; default User, or "plover"
//   Tid=TR                             ; default: the tracker's last two characters
//   Retain=true                        ; default
//   Protocol=5                         ; or 3.1.1
//   ClientId=...                       ; default: stable per installation and target
//
// A section that cannot be used is left out with a sentence that says why;
// it never becomes a target that does something else (no TLS switched off,
// no other address).
#include <chrono>
#include <string>
#include <vector>

enum class ForwardKind { kOsmAnd, kMqtt };

struct ForwardTargetConfig {
  std::string name;  // letters, digits, '-' and '_'
  ForwardKind kind = ForwardKind::kOsmAnd;

  // OsmAnd: the address requests go to, with the port filled in.
  std::string url;

  // MQTT.
  std::string host;
  int port = 0;
  bool tls = true;
  std::string caFile;  // empty: the system's CA certificates
  std::string user;    // empty: no login
  std::string password;  // from the keyring (FillForwardPasswords); never in plover.ini
  std::string topicUser;
  std::string tid;       // empty: DefaultTrackerLabel of each tracker
  std::string clientId;  // empty: derived from the installation's id
  bool retain = true;
  int protocol = 5;  // 5, or 4 for 3.1.1

  // "host:port" as the window and the journal show it: never a path, a query
  // or a login.
  std::string Address() const;
  // "OsmAnd" or "MQTT".
  std::string KindName() const;
};

struct ForwardConfig {
  std::vector<ForwardTargetConfig> targets;
  // Sentences (code page 1251) about sections that were left out or
  // settings that were not taken.
  std::vector<std::string> problems;
};

// Reads the Forward.* sections of path (normally "plover.ini", UTF-8); a
// missing file gives no targets.
ForwardConfig LoadForwardConfig(const std::string& path = "plover.ini");

// The keyring entry of a target's password: service "Plover", this key.
std::string ForwardPasswordKey(const std::string& targetName);

// Reads the password of every MQTT target with a user from the keyring, on
// the calling thread (the GUI thread will do: see PasswordStore). A target
// whose password cannot be had keeps going without one, and a problem says
// why; the broker then refuses it and its state says so.
void FillForwardPasswords(ForwardConfig& config, std::chrono::milliseconds timeout);
