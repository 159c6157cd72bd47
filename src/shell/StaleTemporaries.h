#pragma once
// A save that was interrupted (a kill, a power cut) leaves its temporary file
// behind; nothing else ever removes it. At start Plover removes the
// temporaries of its own files: options.dat, koord.dat, the list files,
// plover.ini, SMSParts.txt and trackers.txt; the tiles of the cache (sat/*.jpg, sat/map/*.png) and of the
// template sources with their .meta files (sat/src/<source>/<z>/<x>/); the
// track log's day files (history/, and one folder down for a tracker's own).
// A file is removed only when its name is exactly such a temporary's name, it
// is a plain file, and it has not changed for a while: a younger one may be a
// save of another copy of Plover that is running in the same folder.
#include <chrono>
#include <string>

inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

// Works in folder (the working directory by default) and the folders above
// inside it; links to folders are not followed. Returns how many files were
// removed. A big tile cache means many folders to look into: call it where a
// moment's wait does not hold up the window.
int RemoveStaleTemporaries(const std::string& folder = ".", std::chrono::seconds minimumAge = kStaleTemporaryAge);
