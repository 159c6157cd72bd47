/*
 * Joins a reason, picked by exists, and the path, which bypasses code page 1251 and keeps every
 * character.
 */
#include "ui/DesktopOpen.h"

#include "common/Cp1251.h"

QString DesktopOpenFailureText(const QString& fullPath, bool exists) {
  const std::string why = exists ? Ru("Не удалось открыть файл: на рабочем столе нет программы для него.")
                                 : Ru("Не удалось открыть файл: его нет на диске.");
  return FromCp1251(why + "\n" + Ru("Файл: ")) + fullPath;
}
