#pragma once
// The user data of an SMS (TS 23.040, 9.2.3.24): an optional header of
// information elements, then the text in the coding the data coding scheme
// names. A long message travels as parts, each with a concatenation element
// in its header that names the message (its reference), how many parts it
// has and which one this is.
//
//   UDL | UDHL | IEI IEDL data | IEI IEDL data ... | fill bits | text
//
// UDL counts septets for the 7-bit alphabet (the header included, rounded up
// to whole septets) and octets otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "phone/SmsHeader.h"

struct Concatenation {
  int reference = 0;
  bool wideReference = false;  // a 16-bit reference (element 08) instead of an 8-bit one (00)
  int count = 0;               // 2..255
  int number = 0;              // 1..count
  auto operator<=>(const Concatenation&) const = default;
};

struct UserData {
  enum class Fault {
    kNone,
    // The header claims more than the data holds (its own length, or an
    // element's): nothing after it can be placed, so there is no text.
    kHeaderOverruns,
    // A coding Plover cannot read (a reserved or compressed scheme).
    kUnknownCoding,
  };
  Fault fault = Fault::kNone;
  // Code page 1251; a character the code page lacks is "?", and so is NUL.
  std::string text;
  // Set when the header holds a usable concatenation element of a message of
  // two or more parts. An element whose part number is 0 or beyond the count
  // is ignored, as the standard asks; of two, the last counts.
  std::optional<Concatenation> part;
  // The length claimed more text than the data holds: text is what it holds.
  bool cut = false;
};

// octets: the user data as bytes; udl: the user-data length as the message
// states it; hasHeader: the header indicator of the first octet.
UserData DecodeUserData(std::string_view octets, int udl, SmsCoding coding, bool hasHeader);

// Hexadecimal digits (either case) as bytes; false for an odd count or a
// character that is no digit.
bool HexToBytes(std::string_view hex, std::string& bytes);
std::string BytesToHex(std::string_view bytes);

// A UTF-16 text as the program's code page 1251 text: what the code page
// lacks, a surrogate pair and NUL each become one "?".
std::string Utf16ToCp1251(std::u16string_view text);
