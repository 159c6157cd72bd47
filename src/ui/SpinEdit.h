#pragma once
// A whole-number entry with up/down arrows that, unlike QSpinBox, lets the user
// type any number of digits and signs and keeps an out-of-range entry until the
// control loses the focus. The settings file stores what the control holds at
// close, so a value typed and not yet clamped must survive as typed.
#include <QAbstractSpinBox>
#include <QString>

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  // Assistive tools read and write a spin box's value through these names.
  Q_PROPERTY(int value READ Value WRITE SetValue USER true)
  Q_PROPERTY(int minimum READ MinValue)
  Q_PROPERTY(int maximum READ MaxValue)

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  void SetMaxLength(int length);

  // The text read as an integer, or the minimum when the text is no integer.
  int Value() const;
  // Clamped into the range.
  void SetValue(int value);

  QString Text() const;

  // Only digits, sign characters and the locale's decimal separator are typed.
  static bool IsTypeable(QChar c);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int Clamp(long long value) const;

  int min_ = 0;
  int max_ = 100;
};
