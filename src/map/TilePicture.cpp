/*
 * Tells JPEG from PNG by a body's leading bytes and passes it to the matching decoder; the
 * extension functions map the same formats to and from file names.
 */
#include "map/TilePicture.h"

#include <string_view>

#include "map/TileDecoder.h"

namespace {
constexpr std::string_view kJpegMagic("\xFF\xD8\xFF", 3);
constexpr std::string_view kPngMagic("\x89PNG\r\n\x1A\n", 8);
}  // namespace

// A body shorter than a signature cannot match it, so an empty one gives kUnknown, which
// DecodePicture refuses.
PictureFormat DetectPictureFormat(const std::string& bytes) {
  const std::string_view head(bytes);
  if (head.starts_with(kJpegMagic)) return PictureFormat::kJpeg;
  if (head.starts_with(kPngMagic)) return PictureFormat::kPng;
  return PictureFormat::kUnknown;
}

std::string PictureExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg:
      return ".jpg";
    case PictureFormat::kPng:
      return ".png";
    case PictureFormat::kUnknown:
      break;
  }
  return {};
}

// The match is exact: ".JPG" and ".jpeg" both give kUnknown.
PictureFormat PictureFormatOfExtension(const std::string& extension) {
  if (extension == ".jpg") return PictureFormat::kJpeg;
  if (extension == ".png") return PictureFormat::kPng;
  return PictureFormat::kUnknown;
}

bool DecodePicture(const std::string& bytes, QImage& out) {
  switch (DetectPictureFormat(bytes)) {
    case PictureFormat::kJpeg:
      return DecodeJpeg(bytes, out);
    case PictureFormat::kPng:
      return DecodePng(bytes, out);
    case PictureFormat::kUnknown:
      break;
  }
  return false;
}
