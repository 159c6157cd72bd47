#include "ui/DesktopOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "common/Cp1251.h"

QString DesktopOpenFailureText(const QString& fullPath, bool exists) {
  const QString why =
      exists ? QCoreApplication::translate("DesktopOpen", "Не удалось открыть файл: на рабочем столе нет программы для него.")
             : QCoreApplication::translate("DesktopOpen", "Не удалось открыть файл: его нет на диске.");
  return why + "\n" + QCoreApplication::translate("DesktopOpen", "Файл: %1").arg(fullPath);
}

DesktopOpener::DesktopOpener(QObject* parent) : QObject(parent) {}

void DesktopOpener::Open(const QUrl& url, std::function<void(bool opened)> done) {
  const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // A web page opens in the browser on its own, and may be asked for as the
  // program closes: nothing of it may go with the window.
  if (helper.isEmpty() || !url.isLocalFile()) {
    done(QDesktopServices::openUrl(url));
    return;
  }
  auto* process = new QProcess(this);
  process->setProgram(helper);
  // One argument, never a shell: a file's name cannot become an option or a command.
  process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  auto answered = std::make_shared<bool>(false);
  auto answer = [process, answered, done](bool opened) {
    if (*answered) return;
    *answered = true;
    done(opened);
    process->deleteLater();
  };
  connect(process, &QProcess::finished, this,
          [answer](int code, QProcess::ExitStatus status) { answer(status == QProcess::NormalExit && code == 0); });
  connect(process, &QProcess::errorOccurred, this, [answer](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) answer(false);
  });
  process->start();
}
