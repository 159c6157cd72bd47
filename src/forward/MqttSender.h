#pragma once
// Publishes each report as an OwnTracks location message, QoS 1, retained
// unless set otherwise, over libmosquitto driven from the sender's own
// thread (no thread of the library's). A report leaves the outbox when the
// broker's PUBACK for it says success; MQTT 5 lets a broker say no (a topic
// the login may not write), and such a report stays, its tracker waiting for
// its back-off. Up to the window's count of reports are on their way at
// once, in queue order, over one connection, which keeps each tracker's
// order.
//
// A lost connection is dropped whole, library state included, and set up
// anew after the target's back-off; what was on its way and not acknowledged
// is published again from the outbox, so the only duplicates are those that
// were in flight when the connection went. TLS, when set, is never given up
// for a plain connection: a failing handshake is an error like any other.
#include "forward/TargetSender.h"

class MqttSender : public TargetSender {
 public:
  MqttSender(ForwardTargetConfig target, SenderOptions options, StateSink sink);
  ~MqttSender() override;

 protected:
  void Run() override;
};

// The client id when none is set: "plover" and 17 hexadecimal digits drawn
// from the installation's id and the target's name, 23 characters, which
// every broker must take.
std::string MqttClientId(const std::string& installationId, const std::string& targetName);

// Words (cp1251) for a refused connection: reason is the CONNACK's code, in
// MQTT 5's numbers for protocol 5 and 3.1.1's (1 to 5) for protocol 4.
std::string MqttConnectRefusalText(int reason, int protocol);
