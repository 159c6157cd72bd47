/*
 * Turns the journal's entries into one plain text, newest first, narrowed to the chosen source.
 * Refresh rebuilds that text whole: at construction, when the source choice changes, whenever the
 * window shows, and on a journal change while it is visible. The journal is held by reference and
 * must outlive the window's use of it.
 */
#include "ui/JournalWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/Journal.h"

namespace {

// Stored as the data of the "all" item; the other items carry their source's enum value, so no
// source may have the value -1.
constexpr int kAllSources = -1;

QString EntryText(const JournalEntry& entry) {
  QString line = entry.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral("  ") +
                 Journal::SourceName(entry.source) + QStringLiteral(": ") + entry.text;
  // An entry repeated 3 times ends in "(×3)", a single one gets nothing. The arg call works on
  // this suffix alone, so a percent sign in the entry's text is left as it is.
  if (entry.repeats > 1) line += QStringLiteral(" (\u00d7%1)").arg(entry.repeats);
  return line;
}

}  // namespace

JournalWindow::JournalWindow(Journal& journal, QWidget* parent) : QWidget(parent, Qt::Window), journal_(journal) {
  setObjectName(QStringLiteral("JournalWindow"));
  setWindowTitle(tr("Журнал сообщений"));
  resize(720, 420);

  SourceBox = new QComboBox(this);
  SourceBox->setObjectName(QStringLiteral("SourceBox"));
  // The box is filled before its signal is connected: the first item changes the current index,
  // and Refresh would then run before Text exists.
  SourceBox->addItem(tr("все"), kAllSources);
  for (JournalSource source : Journal::Sources()) SourceBox->addItem(Journal::SourceName(source), int(source));

  Text = new QPlainTextEdit(this);
  Text->setObjectName(QStringLiteral("JournalText"));
  Text->setReadOnly(true);
  Text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Must follow setReadOnly, which sets interaction flags of its own and would undo the keyboard
  // selection.
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  CopyButton = new QPushButton(tr("Копировать"), this);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  CopyButton->setToolTip(tr("Скопировать показанные сообщения"));

  auto* top = new QHBoxLayout;
  auto* caption = new QLabel(tr("Источник:"), this);
  caption->setBuddy(SourceBox);
  top->addWidget(caption);
  top->addWidget(SourceBox);
  top->addStretch(1);
  top->addWidget(CopyButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Text, 1);

  connect(SourceBox, &QComboBox::currentIndexChanged, this, &JournalWindow::Refresh);
  // Copies what the text widget holds, so the source filter applies to the copy too.
  connect(CopyButton, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ShownText()); });
  // Hidden, the window owes nothing: it catches up when it shows.
  connect(&journal_, &Journal::Changed, this, [this] {
    if (isVisible()) Refresh();
  });
  Refresh();
}

QString JournalWindow::ShownText() const { return Text->toPlainText(); }

void JournalWindow::showEvent(QShowEvent* event) {
  // Catches up on the changes skipped while the window was hidden.
  Refresh();
  QWidget::showEvent(event);
}

void JournalWindow::Refresh() {
  const int wanted = SourceBox->currentData().toInt();
  const std::vector<JournalEntry> entries = journal_.Entries();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(entries.size()));
  // Walks the entries from the back, which puts the latest on the first line.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (wanted == kAllSources || int(it->source) == wanted) lines << EntryText(*it);
  }
  // Someone reading further down keeps the place; at the top the newest shows.
  QScrollBar* bar = Text->verticalScrollBar();
  // Replacing the text resets the scroll position, so it is read first. If the new text is
  // shorter, setValue limits the old position to the new range.
  const int place = bar->value();
  Text->setPlainText(lines.join(QLatin1Char('\n')));
  bar->setValue(place);
}
