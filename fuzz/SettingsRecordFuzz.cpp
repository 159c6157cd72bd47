// options.dat as found on disk: any 260 bytes, and files of any length.
#include <cstring>

#include "FuzzSupport.h"
#include "shell/FileError.h"
#include "shell/SettingsRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size >= kSettingsRecordSize) {
    const TSettingsRecord record = DecodeSettings(data);
    FUZZ_CHECK(record.SmsText.size() <= kSmsTextCapacity);
    FUZZ_CHECK(record.ProxyIp.size() <= kProxyIpCapacity);
    FUZZ_CHECK(record.TrackerPhone.size() <= kTrackerPhoneCapacity);
    FUZZ_CHECK(record.Password.size() <= kPasswordCapacity);
    FUZZ_CHECK(record.MapVersion.size() <= kMapVersionCapacity);
    // Whatever was read is written so that it reads back the same, and that
    // written form is a fixed point of the codec.
    const auto bytes = EncodeSettings(record);
    FUZZ_CHECK(DecodeSettings(bytes.data()) == record);
    FUZZ_CHECK(EncodeSettings(DecodeSettings(bytes.data())) == bytes);
  }

  WriteScratchFile(data, size);
  try {
    const TSettingsRecord fromFile = ReadSettingsFile(ScratchFilePath());
    FUZZ_CHECK(size >= kSettingsRecordSize);
    FUZZ_CHECK(fromFile == DecodeSettings(data));
  } catch (const FileError&) {
    FUZZ_CHECK(size < kSettingsRecordSize);
  }
  return 0;
}
