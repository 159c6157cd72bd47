#pragma once
// Message bodies in UCS2 as a modem in text mode shows them: four upper-case
// hexadecimal digits per UTF-16 code unit, most significant byte first.
#include <string>

namespace modem_sim {

// The UCS2 body of a UTF-8 text; a character beyond 16 bits becomes its
// surrogate pair. False for bytes that are no UTF-8.
bool Ucs2HexFromUtf8(const std::string& utf8, std::string& hex);

}  // namespace modem_sim
