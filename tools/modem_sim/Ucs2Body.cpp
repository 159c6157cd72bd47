/*
 * Converts UTF-8 to hexadecimal UTF-16 in one pass: NextCodePoint decodes and checks a character,
 * then AppendUnit writes it as one unit or two.
 */
#include "Ucs2Body.h"

#include <cstdio>

namespace modem_sim {

namespace {

// The code point starting at text[at], advancing at; false for a malformed,
// overlong or surrogate sequence.
bool NextCodePoint(const std::string& text, size_t& at, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F, more = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F, more = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07, more = 3;
  } else {
    return false;
  }
  for (int i = 0; i < more; ++i) {
    if (at >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[at++]);
    if ((c & 0xC0) != 0x80) return false;
    cp = cp << 6 | (c & 0x3F);
  }
  // Indexed by the number of continuation bytes, this is the smallest value that needs that
  // length. C0 80 decodes to 0, below 0x80, and is refused.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || cp > 0x10FFFF) return false;
  return cp < 0xD800 || cp > 0xDFFF;
}

void AppendUnit(std::string& hex, unsigned unit) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", unit & 0xFFFF);
  hex += digits;
}

}  // namespace

bool Ucs2HexFromUtf8(const std::string& utf8, std::string& hex) {
  hex.clear();
  for (size_t at = 0; at < utf8.size();) {
    char32_t cp = 0;
    if (!NextCodePoint(utf8, at, cp)) {
      // Digits already written are dropped, so a failure leaves no partial body. Empty text
      // succeeds with an empty one.
      hex.clear();
      return false;
    }
    if (cp < 0x10000) {
      AppendUnit(hex, cp);
    } else {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      AppendUnit(hex, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnit(hex, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return true;
}

}  // namespace modem_sim
