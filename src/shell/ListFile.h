#pragma once
// Line-oriented text files in code page 1251: the item lists toTracker.txt,
// GoogleServers.txt and MapServers.txt, and koord.dat.
//
// A line ends at CR, LF or CR LF; an empty line is an item; a last line
// without an end is an item; a line end at the very end adds no item.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitLines(std::string_view text);

// The first maxLines lines of the file; reading stops there, so a huge file
// costs no more than the lines asked for. Throws FileError.
std::vector<std::string> ReadTextLines(const std::string& path, std::size_t maxLines);

// Every line of the file. Throws FileError.
std::vector<std::string> ReadListFile(const std::string& path);
