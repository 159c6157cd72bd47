#include "phone/ReportHemispheres.h"

#include "common/Text.h"
#include "phone/TrackerReport.h"

namespace {

const std::string kLonMark = "Longitude = ";
const std::string kLatMark = "Latitude = ";
const std::string kDeviceOverMark = "Device Over ";
// From the start of a degrees field to the character after its seconds: "dd mm ss.ss" and
// "ddd mm ss.ss".
constexpr long long kLatFieldWidth = 11;
constexpr long long kLonFieldWidth = 12;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letter after the seconds field that starts at 1-based position fieldAt, if it is one of the two
// the axis allows; a letter that begins a word ("12.34 North", "12.34 Speed") is none.
char LetterAfter(const std::string& text, long long fieldAt, long long width, char positive, char negative) {
  long long at = fieldAt + width;
  if (Copy(text, at, 1) == " ") ++at;
  const std::string letter = Copy(text, at, 1);
  if (letter.empty() || (letter[0] != positive && letter[0] != negative)) return 0;
  const std::string next = Copy(text, at + 1, 1);
  return next.empty() || !IsLetter(next[0]) ? letter[0] : 0;
}

Hemispheres Read(const std::string& text, long long latAt, long long lonAt) {
  return {LetterAfter(text, latAt, kLatFieldWidth, 'N', 'S'), LetterAfter(text, lonAt, kLonFieldWidth, 'E', 'W')};
}

long long After(const std::string& mark, const std::string& text) {
  const long long at = static_cast<long long>(Pos(mark, text));
  return at == 0 ? 0 : at + static_cast<long long>(mark.size());
}

}  // namespace

Hemispheres LayoutHemispheres(const std::string& text) {
  if (!ParseTrackerReport(text).ok) return {};
  if (Contains(text, kDeviceOverMark)) {
    return Read(text, After("!/", text), After(",", text));
  }
  if (Contains(text, kLonMark)) return Read(text, After(kLatMark, text), After(kLonMark, text));
  return {};
}
