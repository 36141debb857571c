// Damaged pictures whose headers declare far more than their files hold:
// each reader refuses them before it claims the declared picture. The
// memory a refusal takes (the allocation counter's peak, above the same
// reader refusing an empty stream) and its time are printed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZImageFiles.h"

namespace image_bounds_test {

namespace {

using testsupport::Bytes;
using Reader = void (ZBitmap::*)(ZStream&);

struct Refusal {
  std::string message;
  int64_t peakBytes = 0;
  double milliseconds = 0.0;
};

Refusal Load(Reader reader, const Bytes& file) {
  ZBlockStream stream;
  stream.Attach(file.data(), static_cast<int64_t>(file.size()));
  ZBitmap bitmap;
  Refusal r;
  const auto start = std::chrono::steady_clock::now();
  {
    ZAllocationPeakScope peak;
    r.message = testsupport::ThrownMessage([&] { (bitmap.*reader)(stream); });
    r.peakBytes = peak.PeakBytes();
  }
  r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

void PutBE32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An RGBA PNG declaring width x height over an image data chunk of
// `dataBytes` bytes (the start of a real zlib stream of its rows).
Bytes PngOverShortData(uint32_t width, uint32_t height, size_t dataBytes) {
  Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutPngChunk(file, "IHDR", header);
  Bytes rows;
  for (uint32_t k = 0; k < 4096; ++k) rows.push_back(static_cast<uint8_t>(k * 2654435761u >> 24));
  Bytes data = testsupport::Deflate(rows, 9);
  data.resize(dataBytes);
  PutPngChunk(file, "IDAT", data);
  PutPngChunk(file, "IEND", {});
  return file;
}

Bytes TgaHeader(uint16_t width, uint16_t height, uint8_t imageType, uint8_t depth) {
  Bytes out = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  testsupport::PutLE16(out, width);
  testsupport::PutLE16(out, height);
  out.push_back(depth);
  out.push_back(0x20);
  return out;
}

Bytes WithTail(Bytes file, size_t bytes) {
  for (size_t k = 0; k < bytes; ++k) file.push_back(static_cast<uint8_t>(17 * k + 3));
  return file;
}

Bytes Jpeg(int width, int height, bool progressive) {
  testsupport::JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.components = 3;
  spec.space = JCS_RGB;
  spec.subsample = true;
  spec.progressive = progressive;
  spec.samples = testsupport::JpegTestSamples(width, height, 3, 5);
  return testsupport::EncodeJpeg(spec);
}

TEST(ZImageBoundsTest, PicturesDeclaringMoreThanTheirFilesHoldAreRefusedBeforeTheyAreClaimed) {
  constexpr int64_t kMaxPeakAbove = int64_t{16} << 20;
  const std::string readError = "Could not read the required data from stream.";
  const std::string jpegEnded = "Error loading JPEG file - Premature end of JPEG file";

  // 53 bytes: an 8192 x 8192 header over a complete zlib stream of 4 bytes.
  Bytes zimg = testsupport::ZimgHeader(8192, 8192, 0, 0, 0, 0);
  const Bytes few = testsupport::Deflate(Bytes{1, 2, 3, 4}, 9);
  zimg.insert(zimg.end(), few.begin(), few.end());
  zimg.resize(53, 0);
  // The same header over a stream cut after its first bytes.
  Bytes zimgCut = testsupport::ZimgHeader(8192, 8192, 0, 0, 0, 0);
  const Bytes many = testsupport::Deflate(Bytes(100000, 9), 9);
  zimgCut.insert(zimgCut.end(), many.begin(), many.begin() + 12);

  const Bytes png = PngOverShortData(8192, 8192, 100);
  // Found by fuzzing: a 4 x 3 palette header, then a text chunk whose
  // length field declares 0x7F000026 bytes (libpng claimed them at once).
  Bytes pngText = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  PutPngChunk(pngText, "IHDR", {0, 0, 0, 4, 0, 0, 0, 3, 2, 3, 0, 0, 0});
  PutBE32(pngText, 0x7F000026u);
  for (const char c : std::string("tEXtdate:create")) pngText.push_back(static_cast<uint8_t>(c));
  pngText.push_back(0);
  for (const char c : std::string("2026-12-19T23:19:28+00:00")) pngText.push_back(static_cast<uint8_t>(c));
  PutPngChunk(pngText, "IEND", {});
  // 44 bytes found by fuzzing: 19458 x 3207 of a depth the reader does
  // not decode, over 26 bytes.
  const Bytes tga44 = WithTail(TgaHeader(19458, 3207, 2, 0), 26);
  const Bytes jpeg = Jpeg(67, 45, false);
  const Bytes progressive = Jpeg(67, 45, true);

  struct Case {
    const char* name;
    Reader reader;
    Bytes file;
    std::string message;
  };
  const Case cases[] = {
      {"ZIMG 53 bytes", &ZBitmap::LoadZIMG, zimg, readError},
      {"ZIMG cut stream", &ZBitmap::LoadZIMG, zimgCut, readError},
      {"PNG 8192 x 8192 over 100 bytes", &ZBitmap::LoadPNG, png, "Error loading a PNG file."},
      {"PNG text chunk declaring 2 GB", &ZBitmap::LoadPNG, pngText, "Error loading a PNG file."},
      {"TGA 32-bit raw over 10 bytes", &ZBitmap::LoadTGA, WithTail(TgaHeader(8192, 8192, 2, 32), 10),
       "TGA image file is corrupt."},
      {"TGA 24-bit raw over 10 bytes", &ZBitmap::LoadTGA, WithTail(TgaHeader(8192, 8192, 2, 24), 10), readError},
      {"TGA 24-bit run-length over 10 bytes", &ZBitmap::LoadTGA, WithTail(TgaHeader(8192, 8192, 10, 24), 10),
       readError},
      {"TGA 44 bytes", &ZBitmap::LoadTGA, tga44, "TGA image file is corrupt."},
      {"JPEG 8192 x 8192 over 67 x 45", &ZBitmap::LoadJPEG, testsupport::JpegWithFrameSize(jpeg, 8192, 8192),
       jpegEnded},
      {"progressive JPEG 8192 x 8192 over 67 x 45", &ZBitmap::LoadJPEG,
       testsupport::JpegWithFrameSize(progressive, 8192, 8192), jpegEnded},
  };
  ASSERT_EQ(cases[0].file.size(), 53u);
  ASSERT_EQ(tga44.size(), 44u);
  for (const Case& c : cases) {
    const Refusal empty = Load(c.reader, {});
    const Refusal r = Load(c.reader, c.file);
    std::printf("[ measured ] %-42s %4zu bytes: %.3f ms, peak %lld bytes above an empty load (%lld)\n", c.name,
                c.file.size(), r.milliseconds, static_cast<long long>(r.peakBytes - empty.peakBytes),
                static_cast<long long>(empty.peakBytes));
    EXPECT_EQ(r.message, c.message) << c.name;
    // A load of the declared picture claims its pixels first (hundreds of
    // megabytes): the peak tells a refusal before the claim, whatever the
    // machine's pace (the time is printed for a reader).
    EXPECT_LT(r.peakBytes - empty.peakBytes, kMaxPeakAbove) << c.name;
  }
}

TEST(ZImageBoundsTest, JpegsCutBeforeTheirLastScanLineAreErrorsAndPaddedOnesStayGood) {
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    const Bytes file = Jpeg(96, 80, progressive);
    const testsupport::JpegPlain plain = testsupport::DecodeJpegPlain(file);
    auto load = [](const Bytes& bytes, ZBitmap& bitmap) {
      return testsupport::ThrownMessage([&] {
        ZBlockStream stream;
        stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        bitmap.LoadJPEG(stream);
      });
    };
    auto samePixels = [&](const ZBitmap& bitmap) {
      if (bitmap.Width() != plain.width || bitmap.Height() != plain.height) return false;
      for (int i = 0; i < plain.width * plain.height; ++i) {
        const uint8_t* s = plain.samples.data() + 3 * i;
        if (bitmap.Pixels()[i] != (0xFF000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2])) return false;
      }
      return true;
    };
    // Cut at several points after the header: every one is an error.
    // A progressive file is cut between two scans too.
    std::vector<size_t> scans;
    for (size_t i = 2; i + 1 < file.size(); ++i)
      if (file[i] == 0xFF && file[i + 1] == 0xDA) scans.push_back(i);
    ASSERT_FALSE(scans.empty());
    std::vector<size_t> ends = {scans[0] + 40, (scans[0] + file.size()) / 2, file.size() - 40};
    if (progressive) ends.push_back(scans.back());
    for (const size_t end : ends) {
      ZBitmap bitmap;
      EXPECT_EQ(load(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end)), bitmap),
                "Error loading JPEG file - Premature end of JPEG file")
          << "cut at " << end << " of " << file.size();
      EXPECT_TRUE(bitmap.IsEmpty());
    }
    // Zeros after the end marker, and a file without its end marker, load
    // the whole picture.
    Bytes padded = file;
    padded.insert(padded.end(), 5000, 0);
    const Bytes noEnd(file.begin(), file.end() - 2);
    for (const Bytes* bytes : std::vector<const Bytes*>{&file, &padded, &noEnd}) {
      ZBitmap bitmap;
      EXPECT_EQ(load(*bytes, bitmap), "") << bytes->size();
      EXPECT_TRUE(samePixels(bitmap)) << bytes->size();
    }
  }
}

}  // namespace

}  // namespace image_bounds_test
