/*
 * Decoding goes one UTF-16 code unit at a time, checks surrogate pairing on the way and converts
 * the collected text to code page 1251 only at the end, so a body rejected at any point leaves the
 * output empty.
 */
#include "phone/Ucs2.h"

#include <QString>

#include "common/Cp1251.h"

namespace {

constexpr size_t kDigitsPerUnit = 4;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Needs four characters from at onwards, which the caller's length check ensures. "041F" builds up
// as 0, 4, 0x41, 0x41F.
bool ReadUnit(const std::string& hex, size_t at, char16_t& unit) {
  unit = 0;
  for (size_t i = at; i < at + kDigitsPerUnit; ++i) {
    const int digit = HexValue(hex[i]);
    if (digit < 0) return false;
    unit = static_cast<char16_t>(unit << 4 | digit);
  }
  return true;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool DecodeUcs2Hex(const std::string& hex, std::string& text) {
  text.clear();
  if (hex.size() % kDigitsPerUnit != 0) return false;
  QString decoded;
  bool pairOpen = false;
  for (size_t at = 0; at < hex.size(); at += kDigitsPerUnit) {
    char16_t unit = 0;
    if (!ReadUnit(hex, at, unit)) return false;
    // One comparison rejects both faults: a high surrogate followed by something else (D83D 0041)
    // and a low one with nothing open before it.
    if (pairOpen != IsLowSurrogate(unit)) return false;
    pairOpen = IsHighSurrogate(unit);
    if (pairOpen) continue;
    // A completed pair is one character beyond the code page.
    decoded.append(IsLowSurrogate(unit) || unit == 0 ? QChar(u'?') : QChar(unit));
  }
  if (pairOpen) return false;
  text = ToCp1251(decoded);
  return true;
}

std::string Ucs2LogText(const std::string& received, const std::string& shown) {
  static const std::string mark = Ru("Текст UCS2: ");
  return received + "\r\n" + mark + shown;
}
