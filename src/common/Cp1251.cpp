#include "common/Cp1251.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80..0xFF; 0 marks the one unassigned byte (0x98).
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

}  // namespace

QString FromCp1251(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.append(QChar(c));
    } else {
      char16_t u = kHigh[c - 0x80];
      out.append(u ? QChar(u) : QChar(0xFFFD));
    }
  }
  return out;
}

std::string ToCp1251(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    char16_t u = ch.unicode();
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char found = '?';
    for (size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] == u && u != 0) {
        found = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.push_back(found);
  }
  return out;
}

std::optional<QChar> FirstCharOutsideCp1251(const QString& text) {
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x80) continue;
    bool found = false;
    for (char16_t high : kHigh) found = found || (high == u && u != 0);
    if (!found) return ch;
  }
  return std::nullopt;
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text, bool& beyondAscii) {
  beyondAscii = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    beyondAscii = true;
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const unsigned char next = p[i];
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    p += more + 1;
  }
  return true;
}

// Bytes beyond ASCII that Russian text in code page 1251 is made of: the
// letters А..я, Ё and ё, and the marks of Russian typography (« » „ “ ” ‘ ’
// – — … № and the no-break space).
bool IsRussianCp1251Byte(unsigned char c) {
  if (c >= 0xC0 || c == 0xA8 || c == 0xB8) return true;
  switch (c) {
    case 0xAB:
    case 0xBB:
    case 0x84:
    case 0x93:
    case 0x94:
    case 0x91:
    case 0x92:
    case 0x96:
    case 0x97:
    case 0x85:
    case 0xB9:
    case 0xA0:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> Utf8LineAsCp1251(std::string_view line) {
  bool beyondAscii = false;
  if (!IsUtf8(line, beyondAscii) || !beyondAscii) return std::nullopt;
  bool plausibleCp1251 = true;
  for (unsigned char c : line) {
    if (c >= 0x80 && !IsRussianCp1251Byte(c)) plausibleCp1251 = false;
  }
  if (plausibleCp1251) return std::nullopt;
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  bool letter = false;
  for (QChar ch : text) letter = letter || (ch.unicode() >= 0x80 && ch.isLetter());
  if (!letter) return std::nullopt;
  return ToCp1251(text);
}

std::string Ru(const char* utf8) { return ToCp1251(QString::fromUtf8(utf8)); }
