#include "phone/Ucs2.h"

#include <QString>

#include "common/Cp1251.h"
#include "phone/UserData.h"

namespace {

constexpr size_t kDigitsPerUnit = 4;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool DecodeUcs2Hex(const std::string& hex, std::string& text) {
  text.clear();
  std::string octets;
  if (hex.size() % kDigitsPerUnit != 0 || !HexToBytes(hex, octets)) return false;
  QString decoded;
  bool pairOpen = false;
  for (size_t at = 0; at < octets.size(); at += 2) {
    const auto unit =
        static_cast<char16_t>(static_cast<uint8_t>(octets[at]) << 8 | static_cast<uint8_t>(octets[at + 1]));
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
