/*
 * Renders synthetic tones, noise and silence into small bitmaps and judges the analysis by the
 * colours it leaves. Fill loads a sample buffer, Rendered ends the renderer's range at the
 * buffer's last sample and draws, and the pixel helpers compare whole pictures or look for one
 * colour. For frequency checks, AxisPixel tells where a tone should land, counted from the bottom,
 * and LevelDb turns a colour back into decibels. A renderer keeps its settings and frame setups
 * between calls, so tests that reuse one depend on the order of their renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/ZResampleBuffer.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSonogramRenderer.h"
#include "tests/support/ZSignal.h"

namespace ZSonogramRendererTest {

// The length comes from the first channel alone, so there must be at least one channel and no
// later one may be longer than it.
void Fill(ZSampleBuffer& b, double rate, const std::vector<std::vector<float>>& channels) {
  b.SetFormat(static_cast<int32_t>(channels.size()), rate, static_cast<int32_t>(channels[0].size()), false);
  for (size_t c = 0; c < channels.size(); ++c)
    std::copy(channels[c].begin(), channels[c].end(), b.Channel(static_cast<int32_t>(c)));
}

// Overwrites lastSample, which is inclusive, and leaves the new value in the renderer; a test of
// the default range has to call Render itself.
ZBitmap Rendered(ZSonogramRenderer& r, const ZSampleBuffer& b, int32_t w, int32_t h) {
  ZBitmap bitmap(w, h);
  r.lastSample = b.Length() - 1;
  r.Render(b, bitmap);
  return bitmap;
}

// The sizes are compared first, so the pixel walk cannot run past a smaller second bitmap.
bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels(), a.Pixels() + int64_t{a.Width()} * a.Height(), b.Pixels());
}

bool AllPixels(const ZBitmap& b, uint32_t colour) {
  return std::all_of(b.Pixels(), b.Pixels() + int64_t{b.Width()} * b.Height(), [&](uint32_t p) { return p == colour; });
}

// The frequency pixel (from the bottom) of the 1024-point axis point
// nearest the frequency, for the shown part low..high over f pixels.
double AxisPixel(double hz, int32_t f, double low = 0.0, double high = 1.0) {
  // Distance is measured on the logarithm, so nearness is a ratio, not a difference in hertz.
  // Point 768 with the part 0.5 to 1 over 128 pixels gives (768 - 512) * 128 / 512 = 64; a point
  // below the shown part gives a negative pixel.
  ZResampleBuffer axis;
  axis.SetFrequencyRange(1024, 20.0, 20000.0);
  int32_t best = 0;
  for (int32_t m = 0; m < 1024; ++m)
    if (std::fabs(std::log(axis.Frequencies()[m] / hz)) < std::fabs(std::log(axis.Frequencies()[best] / hz))) best = m;
  return (best - low * 1024.0) * f / ((high - low) * 1024.0);
}

TEST(Sonogram, FrameSizesFollowTheRateWithinTheirLimits) {
  struct Case {
    double rate;
    int64_t ideal;
    int32_t size;
  };
  // The ideal is rate * 4096 / 48000, rounded: 22050 gives 1881.6, so 1882. It stops at
  // 1000000000, where 1e12 would give about 85 billion. The size is a power of two near the ideal,
  // held within 64 to 65536: 683 goes to 512, and 9 is raised to 64.
  const Case cases[] = {
      {44100.0, 3763, 4096}, {22050.0, 1882, 2048}, {96000.0, 8192, 8192}, {48000.0, 4096, 4096},
      {768000.0, 65536, 65536}, {8000.0, 683, 512}, {1e12, 1000000000, 65536}, {100.0, 9, 64}, {0.0, 0, 64},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ZSonogramRenderer::IdealFrameSize(k.rate), k.ideal) << k.rate;
    EXPECT_EQ(ZSonogramRenderer::FrameSize(k.rate), k.size) << k.rate;
  }
}

TEST(Sonogram, EmptyBuffersAndUnusableRatesGiveATransparentPicture) {
  const double rates[] = {0.0, std::numeric_limits<double>::infinity(), -48000.0,
                          std::numeric_limits<double>::quiet_NaN(), 48000.0};
  for (double rate : rates) {
    ZSampleBuffer b;
    // The 48000 entry leaves the buffer empty, so it tests emptiness, not the rate. NaN compares
    // unequal to 48000 and therefore does get samples.
    if (rate != 48000.0) Fill(b, rate, {testsupport::Sine(4800, 1000.0, 48000.0, 0.5)});
    ZSonogramRenderer r;
    ZBitmap bitmap(40, 30);  // opaque white until drawn
    r.Render(b, bitmap);
    EXPECT_TRUE(AllPixels(bitmap, 0u)) << rate;
  }
  // Settings that are not numbers paint the first stop, never a fault.
  ZSampleBuffer tone;
  Fill(tone, 48000.0, {testsupport::Sine(4800, 1000.0, 48000.0, 0.5)});
  ZSonogramRenderer odd;
  odd.levelFloor = std::numeric_limits<double>::quiet_NaN();
  odd.low = std::numeric_limits<double>::quiet_NaN();
  odd.stops[0] = 0xFF000010u;
  EXPECT_TRUE(AllPixels(Rendered(odd, tone, 8, 16), 0xFF000010u));
  ZSonogramRenderer r;
  ZBitmap none;
  ZSampleBuffer b;
  // The buffer is empty too, so the bitmap has to be rejected even when there is nothing to
  // analyse. Catching by hand lets the message be compared.
  try {
    r.Render(b, none);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Bitmap is not initialized.");
  }
}

TEST(Sonogram, SilenceIsTheFirstStopEverywhere) {
  ZSampleBuffer b;
  Fill(b, 48000.0, {std::vector<float>(48000, 0.0f)});
  ZSonogramRenderer r;
  r.stops[0] = 0xFF000010u;  // told apart from an untouched pixel
  EXPECT_TRUE(AllPixels(Rendered(r, b, 50, 64), 0xFF000010u));
}

// A level read back from a pixel of the stops 3 to 4 (yellow to white),
// whose blue byte rises with the level.
double LevelDb(uint32_t pixel, double floorDb, double topDb) {
  // Valid only for a pixel between stops 3 and 4. The added 128 takes the middle of the values
  // that share a blue byte. With a range of -40 to 0, byte 125 gives t = 126.0, g = 3.494 and a
  // level of about -12.05 dB.
  const double t = ((pixel & 0xFF) * 256.0 + 128.0) / 255.0;
  const double g = 3.0 + t / 255.0;
  return floorDb + (topDb - floorDb) * g / 5.0;
}

TEST(Sonogram, ASineLightsItsFrequencyAtHalfItsAmplitude) {
  ZSampleBuffer b;
  Fill(b, 48000.0, {testsupport::Sine(48000, 1000.0, 48000.0, 0.5)});
  const int32_t h = 256;
  ZSonogramRenderer r;
  // The graph view's range: the peak is white, centred on 1 kHz.
  ZBitmap wide = Rendered(r, b, 20, h);
  // These starting values mean that no white was found; whiteHigh then stays -1 and the assertion
  // stops the test before a midpoint is taken from them.
  int32_t whiteLow = h;
  int32_t whiteHigh = -1;
  for (int32_t j = 0; j < h; ++j)
    if (wide.Pixel(10, h - 1 - j) == 0xFFFFFFFFu) whiteLow = std::min(whiteLow, j), whiteHigh = std::max(whiteHigh, j);
  ASSERT_GE(whiteHigh, 0);
  EXPECT_NEAR((whiteLow + whiteHigh) / 2.0, AxisPixel(1000.0, h), 2.0);
  // A range that keeps the peak off the last stop: its level, read back.
  r.levelFloor = -40.0;
  r.levelTop = 0.0;
  ZBitmap bitmap = Rendered(r, b, 20, h);
  int32_t brightest = 0;
  for (int32_t j = 0; j < h; ++j)
    if ((bitmap.Pixel(10, h - 1 - j) & 0xFF) > (bitmap.Pixel(10, h - 1 - brightest) & 0xFF)) brightest = j;
  EXPECT_NEAR(brightest, AxisPixel(1000.0, h), 2.0);
  // A sine of amplitude 0.5 shows at half of that, 0.25, and 20 * log10(0.25) = -12.04 dB. With
  // this range stops 3 to 4 span -16 to -8 dB, so the peak falls where LevelDb can read it.
  EXPECT_NEAR(LevelDb(bitmap.Pixel(10, h - 1 - brightest), -40.0, 0.0), -12.04, 1.5);
}

TEST(Sonogram, OnlyChannelZeroIsAnalysed) {
  const std::vector<float> tone = testsupport::Sine(24000, 700.0, 48000.0, 0.5);
  ZSampleBuffer mono;
  ZSampleBuffer stereo;
  Fill(mono, 48000.0, {tone});
  // The second channel's noise is louder than the tone, so mixing it in would visibly change the
  // picture.
  Fill(stereo, 48000.0, {tone, testsupport::Noise(24000, 9, 0.9)});
  ZSonogramRenderer r;
  EXPECT_TRUE(SamePixels(Rendered(r, mono, 30, 64), Rendered(r, stereo, 30, 64)));
}

TEST(Sonogram, TheShownPartOfTheAxisSpreadsOverThePixels) {
  const int32_t h = 128;
  struct Case {
    double hz;
    double low;
    bool white;
  };
  // 0.5 .. 1 shows about 632 Hz to 20 kHz.
  const Case cases[] = {{300.0, 0.0, true}, {300.0, 0.5, false}, {1000.0, 0.5, true}};
  // With low at 0.5 the 300 Hz tone lies below the shown part and must leave no white; the first
  // case shows that the same tone is white on the full axis.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hz);
    ZSampleBuffer b;
    Fill(b, 48000.0, {testsupport::Sine(24000, k.hz, 48000.0, 0.5)});
    ZSonogramRenderer r;
    r.low = k.low;
    ZBitmap bitmap = Rendered(r, b, 10, h);
    std::vector<int32_t> white;
    for (int32_t j = 0; j < h; ++j)
      if (bitmap.Pixel(5, h - 1 - j) == 0xFFFFFFFFu) white.push_back(j);
    EXPECT_EQ(!white.empty(), k.white);
    if (!white.empty()) {
      EXPECT_NEAR((white.front() + white.back()) / 2.0, AxisPixel(k.hz, h, k.low), 2.0);
    }
  }
}

TEST(Sonogram, JobsSplitTheWorkWithoutChangingThePicture) {
  ZSampleBuffer b;
  std::vector<float> x = testsupport::Noise(96000, 4, 0.3);
  const std::vector<float> tone = testsupport::Sine(96000, 2500.0, 48000.0, 0.4);
  // The comparison becomes a factor of 1 or 0: the tone sounds for 9000 of every 20000 samples, so
  // the picture also varies along time.
  for (size_t i = 0; i < x.size(); ++i) x[i] += tone[i] * static_cast<float>(i % 20000 < 9000);
  Fill(b, 48000.0, {x});
  ZSonogramRenderer one(1);
  ZSonogramRenderer many;
  for (bool vertical : {false, true}) {
    one.vertical = vertical;
    many.vertical = vertical;
    EXPECT_TRUE(SamePixels(Rendered(one, b, 97, 61), Rendered(many, b, 97, 61))) << vertical;
  }
  EXPECT_EQ(one.JobCount(), 1);
  EXPECT_GE(many.JobCount(), 1);
  // Later renders of the same frame size build nothing again, whatever the
  // rate; another frame size rebuilds once per job.
  const int32_t built = many.FrameSetupCount();
  // One setup per job, with no more jobs than the 61 rows. The count is read after both
  // orientations, so the second must have reused the first one's setups.
  EXPECT_EQ(built, std::min(many.JobCount(), 61));
  b.SetSampleRate(44100.0);  // 4096 as at 48 kHz
  Rendered(many, b, 97, 61);
  EXPECT_EQ(many.FrameSetupCount(), built);
  b.SetSampleRate(96000.0);
  Rendered(many, b, 97, 61);
  EXPECT_EQ(many.FrameSetupCount(), 2 * built);
}

TEST(Sonogram, OneTimePixelShowsTheFirstSample) {
  // A tone only at the start: the first sample's moment.
  std::vector<float> x(48000, 0.0f);
  const std::vector<float> tone = testsupport::Sine(3000, 1500.0, 48000.0, 0.5);
  std::copy(tone.begin(), tone.end(), x.begin());
  ZSampleBuffer b;
  Fill(b, 48000.0, {x});
  ZSonogramRenderer r;
  // The tone fills only the first 3000 of 48000 samples, so a single column taken from the middle
  // of the range would show silence instead.
  const ZBitmap narrow = Rendered(r, b, 1, 80);
  const ZBitmap wide = Rendered(r, b, 40, 80);
  for (int32_t y = 0; y < 80; ++y) ASSERT_EQ(narrow.Pixel(0, y), wide.Pixel(0, y)) << y;
  // Without this check, two silent pictures would also pass the comparison above.
  EXPECT_FALSE(AllPixels(narrow, r.stops[0]));
  // The default range runs far past the buffer: columns there are silence.
  ZSonogramRenderer defaults;
  ZBitmap bitmap(40, 80);
  defaults.Render(b, bitmap);
  for (int32_t y = 0; y < 80; ++y) ASSERT_EQ(bitmap.Pixel(39, y), defaults.stops[0]) << y;
}

}  // namespace ZSonogramRendererTest
