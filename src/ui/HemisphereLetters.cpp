#include "ui/HemisphereLetters.h"

#include <QCoreApplication>

#include "common/Cp1251.h"

namespace {

struct Letter {
  char hemisphere;
  const char* russian;
};
constexpr Letter kLetters[] = {
    //: The letter of the northern hemisphere in the latitude's one-letter field.
    {'N', QT_TRANSLATE_NOOP("Hemisphere", "С")},
    //: The letter of the southern hemisphere in the latitude's one-letter field.
    {'S', QT_TRANSLATE_NOOP("Hemisphere", "Ю")},
    //: The letter of the eastern hemisphere in the longitude's one-letter field.
    {'E', QT_TRANSLATE_NOOP("Hemisphere", "В")},
    //: The letter of the western hemisphere in the longitude's one-letter field.
    {'W', QT_TRANSLATE_NOOP("Hemisphere", "З")},
};

QString Shown(const Letter& l) { return QCoreApplication::translate("Hemisphere", l.russian); }

}  // namespace

QString ShownHemisphereLetter(char hemisphere) {
  for (const Letter& l : kLetters)
    if (l.hemisphere == hemisphere) return Shown(l);
  return QString();
}

QString ShownHemisphere(const std::string& stored) {
  for (const Letter& l : kLetters)
    if (stored == Ru(l.russian)) return Shown(l);
  return FromCp1251(stored);
}

std::string StoredHemisphere(const QString& shown) {
  for (const Letter& l : kLetters)
    if (shown == Shown(l)) return Ru(l.russian);
  return ToCp1251(shown);
}
