#pragma once
// An SQLite VFS over the system's that remembers, for every file, what was
// on it at its last sync: what a disk holds after the power goes. Writes
// since a file's last sync are lost; a file never synced is not there.
#include <map>
#include <string>

// Registers the VFS under this name once; later calls do nothing.
const char* PowerCutVfsName();

// Writes the synced content of every file whose path starts with folder
// into the same names under target, as the disk would show them after a
// power cut, and forgets them. Shared-memory index files are left out: SQLite
// rebuilds them.
void CopyWhatSurvivesAPowerCut(const std::string& folder, const std::string& target);
