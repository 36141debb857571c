/*
 * Checks how a spectral processor cuts a stream into overlapping frames and what it passes to its
 * hooks. RecordingProcessor overrides the three hooks and stores a copy of the data each receives,
 * so a test can feed samples first and compare afterwards. Configure brings a processor to a known
 * empty state, from which the first frame needs a full frame of samples and each later one only a
 * hop. The tests cover frame timing, overlap rounding, the spectrum layout, independence from
 * block lengths and changes of settings in mid-stream.
 */
#include "dsp/spectral/ZSpectralProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/support/ZSignal.h"

namespace spectral_processor_test {

namespace {

// Records every hook call: the order of the calls and each frame's three
// views.
class RecordingProcessor : public ZSpectralProcessor {
 public:
  std::vector<char> calls;  // 'f' frame, 'w' windowed frame, 's' spectrum
  std::vector<std::vector<float>> frames, windowed, spectra;
  std::vector<int64_t> completedAt;  // samples fed when each frame completed
  // Counts only samples given through FeedCounting, so completedAt means nothing after direct
  // calls to Feed.
  int64_t fed = 0;

  void FeedCounting(const float* samples, int32_t count) {
    // One sample at a time, to see where inside a block each frame completes.
    for (int32_t i = 0; i < count; ++i) {
      // Counted before Feed, because the hooks run inside that call and must see the sample that
      // completes the frame.
      ++fed;
      Feed(samples + i, 1);
    }
  }

