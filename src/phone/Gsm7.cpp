#include "phone/Gsm7.h"

#include <array>
#include <utility>

namespace {

// The basic table by code; the escape's own place holds a blank, which is how
// a lone escape reads.
constexpr std::array<char16_t, 128> kBasic = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',  // 0x00
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',  // 0x08
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',  // 0x10
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',  // 0x18
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',      // 0x20
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',       // 0x28
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',       // 0x30
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',       // 0x38
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',       // 0x40
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',       // 0x48
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',       // 0x50
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',  // 0x58
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',       // 0x60
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',       // 0x68
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',       // 0x70
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',  // 0x78
};

// The extension table: the code after an escape and its character.
constexpr std::array<std::pair<uint8_t, char16_t>, 10> kExtension = {{
    {0x0A, u'\f'},
    {0x14, u'^'},
    {0x28, u'{'},
    {0x29, u'}'},
    {0x2F, u'\\'},
    {0x3C, u'['},
    {0x3D, u'~'},
    {0x3E, u']'},
    {0x40, u'|'},
    {0x65, u'\u20AC'},
}};

bool ExtensionChar(uint8_t code, char16_t& c) {
  for (const auto& [ext, ch] : kExtension) {
    if (ext == code) {
      c = ch;
      return true;
    }
  }
  return false;
}

}  // namespace

std::u16string Gsm7ToUtf16(const std::vector<uint8_t>& septets) {
  std::u16string text;
  text.reserve(septets.size());
  for (size_t i = 0; i < septets.size(); ++i) {
    const uint8_t code = septets[i] & 0x7F;
    if (code != kGsm7Escape) {
      text += kBasic[code];
      continue;
    }
    if (i + 1 == septets.size() || (septets[i + 1] & 0x7F) == kGsm7Escape) {
      text += u' ';
      if (i + 1 < septets.size()) ++i;
      continue;
    }
    const uint8_t next = septets[++i] & 0x7F;
    char16_t c = 0;
    text += ExtensionChar(next, c) ? c : kBasic[next];
  }
  return text;
}

bool Utf16ToGsm7(std::u16string_view text, std::vector<uint8_t>& septets) {
  septets.clear();
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (char16_t c : text) {
    bool found = false;
    for (uint8_t code = 0; code < kBasic.size() && !found; ++code) {
      // The escape's place is no character of its own.
      if (code != kGsm7Escape && kBasic[code] == c) {
        out.push_back(code);
        found = true;
      }
    }
    for (const auto& [ext, ch] : kExtension) {
      if (found) break;
      if (ch == c) {
        out.push_back(kGsm7Escape);
        out.push_back(ext);
        found = true;
      }
    }
    if (!found) return false;
  }
  septets = std::move(out);
  return true;
}

std::vector<uint8_t> UnpackSeptets(std::string_view octets, size_t startBit, size_t count) {
  std::vector<uint8_t> septets;
  const size_t bits = octets.size() * 8;
  if (startBit >= bits) return septets;
  const size_t available = (bits - startBit) / 7;
  if (count > available) count = available;
  septets.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const size_t bit = startBit + 7 * k;
    const size_t at = bit / 8;
    const unsigned shift = bit % 8;
    unsigned value = static_cast<uint8_t>(octets[at]) >> shift;
    if (shift > 1) value |= static_cast<unsigned>(static_cast<uint8_t>(octets[at + 1])) << (8 - shift);
    septets.push_back(static_cast<uint8_t>(value & 0x7F));
  }
  return septets;
}

std::string PackSeptets(const std::vector<uint8_t>& septets, unsigned fillBits) {
  fillBits %= 7;
  const size_t bits = fillBits + septets.size() * 7;
  std::string octets((bits + 7) / 8, '\0');
  for (size_t k = 0; k < septets.size(); ++k) {
    const size_t bit = fillBits + 7 * k;
    const unsigned value = septets[k] & 0x7F;
    const size_t at = bit / 8;
    const unsigned shift = bit % 8;
    octets[at] = static_cast<char>(static_cast<uint8_t>(octets[at]) | ((value << shift) & 0xFF));
    if (shift > 1) octets[at + 1] = static_cast<char>(static_cast<uint8_t>(octets[at + 1]) | (value >> (8 - shift)));
  }
  return octets;
}
