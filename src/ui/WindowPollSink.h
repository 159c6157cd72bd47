#pragma once
// The main window as a polling pass sees it. The pass runs on a worker
// thread; every call hands its work to the window thread through the
// window's bridge and waits for it.
#include <string>

#include "phone/PollingPass.h"

class TForm1;

class WindowPollSink : public PollSink {
 public:
  explicit WindowPollSink(TForm1& form) : form_(form) {}

  bool ShowTickTime(const std::string& text) override;
  // Waits while the window sends a command to the phone.
  bool ReadSettings(PassSettings& settings) override;
  bool ShowStatus(const std::string& text) override;
  // History line, message line, decimal notation, the hemisphere letters and
  // the position in the fields, then a map build around it, started on the
  // window thread and run on a worker of its own.
  bool ShowReport(const ShownReport& report) override;
  bool WindowGone() override;
  bool ModemLost(const std::string& text) override;

 private:
  TForm1& form_;
};

// Entry of a pass's worker thread: one pass over the program's port.
void PollThreadProc(TForm1& form);
// Entry of the worker that handles the cells the phone announced, for as
// long as more keep coming.
void IndicationThreadProc(TForm1& form);
