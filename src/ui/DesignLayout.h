#pragma once
// Building controls with their design values and places. Places are absolute,
// in pixels, relative to the parent, as the windows were designed.
#include <QString>
#include <QWidget>
#include <algorithm>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SpinEdit;

namespace design {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A label sizes itself to its caption, as the designer's labels do.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
// The accessible name of an input is its label's caption without the colon.
void LabelFor(QLabel* label, QWidget* input);
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h);
QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w, int h, int maxLength,
                    const QString& text = QString());
SpinEdit* MakeSpin(QWidget* parent, const char* name, int x, int y, int w, int h, int value, int min, int max,
                   int maxLength);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
QProgressBar* MakeProgress(QWidget* parent, const char* name, int x, int y, int w, int h, int max);

// Check boxes and radio buttons take their caption's width when the design
// width would cut it; their place stays.
template <typename B>
B* MakeButtonLike(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = Make<B>(parent, name, x, y, w, h);
  button->setText(text);
  button->resize(std::max(w, button->sizeHint().width()), h);
  return button;
}

}  // namespace design
