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

namespace {

// Code page 1251: Latin A-Z, Cyrillic А-Я (0xC0-0xDF) and Ё (0xA8).
bool IsUpperLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF) || c == 0xA8; }
bool IsLowerLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || c >= 0xE0 || c == 0xB8; }

}  // namespace

std::string ContinuedSentence(std::string text) {
  if (text.size() < 2) return text;
  const auto first = static_cast<unsigned char>(text[0]);
  if (!IsUpperLetter(first) || !IsLowerLetter(static_cast<unsigned char>(text[1]))) return text;
  text[0] = static_cast<char>(first == 0xA8 ? 0xB8 : first + 0x20);
  return text;
}
