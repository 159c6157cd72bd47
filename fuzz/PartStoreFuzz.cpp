// The file in which the parts of long messages wait: whatever it holds, the
// store reads what it can, keeps a part and hands on what is ready.
#include <unistd.h>

#include "FuzzSupport.h"
#include "phone/PartStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteScratchFile(data, size);
  int64_t now = 1'734'000'000;
  PartStore store(ScratchFilePath(), 3600, [&now] { return now; });
  const size_t before = store.Waiting();
  const MessagePart part{
      "+79161234567", {static_cast<int>(size % 256), size % 2 == 0, 3, 2}, "24/12/15,14:05:09+12", "fuzz"};
  const PartStore::Kept kept = store.Keep(part);
  FUZZ_CHECK(kept != PartStore::Kept::kNotSaved);
  FUZZ_CHECK(store.Waiting() <= before + 1);
  // What the store wrote, it reads back as it was.
  FUZZ_CHECK(PartStore(ScratchFilePath(), 3600, [&now] { return now; }).Waiting() == store.Waiting());
  now += 7200;
  for (const JoinedMessage& joined : store.TakeReady()) {
    FUZZ_CHECK(joined.count >= 2 && joined.count <= 255);
    FUZZ_CHECK(joined.missing.size() < static_cast<size_t>(joined.count));
  }
  FUZZ_CHECK(store.Waiting() == 0);
  return 0;
}
