#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>

#include "map/ProgressiveJpeg.h"
#include "map/TileDecoder.h"
#include "support/TempWorkDir.h"

namespace {

// A picture with four flat quadrants, so that even a lossy round trip keeps
// each quadrant's colour recognisable.
QImage Quadrants(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      QRgb c = y < height / 2 ? (x < width / 2 ? qRgb(200, 30, 30) : qRgb(30, 200, 30))
                              : (x < width / 2 ? qRgb(30, 30, 200) : qRgb(230, 230, 230));
      image.setPixel(x, y, c);
    }
  }
  return image.convertToFormat(format);
}

std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, 90)) << format;
  return bytes.toStdString();
}

// Written by libpng itself, so the fixture does not depend on Qt's writer.
std::string EncodeGrayPng(int width, int height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_GRAY;
  std::string pixels(static_cast<size_t>(width) * static_cast<size_t>(height), '\x80');
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void ExpectQuadrants(const QImage& image, int tolerance) {
  int w = image.width(), h = image.height();
  EXPECT_TRUE(Near(image.pixel(w / 4, h / 4), qRgb(200, 30, 30), tolerance));
  EXPECT_TRUE(Near(image.pixel(3 * w / 4, h / 4), qRgb(30, 200, 30), tolerance));
  EXPECT_TRUE(Near(image.pixel(w / 4, 3 * h / 4), qRgb(30, 30, 200), tolerance));
  EXPECT_TRUE(Near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(230, 230, 230), tolerance));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
}

}  // namespace

TEST(TileDecoder, DecodesTilesIntoRgbPixels) {
  QImage out;
  ASSERT_TRUE(DecodeJpeg(Encode(Quadrants(256, 256), "JPG"), out));
  EXPECT_EQ(out.size(), QSize(256, 256));
  EXPECT_EQ(out.format(), QImage::Format_RGB32);
  ExpectQuadrants(out, 12);

  ASSERT_TRUE(DecodePng(Encode(Quadrants(256, 256), "PNG"), out));
  EXPECT_EQ(out.format(), QImage::Format_RGB32);
  ExpectQuadrants(out, 0);
  EXPECT_EQ(out.pixel(10, 10), qRgb(200, 30, 30));
}

TEST(TileDecoder, OtherPixelLayouts) {
  QImage out;
  QImage gray(32, 16, QImage::Format_Grayscale8);
  gray.fill(100);
  ASSERT_TRUE(DecodeJpeg(Encode(gray, "JPG"), out));
  EXPECT_TRUE(Near(out.pixel(5, 5), qRgb(100, 100, 100), 3));

  QImage translucent(8, 8, QImage::Format_ARGB32);
  translucent.fill(qRgba(10, 20, 30, 128));
  ASSERT_TRUE(DecodePng(Encode(translucent, "PNG"), out));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  EXPECT_EQ(out.pixel(3, 3), qRgba(10, 20, 30, 128));

  QImage indexed = Quadrants(16, 16).convertToFormat(QImage::Format_Indexed8);
  ASSERT_TRUE(DecodePng(Encode(indexed, "PNG"), out));
  ExpectQuadrants(out, 0);

  ASSERT_TRUE(DecodePng(EncodeGrayPng(3, 2), out));
  EXPECT_EQ(out.pixel(2, 1), qRgb(128, 128, 128));
}

TEST(TileDecoder, BadDataIsRefused) {
  std::string jpeg = Encode(Quadrants(256, 256), "JPG");
  std::string png = Encode(Quadrants(256, 256), "PNG");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text page", "<html><body>Service unavailable</body></html>"},
      {"jpeg signature only", jpeg.substr(0, 2)},
      {"png signature only", png.substr(0, 8)},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg without its last rows", jpeg.substr(0, jpeg.size() - 40)},
      {"jpeg without its end marker", jpeg.substr(0, jpeg.size() - 2)},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png without its last rows", png.substr(0, png.size() - 30)},
  };
  for (const auto& c : cases) {
    QImage out(7, 7, QImage::Format_RGB32);
    EXPECT_FALSE(DecodeJpeg(c.bytes, out)) << c.name;
    EXPECT_FALSE(DecodePng(c.bytes, out)) << c.name;
    EXPECT_EQ(out.size(), QSize(7, 7)) << c.name << ": a refused picture leaves the target alone";
  }
  QImage out;
  EXPECT_FALSE(DecodeJpeg(png, out)) << "PNG given to the JPEG decoder";
  EXPECT_FALSE(DecodePng(jpeg, out)) << "JPEG given to the PNG decoder";

  // Only the end chunk missing: libpng has every pixel.
  ASSERT_TRUE(DecodePng(png.substr(0, png.size() - 12), out));
  ExpectQuadrants(out, 0);

  std::string damaged = png;
  damaged[damaged.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer matches
  EXPECT_FALSE(DecodePng(damaged, out));
}

