// The 7-bit alphabet, user data with its header, PDUs read and built, and
// the parts of long messages as text mode shows them with the full header:
// tables of encodings written out field by field after TS 23.038, 23.040
// and 27.005.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "phone/Gsm7.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/SmsPdu.h"
#include "phone/UserData.h"

namespace {

std::string Bytes(const std::string& hex) {
  std::string bytes;
  EXPECT_TRUE(HexToBytes(hex, bytes)) << hex;
  return bytes;
}

std::vector<uint8_t> Septets(std::initializer_list<int> codes) { return {codes.begin(), codes.end()}; }

// --- The alphabet ---------------------------------------------------------------------------
TEST(Gsm7, BasicAndExtensionTablesBothWays) {
  const struct {
    const char* name;
    std::u16string text;
    std::vector<uint8_t> septets;
  } cases[] = {
      {"letters and digits", u"Ab9", Septets({0x41, 0x62, 0x39})},
      {"codes that differ from ASCII", u"@$_", Septets({0x00, 0x02, 0x11})},
      {"line ends", u"a\r\nb", Septets({0x61, 0x0D, 0x0A, 0x62})},
      {"national letters", u"\u00E9\u00C4\u00F1\u00E0", Septets({0x05, 0x5B, 0x7D, 0x7F})},
      {"Greek capitals", u"\u0394\u03A9", Septets({0x10, 0x15})},
      {"extension table", u"{}[]~\\|^\u20AC",
       Septets({0x1B, 0x28, 0x1B, 0x29, 0x1B, 0x3C, 0x1B, 0x3E, 0x1B, 0x3D, 0x1B, 0x2F, 0x1B, 0x40, 0x1B, 0x14, 0x1B,
                0x65})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Gsm7ToUtf16(c.septets), c.text) << c.name;
    std::vector<uint8_t> septets;
    EXPECT_TRUE(Utf16ToGsm7(c.text, septets)) << c.name;
    EXPECT_EQ(septets, c.septets) << c.name;
  }
}

TEST(Gsm7, EscapesWithoutAnExtensionCharacter) {
  // An unknown code after the escape reads as the basic table's character.
  EXPECT_EQ(Gsm7ToUtf16(Septets({0x1B, 0x41})), u"A");
  EXPECT_EQ(Gsm7ToUtf16(Septets({0x61, 0x1B})), u"a ");        // at the end: a blank
  EXPECT_EQ(Gsm7ToUtf16(Septets({0x1B, 0x1B, 0x62})), u" b");  // two in a row: a blank
}

TEST(Gsm7, CharactersWithoutA7BitFormAreRefused) {
  for (const std::u16string& text : {std::u16string(u"\u041F"), std::u16string(u"`"), std::u16string(u"a\u0456")}) {
    std::vector<uint8_t> septets{1};
    EXPECT_FALSE(Utf16ToGsm7(text, septets));
    EXPECT_TRUE(septets.empty());
  }
}

TEST(Gsm7, PacksAsTheStandardsExample) {
  // "hellohello": ten septets in nine octets.
  std::vector<uint8_t> septets;
  ASSERT_TRUE(Utf16ToGsm7(u"hellohello", septets));
  EXPECT_EQ(BytesToHex(PackSeptets(septets)), "E8329BFD4697D9EC37");
  EXPECT_EQ(Gsm7ToUtf16(UnpackSeptets(Bytes("E8329BFD4697D9EC37"), 0, 10)), u"hellohello");
}

TEST(Gsm7, FillBitsAndShortDataAreHonoured) {
  std::vector<uint8_t> septets;
  ASSERT_TRUE(Utf16ToGsm7(u"Lat:55", septets));
  for (unsigned fill = 0; fill < 7; ++fill) {
    const std::string packed = PackSeptets(septets, fill);
    EXPECT_EQ(packed.size(), (fill + 7 * septets.size() + 7) / 8) << fill;
    EXPECT_EQ(UnpackSeptets(packed, fill, septets.size()), septets) << fill;
  }
  // Only whole septets come back when the data ends first.
  EXPECT_EQ(UnpackSeptets(Bytes("E8329B"), 0, 10).size(), 3u);
  EXPECT_TRUE(UnpackSeptets(Bytes("E8"), 8, 5).empty());
}

// --- The parts of a known message ---------------------------------------------------------
// "Lat:55.753428, Lon:37.621000" in two parts as the 7-bit alphabet and 8-bit
// data carry it, and "Широта 55.75, долгота 37.62" in UCS2; each with an
// 8-bit reference 0x7A and a 16-bit one 0x1234. From +79161234567 through
// the centre +79168999100 at 24/12/15,14:05:09 three hours east of UTC.
//
//   07 91 9761989901F0     the centre: 7 octets, international, +79168999100
//   44                     SMS-DELIVER, no more messages, a user-data header
//   0B 91 9761214365F7     the sender: 11 digits, international
//   00                     protocol identifier
//   00 | 04 | 08           the 7-bit alphabet, 8-bit data, UCS2
//   42215141509021         24/12/15,14:05:09, zone 0x21: +12 quarters
//   15                     UDL: septets (the header included) or octets
//   05 00 03 7A 02 01      header: concatenation, reference 7A, 2 parts, part 1
//   06 08 04 1234 02 01    or with a 16-bit reference
//   ...                    the text, after one fill bit behind a 6-octet header
struct PartCase {
  const char* name;
  std::string pdu;
  SmsCoding coding;
  Concatenation part;
  const char* text;  // UTF-8
};

const std::string kCentre = "07919761989901F0";
const std::string kFrom = "0B919761214365F7";
const std::string kStamp = "42215141509021";

const PartCase kParts[] = {
    {"7-bit, 8-bit reference, part 1",
     kCentre + "44" + kFrom + "0000" + kStamp + "15" + "0500037A0201" + "9861BAAE5673DD6A339A0CC702",
     SmsCoding::kGsm7,
     {0x7A, false, 2, 1},
     "Lat:55.753428,"},
    {"7-bit, 8-bit reference, part 2",
     kCentre + "44" + kFrom + "0000" + kStamp + "15" + "0500037A0202" + "40CCB75B37BBB96CB2180C0603",
     SmsCoding::kGsm7,
     {0x7A, false, 2, 2},
     " Lon:37.621000"},
    {"7-bit, 16-bit reference, part 1",
     kCentre + "44" + kFrom + "0000" + kStamp + "16" + "06080412340201" + "CC305D57ABB96EB5194D866301",
     SmsCoding::kGsm7,
     {0x1234, true, 2, 1},
     "Lat:55.753428,"},
    {"7-bit, 16-bit reference, part 2",
     kCentre + "44" + kFrom + "0000" + kStamp + "16" + "06080412340202" + "20E6DBAD9BDD5C36590C068301",
     SmsCoding::kGsm7,
     {0x1234, true, 2, 2},
     " Lon:37.621000"},
    {"8-bit, 8-bit reference, part 1",
     kCentre + "44" + kFrom + "0004" + kStamp + "14" + "0500037A0201" + "4C61743A35352E3735333432382C",
     SmsCoding::kEightBit,
     {0x7A, false, 2, 1},
     "Lat:55.753428,"},
    {"8-bit, 8-bit reference, part 2",
     kCentre + "44" + kFrom + "0004" + kStamp + "14" + "0500037A0202" + "204C6F6E3A33372E363231303030",
     SmsCoding::kEightBit,
     {0x7A, false, 2, 2},
     " Lon:37.621000"},
    {"8-bit, 16-bit reference, part 1",
     kCentre + "44" + kFrom + "0004" + kStamp + "15" + "06080412340201" + "4C61743A35352E3735333432382C",
     SmsCoding::kEightBit,
     {0x1234, true, 2, 1},
     "Lat:55.753428,"},
    {"8-bit, 16-bit reference, part 2",
     kCentre + "44" + kFrom + "0004" + kStamp + "15" + "06080412340202" + "204C6F6E3A33372E363231303030",
     SmsCoding::kEightBit,
     {0x1234, true, 2, 2},
     " Lon:37.621000"},
    {"UCS2, 8-bit reference, part 1",
     kCentre + "44" + kFrom + "0008" + kStamp + "22" + "0500037A0201" +
         "042804380440043E04420430002000350035002E00370035002C0020",
     SmsCoding::kUcs2,
     {0x7A, false, 2, 1},
     "Широта 55.75, "},
    {"UCS2, 8-bit reference, part 2",
     kCentre + "44" + kFrom + "0008" + kStamp + "20" + "0500037A0202" +
         "0434043E043B0433043E04420430002000330037002E00360032",
     SmsCoding::kUcs2,
     {0x7A, false, 2, 2},
     "долгота 37.62"},
    {"UCS2, 16-bit reference, part 1",
     kCentre + "44" + kFrom + "0008" + kStamp + "23" + "06080412340201" +
         "042804380440043E04420430002000350035002E00370035002C0020",
     SmsCoding::kUcs2,
     {0x1234, true, 2, 1},
     "Широта 55.75, "},
    {"UCS2, 16-bit reference, part 2",
     kCentre + "44" + kFrom + "0008" + kStamp + "21" + "06080412340202" +
         "0434043E043B0433043E04420430002000330037002E00360032",
     SmsCoding::kUcs2,
     {0x1234, true, 2, 2},
     "долгота 37.62"},
};

TEST(ReadPdu, PartsOfAKnownMessageInEveryCodingAndReference) {
  for (const PartCase& c : kParts) {
    PduMessage m;
    ASSERT_EQ(ReadPdu(c.pdu, true, m), PduFault::kNone) << c.name;
    EXPECT_EQ(m.type, PduType::kDeliver) << c.name;
    EXPECT_EQ(m.serviceCentre, "+79168999100") << c.name;
    EXPECT_EQ(m.address, "+79161234567") << c.name;
    EXPECT_EQ(m.addressType, 0x91) << c.name;
    EXPECT_EQ(m.timeStamp, "24/12/15,14:05:09+12") << c.name;
    EXPECT_EQ(m.coding, c.coding) << c.name;
    EXPECT_EQ(m.userData.fault, UserData::Fault::kNone) << c.name;
    EXPECT_FALSE(m.userData.cut) << c.name;
    ASSERT_TRUE(m.userData.part.has_value()) << c.name;
    EXPECT_EQ(*m.userData.part, c.part) << c.name;
    EXPECT_EQ(m.userData.text, Ru(c.text)) << c.name;
  }
}

// Text mode with the full header shows the same part as the user data's
// hexadecimal digits, <fo> 68 telling the header and <length> the UDL.
TEST(ReceivedFrom, PartsInTextModeReadAsTheirPdus) {
  for (const PartCase& c : kParts) {
    PduMessage m;
    ASSERT_EQ(ReadPdu(c.pdu, true, m), PduFault::kNone) << c.name;
    // UDL and UD follow the 14 octets of the time stamp.
    const size_t udlAt = c.pdu.find(kStamp) + kStamp.size();
    const int udl = std::stoi(c.pdu.substr(udlAt, 2), nullptr, 16);
    const std::string header = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/12/15,14:05:09+12\",145,68,0," +
                               std::to_string(m.dcs) + ",\"+79168999100\",145," + std::to_string(udl);
    const std::string reply = "AT+CMGR=1\r\r\n" + header + "\r\n" + c.pdu.substr(udlAt + 2) + "\r\n\r\nOK\r\n";
    const ReceivedMessage r = ReceivedFrom(ReadResultFromReply(reply));
    ASSERT_TRUE(r.part.has_value()) << c.name;
    EXPECT_EQ(*r.part, c.part) << c.name;
    EXPECT_EQ(r.body, Ru(c.text)) << c.name;
    EXPECT_EQ(r.timeStamp, "24/12/15,14:05:09+12") << c.name;
    EXPECT_EQ(r.note, "") << c.name;
    // The log keeps the digits as they came and adds the text.
    EXPECT_EQ(r.logText, header + "\r\n" + c.pdu.substr(udlAt + 2) + "\r\n" + Ru("Часть ") +
                             std::to_string(c.part.number) + Ru(" из 2: ") + Ru(c.text))
        << c.name;
  }
}

TEST(ReceivedFrom, EightBitBodiesAreReadWhenTheyAreTheDigitsTheHeaderCounts) {
  const auto read = [](const std::string& body, int length) {
    const std::string header =
        "+CMGR: \"REC UNREAD\",\"+7\",,\"24/12/15,14:05:09+12\",145,4,0,4,\"+7\",145," + std::to_string(length);
    return ReceivedFrom(ReadResultFromReply("\r\n" + header + "\r\n" + body + "\r\n\r\nOK\r\n"));
  };
  EXPECT_EQ(read("4869", 2).body, "Hi");
  EXPECT_EQ(read("4869", 2).logText.substr(read("4869", 2).logText.rfind("\r\n") + 2), Ru("Текст: Hi"));
  // Shown as it is by the modem: digits that merely look like hexadecimal stay.
  EXPECT_EQ(read("CAFE", 4).body, "CAFE");
  EXPECT_EQ(read("Hi", 2).body, "Hi");
}

// --- User data that is not what it says ---------------------------------------------------
TEST(DecodeUserData, HeadersThatLieAndElementsToSkip) {
  using Fault = UserData::Fault;
  constexpr bool kHeader = true;
  const struct {
    const char* name;
    bool header;
    std::string hex;
    int udl;
    SmsCoding coding;
    Fault fault;
    std::optional<Concatenation> part;
    std::string text;
    bool cut;
  } cases[] = {
      {"header longer than the data",
       kHeader,
       "0A00037A0201",
       6,
       SmsCoding::kEightBit,
       Fault::kHeaderOverruns,
       {},
       "",
       false},
      {"element longer than the header",
       kHeader,
       "0500047A0201",
       6,
       SmsCoding::kEightBit,
       Fault::kHeaderOverruns,
       {},
       "",
       false},
      {"element cut after its identifier",
       kHeader,
       "0100",
       2,
       SmsCoding::kEightBit,
       Fault::kHeaderOverruns,
       {},
       "",
       false},
      {"no octet at all", kHeader, "", 0, SmsCoding::kEightBit, Fault::kHeaderOverruns, {}, "", false},
      {"UDL shorter than the header (7-bit)",
       kHeader,
       "0500037A0201",
       3,
       SmsCoding::kGsm7,
       Fault::kHeaderOverruns,
       {},
       "",
       false},
      {"UDL shorter than the header (UCS2)",
       kHeader,
       "0500037A0201",
       3,
       SmsCoding::kUcs2,
       Fault::kHeaderOverruns,
       {},
       "",
       false},
      // 24: a text-formatting element, skipped by its length.
      {"unknown element skipped", kHeader,
       "092402AABB"
       "00037A0201"
       "48",
       11, SmsCoding::kEightBit, Fault::kNone, Concatenation{0x7A, false, 2, 1}, "H", false},
      // 05: application ports.
      {"port element and a 16-bit reference", kHeader,
       "0C"
       "050415811581"
       "080400070302"
       "48",
       14, SmsCoding::kEightBit, Fault::kNone, Concatenation{7, true, 3, 2}, "H", false},
      {"part number 0 ignored",
       kHeader,
       "0500037A0200"
       "48",
       7,
       SmsCoding::kEightBit,
       Fault::kNone,
       {},
       "H",
       false},
      {"part number beyond the count ignored",
       kHeader,
       "0500037A0203"
       "48",
       7,
       SmsCoding::kEightBit,
       Fault::kNone,
       {},
       "H",
       false},
      {"a count of 1 is no long message",
       kHeader,
       "0500037A0101"
       "48",
       7,
       SmsCoding::kEightBit,
       Fault::kNone,
       {},
       "H",
       false},
      {"concatenation element of the wrong size ignored",
       kHeader,
       "0400027A02"
       "48",
       6,
       SmsCoding::kEightBit,
       Fault::kNone,
       {},
       "H",
       false},
      {"of two elements the last counts", kHeader,
       "0A"
       "0003010201"
       "0003020302"
       "48",
       12, SmsCoding::kEightBit, Fault::kNone, Concatenation{2, false, 3, 2}, "H", false},
      {"a usable element then a bad one: none",
       kHeader,
       "0A"
       "0003010201"
       "0003020300"
       "48",
       12,
       SmsCoding::kEightBit,
       Fault::kNone,
       {},
       "H",
       false},
      // "H" after one fill bit; the UDL claims 23 septets of text.
      {"septets beyond the data", kHeader,
       "0500037A0201"
       "90",
       30, SmsCoding::kGsm7, Fault::kNone, Concatenation{0x7A, false, 2, 1}, "H", true},
      {"octets beyond the data", kHeader,
       "0500037A0201"
       "4849",
       40, SmsCoding::kEightBit, Fault::kNone, Concatenation{0x7A, false, 2, 1}, "HI", true},
      {"half a UCS2 character", kHeader,
       "0500037A0201"
       "004800",
       9, SmsCoding::kUcs2, Fault::kNone, Concatenation{0x7A, false, 2, 1}, "H", true},
      {"NUL in 8-bit data", !kHeader, "480049", 3, SmsCoding::kEightBit, Fault::kNone, {}, "H?I", false},
      {"unknown coding", !kHeader, "48", 1, SmsCoding::kUnknown, Fault::kUnknownCoding, {}, "", false},
      {"a part in an unknown coding joins nothing",
       kHeader,
       "0500037A0201"
       "48",
       7,
       SmsCoding::kUnknown,
       Fault::kUnknownCoding,
       {},
       "",
       false},
  };
  for (const auto& c : cases) {
    const UserData d = DecodeUserData(Bytes(c.hex), c.udl, c.coding, c.header);
    EXPECT_EQ(d.fault, c.fault) << c.name;
    EXPECT_EQ(d.part, c.part) << c.name;
    EXPECT_EQ(d.text, c.text) << c.name;
    EXPECT_EQ(d.cut, c.cut) << c.name;
  }
}

TEST(DecodeUserData, Ucs2BeyondTheCodePageAndSurrogates) {
  // Ω is not in code page 1251; a surrogate pair and a lone surrogate are one "?" each.
  EXPECT_EQ(DecodeUserData(Bytes("03A9D83DDE00DC000041"), 10, SmsCoding::kUcs2, false).text, "???A");
  EXPECT_EQ(DecodeUserData(Bytes("0401045104560436"), 8, SmsCoding::kUcs2, false).text, Ru("Ёёіж"));
}

// --- Whole PDUs -------------------------------------------------------------------------------
TEST(ReadPdu, TheClassicExampleWithANationalSender) {
  // 07 917283010010F5: centre +27381000015; 04 deliver; 0B C8 7238880900F1:
  // 11 digits of a national subscriber number; PID 00, DCS 00;
  // 99309251619580: 99/03/29,15:16:59 zone 0x80, +08; UDL 0A; "hellohello".
  PduMessage m;
  ASSERT_EQ(ReadPdu("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", true, m),
            PduFault::kNone);
  EXPECT_EQ(m.type, PduType::kDeliver);
  EXPECT_EQ(m.serviceCentre, "+27381000015");
  EXPECT_EQ(m.address, "27838890001");
  EXPECT_EQ(m.addressType, 0xC8);
  EXPECT_EQ(m.timeStamp, "99/03/29,15:16:59+08");
  EXPECT_EQ(m.userData.text, "hellohello");
  EXPECT_FALSE(m.userData.part.has_value());
}

TEST(ReadPdu, TheZoneKeepsItsSign) {
  const struct {
    const char* zoneOctet;
    const char* stamp;
  } cases[] = {
      {"21", "24/12/15,14:05:09+12"},  // three hours east
      {"69", "24/12/15,14:05:09-16"},  // four hours west: bit 3 set
      {"48", "24/12/15,14:05:09-04"},  // one hour west
      {"00", "24/12/15,14:05:09+00"},
  };
  for (const auto& c : cases) {
    PduMessage m;
    ASSERT_EQ(ReadPdu(kCentre + "04" + kFrom + "0000" + "422151415090" + c.zoneOctet + "02C834", true, m),
              PduFault::kNone);
    EXPECT_EQ(m.timeStamp, c.stamp);
    EXPECT_EQ(m.userData.text, "Hi");
  }
  // Octets that hold no time leave the stamp empty; the message still reads.
  PduMessage m;
  ASSERT_EQ(ReadPdu(kCentre + "04" + kFrom + "0000" + "4A215141509021" + "02C834", true, m), PduFault::kNone);
  EXPECT_EQ(m.timeStamp, "");
  EXPECT_EQ(m.userData.text, "Hi");
}

TEST(ReadPdu, AlphanumericSenderStatusReportSubmitAndOtherTypes) {
  PduMessage m;
  // 0D D0: 13 semi-octets of 7-bit text, "Beeline".
  ASSERT_EQ(ReadPdu(kCentre +
                        "040DD0C272999D769701"
                        "0000" +
                        kStamp + "0AC2303BEC1E97413118",
                    true, m),
            PduFault::kNone);
  EXPECT_EQ(m.address, "Beeline");
  EXPECT_EQ(m.userData.text, "Balance 10");

  // 06: status report; 2A its message reference; the recipient; when the
  // centre took it and when it was delivered; TP-Status 00.
  ASSERT_EQ(ReadPdu(kCentre + "062A" + kFrom + kStamp + "42215141500221" + "00", true, m), PduFault::kNone);
  EXPECT_EQ(m.type, PduType::kStatusReport);
  EXPECT_EQ(m.messageReference, 0x2A);
  EXPECT_EQ(m.address, "+79161234567");
  EXPECT_EQ(m.dischargeTime, "24/12/15,14:05:20+12");
  EXPECT_EQ(DeliveryStateOf(m.status), DeliveryState::kDelivered);
  EXPECT_EQ(DeliveryStateOf(0x21), DeliveryState::kPending);
  EXPECT_EQ(DeliveryStateOf(0x41), DeliveryState::kFailed);

  // 31: submit with a relative validity period (one octet, A7) and a report asked for.
  ASSERT_EQ(ReadPdu("0031000B919761214365F70000A7065764515A1C01", true, m), PduFault::kNone);
  EXPECT_EQ(m.type, PduType::kSubmit);
  EXPECT_EQ(m.address, "+79161234567");
  EXPECT_EQ(m.userData.text, "WHERE#");

  // 03: a reserved type is told, and nothing more is read.
  ASSERT_EQ(ReadPdu(kCentre + "03FFFF", true, m), PduFault::kNone);
  EXPECT_EQ(m.type, PduType::kOther);

  // Without the centre's address in front.
  ASSERT_EQ(ReadPdu("04" + kFrom + "0000" + kStamp + "02C834", false, m), PduFault::kNone);
  EXPECT_EQ(m.userData.text, "Hi");
}

TEST(ReadPdu, EveryFieldCutShortIsToldNeverRead) {
  const std::string whole = kCentre + "04" + kFrom + "0000" + kStamp + "02C834";
  // The user data may be cut (the decoder marks it); every field before it may not.
  const size_t udlAt = whole.size() - 6;
  for (size_t cut = 0; cut < udlAt + 2; cut += 2) {
    PduMessage m;
    EXPECT_EQ(ReadPdu(whole.substr(0, cut), true, m), PduFault::kTooShort) << cut;
  }
  PduMessage m;
  ASSERT_EQ(ReadPdu(whole.substr(0, whole.size() - 2), true, m), PduFault::kNone);
  EXPECT_TRUE(m.userData.cut);
  EXPECT_EQ(m.userData.text, "H");

  EXPECT_EQ(ReadPdu(whole + "0", true, m), PduFault::kNotHex);
  EXPECT_EQ(ReadPdu("07 91", true, m), PduFault::kNotHex);
  // 21 digits is more than any number has; so is a centre of 12 octets.
  EXPECT_EQ(ReadPdu(kCentre + "041591" + std::string(22, '1') + "0000" + kStamp + "00", true, m),
            PduFault::kBadAddress);
  EXPECT_EQ(ReadPdu("0C91" + std::string(22, '1') + "04", true, m), PduFault::kBadAddress);
}

// --- Building what is sent ----------------------------------------------------------------------
TEST(BuildSubmitPdu, SevenBitWhereItCanUcs2WhereItMust) {
  const struct {
    const char* name;
    std::string number;
    std::string text;
    std::string hex;
    int octets;
  } cases[] = {
      // 00: the modem's own centre; 31: submit, relative validity, report
      // asked for; 00 reference; the number; PID 00; DCS 00; A7: 24 hours.
      {"international number", "+79161234567", "WHERE#", "0031000B919761214365F70000A7065764515A1C01", 20},
      {"national number, extension characters", "89161234567", "pass{1}",
       "0031000B819861214365F70000A709F0F07CBE41C53629", 22},
      {"a letter without a 7-bit form", "+79161234567", Ru("Привет і"),
       "0031000B919761214365F70008A710041F0440043804320435044200200456", 30},
  };
  for (const auto& c : cases) {
    SubmitPdu pdu;
    ASSERT_TRUE(BuildSubmitPdu(c.number, c.text, true, pdu)) << c.name;
    EXPECT_EQ(pdu.hex, c.hex) << c.name;
    EXPECT_EQ(pdu.tpduOctets, c.octets) << c.name;
  }
  SubmitPdu plain;
  ASSERT_TRUE(BuildSubmitPdu("+79161234567", "WHERE#", false, plain));
  EXPECT_EQ(plain.hex.substr(0, 4), "0011");  // no report asked for
}

TEST(BuildSubmitPdu, CutsToOneMessageAndRefusesOtherNumbers) {
  SubmitPdu pdu;
  // 159 letters and a "{", which takes two septets: the escape is not left alone.
  ASSERT_TRUE(BuildSubmitPdu("+7916", std::string(159, 'a') + "{", true, pdu));
  PduMessage m;
  ASSERT_EQ(ReadPdu(pdu.hex, true, m), PduFault::kNone);
  EXPECT_EQ(m.userData.text, std::string(159, 'a'));
  ASSERT_TRUE(BuildSubmitPdu("+7916", std::string(200, 'a'), true, pdu));
  ASSERT_EQ(ReadPdu(pdu.hex, true, m), PduFault::kNone);
  EXPECT_EQ(m.userData.text, std::string(160, 'a'));
  ASSERT_TRUE(BuildSubmitPdu("+7916", Ru("ж") + std::string(100, 'a'), true, pdu));
  ASSERT_EQ(ReadPdu(pdu.hex, true, m), PduFault::kNone);
  EXPECT_EQ(m.coding, SmsCoding::kUcs2);
  EXPECT_EQ(m.userData.text, Ru("ж") + std::string(69, 'a'));

  for (const std::string& number :
       std::vector<std::string>{"", "+", "+7 916", "7916\"", "*100#", std::string(21, '1')}) {
    EXPECT_FALSE(BuildSubmitPdu(number, "x", true, pdu)) << number;
  }
}

// --- Against an independent decoder ------------------------------------------------------------
// python3-gammu decodes the same PDUs: the texts, numbers, concatenation
// elements and time stamps must agree. (Its 7-bit decoder appends stray
// characters after extension characters, so none are sent to it.)
std::vector<QJsonObject> GammuDecode(const std::vector<std::string>& pdus) {
  QProcess python;
  python.start("/usr/bin/python3", {PLOVER_GAMMU_DECODE_PY});
  if (!python.waitForStarted(10000)) return {};
  for (const std::string& pdu : pdus) python.write((pdu + "\n").c_str());
  python.closeWriteChannel();
  if (!python.waitForFinished(30000)) return {};
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                  << "(python3-gammu comes with scripts/install-deps.sh)";
  std::vector<QJsonObject> decoded;
  for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) decoded.push_back(QJsonDocument::fromJson(line).object());
  }
  return decoded;
}

