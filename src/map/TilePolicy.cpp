/*
 * Builds the User-Agent text; a contact with nothing but spaces left after filtering is dropped
 * together with its brackets.
 */
#include "map/TilePolicy.h"

std::string TileUserAgent(const std::string& contact) {
  std::string kept;
  for (unsigned char c : contact) {
    if (c >= 0x20 && c < 0x7F && c != '(' && c != ')') kept += static_cast<char>(c);
  }
  const size_t first = kept.find_first_not_of(' ');
  const std::string agent = std::string("Plover/") + PLOVER_VERSION;
  if (first == std::string::npos) return agent;
  return agent + " (+" + kept.substr(first, kept.find_last_not_of(' ') - first + 1) + ")";
}
