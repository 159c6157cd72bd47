/*
 * Checks that picture handling goes by the bytes received and not by the layer that asked for
 * them. DetectPictureFormat looks at the leading signature only, while DecodePicture must also
 * manage to read the whole picture. The last test ties formats to their file extensions in both
 * directions.
 */
#include <gtest/gtest.h>

#include "map/SourcePictures.h"
#include "map/TileDecoder.h"
#include "map/TilePicture.h"

TEST(TilePicture, FormatComesFromTheBytes) {
  struct Case {
    std::string name, bytes;
    PictureFormat format;
  };
  // Three bytes are enough for JPEG, but PNG needs its full eight-byte signature. The jpeg magic
  // alone counts as JPEG although no picture follows it.
  const Case cases[] = {
      {"jpeg", FlatJpeg(qRgb(10, 20, 30)), PictureFormat::kJpeg},
      {"png", FlatPng(qRgb(10, 20, 30)), PictureFormat::kPng},
      {"jpeg magic alone", std::string("\xFF\xD8\xFF", 3), PictureFormat::kJpeg},
      {"two bytes of jpeg magic", std::string("\xFF\xD8", 2), PictureFormat::kUnknown},
      {"png magic cut", std::string("\x89PNG\r\n\x1A", 7), PictureFormat::kUnknown},
      {"png magic with LF for CR LF", std::string("\x89PNG\n\n\x1A\n", 8), PictureFormat::kUnknown},
      {"gif", "GIF89a\x01\x00", PictureFormat::kUnknown},
      {"error page", "<html><body>Access denied</body></html>", PictureFormat::kUnknown},
      {"empty", "", PictureFormat::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectPictureFormat(c.bytes), c.format);
  }
}

TEST(TilePicture, DecodesWhateverTheLayerAndRefusesTheRest) {
  struct Case {
    std::string name, bytes;
    bool decodes;
    QRgb colour;
  };
  const std::string png = FlatPng(qRgb(0, 128, 255));
  // The halved PNG and the noise case both carry a correct signature, so they are refused by the
  // decoder and not by format detection. The wide picture is well formed and fails only for being
  // one pixel over kMaxDecodedSide.
  const Case cases[] = {
      {"png", png, true, qRgb(0, 128, 255)},
      {"jpeg", FlatJpeg(qRgb(250, 250, 250)), true, qRgb(250, 250, 250)},
      {"png cut in half", png.substr(0, png.size() / 2), false, 0},
      {"png magic then noise", std::string("\x89PNG\r\n\x1A\n", 8) + "noise", false, 0},
      {"wider than 4096", FlatPicture(qRgb(1, 2, 3), "PNG", kMaxDecodedSide + 1, 1), false, 0},
      {"error page", "<html></html>", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image;
    ASSERT_EQ(DecodePicture(c.bytes, image), c.decodes);
    // Refused cases have no picture to look at, and their colour is a filler.
    if (c.decodes) {
      EXPECT_EQ(image.size(), QSize(8, 8));
      // JPEG is lossy, so the channels may differ by up to 3.
      EXPECT_NEAR(qRed(image.pixel(4, 4)), qRed(c.colour), 3);
      EXPECT_NEAR(qGreen(image.pixel(4, 4)), qGreen(c.colour), 3);
      EXPECT_NEAR(qBlue(image.pixel(4, 4)), qBlue(c.colour), 3);
    }
  }
}

TEST(TilePicture, ExtensionsNameTheFormat) {
  // kUnknown stays out of the round trip because its extension is empty.
  for (PictureFormat f : {PictureFormat::kJpeg, PictureFormat::kPng}) {
    EXPECT_EQ(PictureFormatOfExtension(PictureExtension(f)), f);
  }
  EXPECT_EQ(PictureExtension(PictureFormat::kJpeg), ".jpg");
  EXPECT_EQ(PictureExtension(PictureFormat::kPng), ".png");
  EXPECT_EQ(PictureExtension(PictureFormat::kUnknown), "");
  EXPECT_EQ(PictureFormatOfExtension(".gif"), PictureFormat::kUnknown);
}
