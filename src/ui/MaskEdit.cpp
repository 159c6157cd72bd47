/*
 * Runs a masked line edit in which the model owns the text and the widget only displays it. Key
 * presses, input method commits and menu commands are passed to model_ with the caret and
 * selection; the model returns the new caret, and Show writes its text back. Text set by other
 * code arrives through textChanged and AdoptOutsideText. The flag ownChange_ tells the two
 * directions apart, so it must be set around any change the widget makes itself.
 */
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "common/Cp1251.h"

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
  // Dropped text would bypass the mask; the clipboard goes through Paste instead.
  setAcceptDrops(false);
  setDragEnabled(false);
  connect(this, &QLineEdit::textChanged, this, &MaskEdit::AdoptOutsideText);
  Show(0, false);
}

void MaskEdit::AdoptOutsideText(const QString& shown) {
  // Show's setText emits textChanged as well; without the flag that signal would feed the model
  // its own text again.
  if (ownChange_ || shown == FromCp1251(model_.Display())) return;
  model_.SetText(ToCp1251(shown));
  Show(0, true);
}

void MaskEdit::SetEditMask(const std::string& mask) {
  model_.SetMask(mask);
  // The limit is set before Show, because setText cuts the text at the limit in force and a longer
  // mask would lose its end.
  setMaxLength(std::max(1, model_.Length()));
  Show(0, false);
}

std::string MaskEdit::EditMask() const { return model_.Mask(); }

void MaskEdit::SetMaskedText(const std::string& text) {
  model_.SetText(text);
  Show(0, false);
}

std::string MaskEdit::MaskedText() const { return model_.Text(); }

// Without a selection, SelStart and SelEnd both give the caret, so the model receives an empty
// range.
int MaskEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int MaskEdit::SelEnd() const { return hasSelectedText() ? selectionEnd() : cursorPosition(); }

void MaskEdit::Show(int caret, bool userEdit) {
  const QString shown = FromCp1251(model_.Display());
  const bool changed = shown != text();
  if (changed) {
    ownChange_ = true;
    setText(shown);  // setText also drops QLineEdit's own undo history, which knows no mask
    ownChange_ = false;
  }
  // This has to follow setText, which moves the caret to the end.
  setCursorPosition(caret);
  // setText never emits textEdited, so listeners for user edits are told here, after text and
  // caret are both in place.
  if (changed && userEdit) emit textEdited(shown);
}

void MaskEdit::CopySelection() {
  if (hasSelectedText()) QApplication::clipboard()->setText(selectedText());
}

void MaskEdit::CutSelection() {
  if (!hasSelectedText() || isReadOnly()) return;
  CopySelection();
  Show(model_.Delete(cursorPosition(), SelStart(), SelEnd()), true);
}

void MaskEdit::PasteClipboard() {
  if (isReadOnly()) return;
  const std::string pasted = ToCp1251(QApplication::clipboard()->text());
  Show(model_.Paste(cursorPosition(), pasted, SelStart(), SelEnd()), true);
}

void MaskEdit::DeleteSelectionOrNext() {
  if (isReadOnly()) return;
  Show(model_.Delete(cursorPosition(), SelStart(), SelEnd()), true);
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  // The standard shortcuts are tested before the plain keys: Ctrl+Backspace, for one, deletes a
  // word on common platforms and would otherwise reach the Backspace branch.
  if (event == QKeySequence::Copy) {
    CopySelection();
  } else if (event == QKeySequence::Cut) {
    CutSelection();
  } else if (event == QKeySequence::Paste) {
    PasteClipboard();
  } else if (event == QKeySequence::Undo || event == QKeySequence::Redo || event == QKeySequence::DeleteEndOfWord ||
             event == QKeySequence::DeleteStartOfWord || event == QKeySequence::DeleteEndOfLine ||
             event == QKeySequence::DeleteCompleteLine) {
    // Word and line edits and undo would shift the fixed positions; a masked field has none of them.
  } else if (event->key() == Qt::Key_Backspace) {
    if (!isReadOnly()) Show(model_.Backspace(cursorPosition(), SelStart(), SelEnd()), true);
  } else if (event->key() == Qt::Key_Delete) {
    DeleteSelectionOrNext();
  } else {
    const QString typed = event->text();
    // Shift is left out of the excluded modifiers, since capitals need it. Enter and Tab carry
    // control characters, which are not printable, and go on to the line edit.
    const bool printable = typed.size() == 1 && typed[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable) {
      if (!isReadOnly()) {
        const std::string c = ToCp1251(typed);
        Show(model_.Type(cursorPosition(), c[0], SelStart(), SelEnd()), true);
      }
    } else {
      // Caret movement, selection, focus keys: the line edit's own handling, which never edits here
      // because every editing key was taken above; a stray change is put back.
      ownChange_ = true;
      QLineEdit::keyPressEvent(event);
      ownChange_ = false;
      if (text() != FromCp1251(model_.Display())) Show(cursorPosition(), false);
      // Returns without accepting, so the line edit's own verdict stands and keys it ignores, such
      // as Escape, still reach the parent.
      return;
    }
  }
  // Keys handled above stop here, including those that a read-only field swallows without effect.
  event->accept();
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!isReadOnly() && !event->commitString().isEmpty()) {
    int caret = cursorPosition();
    int selStart = SelStart();
    int selEnd = SelEnd();
    // Only the first character replaces the selection. For a commit of "12", the 1 takes the
    // selected range and the 2 is typed at the returned caret with an empty range.
    for (char c : ToCp1251(event->commitString())) {
      caret = model_.Type(caret, c, selStart, selEnd);
      selStart = selEnd = 0;
    }
    Show(caret, true);
  }
  event->accept();
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The rest of the program speaks Russian, so the field's own menu does as well.
  QMenu menu(this);
  const bool editable = !isReadOnly();
  menu.addAction(tr("Вырезать"), this, &MaskEdit::CutSelection)
      ->setEnabled(editable && hasSelectedText());
  menu.addAction(tr("Копировать"), this, &MaskEdit::CopySelection)->setEnabled(hasSelectedText());
  menu.addAction(tr("Вставить"), this, &MaskEdit::PasteClipboard)
      ->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
  // Offered only with a selection, although the same method without one acts at the caret, as the
  // Delete key does.
  menu.addAction(tr("Удалить"), this, &MaskEdit::DeleteSelectionOrNext)
      ->setEnabled(editable && hasSelectedText());
  menu.addSeparator();
  menu.addAction(tr("Выделить всё"), this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
  menu.exec(event->globalPos());
}
