#pragma once
// Text positions count from 1, as every text rule of Plover is stated that way.
#include <cstddef>
#include <string>

// Position of the first occurrence of sub in s, or 0. An empty sub gives 0.
size_t Pos(const std::string& sub, const std::string& s);
// count characters of s from position start; clamps at both ends.
std::string Copy(const std::string& s, long long start, long long count);
bool Contains(const std::string& s, const std::string& sub);
