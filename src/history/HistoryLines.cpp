/*
 * Keeps the bytes of all lines in one block beside a list of end offsets, so a line begins where
 * the one before it ends. After ab and c are pushed, bytes_ is abc and ends_ holds 2 and 3. An
 * index must be below size(), as operator[] does not check it.
 */
#include "history/HistoryLines.h"

std::string_view HistoryLines::operator[](size_t index) const {
  const size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

void HistoryLines::push_back(std::string_view line) {
  bytes_.append(line);
  ends_.push_back(bytes_.size());
}

void HistoryLines::Append(HistoryLines&& other) {
  if (empty()) {
    bytes_.swap(other.bytes_);
    ends_.swap(other.ends_);
  } else {
    const size_t base = bytes_.size();
    bytes_.append(other.bytes_);
    ends_.reserve(ends_.size() + other.ends_.size());
    // The offsets of other count from its own block: with 10 bytes already here, ends 2 and 3
    // become 12 and 13.
    for (size_t end : other.ends_) ends_.push_back(base + end);
  }
  other.clear();
}

void HistoryLines::clear() {
  std::string().swap(bytes_);
  std::vector<size_t>().swap(ends_);
}

std::vector<std::string> HistoryLines::ToVector() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
  return out;
}
