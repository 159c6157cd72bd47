#pragma once
// A line edit that holds a masked field (MaskModel): fixed positions, digits typed over digit
// positions, literals that cannot be changed, no validation. The shown text is the model's Display();
// every edit goes through the model, so the widget's own editing never changes the text behind it.
#include <QLineEdit>
#include <string>

#include "coords/MaskModel.h"

class MaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskEdit(QWidget* parent = nullptr);

  void SetEditMask(const std::string& mask);
  std::string EditMask() const;
  // Writes a text fitted to the mask.
  void SetMaskedText(const std::string& text);
  // The field's text: one character per position, a digit position showing the blank reads ' '.
  std::string MaskedText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CutSelection();
  void CopySelection();
  void PasteClipboard();
  void DeleteSelectionOrNext();
  // Shows the model's text with the caret at caret; emits textEdited when userEdit and it changed.
  void Show(int caret, bool userEdit);
  int SelStart() const;
  int SelEnd() const;
  // A text set from outside the widget's own editing (an accessibility tool
  // writes through QLineEdit::setText) goes into the model, fitted to the mask.
  void AdoptOutsideText(const QString& text);

  MaskModel model_;
  bool ownChange_ = false;  // the widget itself is changing the shown text
};
