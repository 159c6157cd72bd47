#pragma once
// Text helpers for SMS texts (code page 1251 bytes).
#include <string>

// Cyrillic letters written in Latin letters (Ч -> "CH", Ъ and Ь -> "'"); every other byte passes.
// The result can be longer than the text.
std::string Translit(const std::string& text);

// 1-based position of the n-th occurrence of sub in text; overlapping occurrences count (the next
// search starts one character after the previous match). 0 when n <= 0, sub is empty or there are
// fewer than n occurrences.
long long NthPos(const std::string& sub, const std::string& text, long long n);
