#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZWaveformRenderer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZWaveFiles.h"

namespace ZWaveformRendererTest {

constexpr uint32_t kEven = 0xFF204060u;
constexpr uint32_t kOdd = 0x80A0C0E0u;

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// A buffer of the channels' samples.
void Fill(ZSampleBuffer& b, const std::vector<std::vector<float>>& channels) {
  b.SetFormat(static_cast<int32_t>(channels.size()), 44100.0, static_cast<int32_t>(channels[0].size()), false);
  for (size_t c = 0; c < channels.size(); ++c) std::copy(channels[c].begin(), channels[c].end(), b.Channel(static_cast<int32_t>(c)));
}

ZBitmap Transparent(int32_t w, int32_t h) {
  ZBitmap bitmap(w, h);
  bitmap.Fill(ZColor(0));
  return bitmap;
}

uint32_t Alpha(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixel(x, y) >> 24; }

// The rows of column x that were drawn, as [first, last]; {-1, -1} when none.
std::pair<int32_t, int32_t> DrawnRows(const ZBitmap& b, int32_t x) {
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t y = 0; y < b.Height(); ++y)
    if (Alpha(b, x, y) != 0) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST(Waveform, MoreSamplesThanColumnsDrawBarsAndFewerDrawLines) {
  // Bars draw every pixel at the write alpha; lines shade their edges.
  for (int32_t count : {101, 100}) {
    SCOPED_TRACE(count);
    ZSampleBuffer b;
    Fill(b, {testsupport::Sine(count, 3000.0, 44100.0, 0.8)});
    ZBitmap bitmap = Transparent(100, 50);
    RenderWaveform(b, bitmap, false, 0, count - 1, -1.0, 1.0, kOdd, kOdd, 0);
    bool partial = false;
    int32_t drawnColumns = 0;
    for (int32_t x = 0; x < 100; ++x) {
      drawnColumns += DrawnRows(bitmap, x).first >= 0 ? 1 : 0;
      for (int32_t y = 0; y < 50; ++y) partial |= Alpha(bitmap, x, y) != 0 && Alpha(bitmap, x, y) != 240;
    }
    EXPECT_EQ(partial, count == 100);
    EXPECT_EQ(drawnColumns, 100);
  }
}

TEST(Waveform, BarGeometry) {
  // 100 x 50; two samples a column.
  struct Case {
    const char* what;
    std::vector<float> samples;
    int32_t scale;
    double bottom, top;
    int32_t column;
    std::pair<int32_t, int32_t> rows;
  };
  std::vector<float> mixed(200, 0.15f);
  mixed[20] = -0.5f, mixed[21] = 0.3f;  // column 10
  const Case cases[] = {
      // Both signs on the magnitude scale: from the last row to p(0.5).
      {"magnitude", mixed, 1, 0.0, 1.0, 10, {25, 49}},
      {"magnitude after", mixed, 1, 0.0, 1.0, 11, {42, 42}},
      // The first bar reaches p(0) = 25 from the previous zeros.
      {"first bar up", std::vector<float>(200, 0.5f), 0, -1.0, 1.0, 0, {12, 25}},
      {"second bar", std::vector<float>(200, 0.5f), 0, -1.0, 1.0, 1, {12, 12}},
      {"first bar down", std::vector<float>(200, -0.5f), 0, -1.0, 1.0, 0, {25, 37}},
      // Bars clamp to +-1: p(1) = trunc(3 * 6.25) = 18, not p(3) = 6.
      {"clamped", std::vector<float>(200, 3.0f), 0, -4.0, 4.0, 50, {18, 18}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ZSampleBuffer b;
    Fill(b, {k.samples});
    ZBitmap bitmap = Transparent(100, 50);
    RenderWaveform(b, bitmap, false, 0, 199, k.bottom, k.top, kEven, kOdd, k.scale);
    EXPECT_EQ(DrawnRows(bitmap, k.column), k.rows);
  }
  // Lines are not clamped: samples of 3 lie on row p(3) = 6.
  ZSampleBuffer b;
  Fill(b, {std::vector<float>(20, 3.0f)});
  ZBitmap bitmap = Transparent(100, 50);
  RenderWaveform(b, bitmap, false, 0, 19, -4.0, 4.0, kEven, kOdd, 0);
  EXPECT_EQ(DrawnRows(bitmap, 50), std::make_pair(6, 6));
  // The pen stays at the last point: x = trunc(19 * 100 / 19) = T.
  EXPECT_EQ(bitmap.penX, 100);
  EXPECT_EQ(bitmap.penY, 6);
  // One sample: a line across the whole time axis on its row, p(0.5) = 12.
  ZSampleBuffer one;
  Fill(one, {std::vector<float>(10, 0.5f)});
  ZBitmap single = Transparent(100, 50);
  RenderWaveform(one, single, false, 5, 5, -1.0, 1.0, 0xFF102030u, kOdd, 0);
  for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(DrawnRows(single, x), std::make_pair(12, 12)) << x;
  EXPECT_EQ(single.Pixel(0, 12), 0xFF102030u);
  EXPECT_EQ(single.penX, 100);
  EXPECT_EQ(single.penY, 12);
}

TEST(Waveform, EvenAndOddChannelsTakeTheirColours) {
  ZSampleBuffer b;
  Fill(b, {std::vector<float>(400, 0.75f), std::vector<float>(400, 0.25f), std::vector<float>(400, -0.25f),
           std::vector<float>(400, -0.75f)});
  ZBitmap bitmap = Transparent(100, 50);
  RenderWaveform(b, bitmap, false, 0, 399, -1.0, 1.0, 0xFF112233u, 0xFF445566u, 0);
  // p(v) = trunc((1 - v) * 25).
  const std::pair<int32_t, uint32_t> rows[] = {{6, 0xFF112233u}, {18, 0xFF445566u}, {31, 0xFF112233u}, {43, 0xFF445566u}};
  for (const auto& [y, colour] : rows) EXPECT_EQ(bitmap.Pixel(60, y), colour) << y;
  EXPECT_EQ(DrawnRows(bitmap, 60), std::make_pair(6, 43));
  EXPECT_EQ(bitmap.Pixel(60, 25), 0u);
}

TEST(Waveform, VerticalBarsAreTheHorizontalOnesTransposedWithTimeUpwards) {
  ZSampleBuffer b;
  Fill(b, {testsupport::Noise(1000, 3, 0.7), testsupport::Sine(1000, 300.0, 44100.0, 0.9)});
  for (int32_t scale : {0, 1, 4}) {
    SCOPED_TRACE(scale);
    ZBitmap horizontal = Transparent(100, 50);
    ZBitmap vertical = Transparent(50, 100);
    RenderWaveform(b, horizontal, false, 0, 999, -1.0, 1.0, kEven, kOdd, scale);
    RenderWaveform(b, vertical, true, 0, 999, -1.0, 1.0, kEven, kOdd, scale);
    for (int32_t t = 0; t < 100; ++t)
      for (int32_t v = 0; v < 50; ++v) ASSERT_EQ(vertical.Pixel(v, 99 - t), horizontal.Pixel(t, v)) << t << " " << v;
  }
}

TEST(Waveform, TheBlendWritesOverTransparencyAndMixesOverColour) {
  // A first channel in 0xFF102030 under a second in the odd colour, both
  // on the same row.
  struct Case {
    uint32_t odd;
    uint32_t expected;
  };
  auto mix = [](uint32_t own, uint32_t colour, uint32_t a) {
    uint32_t out = 0;
    for (int32_t s = 0; s < 24; s += 8) {
      const uint32_t o = own >> s & 0xFF;
      const uint32_t m = (o + (colour >> s & 0xFF)) / 2;
      out |= (a == 255 ? m : (m * a + o * (255 - a)) / 256) << s;
    }
    return out;
  };
  const Case cases[] = {
      {0xFFF0E0D0u, 0xFF000000u | mix(0x102030, 0xF0E0D0, 255)},
      {0x80F0E0D0u, 0xFF000000u | mix(0x102030, 0xF0E0D0, 128)},
      {0x00F0E0D0u, 0xFF102030u},
  };
  for (const Case& k : cases) {
    ZSampleBuffer b;
    Fill(b, {std::vector<float>(400, 0.5f), std::vector<float>(400, 0.5f)});
    ZBitmap bitmap = Transparent(100, 50);
    RenderWaveform(b, bitmap, false, 0, 399, -1.0, 1.0, 0xFF102030u, k.odd, 0);
    EXPECT_EQ(bitmap.Pixel(70, 12), k.expected) << std::hex << k.odd;
  }
  // Alone over transparency: the colour with its own alpha, raised to 240.
  for (const auto& [colour, expected] : {std::pair{0x40112233u, 0xF0112233u}, std::pair{0xFA112233u, 0xFA112233u}}) {
    ZSampleBuffer b;
    Fill(b, {std::vector<float>(400, 0.5f)});
    ZBitmap bitmap = Transparent(100, 50);
    RenderWaveform(b, bitmap, false, 0, 399, -1.0, 1.0, colour, kOdd, 0);
    EXPECT_EQ(bitmap.Pixel(70, 12), expected) << std::hex << colour;
  }
}

TEST(Waveform, LineWeightsSplitBetweenAPixelAndItsNeighbour) {
  // Opaque colour over transparency: a pixel's alpha is its weight.
  ZBitmap bitmap = Transparent(100, 50);
  DrawWaveformLine(bitmap, {10, 20}, {60, 20}, 0xFFFFFFFFu, 240);
  for (int32_t x = 10; x <= 60; ++x) {
    EXPECT_EQ(bitmap.Pixel(x, 20), 0xFFFFFFFFu) << x;
    EXPECT_EQ(bitmap.Pixel(x, 19), 0u) << x;
    EXPECT_EQ(bitmap.Pixel(x, 21), 0u) << x;
  }
  ZBitmap diagonal = Transparent(100, 50);
  DrawWaveformLine(diagonal, {30, 20}, {10, 10}, 0xFFFFFFFFu, 240);  // drawn from the left end
  EXPECT_EQ(Alpha(diagonal, 30, 20), (255u * 255u + 255u) / 256u);
  bool partial = false;
  for (int32_t x = 10; x < 30; ++x) {
    uint32_t sum = 0;
    for (int32_t y = 0; y < 50; ++y) {
      sum += Alpha(diagonal, x, y);
      partial |= Alpha(diagonal, x, y) > 0 && Alpha(diagonal, x, y) < 255;
    }
    EXPECT_EQ(sum, 255u) << x;
  }
  EXPECT_TRUE(partial);
}

TEST(Waveform, LogScalesMapTheirRangesOntoZeroToOne) {
  struct Case {
    double x;
    int32_t scale;
    double expected;
  };
  const Case cases[] = {
      {1e-4, 3, 0.0}, {1.0, 3, 1.0}, {-1.0, 3, 1.0}, {0.9e-4, 3, 0.0}, {1e-2, 3, 0.5},
      {1e-6, 4, 0.0}, {1.0, 4, 1.0}, {0.9e-6, 4, 0.0}, {1e-3, 4, 0.5}, {-0.5, 1, 0.5},
      {-0.5, 2, 0.25}, {-0.5, 0, -0.5}, {-0.5, 7, -0.5},
  };
  for (const Case& k : cases) EXPECT_NEAR(WaveformScaled(k.x, k.scale), k.expected, 1e-7) << k.x << " " << k.scale;
}

TEST(Waveform, BadInputIsRefusedOrDrawnClipped) {
  ZSampleBuffer empty;
  ZBitmap none;
  try {
    RenderWaveform(empty, none, false, 0, 10, -1.0, 1.0, kEven, kOdd, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(Narrow(e.Message()), "Bitmap is not initialized.");
  }
  // A range reaching past the buffer on both sides reads nothing outside
  // it (the address sanitizer watches) and draws 0 there.
  ZSampleBuffer b;
  Fill(b, {std::vector<float>(50, 0.5f)});
  for (const auto& [first, last] : {std::pair{0, 199}, std::pair{-150, 49}, std::pair{0, 59}, std::pair{-30, 20}}) {
    SCOPED_TRACE(first);
    ZBitmap bitmap = Transparent(100, 50);
    RenderWaveform(b, bitmap, false, first, last, -1.0, 1.0, kEven, kOdd, 0);
    const int32_t outside = first < 0 ? 2 : 97;  // a column well outside the buffer
    EXPECT_EQ(DrawnRows(bitmap, outside), std::make_pair(25, 25));
  }
  // The widest range: column ends need 64-bit products, and the buffer's
  // 50 samples all fall into column 50, with outside zeros beside them.
  ZBitmap widest = Transparent(100, 50);
  RenderWaveform(b, widest, false, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1.0, 1.0,
                 kEven, kOdd, 0);
  for (int32_t x = 0; x < 100; ++x)
    EXPECT_EQ(DrawnRows(widest, x), x == 50 ? std::make_pair(12, 25) : std::make_pair(25, 25)) << x;
  // NaN counts as 0, 1e30 and a zero value range are held: clipped lines.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ZSampleBuffer wild;
  Fill(wild, {{0.5f, nan, 1e30f, -1e30f, 0.25f, nan}});
  ZBitmap bitmap = Transparent(100, 50);
  RenderWaveform(wild, bitmap, false, 0, 5, -1.0, 1.0, kEven, kOdd, 0);
  // Points at x = 0, 20, .., 100: the NaN at (20, p(0) = 25), then nearly
  // upright lines to the top at 1e30, across at x = 50 to the bottom at
  // -1e30, and up from there to p(0.25) = 18 at x = 80.
  // The clip moves each far end onto the edge within a pixel or two.
  auto drawnNear = [&](int32_t x, int32_t y) {
    for (int32_t dx = -2; dx <= 2; ++dx)
      if (Alpha(bitmap, x + dx, y) != 0) return true;
    return false;
  };
  EXPECT_EQ(bitmap.Pixel(20, 25) >> 24, 255u);
  EXPECT_TRUE(drawnNear(20, 0));
  EXPECT_TRUE(drawnNear(50, 0));
  EXPECT_TRUE(drawnNear(50, 49));
  EXPECT_TRUE(drawnNear(80, 49));
  EXPECT_EQ(bitmap.Pixel(80, 18) >> 24, 255u);
  ZBitmap flat = Transparent(100, 50);
  RenderWaveform(wild, flat, false, 0, 5, 0.5, 0.5, kEven, kOdd, 0);
  RenderWaveform(wild, flat, true, 0, 5, 0.5, 0.5, kEven, kOdd, 3);
}

// A real file: 60 s of stereo from a WAV on disk, each channel into
// 1000 x 200. Every column holds one bar spanning what a plain min/max
// pass over its samples gives, joined to the column before.
TEST(Waveform, ARealFilesColumnsSpanTheirSamplesMinimumAndMaximum) {
  testsupport::TempFolder folder;
  const int32_t frames = 60 * 44100;
  const std::vector<float> left = testsupport::NoiseBursts(frames, 44100.0, 1.3, 0.2, 0.9, 5);
  const std::vector<float> right = testsupport::Sine(frames, 0.7, 44100.0, 0.6);
  std::vector<uint8_t> pcm;
  for (int32_t i = 0; i < frames; ++i)
    for (float v : {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]}) {
      const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f)));
      pcm.push_back(static_cast<uint8_t>(s));
      pcm.push_back(static_cast<uint8_t>(s >> 8));
    }
  const std::vector<uint8_t> bytes = testsupport::WaveBytes().Header().Format(1, 2, 44100, 16).Data(pcm).Close().bytes;
  std::ofstream(folder.Path("take.wav"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ZSampleBuffer file;
  file.LoadFile(ZString(folder.Path("take.wav").c_str()));
  ASSERT_EQ(file.Length(), frames);
  const int64_t n = frames - 1;
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    float* channel[1] = {file.Channel(c)};
    ZSampleBuffer one;
    one.AttachChannels(channel, 1, frames, 0);
    ZBitmap bitmap = Transparent(1000, 200);
    RenderWaveform(one, bitmap, false, 0, frames - 1, -1.0, 1.0, kEven, kOdd, 0);
    float previousLow = 0.0f;
    float previousHigh = 0.0f;
    int64_t consumed = 0;
    for (int32_t t = 0; t < 1000; ++t) {
      const int64_t end = (t + 1) * (n + 1) / 1000;
      const auto [lo, hi] = std::minmax_element(channel[0] + consumed, channel[0] + end);
      const float high = std::max(std::min(*hi, 1.0f), previousLow);
      const float low = std::min(std::max(*lo, -1.0f), previousHigh);
      previousLow = low, previousHigh = high;
      consumed = end;
      const auto p = [](float v) { return static_cast<int32_t>(std::trunc((1.0 - v) * 100.0)); };
      ASSERT_EQ(DrawnRows(bitmap, t), std::make_pair(p(high), p(low))) << t;
    }
    one.ReleaseArrays();
  }
}

}  // namespace ZWaveformRendererTest
