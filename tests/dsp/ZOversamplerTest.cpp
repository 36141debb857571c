// The oversampler's designs, reported figures and channel road: latency and
// tail in both modes, an unchanged configuration doing no work, silent
// input and DC through the upsampler, and a pass-through round trip that
// delays by exactly the latency.
#include "dsp/ZOversampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ZSignal.h"

namespace oversampler_test {

namespace {

// One channel through Upsample, the up buffer copied to the down buffer
// (a pass-through processing), and Downsample, in blocks of `block`.
std::vector<float> RoundTrip(ZOversampler& os, const std::vector<float>& x, int32_t block) {
  std::vector<float> y(x.size());
  const int32_t n = os.Factor();
  for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
    const ZOversamplerChannels::Buffers b = os.Upsample(0, x.data() + at, block, true);
    std::copy(b.input, b.input + block * n, b.output);
    os.Downsample(0, y.data() + at, block);
  }
  return y;
}

TEST(ZOversampler, LatencyAndTailInHostSamples) {
  struct Case {
    double rate;
    int32_t factor;
    bool linearPhase;
    int32_t taps, fftSize, latency, tail;
  };
  const Case cases[] = {
      {44100.0, 2, true, 513, 1024, 768, 256},   {44100.0, 4, true, 1025, 2048, 768, 256},
      {48000.0, 2, true, 513, 1024, 768, 256},   {48000.0, 4, true, 1025, 2048, 768, 256},
      {48000.0, 8, true, 2049, 4096, 768, 256},  {48000.0, 3, true, 513, 1024, 512, 171},
      {44100.0, 2, false, 0, 0, 0, 1024},        {96000.0, 16, false, 0, 0, 0, 1024},
      {48000.0, 1, true, 0, 0, 0, 0},           {44100.0, 1024, true, 262145, 524288, 768, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " x" << c.factor << " " << c.linearPhase);
    ZOversampler os;
    EXPECT_TRUE(os.SetParameters(c.rate, c.factor, c.linearPhase));
    if (c.linearPhase) {
      EXPECT_EQ(os.Fir().Length(), c.taps);
      EXPECT_EQ(os.Fir().FftSize(), c.fftSize);
    }
    EXPECT_EQ(os.GetLatency(), c.latency);
    EXPECT_EQ(os.GetTail(), c.tail);
  }
}

TEST(ZOversampler, TheIirCascadeIsATwentiethOrderButterworthAt20kHz) {
  ZOversampler os;
  os.SetParameters(44100.0, 4, false);
  EXPECT_NEAR(os.Section(0).frequency, 20000.0, 1e-9);
  EXPECT_DOUBLE_EQ(os.Section(0).sampleRate, 176400.0);
  EXPECT_NEAR(os.Section(0).q, 6.3727474216, 1e-10);
  EXPECT_NEAR(os.Section(9).q, 0.5015460992, 1e-10);
  EXPECT_EQ(os.Section(0).pairable, 1);
  EXPECT_EQ(os.Section(3).type, static_cast<int32_t>(ZFilterSectionType::LowPass));
}

TEST(ZOversampler, AnUnchangedConfigurationKeepsTheFilter) {
  ZOversampler os;
  ASSERT_TRUE(os.SetParameters(48000.0, 2, true));
  const float* kernel = os.Fir().Kernel();
  const std::vector<float> response(os.Fir().Response(), os.Fir().Response() + os.Fir().FftSize());
  EXPECT_FALSE(os.SetParameters(48000.0 + 5e-11, 2, true));
  EXPECT_EQ(os.Fir().Kernel(), kernel);
  EXPECT_EQ(std::vector<float>(os.Fir().Response(), os.Fir().Response() + os.Fir().FftSize()), response);
  EXPECT_TRUE(os.SetParameters(48000.0, 2, false));
  EXPECT_TRUE(os.SetParameters(48000.0, 4, false));
  EXPECT_TRUE(os.SetParameters(44100.0, 4, false));
}

TEST(ZOversampler, AnUpsampleWithoutInputLeavesTheUpBufferZero) {
  for (const bool linearPhase : {true, false}) {
    ZOversampler os;
    os.SetParameters(48000.0, 4, linearPhase);
    os.SetChannelCount(1, 256);
    ZResampler& channel = os.Channel(0);
    std::fill(channel.upBuffer.begin(), channel.upBuffer.end(), 7.0f);
    std::fill(channel.downBuffer.begin(), channel.downBuffer.end(), 7.0f);
    os.Upsample(channel, nullptr, 256);
    for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(channel.upBuffer[i], 0.0f) << i;
    for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(channel.downBuffer[i], 0.0f) << i;
    EXPECT_TRUE(channel.upFir.Primed());  // the filter did not run
    std::fill(channel.downBuffer.begin(), channel.downBuffer.end(), 7.0f);
    const ZOversamplerChannels::Buffers b = os.Upsample(0, nullptr, 100, false);
    EXPECT_EQ(b.input, nullptr);
    for (int32_t i = 0; i < 400; ++i) ASSERT_EQ(b.output[i], 0.0f) << i;
  }
}

TEST(ZOversampler, AConstantOneSettlesAtOneInBothModes) {
  for (const bool linearPhase : {true, false}) {
    for (const int32_t factor : {2, 4, 8}) {
      SCOPED_TRACE(::testing::Message() << "x" << factor << " " << linearPhase);
      ZOversampler os;
      os.Configure(48000.0, factor, linearPhase);
      os.SetChannelCount(1, 512);
      const std::vector<float> ones(512, 1.0f);
      for (int32_t b = 0; b < 12; ++b) os.Upsample(os.Channel(0), ones.data(), 512);
      const ZResampler& channel = os.Channel(0);
      for (int32_t i = 0; i < 512 * factor; ++i) ASSERT_NEAR(channel.upBuffer[i], 1.0f, 2e-5) << i;
    }
  }
}

TEST(ZOversampler, AFirRoundTripDelaysByExactlyTheLatency) {
  for (const int32_t factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    ZOversampler os;
    os.Configure(44100.0, factor, true);
    os.SetChannelCount(1, 256);
    const int32_t latency = os.GetLatency();
    const std::vector<float> x = testsupport::Impulse(4096, 100);
    const std::vector<float> y = RoundTrip(os, x, 256);
    EXPECT_EQ(testsupport::PeakIndex(y.data(), 4096), 100 + latency);
    EXPECT_NEAR(y[static_cast<size_t>(100 + latency)], 0.974f, 2e-3);  // 0.49 of the rate passes

    // A reset channel starts from silence and the same delay.
    os.Configure(44100.0, factor, true);
    const std::vector<float> again = RoundTrip(os, x, 256);
    EXPECT_LT(testsupport::MaxAbsDifference(again.data(), y.data(), 4096), 1e-6);
  }
}

}  // namespace

}  // namespace oversampler_test
