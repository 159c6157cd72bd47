#pragma once
// Text positions count from 1, as every text rule of Plover is stated that way.
#include <cstddef>
#include <string>

// Position of the first occurrence of sub in s, or 0. An empty sub gives 0.
size_t Pos(const std::string& sub, const std::string& s);
// count characters of s from position start; clamps at both ends.
std::string Copy(const std::string& s, long long start, long long count);
bool Contains(const std::string& s, const std::string& sub);
// Position of the n-th occurrence of sub in text; overlapping occurrences count (the next search
// starts one character after the previous match). 0 when n <= 0, sub is empty or there are fewer
// than n occurrences.
long long NthPos(const std::string& sub, const std::string& text, long long n);

// A cp1251 sentence carried on after a dash or a colon, its first letter in
// lower case: "Источник «…»: …" becomes "источник «…»: …". A first word in
// capitals throughout ("HTTP", "TLS", "MBTiles") stays as it is.
std::string ContinuedSentence(std::string text);
