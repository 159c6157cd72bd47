/*
 * Shows local HTML pages in a text browser and decides itself where a clicked link leads. Open
 * checks a file and loads it; from then on clicks reach FollowLink, which scrolls the page, loads
 * another help page or passes the address to openExternally. The browser's own signals keep the
 * Back and Forward buttons and the window title in step with the page shown.
 */
#include "ui/HelpWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("Справка"));
  resize(760, 560);
  openExternally = [](const QUrl& url) { QDesktopServices::openUrl(url); };

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("HelpBrowser"));
  // Every click comes here first, so a link out of the help never loads
  // inside the window and one within it never leaves it.
  Browser->setOpenLinks(false);
  Browser->setOpenExternalLinks(false);

  BackButton = new QPushButton(tr("Назад"), this);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  ForwardButton = new QPushButton(tr("Вперёд"), this);
  ForwardButton->setObjectName(QStringLiteral("ForwardButton"));
  HomeButton = new QPushButton(tr("В начало"), this);
  HomeButton->setObjectName(QStringLiteral("HomeButton"));
  // Nothing has been visited yet; the browser's availability signals connected below switch these
  // two buttons from here on.
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BackButton);
  buttons->addWidget(ForwardButton);
  buttons->addWidget(HomeButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(Browser, 1);

  connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
  connect(HomeButton, &QPushButton::clicked, Browser, &QTextBrowser::home);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);
  connect(Browser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    // A page without a title of its own gets the general caption back, not the title of the page
    // before it.
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Справка") : title);
  });
}

bool HelpWindow::Open(const QString& file) {
  const QFileInfo info(file);
  // A missing file or a folder is refused before the browser is touched, so the page already shown
  // stays.
  if (!info.isFile() || !info.isReadable()) return false;
  Browser->clearHistory();
  // The absolute path gives the browser a full source address, which FollowLink needs to resolve
  // relative links.
  Browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  return true;
}

// Judges by the suffix alone, in either case, so INDEX.HTM counts; whether the file exists is for
// FollowLink to check.
bool HelpWindow::IsHelpPage(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

void HelpWindow::FollowLink(const QUrl& link) {
  const QUrl target = Browser->source().resolved(link);
  // A bare "#zoom" stays on this page, so it scrolls there without loading anything.
  if (link.isRelative() && link.path().isEmpty() && !link.fragment().isEmpty()) {
    Browser->scrollToAnchor(link.fragment());
  } else if (IsHelpPage(target) && QFileInfo(target.toLocalFile()).isFile()) {
    Browser->setSource(target);
  } else if (openExternally) {
    // Local files that are not HTML, and HTML files that do not exist, end up here along with web
    // addresses.
    openExternally(target);
  }
}
