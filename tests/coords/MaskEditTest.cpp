/*
 * Drives the masked coordinate field with real key, clipboard and accessibility events. The field
 * has two readings that the tests compare: the shown text, where unfilled positions appear as 0,
 * and MaskedText, where they are blanks. Edits overwrite or clear digit positions and leave the
 * length and the literals in place. The fixture gives each test a fresh, focused field with the
 * decimal latitude mask.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "coords/CoordText.h"
#include "ui/MaskEdit.h"

namespace {

class MaskEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit.SetEditMask(kLatMaskDeg);
    edit.show();
    edit.setFocus();
  }

  QString Shown() const { return edit.text(); }

  MaskEdit edit;
};

// A 0 in a written text cannot be told from an unfilled position, because 0 is the blank character
// of these masks: 104 16.9181 reads back with a blank in place of the 0.
TEST_F(MaskEditTest, ShowsAndReadsTheWrittenText) {
  EXPECT_EQ(Shown(), "00.000000");
  EXPECT_EQ(edit.MaskedText(), "  .      ");
  EXPECT_EQ(edit.maxLength(), 9);
  edit.SetMaskedText("5.123456");
  EXPECT_EQ(Shown(), "05.123456");
  EXPECT_EQ(edit.MaskedText(), " 5.123456");

  edit.SetEditMask(kLonMaskDegMin);
  EXPECT_EQ(edit.EditMask(), kLonMaskDegMin);
  edit.SetMaskedText("104 16.9181");
  EXPECT_EQ(Shown(), "104 16.9181");
  EXPECT_EQ(edit.MaskedText(), "1 4 16.9181");
}

TEST_F(MaskEditTest, TypingOverwritesDigitsAndSkipsThePoint) {
  QSignalSpy edited(&edit, &QLineEdit::textEdited);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClicks(&edit, "52270046");
  EXPECT_EQ(Shown(), "52.270046");
  EXPECT_EQ(edit.MaskedText(), "52.27  46");
  EXPECT_EQ(edit.cursorPosition(), 9);
  EXPECT_EQ(edited.count(), 6);  // a 0 typed over a shown 0 changes nothing

  QTest::keyClicks(&edit, "9x-");  // past the last position, and not digits: nothing happens
  EXPECT_EQ(Shown(), "52.270046");

  // Home and Right put the caret at 1, so 3 replaces the 2, the point is stepped over and 1
  // replaces the 2 behind it.
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Right);
  QTest::keyClicks(&edit, "3.1");  // "." typed at the point steps over it
  EXPECT_EQ(Shown(), "53.170046");
}

TEST_F(MaskEditTest, BackspaceAndDeleteClearPositions) {
  edit.SetMaskedText("52.270046");
  // Two steps back from the end clear the 6 and the 4; the digits before them do not move, so the
  // caret stands at 7.
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "52.270000");
  EXPECT_EQ(edit.cursorPosition(), 7);

  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Right);
  QTest::keyClick(&edit, Qt::Key_Right);
  QTest::keyClick(&edit, Qt::Key_Backspace);  // caret after "52": clears the 2
  QTest::keyClick(&edit, Qt::Key_Delete);     // at the 2nd position again: clears the 0 there
  QTest::keyClick(&edit, Qt::Key_Delete);     // steps over the point, clears the next 2
  EXPECT_EQ(Shown(), "50.070000");
  EXPECT_EQ(edit.MaskedText(), "5 . 7    ");
  EXPECT_EQ(Shown().size(), 9);
}

TEST_F(MaskEditTest, SelectionIsClearedByTypingAndDeleting) {
  edit.SetMaskedText("52.270046");
  QTest::keyClick(&edit, Qt::Key_End);
  // From the end, three steps to the left select positions 6 to 8, the digits 046.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(Shown(), "52.270000");
  EXPECT_FALSE(edit.hasSelectedText());

  edit.selectAll();
  QTest::keyClicks(&edit, "1");
  EXPECT_EQ(Shown(), "10.000000");
  EXPECT_EQ(edit.cursorPosition(), 1);

  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "00.000000");
  EXPECT_EQ(edit.MaskedText(), "  .      ");
}

TEST_F(MaskEditTest, ClipboardPasteAndCut) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText("52.276246");
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "52.276246");
  EXPECT_EQ(edit.cursorPosition(), 9);

  // Cutting copies the shown characters and then clears their positions, so 246 stays at the right
  // end instead of moving up.
  edit.setSelection(3, 3);
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "276");
  EXPECT_EQ(Shown(), "52.000246");
  EXPECT_EQ(edit.cursorPosition(), 3);

  // Letters, the blank and the minus are dropped and use up no position: 9 and 8 land at 3 and 4.
  clipboard->setText("abc 9-8");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "52.980246");
}

// A plain line edit would remove characters here; the fixed length and the point at index 2 show
// that the mask still holds.
TEST_F(MaskEditTest, LineEditingShortcutsDoNotShiftPositions) {
  edit.SetMaskedText("52.270046");
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Backspace, Qt::ControlModifier);  // delete word
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);          // undo
  QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);          // delete to end of line
  EXPECT_EQ(Shown().size(), 9);
  EXPECT_EQ(Shown()[2], '.');
}

TEST_F(MaskEditTest, ReadOnlyFieldIgnoresEdits) {
  edit.SetMaskedText("52.270046");
  edit.setReadOnly(true);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClicks(&edit, "11");
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(Shown(), "52.270046");
}

}  // namespace

namespace {

// An assistive tool writes the field's value through the accessibility
// interface; the field takes it as if the program had written it. Like typed
// text, a written one is cut at the field's length first.
TEST_F(MaskEditTest, TextFromAnAssistiveToolIsFittedToTheMaskLikeAWrittenOne) {
  const std::string texts[] = {"55.751244", "5.5", "-3.5", "abc", "", "123456789012"};
  for (const std::string& text : texts) {
    MaskEdit reference;
    reference.SetEditMask(kLatMaskDeg);
    reference.SetMaskedText(text.substr(0, 9));

    // A known earlier value makes a write that had no effect show up as a difference.
    edit.SetMaskedText("12.345678");
    QAccessible::queryAccessibleInterface(&edit)->setText(QAccessible::Value, QString::fromStdString(text));
    EXPECT_EQ(edit.MaskedText(), reference.MaskedText()) << text;
    EXPECT_EQ(Shown(), reference.text()) << text;
  }
}

TEST_F(MaskEditTest, KeysThatOnlyMoveTheCaretLeaveTheTextBehindTheFieldAlone) {
  edit.SetMaskedText("52.276246");
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
  // Left without Shift drops the selection and goes to its start, here 0.
  QTest::keyClick(&edit, Qt::Key_Left);
  EXPECT_EQ(edit.MaskedText(), "52.276246");
  EXPECT_EQ(edit.cursorPosition(), 0);
}

}  // namespace
