#pragma once
// Message bodies in UCS2 (data coding scheme 8), which a modem in text mode hands over as hexadecimal:
// four digits per UTF-16 code unit, most significant byte first ("041F04400438" is "При").
#include <string>

// The body as the program's code page 1251 text. A character the code page lacks becomes "?", one
// "?" for a character beyond 16 bits (a surrogate pair) too; U+0000 becomes "?" as the program's texts
// never hold NUL. False, with text left empty, for a body that is no UCS2: a length that is not a
// whole number of code units, a character that is no hexadecimal digit, or a surrogate without its
// partner. An empty body is an empty text.
bool DecodeUcs2Hex(const std::string& hex, std::string& text);

// What SMS.txt keeps of a UCS2 message. The reply as received stays as it is, hexadecimal body and
// all, so that nothing is lost however many characters the code page lacks; a line marked
// "Текст UCS2: " follows with the body as the program shows it, so that the log can be read.
std::string Ucs2LogText(const std::string& received, const std::string& shown);
