/*
 * Builds mask streams byte by byte and checks what ZAlphaMask makes of them, then checks its
 * coloured bitmap, stretching and resizing. MaskStream writes the header and coverage, and
 * ReadMessage runs Read on them and turns a ZException into its text, so that success and refusal
 * compare as strings. MakeOld and ExpectOld bracket a failing read to show that the earlier mask
 * survived. A failure in the header leaves the mask alone, while one in the coverage has already
 * replaced it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "system/ZZlibStream.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZTestImage.h"

namespace alpha_mask_test {

namespace {

// Low byte first, whatever the machine's own order. The cast to unsigned makes the shifts of a
// negative value plain: -1 becomes four 0xFF bytes.
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
}

// The header is 4 + 4 * 4 = 20 bytes. The coverage is appended as given, not held to width *
// height, which is how the tests make streams that are too short for their size.
std::vector<uint8_t> MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage) {
  std::vector<uint8_t> bytes = {'M', 'A', 'S', 'K'};
  AppendInt32(bytes, width);
  AppendInt32(bytes, height);
  AppendInt32(bytes, 0x11111111);  // reserved words: read and ignored
  AppendInt32(bytes, -1);
  bytes.insert(bytes.end(), coverage.begin(), coverage.end());
  return bytes;
}

// The message Read raises, or "" when it reads the mask.
ZString ReadMessage(ZAlphaMask& mask, const std::vector<uint8_t>& bytes) {
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    mask.Read(stream);
  } catch (const ZException& e) {
    return e.Message();
  }
  return ZString();
}

// A mask of 3 x 2 with known bytes and the changed mark clear.
void MakeOld(ZAlphaMask& mask) {
  mask.SetSize(3, 2);
  for (int32_t i = 0; i < 6; ++i) mask.Coverage()[i] = static_cast<uint8_t>(200 + i);
  mask.ClearChanged();
}

// A wrong size ends this helper at once, so the six bytes are read only from a mask that has them;
// the caller goes on.
void ExpectOld(const ZAlphaMask& mask) {
  ASSERT_EQ(mask.Width(), 3);
  ASSERT_EQ(mask.Height(), 2);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(mask.Coverage()[i], 200 + i);
}

TEST(ZAlphaMaskTest, ReadsTheStreamFormInOrder) {
  ZAlphaMask mask;
  MakeOld(mask);
  EXPECT_EQ(ReadMessage(mask, MaskStream(2, 3, {1, 2, 3, 4, 5, 6})), ZString());
  ASSERT_EQ(mask.Width(), 2);
  ASSERT_EQ(mask.Height(), 3);
  EXPECT_EQ(mask.GetClip(), (ZRect{0, 0, 1, 2}));
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(mask.Coverage()[i], i + 1);
  // Rows follow one another without gaps: (1, 2) is byte 1 + 2 * 2 = 5, the sixth.
  EXPECT_EQ(mask.Value(1, 2), 6);
  EXPECT_FALSE(mask.IsChanged());  // reading leaves the mark to the caller

  // A zero side is a valid header: 0 * 7 pixels need no coverage bytes, and the read succeeds with
  // an empty mask.
  EXPECT_EQ(ReadMessage(mask, MaskStream(0, 7, {})), ZString());
  EXPECT_TRUE(mask.IsEmpty());
}

TEST(ZAlphaMaskTest, AFailingHeaderLeavesTheOldMask) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> badMagic = MaskStream(2, 3, {1, 2, 3, 4, 5, 6});
  badMagic[3] = 'X';
  std::vector<uint8_t> cut = MaskStream(2, 3, {});
  // 17 of the 20 header bytes: the magic, width and height are whole and the cut falls in the last
  // reserved word, so a size that has been read must not be applied yet.
  cut.resize(17);
  // 8193 * 8192 is 2^26 + 8192, just over the limit. 65536 * 65537 is 2^32 + 65536, which cut to
  // 32 bits would be 65536 and pass, so the product has to be taken wider.
  const Case cases[] = {
      {"bad magic", badMagic, "Alphamask stream content is invalid."},
      {"cut header", cut, "Could not read the required data from stream."},
      {"cut magic", {'M', 'A'}, "Could not read the required data from stream."},
      {"negative width", MaskStream(-1, 3, {}), "Alphamask stream content is invalid."},
      {"negative height", MaskStream(3, -5, {}), "Alphamask stream content is invalid."},
      {"above 2^26 pixels", MaskStream(8193, 8192, {}), "Alphamask stream content is invalid."},
      {"wrapping in 32 bits", MaskStream(65536, 65537, {}), "Alphamask stream content is invalid."},
  };
  for (const Case& c : cases) {
    ZAlphaMask mask;
    MakeOld(mask);
    EXPECT_EQ(ReadMessage(mask, c.bytes), ZString(c.message)) << c.what;
    ExpectOld(mask);
  }
}

TEST(ZAlphaMaskTest, AHugeHeaderAllocatesNothing) {
  std::vector<uint8_t> badMagic = MaskStream(2, 3, {});
  badMagic[0] = 'm';
  // 10^10 pixels claimed with 64 bytes behind them: the size must be refused before any memory is
  // reserved for it.
  const std::vector<uint8_t> huge = MaskStream(100000, 100000, std::vector<uint8_t>(64, 0xFF));
  ZAlphaMask mask;
  MakeOld(mask);
  // The refusal costs what a bad magic costs (the exception's message).
  int64_t refusalAllocations = 0;
  {
    const ZAllocationScope scope;
    ReadMessage(mask, badMagic);
    refusalAllocations = scope.Count();
  }
  const int64_t resident = testsupport::ResidentBytes();
  {
    const ZAllocationScope scope;
    EXPECT_EQ(ReadMessage(mask, huge), ZString("Alphamask stream content is invalid."));
    EXPECT_EQ(scope.Count(), refusalAllocations);
  }
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(testsupport::ResidentBytes() - resident, 16 << 20);
  }
  ExpectOld(mask);
}

TEST(ZAlphaMaskTest, ShortCoverageLeavesTheMissingBytesZero) {
  ZAlphaMask mask;
  // Old heap contents nearby: a mask of the same size filled first.
  mask.SetSize(4, 4);
  mask.Fill(0xEE);
  // Five of sixteen bytes. The header was good, so the old 0xEE coverage is gone even though the
  // read fails: the five that came are kept and the rest must be zero.
  EXPECT_EQ(ReadMessage(mask, MaskStream(4, 4, {9, 8, 7, 6, 5})),
            ZString("Could not read the required data from stream."));
  ASSERT_EQ(mask.Width(), 4);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(mask.Coverage()[i], i < 5 ? 9 - i : 0) << i;
}

TEST(ZAlphaMaskTest, LoadFromMemoryReadsCompressedAndPlainBlocks) {
  const std::vector<uint8_t> plain = MaskStream(3, 1, {10, 20, 30});
  ZBlockStream packed;
  {
    ZZlibStream deflating;
    deflating.Open(&packed, true, 100);
    deflating.Write(plain.data(), static_cast<int64_t>(plain.size()));
    deflating.Finish();
  }
  struct Case {
    const uint8_t* data;
    int64_t size;
    bool compressed;
  };
  const Case cases[] = {
      {packed.Data(), packed.GetSize(), true},
      {plain.data(), static_cast<int64_t>(plain.size()), true},  // said compressed, read as it is
      {plain.data(), static_cast<int64_t>(plain.size()), false},
  };
  for (const Case& c : cases) {
    ZAlphaMask mask;
    mask.LoadFromMemory(c.data, c.size, c.compressed);
    ASSERT_EQ(mask.Width(), 3);
    EXPECT_EQ(mask.Value(2, 0), 30);
  }
  ZAlphaMask mask;
  // Said to be plain, the packed bytes are read as a mask just as they stand and are refused.
  EXPECT_THROW(mask.LoadFromMemory(packed.Data(), packed.GetSize(), false), ZException);
}

TEST(ZAlphaMaskTest, TheColouredBitmapIsKeptForItsColourOnly) {
  ZAlphaMask mask;
  mask.SetSize(3, 1);
  const uint8_t coverage[3] = {255, 0, 100};
  std::memcpy(mask.Coverage(), coverage, 3);
  const ZColor red(0x80FF0000u);
  ZBitmap* bitmap = mask.GetColoredBitmap(red);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Pixel(0, 0), 0x80FF0000u);  // (128 + 1) x 255 >> 8 = 128
  // Zero coverage clears only the alpha; the colour bytes stay, as in the other pixels of this
  // bitmap.
  EXPECT_EQ(bitmap->Pixel(1, 0), 0x00FF0000u);
  EXPECT_EQ(bitmap->Pixel(2, 0), 0x32FF0000u);  // 129 x 100 >> 8 = 50
  // Asking again for the same colour must hand back the same bitmap, not build another.
  EXPECT_EQ(mask.GetColoredBitmap(red), bitmap);
  EXPECT_EQ(mask.ColourKey(), red);

  mask.Fill(255);  // the cache goes with the old coverage
  ZBitmap* rebuilt = mask.GetColoredBitmap(red);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(rebuilt->Pixel(x, 0), 0x80FF0000u) << x;
  ZBitmap* blue = mask.GetColoredBitmap(ZColor(0xFF0000FFu));
  EXPECT_EQ(blue->Pixel(1, 0), 0xFF0000FFu);

  mask.SetChanged();
  mask.Free();  // the key and the mark stay
  EXPECT_EQ(mask.ColourKey(), ZColor(0xFF0000FFu));
  EXPECT_TRUE(mask.IsChanged());
  EXPECT_EQ(mask.Coverage(), nullptr);
}

TEST(ZAlphaMaskTest, StretchAndResampling) {
  ZAlphaMask ramp;
  ramp.SetSize(256, 1);
  for (int32_t i = 0; i < 256; ++i) ramp.Coverage()[i] = static_cast<uint8_t>(i);
  ZAlphaMask copy;
  copy.SetSize(256, 1);
  ZRect all{0, 0, 255, 0};
  copy.StretchFrom(all, ramp, 0.0f, 0.0f, 255.0f, 0.0f, 255, 0);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(copy.Coverage()[i], i);  // (255 x (v + 1)) >> 8 = v

  // Bilinear between 0 and 255: trunc(127.5) = 127, then (255 x 128) >> 8.
  ZAlphaMask pair;
  pair.SetSize(2, 2);
  const uint8_t corners[4] = {0, 255, 0, 255};
  std::memcpy(pair.Coverage(), corners, 4);
  ZAlphaMask grown;
  grown.ResampleFrom(pair, 3, 2, 0);  // mode raised to bilinear
  EXPECT_EQ(grown.Value(0, 0), 0);
  EXPECT_EQ(grown.Value(1, 0), 127);
  EXPECT_EQ(grown.Value(2, 1), 255);
  EXPECT_TRUE(grown.IsChanged());

  ZAlphaMask patterned;
  patterned.SetSize(9, 7);
  testsupport::FillPatterned(patterned, 3);
  ZAlphaMask same;
  same.ResampleFrom(patterned, 9, 7, 2);
  // 9 * 7 = 63 bytes: at an unchanged size the result is an exact copy.
  EXPECT_EQ(std::memcmp(same.Coverage(), patterned.Coverage(), 63), 0);
  same.ClearChanged();
  // Resizing to the present size must not set the mark, hence the clearing just before.
  same.Resize(9, 7, 1);
  EXPECT_FALSE(same.IsChanged());
  same.Resize(4, 3, 1);
  EXPECT_EQ(same.Width(), 4);
  EXPECT_EQ(same.GetClip(), (ZRect{0, 0, 3, 2}));
  EXPECT_TRUE(same.IsChanged());
}

}  // namespace

}  // namespace alpha_mask_test
