// What the window tells the user, kept whole: every text of the message line
// and of an error box goes to the journal of the run as well, and the
// journal's window opens from the message line.
#include <QAction>
#include <QKeySequence>
#include <QLabel>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "ui/Form1.h"
#include "ui/JournalWindow.h"
#include "ui/MapNoticeLabel.h"
#include "ui/MapTab.h"
#include "ui/StatusBar.h"

void TForm1::ShowMessage(JournalSource source, const std::string& text) {
  StatusBar1->SetPanelText(kMessagePanel, text);
  program_.session().journal().Add(source, text);
}

void TForm1::ShowErrorBox(JournalSource source, const QString& text) {
  program_.session().journal().Add(source, text);
  if (hooks_.showErrorBox) hooks_.showErrorBox(text);
}

void TForm1::OpenJournal() {
  if (!journalWindow_) journalWindow_ = std::make_unique<JournalWindow>(program_.session().journal());
  journalWindow_->show();
  journalWindow_->raise();
  journalWindow_->activateWindow();
}

void TForm1::SetUpJournal() {
  QLabel* line = StatusBar1->Panel(kMessagePanel);
  line->setCursor(Qt::PointingHandCursor);
  connect(StatusBar1, &StatusBar::PanelClicked, this, [this](int index) {
    if (index == kMessagePanel) OpenJournal();
  });
  connect(mapTab->MapNotice, &MapNoticeLabel::Clicked, this, &TForm1::OpenJournal);
  // The same from the keyboard, and from the line's menu.
  auto* open = new QAction(tr("Журнал сообщений…"), this);
  open->setObjectName(QStringLiteral("JournalAction"));
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  open->setShortcutContext(Qt::WindowShortcut);
  connect(open, &QAction::triggered, this, &TForm1::OpenJournal);
  addAction(open);
  line->addAction(open);
  line->setContextMenuPolicy(Qt::ActionsContextMenu);
  // What the forwarding says goes to the journal alone: the settings tab
  // shows each target's state.
  connect(&program_.forwarding(), &Forwarding::JournalLine, this,
          [this](const QString& text) { program_.session().journal().Add(JournalSource::kForwarding, text); });
}
