/*
 * Builds ZIMG images byte by byte in memory and checks what ZBitmap and LoadZimgHalved make of
 * them, both when they load and when they must be refused. Small helpers at the top produce pixel
 * words, alpha planes and JPEGs, and wrap a load so that a failure comes back as its message text.
 * The tests then compare loaded pixels with references built separately, compare the halving
 * loader with the plain one, and run the two frame decoders on data coded here. Pixels are 32-bit
 * words with alpha in the top byte, then red, green and blue.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapHalving.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZTestImage.h"

namespace zimg_file_test {

namespace {

using testsupport::Bytes;

// Words are in row order, so pixel (x, y) is at y * width + x. The hash fills all 32 bits, so
// alpha varies as well as colour; a side of 0 gives an empty vector.
std::vector<uint32_t> PatternWords(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint32_t> words;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      words.push_back(testsupport::ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed));
  return words;
}

// Film-strip alphas: every frame of `period` rows a little off the first,
// as knob frames are.
Bytes StripAlphas(int32_t width, int32_t height, int32_t period) {
  // The sum is cut to a byte: x = 19 with y % period = 19 gives 247 + 133 = 380, stored as 124
  // before the noise of 0 to 3. The noise uses the full y, which is what makes the frames differ.
  // The period must not be 0, as it is a divisor.
  Bytes alphas;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      alphas.push_back(static_cast<uint8_t>(x * 13 + (y % period) * 7 + (testsupport::ImageHash(
                                                                             static_cast<uint32_t>(x),
                                                                             static_cast<uint32_t>(y), 4) & 3)));
  return alphas;
}

// An exception from the load passes through to the caller; the message helper below relies on
// that.
ZBitmap LoadZimg(const Bytes& blob) {
  ZBlockStream stream;
  stream.Attach(blob.data(), static_cast<int64_t>(blob.size()));
  ZBitmap bitmap;
  bitmap.LoadZIMG(stream);
  return bitmap;
}

// An empty string means that the load threw nothing; the loaded bitmap is dropped.
std::string LoadZimgMessage(const Bytes& blob) {
  return testsupport::ThrownMessage([&] { LoadZimg(blob); });
}

// Runs only the size reader, so its checks can be told apart from those of the full load.
std::string SizeMessage(const Bytes& blob) {
  return testsupport::ThrownMessage([&] {
    ZBlockStream stream;
    stream.Attach(blob.data(), static_cast<int64_t>(blob.size()));
    ZBitmap bitmap;
    bitmap.ReadZIMGSize(stream);
  });
}

// The samples are interleaved, three bytes to a pixel.
Bytes StripJpeg(int32_t width, int32_t height) {
  testsupport::JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.samples = testsupport::JpegTestSamples(width, height, 3, 11);
  return testsupport::EncodeJpeg(spec);
}

TEST(ZZimgFileTest, EveryPayloadTypeGivesTheOriginalPixelsAndAlphasFromFilesAndMemory) {
  constexpr int32_t kWidth = 20, kHeight = 100;
  const std::vector<uint32_t> pixels = PatternWords(kWidth, kHeight, 8);
  const Bytes jpeg = StripJpeg(kWidth, kHeight);
  // JPEG is lossy, so the expected colours come from a separate plain decode of the same bytes,
  // not from the samples that were encoded.
  const testsupport::JpegPlain plain = testsupport::DecodeJpegPlain(jpeg);
  const Bytes alphas = StripAlphas(kWidth, kHeight, 20);

  struct Case {
    const char* name;
    Bytes blob;
    bool lossless;
    bool withAlpha;
  };
  // Type 1 leaves both length words of the header at 0 and puts the JPEG straight after it.
  Bytes type1 = testsupport::ZimgHeader(kWidth, kHeight, 0, 1, 0, 0);
  type1.insert(type1.end(), jpeg.begin(), jpeg.end());
  const Case cases[] = {
      {"type 0", testsupport::ZimgLossless(kWidth, kHeight, pixels), true, false},
      {"type 1", type1, false, false},
      {"type 2 period 20", testsupport::ZimgJpegAlpha(kWidth, kHeight, 20, jpeg, alphas), false, true},
      {"type 2 period 0", testsupport::ZimgJpegAlpha(kWidth, kHeight, 0, jpeg, alphas), false, true},
      {"type 2 period of the whole strip", testsupport::ZimgJpegAlpha(kWidth, kHeight, kHeight, jpeg, alphas), false,
       true},
  };
  // A producer's zlib data is at the best level.
  ASSERT_EQ(cases[0].blob[36], 0x78);
  // The payload begins right after the 36 header bytes, so these two are the zlib stream's own
  // header.
  ASSERT_EQ(cases[0].blob[37], 0xDA);
  testsupport::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Path(std::string(c.name) + ".zimg");
    testsupport::WriteBytes(path, c.blob);
    ZBitmap fromFile;
    fromFile.LoadZIMGFile(testsupport::PathText(path));
    ZBitmap fromMemory = LoadZimg(c.blob);
    for (const ZBitmap* bitmap : {&fromFile, &fromMemory}) {
      ASSERT_EQ(bitmap->Width(), kWidth) << c.name;
      ASSERT_EQ(bitmap->Height(), kHeight) << c.name;
      for (int32_t i = 0; i < kWidth * kHeight; ++i) {
        const uint8_t* rgb = plain.samples.data() + i * 3;
        // The lossless case takes its colour from the low 24 bits of the source word; the JPEG
        // cases pack the decoded red, green and blue bytes into the same layout.
        const uint32_t colour = c.lossless ? pixels[static_cast<size_t>(i)] & 0xFFFFFFu
                                           : uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        // Type 1 carries no alpha plane, so its pixels must come out opaque.
        const uint32_t alpha = c.lossless ? pixels[static_cast<size_t>(i)] >> 24
                                          : (c.withAlpha ? alphas[static_cast<size_t>(i)] : 255u);
        ASSERT_EQ(bitmap->Pixels()[i], alpha << 24 | colour) << c.name << " pixel " << i;
      }
    }
    ZBitmap sized;
    sized.ReadZIMGSizeFromFile(testsupport::PathText(path));
    EXPECT_EQ(sized.Width(), kWidth);
    EXPECT_EQ(sized.Height(), kHeight);
    // Reading the size sets the dimensions without giving the bitmap any pixels.
    EXPECT_EQ(sized.Pixels(), nullptr);
  }
}

TEST(ZZimgFileTest, LaterFramesOfTheAlphaPlaneAreDecodedAgainstTheFirstFrame) {
  // Period 1 on 2 x 3: bytes 2 to 5 against bytes 0, 1, 0, 1.
  testsupport::JpegSpec spec;
  spec.width = 2;
  spec.height = 3;
  // 2 x 3 pixels of three samples each make 18 bytes; the colour is flat because only alpha is
  // examined.
  spec.samples = Bytes(18, 100);
  const Bytes jpeg = testsupport::EncodeJpeg(spec);
  // The first two bytes are plain, the rest are differences offset by 128: 10 + 129 - 128 = 11, 20
  // + 130 - 128 = 22, 10 + 131 - 128 = 13 and 20 + 128 - 128 = 20. Decoding against the previous
  // frame instead would give 14 and 22 for the last two.
  const Bytes stored = {10, 20, 129, 130, 131, 128};
  const Bytes packed = testsupport::Deflate(stored, 9);
  Bytes blob = testsupport::ZimgHeader(2, 3, 1, 2, static_cast<int32_t>(jpeg.size()),
                                       static_cast<int32_t>(packed.size()));
  blob.insert(blob.end(), jpeg.begin(), jpeg.end());
  blob.insert(blob.end(), packed.begin(), packed.end());
  const ZBitmap bitmap = LoadZimg(blob);
  const uint8_t expected[] = {10, 20, 11, 22, 13, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels()[i] >> 24, expected[i]) << i;
}

TEST(ZZimgFileTest, HeadersAreCheckedForMagicSidesTypeAndThePixelCap) {
  const std::string corrupt = "ZIMG file is corrupt.";
  struct Case {
    const char* name;
    int32_t width, height, type;
    std::string message;  // "" loads
  };
  // In 8193 x 8193 each side is allowed by itself, so only the cap on the product, here 67,125,249
  // pixels, can refuse it. 262144 x 262144 is 2^36, which a 32-bit product would turn into 0 and
  // let pass as an empty picture.
  const Case cases[] = {
      {"262144 x 1", 262144, 1, 0, ""},
      {"1 x 262144", 1, 262144, 0, ""},
      {"0 x 5", 0, 5, 0, ""},
      {"262145 x 1", 262145, 1, 0, corrupt},
      {"-1 x 1", -1, 1, 0, corrupt},
      {"1 x -1", 1, -1, 0, corrupt},
      {"262144 x 262144", 262144, 262144, 0, corrupt},
      {"8193 x 8193", 8193, 8193, 0, corrupt},
      {"type 3", 4, 4, 3, "Unknown ZIMG file type. Please update the software."},
      {"type -1", 4, 4, -1, "Unknown ZIMG file type. Please update the software."},
  };
  for (const Case& c : cases) {
    Bytes blob;
    if (c.message.empty()) {
      const std::vector<uint32_t> pixels =
          PatternWords(c.width, c.height, 2);  // every pixel, so a short read shows
      blob = testsupport::ZimgLossless(c.width, c.height, pixels);
    } else {
      // A refused case is a bare header, so its message has to come from the header checks and not
      // from a payload.
      blob = testsupport::ZimgHeader(c.width, c.height, 0, c.type, 0, 0);
    }
    // Taken before both calls, so that a refusal that first fills a large buffer shows up as
    // growth. At four bytes a pixel, 8193 x 8193 would need about 268 MB, well over the 64 MiB
    // allowed.
    const int64_t before = testsupport::AnonymousResidentBytes();
    EXPECT_EQ(LoadZimgMessage(blob), c.message) << c.name;
    // The size reader does not look at the type: an unknown type fails the load but still yields
    // its size.
    EXPECT_EQ(SizeMessage(blob), c.type == 0 ? c.message : "") << c.name;
    if (!c.message.empty()) {
      EXPECT_LT(testsupport::AnonymousResidentBytes() - before, int64_t{64} << 20) << c.name;
    }
  }
  Bytes badMagic = testsupport::ZimgLossless(2, 2, PatternWords(2, 2, 1));
  badMagic[3] = 'g';
  EXPECT_EQ(LoadZimgMessage(badMagic), corrupt);
  EXPECT_EQ(SizeMessage(badMagic), corrupt);
  // Reserved words other than -1 are not examined.
  Bytes reserved = testsupport::ZimgLossless(2, 2, PatternWords(2, 2, 1));
  reserved[28] = 0;
  EXPECT_EQ(LoadZimgMessage(reserved), "");
}

TEST(ZZimgFileTest, ShortOrMismatchedPayloadsRaiseTheirMessages) {
  const std::string readError = "Could not read the required data from stream.";
  const Bytes full = testsupport::ZimgLossless(30, 30, PatternWords(30, 30, 5));
  // A zlib stream that ends early: a valid stream of fewer pixel bytes.
  Bytes fewer = testsupport::ZimgHeader(30, 30, 0, 0, 0, 0);
  // 3599 bytes, one short of the 3600 that 30 x 30 pixels need. The stream is complete for zlib,
  // so only the byte count reveals the shortage.
  const Bytes packed = testsupport::Deflate(Bytes(30 * 30 * 4 - 1, 7), 9);
  fewer.insert(fewer.end(), packed.begin(), packed.end());
  EXPECT_EQ(LoadZimgMessage(fewer), readError);
  EXPECT_EQ(LoadZimgMessage(Bytes(full.begin(), full.begin() + 20)), readError);
  // One byte less than a whole header.
  EXPECT_EQ(SizeMessage(Bytes(full.begin(), full.begin() + 35)), readError);
  // Here the compressed stream itself is cut, and the test asks only for some failure, not for a
  // particular text.
  EXPECT_NE(LoadZimgMessage(Bytes(full.begin(), full.end() - 30)), "");

  // A type 2 whose JPEG has another size than the header.
  const Bytes jpeg = StripJpeg(20, 40);
  // 2000 alphas match the 20 x 100 header, which leaves the 20 x 40 JPEG as the only mismatch.
  const Bytes alphas(20 * 100, 200);
  EXPECT_EQ(LoadZimgMessage(testsupport::ZimgJpegAlpha(20, 100, 20, jpeg, alphas)), "ZIMG file is corrupt.");
  // An alpha plane shorter than the picture.
  Bytes shortAlpha = testsupport::ZimgJpegAlpha(20, 40, 20, jpeg, Bytes(20 * 40 - 1, 200));
  // 799 alphas for 800 pixels.
  EXPECT_EQ(LoadZimgMessage(shortAlpha), readError);
}

// The loader that halves while it inflates gives what loading and then
// halving gives, on translucent and opaque pictures (the two roads of the
// reduction), declines what it cannot reduce on the way, and fails as
// LoadZIMG fails, leaving nothing behind.
TEST(ZZimgFileTest, HalvingWhileInflatingGivesTheHalfOfTheLoadedPictureAndItsFailures) {
  const std::string readError = "Could not read the required data from stream.";
  std::vector<uint32_t> opaque = PatternWords(40, 30, 8);
  for (uint32_t& word : opaque) word |= 0xFF000000u;
  // Opaque pairs beside translucent ones within the same rows.
  std::vector<uint32_t> mixed = PatternWords(42, 30, 9);
  // Runs of six pixels alternate between forced opaque and untouched alpha. A row of 42 holds
  // seven runs, so the row below starts with the other kind, and each 2 x 2 block has an
  // opaque-forced row and an untouched one.
  for (size_t k = 0; k < mixed.size(); ++k)
    if ((k / 6) % 2 == 0) mixed[k] |= 0xFF000000u;
  const Bytes full = testsupport::ZimgLossless(40, 30, PatternWords(40, 30, 5));
  Bytes fewer = testsupport::ZimgHeader(30, 30, 0, 0, 0, 0);
  const Bytes packed = testsupport::Deflate(Bytes(30 * 30 * 4 - 1, 7), 9);
  fewer.insert(fewer.end(), packed.begin(), packed.end());
  const Bytes jpeg = StripJpeg(20, 40);

  struct Case {
    const char* name;
    Bytes blob;
    // The expected return value; it is compared only for cases that load.
    bool reduced;
    std::string message;  // empty: loads
  };
  const Case cases[] = {
      {"translucent 40 x 30", full, true, ""},
      {"opaque 40 x 30", testsupport::ZimgLossless(40, 30, opaque), true, ""},
      {"mixed 42 x 30", testsupport::ZimgLossless(42, 30, mixed), true, ""},
      {"smallest 2 x 2", testsupport::ZimgLossless(2, 2, PatternWords(2, 2, 6)), true, ""},
      {"odd width", testsupport::ZimgLossless(41, 30, PatternWords(41, 30, 5)), false, ""},
      {"odd height", testsupport::ZimgLossless(40, 31, PatternWords(40, 31, 5)), false, ""},
      {"JPEG and alpha", testsupport::ZimgJpegAlpha(20, 40, 20, jpeg, Bytes(20 * 40, 200)), false, ""},
      {"stream of fewer bytes", fewer, true, readError},
      {"stream cut", Bytes(full.begin(), full.end() - 30), true, "?"},
      {"header only", Bytes(full.begin(), full.begin() + 36), true, readError},
  };
  for (const Case& c : cases) {
    ZBlockStream stream;
    stream.Attach(c.blob.data(), static_cast<int64_t>(c.blob.size()));
    ZBitmap half;
    half.SetSize(3, 3);  // what a decline leaves untouched
    bool reduced = false;
    const std::string message =
        testsupport::ThrownMessage([&] { reduced = zbitmap::LoadZimgHalved(half, stream); });
    if (!c.message.empty()) {
      // The same failure as the plain loader's, and an empty bitmap.
      EXPECT_EQ(message, LoadZimgMessage(c.blob)) << c.name;
      // "?" marks a failure whose wording is left open, as long as both loaders give the same one.
      if (c.message != "?") {
        EXPECT_EQ(message, c.message) << c.name;
      }
      // Without this, a "?" case would pass if both loaders succeeded.
      EXPECT_NE(message, "") << c.name;
      EXPECT_EQ(half.Width(), 0) << c.name;
      EXPECT_EQ(half.Pixels(), nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(message, "") << c.name;
    ASSERT_EQ(reduced, c.reduced) << c.name;
    // A decline is a false return without an exception, and the 3 x 3 bitmap must still be there.
    if (!c.reduced) {
      EXPECT_EQ(half.Width(), 3) << c.name;
      continue;
    }
    ZBitmap expected;
    expected.HalveFrom(LoadZimg(c.blob));
    ASSERT_EQ(half.Width(), expected.Width()) << c.name;
    ASSERT_EQ(half.Height(), expected.Height()) << c.name;
    const int64_t count = int64_t{half.Width()} * half.Height();
    EXPECT_EQ(std::vector<uint32_t>(half.Pixels(), half.Pixels() + count),
              std::vector<uint32_t>(expected.Pixels(), expected.Pixels() + count))
        << c.name;
  }
}

TEST(ZZimgFileTest, FrameDecodersUndoTheirCodings) {
  struct Case {
    int32_t width, height, rows;
  };
  // Square frames, a short last frame, one frame only, and no frames.
  const Case cases[] = {{16, 64, 16}, {9, 40, 9}, {12, 12, 12}, {5, 8, 0}};
  for (const Case& c : cases) {
    ZBitmap original(c.width, c.height);
    testsupport::FillPatterned(original, 6, false);
    const int64_t frame = int64_t{c.rows} * c.width;
    const int64_t count = int64_t{c.width} * c.height;

    // Every byte against the frame before.
    ZBitmap coded(original);
    // With a frame of 0 rows each byte would be subtracted from itself and become 128, so the copy
    // is left as it is.
    if (c.rows > 0) {
      const uint8_t* in = reinterpret_cast<const uint8_t*>(original.Pixels());
      uint8_t* out = reinterpret_cast<uint8_t*>(coded.Pixels());
      // Differences are taken from the original, not from the coded copy, and wrap within a byte:
      // 10 after 200 is 10 - 200 + 128 = -62, stored as 194, and 194 + 200 - 128 = 266 wraps back
      // to 10.
      for (int64_t k = frame * 4; k < count * 4; ++k) out[k] = static_cast<uint8_t>(in[k] - in[k - frame * 4] + 128);
    }
    coded.DecodeFrameDeltas(c.rows);
    EXPECT_TRUE(testsupport::SamePixels(coded, original)) << c.width << "x" << c.height;

    // An alpha plane against the first frame, into a picture whose colours stay.
    Bytes alphas;
    for (int64_t i = 0; i < count; ++i) alphas.push_back(static_cast<uint8_t>(original.Pixels()[i] >> 24));
    const Bytes stored = testsupport::CodeAlphaAgainstFirstFrame(alphas, c.width, c.rows);
    ZBitmap target(original);
    // Clearing alpha first means that a match can come only from alphas read out of the stream,
    // while the colours must survive the read.
    target.SetAlpha(0);
    ZBlockStream stream;
    // The plane is attached as plain bytes, without the deflate step that a ZIMG payload has.
    stream.Attach(stored.data(), static_cast<int64_t>(stored.size()));
    target.ReadFrameDeltaAlpha(c.rows, stream);
    EXPECT_TRUE(testsupport::SamePixels(target, original)) << c.width << "x" << c.height;
  }
}

}  // namespace

}  // namespace zimg_file_test
