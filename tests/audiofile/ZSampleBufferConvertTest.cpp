/*
 * Checks how ZSampleBuffer turns interleaved little-endian sample bytes into one float array per
 * channel. RawSamples builds the input, IntegerValue and FloatValue supply repeatable sample
 * values, and Expected recomputes the result with separate scalar formulas. Results are mostly
 * compared as bit patterns, so the precision and order of the arithmetic in Expected are part of
 * the contract. The later tests cover edge values, agreement between the fast and general paths,
 * skipped channels with a target offset, and refused layouts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"

namespace ZSampleBufferConvertTest {

// Each UTF-16 unit is cut to one char, so the result is exact only for ASCII text, which the
// expected messages here are.
std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// One interleaved stream of raw samples, written the way a file holds them.
struct RawSamples {
  std::vector<uint8_t> bytes;

  // Writes the low bytes of value, lowest first, and drops the rest. A negative number cast to
  // uint64_t therefore keeps its two's complement form: -2 in two bytes becomes FE FF.
  void Put(uint64_t value, int32_t bytesPerSample) {
    for (int32_t b = 0; b < bytesPerSample; ++b) bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
  }
  void PutFloat(float v) { Put(std::bit_cast<uint32_t>(v), 4); }
  void PutDouble(double v) { Put(std::bit_cast<uint64_t>(v), 8); }
  int32_t Size() const { return static_cast<int32_t>(bytes.size()); }
};

// The file value of sample k of channel c: spread over the whole range, both
// extremes included, different in every channel.
int64_t IntegerValue(int32_t bits, int32_t k, int32_t c) {
  // The 64-bit case needs its own constant: shifting 1 up by 63 gives the lowest int64_t, and
  // subtracting 1 from that would overflow.
  const int64_t top = bits == 64 ? INT64_MAX : (int64_t{1} << (bits - 1)) - 1;
  const int64_t bottom = -top - 1;
  switch ((k + 3 * c) % 5) {
    case 0: return bottom;
    case 1: return top;
    case 2: return 0;
    // The last factor runs from -5 to 5, so the product stays inside the depth's range. At 16 bits
    // with k = 3 and c = 0, 32767 / 7 = 4681 is multiplied by 39 % 11 - 5 = 1, giving 4681.
    default: return (bits == 64 ? top / 1000003 : top / 7) * ((k * 13 + c * 5) % 11 - 5);
  }
}

// The conversion rules, written out per sample in the precision each names.
float Expected(int32_t bits, bool isFloat, int64_t s, double f) {
  // A 64-bit value is narrowed to float before it is clamped to ±100, while a 32-bit value passes
  // through unchanged.
  if (isFloat) return bits == 32 ? static_cast<float>(f) : std::fmax(-100.0f, std::fmin(100.0f, static_cast<float>(f)));
  switch (bits) {
    // s is the file byte minus 128, so s + 128 restores the byte and 127 is the zero point: byte 0
    // gives -1, 127 gives 0 and 255 gives 128/127.
    case 8: return static_cast<float>((s + 128) - 127) * (1.0f / 127.0f);
    case 16: return static_cast<float>(s) * (1.0f / 32767.0f);
    case 24: return static_cast<float>(s) * (1.0f / 8388607.0f);
    // A float cannot hold every 32-bit integer, so the product is formed in double and rounded to
    // float once at the end.
    case 32: return static_cast<float>(static_cast<double>(s) * (1.0 / 2147483647.0));
    default: return static_cast<float>(static_cast<double>(s) * std::ldexp(1.0, -63));
  }
}

// Every ninth frame swings up to ±250 to reach the clamp of 64-bit input: frame 0 of channel 1 is
// sin(1) * 250, about 210, and must come out as 100.
double FloatValue(int32_t k, int32_t c) { return std::sin(0.37 * k + c) * (k % 9 == 0 ? 250.0 : 1.5); }

struct Case {
  int32_t bits;
  bool isFloat;
};

TEST(ZSampleBufferConvert, EveryDepthAndLayoutFollowsItsFormulaSampleBySample) {
  // Lengths around vector widths, so the fast paths' tails are covered.
  const Case cases[] = {{8, false}, {16, false}, {24, false}, {32, false}, {64, false}, {32, true}, {64, true}};
  for (const Case& k : cases) {
    for (int32_t channels : {1, 2, 3}) {
      for (int32_t frames : {1, 7, 33}) {
        RawSamples raw;
        for (int32_t f = 0; f < frames; ++f) {
          for (int32_t c = 0; c < channels; ++c) {
            if (k.isFloat && k.bits == 32) raw.PutFloat(static_cast<float>(FloatValue(f, c)));
            else if (k.isFloat) raw.PutDouble(FloatValue(f, c));
            else {
              const int64_t s = IntegerValue(k.bits, f, c);
              // 8-bit samples are stored unsigned, so the signed value is shifted by 128: -128
              // becomes byte 0 and 127 becomes byte 255.
              raw.Put(static_cast<uint64_t>(k.bits == 8 ? s + 128 : s), k.bits / 8);
            }
          }
        }
        ZSampleBuffer b;
        b.SetSampleRate(22050.0);
        b.ConvertInterleaved(raw.bytes.data(), raw.Size(), k.bits, channels, k.isFloat, 0, 0);
        ASSERT_EQ(b.ChannelCount(), channels);
        ASSERT_EQ(b.Length(), frames);
        EXPECT_EQ(b.SampleRate(), 22050.0);
        for (int32_t c = 0; c < channels; ++c)
          for (int32_t f = 0; f < frames; ++f) {
            // For 32-bit floats the value is narrowed here just as PutFloat received it, so both
            // sides start from the same number.
            const float want = Expected(k.bits, k.isFloat, IntegerValue(k.bits, f, c),
                                        k.bits == 32 ? static_cast<float>(FloatValue(f, c)) : FloatValue(f, c));
            // Comparing bit patterns also tells -0 from +0, which a float comparison would treat
            // as equal.
            ASSERT_EQ(std::bit_cast<uint32_t>(b.Channel(c)[f]), std::bit_cast<uint32_t>(want))
                << k.bits << (k.isFloat ? " float" : " int") << " channels " << channels << " frame " << f
                << " channel " << c;
          }
      }
    }
  }
}

TEST(ZSampleBufferConvert, EdgeValuesOfTheDepths) {
  struct Edge {
    int32_t bits;
    bool isFloat;
    std::vector<uint8_t> bytes;
    float want;
  };
  const double thousand = 1000.0;
  std::vector<uint8_t> thousandBytes(8);
  std::memcpy(thousandBytes.data(), &thousand, 8);
  // The bytes stand lowest first, so {0x00, 0x80} is -32768. The 8-bit row with the float flag set
  // expects the ordinary 8-bit result: at that depth the flag changes nothing.
  const Edge edges[] = {
      {8, false, {0}, -1.0f},
      {8, false, {255}, 128.0f / 127.0f},
      {8, true, {127}, 0.0f},
      {16, false, {0x00, 0x80}, -32768.0f * (1.0f / 32767.0f)},
      {24, false, {0xff, 0xff, 0x7f}, 8388607.0f * (1.0f / 8388607.0f)},
      {32, false, {0xff, 0xff, 0xff, 0x7f}, 1.0f},
      {64, true, thousandBytes, 100.0f},
  };
  for (const Edge& e : edges) {
    ZSampleBuffer b;
    b.ConvertInterleaved(e.bytes.data(), static_cast<int32_t>(e.bytes.size()), e.bits, 1, e.isFloat, 0, 0);
    ASSERT_EQ(b.Length(), 1) << e.bits;
    EXPECT_EQ(b.Channel(0)[0], e.want) << e.bits;
  }
  // The lowest 16-bit value lands slightly below -1 and is kept there; code that uses the samples
  // cannot count on a strict -1 to 1 range.
  EXPECT_LT(-32768.0f * (1.0f / 32767.0f), -1.0f);

  // 32-bit floats are copied: nothing clamps them.
  RawSamples big;
  big.PutFloat(1000.0f);
  ZSampleBuffer b;
  b.ConvertInterleaved(big.bytes.data(), big.Size(), 32, 1, true, 0, 0);
  EXPECT_EQ(b.Channel(0)[0], 1000.0f);
}

TEST(ZSampleBufferConvert, FastPathsGiveTheBitsOfTheGeneralPath) {
  // The general path serves a layout with skipped channels: read channel 0
  // and channel 1 of a stereo stream one at a time through it, and compare
  // with the stereo (and mono) fast path on the same bytes.
  const Case cases[] = {{16, false}, {24, false}, {32, false}, {32, true}};
  for (const Case& k : cases) {
    // An odd count leaves a remainder after whole vectors, so the end of a fast loop is compared
    // too.
    const int32_t frames = 1031;
    RawSamples raw;
    uint32_t x = 12345;
    for (int32_t i = 0; i < 2 * frames; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, which makes the sequence the same on every run.
      x = x * 1664525u + 1013904223u;
      if (k.isFloat) raw.PutFloat(static_cast<float>(static_cast<int32_t>(x)) * 1e-9f);
      else raw.Put(x, k.bits / 8);
    }
    ZSampleBuffer stereo;
    stereo.ConvertInterleaved(raw.bytes.data(), raw.Size(), k.bits, 2, k.isFloat, 0, 0);
    ZSampleBuffer mono;
    mono.ConvertInterleaved(raw.bytes.data(), raw.Size(), k.bits, 1, k.isFloat, 0, 0);
    ASSERT_EQ(mono.Length(), 2 * frames);
    for (int32_t c = 0; c < 2; ++c) {
      ZSampleBuffer general;
      // Starting c samples into the stream and skipping one channel after each one read picks out
      // channel c alone.
      general.ConvertInterleaved(raw.bytes.data() + c * (k.bits / 8), raw.Size() - c * (k.bits / 8), k.bits, 1,
                                 k.isFloat, 1, 0);
      // Starting at channel 1 drops one sample from the front, so the last frame lacks its skipped
      // partner and does not count: 1030 frames instead of 1031.
      ASSERT_EQ(general.Length(), frames - c) << k.bits;
      for (int32_t f = 0; f < frames - c; ++f) {
        ASSERT_EQ(std::bit_cast<uint32_t>(stereo.Channel(c)[f]), std::bit_cast<uint32_t>(general.Channel(0)[f]))
            << k.bits << " channel " << c << " frame " << f;
        ASSERT_EQ(std::bit_cast<uint32_t>(mono.Channel(0)[2 * f + c]), std::bit_cast<uint32_t>(general.Channel(0)[f]))
            << k.bits << " mono sample " << 2 * f + c;
      }
    }
  }
}

TEST(ZSampleBufferConvert, SkippedChannelsAndOffsetsPlaceTheFrames) {
  RawSamples raw;
  for (int32_t f = 0; f < 5; ++f)
    for (int32_t c = 0; c < 4; ++c) raw.Put(static_cast<uint64_t>(f * 10 + c), 2);
  ZSampleBuffer b;
  // A source frame is four samples wide, two read and two skipped, so 40 bytes at 8 bytes a frame
  // give 5 frames.
  b.ConvertInterleaved(raw.bytes.data(), raw.Size(), 16, 2, false, 2, 0);
  ASSERT_EQ(b.ChannelCount(), 2);
  ASSERT_EQ(b.Length(), 5);
  for (int32_t f = 0; f < 5; ++f)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(b.Channel(c)[f], static_cast<float>(f * 10 + c) * (1.0f / 32767.0f));

  // A later piece at an offset fills behind the first and stops at the end.
  b.SetFormat(2, 44100.0, 7, true);
  // Only three of the five source frames fit between offset 4 and length 7. Source frame 2 lands
  // at index 6, which is why channel 1 holds 2 * 10 + 1 = 21 there.
  b.ConvertInterleaved(raw.bytes.data(), raw.Size(), 16, 2, false, 2, 4);
  EXPECT_EQ(b.Length(), 7);
  EXPECT_EQ(b.Channel(0)[3], 0.0f);
  // This zero is source data, frame 0 of channel 0; the check on channel 1 below shows that the
  // frame really arrived.
  EXPECT_EQ(b.Channel(0)[4], 0.0f);
  EXPECT_EQ(b.Channel(1)[4], 1.0f * (1.0f / 32767.0f));
  EXPECT_EQ(b.Channel(1)[6], 21.0f * (1.0f / 32767.0f));
  EXPECT_EQ(b.Channel(1)[7], 0.0f);  // the guard stays
}

TEST(ZSampleBufferConvert, UnsupportedLayoutsRaiseBeforeWriting) {
  const uint8_t bytes[16] = {};
  struct Bad {
    int32_t bits, channels, skip, offset;
    const char* message;
  };
  const Bad bad[] = {{12, 1, 0, 0, "Invalid source bitrate."}, {0, 1, 0, 0, "Invalid source bitrate."},
                     {20, 2, 0, 0, "Invalid source bitrate."}, {16, 0, 0, 0, "Invalid channel count."},
                     {16, 1, -1, 0, "Invalid channel count."}, {16, 3, 0, 2, "Invalid channel count."}};
  for (const Bad& x : bad) {
    ZSampleBuffer b;
    // The two channels matter to the last case: at a nonzero offset the source must match the
    // buffer's existing layout, and three channels do not.
    b.Allocate(2, 8);
    try {
      b.ConvertInterleaved(bytes, 16, x.bits, x.channels, false, x.skip, x.offset);
      ADD_FAILURE() << x.bits << " " << x.channels;
    } catch (const ZException& e) {
      EXPECT_EQ(Narrow(e.Message()), x.message) << x.bits << " " << x.channels;
    }
  }
}

}  // namespace ZSampleBufferConvertTest
