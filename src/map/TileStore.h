#pragma once
// Writing tiles into the cache. A cache file holds a response body byte for
// byte. It is written whole or not at all, so an interrupted write never
// leaves a truncated tile that later builds would take for a good one. The
// folders sat and sat/map come with the installation and are never created
// here: a missing folder makes the write fail.
#include <string>

// 0 when the body is now the whole content of the file at path, else the
// errno of the step that failed.
int StoreTile(const std::string& path, const std::string& body);

// Why a tile could not be written, from StoreTile's errno, cp1251:
// a full disk says so, since nothing else the user sees would.
std::string CacheWriteFailureText(int error);

// True when path names an existing regular file (the cache is consulted by existence alone).
bool CachedTileExists(const std::string& path);
