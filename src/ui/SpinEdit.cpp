/*
 * The number lives only in the line edit's text; no separate value is kept. Value parses that text
 * on each call, while SetValue and the arrows write it back through Clamp. Validation lets
 * unfinished or out-of-range text stand, and the range is enforced when the focus leaves.
 */
#include "ui/SpinEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

// Reads "[blanks][sign]digits[blanks]" as a 32-bit integer.
bool ReadInteger(const QString& text, int& value) {
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  // The index moves on only past a sign, so a lone "-" fails the length test that follows.
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    v = v * 10 + (t[i].unicode() - u'0');
    // One above the int maximum is let through so that the digits of -2147483648 survive until the
    // sign is applied. Testing after each digit also keeps v from overflowing on long input.
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) v = -v;
  // Turns away 2147483648 without a minus, which the loop let pass.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  lineEdit()->setText(QStringLiteral("0"));
}

void SpinEdit::SetRange(int minimum, int maximum) {
  min_ = minimum;
  // std::clamp needs ordered bounds, so a range of 5 to 3 becomes 5 to 5.
  max_ = std::max(minimum, maximum);
}

void SpinEdit::SetMaxLength(int length) { lineEdit()->setMaxLength(length); }

int SpinEdit::Value() const {
  int v = 0;
  return ReadInteger(lineEdit()->text(), v) ? v : min_;
}

void SpinEdit::SetValue(int value) {
  lineEdit()->setText(QString::number(Clamp(value)));
  update();
}

QString SpinEdit::Text() const { return lineEdit()->text(); }

bool SpinEdit::IsTypeable(QChar c) {
  if (c >= u'0' && c <= u'9') return true;
  if (c == u'+' || c == u'-') return true;
  return QLocale().decimalPoint() == QString(c);
}

void SpinEdit::stepBy(int steps) {
  // Added as long long, so a step near the int limits cannot overflow; in 0 to 100, ten up from 95
  // gives 100.
  SetValue(Clamp(static_cast<long long>(Value()) + steps));
  lineEdit()->selectAll();
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
  for (QChar c : input)
    if (!IsTypeable(c)) return QValidator::Invalid;
  // Never "Invalid" for a typeable text: the entry is kept as typed.
  int v = 0;
  // The range plays no part here: 500 is Acceptable even with a maximum of 100.
  return ReadInteger(input, v) ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  StepEnabled e = StepNone;
  const int v = Value();
  if (v < max_) e |= StepUpEnabled;
  if (v > min_) e |= StepDownEnabled;
  return e;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // The base class would restore the previous value of an intermediate entry;
  // the entry is clamped here instead and otherwise left as typed.
  const QString typed = lineEdit()->text();
  QAbstractSpinBox::focusOutEvent(event);
  lineEdit()->setText(typed);
  const int v = Value();
  // Text that is no integer reads as the minimum, which is in range, so it stays as typed; 500 in
  // 0 to 100 becomes 100.
  if (Clamp(v) != v) SetValue(v);
}

int SpinEdit::Clamp(long long value) const { return static_cast<int>(std::clamp<long long>(value, min_, max_)); }
