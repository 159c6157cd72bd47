// The interface's language follows plover.ini or the desktop, and both
// translations it needs load: the program's English and Qt's Russian.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTranslator>

#include "ui/Translations.h"

namespace {

TEST(Translations, TheLanguageFollowsTheIniThenTheDesktop) {
  const struct {
    const char* configured;
    const char* locale;
    const char* language;
  } cases[] = {
      {"", "en_US", "en"}, {"", "en_GB", "en"},   {"", "de_DE", "en"},     {"", "ru_RU", "ru"},   {"", "C", "ru"},
      {"", "POSIX", "ru"}, {"ru", "en_US", "ru"}, {" EN ", "ru_RU", "en"}, {"fr", "ru_RU", "ru"},  // a language without
                                                                                                   // a translation is
                                                                                                   // no choice
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InterfaceLanguage(c.configured, QLocale(QString::fromLatin1(c.locale))), QLatin1String(c.language))
        << c.configured << " / " << c.locale;
  }
}

void RemoveTranslators() {
  for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

TEST(Translations, EnglishIsBuiltInAndQtsDialogsSpeakRussian) {
  const auto removed = qScopeGuard(RemoveTranslators);
  EXPECT_EQ(InstallTranslations(*qApp, QStringLiteral("en")), QString());
  EXPECT_EQ(QCoreApplication::translate("HelpWindow", "Справка"), QStringLiteral("Help"));
  EXPECT_EQ(QCoreApplication::translate("Journal", "карта"), QStringLiteral("map")) << "the engines' part";
  RemoveTranslators();

  EXPECT_EQ(InstallTranslations(*qApp, QStringLiteral("ru")), QString());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  EXPECT_EQ(QCoreApplication::translate("HelpWindow", "Справка"), QStringLiteral("Справка"));
}

}  // namespace
