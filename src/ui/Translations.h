#pragma once
// The language of the interface and the translations that give it. Russian is
// the language the program is written in; English comes from the program's
// own translation, and Qt's dialogs (files, messages, buttons) speak Russian
// through Qt's translation of itself. Texts written to files never change
// with the language: only what the window shows does.
#include <QLocale>
#include <QString>
#include <string>

class QCoreApplication;

// "en" or "ru": configured (plover.ini's Language=) when it names one of
// them, otherwise the desktop's: Russian for a Russian, C or POSIX locale,
// English for any other (the one translation there is).
QString InterfaceLanguage(const std::string& configured, const QLocale& desktop);

// Installs the translators of language on app, children of app. Returns why
// one could not be loaded, in the language the user can read then; empty when
// all loaded.
QString InstallTranslations(QCoreApplication& app, const QString& language);
