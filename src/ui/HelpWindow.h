#pragma once
// The help page in a window of the program, for a desktop that has no
// browser to open it: links between the help's own pages work inside the
// window, any other link goes to the desktop.
#include <QUrl>
#include <QWidget>
#include <functional>

class QPushButton;
class QTextBrowser;

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page of file (a local path); false when it cannot be read.
  bool Open(const QString& file);

  // --- A hook, replaceable in tests: a link that leaves the help. ---
  std::function<void(const QUrl&)> openExternally;

  QTextBrowser* Browser;
  QPushButton* BackButton;
  QPushButton* ForwardButton;
  QPushButton* HomeButton;

  // A click on a link, as the page's own links give it.
  void FollowLink(const QUrl& link);

 private:
  static bool IsHelpPage(const QUrl& url);
};
