#pragma once
// Progressive JPEGs with as many scans as wanted, written by libjpeg from a
// scan script: every one of the 64 coefficients in a scan of its own, first
// at a precision of 2^levels and then refined one bit per scan. A grey
// picture then has 64 * (levels + 1) scans, all of them valid.
#include <string>

// levels from 0 to 10; the picture is size x size pixels of the given grey.
std::string ManyScanJpeg(int levels, int size = 256, int grey = 128);
inline int ManyScanJpegScans(int levels) { return 64 * (levels + 1); }
