/*
 * Maps positions counted from 1 onto std::string's offsets from 0, which leaves 0 free to mean
 * "not found".
 */
#include "common/Text.h"

size_t Pos(const std::string& sub, const std::string& s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  return p == std::string::npos ? 0 : p + 1;
}

std::string Copy(const std::string& s, long long start, long long count) {
  if (start < 1) start = 1;
  // A start past the end gives an empty text: of "abc", start 3 with count 5 gives "c", start 4
  // gives nothing.
  if (count <= 0 || static_cast<size_t>(start) > s.size()) return {};
  size_t from = static_cast<size_t>(start - 1);
  size_t n = static_cast<size_t>(count);
  return s.substr(from, n);
}

bool Contains(const std::string& s, const std::string& sub) { return s.find(sub) != std::string::npos; }

long long NthPos(const std::string& sub, const std::string& text, long long n) {
  if (n <= 0 || sub.empty()) return 0;
  long long count = 0;
  for (size_t found = text.find(sub); found != std::string::npos; found = text.find(sub, found + 1)) {
    if (++count == n) return static_cast<long long>(found) + 1;
  }
  return 0;
}
