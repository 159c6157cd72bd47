#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace {

// Built into the program: an installed copy can never be missing or stale.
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
    return QString::fromUtf8("Перевод диалогов Qt на русский не найден (%1/qtbase_ru.qm): они будут на английском.")
        .arg(folder);
  }
  // The message is in the language it is about: its translation is what failed.
  const QString name = QStringLiteral("plover_") + language;
  if (Load(app, name, QString::fromLatin1(kProgramTranslations))) return {};
  return QStringLiteral("The translation %1.qm is missing: the program speaks Russian.").arg(name);
}
