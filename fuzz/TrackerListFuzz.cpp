// The tracker list file as read at start: whatever it holds, what the list
// saves of it reads back as the same list and saves as the same bytes, so
// nothing of the file is lost or changed by a run that only reads it.
#include "FuzzSupport.h"
#include "common/TrackerAddress.h"
#include "shell/TrackerListModel.h"

namespace {

std::string Saved(const TrackerListModel& model, const std::string& path) {
  FUZZ_CHECK(model.Save(path).empty());
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  FUZZ_CHECK(file != nullptr);
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteScratchFile(data, size);
  TrackerListModel first;
  first.Load(ScratchFilePath(), "+79161234567");
  for (const Tracker& t : first.Trackers()) FUZZ_CHECK(IsSafeTrackerId(t.id) && CheckTrackerName(t.name).empty());
  for (size_t i = 1; i < first.Trackers().size(); ++i) {
    FUZZ_CHECK(first.Trackers()[i].id != kMainTrackerId &&
               CheckTrackerNumber(first.Trackers()[i].number, false).empty());
  }
  const std::string saved = ScratchFilePath() + ".saved";
  const std::string once = Saved(first, saved);
  TrackerListModel second;
  second.Load(saved, "+79161234567");
  FUZZ_CHECK(second.Trackers() == first.Trackers());
  FUZZ_CHECK(Saved(second, saved) == once);
  return 0;
}
