#pragma once
// Opening Plover's files (the help page, SMS.txt) and web addresses with the
// desktop's own programs, and what the user is told when the desktop has no
// program for them: without a word, the user could not tell where the file
// is, and nothing visible would happen.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// The box's text; fullPath is shown as it is, so it can be copied.
QString DesktopOpenFailureText(const QString& fullPath, bool exists);

// Asks the desktop to open a URL and tells whether it did. Qt's own opener
// only says whether a helper could be started: the helper (xdg-open) finds
// out afterwards that no program takes the file, and says so only in its exit
// status, so the helper is run here and its status awaited without blocking.
class DesktopOpener : public QObject {
  Q_OBJECT

 public:
  explicit DesktopOpener(QObject* parent = nullptr);
  // done runs on this object's thread once the desktop has answered; not at
  // all when the opener goes first. A web address is handed to Qt's opener,
  // which starts the browser detached and says only that it could.
  void Open(const QUrl& url, std::function<void(bool opened)> done);
};
