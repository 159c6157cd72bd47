/*
 * Sends simulated keys and focus events to a shown SpinEdit and compares its text and its value.
 * Typing may leave a number outside the range; it is clamped when the focus leaves, while a value
 * set by the program is clamped at once. Text and value are checked separately because they can
 * differ: a lone "+" stays in the field but reads as the minimum.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "ui/SpinEdit.h"

namespace {

struct SpinFixture {
  SpinFixture(int min, int max, int value, int maxLength) {
    // The range goes in before the value, since SetValue clamps to it.
    spin.SetRange(min, max);
    spin.SetMaxLength(maxLength);
    spin.SetValue(value);
    spin.show();
    spin.setFocus();
  }
  // Selecting everything and pressing Backspace empties the field first, so an empty key string
  // really tests an empty text.
  void Retype(const QString& keys) {
    spin.findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QTest::keyClicks(&spin, keys);
  }
  void LoseFocus() {
    // Sending the event directly handles it before the call returns and needs no second widget to
    // take the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&spin, &out);
  }
  SpinEdit spin;
};

TEST(SpinEditTest, TypingKeepsOnlyDigitsSignsAndTheDecimalSeparator) {
  const QString point = QLocale().decimalPoint();
  struct Case {
    QString keys;
    QString text;
    int value;
  } cases[] = {
      {"12", "12", 12},
      {"1a2b", "12", 12},                         // letters are refused
      {"-7", "-7", -7},                           // out of range: the value as typed until the focus leaves
      {"+", "+", 5},                              // no integer: the minimum
      {"3" + point + "5", "3" + point + "5", 5},  // the separator can be typed but makes no integer
      {"9 9", "99", 99},
  };
  for (const Case& c : cases) {
    SpinFixture f(5, 300, 5, 6);
    f.Retype(c.keys);
    EXPECT_EQ(f.spin.Text(), c.text) << c.keys.toStdString();
    EXPECT_EQ(f.spin.Value(), c.value) << c.keys.toStdString();
  }
}

TEST(SpinEditTest, TypedValueIsClampedWhenTheFocusLeaves) {
  struct Case {
    QString keys;
    QString after;
  } cases[] = {{"1000", "300"}, {"2", "5"}, {"42", "42"}, {"", ""}, {"-", "-"}};
  // Numbers move to the nearest limit, 1000 to 300 and 2 to 5, but a text without an integer is
  // left as typed.
  for (const Case& c : cases) {
    SpinFixture f(5, 300, 5, 6);
    f.Retype(c.keys);
    f.LoseFocus();
    EXPECT_EQ(f.spin.Text(), c.after) << c.keys.toStdString();
  }
}

TEST(SpinEditTest, MaxLengthLimitsTyping) {
  SpinFixture f(1, 999, 4, 3);
  f.Retype("12345");
  EXPECT_EQ(f.spin.Text(), "123");
}

TEST(SpinEditTest, ProgramValuesAreClamped) {
  SpinFixture f(1200, 115200, 9600, 6);
  const std::pair<int, int> cases[] = {{-5, 1200},     {0, 1200},        {1200, 1200},
                                       {57600, 57600}, {115201, 115200}, {2147483647, 115200}};
  for (auto [set, shown] : cases) {
    f.spin.SetValue(set);
    EXPECT_EQ(f.spin.Value(), shown) << set;
    EXPECT_EQ(f.spin.Text(), QString::number(shown));
  }
}

TEST(SpinEditTest, ArrowsStepByOneWithinTheRange) {
  SpinFixture f(1, 20, 19, 2);
  QTest::keyClick(&f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin.Value(), 20);
  QTest::keyClick(&f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin.Value(), 20);
  f.spin.SetValue(2);
  QTest::keyClick(&f.spin, Qt::Key_Down);
  EXPECT_EQ(f.spin.Value(), 1);
  QTest::keyClick(&f.spin, Qt::Key_Down);
  EXPECT_EQ(f.spin.Value(), 1);
}

TEST(SpinEditTest, ATextThatIsNoIntegerReadsAsTheMinimum) {
  // The length limit of 12 lets all eleven digits of 99999999999 in. That number does not fit a
  // 32-bit int, so it counts as no integer and is not clamped to 300.
  SpinFixture f(5, 300, 5, 12);
  for (const char* keys : {"", "-", "+-3", "99999999999"}) {
    f.Retype(QString::fromLatin1(keys));
    EXPECT_EQ(f.spin.Value(), 5) << keys;
  }
}

}  // namespace
