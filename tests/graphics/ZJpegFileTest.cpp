/*
 * Encodes small JPEG pictures in memory, loads them into a ZBitmap, and compares each pixel with a
 * plain decode of the same bytes. The comparison path runs from MakeJpeg through LoadJPEGFile or
 * LoadFromMemory to ExpectPlainPixels, which derives its reference from the file rather than from
 * the encoder's input, since JPEG is lossy. The refusal tests edit a valid file by cutting it,
 * patching its frame size or repeating a scan, then check the text of the exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZResidentMemory.h"

namespace jpeg_file_test {

namespace {

using testsupport::Bytes;

// The pixels a correct reader gives for the plain loop's samples: RGB as
// decoded, CMYK of an Adobe file (stored inverted) multiplied out.
std::vector<uint32_t> ExpectedPixels(const testsupport::JpegPlain& plain) {
  // Three samples are read for each pixel even outside the four-component branch, so a grey
  // picture has to arrive here with its value already repeated as RGB.
  std::vector<uint32_t> pixels;
  const uint8_t* s = plain.samples.data();
  for (int i = 0; i < plain.width * plain.height; ++i, s += plain.components) {
    uint32_t r = s[0], g = s[1], b = s[2];
    if (plain.components == 4) {
      auto ink = [&](uint32_t c) {
        // In an Adobe file the samples already hold 255 minus ink, so they multiply directly;
        // otherwise both are inverted first. Example: c = 200 and s[3] = 128 give (25600 + 127) /
        // 255 = 100.
        const uint32_t k = plain.adobe ? s[3] : 255u - s[3];
        return ((plain.adobe ? c : 255u - c) * k + 127) / 255;
      };
      r = ink(s[0]);
      g = ink(s[1]);
      b = ink(s[2]);
    }
    pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
  }
  return pixels;
}

void ExpectPlainPixels(const ZBitmap& bitmap, const Bytes& file, const std::string& what) {
  const testsupport::JpegPlain plain = testsupport::DecodeJpegPlain(file);
  // The size checks come first because the loop below indexes the bitmap by the expected pixel
  // count. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(bitmap.Width(), plain.width) << what;
  ASSERT_EQ(bitmap.Height(), plain.height) << what;
  ASSERT_FALSE(bitmap.IsPaletteMode()) << what;
  const std::vector<uint32_t> expected = ExpectedPixels(plain);
  // Each mismatch raises the count, but only the first three are printed, so a wholly wrong
  // picture does not flood the log.
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (bitmap.Pixels()[i] != expected[i] && ++wrong <= 3)
      ADD_FAILURE() << what << " pixel " << i << ": " << std::hex << bitmap.Pixels()[i] << " != " << expected[i];
}

Bytes MakeJpeg(J_COLOR_SPACE space, int components, bool subsample, bool progressive, int width, int height) {
  testsupport::JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.components = components;
  spec.space = space;
  spec.subsample = subsample;
  spec.progressive = progressive;
  spec.samples = testsupport::JpegTestSamples(width, height, components, 7);
  return testsupport::EncodeJpeg(spec);
}

ZBitmap LoadFromMemory(const Bytes& file, size_t length) {
  ZBlockStream stream;
  // The length may be smaller than the file, which is how a test presents a cut stream without
  // building a second buffer.
  stream.Attach(file.data(), static_cast<int64_t>(length));
  ZBitmap bitmap;
  bitmap.LoadJPEG(stream);
  return bitmap;
}

TEST(ZJpegFileTest, FilesDecodeExactlyAsThePlainLibraryLoopFromFilesAndMemory) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    bool subsample, progressive;
  };
  const Case cases[] = {
      {"4:2:0", JCS_RGB, 3, true, false},         {"4:4:4", JCS_RGB, 3, false, false},
      {"grey", JCS_GRAYSCALE, 1, false, false},   {"Adobe CMYK", JCS_CMYK, 4, false, false},
      {"progressive 4:2:0", JCS_RGB, 3, true, true},
  };
  testsupport::TempFolder folder;
  for (const Case& c : cases) {
    // 37 x 23: partial MCUs at the right and bottom edges.
    const Bytes file = MakeJpeg(c.space, c.components, c.subsample, c.progressive, 37, 23);
    // The case's index makes the file name, because the case names hold colons and spaces that not
    // every file system accepts.
    const std::string path = folder.Path(std::string("picture-") + std::to_string(&c - cases) + ".jpg");
    testsupport::WriteBytes(path, file);
    ZBitmap fromFile;
    fromFile.LoadJPEGFile(testsupport::PathText(path));
    ExpectPlainPixels(fromFile, file, std::string(c.name) + " (file)");
    ExpectPlainPixels(LoadFromMemory(file, file.size()), file, std::string(c.name) + " (memory)");
    if (c.space == JCS_GRAYSCALE)
      for (int32_t i = 0; i < 37 * 23; ++i) {
        // This check of equal channels does not depend on the plain decoder, so an error shared by
        // both readers would still show.
        const uint32_t p = fromFile.Pixels()[i];
        ASSERT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF)) << i;
      }
  }
}

// Offsets of the marker segments: where each start-of-scan marker begins.
std::vector<size_t> ScanStarts(const Bytes& file) {
  std::vector<size_t> starts;
  // The search starts behind the two-byte start-of-image marker. Entropy data cannot imitate a
  // scan marker, as a 0xFF data byte is followed there by a stuffed zero.
  for (size_t i = 2; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) starts.push_back(i);
  return starts;
}

TEST(ZJpegFileTest, ACutStreamAndAnEmptyOneAreReported) {
  const Bytes file = MakeJpeg(JCS_RGB, 3, true, false, 64, 48);
  const std::vector<size_t> scans = ScanStarts(file);
  // The cut below is placed relative to a single interleaved scan. Its header takes 14 bytes with
  // three components, so cutting at 40 leaves 26 bytes of entropy data.
  ASSERT_EQ(scans.size(), 1u);
  // Cut inside the entropy data, a few bytes after the scan header: the
  // rows it never held are not passed off as a picture.
  EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(file, scans[0] + 40); }),
            "Error loading JPEG file - Premature end of JPEG file");

  EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(file, 0); }),
            "Error loading JPEG file - Empty input file");
  // The start-of-image marker is kept so that the input begins like a JPEG and fails later. Only
  // the message prefix is compared; the detail after it is left open.
  Bytes garbled(file.begin(), file.begin() + 2);
  garbled.insert(garbled.end(), 300, 0x17);
  EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(garbled, garbled.size()); }).rfind("Error loading JPEG file - ", 0),
            0u);
}

TEST(ZJpegFileTest, HeadersAboveThePixelCapAreRefusedBeforeDecompressionStarts) {
  for (const bool progressive : {false, true}) {
    // 65000 x 65000 is 4.225 billion pixels, beyond a signed 32-bit count, while each side stays
    // under libjpeg's own limit of 65500.
    const Bytes file = testsupport::JpegWithFrameSize(MakeJpeg(JCS_RGB, 3, true, progressive, 16, 16), 65000, 65000);
    // Measured after the file is built, so the growth checked below, under 64 MiB, belongs to the
    // load alone.
    const int64_t before = testsupport::AnonymousResidentBytes();
    EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(file, file.size()); }),
              "Error loading JPEG file - Image is too large.");
    EXPECT_LT(testsupport::AnonymousResidentBytes() - before, int64_t{64} << 20);
  }
  // Just inside the cap the header passes the cap; the data of 16 x 16
  // pixels cannot hold it.
  const Bytes inside = testsupport::JpegWithFrameSize(MakeJpeg(JCS_GRAYSCALE, 1, false, false, 16, 16), 8192, 64);
  EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(inside, inside.size()); }),
            "Error loading JPEG file - Premature end of JPEG file");
}

TEST(ZJpegFileTest, AFloodOfProgressiveScansIsRefusedAndOrdinaryProgressionDecodes) {
  const Bytes normal = MakeJpeg(JCS_RGB, 3, true, true, 48, 40);
  ASSERT_EQ(ScanStarts(normal).size(), 10u);
  ExpectPlainPixels(LoadFromMemory(normal, normal.size()), normal, "10 scans");

  // 5000 scans: the last scan of a small progressive file repeated.
  const Bytes small = MakeJpeg(JCS_GRAYSCALE, 1, false, true, 8, 8);
  const std::vector<size_t> scans = ScanStarts(small);
  ASSERT_GE(scans.size(), 2u);
  // The repeated slice runs from the last scan marker up to this point. Leaving the end marker
  // inside it would finish the picture after the first copy.
  const size_t end = small.size() - 2;  // the end-of-image marker
  Bytes flood(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(end));
  const Bytes last(small.begin() + static_cast<std::ptrdiff_t>(scans.back()),
                   small.begin() + static_cast<std::ptrdiff_t>(end));
  // Counting from the scans already present makes the total exactly 5000. The end marker added
  // afterwards completes the stream, so the refusal cannot be put down to missing data.
  for (size_t n = scans.size(); n < 5000; ++n) flood.insert(flood.end(), last.begin(), last.end());
  flood.push_back(0xFF);
  flood.push_back(0xD9);
  EXPECT_EQ(testsupport::ThrownMessage([&] { LoadFromMemory(flood, flood.size()); }),
            "Error loading JPEG file - Too many progressive scans.");
}

}  // namespace

}  // namespace jpeg_file_test