TEST(TileDecoder, PicturesBeyondTheSideLimitAreRefused) {
  struct Case {
    int width, height;
    bool accepted;
  };
  const Case cases[] = {
      {kMaxDecodedSide, 2, true},
      {kMaxDecodedSide + 1, 2, false},
      {2, kMaxDecodedSide + 1, false},
  };
  for (const auto& c : cases) {
    QImage out;
    EXPECT_EQ(DecodePng(EncodeGrayPng(c.width, c.height), out), c.accepted) << c.width << "x" << c.height;
    QImage strip(c.width, c.height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    EXPECT_EQ(DecodeJpeg(Encode(strip, "JPG"), out), c.accepted) << c.width << "x" << c.height;
  }

  // A header that claims 5000 x 5000 in a tiny file: refused from the header alone.
  std::string claim = EncodeGrayPng(1, 1);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) claim[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put32(16, 5000);
  put32(20, 5000);
  // IHDR's checksum covers its type and data (bytes 12..28).
  put32(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(claim.data() + 12), 17)));
  QImage out;
  EXPECT_FALSE(DecodePng(claim, out));
}

// libpng takes a chunk's declared length at its word and allocates it first:
// a few bytes must not cost gigabytes (the fuzz corpus keeps the input that
// showed it). A chunk that fits is still read.
TEST(TileDecoder, AChunkLongerThanTheDataIsRefused) {
  const std::string png = Encode(Quadrants(256, 256), "PNG");
  auto chunk = [](uint32_t declared, const std::string& type, const std::string& data) {
    std::string c;
    for (int i = 0; i < 4; ++i) c += static_cast<char>(declared >> (24 - 8 * i));
    const std::string body = type + data;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    c += body;
    for (int i = 0; i < 4; ++i) c += static_cast<char>(crc >> (24 - 8 * i));
    return c;
  };
  const size_t afterHeader = 8 + 12 + 13;  // signature, then IHDR with its 13 bytes
  const std::string text("date\0" "2026", 9);
  QImage out;
  std::string fitting = png;
  fitting.insert(afterHeader, chunk(static_cast<uint32_t>(text.size()), "tEXt", text));
  ASSERT_TRUE(DecodePng(fitting, out));
  ExpectQuadrants(out, 0);

  std::string claiming = png;
  claiming.insert(afterHeader, chunk(0x63F80025u, "tEXt", text));
  EXPECT_FALSE(DecodePng(claiming, out));
}

// Each scan of a progressive JPEG goes over the whole picture again: a tile
// with thousands of them costs a minute of CPU. The usual handful decodes; a
// few hundred and more are refused, from memory and from the cache alike.
TEST(TileDecoder, ProgressiveJpegsWithTooManyScansAreRefused) {
  struct Case {
    int levels;
    bool accepted;
  };
  const Case cases[] = {{0, true}, {3, true}, {4, false}, {10, false}};
  TempWorkDir dir;
  for (const Case& c : cases) {
    const int scans = ManyScanJpegScans(c.levels);
    ASSERT_EQ(scans <= kMaxJpegScans, c.accepted) << scans << " scans: the row no longer tests what it says";
    const std::string jpeg = ManyScanJpeg(c.levels, 64, 90);
    QImage out;
    EXPECT_EQ(DecodeJpeg(jpeg, out), c.accepted) << scans << " scans";
    if (c.accepted) {
      EXPECT_EQ(out.size(), QSize(64, 64));
      EXPECT_TRUE(Near(out.pixel(10, 50), qRgb(90, 90, 90), 3)) << scans << " scans";
    }
    dir.write("sat/t.jpg", jpeg);
    EXPECT_EQ(DecodeJpegFile("sat/t.jpg", out), c.accepted) << scans << " scans, from the cache";
  }
  // A picture encoded the usual way, progressive or not, is no exception.
  QImage out;
  EXPECT_TRUE(DecodeJpeg(Encode(Quadrants(256, 256), "JPG"), out));
}

TEST(TileDecoder, FilesAreReadWhole) {
  TempWorkDir dir;
  dir.write("sat/trs.jpg", Encode(Quadrants(64, 64), "JPG"));
  dir.write("sat/map/3_1_2.png", Encode(Quadrants(64, 64), "PNG"));
  dir.write("sat/text.png", "not a picture");
  QImage out;
  ASSERT_TRUE(DecodeJpegFile("sat/trs.jpg", out));
  ExpectQuadrants(out, 12);
  ASSERT_TRUE(DecodePngFile("sat/map/3_1_2.png", out));
  ExpectQuadrants(out, 0);
  EXPECT_FALSE(DecodeJpegFile("sat/missing.jpg", out));
  EXPECT_FALSE(DecodePngFile("sat/missing.png", out));
  EXPECT_FALSE(DecodePngFile("sat/text.png", out));
  EXPECT_FALSE(DecodePngFile("sat", out)) << "a folder is no picture";
}
