#pragma once
// The contents of one masked entry field, without any widget: the positions its mask defines, the
// text the program reads from it and writes into it, and the edits a user makes with keyboard,
// selection and clipboard. Texts are code page 1251 bytes.
//
// A mask is "[!]body[;save[;blank]]": a leading '!' right-aligns segments when a text is written;
// in the body '9', '0' and '#' are digit positions, '\' makes the next character a literal, and any
// other character is a literal position. save '0' leaves the literals out of Text(); blank is the
// character an unfilled digit position shows ('_' when not given).
#include <string>
#include <vector>

class MaskModel {
 public:
  MaskModel() = default;
  explicit MaskModel(const std::string& mask);

  // Takes the new mask's positions, all digit positions unfilled.
  void SetMask(const std::string& mask);
  const std::string& Mask() const { return mask_; }

  // Fits text to the mask: cut into segments at the mask's literals (a literal missing from the
  // text stands at its end), each segment aligned to its width, blanks and non-digits unfilled.
  void SetText(const std::string& text);
  // One character per position: literals as they are, digit positions as shown, except that a
  // position showing the blank character (typed or unfilled) reads as ' '.
  std::string Text() const;
  // What the user sees: unfilled digit positions show the blank character.
  std::string Display() const;
  int Length() const { return static_cast<int>(cells_.size()); }
  bool IsDigitPosition(int pos) const;

  // Editing. Positions and carets are 0-based, a caret lies before the position of its number; each
  // operation returns the caret after it. [selStart, selEnd) is the selection, empty when equal.

  // Overwrites the first digit position at or after caret with a digit; a typed character equal to
  // the literal at the caret steps over it; anything else is ignored. A selection is cleared first.
  int Type(int caret, char c, int selStart = 0, int selEnd = 0);
  // Clears the digit position before the caret (literals skipped), or the selection.
  int Backspace(int caret, int selStart = 0, int selEnd = 0);
  // Clears the digit position at or after the caret (literals skipped) and steps past it, or the selection.
  int Delete(int caret, int selStart = 0, int selEnd = 0);
  // Clears the selection, then the digits of text fill digit positions from the caret on.
  int Paste(int caret, const std::string& text, int selStart = 0, int selEnd = 0);

 private:
  struct Cell {
    bool digit = false;
    char ch = 0;  // the literal, or the digit; 0 at an unfilled digit position
  };

  int ClearRange(int from, int to);
  int NextDigit(int from) const;
  int Clamp(int pos) const;

  std::string mask_;
  std::vector<Cell> cells_;
  bool rightAligned_ = false;
  bool saveLiterals_ = true;
  char blank_ = '_';
};
