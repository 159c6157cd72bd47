/*
 * Models a masked edit field as a row of cells built from the mask, each a fixed literal or a
 * digit position, where a zero character marks an empty position. SetMask rebuilds the row and so
 * drops what was entered; a text has to be set after it. The editing calls overwrite or empty
 * digit cells in place, so the row never changes length, and return the new caret, which the
 * caller keeps. Display gives the row as shown, Text the value to read from the field.
 */
#include "coords/MaskModel.h"

#include <algorithm>

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsDigitMaskChar(char c) { return c == '9' || c == '0' || c == '#'; }

}  // namespace

MaskModel::MaskModel(const std::string& mask) { SetMask(mask); }

void MaskModel::SetMask(const std::string& mask) {
  mask_ = mask;
  cells_.clear();
  rightAligned_ = false;
  saveLiterals_ = true;
  blank_ = '_';
  size_t i = 0;
  if (i < mask.size() && mask[i] == '!') {
    rightAligned_ = true;
    ++i;
  }
  for (; i < mask.size() && mask[i] != ';'; ++i) {
    // A backslash makes the next mask character a literal, so even '9' can stand as fixed text.
    if (mask[i] == '\\' && i + 1 < mask.size()) {
      cells_.push_back({false, mask[++i]});
    } else if (IsDigitMaskChar(mask[i])) {
      cells_.push_back({true, 0});
    } else {
      cells_.push_back({false, mask[i]});
    }
  }
  if (i < mask.size()) {  // ";save[;blank]"
    ++i;
    // An empty save part keeps the default of saving literals. In "!99 99.9999;1;0" the '1' saves
    // them and '0' becomes the blank character.
    if (i < mask.size() && mask[i] != ';') saveLiterals_ = mask[i] != '0';
    size_t second = mask.find(';', i);
    if (second != std::string::npos && second + 1 < mask.size()) blank_ = mask[second + 1];
  }
}

void MaskModel::SetText(const std::string& text) {
  size_t from = 0;  // where the current segment starts in text
  size_t cell = 0;
  // The bound is inclusive so that the last segment, which no literal closes, is handled too.
  // Right-aligned "5.25" in "99.99" splits at the point into " 5" and "25".
  while (cell <= cells_.size()) {
    // The mask segment is cells [cell, segEnd); the literal at segEnd (if any) closes it.
    size_t segEnd = cell;
    while (segEnd < cells_.size() && cells_[segEnd].digit) ++segEnd;
    size_t to = text.size();
    if (segEnd < cells_.size()) {
      size_t found = text.find(cells_[segEnd].ch, from);
      // If the literal is missing, this segment takes the rest of the text and the later ones
      // become empty.
      if (found != std::string::npos) to = found;
    }
    std::string piece = from < to ? text.substr(from, to - from) : std::string();
    const size_t width = segEnd - cell;
    if (piece.size() > width) {
      // The side that is cut matches the alignment: "123" in two cells keeps "23" when
      // right-aligned, otherwise "12".
      piece = rightAligned_ ? piece.substr(piece.size() - width) : piece.substr(0, width);
    } else if (rightAligned_) {
      piece.insert(0, width - piece.size(), ' ');
    } else {
      piece.append(width - piece.size(), ' ');
    }
    for (size_t k = 0; k < width; ++k) cells_[cell + k].ch = IsDigitChar(piece[k]) ? piece[k] : 0;
    from = std::min(text.size(), to + 1);
    cell = segEnd + 1;
  }
}

std::string MaskModel::Text() const {
  std::string text;
  text.reserve(cells_.size());
  for (const Cell& c : cells_) {
    if (!c.digit) {
      if (saveLiterals_) text += c.ch;
    } else {
      char shown = c.ch == 0 ? blank_ : c.ch;
      // A digit equal to the blank character also reads as ' '. With '0' as the blank, entered
      // zeros come out as blanks, which NormalizeMaskedText turns back into zeros.
      text += shown == blank_ ? ' ' : shown;
    }
  }
  return text;
}

std::string MaskModel::Display() const {
  std::string text;
  text.reserve(cells_.size());
  for (const Cell& c : cells_) text += (c.digit && c.ch == 0) ? blank_ : c.ch;
  return text;
}

bool MaskModel::IsDigitPosition(int pos) const {
  return pos >= 0 && pos < Length() && cells_[static_cast<size_t>(pos)].digit;
}

int MaskModel::Clamp(int pos) const { return std::clamp(pos, 0, Length()); }

int MaskModel::NextDigit(int from) const {
  // Gives Length() when no digit position follows; callers test for that before they index a cell.
  int p = Clamp(from);
  while (p < Length() && !IsDigitPosition(p)) ++p;
  return p;
}

// Takes the ends in either order, excludes the higher one and returns the lower as the new caret.
// Digits to the right do not move up.
int MaskModel::ClearRange(int from, int to) {
  const int first = Clamp(std::min(from, to));
  const int last = Clamp(std::max(from, to));
  for (int p = first; p < last; ++p) {
    if (IsDigitPosition(p)) cells_[static_cast<size_t>(p)].ch = 0;
  }
  return first;
}

int MaskModel::Type(int caret, char c, int selStart, int selEnd) {
  // The selection is emptied before c is looked at, so a character that is then ignored still
  // clears it.
  if (selStart != selEnd) caret = ClearRange(selStart, selEnd);
  caret = Clamp(caret);
  if (IsDigitChar(c)) {
    int p = NextDigit(caret);
    if (p >= Length()) return caret;
    cells_[static_cast<size_t>(p)].ch = c;
    return p + 1;
  }
  // Typing the separator under the caret steps over it; any other character that is not a digit
  // leaves the caret in place.
  if (caret < Length() && !IsDigitPosition(caret) && cells_[static_cast<size_t>(caret)].ch == c) return caret + 1;
  return caret;
}

int MaskModel::Backspace(int caret, int selStart, int selEnd) {
  if (selStart != selEnd) return ClearRange(selStart, selEnd);
  // Literals are skipped, not erased: in "99 99" with the caret at 3, cell 1 is emptied and the
  // caret goes to 1.
  int p = Clamp(caret) - 1;
  while (p >= 0 && !IsDigitPosition(p)) --p;
  if (p < 0) return Clamp(caret);
  cells_[static_cast<size_t>(p)].ch = 0;
  return p;
}

int MaskModel::Delete(int caret, int selStart, int selEnd) {
  if (selStart != selEnd) return ClearRange(selStart, selEnd);
  int p = NextDigit(caret);
  if (p >= Length()) return Clamp(caret);
  cells_[static_cast<size_t>(p)].ch = 0;
  // Nothing moves up into the emptied cell, so the caret steps past it and a repeated Delete
  // reaches the next digit.
  return p + 1;
}

int MaskModel::Paste(int caret, const std::string& text, int selStart, int selEnd) {
  if (selStart != selEnd) caret = ClearRange(selStart, selEnd);
  caret = Clamp(caret);
  for (char c : text) {
    // Separators in the pasted text are dropped rather than matched with the mask as in SetText:
    // "5 30" pasted at the start of "99 99" fills it as "53 0".
    if (!IsDigitChar(c)) continue;
    int p = NextDigit(caret);
    if (p >= Length()) break;
    cells_[static_cast<size_t>(p)].ch = c;
    caret = p + 1;
  }
  return caret;
}
