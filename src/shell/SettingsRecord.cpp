/*
 * Turns a TSettingsRecord into a 260-byte image and back, field by field at fixed offsets, so the
 * layout depends neither on struct packing nor on the machine's byte order. EncodeSettings and
 * DecodeSettings share the offset and capacity constants and use matching Put and Get helpers; a
 * field must keep the same offset and kind of helper in both, or saved files read back wrongly.
 * ReadSettingsFile and WriteSettingsFile connect this codec to the checked file calls, which raise
 * the errors.
 */
#include "shell/SettingsRecord.h"

#include <algorithm>

#include "shell/FileError.h"

namespace {

// Field offsets in the record.
constexpr std::size_t kZoomIndexAt = 0;
constexpr std::size_t kSmsTextAt = 1;
// A text takes one length byte plus its capacity: the SMS text starts at 1, and 1 + 1 + 150 gives
// 152.
constexpr std::size_t kProxyIpAt = 152;
constexpr std::size_t kProxyPortAt = 168;
constexpr std::size_t kSatServerIndexAt = 172;
constexpr std::size_t kSatVersionAt = 176;
constexpr std::size_t kUseCacheAt = 180;
// UseCache fills only byte 180; 181 to 183 are unused, which puts this integer at a multiple of
// four. Bytes 239 and 247 are gaps of the same kind.
constexpr std::size_t kComPortNumberAt = 184;
constexpr std::size_t kPollPeriodAt = 188;
constexpr std::size_t kSmsCellCountAt = 192;
constexpr std::size_t kBaudRateAt = 196;
constexpr std::size_t kTrackerPhoneAt = 200;
constexpr std::size_t kPasswordAt = 216;
constexpr std::size_t kAddressLookupOnAt = 237;
constexpr std::size_t kMouseCoordsOnAt = 238;
constexpr std::size_t kCoordFormatAt = 240;
constexpr std::size_t kSmsStorageIndexAt = 244;
constexpr std::size_t kSatelliteLayerOnAt = 245;
constexpr std::size_t kMapLayerOnAt = 246;
constexpr std::size_t kMapServerIndexAt = 248;
constexpr std::size_t kMapVersionAt = 252;
constexpr std::size_t kDeveloperSiteOnAt = 259;

// 252 + 1 + 6 is 259, and 259 + 1 is 260. These checks tie only the last two fields to the record
// size; a change to an earlier offset or capacity must be checked by hand.
static_assert(kMapVersionAt + 1 + kMapVersionCapacity == kDeveloperSiteOnAt);
static_assert(kDeveloperSiteOnAt + 1 == kSettingsRecordSize);

using Record = std::array<uint8_t, kSettingsRecordSize>;

void PutInt32(Record& out, std::size_t at, int32_t value) {
  // As unsigned, a negative value shifts out its two's complement bytes: -2 is stored as FE FF FF
  // FF, lowest byte first.
  auto bits = static_cast<uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutByte(Record& out, std::size_t at, int value) { out[at] = static_cast<uint8_t>(value & 0xFF); }

// The capacity must not exceed 255, or the length byte would wrap. A 20-byte text in a 15-byte
// field is stored as length 15 and its first 15 bytes. Bytes after a shorter text are not touched,
// so the record has to be zeroed beforehand.
void PutString(Record& out, std::size_t at, std::size_t capacity, const std::string& text) {
  std::size_t length = std::min(text.size(), capacity);
  out[at] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, out.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

int32_t GetInt32(const uint8_t* data, std::size_t at) {
  uint32_t bits = 0;
  // Each byte is widened to unsigned first; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(data[at + i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

// Byte 255 gives -1 and 200 gives -56, so only values from -128 to 127 survive the trip through
// PutByte and back.
int GetSignedByte(const uint8_t* data, std::size_t at) { return static_cast<int8_t>(data[at]); }

bool GetBool(const uint8_t* data, std::size_t at) { return data[at] != 0; }

std::string GetString(const uint8_t* data, std::size_t at, std::size_t capacity) {
  // Plover never writes a longer length; a damaged file must not make us read
  // into the next field.
  std::size_t length = std::min<std::size_t>(data[at], capacity);
  return std::string(reinterpret_cast<const char*>(data + at + 1), length);
}

}  // namespace

std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const TSettingsRecord& r) {
  Record out{};
  PutByte(out, kZoomIndexAt, r.ZoomIndex);
  PutString(out, kSmsTextAt, kSmsTextCapacity, r.SmsText);
  PutString(out, kProxyIpAt, kProxyIpCapacity, r.ProxyIp);
  PutInt32(out, kProxyPortAt, r.ProxyPort);
  PutInt32(out, kSatServerIndexAt, r.SatServerIndex);
  PutInt32(out, kSatVersionAt, r.SatVersion);
  PutByte(out, kUseCacheAt, r.UseCache);
  PutInt32(out, kComPortNumberAt, r.ComPortNumber);
  PutInt32(out, kPollPeriodAt, r.PollPeriod);
  PutInt32(out, kSmsCellCountAt, r.SmsCellCount);
  PutInt32(out, kBaudRateAt, r.BaudRate);
  PutString(out, kTrackerPhoneAt, kTrackerPhoneCapacity, r.TrackerPhone);
  PutString(out, kPasswordAt, kPasswordCapacity, r.Password);
  PutByte(out, kAddressLookupOnAt, r.AddressLookupOn);
  PutByte(out, kMouseCoordsOnAt, r.MouseCoordsOn);
  PutInt32(out, kCoordFormatAt, r.CoordFormat);
  PutByte(out, kSmsStorageIndexAt, r.SmsStorageIndex);
  PutByte(out, kSatelliteLayerOnAt, r.SatelliteLayerOn);
  PutByte(out, kMapLayerOnAt, r.MapLayerOn);
  PutInt32(out, kMapServerIndexAt, r.MapServerIndex);
  PutString(out, kMapVersionAt, kMapVersionCapacity, r.MapVersion);
  PutByte(out, kDeveloperSiteOnAt, r.DeveloperSiteOn);
  return out;
}

TSettingsRecord DecodeSettings(const uint8_t* data) {
  TSettingsRecord r;
  r.ZoomIndex = GetSignedByte(data, kZoomIndexAt);
  r.SmsText = GetString(data, kSmsTextAt, kSmsTextCapacity);
  r.ProxyIp = GetString(data, kProxyIpAt, kProxyIpCapacity);
  r.ProxyPort = GetInt32(data, kProxyPortAt);
  r.SatServerIndex = GetInt32(data, kSatServerIndexAt);
  r.SatVersion = GetInt32(data, kSatVersionAt);
  r.UseCache = GetBool(data, kUseCacheAt);
  r.ComPortNumber = GetInt32(data, kComPortNumberAt);
  r.PollPeriod = GetInt32(data, kPollPeriodAt);
  r.SmsCellCount = GetInt32(data, kSmsCellCountAt);
  r.BaudRate = GetInt32(data, kBaudRateAt);
  r.TrackerPhone = GetString(data, kTrackerPhoneAt, kTrackerPhoneCapacity);
  r.Password = GetString(data, kPasswordAt, kPasswordCapacity);
  r.AddressLookupOn = GetBool(data, kAddressLookupOnAt);
  r.MouseCoordsOn = GetBool(data, kMouseCoordsOnAt);
  r.CoordFormat = GetInt32(data, kCoordFormatAt);
  r.SmsStorageIndex = GetSignedByte(data, kSmsStorageIndexAt);
  r.SatelliteLayerOn = GetBool(data, kSatelliteLayerOnAt);
  r.MapLayerOn = GetBool(data, kMapLayerOnAt);
  r.MapServerIndex = GetInt32(data, kMapServerIndexAt);
  r.MapVersion = GetString(data, kMapVersionAt, kMapVersionCapacity);
  r.DeveloperSiteOn = GetBool(data, kDeveloperSiteOnAt);
  return r;
}

TSettingsRecord ReadSettingsFile(const std::string& path) {
  // A short file throws here, so DecodeSettings always gets the full record it reads without
  // checks.
  std::string bytes = ReadFilePrefix(path, kSettingsRecordSize);
  return DecodeSettings(reinterpret_cast<const uint8_t*>(bytes.data()));
}

void WriteSettingsFile(const std::string& path, const TSettingsRecord& record) {
  Record bytes = EncodeSettings(record);
  // The iterator pair keeps zero bytes; a string built from a bare char pointer would end at the
  // first one.
  ReplaceFile(path, std::string(bytes.begin(), bytes.end()), FileAccess::kOwnerOnly);
}
