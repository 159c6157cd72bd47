/*
 * Shows a log file as plain text, follows it as it grows and searches it. A file or folder change,
 * or the window being shown, leads to ReadMore, which starts one background read at the byte
 * offset shown_. ReadFrom runs on that thread and posts pieces through the mailbox to Take, which
 * appends them on the GUI thread and moves shown_ on. reading_ allows one read at a time, and
 * readAgain_ remembers a change that came meanwhile. The GUI thread alone touches these fields and
 * the widgets.
 */
#include "ui/TextLogWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Cp1251.h"

namespace {

// A piece is decoded and added on the GUI thread between other events.
constexpr std::int64_t kPieceBytes = 512 * 1024;

QString Decoded(std::string bytes) {
  // The log's lines end with CR LF; the window wants LF alone.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  // Code page 1251 has one byte per character, so a piece may end at any byte without splitting a
  // letter.
  return FromCp1251(bytes);
}

}  // namespace

TextLogWindow::TextLogWindow(const QString& file, QWidget* parent)
    : QWidget(parent, Qt::Window), file_(file), watcher_(new QFileSystemWatcher(this)), mailbox_(this) {
  setObjectName(QStringLiteral("TextLogWindow"));
  setWindowTitle(QFileInfo(file).fileName());
  resize(720, 520);

  Text = new QPlainTextEdit(this);
  Text->setObjectName(QStringLiteral("LogText"));
  Text->setReadOnly(true);
  Text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setPlaceholderText(tr("Найти"));
  FindEdit->setClearButtonEnabled(true);
  FindButton = new QPushButton(tr("Найти далее"), this);
  FindButton->setObjectName(QStringLiteral("FindButton"));
  StateLabel = new QLabel(this);
  StateLabel->setObjectName(QStringLiteral("StateLabel"));
  StateLabel->setWordWrap(true);

  auto* find = new QHBoxLayout;
  find->addWidget(FindEdit, 1);
  find->addWidget(FindButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(find);
  layout->addWidget(StateLabel);
  layout->addWidget(Text, 1);

  connect(FindButton, &QPushButton::clicked, this, &TextLogWindow::FindNext);
  connect(FindEdit, &QLineEdit::returnPressed, this, &TextLogWindow::FindNext);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    // The watch is renewed before the read: a line written while the read runs then still brings a
    // signal, and with it another read.
    Watch();
    ReadMore();
  });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    Watch();
    ReadMore();
  });
}

TextLogWindow::~TextLogWindow() {
  // A read still going posts into a closed mailbox; it is joined here.
  mailbox_.Close();
  // The join has to finish before the members go, because the running read holds a pointer to this
  // window.
  reads_.Join();
}

void TextLogWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Watch();
  // Showing the window again continues from shown_, so text already loaded is not added twice.
  ReadMore();
}

void TextLogWindow::Watch() {
  // The folder tells when the file appears or is replaced; a replaced file
  // drops out of the watch and is taken up again here.
  const QFileInfo info(file_);
  const QString folder = info.absolutePath();
  if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
  if (info.exists() && !watcher_->files().contains(info.absoluteFilePath())) watcher_->addPath(info.absoluteFilePath());
}

void TextLogWindow::ReadMore() {
  // A second read would start from the same shown_ and add the same bytes twice, so the request is
  // only noted; Take starts it after the last piece.
  if (reading_) {
    readAgain_ = true;
    return;
  }
  reading_ = true;
  readAgain_ = false;
  // The thread gets copies of the path and offset, so it does not read members that the GUI thread
  // may change.
  const QString file = file_;
  const std::int64_t from = shown_;
  const Mailbox::Outlet out = mailbox_.outlet();
  if (!reads_.Start([file, from, out, this] { ReadFrom(file, from, out, this); })) {
    // No piece will come to end this read, so the flag is cleared here; otherwise every later
    // request would only be noted.
    reading_ = false;
    StateLabel->setText(tr("Файл %1 не прочитан: не удалось начать чтение.").arg(QFileInfo(file_).fileName()));
  }
}

// On the read's thread: this is only handed back through the mailbox.
void TextLogWindow::ReadFrom(const QString& file, std::int64_t from, const Mailbox::Outlet& out,
                             TextLogWindow* window) {
  QFile in(file);
  Piece piece;
  piece.from = from;
  if (!in.exists()) {
    piece.problem = tr("Файла %1 пока нет: он появится с первым сообщением.").arg(QFileInfo(file).fileName());
  } else if (!in.open(QIODevice::ReadOnly)) {
    piece.problem = tr("Файл %1 не читается: %2").arg(QFileInfo(file).fileName(), in.errorString());
  } else if (in.size() < from) {
    // A file shorter than what is shown cannot be its continuation: with 3000 bytes shown and 1000
    // in the file, no bytes are sent, only the mark that makes Take start over. Equal sizes go on
    // to an empty read.
    piece.shrank = true;
  } else if (in.seek(from)) {
    for (;;) {
      const QByteArray bytes = in.read(kPieceBytes);
      piece.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      // From offset 0, a file of 1200000 bytes comes as two pieces of 524288 and a last one of
      // 151424. The atEnd test makes a file of exactly 524288 bytes end with its first piece, with
      // no empty one after it.
      piece.last = bytes.size() < kPieceBytes || in.atEnd();
      if (piece.last) break;
      // A refused piece ends the read at once, so the rest of a long file is not read for nothing.
      if (!out.Post([window, piece] { window->Take(piece); })) return;
      piece.from += bytes.size();
    }
  }
  out.Post([window, piece] { window->Take(piece); });
}

void TextLogWindow::Take(const Piece& piece) {
  // A piece without a problem carries an empty text, which also clears an older notice.
  StateLabel->setText(piece.problem);
  if (piece.shrank) {
    Text->clear();
    shown_ = 0;
    // With shown_ at 0, the repeated read loads the new content from its beginning.
    readAgain_ = true;
  } else if (!piece.bytes.empty()) {
    // Someone reading at the end follows the new lines; someone further up
    // keeps the place.
    QScrollBar* bar = Text->verticalScrollBar();
    // Taken before the insertion, which changes the scroll bar's maximum.
    const bool following = bar->value() == bar->maximum();
    const int place = bar->value();
    QTextCursor end(Text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(Decoded(piece.bytes));
    // Counts the bytes of the file, not the characters shown: "a" with CR LF adds 3 here but only
    // 2 to the window. Counting characters would make the next read start too early.
    shown_ += static_cast<std::int64_t>(piece.bytes.size());
    bar->setValue(following ? bar->maximum() : place);
  }
  // Until the last piece arrives reading_ stays set, so no other read can start in the middle of
  // this one.
  if (!piece.last) return;
  reading_ = false;
  if (readAgain_) ReadMore();
}

// Searches forward from the cursor, then once more from the start, so repeated calls go round the
// text. If the only match is already selected, the second search finds it again and the result is
// still true.
bool TextLogWindow::FindNext() {
  const QString term = FindEdit->text();
  if (term.isEmpty()) return false;
  if (Text->find(term)) {
    StateLabel->clear();
    return true;
  }
  // Going to the start drops the reader's selection and position; this copy brings them back when
  // nothing is found.
  const QTextCursor kept = Text->textCursor();
  Text->moveCursor(QTextCursor::Start);
  if (Text->find(term)) {
    StateLabel->clear();
    return true;
  }
  Text->setTextCursor(kept);
  StateLabel->setText(tr("«%1» не найдено.").arg(term));
  return false;
}
