#pragma once
#include "support/TempWorkDir.h"

// Writes the files the start-up sequence reads, holding the window's design
// values (options.dat, koord.dat and empty list files), so a window built in
// the folder starts without an error box and shows its design state.
void StageDesignFiles(const TempWorkDir& dir);
