#pragma once
// Changing values of plover.ini without rewriting it: every line the change
// does not touch (comments, blank lines, keys of other features, sections the
// program does not know) stays byte for byte where it was. The file is read
// with QSettings (IniFormat), so values are written the way QSettings reads
// them back: UTF-8, quoted when they hold ',' ';' '=' or blanks at an end,
// with its backslash escapes.
//
// A key is "Name" for the [General] section (also the keys before any
// section header) or "Section/Name".
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IniChange {
  std::string key;
  std::optional<QString> value;  // nullopt: the key is removed
};

// The text with the changes made. A key that is there gets its new value on
// its line (on the last one when it is there more than once; the others go);
// a new key goes after the last key of its section, a new section at the end
// ([General] before the first section). Line ends follow the text's first one.
std::string ApplyIniChanges(std::string_view text, const std::vector<IniChange>& changes);

// The value as QSettings writes a string, without the key.
std::string IniValueText(const QString& value);

// Reads path (a missing file is an empty one), applies the changes and
// replaces the file whole. A link is followed, so the file it names is the one
// changed. Returns 0, or the errno of the failing step: a file that cannot be
// read is not replaced, nor one that may not be written.
int UpdateIniFile(const std::string& path, const std::vector<IniChange>& changes);
