#pragma once
// The process's file creation mask (umask), read once. Reading it through
// umask() means setting it and setting it back; threads that did that at the
// same time could leave the mask at 0, and every later file of the process
// would be writable by anyone. So it is read before any thread starts and
// never set again.
#include <sys/types.h>

// Reads the mask. The program entry calls it first, while it runs alone.
void ReadFileCreationMask();
// The mask as read; if nobody read it yet, it is taken from /proc without
// touching it (0022 where /proc cannot tell).
mode_t FileCreationMask();
