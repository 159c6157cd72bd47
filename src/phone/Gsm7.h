#pragma once
// The GSM 7-bit default alphabet and its extension table (TS 23.038, 6.2.1),
// and septets packed into octets as the user data of an SMS carries them:
// septet k occupies the seven bits from bit 7k of the data, the least
// significant bit first, so that eight septets fill seven octets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint8_t kGsm7Escape = 0x1B;

// The text of a row of septets (each 0..127). An escape followed by a code of
// the extension table is that character; followed by any other code it is the
// basic table's character for that code, as the standard asks; an escape at
// the end, or two in a row, reads as a blank.
std::u16string Gsm7ToUtf16(const std::vector<uint8_t>& septets);

// The septets of a text, with an escape before each character of the
// extension table. False, with septets left empty, when a character has no
// 7-bit form.
bool Utf16ToGsm7(std::u16string_view text, std::vector<uint8_t>& septets);

// count septets read from the data beginning at bit startBit; fewer when the
// data ends first (only whole septets are read).
std::vector<uint8_t> UnpackSeptets(std::string_view octets, size_t startBit, size_t count);

// The septets packed after fillBits zero bits (0..6), the last octet's unused
// bits zero.
std::string PackSeptets(const std::vector<uint8_t>& septets, unsigned fillBits = 0);
