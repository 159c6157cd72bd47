#pragma once
// Decoders for tile pictures. They run on worker threads and share no state;
// bad data of any kind gives false, never an abort.
//
// A truncated picture is refused: libjpeg would pad the missing rows with
// grey and call it a warning, but a half-grey tile is not worth showing, and a
// cell that keeps its previous picture is the normal outcome of a bad file.
// libjpeg cannot tell a file cut short from one that lacks only its end
// marker, so both are refused. libpng refuses missing or damaged image data
// itself but accepts a file whose end chunk alone is missing: every pixel is there.
#include <QImage>
#include <string>

// Pictures wider or higher than this are refused before any pixel memory is
// taken; a tile is 256 pixels square.
inline constexpr int kMaxDecodedSide = 4096;

// A progressive JPEG is decoded scan by scan, each scan going over the whole
// picture again; a tile with thousands of scans costs a minute of CPU (and,
// once cached, costs it at every later build at that place). Encoders write
// about ten; one with more than this is refused as soon as the scan beyond
// it starts.
inline constexpr int kMaxJpegScans = 300;

// Both give Format_RGB32, or Format_ARGB32 for a PNG with transparency.
bool DecodeJpeg(const std::string& bytes, QImage& out);
bool DecodePng(const std::string& bytes, QImage& out);

// Read the file whole (files above the size of any tile are refused) and decode it.
bool DecodeJpegFile(const std::string& path, QImage& out);
bool DecodePngFile(const std::string& path, QImage& out);