 protected:
  void OnFrame(int32_t size, const float* frame) override {
    calls.push_back('f');
    frames.emplace_back(frame, frame + size);
    completedAt.push_back(fed);
  }
  void OnWindowedFrame(int32_t size, float* frame) override {
    calls.push_back('w');
    windowed.emplace_back(frame, frame + size);
  }
  void OnSpectrum(int32_t size, float* spectrum) override {
    calls.push_back('s');
    spectra.emplace_back(spectrum, spectrum + size);
  }
};

// Size and overlap come before Setup, which applies them; Reset then drops collected samples.
void Configure(ZSpectralProcessor& p, int32_t size, double overlap) {
  p.SetSize(size);
  p.SetOverlap(overlap);
  p.Setup();
  p.Reset();
}

TEST(SpectralProcessor, FramesCompleteAfterNThenEveryHop) {
  RecordingProcessor p;
  Configure(p, 8, 0.875);
  EXPECT_EQ(p.OverlapSamples(), 7);
  const std::vector<float> x = testsupport::Noise(20, 3);
  p.FeedCounting(x.data(), 20);
  // With a hop of 8 - 7 = 1, frames complete at samples 8 to 20, which makes 20 - 8 + 1 = 13.
  ASSERT_EQ(p.completedAt.size(), 13u);
  for (size_t i = 0; i < p.completedAt.size(); ++i) EXPECT_EQ(p.completedAt[i], 8 + int64_t(i)) << i;
  // Each frame is the last 8 samples fed.
  for (size_t i = 0; i < p.frames.size(); ++i) {
    EXPECT_EQ(p.frames[i], std::vector<float>(x.begin() + i, x.begin() + i + 8)) << i;
  }
}

TEST(SpectralProcessor, HalfOverlapGivesTwoFramesIn1536Samples) {
  RecordingProcessor p;
  Configure(p, 1024, 0.5);
  EXPECT_EQ(p.OverlapSamples(), 512);
  const std::vector<float> x = testsupport::Noise(1536, 4);
  // One sample short of 1024 + 512, so the second frame must still be pending.
  p.Feed(x.data(), 1535);
  EXPECT_EQ(p.frames.size(), 1u);
  p.Feed(x.data() + 1535, 1);
  ASSERT_EQ(p.frames.size(), 2u);
  EXPECT_EQ(p.frames[1], std::vector<float>(x.begin() + 512, x.end()));
  EXPECT_EQ(p.Fill(), 512);
}

TEST(SpectralProcessor, OverlapSamplesStayWithinTheFrame) {
  struct Case {
    double overlap;
    int32_t d;
  };
  // The overlap is a fraction of the frame, cut down to whole samples: 0.3 of 64 is 19.2 and gives
  // 19. The limit of 63 keeps the hop at one sample or more, and negative or NaN values count as
  // no overlap.
  const Case cases[] = {{1.0, 63}, {2.0, 63}, {0.0, 0}, {-0.5, 0}, {0.5, 32}, {0.99, 63}, {0.3, 19}, {NAN, 0}};
  for (const Case& c : cases) {
    ZSpectralProcessor p;
    Configure(p, 64, c.overlap);
    EXPECT_EQ(p.OverlapSamples(), c.d) << c.overlap;
    // The actual overlap reports the rounded value, so a request for 0.3 reads back as 19 / 64 =
    // 0.296875.
    EXPECT_DOUBLE_EQ(p.OverlapActual(), c.d / 64.0) << c.overlap;
  }
}

TEST(SpectralProcessor, HooksSeeTheFrameTheWindowedFrameAndItsSpectrum) {
  RecordingProcessor p;
  Configure(p, 64, 0.5);
  // Bin 5 exactly: the windowed sine's spectrum peaks there.
  const std::vector<float> x = testsupport::Sine(64, 5.0, 64.0);
  p.Feed(x.data(), 64);
  ASSERT_EQ(p.calls, (std::vector<char>{'f', 'w', 's'}));
  const float* w = p.Window().Samples();
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(p.windowed[0][i], x[i] * w[i]) << i;
  // The spectrum against a direct DFT of the windowed frame (Perm layout).
  const std::vector<float>& s = p.spectra[0];
  // A real signal has no imaginary part at DC and Nyquist, so the layout packs those two real
  // values into elements 0 and 1. Bins 1 to 31 follow as pairs at 2k and 2k + 1.
  for (int32_t k = 0; k <= 32; ++k) {
    double re = 0, im = 0;
    for (int32_t j = 0; j < 64; ++j) {
      re += p.windowed[0][j] * std::cos(2 * M_PI * j * k / 64);
      // The minus sign fixes the forward transform's convention; a conjugated spectrum would pass
      // at DC and Nyquist but fail here.
      im -= p.windowed[0][j] * std::sin(2 * M_PI * j * k / 64);
    }
    if (k == 0) {
      EXPECT_NEAR(s[0], re, 1e-4);
    } else if (k == 32) {
      EXPECT_NEAR(s[1], re, 1e-4);
    } else {
      EXPECT_NEAR(s[2 * k], re, 1e-4) << k;
      EXPECT_NEAR(s[2 * k + 1], im, 1e-4) << k;
    }
  }
  EXPECT_GT(std::hypot(s[10], s[11]), 15.0);
}

TEST(SpectralProcessor, BlockLengthsDoNotChangeTheFrames) {
  const std::vector<float> x = testsupport::Noise(3000, 5);
  RecordingProcessor whole, single, random;
  for (RecordingProcessor* p : {&whole, &single, &random}) Configure(*p, 128, 0.75);
  whole.Feed(x.data(), 3000);
  for (int32_t i = 0; i < 3000; ++i) single.Feed(x.data() + i, 1);
  std::mt19937 rng(9);
  for (int32_t at = 0; at < 3000;) {
    const int32_t n = std::min<int32_t>(3000 - at, std::uniform_int_distribution<int32_t>(0, 300)(rng));
    // The random lengths include 0, so an empty feed must neither complete a frame nor disturb the
    // samples collected.
    random.Feed(x.data() + at, n);
    at += n;
  }
  // (3000 - 128) / 32 is 89 in whole numbers, plus the first frame: 90. The last 24 samples stay
  // collected without completing another.
  EXPECT_EQ(whole.frames.size(), size_t((3000 - 128) / 32 + 1));
  for (RecordingProcessor* p : {&single, &random}) {
    EXPECT_EQ(p->calls, whole.calls);
    EXPECT_EQ(p->frames, whole.frames);
    // The comparison is exact, since the same samples must go through the same arithmetic however
    // they were split into blocks.
    EXPECT_EQ(p->spectra, whole.spectra);
  }
}

TEST(SpectralProcessor, SetupWithTheSameSizeKeepsWindowAndSamples) {
  RecordingProcessor p;
  Configure(p, 32, 0.5);
  const std::vector<float> x = testsupport::Noise(40, 6);
  p.Feed(x.data(), 40);  // one frame, then 8 more samples collected
  const float* window = p.Window().Samples();
  p.Setup();
  EXPECT_EQ(p.Window().Samples(), window);
  // The frame at sample 32 keeps its 16 overlap samples, and the 8 after it make 24.
  EXPECT_EQ(p.Fill(), 24);
  EXPECT_EQ(p.Fft().Size(), 32);
  // A new overlap runs Setup at once; collected samples stay.
  p.SetOverlap(0.75);
  EXPECT_EQ(p.OverlapSamples(), 24);
  EXPECT_EQ(p.Fill(), 24);
  // The new overlap makes the hop 8, so these 8 samples on top of the 24 kept complete the second
  // frame.
  p.Feed(x.data(), 8);
  ASSERT_EQ(p.frames.size(), 2u);
  // A smaller size cuts what was collected to the new frame.
  p.SetSize(16);
  // The second frame left 24 samples, more than the new frame can hold.
  p.Setup();
  EXPECT_EQ(p.Fill(), 16);
  EXPECT_EQ(p.Window().Size(), 16);
}

TEST(SpectralProcessor, AnUnconfiguredProcessorIgnoresItsInput) {
  RecordingProcessor p;
  const std::vector<float> x(100, 1.0f);
  p.Feed(x.data(), 100);
  // Neither Feed nor Reset may depend on an earlier Setup; without a size both leave the fill at
  // 0.
  p.Reset();
  EXPECT_TRUE(p.calls.empty());
  EXPECT_EQ(p.Fill(), 0);
}

}  // namespace

}  // namespace spectral_processor_test
