#include "shell/EditedList.h"

#include <utility>

EditedList::EditedList(std::vector<std::string> lines, int chosen)
    : original_(lines), lines_(std::move(lines)), chosen_(chosen >= 0 && chosen < Count() ? chosen : -1) {}

int EditedList::Add(std::string line) {
  lines_.push_back(std::move(line));
  return Count() - 1;
}

bool EditedList::Replace(int index, std::string line) {
  if (index < 0 || index >= Count()) return false;
  lines_[static_cast<size_t>(index)] = std::move(line);
  return true;
}

bool EditedList::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  lines_.erase(lines_.begin() + index);
  if (chosen_ == index) {
    chosen_ = -1;
  } else if (chosen_ > index) {
    --chosen_;
  }
  return true;
}

bool EditedList::Swap(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return false;
  std::swap(lines_[static_cast<size_t>(a)], lines_[static_cast<size_t>(b)]);
  if (chosen_ == a) {
    chosen_ = b;
  } else if (chosen_ == b) {
    chosen_ = a;
  }
  return true;
}

bool EditedList::MoveUp(int index) { return Swap(index, index - 1); }
bool EditedList::MoveDown(int index) { return Swap(index, index + 1); }
