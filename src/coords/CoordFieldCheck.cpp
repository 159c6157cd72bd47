#include "coords/CoordFieldCheck.h"

#include <cctype>
#include <cmath>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "coords/CoordText.h"
#include "coords/MaskModel.h"

namespace {

constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

// A field that shows no digit at all. Under the masks Plover sets an unfilled
// position shows 0, so a field emptied or typed full of zeros shows zeros and
// is latitude or longitude 0, nothing to remark on; only a mask whose blank is
// no digit (one read from koord.dat may have any) leaves a field that looks empty.
bool ShowsNoDigit(const std::string& text, const std::string& mask) {
  MaskModel field(mask);
  field.SetText(text);
  const std::string shown = field.Display();
  for (int i = 0; i < field.Length(); ++i) {
    if (field.IsDigitPosition(i) && std::isdigit(static_cast<unsigned char>(shown[static_cast<size_t>(i)]))) {
      return false;
    }
  }
  return true;
}

// HemisphereSign reads the first character only, and so does this.
bool IsHemisphereLetter(const std::string& text) {
  // No letter passes, because HemisphereSign gives it no minus sign.
  if (text.empty()) return true;
  // The cast matters for the Cyrillic codes: where char is signed, 0xD1 would arrive negative and
  // match no case.
  switch (static_cast<unsigned char>(text[0])) {
    case '-':
    case 'N':
    case 'n':
    case 'S':
    case 's':
    case 'E':
    case 'e':
    case 'W':
    case 'w':
    case 0xD1:  // С
    case 0xF1:  // с
    case 0xDE:  // Ю
    case 0xFE:  // ю
    case 0xC2:  // В
    case 0xE2:  // в
    case 0xC7:  // З
    case 0xE7:  // з
      return true;
    default:
      return false;
  }
}

double Degrees(const std::string& text, const std::string& mask) {
  double value = 0;
  TryParseFloat(MaskedToDegrees(text, mask), value);
  return std::fabs(value);
}

CoordFieldsVerdict Refuse(const std::string& text) {
  //: %1 is what is wrong with a coordinate field
  return {true, WithArgs(TrCp("CoordFieldCheck", "%1 Карта не построена."), {text})};
}

void AddNote(std::string& to, const std::string& note) { to += (to.empty() ? "" : " ") + note; }

}  // namespace

CoordFieldsVerdict CheckCoordFields(const CoordFields& f) {
  if (!IsHemisphereLetter(f.latitudeLetter))
    return Refuse(WithArgs(TrCp("CoordFieldCheck", "Полушарие широты «%1» не понятно: пишите С или Ю (N или S)."),
                           {f.latitudeLetter}));
  if (!IsHemisphereLetter(f.longitudeLetter))
    return Refuse(WithArgs(TrCp("CoordFieldCheck", "Полушарие долготы «%1» не понятно: пишите В или З (E или W)."),
                           {f.longitudeLetter}));
  if (Degrees(f.latitudeText, f.latitudeMask) > kMaxLatitude)
    return Refuse(TrCp("CoordFieldCheck", "Широта больше 90°: в поле широты допустимо от 0 до 90°."));
  if (Degrees(f.longitudeText, f.longitudeMask) > kMaxLongitude)
    return Refuse(TrCp("CoordFieldCheck", "Долгота больше 180°: в поле долготы допустимо от 0 до 180°."));
  CoordFieldsVerdict verdict;
  if (ShowsNoDigit(f.latitudeText, f.latitudeMask))
    AddNote(verdict.text, TrCp("CoordFieldCheck", "Поле широты пусто: карта показана для широты 0."));
  if (ShowsNoDigit(f.longitudeText, f.longitudeMask))
    AddNote(verdict.text, TrCp("CoordFieldCheck", "Поле долготы пусто: карта показана для долготы 0."));
  return verdict;
}
