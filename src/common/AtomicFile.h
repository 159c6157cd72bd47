#pragma once
// Replaces a file whole or not at all: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and no temporary
// file behind.
#include <functional>
#include <string>

// Who may read the new file. The temporary has its final mode before its
// first byte is written, so a file that holds a secret is never readable by
// others, not even for a moment.
enum class FileAccess {
  kUsual,      // 0666 less the umask, like any file the user makes
  kOwnerOnly,  // 0600 whatever the umask
};

// Returns 0 on success, else the errno of the failing step.
int WriteFileAtomically(const std::string& path, const std::string& bytes, FileAccess access = FileAccess::kUsual);
// The same with the new contents written by writeBody to the temporary file's
// descriptor, for contents too large to hold at once; writeBody returns 0 or
// an errno, which fails the replacement.
int WriteFileAtomically(const std::string& path, const std::function<int(int fd)>& writeBody,
                        FileAccess access = FileAccess::kUsual);

// True when name (a file name without folder) is what WriteFileAtomically
// calls a temporary of some file: that file's name, a dot and six letters or
// digits. target then receives that file's name.
bool IsTemporaryName(const std::string& name, std::string& target);
