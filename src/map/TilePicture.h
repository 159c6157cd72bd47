#pragma once
// The kind of picture a tile body holds, told from its first bytes: a source
// may send JPEG on one level and PNG on the next, whatever its layer.
#include <QImage>
#include <string>

enum class PictureFormat { kUnknown, kJpeg, kPng };

PictureFormat DetectPictureFormat(const std::string& bytes);

// ".jpg", ".png"; empty for kUnknown.
std::string PictureExtension(PictureFormat format);
// The inverse of PictureExtension; kUnknown for anything else.
PictureFormat PictureFormatOfExtension(const std::string& extension);

// Detects the format and decodes with its decoder; false for anything that is
// not a whole JPEG or PNG within the decoders' size limit.
bool DecodePicture(const std::string& bytes, QImage& out);
