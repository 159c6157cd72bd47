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

// A list file as the program holds it: lines in code page 1251, and whether
// any of them was read as UTF-8 (Utf8LineAsCp1251) and converted, so the user
// can be told once that the file will be saved in code page 1251.
struct ListFileText {
  std::vector<std::string> lines;
  bool readAsUtf8 = false;
};

// Every line of the file, each in code page 1251. Throws FileError.
ListFileText ReadListFileText(const std::string& path);

// The bytes of a list file: every line ended by CR LF.
std::string ListFileBytes(const std::vector<std::string>& lines);

// Replaces the list file whole or not at all (ReplaceFile). Throws FileError.
void WriteListFile(const std::string& path, const std::vector<std::string>& lines);
