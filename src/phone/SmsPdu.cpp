#include "phone/SmsPdu.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "common/Cp1251.h"
#include "phone/Gsm7.h"

namespace {

constexpr int kMtiMask = 0x03;
constexpr int kMtiDeliver = 0x00;
constexpr int kMtiSubmit = 0x01;
constexpr int kMtiStatusReport = 0x02;
constexpr int kUdhi = 0x40;
constexpr int kVpfMask = 0x18;
constexpr int kVpfRelative = 0x10;
constexpr int kVpfEnhanced = 0x08;
constexpr int kVpfAbsolute = 0x18;
constexpr int kStatusReportRequest = 0x20;
constexpr int kTonMask = 0x70;
constexpr int kTonInternational = 0x10;
constexpr int kTonAlphanumeric = 0x50;
constexpr int kTypeInternational = 0x91;
constexpr int kTypeUnknown = 0x81;
constexpr size_t kMaxAddressDigits = 20;
constexpr int kValidity24Hours = 167;
constexpr size_t kMaxSeptets = 160;
constexpr size_t kMaxUcs2Chars = 70;
constexpr size_t kTimeStampOctets = 7;

// Semi-octet digits beyond 9, as TS 23.040 names them.
constexpr char kSemiOctetDigits[] = "0123456789*#abc";

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool Take(size_t n, std::string_view& out) {
    if (n > bytes_.size() - at_) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  bool Octet(int& value) {
    if (at_ >= bytes_.size()) return false;
    value = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  std::string_view Rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

uint8_t At(std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

// Digits in swapped semi-octets; a filler (F) ends them.
std::string SemiOctets(std::string_view octets, size_t digits) {
  std::string text;
  for (size_t i = 0; i < digits && i / 2 < octets.size(); ++i) {
    const unsigned nibble = i % 2 == 0 ? At(octets, i / 2) & 0x0F : At(octets, i / 2) >> 4;
    if (nibble == 0x0F) break;
    text += kSemiOctetDigits[nibble];
  }
  return text;
}

// An address field: length in digits, type, value.
PduFault ReadAddress(Cursor& in, std::string& address, int& type) {
  int digits = 0;
  if (!in.Octet(digits) || !in.Octet(type)) return PduFault::kTooShort;
  if (static_cast<size_t>(digits) > kMaxAddressDigits) return PduFault::kBadAddress;
  std::string_view value;
  if (!in.Take((digits + 1) / 2, value)) return PduFault::kTooShort;
  if ((type & kTonMask) == kTonAlphanumeric) {
    // Its semi-octets are 7-bit text: four bits each.
    address = Utf16ToCp1251(Gsm7ToUtf16(UnpackSeptets(value, 0, digits * 4 / 7)));
  } else {
    address = ((type & kTonMask) == kTonInternational ? "+" : "") + SemiOctets(value, digits);
  }
  return PduFault::kNone;
}

// The service centre's address: its length counts octets, the type included.
PduFault ReadServiceCentre(Cursor& in, std::string& address) {
  int octets = 0;
  if (!in.Octet(octets)) return PduFault::kTooShort;
  if (octets == 0) return PduFault::kNone;
  if (static_cast<size_t>(octets) > 1 + kMaxAddressDigits / 2) return PduFault::kBadAddress;
  std::string_view value;
  if (!in.Take(octets, value)) return PduFault::kTooShort;
  const bool international = (At(value, 0) & kTonMask) == kTonInternational;
  address = (international ? "+" : "") + SemiOctets(value.substr(1), (octets - 1) * 2);
  return PduFault::kNone;
}

bool TwoDigits(uint8_t octet, int& value) {
  const int tens = octet & 0x0F;
  const int units = octet >> 4;
  if (tens > 9 || units > 9) return false;
  value = tens * 10 + units;
  return true;
}

std::string Two(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// "yy/MM/dd,hh:mm:ss+zz", or empty for octets that hold no time.
std::string TimeStampText(std::string_view octets) {
  int parts[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (!TwoDigits(At(octets, i), parts[i])) return {};
  }
  const uint8_t zone = At(octets, 6);
  const bool negative = (zone & 0x08) != 0;
  int quarters = 0;
  if (!TwoDigits(static_cast<uint8_t>(zone & 0xF7), quarters)) return {};
  return Two(parts[0]) + "/" + Two(parts[1]) + "/" + Two(parts[2]) + "," + Two(parts[3]) + ":" + Two(parts[4]) + ":" +
         Two(parts[5]) + (negative ? "-" : "+") + Two(quarters);
}

PduFault ReadTimeStamp(Cursor& in, std::string& text) {
  std::string_view octets;
  if (!in.Take(kTimeStampOctets, octets)) return PduFault::kTooShort;
  text = TimeStampText(octets);
  return PduFault::kNone;
}

PduFault ReadUserData(Cursor& in, PduMessage& m) {
  int udl = 0;
  if (!in.Octet(udl)) return PduFault::kTooShort;
  // What the data holds is all there is; a length that claims more is
  // marked as cut by the decoder.
  m.userData = DecodeUserData(in.Rest(), udl, m.coding, (m.firstOctet & kUdhi) != 0);
  return PduFault::kNone;
}

PduFault ReadDeliver(Cursor& in, PduMessage& m) {
  if (PduFault f = ReadAddress(in, m.address, m.addressType); f != PduFault::kNone) return f;
  if (!in.Octet(m.protocolId) || !in.Octet(m.dcs)) return PduFault::kTooShort;
  m.coding = CodingFromDcs(m.dcs);
  if (PduFault f = ReadTimeStamp(in, m.timeStamp); f != PduFault::kNone) return f;
  return ReadUserData(in, m);
}

PduFault ReadSubmit(Cursor& in, PduMessage& m) {
  if (!in.Octet(m.messageReference)) return PduFault::kTooShort;
  if (PduFault f = ReadAddress(in, m.address, m.addressType); f != PduFault::kNone) return f;
  if (!in.Octet(m.protocolId) || !in.Octet(m.dcs)) return PduFault::kTooShort;
  m.coding = CodingFromDcs(m.dcs);
  std::string_view validity;
  const int vpf = m.firstOctet & kVpfMask;
  const size_t vpOctets = vpf == kVpfRelative ? 1 : (vpf == kVpfEnhanced || vpf == kVpfAbsolute) ? 7 : 0;
  if (!in.Take(vpOctets, validity)) return PduFault::kTooShort;
  return ReadUserData(in, m);
}

PduFault ReadStatusReport(Cursor& in, PduMessage& m) {
  if (!in.Octet(m.messageReference)) return PduFault::kTooShort;
  if (PduFault f = ReadAddress(in, m.address, m.addressType); f != PduFault::kNone) return f;
  if (PduFault f = ReadTimeStamp(in, m.timeStamp); f != PduFault::kNone) return f;
  if (PduFault f = ReadTimeStamp(in, m.dischargeTime); f != PduFault::kNone) return f;
  // The optional fields after the status tell nothing Plover shows.
  return in.Octet(m.status) ? PduFault::kNone : PduFault::kTooShort;
}

// The number's digits in swapped semi-octets, with its length and type.
bool AddressOctets(const std::string& number, std::string& out) {
  const bool international = !number.empty() && number[0] == '+';
  const std::string digits = international ? number.substr(1) : number;
  if (digits.empty() || digits.size() > kMaxAddressDigits) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  out += static_cast<char>(digits.size());
  out += static_cast<char>(international ? kTypeInternational : kTypeUnknown);
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int low = digits[i] - '0';
    const int high = i + 1 < digits.size() ? digits[i + 1] - '0' : 0x0F;
    out += static_cast<char>(high << 4 | low);
  }
  return true;
}

// The 7-bit septets of text cut to 160 septets, never between an escape and
// its character; false when a character has no 7-bit form.
bool SeptetsOf(const std::u16string& text, std::vector<uint8_t>& septets) {
  if (!Utf16ToGsm7(text, septets)) return false;
  if (septets.size() > kMaxSeptets) {
    septets.resize(kMaxSeptets);
    size_t escapes = 0;
    for (size_t i = septets.size(); i > 0 && septets[i - 1] == kGsm7Escape; --i) ++escapes;
    if (escapes % 2 != 0) septets.pop_back();
  }
  return true;
}

}  // namespace

PduFault ReadPdu(std::string_view hex, bool withServiceCentre, PduMessage& message) {
  message = PduMessage{};
  std::string bytes;
  if (!HexToBytes(hex, bytes)) return PduFault::kNotHex;
  Cursor in(bytes);
  if (withServiceCentre) {
    if (PduFault f = ReadServiceCentre(in, message.serviceCentre); f != PduFault::kNone) return f;
  }
  if (!in.Octet(message.firstOctet)) return PduFault::kTooShort;
  switch (message.firstOctet & kMtiMask) {
    case kMtiDeliver:
      message.type = PduType::kDeliver;
      return ReadDeliver(in, message);
    case kMtiSubmit:
      message.type = PduType::kSubmit;
      return ReadSubmit(in, message);
    case kMtiStatusReport:
      message.type = PduType::kStatusReport;
      return ReadStatusReport(in, message);
    default:
      message.type = PduType::kOther;
      return PduFault::kNone;
  }
}

DeliveryState DeliveryStateOf(int status) {
  if (status >= 0x00 && status <= 0x1F) return DeliveryState::kDelivered;
  if (status >= 0x20 && status <= 0x3F) return DeliveryState::kPending;
  return DeliveryState::kFailed;
}

bool BuildSubmitPdu(const std::string& number, const std::string& text, bool statusReport, SubmitPdu& pdu) {
  std::string tpdu;
  tpdu += static_cast<char>(kMtiSubmit | kVpfRelative | (statusReport ? kStatusReportRequest : 0));
  tpdu += '\0';  // the modem sets the message reference
  if (!AddressOctets(number, tpdu)) return false;
  tpdu += '\0';  // protocol identifier: a plain message
  const QString q = FromCp1251(text);
  const std::u16string units(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size()));
  std::vector<uint8_t> septets;
  if (SeptetsOf(units, septets)) {
    tpdu += '\x00';  // the default alphabet
    tpdu += static_cast<char>(kValidity24Hours);
    tpdu += static_cast<char>(septets.size());
    tpdu += PackSeptets(septets);
  } else {
    const std::u16string cut = units.substr(0, kMaxUcs2Chars);
    tpdu += '\x08';  // UCS2
    tpdu += static_cast<char>(kValidity24Hours);
    tpdu += static_cast<char>(cut.size() * 2);
    for (char16_t u : cut) {
      tpdu += static_cast<char>(u >> 8);
      tpdu += static_cast<char>(u & 0xFF);
    }
  }
  pdu.tpduOctets = static_cast<int>(tpdu.size());
  pdu.hex = "00" + BytesToHex(tpdu);
  return true;
}
