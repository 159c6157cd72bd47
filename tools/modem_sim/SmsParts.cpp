/*
 * Converts between readable messages and the raw octets of SMS PDUs. Octets travel through the
 * helpers as bytes in a std::string and become hexadecimal only at the edges, through Hex and
 * Bytes. For sending, SplitIntoParts turns text into units, cuts them with Pieces and puts a
 * concatenation header before each piece; DeliverPdu then wraps such a part, or an ordinary
 * message, in its address, time stamp and length fields. ReadSubmitPdu walks the opposite way,
 * from hexadecimal to number and text. Nothing is kept between calls: the only shared data are
 * constants, and both directions read the same mapping table.
 */
#include "SmsParts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "Ucs2Body.h"

namespace modem_sim {

namespace {

constexpr int kEscape = 0x1B;
constexpr int kDcsGsm7 = 0x00;
constexpr int kDcsEightBit = 0x04;
constexpr int kDcsUcs2 = 0x08;
constexpr int kDeliverNoMoreMessages = 0x04;
constexpr int kUdhi = 0x40;
constexpr int kInternational = 0x91;
constexpr int kUnknown = 0x81;

// ASCII characters whose 7-bit code differs from their own, and those of the
// extension table (after an escape).
struct Mapping {
  char ascii;
  int code;
  bool extension;
};
constexpr Mapping kMappings[] = {
    {'@', 0x00, false}, {'$', 0x02, false}, {'_', 0x11, false}, {'^', 0x14, true}, {'{', 0x28, true}, {'}', 0x29, true},
    {'\\', 0x2F, true}, {'[', 0x3C, true},  {'~', 0x3D, true},  {']', 0x3E, true}, {'|', 0x40, true},
};
const std::string kEuro = "\xE2\x82\xAC";
// Kept out of kMappings because the euro sign is three bytes in UTF-8 and a Mapping holds a single
// char; both directions handle it before they search the table.
constexpr int kEuroCode = 0x65;

// Characters whose code equals their ASCII value.
bool SameCode(unsigned char c) {
  // The gaps in the ranges matter: '$' and '@' are left out because their codes differ and come
  // from kMappings, and the grave accent is in neither place, so it has no form.
  return c == '\n' || c == '\r' || (c >= ' ' && c <= '#') || (c >= '%' && c <= '?') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[3];
  // The unsigned type matters: a negative char would be widened to FFFFFF80 or the like and cut by
  // the buffer to "FF".
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    out += digits;
  }
  return out;
}

bool Bytes(const std::string& hex, std::string& out) {
  out.clear();
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    // sscanf alone would accept a space or a sign as the first of the two characters, as in " 5",
    // so both are also checked to be hexadecimal digits. On failure out keeps the bytes read so
    // far.
    if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1 ||
        !std::isxdigit(static_cast<unsigned char>(hex[i])) || !std::isxdigit(static_cast<unsigned char>(hex[i + 1]))) {
      return false;
    }
    out += static_cast<char>(value);
  }
  return true;
}

