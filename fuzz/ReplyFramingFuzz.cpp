// The framing of a modem's bytes: one reply fed in pieces of any size, and
// the bytes of an idle line. Input: "echo NUL piece NUL piece ... rest".
#include "FuzzSupport.h"
#include "phone/ReplyFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  const std::string echo = parts.Next();
  std::string all;
  ReplyFramer framer(echo, size % 2 ? ReplyShape::kPromptOrFinalCode : ReplyShape::kFinalCode, size % 3 == 0);
  size_t unsolicited = 0;
  while (!parts.Empty()) {
    const std::string piece = parts.Next();
    all += piece;
    framer.Feed(piece);
    for (const std::string& line : framer.TakeUnsolicited()) {
      FUZZ_CHECK(IsUnsolicitedLine(line));
      unsolicited += line.size() + 2;  // the line and at least the CR LF after it
    }
    // Nothing is made up: what is kept and what was taken out came in.
    FUZZ_CHECK(framer.Text().size() + framer.Excess().size() <= all.size());
    FUZZ_CHECK(unsolicited <= all.size());
    if (framer.Complete()) {
      const std::string text = framer.Text();
      const std::string afterEcho = framer.SawEcho() ? text.substr(echo.size()) : text;
      if (framer.End() == ReplyEnd::kFinalCode) FUZZ_CHECK(!LastFinalResultLine(afterEcho).empty());
      if (framer.SawEcho()) FUZZ_CHECK(text.compare(0, echo.size(), echo) == 0);
    }
  }
  framer.StopRequiringEcho();

  std::string idle = all;
  const IdleBytes sorted = SortIdleBytes(idle, static_cast<int>(size % 3));
  FUZZ_CHECK(idle.size() <= all.size());
  FUZZ_CHECK(sorted.finalLines <= static_cast<int>(size % 3));
  for (const std::string& line : sorted.unsolicited) FUZZ_CHECK(IsUnsolicitedLine(line));
  const std::optional<MessageIndication> indication = ParseNewMessageIndication(all);
  if (indication) FUZZ_CHECK(indication->cell >= 0 && indication->cell <= 99999 && !indication->memory.empty());
  return 0;
}
