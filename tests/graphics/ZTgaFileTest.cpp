/*
 * Builds TGA images byte by byte and checks what the bitmap loader makes of them. A header struct
 * is serialized first, then an optional colour map, then pixel values either plain or packed into
 * run-length packets; the same values pass through a separate model of the decoding to give the
 * expected words. Loading is tried from a file on disk, from memory and from a plain or deflated
 * resource. The remaining tests feed hand-written bytes, broken headers and truncated data, and
 * compare the pixels or the exact exception message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZTestImage.h"

namespace tga_file_test {

namespace {

using testsupport::Bytes;

// The defaults describe an uncompressed true-colour image of 32 bits a pixel with its top row
// first (bit 0x20 of the descriptor). A test therefore sets just the fields in which its image
// differs, but width and height start at 0 and give an empty picture unless set.
struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t imageType = 2;
  uint16_t mapLength = 0;
  uint8_t mapEntryBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 32;
  uint8_t descriptor = 0x20;
};

// The result is 18 bytes whatever the fields hold, with 16-bit fields little-endian. The first map
// index and the image origin are written as 0 and cannot be set through the struct.
Bytes TgaBytes(const TgaHeader& h) {
  Bytes out = {h.idLength, h.mapType, h.imageType, 0, 0};
  testsupport::PutLE16(out, h.mapLength);
  out.push_back(h.mapEntryBits);
  testsupport::PutLE16(out, 0);
  testsupport::PutLE16(out, 0);
  testsupport::PutLE16(out, h.width);
  testsupport::PutLE16(out, h.height);
  out.push_back(h.depth);
  out.push_back(h.descriptor);
  return out;
}

// A pixel value of the depth as stored (little-endian), and the word a
// reader must make of it.
Bytes StoredValue(uint32_t v, int depth) {
  Bytes out;
  // At depth 24 three bytes are written and the top byte is dropped: 0xFF302010 is stored as 10 20
  // 30.
  for (int i = 0; i < depth / 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

uint32_t ExpectedWord(uint32_t v, int depth, const std::vector<uint32_t>& palette) {
  switch (depth) {
    case 0: return palette[v & 0xFF];  // colour-mapped: an index
    // The product copies the grey value into all three colour channels, so 0x42 gives 0xFF424242.
    case 8: return 0xFF000000u | (v & 0xFF) * 0x010101u;
    case 16:
      // Five-bit channels are shifted up without filling the low three bits, so 31 becomes 0xF8
      // and not 0xFF.
      return ((v & 0x8000) ? 0x80000000u : 0) | ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
    case 24: return 0xFF000000u | (v & 0xFFFFFF);
    default: return v;
  }
}

// Packets: runs of three or more equal values as run packets, the rest raw.
Bytes RunLengthPackets(const std::vector<uint32_t>& values, int bytesPerValue) {
  Bytes out;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < bytesPerValue; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  size_t i = 0;
  while (i < values.size()) {
    // The count is stored less one in seven bits, which limits a packet to 128 values; five equal
    // ones give the byte 0x84.
    size_t run = 1;
    while (i + run < values.size() && run < 128 && values[i + run] == values[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      put(values[i]);
      i += run;
      continue;
    }
    size_t raw = 1;
    // The raw packet ends just before three equal values, leaving them to the next run. For 1 2 3
    // 3 3 it takes 1 and 2 (count byte 0x01), and the next turn writes 0x82 and a single 3. The
    // size test comes first so that the look-ahead stays inside the vector.
    while (i + raw < values.size() && raw < 128 &&
           !(i + raw + 2 < values.size() && values[i + raw] == values[i + raw + 1] &&
             values[i + raw] == values[i + raw + 2]))
      ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    for (size_t k = 0; k < raw; ++k) put(values[i + k]);
    i += raw;
  }
  return out;
}

ZBitmap LoadTga(const Bytes& file) {
  ZBlockStream stream;
  stream.Attach(file.data(), static_cast<int64_t>(file.size()));
  ZBitmap bitmap;
  bitmap.LoadTGA(stream);
  return bitmap;
}

std::string LoadTgaMessage(const Bytes& file) {
  return testsupport::ThrownMessage([&] { LoadTga(file); });
}

TEST(ZTgaFileTest, EveryDepthAndColourMapDecodesUncompressedAndRunLengthBothRowOrders) {
  struct Case {
    int depth;        // 0: colour-mapped
    int mapEntryBits;  // colour-mapped only
  };
  const Case cases[] = {{8, 0}, {16, 0}, {24, 0}, {32, 0}, {0, 24}, {0, 32}};
  testsupport::TempFolder folder;
  constexpr uint16_t kWidth = 11, kHeight = 7;
  uint32_t seed = 3;
  for (const Case& c : cases)
    for (const bool runLength : {false, true})
      for (const bool topDown : {false, true}) {
        const std::string what = "depth " + std::to_string(c.depth) + " map " + std::to_string(c.mapEntryBits) +
                                 (runLength ? " rle" : " raw") + (topDown ? " top-down" : " bottom-up");
        TgaHeader h;
        h.width = kWidth;
        h.height = kHeight;
        // Types 1, 2 and 3 are colour-mapped, true-colour and grey; adding 8 marks run-length
        // data, so packed grey is 11.
        h.imageType = static_cast<uint8_t>((c.depth == 0 ? 1 : (c.depth == 8 ? 3 : 2)) | (runLength ? 8 : 0));
        h.depth = static_cast<uint8_t>(c.depth == 0 ? 8 : c.depth);
        h.descriptor = topDown ? 0x20 : 0x00;
        std::vector<uint32_t> palette(256, 0xFFFFFFFFu);
        Bytes map;
        if (c.depth == 0) {
          h.mapType = 1;
          h.mapLength = 40;
          h.mapEntryBits = static_cast<uint8_t>(c.mapEntryBits);
          for (uint32_t k = 0; k < 40; ++k) {
            uint32_t v = testsupport::ImageHash(k, 9, seed);
            // Three stored bytes carry no alpha, so the expected entry is opaque; 32-bit entries
            // keep the alpha from the hash.
            if (c.mapEntryBits == 24) v |= 0xFF000000u;
            palette[k] = v;
            const Bytes stored = StoredValue(v, c.mapEntryBits);
            map.insert(map.end(), stored.begin(), stored.end());
          }
        }
        // File order: rows from the bottom unless top-down. Columns 6 to 10
        // of every row are equal, so the packets hold runs and raw values.
        std::vector<uint32_t> values;
        std::vector<uint32_t> expected(kWidth * kHeight);
        // Depth 32 needs its own branch because shifting a 32-bit value by 32 is undefined.
        const uint32_t mask = c.depth == 0 ? 0x3F : (c.depth == 32 ? 0xFFFFFFFFu : (1u << h.depth) - 1);
        for (int row = 0; row < kHeight; ++row) {
          // values follows the file's row order while expected is indexed from the top: in a
          // bottom-up file the first row written is y = 6.
          const int y = topDown ? row : kHeight - 1 - row;
          for (int x = 0; x < kWidth; ++x) {
            uint32_t v = testsupport::ImageHash(static_cast<uint32_t>(x < 6 ? x : 6), static_cast<uint32_t>(y), seed) & mask;
            // The mask leaves 0 to 63, and the remainder keeps each index inside the 40 entries
            // written to the map.
            if (c.depth == 0) v %= 40;
            values.push_back(v);
            expected[static_cast<size_t>(y * kWidth + x)] = ExpectedWord(v, c.depth, palette);
          }
        }
        // This must follow both the palette and the pixels, which share one seed. Each image thus
        // gets its own content and file name: the first is hashed with 3 and saved as image4.tga.
        ++seed;
        Bytes file = TgaBytes(h);
        file.insert(file.end(), map.begin(), map.end());
        const int bytesPerValue = h.depth / 8;
        if (runLength) {
          const Bytes packets = RunLengthPackets(values, bytesPerValue);
          file.insert(file.end(), packets.begin(), packets.end());
        } else {
          for (const uint32_t v : values) {
            const Bytes stored = StoredValue(v, h.depth);
            file.insert(file.end(), stored.begin(), stored.end());
          }
        }
        const std::string path = folder.Path("image" + std::to_string(seed) + ".tga");
        testsupport::WriteBytes(path, file);
        ZBitmap fromFile;
        fromFile.LoadTGAFile(testsupport::PathText(path));
        ZBitmap fromMemory = LoadTga(file);
        for (const ZBitmap* bitmap : {&fromFile, &fromMemory}) {
          ASSERT_EQ(bitmap->Width(), kWidth) << what;
          ASSERT_EQ(bitmap->Height(), kHeight) << what;
          ASSERT_EQ(bitmap->IsPaletteMode(), c.depth == 0) << what;
          // The copy is resolved because the loaded bitmap is reached through a const pointer;
          // colour-mapped images can then be compared as pixel words like the others.
          ZBitmap resolved(*bitmap);
          resolved.ResolvePalette();
          for (int i = 0; i < kWidth * kHeight; ++i)
            ASSERT_EQ(resolved.Pixels()[i], expected[static_cast<size_t>(i)]) << what << " pixel " << i;
          EXPECT_EQ(bitmap->GetClip(), bitmap->Bounds()) << what;
        }
      }
}

TEST(ZTgaFileTest, PixelValuesPacketsAndMapsFollowTheFormat) {
  // 16-bit words: the top bit is half alpha, five bits a channel.
  TgaHeader h;
  h.width = 2;
  h.height = 1;
  h.depth = 16;
  Bytes file = TgaBytes(h);
  testsupport::PutLE16(file, 0x8000);
  testsupport::PutLE16(file, 0x7FFF);
  ZBitmap words = LoadTga(file);
  EXPECT_EQ(words.Pixel(0, 0), 0x80000000u);
  EXPECT_EQ(words.Pixel(1, 0), 0x00F8F8F8u);

  // One run packet 0x83: four equal opaque pixels.
  h = TgaHeader{};
  h.imageType = 10;
  h.width = 4;
  h.height = 1;
  h.depth = 24;
  file = TgaBytes(h);
  // The colour bytes are stored blue, green, red, so 10 20 30 reads as 0xFF302010.
  file.insert(file.end(), {0x83, 0x10, 0x20, 0x30});
  ZBitmap run = LoadTga(file);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(run.Pixel(x, 0), 0xFF302010u) << x;

  // A packet reaching past the last pixel is cut there.
  h.width = 2;
  h.height = 2;
  file = TgaBytes(h);
  // The header still says type 10 at 24 bits. Count byte 0xFF announces 128 pixels where the
  // picture has room for 4.
  file.insert(file.end(), {0xFF, 1, 2, 3});
  ZBitmap cut = LoadTga(file);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cut.Pixels()[i], 0xFF030201u);

  // A 2-entry map: the other 254 entries are opaque white. A 200-byte ID
  // lies between the header and the map.
  h = TgaHeader{};
  h.idLength = 200;
  h.mapType = 1;
  h.imageType = 1;
  h.mapLength = 2;
  h.mapEntryBits = 24;
  h.width = 3;
  h.height = 1;
  h.depth = 8;
  file = TgaBytes(h);
  file.insert(file.end(), 200, 0xEE);
  // Six map bytes are followed by the indices 0, 1 and 9. Index 9 lies beyond the stored map but
  // is kept as it is, since entry 9 exists as one of the white ones. Had the ID not been skipped,
  // the palette would start with 0xEE bytes.
  file.insert(file.end(), {1, 2, 3, 4, 5, 6, 0, 1, 9});
  ZBitmap mapped = LoadTga(file);
  ASSERT_TRUE(mapped.IsPaletteMode());
  EXPECT_EQ(mapped.Palette()[0], 0xFF030201u);
  EXPECT_EQ(mapped.Palette()[1], 0xFF060504u);
  for (int k = 2; k < 256; ++k) EXPECT_EQ(mapped.Palette()[k], 0xFFFFFFFFu) << k;
  EXPECT_EQ(mapped.Indices()[0], 0);
  EXPECT_EQ(mapped.Indices()[1], 1);
  EXPECT_EQ(mapped.Indices()[2], 9);

  // Depth 15 is read as nothing: the stated size, opaque white.
  h = TgaHeader{};
  h.width = 3;
  h.height = 2;
  h.depth = 15;
  file = TgaBytes(h);
  // Twelve bytes would be enough for six 16-bit pixels, so the white result cannot come from a
  // lack of data.
  file.insert(file.end(), 12, 0x00);
  ZBitmap unknown = LoadTga(file);
  ASSERT_EQ(unknown.Width(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(unknown.Pixels()[i], 0xFFFFFFFFu);

  // A side of 0 is an empty picture, whatever follows.
  h.width = 0;
  h.depth = 32;
  file = TgaBytes(h);
  file.insert(file.end(), 64, 0x11);
  EXPECT_TRUE(LoadTga(file).IsEmpty());
}

TEST(ZTgaFileTest, BadHeadersAndShortDataRaiseTheirMessages) {
  const std::string invalid = "Invalid file contents. Invalid TGA header.";
  struct Case {
    const char* name;
    TgaHeader header;
    size_t dataBytes;
    std::string message;
  };
  // The map cases come with more data than their maps and single pixel need (257 * 3 + 1 = 772 of
  // 1000 bytes), so the header alone can be the reason for the refusal.
  TgaHeader map257{};
  map257.mapType = 1, map257.imageType = 1, map257.mapLength = 257, map257.mapEntryBits = 24;
  map257.width = 1, map257.height = 1, map257.depth = 8;
  TgaHeader map16 = map257;
  map16.mapLength = 4, map16.mapEntryBits = 16;
  TgaHeader map28 = map16;
  map28.mapEntryBits = 28;
  TgaHeader short32{};
  short32.width = 3, short32.height = 2;
  TgaHeader short8 = short32;
  short8.depth = 8;
  TgaHeader shortMap = short8;
  shortMap.mapType = 1, shortMap.imageType = 1, shortMap.mapLength = 2, shortMap.mapEntryBits = 32;
  TgaHeader shortIndices = shortMap;
  shortIndices.mapLength = 0;
  // The 3 x 2 pictures are each one byte short: 32-bit pixels need 24 bytes, grey pixels or
  // indices 6, and a map of two 32-bit entries 8. With a map length of 0 the index data starts
  // right after the header, so that case gets past the map and fails on the indices, with a
  // different message from the grey one.
  const Case cases[] = {
      {"257 map entries", map257, 1000, invalid},
      {"16-bit map entries", map16, 100, invalid},
      {"28-bit map entries", map28, 100, invalid},
      {"32-bit pixels one byte short", short32, 23, "TGA image file is corrupt."},
      {"grey pixels short", short8, 5, "Could not read the required data from stream."},
      {"map entries short", shortMap, 7, "Could not read the required data from stream."},
      {"index bytes short", shortIndices, 5, "TGA image file is corrupt."},
  };
  for (const Case& c : cases) {
    Bytes file = TgaBytes(c.header);
    file.insert(file.end(), c.dataBytes, 0x42);
    EXPECT_EQ(LoadTgaMessage(file), c.message) << c.name;
  }
  EXPECT_EQ(LoadTgaMessage({}), "Invalid file contents. No TGA header present.");
  // Seventeen bytes are one less than a full header.
  EXPECT_EQ(LoadTgaMessage(Bytes(17, 0)), "Invalid file contents. No TGA header present.");
}

TEST(ZTgaFileTest, ResourcesAreReadPlainOrInflated) {
  TgaHeader h;
  h.width = 2;
  h.height = 2;
  Bytes file = TgaBytes(h);
  for (const uint32_t w : {0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u}) testsupport::PutLE32(file, w);
  const Bytes packed = testsupport::Deflate(file, 9);
  for (const bool compressed : {false, true}) {
    // Both vectors outlive the resource, which is given a pointer into one of them.
    const Bytes& stored = compressed ? packed : file;
    ZResource resource(ZString("knob.tga"), stored.data(), static_cast<int64_t>(stored.size()), compressed, nullptr);
    ZBitmap bitmap;
    bitmap.LoadTGAResource(resource);
    ASSERT_EQ(bitmap.Width(), 2) << compressed;
    EXPECT_EQ(bitmap.Pixel(0, 0), 0x01020304u) << compressed;
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x0D0E0F10u) << compressed;
  }
}

TEST(ZTgaFileTest, HeadersAboveThePixelCapAreRefusedBeforeAnythingIsAllocated) {
  for (const bool mapped : {false, true})
    for (const bool runLength : {false, true}) {
      TgaHeader h;
      // 65535 * 65535 is 4294836225 pixels, more than a signed 32-bit product can hold and over 17
      // GB at four bytes each.
      h.width = 65535;
      h.height = 65535;
      if (mapped) h.mapType = 1, h.mapLength = 1, h.mapEntryBits = 24, h.depth = 8;
      if (runLength) h.imageType = static_cast<uint8_t>(h.imageType | 8);
      const Bytes file = TgaBytes(h);
      const int64_t before = testsupport::AnonymousResidentBytes();
      // The file ends after its header, so getting the header message and not one about short data
      // shows that the size is judged before map or pixels are read.
      EXPECT_EQ(LoadTgaMessage(file), "Invalid file contents. Invalid TGA header.");
      // Growth of up to 64 MiB is tolerated, since unrelated allocations can also move the
      // resident size.
      EXPECT_LT(testsupport::AnonymousResidentBytes() - before, int64_t{64} << 20);
    }
}

}  // namespace

}  // namespace tga_file_test
