/*
 * Pins the byte layout of the settings record and what its encoder, decoder and file functions do
 * with it. Most tests build a record, turn it into bytes with EncodeSettings and read those bytes
 * back through DecodeSettings, so the two functions check each other. A fixture file and a table
 * of offsets anchor both to a layout fixed outside them. The later tests go through
 * ReadSettingsFile and WriteSettingsFile in a temporary working folder, and cover short files,
 * replaced files and file permissions.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DesignRecord.h"
#include "common/Cp1251.h"
#include "shell/FileError.h"
#include "shell/SettingsRecord.h"
#include "support/TempWorkDir.h"

namespace {

// Builds the string from the iterator range, so zero bytes inside the record are kept and the
// result has the full record size.
std::string Bytes(const std::array<uint8_t, kSettingsRecordSize>& a) { return std::string(a.begin(), a.end()); }

// DecodeSettings gets a bare pointer and no length, so callers must pass a string of the full
// record size. The check is an EXPECT because a fatal assertion cannot be used in a function that
// returns a value.
TSettingsRecord Decode(const std::string& bytes) {
  EXPECT_EQ(bytes.size(), kSettingsRecordSize);
  return DecodeSettings(reinterpret_cast<const uint8_t*>(bytes.data()));
}

// Every field away from zero, texts at full capacity with Cyrillic bytes.
TSettingsRecord BusyRecord() {
  TSettingsRecord r;
  r.ZoomIndex = 19;
  // 140 letters and 10 code page bytes make 150, the full capacity of the field. In UTF-8 the
  // Cyrillic part would take two bytes a letter and overflow it.
  r.SmsText = std::string(140, 'x') + Ru("Сообщение!");
  r.ProxyIp = "192.168.100.200";
  r.ProxyPort = 65535;
  r.SatServerIndex = 7;
  r.SatVersion = 9999;
  r.UseCache = true;
  r.ComPortNumber = 999;
  r.PollPeriod = 300;
  r.SmsCellCount = 20;
  r.BaudRate = 115200;
  r.TrackerPhone = "+79001234567890";
  // Three words of 6 bytes and two hyphens give 20, again the exact capacity.
  r.Password = Ru("пароль-Пароль-ПАРОЛЬ");
  r.AddressLookupOn = true;
  r.MouseCoordsOn = true;
  r.CoordFormat = 3;
  r.SmsStorageIndex = -1;
  r.SatelliteLayerOn = true;
  r.MapLayerOn = true;
  r.MapServerIndex = 2147483647;
  r.MapVersion = "2.68.0";
  r.DeveloperSiteOn = true;
  return r;
}

// Compared in both directions with a file the encoder did not make. A mistake made alike in
// encoder and decoder, such as two swapped fields, passes a round trip but fails here.
TEST(SettingsRecord, DesignRecordMatchesHandBuiltFile) {
  std::string fixture = ReadFixture("options-design.dat");
  ASSERT_EQ(fixture.size(), kSettingsRecordSize);
  EXPECT_EQ(Bytes(EncodeSettings(DesignRecord())), fixture);
  EXPECT_EQ(Decode(fixture), DesignRecord());
}

// The two size checks come first because the test is meant for texts that just fit. If a capacity
// changed, they would fail before the round trip gave a misleading result.
TEST(SettingsRecord, RoundTripKeepsEveryField) {
  TSettingsRecord busy = BusyRecord();
  ASSERT_EQ(busy.SmsText.size(), kSmsTextCapacity);
  ASSERT_EQ(busy.Password.size(), kPasswordCapacity);
  EXPECT_EQ(Decode(Bytes(EncodeSettings(busy))), busy);
  EXPECT_EQ(Decode(Bytes(EncodeSettings(DesignRecord()))), DesignRecord());
  EXPECT_EQ(Decode(Bytes(EncodeSettings(TSettingsRecord{}))), TSettingsRecord{});
}

// Each field alone lands at its own offset, in its own byte order, and nothing
// else of the record is touched.
TEST(SettingsRecord, EachFieldHasItsOwnPlace) {
  // One field set on a default record, and the bytes it must produce at its offset. A text is a
  // length byte followed by its characters; numbers are little-endian.
  struct Case {
    const char* field;
    std::function<void(TSettingsRecord&)> set;
    std::size_t offset;
    std::string bytes;
  };
  // Bytes left out of a row are zero in the expected record, so 0x12 is given as one byte of its
  // number. "\x02" and "ab" are separate literals because a and b are hex digits and would be read
  // as part of the escape. 115200 is 0x0001C200, stored as 00 C2 01 00; its leading zero would end
  // a plain C string, hence the explicit length of 3.
  const std::vector<Case> cases = {
      {"ZoomIndex", [](auto& r) { r.ZoomIndex = -1; }, 0, "\xFF"},
      {"SmsText", [](auto& r) { r.SmsText = "ab"; }, 1,
       "\x02"
       "ab"},
      {"ProxyIp", [](auto& r) { r.ProxyIp = "1.2"; }, 152,
       "\x03"
       "1.2"},
      {"ProxyPort", [](auto& r) { r.ProxyPort = 0x01020304; }, 168, "\x04\x03\x02\x01"},
      {"SatServerIndex", [](auto& r) { r.SatServerIndex = -2; }, 172, "\xFE\xFF\xFF\xFF"},
      {"SatVersion", [](auto& r) { r.SatVersion = 0x0A0B; }, 176, "\x0B\x0A"},
      {"UseCache", [](auto& r) { r.UseCache = true; }, 180, "\x01"},
      {"ComPortNumber", [](auto& r) { r.ComPortNumber = 0x11; }, 184, "\x11"},
      {"PollPeriod", [](auto& r) { r.PollPeriod = 0x12; }, 188, "\x12"},
      {"SmsCellCount", [](auto& r) { r.SmsCellCount = 0x13; }, 192, "\x13"},
      {"BaudRate", [](auto& r) { r.BaudRate = 115200; }, 196, std::string("\x00\xC2\x01", 3)},
      {"TrackerPhone", [](auto& r) { r.TrackerPhone = "8"; }, 200,
       "\x01"
       "8"},
      {"Password", [](auto& r) { r.Password = "pw"; }, 216,
       "\x02"
       "pw"},
      {"AddressLookupOn", [](auto& r) { r.AddressLookupOn = true; }, 237, "\x01"},
      {"MouseCoordsOn", [](auto& r) { r.MouseCoordsOn = true; }, 238, "\x01"},
      {"CoordFormat", [](auto& r) { r.CoordFormat = 3; }, 240, "\x03"},
      {"SmsStorageIndex", [](auto& r) { r.SmsStorageIndex = -1; }, 244, "\xFF"},
      {"SatelliteLayerOn", [](auto& r) { r.SatelliteLayerOn = true; }, 245, "\x01"},
      {"MapLayerOn", [](auto& r) { r.MapLayerOn = true; }, 246, "\x01"},
      {"MapServerIndex", [](auto& r) { r.MapServerIndex = -1; }, 248, "\xFF\xFF\xFF\xFF"},
      {"MapVersion", [](auto& r) { r.MapVersion = "1.0"; }, 252,
       "\x03"
       "1.0"},
      {"DeveloperSiteOn", [](auto& r) { r.DeveloperSiteOn = true; }, 259, "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TSettingsRecord r;
    c.set(r);
    // Starting from zeros also requires that every default value is encoded as zero, so a new
    // field with another default would fail each row.
    std::string expected(kSettingsRecordSize, '\0');
    expected.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(Bytes(EncodeSettings(r)), expected);
    EXPECT_EQ(Decode(expected), r);
  }
}

TEST(SettingsRecord, LongTextKeepsItsFirstBytes) {
  struct Case {
    const char* field;
    // A pointer to member lets the same loop set and read five different text fields.
    std::string TSettingsRecord::*member;
    std::size_t capacity;
  };
  const Case cases[] = {{"SmsText", &TSettingsRecord::SmsText, 150},
                        {"ProxyIp", &TSettingsRecord::ProxyIp, 15},
                        {"TrackerPhone", &TSettingsRecord::TrackerPhone, 15},
                        {"Password", &TSettingsRecord::Password, 20},
                        {"MapVersion", &TSettingsRecord::MapVersion, 6}};
  // 200 characters exceed the largest capacity, 150. The repeating alphabet makes a cut at the
  // wrong end visible, which a run of one letter would not.
  std::string longText;
  for (int i = 0; i < 200; ++i) longText.push_back(static_cast<char>('A' + i % 26));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TSettingsRecord r = BusyRecord();
    r.*c.member = longText;
    TSettingsRecord back = Decode(Bytes(EncodeSettings(r)));
    EXPECT_EQ(back.*c.member, longText.substr(0, c.capacity));
    // The neighbours are untouched by the cut.
    r.*c.member = longText.substr(0, c.capacity);
    // With the text shortened in the source record as well, whole records can be compared, so a
    // long text that spilled into the next field would show.
    EXPECT_EQ(back, r);
  }
}

// Decoding takes whatever bytes the file holds. A length above the capacity is cut to the
// capacity: 255 at offset 152 gives the 15 bytes from 153 to 167, and the port at 168 is still
// read correctly.
TEST(SettingsRecord, DamagedBytesReadWithinTheirFields) {
  std::string bytes = Bytes(EncodeSettings(BusyRecord()));
  // Length bytes of 255 read as the whole field, not into the next one.
  for (std::size_t at : {1u, 152u, 200u, 216u, 252u}) bytes[at] = '\xFF';
  // Any non-zero Boolean byte is true.
  for (std::size_t at : {180u, 237u, 238u, 245u, 246u, 259u}) bytes[at] = '\x80';
  // Padding carries no meaning.
  for (std::size_t at : {181u, 182u, 183u, 239u, 247u}) bytes[at] = '\x5A';

  TSettingsRecord r = Decode(bytes);
  EXPECT_EQ(r.SmsText, bytes.substr(2, 150));
  EXPECT_EQ(r.ProxyIp, bytes.substr(153, 15));
  EXPECT_EQ(r.TrackerPhone, bytes.substr(201, 15));
  EXPECT_EQ(r.Password, bytes.substr(217, 20));
  EXPECT_EQ(r.MapVersion, bytes.substr(253, 6));
  EXPECT_TRUE(r.UseCache && r.AddressLookupOn && r.MouseCoordsOn && r.SatelliteLayerOn && r.MapLayerOn &&
              r.DeveloperSiteOn);
  // These two numbers lie directly behind damaged bytes, ProxyPort behind the ProxyIp text and
  // CoordFormat behind the padding at 239.
  EXPECT_EQ(r.ProxyPort, 65535);
  EXPECT_EQ(r.CoordFormat, 3);
}

TEST(SettingsRecord, WriterZeroesWhatCarriesNoMeaning) {
  // A record read from a file with junk after its texts and in its padding is
  // written back clean.
  std::string bytes(kSettingsRecordSize, '\x5A');
  bytes[1] = 1;    // SmsText "Z", junk after it
  bytes[152] = 0;  // ProxyIp empty, junk after it
  for (std::size_t at : {180u, 237u, 238u, 245u, 246u, 259u}) bytes[at] = 0;
  std::string written = Bytes(EncodeSettings(Decode(bytes)));
  EXPECT_EQ(written[1], '\x01');
  EXPECT_EQ(written[2], 'Z');
  // SmsText takes bytes 1 to 151. After the length byte and one character, 149 bytes are left to
  // be zeroed.
  EXPECT_EQ(written.substr(3, 149), std::string(149, '\0'));
  EXPECT_EQ(written.substr(152, 16), std::string(16, '\0'));
  EXPECT_EQ(written.substr(181, 3), std::string(3, '\0'));
  EXPECT_EQ(written[239], '\0');
  EXPECT_EQ(written[247], '\0');
}

// Each row is decoded, compared and encoded again to the same bytes, so an odd value in a file
// survives a load and a save. The two bytes E8 03 at 188 read as 0x03E8, which is 1000.
TEST(SettingsRecord, ValuesPassThroughUnclamped) {
  using namespace std::string_literals;
  // Index bytes read back sign-extended; range checks belong to the controls.
  struct Case {
    std::size_t offset;
    std::string bytes;
    std::function<int(const TSettingsRecord&)> get;
    int expected;
  };
  // The s suffix keeps the zero bytes of a literal. Without it "\x00" would become an empty string
  // and the row would replace nothing.
  const std::vector<Case> cases = {
      {0, "\xFF", [](auto& r) { return r.ZoomIndex; }, -1},
      {0, "\x80", [](auto& r) { return r.ZoomIndex; }, -128},
      {0, "\x7F", [](auto& r) { return r.ZoomIndex; }, 127},
      {244, "\xFF", [](auto& r) { return r.SmsStorageIndex; }, -1},
      {244, "\x05", [](auto& r) { return r.SmsStorageIndex; }, 5},
      {188, "\x02", [](auto& r) { return r.PollPeriod; }, 2},
      {188, "\xE8\x03", [](auto& r) { return r.PollPeriod; }, 1000},
      {240, "\x04", [](auto& r) { return r.CoordFormat; }, 4},
      {240, "\x00"s, [](auto& r) { return r.CoordFormat; }, 0},
      {172, "\x00\x00\x00\x80"s, [](auto& r) { return r.SatServerIndex; }, INT32_MIN},
      {196, "\xFF\xFF\xFF\xFF", [](auto& r) { return r.BaudRate; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string bytes(kSettingsRecordSize, '\0');
    bytes.replace(c.offset, c.bytes.size(), c.bytes);
    TSettingsRecord r = Decode(bytes);
    EXPECT_EQ(c.get(r), c.expected);
    EXPECT_EQ(Bytes(EncodeSettings(r)), bytes);
  }
  // Only the low byte of an 8-bit index is kept.
  TSettingsRecord wide;
  // 0x102 is 258; its low byte is 2, and the higher bits are dropped without an error.
  wide.ZoomIndex = 0x102;
  EXPECT_EQ(Decode(Bytes(EncodeSettings(wide))).ZoomIndex, 2);
}

TEST(SettingsRecord, FileReadsFirstRecordAndNeedsAllOfIt) {
  TempWorkDir dir;
  std::string record = Bytes(EncodeSettings(BusyRecord()));

  dir.write("options.dat", record + "trailing bytes");
  EXPECT_EQ(ReadSettingsFile("options.dat"), BusyRecord());

  // The last field sits at offset 259, so a file of 259 bytes lacks exactly that one.
  dir.write("options.dat", record.substr(0, 259));
  try {
    ReadSettingsFile("options.dat");
    // Reached when no exception came. The try block is used instead of EXPECT_THROW because the
    // kind of the error is checked too.
    ADD_FAILURE() << "259 bytes read as a record";
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileErrorKind::ReadBeyondEnd);
  }

  dir.write("options.dat", "");
  EXPECT_THROW(ReadSettingsFile("options.dat"), FileError);
}

TEST(SettingsRecord, FileWriteReplacesWithExactlyOneRecord) {
  TempWorkDir dir;
  // The old file is longer than a record, so a writer that overwrote it in place without
  // truncating would leave a tail behind.
  dir.write("options.dat", std::string(1000, '\x33'));
  WriteSettingsFile("options.dat", DesignRecord());
  EXPECT_EQ(dir.read("options.dat"), ReadFixture("options-design.dat"));
  EXPECT_EQ(ReadSettingsFile("options.dat"), DesignRecord());
}

// The record has a field for the password, so the file is the user's alone
// however loose the umask, also when it replaces a file others could read.
TEST(SettingsRecord, TheFileIsTheUsersAloneWhateverTheUmask) {
  TempWorkDir dir;
  dir.write("options.dat", std::string(260, '\0'));
  ASSERT_EQ(chmod("options.dat", 0644), 0);
  TSettingsRecord record = DesignRecord();
  record.Password = "kept in the file";
  // In a child of its own: the umask is the whole process's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With a zero umask nothing is masked off, so the mode checked below has to come from the
    // writer itself.
    umask(0);
    try {
      WriteSettingsFile("options.dat", record);
    } catch (const FileError&) {
      // _exit ends the child here, without running exit handlers or flushing buffers inherited
      // from the test process. The code 2 carries the failure to the parent.
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat info {};
  ASSERT_EQ(stat("options.dat", &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadSettingsFile("options.dat").Password, "kept in the file");
}

TEST(SettingsRecord, OldFilePasswordIsReadBack) {
  // Files written before the password moved to the secret store carry it here.
  TSettingsRecord old = DesignRecord();
  old.Password = "secret";
  TempWorkDir dir;
  dir.write("options.dat", Bytes(EncodeSettings(old)));
  EXPECT_EQ(ReadSettingsFile("options.dat").Password, "secret");
}

}  // namespace
