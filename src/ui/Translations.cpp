#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace {

// Built into the program: an installed copy can never be missing or stale.
// One translation holds the windows' texts, the other the engines'.
constexpr char kProgramTranslations[] = ":/i18n";

bool Load(QCoreApplication& app, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(name, folder)) {
    delete translator;
    return false;
  }
  app.installTranslator(translator);
  return true;
}

}  // namespace

QString InterfaceLanguage(const std::string& configured, const QLocale& desktop) {
  const QString chosen = QString::fromStdString(configured).trimmed().toLower();
  if (chosen == QLatin1String("ru") || chosen == QLatin1String("en")) return chosen;
  switch (desktop.language()) {
    case QLocale::Russian:
    case QLocale::C:
      return QStringLiteral("ru");
    default:
      return QStringLiteral("en");
  }
}

QString InstallTranslations(QCoreApplication& app, const QString& language) {
  if (language == QLatin1String("ru")) {
    // Qt speaks English of itself; Russian dialogs need its translation.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (Load(app, QStringLiteral("qtbase_ru"), folder)) return {};
    // not translated: shown only to a Russian interface, whose translator is what failed
    return QString::fromUtf8("Перевод диалогов Qt на русский не найден (%1/qtbase_ru.qm): они будут на английском.")
        .arg(folder);
  }
  // The message is in the language it is about: its translation is what failed.
  QStringList missing;
  for (const QString& part : {QStringLiteral("plover_"), QStringLiteral("plover_engines_")}) {
    if (!Load(app, part + language, QString::fromLatin1(kProgramTranslations))) missing << part + language + ".qm";
  }
  if (missing.isEmpty()) return {};
  return QStringLiteral("Translation missing (%1): the program speaks Russian there.").arg(missing.join(", "));
}
