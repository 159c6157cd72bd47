#pragma once
// The lines of a history as the history window holds them: the bytes of every
// line one after the other in one block, and where each line ends. A history
// of a million short lines then costs little more than its file; a string per
// line would cost its bookkeeping several times over.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class HistoryLines {
 public:
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Valid until the next change.
  std::string_view operator[](size_t index) const;

  void push_back(std::string_view line);
  // Appends every line of other, which is left empty.
  void Append(HistoryLines&& other);
  // Also gives the memory back: a cleared list of a big file holds nothing.
  void clear();
  // Room for this many bytes of lines, when the size of what comes is known.
  void ReserveBytes(size_t bytes) { bytes_.reserve(bytes); }

  std::vector<std::string> ToVector() const;

 private:
  std::string bytes_;
  std::vector<size_t> ends_;  // one past the last byte of each line in bytes_
};
