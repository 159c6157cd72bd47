#include "map/TileDecoder.h"

#include <png.h>

#include <QSysInfo>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// clang-format off
// jpeglib.h needs size_t and FILE declared before it, jerror.h needs jpeglib.h.
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// Downloads are limited to the same size; a cache file above it is no tile.
constexpr long kMaxFileBytes = 16L * 1024 * 1024;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  return ok;
}

bool SideAllowed(unsigned long side) { return side > 0 && side <= static_cast<unsigned long>(kMaxDecodedSide); }

// libpng allocates a chunk's declared length before it reads the chunk, so a
// few bytes declaring a 1.6 GB text chunk cost 1.6 GB. Data in memory cannot
// hold a chunk longer than what is left of it: such a PNG is refused here.
bool PngChunksFitInData(const std::string& bytes) {
  constexpr size_t kSignature = 8, kFrame = 12;  // length, type, CRC
  size_t pos = kSignature;
  while (pos + kFrame <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
    if (length > bytes.size() - pos - kFrame) return false;
    if (std::memcmp(p + 4, "IEND", 4) == 0) break;
    pos += kFrame + length;
  }
  return true;
}

// --- JPEG -------------------------------------------------------------------
// libjpeg reports fatal errors through a callback that must not return; it
// jumps back into DecodeJpegInto, whose frame holds only plain C objects so
// that the jump skips no destructor.

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool truncated;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

// libjpeg calls its progress monitor while it reads the scans, which is where
// a picture with too many of them is caught.
void OnJpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) OnJpegError(cinfo);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  errors->mgr.num_warnings++;
  if (errors->mgr.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void SilenceJpeg(j_common_ptr) {}

// Gives the pixel buffer for a picture of the given size, or null.
using PixelAllocator = unsigned char* (*)(void* context, int width, int height, int* bytesPerLine);

bool DecodeJpegInto(const unsigned char* data, unsigned long size, PixelAllocator allocate, void* context) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnJpegProgress;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnJpegError;
  errors.mgr.emit_message = OnJpegMessage;
  errors.mgr.output_message = SilenceJpeg;
  errors.truncated = false;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  if (!SideAllowed(cinfo.image_width) || !SideAllowed(cinfo.image_height) || cinfo.jpeg_color_space == JCS_CMYK ||
      cinfo.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // The byte order of QImage::Format_RGB32 in memory.
  cinfo.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  jpeg_start_decompress(&cinfo);
  int bytesPerLine = 0;
  unsigned char* pixels =
      allocate(context, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), &bytesPerLine);
  if (!pixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
    JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(bytesPerLine);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (!errors.truncated) jpeg_finish_decompress(&cinfo);
  bool ok = !errors.truncated;
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

unsigned char* AllocateRgb32(void* context, int width, int height, int* bytesPerLine) {
  auto* image = static_cast<QImage*>(context);
  *image = QImage(width, height, QImage::Format_RGB32);
  if (image->isNull()) return nullptr;
  *bytesPerLine = static_cast<int>(image->bytesPerLine());
  return image->bits();
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, QImage& out) {
  QImage image;
  if (!DecodeJpegInto(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                      AllocateRgb32, &image)) {
    return false;
  }
  out = std::move(image);
  return true;
}

bool DecodePng(const std::string& bytes, QImage& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // On failure the begin and finish calls release what they took themselves.
  if (!PngChunksFitInData(bytes)) return false;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
  if (!SideAllowed(png.width) || !SideAllowed(png.height)) {
    png_image_free(&png);
    return false;
  }
  bool transparent = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // 8-bit output of the simplified reader is not premultiplied, as in Format_ARGB32.
  png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
               transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) {
    png_image_free(&png);
    return false;
  }
  if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
    return false;
  }
  out = std::move(image);
  return true;
}

bool DecodeJpegFile(const std::string& path, QImage& out) {
  std::string bytes;
  return ReadWholeFile(path, bytes) && DecodeJpeg(bytes, out);
}

bool DecodePngFile(const std::string& path, QImage& out) {
  std::string bytes;
  return ReadWholeFile(path, bytes) && DecodePng(bytes, out);
}