std::string Utf8(const std::string& cp1251) { return FromCp1251(cp1251).toStdString(); }

TEST(ReadPdu, AgreesWithAnIndependentDecoder) {
  std::vector<std::string> pdus;
  for (const PartCase& c : kParts) pdus.push_back(c.pdu);
  pdus.push_back(kCentre +
                 "040DD0C272999D769701"
                 "0000" +
                 kStamp + "0AC2303BEC1E97413118");
  pdus.push_back(kCentre + "062A" + kFrom + kStamp + "42215141500221" + "00");
  for (const std::string& text :
       {std::string("WHERE#"), std::string("pass 123456, apn internet"), Ru("Привет і"), std::string(200, 'x')}) {
    SubmitPdu submit;
    ASSERT_TRUE(BuildSubmitPdu("+79161234567", text, true, submit));
    pdus.push_back(submit.hex);
  }
  const std::vector<QJsonObject> gammu = GammuDecode(pdus);
  ASSERT_EQ(gammu.size(), pdus.size());
  for (size_t i = 0; i < pdus.size(); ++i) {
    PduMessage m;
    ASSERT_EQ(ReadPdu(pdus[i], true, m), PduFault::kNone) << pdus[i];
    const QJsonObject& g = gammu[i];
    const char* type = m.type == PduType::kDeliver  ? "Deliver"
                       : m.type == PduType::kSubmit ? "Submit"
                                                    : "Status_Report";
    EXPECT_EQ(g["type"].toString().toStdString(), type) << pdus[i];
    EXPECT_EQ(g["number"].toString().toStdString(), Utf8(m.address)) << pdus[i];
    if (m.type == PduType::kStatusReport) {
      EXPECT_EQ(g["status"].toInt(), m.status) << pdus[i];
      continue;
    }
    EXPECT_EQ(g["text"].toString().toStdString(), Utf8(m.userData.text)) << pdus[i];
    if (m.type == PduType::kDeliver) EXPECT_EQ(g["stamp"].toString().toStdString(), m.timeStamp.substr(0, 17));
    if (!m.userData.part) {
      EXPECT_EQ(g["part"].toInt(), -1) << pdus[i];
      continue;
    }
    EXPECT_EQ(g["part"].toInt(), m.userData.part->number) << pdus[i];
    EXPECT_EQ(g["parts"].toInt(), m.userData.part->count) << pdus[i];
    EXPECT_EQ(g[m.userData.part->wideReference ? "id16" : "id8"].toInt(), m.userData.part->reference) << pdus[i];
  }
}

}  // namespace
