#pragma once
// The program's objects for one run, owned by the program entry (or a test)
// and observed by the windows: the session, the trackers and the phone
// service. Destroying it stops and joins every thread they run.
#include <memory>
#include <string>

#include "app/Forwarding.h"
#include "app/PhoneService.h"
#include "app/Session.h"
#include "app/TrackerState.h"

struct ProgramOptions {
  PhoneService::Options phone;
  // phone.pacing.modes holds what a test chose; otherwise plover.ini chooses.
  bool phoneModesGiven = false;
  // Where the track log's day files go; empty: "history" of the working directory.
  std::string trackLogFolder;
  // The forwarding targets come from this file's [Forward.*] sections.
  std::string forwardingIni = "plover.ini";
  OutboxOptions outbox;
};

class Program {
 public:
  explicit Program(ProgramOptions options = {});
  // The phone service ends first (its passes log to the tracker), then the builds.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Session& session() { return session_; }
  PhoneService& phone() { return *phone_; }
  TrackerState& tracker() { return *tracker_; }
  Forwarding& forwarding() { return *forwarding_; }

  // Ends every job: no phone job and no map build runs any more once this
  // returns true; false when limit passed first. The GUI thread keeps
  // serving nobody meanwhile, so this is for the end of the run only.
  bool Stop(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));
  // Nothing queued or running in the phone service, no map build and no
  // track being read back: what tests wait for.
  bool Idle();

 private:
  Session session_;
  std::unique_ptr<TrackerState> tracker_;
  // After the phone service, whose passes queue reports to it.
  std::unique_ptr<Forwarding> forwarding_;
  std::unique_ptr<PhoneService> phone_;
};
