#pragma once
// options.dat: one fixed-layout record of 260 bytes, no header, version or
// checksum. Integers are little-endian, texts are code page 1251 short strings
// (a length byte, then the capacity's worth of character bytes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kSettingsRecordSize = 260;

// Values pass through the codec unchecked: clamping into a control's range is
// the control's job when the record is applied.
struct TSettingsRecord {
  int ZoomIndex = 0;  // stored as its low byte, read back sign-extended (-1 <-> 255)
  std::string SmsText;
  std::string ProxyIp;
  int32_t ProxyPort = 0;
  int32_t SatServerIndex = 0;
  int32_t SatVersion = 0;
  bool UseCache = false;
  int32_t ComPortNumber = 0;
  int32_t PollPeriod = 0;
  int32_t SmsCellCount = 0;
  int32_t BaudRate = 0;
  std::string TrackerPhone;
  std::string Password;  // empty in files Plover writes; the password lives in PasswordStore
  bool AddressLookupOn = false;
  bool MouseCoordsOn = false;
  int32_t CoordFormat = 0;
  int SmsStorageIndex = 0;  // stored as its low byte, read back sign-extended
  bool SatelliteLayerOn = false;
  bool MapLayerOn = false;
  int32_t MapServerIndex = 0;
  std::string MapVersion;
  bool DeveloperSiteOn = false;

  bool operator==(const TSettingsRecord&) const = default;
};

// Capacities of the short strings; a longer text is stored as its first bytes.
inline constexpr std::size_t kSmsTextCapacity = 150;
inline constexpr std::size_t kProxyIpCapacity = 15;
inline constexpr std::size_t kTrackerPhoneCapacity = 15;
inline constexpr std::size_t kPasswordCapacity = 20;
inline constexpr std::size_t kMapVersionCapacity = 6;

// Unused bytes (padding, bytes after a text) are written as zero.
std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const TSettingsRecord& record);

// Reads exactly kSettingsRecordSize bytes. Any non-zero Boolean byte is true;
// a length byte beyond its field's capacity reads as the full capacity.
TSettingsRecord DecodeSettings(const uint8_t* data);

// Throws FileError; a file shorter than the record is ReadBeyondEnd, bytes
// after the record are ignored.
TSettingsRecord ReadSettingsFile(const std::string& path);

// Replaces the file atomically; throws FileError. The file is the user's
// alone (0600) from its first byte: its record has a field for the password,
// which a save may fill.
void WriteSettingsFile(const std::string& path, const TSettingsRecord& record);
