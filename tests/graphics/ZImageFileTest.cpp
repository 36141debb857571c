/*
 * Loads pictures from a temporary folder through ZBitmap::LoadFile and checks the outcome by
 * pixels or by message. The first test writes 3 x 2 pictures under many names: an extension, in
 * upper or lower case, picks a reader, and content that this reader does not take is tried as TGA.
 * The second covers files that no reader takes, where the caller gets one message with the path.
 * TgaOf and the encoders in testsupport build the contents in memory first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZTestImage.h"

namespace image_file_test {

namespace {

using testsupport::Bytes;

// A 3 x 2 top-down 32-bit TGA of the words.
Bytes TgaOf(const std::vector<uint32_t>& words) {
  Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x20};
  // 0x11223344 is stored as 44 33 22 11, blue first and alpha last.
  for (const uint32_t w : words) testsupport::PutLE32(file, w);
  return file;
}

TEST(ZImageFileTest, TheExtensionPicksTheReaderAndTgaIsTriedForEveryFile) {
  const std::vector<uint32_t> words = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u, 0x01020304u, 0xFFFFFFFFu};
  testsupport::PngSpec png;
  png.width = 3;
  png.height = 2;
  for (int y = 0; y < 2; ++y) {
    Bytes row;
    for (int x = 0; x < 3; ++x) {
      const uint32_t w = words[static_cast<size_t>(y * 3 + x)];
      // PNG rows hold red, green, blue, alpha, so 0x11223344 goes out as 22 33 44 11.
      row.insert(row.end(), {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w),
                             static_cast<uint8_t>(w >> 24)});
    }
    png.rows.push_back(row);
  }
  testsupport::JpegSpec jpegSpec;
  jpegSpec.width = 3;
  jpegSpec.height = 2;
  jpegSpec.samples = testsupport::JpegTestSamples(3, 2, 3, 1);
  const Bytes jpeg = testsupport::EncodeJpeg(jpegSpec);
  const testsupport::JpegPlain plain = testsupport::DecodeJpegPlain(jpeg);
  std::vector<uint32_t> jpegWords;
  // JPEG loses detail, so the expected words come from decoding the same bytes separately, with
  // alpha set to 0xFF.
  for (int i = 0; i < 6; ++i)
    jpegWords.push_back(0xFF000000u | uint32_t{plain.samples[static_cast<size_t>(i * 3)]} << 16 |
                        uint32_t{plain.samples[static_cast<size_t>(i * 3 + 1)]} << 8 |
                        plain.samples[static_cast<size_t>(i * 3 + 2)]);

  struct Case {
    const char* name;
    Bytes content;
    const std::vector<uint32_t>* expected;
  };
  const Case cases[] = {
      {"picture.png", testsupport::EncodePng(png), &words},
      {"PICTURE.PNG", testsupport::EncodePng(png), &words},
      {"photo.JPG", jpeg, &jpegWords},
      {"photo.jpeg", jpeg, &jpegWords},
      {"strip.ZImg", testsupport::ZimgLossless(3, 2, words), &words},
      {"really-a-tga.png", TgaOf(words), &words},
      {"really-a-tga.jpg", TgaOf(words), &words},
      {"image.tga", TgaOf(words), &words},
      {"image.bmp", TgaOf(words), &words},
      {"no-extension", TgaOf(words), &words},
  };
  testsupport::TempFolder folder;
  for (const Case& c : cases) {
    testsupport::WriteBytes(folder.Path(c.name), c.content);
    // A 1 x 1 bitmap with its flag cleared shows that the load itself replaces the size and marks
    // the change.
    ZBitmap bitmap(1, 1);
    bitmap.ClearChanged();
    bitmap.LoadFile(testsupport::PathText(folder.Path(c.name)));
    // The size has to hold before the loop reads six pixels.
    ASSERT_EQ(bitmap.Width(), 3) << c.name;
    ASSERT_EQ(bitmap.Height(), 2) << c.name;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels()[i], (*c.expected)[static_cast<size_t>(i)]) << c.name << " " << i;
    EXPECT_TRUE(bitmap.IsChanged()) << c.name;
  }
}

TEST(ZImageFileTest, AFileNoReaderTakesIsReportedWithItsPath) {
  testsupport::TempFolder folder;
  testsupport::PngSpec png;
  png.width = 2;
  png.height = 2;
  png.rows = {Bytes(8, 9), Bytes(8, 9)};
  mkdir(folder.Path("a.b").c_str(), 0700);
  // The dot of the folder is no extension: the PNG is only tried as TGA.
  struct Case {
    std::string path;
    Bytes content;
  };
  const Case cases[] = {
      {folder.Path("a.b/picture"), testsupport::EncodePng(png)},
      {folder.Path("broken.png"), Bytes(10, 0x89)},
      {folder.Path("broken.zimg"), Bytes(40, 0xFF)},
      {folder.Path("missing.png"), {}},
  };
  for (const Case& c : cases) {
    // Empty content stands for a file that is left unwritten.
    if (!c.content.empty()) testsupport::WriteBytes(c.path, c.content);
    ZBitmap bitmap;
    // Whatever made the readers fail, the message has the same form and names the full path.
    EXPECT_EQ(testsupport::ThrownMessage([&] { bitmap.LoadFile(testsupport::PathText(c.path)); }),
              "Could not load image \"" + c.path + "\".");
  }
}

}  // namespace

}  // namespace image_file_test
