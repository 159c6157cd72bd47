#pragma once
// Replaces a file whole or not at all: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and no temporary
// file behind.
#include <functional>
#include <string>

// Returns 0 on success, else the errno of the failing step.
int WriteFileAtomically(const std::string& path, const std::string& bytes);
// The same with the new contents written by writeBody to the temporary file's
// descriptor, for contents too large to hold at once; writeBody returns 0 or
// an errno, which fails the replacement.
int WriteFileAtomically(const std::string& path, const std::function<int(int fd)>& writeBody);

// True when name (a file name without folder) is what WriteFileAtomically
// calls a temporary of some file: that file's name, a dot and six letters or
// digits. target then receives that file's name.
bool IsTemporaryName(const std::string& name, std::string& target);
