/*
 * Builds controls through Make, which sets parent, object name and geometry, then applies the
 * settings of each kind. MakeLabel goes its own way because a label takes its size from its text.
 * Qt's parent owns the control and deletes it with itself.
 */
#include "ui/DesignLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ui/SpinEdit.h"

namespace design {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  label->adjustSize();
  return label;
}

void LabelFor(QLabel* label, QWidget* input) {
  label->setBuddy(input);
  QString name = label->text();
  // One colon goes, and only as the last character: "Speed:" becomes "Speed".
  if (name.endsWith(u':')) name.chop(1);
  input->setAccessibleName(name.trimmed());
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
  auto* box = Make<QGroupBox>(parent, name, x, y, w, h);
  box->setTitle(title);
  return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w, int h, int maxLength, const QString& text) {
  auto* edit = Make<QLineEdit>(parent, name, x, y, w, h);
  edit->setMaxLength(maxLength);
  // The limit is already set, so a longer initial text is cut to maxLength.
  edit->setText(text);
  return edit;
}

SpinEdit* MakeSpin(QWidget* parent, const char* name, int x, int y, int w, int h, int value, int min, int max,
                   int maxLength) {
  auto* spin = Make<SpinEdit>(parent, name, x, y, w, h);
  spin->SetRange(min, max);
  spin->SetMaxLength(maxLength);
  // The value comes last, when range and length limit are in place.
  spin->SetValue(value);
  return spin;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = Make<QPushButton>(parent, name, x, y, w, h);
  button->setText(text);
  return button;
}

QProgressBar* MakeProgress(QWidget* parent, const char* name, int x, int y, int w, int h, int max) {
  auto* bar = Make<QProgressBar>(parent, name, x, y, w, h);
  // A max of 0 makes the range 0 to 0, which Qt shows as a busy indicator.
  bar->setRange(0, max);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace design
