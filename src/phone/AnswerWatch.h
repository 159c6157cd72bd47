#pragma once
// A port seen through the exchanges of one pass, to tell a modem that has
// stopped answering from one that merely had nothing to say: its device is
// gone (a read or write failed on an open line: EIO, ENXIO, a hang-up), or no
// exchange of the pass got as much as a byte back. A modem whose answers come
// too late for their exchange is slow, not silent: any byte it sent during
// the pass counts.
#include "phone/ModemPort.h"

class AnswerWatch : public ModemPort {
 public:
  enum class Verdict {
    kAnswers,
    kSilent,  // every exchange of the pass went unanswered
    kGone,    // the device failed under an open port
  };

  explicit AnswerWatch(ModemPort& port) : port_(port), heardBefore_(port.BytesHeard()) {}

  Verdict Judge() const;

  bool OpenPort(int number) override { return port_.OpenPort(number); }
  PortOpenFailure LastOpenFailure() override { return port_.LastOpenFailure(); }
  bool ConfigurePort(int baud) override { return port_.ConfigurePort(baud); }
  ModemReply Exchange(const std::string& command, const ExchangeLimits& limits) override;
  ModemReply Continue() override;
  void ClosePort() override { port_.ClosePort(); }
  bool PortIsOpen() override { return port_.PortIsOpen(); }
  std::vector<MessageIndication> TakeIndications() override { return port_.TakeIndications(); }
  bool HasIndications() override { return port_.HasIndications(); }
  int64_t BytesHeard() override { return port_.BytesHeard(); }
  void WatchIndications(std::function<void()> handler) override { port_.WatchIndications(std::move(handler)); }

 private:
  void NoteFailure(const ModemReply& reply);

  ModemPort& port_;
  int exchanges_ = 0;
  int answered_ = 0;
  bool gone_ = false;
  int64_t heardBefore_;
};
