/*
 * Cuts the bytes before converting them, so the conversion cost stays bounded however long the
 * input is.
 */
#include "common/ScreenText.h"

#include <string>

#include "common/Cp1251.h"

QString ScreenText(std::string_view bytes) {
  const bool clipped = bytes.size() > kScreenTextChars;
  QString text = FromCp1251(std::string(bytes.substr(0, kScreenTextChars)));
  text.replace(QChar(u'\0'), QChar(u'\u2400'));
  if (clipped) text += QChar(u'\u2026');
  return text;
}
