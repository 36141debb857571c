/*
 * These tests build small PNG pictures with known samples, load them into bitmaps and compare each
 * pixel or index and each palette entry with values worked out independently of the reader.
 * MakePicture produces both the rows to encode and the words to expect, and ExpectPicture compares
 * the two after a load from a file or from memory. The saving tests go the other way: a bitmap is
 * written, its stored samples are inspected directly, and the file is loaded again. The remaining
 * tests feed empty bitmaps, cut or garbled data and oversized headers, and expect fixed error
 * messages.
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
#include "tests/support/ZTestImage.h"

namespace png_file_test {

namespace {

using testsupport::Bytes;

// Samples stored for one pixel. Grey and palette pictures both take the default, since a palette
// pixel is a single index.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// What png_set_scale_16 makes of a sample, and what widening makes of a
// grey sample below 8 bits.
uint32_t To8Bits(uint32_t v, int depth) {
  // Rounds to the nearest value instead of dropping the low byte: 200 gives (51000 + 32767) /
  // 65535 = 1, where 200 >> 8 would give 0. The largest product, 65535 * 255, fits in 32 bits.
  if (depth == 16) return (v * 255 + 32767) / 65535;
  // The division is exact, because 255 is a multiple of 1, 3 and 15, the largest samples at depths
  // 1, 2 and 4.
  if (depth < 8) return v * 255 / ((1u << depth) - 1);
  return v;
}

// A test picture: samples[y][x * channels + c] at the file's depth, packed
// into rows, with the 8-bit words a correct reader must give.
struct Picture {
  testsupport::PngSpec spec;
  std::vector<uint32_t> expected;  // pixels, or indices in palette mode
  // Left empty for colour pictures; ExpectPicture takes a filled palette as the sign that the
  // bitmap must be in palette mode.
  std::vector<uint32_t> palette;   // palette mode only
};

Picture MakePicture(int colourType, int depth, bool interlaced, uint32_t width, uint32_t height, uint32_t seed) {
  Picture p;
  p.spec.width = width;
  p.spec.height = height;
  p.spec.colourType = colourType;
  p.spec.bitDepth = depth;
  p.spec.interlaced = interlaced;
  const int channels = Channels(colourType);
  // At depth 8 a palette picture gets 200 entries, not 256, so the load must also fill entries the
  // file does not supply.
  const uint32_t limit = colourType == PNG_COLOR_TYPE_PALETTE ? std::min(1u << depth, 200u) : (1u << depth);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t k = 0; k < limit; ++k) {
      const uint32_t h = testsupport::ImageHash(k, 0, seed + 1);
      p.spec.palette.push_back(png_color{static_cast<png_byte>(h >> 16), static_cast<png_byte>(h >> 8),
                                         static_cast<png_byte>(h)});
    }
    // Entries past the end of the file's palette are expected to be opaque white.
    p.palette.assign(256, 0xFFFFFFFFu);
    for (uint32_t k = 0; k < limit; ++k)
      p.palette[k] = 0xFF000000u | static_cast<uint32_t>(p.spec.palette[k].red) << 16 |
                     static_cast<uint32_t>(p.spec.palette[k].green) << 8 | p.spec.palette[k].blue;
    // A tRNS chunk may not have more entries than the palette, so the two-entry palette of depth 1
    // goes without one.
    if (limit >= 4) {
      p.spec.alphas = {0, 77, 200};  // a 3-entry tRNS: the other entries stay opaque
      for (uint32_t k = 0; k < 3; ++k) p.palette[k] = (p.palette[k] & 0xFFFFFFu) | uint32_t{p.spec.alphas[k]} << 24;
    }
  } else if (colourType == PNG_COLOR_TYPE_GRAY) {
    // Grey pictures without alpha load as palette bitmaps too, at each depth, with entry k being
    // the opaque grey k.
    for (uint32_t k = 0; k < 256; ++k) p.palette.push_back(0xFF000000u | k << 16 | k << 8 | k);
  }
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row;
    uint32_t bits = 0;
    int used = 0;
    for (uint32_t x = 0; x < width; ++x) {
      // The preset 255 is the alpha of RGB pictures, whose three channels never overwrite the
      // fourth slot.
      uint32_t v8[4] = {0, 0, 0, 255};
      for (int c = 0; c < channels; ++c) {
        // Multiplying the seed by 4 leaves room for channel numbers 0 to 3, so no two channels or
        // seeds share a hash input.
        const uint32_t v = testsupport::ImageHash(x, y, seed * 4 + static_cast<uint32_t>(c)) % limit;
        if (depth == 16) {
          // PNG stores 16-bit samples high byte first.
          row.push_back(static_cast<uint8_t>(v >> 8));
          row.push_back(static_cast<uint8_t>(v));
        } else if (depth == 8) {
          row.push_back(static_cast<uint8_t>(v));
        } else {
          // Leftmost pixels go into the highest bits. Depths 1, 2 and 4 divide 8, so the count
          // reaches exactly 8 and a sample never straddles two bytes.
          bits = bits << depth | v;
          used += depth;
          if (used == 8) {
            row.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            used = 0;
          }
        }
        // Palette indices are compared as they are; scaling them would point at other entries.
        v8[c] = colourType == PNG_COLOR_TYPE_PALETTE ? v : To8Bits(v, depth);
      }
      switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: p.expected.push_back(v8[0]); break;
        // The second sample is the alpha, and the grey value is repeated in red, green and blue.
        case PNG_COLOR_TYPE_GRAY_ALPHA: p.expected.push_back(v8[1] << 24 | v8[0] << 16 | v8[0] << 8 | v8[0]); break;
        default: p.expected.push_back(v8[3] << 24 | v8[0] << 16 | v8[1] << 8 | v8[2]); break;
      }
    }
    // Moves the leftover samples to the top of the last byte. At width 13 and depth 1 that byte
    // holds 5 bits, which are shifted left by 3.
    if (used) row.push_back(static_cast<uint8_t>(bits << (8 - used)));
    p.spec.rows.push_back(row);
  }
  return p;
}

// The size and mode are asserted first because the loops below index the bitmap by the picture's
// dimensions. A failed assertion leaves only this helper; the calling test goes on.
void ExpectPicture(const ZBitmap& bitmap, const Picture& p, const std::string& what) {
  ASSERT_EQ(bitmap.Width(), static_cast<int32_t>(p.spec.width)) << what;
  ASSERT_EQ(bitmap.Height(), static_cast<int32_t>(p.spec.height)) << what;
  const bool palette = !p.palette.empty();
  ASSERT_EQ(bitmap.IsPaletteMode(), palette) << what;
  int wrong = 0;
  for (size_t i = 0; i < p.expected.size(); ++i) {
    const uint32_t got = palette ? bitmap.Indices()[i] : bitmap.Pixels()[i];
    // Reports at most three wrong pixels, so one broken decoder path does not flood the log.
    if (got != p.expected[i] && ++wrong <= 3)
      ADD_FAILURE() << what << " pixel " << i << ": " << std::hex << got << " != " << p.expected[i];
  }
  if (palette) {
    for (int k = 0; k < 256; ++k) EXPECT_EQ(bitmap.Palette()[k], p.palette[static_cast<size_t>(k)]) << what << " entry " << k;
  }
  // A load must also leave the clip covering the whole new bitmap, whatever size it had before.
  EXPECT_EQ(bitmap.GetClip(), bitmap.Bounds()) << what;
}

TEST(ZPngFileTest, EveryColourTypeAndDepthDecodesToTheWrittenPixelsFromFilesAndMemory) {
  struct Case {
    int colourType, depth;
    bool interlaced;
  };
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1, false},       {PNG_COLOR_TYPE_GRAY, 2, false},       {PNG_COLOR_TYPE_GRAY, 4, false},
      {PNG_COLOR_TYPE_GRAY, 8, false},       {PNG_COLOR_TYPE_GRAY, 16, false},      {PNG_COLOR_TYPE_RGB, 8, false},
      {PNG_COLOR_TYPE_RGB, 16, false},       {PNG_COLOR_TYPE_PALETTE, 1, false},    {PNG_COLOR_TYPE_PALETTE, 2, false},
      {PNG_COLOR_TYPE_PALETTE, 4, false},    {PNG_COLOR_TYPE_PALETTE, 8, false},    {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, true},   {PNG_COLOR_TYPE_PALETTE, 4, true},     {PNG_COLOR_TYPE_GRAY, 2, true},
  };
  testsupport::TempFolder folder;
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const std::string what = "type " + std::to_string(c.colourType) + " depth " + std::to_string(c.depth) +
                             (c.interlaced ? " interlaced" : "");
    // 13 x 11: rows that do not fill their last byte, and every Adam7 pass.
    const Picture p = MakePicture(c.colourType, c.depth, c.interlaced, 13, 11, seed++);
    const Bytes file = testsupport::EncodePng(p.spec);
    const std::string path = folder.Path("picture" + std::to_string(seed) + ".png");
    testsupport::WriteBytes(path, file);

    ZBitmap fromFile;
    fromFile.LoadPNGFile(testsupport::PathText(path));
    ExpectPicture(fromFile, p, what + " (file)");

    ZBitmap fromMemory(3, 3);  // replaced, whatever it held
    ZBlockStream stream;
    stream.Attach(file.data(), static_cast<int64_t>(file.size()));
    fromMemory.LoadPNG(stream);
    ExpectPicture(fromMemory, p, what + " (memory)");
  }
}

TEST(ZPngFileTest, TwoBitGreyGivesTheGreyPaletteAndEvenlySpreadIndices) {
  testsupport::PngSpec spec;
  spec.width = 4;
  spec.height = 1;
  spec.colourType = PNG_COLOR_TYPE_GRAY;
  spec.bitDepth = 2;
  // 0x1B is 00 01 10 11 in binary, read from the left.
  spec.rows = {{0x1B}};  // samples 0, 1, 2, 3
  const Bytes file = testsupport::EncodePng(spec);
  ZBlockStream stream;
  stream.Attach(file.data(), static_cast<int64_t>(file.size()));
  ZBitmap bitmap;
  bitmap.LoadPNG(stream);
  ASSERT_TRUE(bitmap.IsPaletteMode());
  // Each sample is v * 255 / 3, so the indices themselves are grey levels and select the matching
  // palette entries.
  const uint8_t expected[] = {0, 85, 170, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.Indices()[x], expected[x]);
  for (uint32_t k = 0; k < 256; ++k) EXPECT_EQ(bitmap.Palette()[k], 0xFF000000u | k * 0x010101u);
}

TEST(ZPngFileTest, SavedBitmapsReadBackThroughLibpngWithTheSameBytes) {
  testsupport::TempFolder folder;
  const ZString path = testsupport::PathText(folder.Path("saved.png"));

  ZBitmap colour(17, 9);
  testsupport::FillPatterned(colour, 5, false);
  colour.SavePNGFile(path);
  const testsupport::PngImage stored = testsupport::DecodePngPlain(testsupport::ReadBytes(folder.Path("saved.png")));
  ASSERT_EQ(stored.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
  ASSERT_EQ(stored.bitDepth, 8);
  ASSERT_EQ(stored.width, 17u);
  ASSERT_EQ(stored.height, 9u);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 17; ++x) {
      // The file holds the bytes as red, green, blue, alpha, while a bitmap word has alpha on top,
      // so the word is put together by hand before comparing.
      const uint8_t* rgba = stored.rows[static_cast<size_t>(y)].data() + x * 4;
      const uint32_t word = uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
      ASSERT_EQ(word, colour.Pixel(x, y)) << x << "," << y;
    }
  ZBitmap back;
  back.LoadPNGFile(path);
  EXPECT_TRUE(testsupport::SamePixels(back, colour));

  // Palette bitmaps: type 3 with all 256 entries, tRNS only when needed.
  for (const bool translucent : {false, true}) {
    ZColor palette[ZBitmap::kPaletteEntries];
    // The shift binds tighter than the OR: 24 hash bits remain and the alpha is 255, so the first
    // round has no translucent entry.
    for (uint32_t k = 0; k < 256; ++k) palette[k] = ZColor(0xFF000000u | testsupport::ImageHash(k, 1, 2) >> 8);
    if (translucent) palette[7].SetAlpha(9);
    ZBitmap indexed;
    indexed.SetSizePalette(6, 5);
    for (int k = 0; k < 256; ++k) indexed.Palette()[k] = palette[k].Word();
    // The cast wraps at 256, so i = 7 gives 259 - 256 = 3. None of the 30 pixels uses index 7, so
    // the tRNS chunk expected below has to follow from the palette alone.
    for (int i = 0; i < 30; ++i) indexed.Indices()[i] = static_cast<uint8_t>(i * 37);
    indexed.SavePNGFile(path);
    const testsupport::PngImage image = testsupport::DecodePngPlain(testsupport::ReadBytes(folder.Path("saved.png")));
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.palette.size(), 256u);
    EXPECT_EQ(image.hasTrns, translucent);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)], indexed.Indices()[y * 6 + x]);
    ZBitmap reread;
    reread.LoadPNGFile(path);
    ASSERT_TRUE(reread.IsPaletteMode());
    for (int k = 0; k < 256; ++k) EXPECT_EQ(reread.Palette()[k], indexed.Palette()[k]) << k;
  }
}

TEST(ZPngFileTest, EmptyBitmapsAndDamagedFilesRaiseTheirMessages) {
  const ZBitmap empty(0, 5);
  ZBlockStream sink;
  EXPECT_EQ(testsupport::ThrownMessage([&] { empty.SavePNG(sink); }), "Empty image cannot be saved to PNG.");

  const Picture p = MakePicture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 20, 20, 3);
  const Bytes file = testsupport::EncodePng(p.spec);
  // The cuts are no data, the bare signature, 7 bytes past the 33 of signature and IHDR, half the
  // file, and the end. An IEND chunk has 12 bytes, so cutting 13 also damages the chunk before it.
  for (const size_t length : {size_t{0}, size_t{8}, size_t{40}, file.size() / 2, file.size() - 13}) {
    ZBlockStream stream;
    stream.Attach(file.data(), static_cast<int64_t>(length));
    ZBitmap bitmap;
    EXPECT_EQ(testsupport::ThrownMessage([&] { bitmap.LoadPNG(stream); }), "Error loading a PNG file.") << length;
  }
  Bytes garbled = file;
  // Starting at byte 60 spares the signature and IHDR, so the header still reads well and the
  // damage is met later. XOR with a nonzero value changes each byte it touches.
  for (size_t i = 60; i < garbled.size() - 20; i += 7) garbled[i] ^= 0x5A;
  ZBlockStream stream;
  stream.Attach(garbled.data(), static_cast<int64_t>(garbled.size()));
  ZBitmap bitmap;
  EXPECT_EQ(testsupport::ThrownMessage([&] { bitmap.LoadPNG(stream); }), "Error loading a PNG file.");
}

// The signature, an IHDR of the given size and the start of an IDAT chunk:
// all that png_read_info reads.
Bytes PngHeaderOnly(uint32_t width, uint32_t height) {
  // The last four bytes are the length of the IHDR data, 13; the chunk type does not count towards
  // it.
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  Bytes chunk = {'I', 'H', 'D', 'R'};
  for (const uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(v >> shift));
  // Depth 8, colour type 6 (RGB with alpha), then the compression, filter and interlace bytes.
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  // The checksum covers the chunk type and data but not the length. It has to be right, or the
  // header would be refused for the checksum and not for its size.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  out.insert(out.end(), chunk.begin(), chunk.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
  // The IDAT chunk announces 4096 bytes and none follow.
  out.insert(out.end(), {0, 0, 0x10, 0, 'I', 'D', 'A', 'T'});
  return out;
}

TEST(ZPngFileTest, HeadersAboveThePixelCapAreRefusedBeforeAnythingIsAllocated) {
  // 8193 x 8193 is just above 8192 x 8192. 2000000 x 1 has only two million pixels, so that case
  // rests on the width alone.
  for (const auto& [width, height] : {std::pair{100000u, 100000u}, std::pair{8193u, 8193u}, std::pair{2000000u, 1u}}) {
    const Bytes file = PngHeaderOnly(width, height);
    ZBlockStream stream;
    stream.Attach(file.data(), static_cast<int64_t>(file.size()));
    ZBitmap bitmap;
    const int64_t before = testsupport::AnonymousResidentBytes();
    EXPECT_EQ(testsupport::ThrownMessage([&] { bitmap.LoadPNG(stream); }), "Error loading a PNG file.") << width;
    // Missing pixel data raises the same message, so the message alone does not show when the load
    // gave up. An 8193 x 8193 bitmap takes about 256 MiB at 4 bytes a pixel, far above this limit.
    EXPECT_LT(testsupport::AnonymousResidentBytes() - before, int64_t{64} << 20) << width;
    EXPECT_TRUE(bitmap.IsEmpty());
  }
}

}  // namespace

}  // namespace png_file_test
