// What a tracking server answers to a refused report: any bytes, any status.
// The state shows a short, clean excerpt of it and never more.
#include <cstring>

#include "FuzzSupport.h"
#include "common/Cp1251.h"
#include "forward/ForwardState.h"
#include "forward/OsmAndSender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  long status = 0;
  if (size >= 2) {
    status = (data[0] << 8 | data[1]) % 700;
    data += 2;
    size -= 2;
  }
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::string excerpt = AnswerExcerpt(body);
  FUZZ_CHECK(FromCp1251(excerpt).size() <= static_cast<qsizetype>(kAnswerExcerptChars + 1));
  for (unsigned char c : excerpt) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
  FUZZ_CHECK(excerpt.empty() || (excerpt.front() != ' ' && excerpt.back() != ' '));
  FUZZ_CHECK(excerpt.find("  ") == std::string::npos);

  const OsmAndOutcome outcome = OsmAndOutcomeOf(0, status, body, "+79161234567", 15000);
  FUZZ_CHECK((outcome.kind == OsmAndOutcome::Kind::kDelivered) == (status >= 200 && status <= 299));
  FUZZ_CHECK(outcome.kind == OsmAndOutcome::Kind::kDelivered || !outcome.why.empty());
  // The fixed words, the status, the tracker and the excerpt: nothing more of the body.
  FUZZ_CHECK(outcome.why.size() <= 200 + excerpt.size());
  return 0;
}