// Septets into octets after fill zero bits, the least significant bit first.
std::string Pack(const std::vector<int>& septets, int fill) {
  std::string out;
  uint32_t pending = 0;
  int bits = fill;
  for (int septet : septets) {
    // At most 7 bits wait here before a septet is added, so 32 bits are ample. For "hi", 0x68 and
    // 0x69 with no fill make 0x34E8 in 14 bits: E8 goes out at once and 34 is flushed after the
    // loop.
    pending |= static_cast<uint32_t>(septet & 0x7F) << bits;
    bits += 7;
    while (bits >= 8) {
      out += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out += static_cast<char>(pending & 0xFF);
  return out;
}

// The caller must give the number of septets, since octets alone do not tell it: 7 and 8 septets
// both occupy 7 octets. If the octets run out first, the result is shorter than count.
std::vector<int> Unpack(const std::string& octets, int skipBits, int count) {
  std::vector<int> septets;
  uint32_t pending = 0;
  int bits = 0;
  size_t at = 0;
  // Bits of the header and the fill come first and are dropped.
  while (skipBits > 0 && at < octets.size()) {
    pending = static_cast<unsigned char>(octets[at++]);
    bits = 8;
    const int drop = skipBits < 8 ? skipBits : 8;
    pending >>= drop;
    bits -= drop;
    skipBits -= drop;
  }
  while (static_cast<int>(septets.size()) < count) {
    if (bits < 7) {
      if (at >= octets.size()) break;
      pending |= static_cast<uint32_t>(static_cast<unsigned char>(octets[at++])) << bits;
      bits += 8;
    }
    septets.push_back(static_cast<int>(pending & 0x7F));
    pending >>= 7;
    bits -= 7;
  }
  return septets;
}

std::string TextOfSeptets(const std::vector<int>& septets) {
  std::string text;
  for (size_t i = 0; i < septets.size(); ++i) {
    int code = septets[i];
    // An escape in last place has no character to modify, so it is looked up as a plain code and
    // comes out as '?'.
    const bool extension = code == kEscape && i + 1 < septets.size();
    if (extension) code = septets[++i];
    if (extension && code == kEuroCode) {
      text += kEuro;
      continue;
    }
    bool mapped = false;
    for (const Mapping& m : kMappings) {
      // The extension flag must match too, because one code can mean two characters: 0x28 is '('
      // alone and '{' after an escape.
      if (m.code == code && m.extension == extension) {
        text += m.ascii;
        mapped = true;
        break;
      }
    }
    if (!mapped) text += SameCode(static_cast<unsigned char>(code)) ? static_cast<char>(code) : '?';
  }
  return text;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8OfUcs2(const std::string& octets) {
  std::string out;
  // Units are read most significant byte first; a single octet left over at the end is dropped.
  for (size_t i = 0; i + 1 < octets.size(); i += 2) {
    char32_t unit = static_cast<unsigned char>(octets[i]) << 8 | static_cast<unsigned char>(octets[i + 1]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < octets.size()) {
      const char32_t low = static_cast<unsigned char>(octets[i + 2]) << 8 | static_cast<unsigned char>(octets[i + 3]);
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

// Swapped semi-octets of a digit string, F filling an odd count.
std::string SemiOctets(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    // The first digit of a pair goes into the low half: "79001" becomes 97 00 F1. The argument
    // must hold decimal digits only, so callers strip the plus sign first.
    const int low = digits[i] - '0';
    const int high = i + 1 < digits.size() ? digits[i + 1] - '0' : 0xF;
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}

std::string DigitsOf(const std::string& octets, size_t count) {
  std::string digits;
  for (size_t i = 0; i < count && i / 2 < octets.size(); ++i) {
    const int nibble =
        i % 2 == 0 ? static_cast<unsigned char>(octets[i / 2]) & 0xF : static_cast<unsigned char>(octets[i / 2]) >> 4;
    // Stops at the filler F or any other nibble that is no decimal digit.
    if (nibble > 9) break;
    digits += static_cast<char>('0' + nibble);
  }
  return digits;
}

// Length in digits, type, semi-octets.
std::string Address(const std::string& number) {
  // The plus sign is expressed by the type octet and is not counted as a digit: "+79001" gives 05
  // 91 97 00 F1.
  const bool international = !number.empty() && number[0] == '+';
  const std::string digits = international ? number.substr(1) : number;
  return std::string(1, static_cast<char>(digits.size())) +
         static_cast<char>(international ? kInternational : kUnknown) + SemiOctets(digits);
}

// "yy/MM/dd,hh:mm:ss+zz" as seven octets; the zone's sign is bit 3.
std::string TimeStamp(const std::string& time) {
  std::string digits;
  // Takes the digit pairs at 0, 3, 6, 9, 12 and 15, skipping one separator after each, so time
  // must reach to the seconds. "24/05/17,14:22:33+12" gives 42 50 71 41 22 33 21.
  for (size_t i = 0; i + 1 < 17 && i < time.size(); i += 3) digits += time.substr(i, 2);
  const bool negative = time.size() > 17 && time[17] == '-';
  std::string zone = time.size() > 18 ? time.substr(18) : "00";
  if (zone.size() == 1) zone = "0" + zone;
  std::string out = SemiOctets(digits);
  std::string z = SemiOctets(zone.substr(0, 2));
  // After the swap the low half holds the tens digit of the zone, which leaves bit 3 free for
  // values below 80: -12 becomes 29 instead of 21.
  if (negative) z[0] = static_cast<char>(z[0] | 0x08);
  return out + z;
}

// The concatenation header: element 00 with an 8-bit reference or 08 with a
// 16-bit one.
std::string ConcatHeader(const LongSms& sms, int count, int number) {
  std::string header;
  // The first octet counts those after it, so the header is 7 or 6 octets in all, the sizes
  // SplitIntoParts reckons with. A list of chars is used because a string literal would end at the
  // 00.
  if (sms.wideReference) {
    header = {0x06, 0x08, 0x04, static_cast<char>(sms.reference >> 8 & 0xFF), static_cast<char>(sms.reference & 0xFF)};
  } else {
    header = {0x05, 0x00, 0x03, static_cast<char>(sms.reference & 0xFF)};
  }
  header += static_cast<char>(count);
  header += static_cast<char>(number);
  return header;
}

// The text cut into pieces, each the units of one part.
std::vector<std::vector<int>> Pieces(const std::vector<int>& units, size_t most, bool keepEscapePairs) {
  std::vector<std::vector<int>> pieces;
  for (size_t at = 0; at < units.size();) {
    size_t n = std::min(most, units.size() - at);
    // An escape and its character stay in one part.
    if (keepEscapePairs && at + n < units.size() && units[at + n - 1] == kEscape) --n;
    pieces.emplace_back(units.begin() + at, units.begin() + at + n);
    at += n;
  }
  return pieces;
}

}  // namespace

bool Gsm7Septets(const std::string& utf8, std::vector<int>& septets) {
  septets.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Compared before the single bytes, as the first byte of the sign would otherwise be refused
    // below. The index moves by one less than its size because the loop adds one.
    if (utf8.compare(i, kEuro.size(), kEuro) == 0) {
      septets.push_back(kEscape);
      septets.push_back(kEuroCode);
      i += kEuro.size() - 1;
      continue;
    }
    bool mapped = false;
    for (const Mapping& m : kMappings) {
      if (m.ascii == static_cast<char>(c)) {
        if (m.extension) septets.push_back(kEscape);
        septets.push_back(m.code);
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    if (!SameCode(c)) return false;
    septets.push_back(c);
  }
  return true;
}

std::vector<StoredSms> SplitIntoParts(const LongSms& sms) {
  const size_t headerOctets = sms.wideReference ? 7 : 6;
  std::vector<int> units;
  size_t most = 0;
  int dcs = kDcsGsm7;
  switch (sms.coding) {
    case PartCoding::kGsm7:
      if (!Gsm7Septets(sms.text, units)) return {};
      // A message holds 160 septets, and the header uses up whole ones: 6 octets take 7 septets
      // and leave 153, 7 octets take 8 and leave 152.
      most = 160 - (headerOctets * 8 + 6) / 7;
      break;
    case PartCoding::kEightBit:
      for (unsigned char c : sms.text) units.push_back(c);
      most = 140 - headerOctets;
      dcs = kDcsEightBit;
      break;
    case PartCoding::kUcs2: {
      std::string hex, octets;
      if (!Ucs2HexFromUtf8(sms.text, hex) || !Bytes(hex, octets)) return {};
      for (unsigned char c : octets) units.push_back(c);
      // Rounded down to an even number so that no UTF-16 unit is cut in two: 134 stays, 133
      // becomes 132.
      most = (140 - headerOctets) / 2 * 2;
      dcs = kDcsUcs2;
      break;
    }
  }
  std::vector<std::vector<int>> pieces = Pieces(units, most, sms.coding == PartCoding::kGsm7);
  // Text that fits one part beside its header also gives an empty result, not a single part. With
  // the narrow reference, 153 septets return nothing and 154 make two parts.
  if (pieces.size() < 2) return {};
  std::vector<StoredSms> parts;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string header = ConcatHeader(sms, static_cast<int>(pieces.size()), static_cast<int>(i + 1));
    StoredSms::UserData data;
    data.header = true;
    data.dcs = dcs;
    if (sms.coding == PartCoding::kGsm7) {
      // The text starts at the septet boundary after the header.
      const int headerSeptets = static_cast<int>((header.size() * 8 + 6) / 7);
      // Fill bits bring the text to a septet boundary: a header of 6 octets is 48 bits, so one bit
      // is added to reach 49; one of 7 octets is exactly 56 and needs none. The length then counts
      // septets, header included, at most 160.
      data.octets = header + Pack(pieces[i], headerSeptets * 7 - static_cast<int>(header.size()) * 8);
      data.length = headerSeptets + static_cast<int>(pieces[i].size());
    } else {
      data.octets = header;
      for (int octet : pieces[i]) data.octets += static_cast<char>(octet);
      data.length = static_cast<int>(data.octets.size());
    }
    StoredSms part{sms.sender, sms.time, Hex(data.octets), false};
    // DeliverPdu looks at userData first, so the PDU is built from these octets and not from the
    // hexadecimal string above.
    part.userData = data;
    parts.push_back(part);
  }
  return parts;
}

std::string DeliverPdu(const StoredSms& sms, const std::string& serviceCentre, size_t& tpduOctets) {
  // Address puts a digit count in front, which is replaced below: 05 91 97 00 F1 becomes 04 91 97
  // 00 F1.
  const std::string centre = Address(serviceCentre);
  // The centre's length counts octets (its type included), not digits.
  std::string pdu = std::string(1, static_cast<char>(centre.size() - 1)) + centre.substr(1);
  std::string tpdu;
  StoredSms::UserData data;
  std::vector<int> septets;
  // The order decides the coding: ready user data goes out as it is, then a UCS2 body, then
  // whatever fits the 7-bit alphabet, and the rest as plain bytes. A failed Bytes may leave octets
  // behind, but both later branches overwrite them.
  if (sms.userData) {
    data = *sms.userData;
  } else if (sms.ucs2 && Bytes(sms.body, data.octets)) {
    data.dcs = kDcsUcs2;
    data.length = static_cast<int>(data.octets.size());
  } else if (Gsm7Septets(sms.body, septets)) {
    data.dcs = kDcsGsm7;
    data.octets = Pack(septets, 0);
    data.length = static_cast<int>(septets.size());
  } else {
    data.dcs = kDcsEightBit;
    data.octets = sms.body;
    data.length = static_cast<int>(sms.body.size());
  }
  // The header flag tells the receiver that the user data begins with a concatenation header and
  // not with text.
  tpdu += static_cast<char>(kDeliverNoMoreMessages | (data.header ? kUdhi : 0));
  tpdu += Address(sms.sender);
  tpdu += '\0';
  tpdu += static_cast<char>(data.dcs);
  tpdu += TimeStamp(sms.time);
  // Counted in septets for 7-bit text and in octets for the other codings, so it cannot be taken
  // from the size of data.octets.
  tpdu += static_cast<char>(data.length);
  tpdu += data.octets;
  tpduOctets = tpdu.size();
  return Hex(pdu + tpdu);
}

bool ReadSubmitPdu(const std::string& hex, SentSms& sms, size_t& tpduOctets) {
  std::string b;
  if (!Bytes(hex, b) || b.empty()) return false;
  // The first octet counts the service centre's octets; 00 means none is given and the message
  // starts right after it.
  size_t at = 1 + static_cast<unsigned char>(b[0]);
  if (at >= b.size()) return false;
  tpduOctets = b.size() - at;
  const int fo = static_cast<unsigned char>(b[at++]);
  // The two lowest bits must be 01, the mark of SMS-SUBMIT. The size test covers the three octets
  // read next. Results may already be partly written when a later check returns false.
  if ((fo & 0x03) != 0x01 || at + 3 > b.size()) return false;
  ++at;  // the message reference
  const size_t digits = static_cast<unsigned char>(b[at++]);
  const int type = static_cast<unsigned char>(b[at++]);
  // An odd digit count still fills its last octet, hence the rounding up; the 2 stands for the
  // protocol identifier and the coding octet.
  if (at + (digits + 1) / 2 + 2 > b.size()) return false;
  sms.number = (type == kInternational ? "+" : "") + DigitsOf(b.substr(at, (digits + 1) / 2), digits);
  at += (digits + 1) / 2;
  ++at;  // the protocol identifier
  const int dcs = static_cast<unsigned char>(b[at++]);
  const int vpf = fo & 0x18;
  // The validity period takes one octet in its relative form, none when absent and seven in the
  // other two forms.
  at += vpf == 0x10 ? 1 : vpf == 0 ? 0 : 7;
  if (at >= b.size()) return false;
  const int udl = static_cast<unsigned char>(b[at++]);
  const std::string ud = b.substr(at);
  if (dcs == kDcsUcs2) {
    if (ud.size() != static_cast<size_t>(udl)) return false;
    sms.text = Utf8OfUcs2(ud);
  } else if (dcs == kDcsGsm7) {
    // The septet count is rounded up to whole octets: 5 septets need 5 octets, 160 need 140.
    if (ud.size() != static_cast<size_t>((udl * 7 + 7) / 8)) return false;
    sms.text = TextOfSeptets(Unpack(ud, 0, udl));
  } else {
    sms.text = ud;
  }
  return true;
}

}  // namespace modem_sim
