#include "phone/IndicationPass.h"

#include <algorithm>
#include <vector>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "phone/ModemPort.h"
#include "phone/PassSteps.h"
#include "phone/SMSUnit.h"

namespace {

bool MayGoOn(const PassControl& control, PollSink& sink) { return !control.closing && !sink.WindowGone(); }

// One batch of announced cells, grouped by memory in the order each memory
// was first named. False when the pass must end.
bool HandleBatch(AnswerWatch& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                 const PollOptions& options, const std::vector<MessageIndication>& batch,
                 const PassSettings& settings) {
  std::vector<std::string> memories;
  for (const MessageIndication& indication : batch) {
    if (std::find(memories.begin(), memories.end(), indication.memory) == memories.end()) {
      memories.push_back(indication.memory);
    }
  }
  const std::vector<TrackerAddress> trackers = RoutedTrackers(settings);
  for (const std::string& memory : memories) {
    if (control.closing) return false;
    const int count = SelectStorage(port, StorageForMemory(memory, settings.storage), options.atWaitMs);
    if (count == -1) {
      const std::string unknown = TrCp("PollingPass", "Невозможно определить кол-во СМС-ок.");
      if (EndIfModemLost(port, control, sink, unknown) || !sink.ShowStatus(unknown)) return false;
    }
    if (count <= 0) continue;
    for (const MessageIndication& indication : batch) {
      if (indication.memory != memory) continue;
      if (!HandleMessageCell(port, control, sink, seen, options, indication.cell, trackers)) return false;
    }
  }
  return true;
}

}  // namespace

int StorageForMemory(const std::string& memory, int fallback) {
  if (memory == "SM") return 1;
  if (memory == "ME") return 2;
  return fallback;
}

void RunIndicationPass(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                       const PollOptions& options) {
  if (!MayGoOn(control, sink)) return;
  AnswerWatch watch(port);
  for (std::vector<MessageIndication> batch = port.TakeIndications(); !batch.empty(); batch = port.TakeIndications()) {
    if (!MayGoOn(control, sink)) return;
    if (!port.PortIsOpen()) {
      sink.ShowStatus(PortLostText());
      return;
    }
    PassSettings settings;
    if (!sink.ReadSettings(settings)) return;
    if (!HandleBatch(watch, control, sink, seen, options, batch, settings)) return;
    if (EndIfModemLost(watch, control, sink, {})) return;
  }
}
