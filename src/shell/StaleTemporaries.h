#pragma once
// A save that was interrupted (a kill, a power cut) leaves its temporary file
// behind; nothing else ever removes it. At start Plover removes the
// temporaries of its own files: options.dat, koord.dat, SMSParts.txt and the
// tiles of the cache (sat/*.jpg, sat/map/*.png). A file is removed only when its name is
// exactly such a temporary's name, it is a plain file, and it has not changed
// for a while: a younger one may be a save of another copy of Plover that is
// running in the same folder.
#include <chrono>
#include <string>

inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

// Works in folder (the working directory by default) and its sat and
// sat/map folders. Returns how many files were removed.
int RemoveStaleTemporaries(const std::string& folder = ".", std::chrono::seconds minimumAge = kStaleTemporaryAge);
