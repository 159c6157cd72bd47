#include "phone/UserData.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "common/Cp1251.h"
#include "phone/Gsm7.h"

namespace {

constexpr uint8_t kConcat8 = 0x00;
constexpr uint8_t kConcat16 = 0x08;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

uint8_t At(std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

std::optional<Concatenation> ConcatenationOf(uint8_t iei, std::string_view data) {
  Concatenation c;
  if (iei == kConcat8 && data.size() == 3) {
    c.reference = At(data, 0);
  } else if (iei == kConcat16 && data.size() == 4) {
    c.reference = At(data, 0) << 8 | At(data, 1);
    c.wideReference = true;
  } else {
    return std::nullopt;
  }
  c.count = At(data, data.size() - 2);
  c.number = At(data, data.size() - 1);
  if (c.count == 0 || c.number == 0 || c.number > c.count) return std::nullopt;
  return c;
}

// The elements of a header (without its length octet). False when one runs
// past the header's end.
bool ReadElements(std::string_view header, std::optional<Concatenation>& part) {
  std::optional<Concatenation> last;
  bool concatSeen = false;
  for (size_t at = 0; at < header.size();) {
    if (at + 2 > header.size()) return false;
    const uint8_t iei = At(header, at);
    const size_t length = At(header, at + 1);
    if (at + 2 + length > header.size()) return false;
    if (iei == kConcat8 || iei == kConcat16) {
      concatSeen = true;
      last = ConcatenationOf(iei, header.substr(at + 2, length));
    }
    // Every other element (ports, text formatting, national shifts...) is
    // skipped by its length.
    at += 2 + length;
  }
  // A single part is no long message.
  part = concatSeen && last && last->count > 1 ? last : std::nullopt;
  return true;
}

std::string EightBitText(std::string_view octets) {
  std::string text(octets);
  for (char& c : text) {
    if (c == '\0') c = '?';
  }
  return text;
}

std::string Ucs2Text(std::string_view octets) {
  std::u16string units;
  units.reserve(octets.size() / 2);
  for (size_t at = 0; at + 1 < octets.size(); at += 2) {
    units += static_cast<char16_t>(At(octets, at) << 8 | At(octets, at + 1));
  }
  return Utf16ToCp1251(units);
}

}  // namespace

UserData DecodeUserData(std::string_view octets, int udl, SmsCoding coding, bool hasHeader) {
  UserData out;
  if (udl < 0) udl = 0;
  size_t headerOctets = 0;
  if (hasHeader) {
    if (octets.empty()) {
      out.fault = UserData::Fault::kHeaderOverruns;
      return out;
    }
    headerOctets = 1 + At(octets, 0);
    if (headerOctets > octets.size() || !ReadElements(octets.substr(1, headerOctets - 1), out.part)) {
      out.part.reset();
      out.fault = UserData::Fault::kHeaderOverruns;
      return out;
    }
  }
  switch (coding) {
    case SmsCoding::kGsm7: {
      // The text begins at the first septet boundary after the header.
      const size_t headerSeptets = (headerOctets * 8 + 6) / 7;
      const size_t claimed = static_cast<size_t>(udl) > headerSeptets ? udl - headerSeptets : 0;
      if (hasHeader && static_cast<size_t>(udl) < headerSeptets) {
        out.part.reset();
        out.fault = UserData::Fault::kHeaderOverruns;
        return out;
      }
      const std::vector<uint8_t> septets = UnpackSeptets(octets, headerSeptets * 7, claimed);
      out.cut = septets.size() < claimed;
      out.text = Utf16ToCp1251(Gsm7ToUtf16(septets));
      return out;
    }
    case SmsCoding::kEightBit:
    case SmsCoding::kUcs2: {
      if (hasHeader && static_cast<size_t>(udl) < headerOctets) {
        out.part.reset();
        out.fault = UserData::Fault::kHeaderOverruns;
        return out;
      }
      size_t claimed = static_cast<size_t>(udl) - headerOctets;
      const size_t available = octets.size() - headerOctets;
      out.cut = claimed > available;
      if (out.cut) claimed = available;
      const std::string_view body = octets.substr(headerOctets, claimed);
      if (coding == SmsCoding::kEightBit) {
        out.text = EightBitText(body);
      } else {
        // Half a character at the end is no character.
        out.cut = out.cut || body.size() % 2 != 0;
        out.text = Ucs2Text(body);
      }
      return out;
    }
    case SmsCoding::kUnknown:
      break;
  }
  // A part whose text cannot be read joins no message.
  out.part.reset();
  out.fault = UserData::Fault::kUnknownCoding;
  return out;
}

bool HexToBytes(std::string_view hex, std::string& bytes) {
  bytes.clear();
  if (hex.size() % 2 != 0) return false;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t at = 0; at < hex.size(); at += 2) {
    const int high = HexValue(hex[at]);
    const int low = HexValue(hex[at + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high << 4 | low);
  }
  bytes = std::move(out);
  return true;
}

std::string BytesToHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::string Utf16ToCp1251(std::u16string_view text) {
  QString decoded;
  decoded.reserve(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    decoded.append(high || low || u == 0 ? QChar(u'?') : QChar(u));
  }
  return ToCp1251(decoded);
}
