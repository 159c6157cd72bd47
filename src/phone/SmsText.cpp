/*
 * Rewrites code page 1251 text byte by byte in Latin letters, taking А..я from a table and Ё and ё
 * from two separate branches, because those two bytes lie below the table's range.
 */
#include "phone/SmsText.h"

#include <array>

namespace {

// Latin replacement of each byte 0xC0..0xFF (А..я), in code page order.
constexpr std::array<const char*, 64> kLetters = {
    "A", "B", "V", "G", "D", "E", "J", "Z",  "I",  "Y",  "K", "L", "M", "N", "O",  "P",   //
    "R", "S", "T", "U", "F", "H", "C", "CH", "SH", "SH", "'", "Y", "'", "E", "YU", "YA",  //
    "a", "b", "v", "g", "d", "e", "j", "z",  "i",  "y",  "k", "l", "m", "n", "o",  "p",   //
    "r", "s", "t", "u", "f", "h", "c", "ch", "sh", "sh", "'", "y", "'", "e", "yu", "ya"};

constexpr unsigned char kUpperYo = 0xA8;  // Ё
constexpr unsigned char kLowerYo = 0xB8;  // ё

}  // namespace

std::string Translit(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    // Where char is signed, Ч (0xD7) would be negative and miss the range test; unsigned, it gives
    // index 23, "CH".
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0xC0) {
      out += kLetters[c - 0xC0];
    } else if (c == kUpperYo) {
      out += 'E';
    } else if (c == kLowerYo) {
      out += 'e';
    } else {
      out += ch;
    }
  }
  return out;
}
