// The oversampler's designs, reported figures and channel road: latency and
// tail in both modes, an unchanged configuration doing no work, silent
// input and DC through the upsampler, a pass-through round trip that
// delays by exactly the latency, and the polyphase road against the FFT
// filter run on the stuffed signal at the high rate, and a stereo pair run
// together against each channel alone.
#include "dsp/ZOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp/spectral/ZFFTFilter.h"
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

// The polyphase road's filter, whose whole transform is planned one way
// only, holds the response of the same taps prepared for Process, bit for
// bit, at every power of two; a factor the road does not take keeps the
// response Process runs with.
TEST(ZOversampler, ThePolyphaseFilterHoldsTheResponseOfItsTaps) {
  for (const int32_t factor : {2, 4, 8, 3}) {
    SCOPED_TRACE(factor);
    ZOversampler os;
    ASSERT_TRUE(os.SetParameters(48000.0, factor, true));
    EXPECT_EQ(os.Fir().PolyphaseFactor(), factor == 3 ? 0 : factor);
    ZFFTFilter reference;
    reference.CopyKernelFrom(os.Fir());
    reference.PrepareResponse();
    ASSERT_EQ(reference.FftSize(), os.Fir().FftSize());
    EXPECT_EQ(std::vector<float>(os.Fir().Response(), os.Fir().Response() + os.Fir().FftSize()),
              std::vector<float>(reference.Response(), reference.Response() + reference.FftSize()));
  }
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

// The polyphase road gives the samples of the high-rate road (the stuffed
// input through ZFFTFilter::Process, and every N-th sample of the down
// buffer through it), with the same delay, to within float rounding: an
// RMS residual below -120 dB of the output's RMS, over host blocks of
// changing lengths so that the queues carry partial blocks. The factors
// that are not powers of two keep the high-rate road.
TEST(ZOversampler, ThePolyphaseRoadMatchesTheHighRateFilter) {
  struct Case {
    double rate;
    int32_t factor;
  };
  const Case cases[] = {{48000.0, 2}, {48000.0, 4}, {48000.0, 8}, {44100.0, 16}, {96000.0, 2}, {96000.0, 8}};
  const int32_t blocks[] = {512, 37, 1, 200, 64, 511, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " x" << c.factor);
    const int32_t n = c.factor;
    ZOversampler os;
    os.Configure(c.rate, n, true);
    os.SetChannelCount(1, 512);
    ASSERT_EQ(os.Fir().PolyphaseFactor(), n);
    ZFFTFilter high;
    high.CopyFrom(os.Fir());
    ZFFTFilterState upState;
    ZFFTFilterState downState;

    const int64_t frames = static_cast<int64_t>(c.rate / 2);
    std::vector<float> x = testsupport::Noise(frames, 7, 0.5);
    const std::vector<float> tone = testsupport::Sine(frames, 1000.0, c.rate, 0.4);
    for (int64_t i = 0; i < frames; ++i) x[static_cast<size_t>(i)] += tone[static_cast<size_t>(i)];
    // What the processing leaves in the down buffer: noise at the high rate,
    // with content above the host band for the decimation to reject.
    const std::vector<float> processed = testsupport::Noise(frames * n, 11, 0.5);

    std::vector<float> up, upReference, down(static_cast<size_t>(frames)), downAdded(static_cast<size_t>(frames), 0.25f),
        downReference(static_cast<size_t>(frames));
    std::vector<float> stuffed, filtered;
    int64_t at = 0;
    for (int32_t b = 0; at < frames; ++b) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(blocks[b % 7], frames - at));
      const int32_t m = count * n;
      ZResampler& channel = os.Channel(0);
      os.Upsample(channel, x.data() + at, count);
      up.insert(up.end(), channel.upBuffer.Data(), channel.upBuffer.Data() + m);
      stuffed.assign(static_cast<size_t>(m), 0.0f);
      for (int32_t i = 0; i < count; ++i) stuffed[static_cast<size_t>(i * n)] = x[static_cast<size_t>(at + i)] * static_cast<float>(n);
      high.Process(upState, stuffed.data(), stuffed.data(), m);
      upReference.insert(upReference.end(), stuffed.begin(), stuffed.end());

      const float* block = processed.data() + at * n;
      std::copy(block, block + m, channel.downBuffer.Data());
      os.Downsample(channel, down.data() + at, count, false);
      filtered.assign(block, block + m);
      high.Process(downState, filtered.data(), filtered.data(), m);
      for (int32_t i = 0; i < count; ++i) downReference[static_cast<size_t>(at + i)] = filtered[static_cast<size_t>(i * n)];
      at += count;
    }
    // The adding form, on a second channel state from the start.
    os.SetChannelCount(2, 512);
    os.ResetChannel(os.Channel(1));
    for (at = 0; at < frames; at += 512) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(512, frames - at));
      std::copy(processed.data() + at * n, processed.data() + (at + count) * n, os.Channel(1).downBuffer.Data());
      os.Downsample(os.Channel(1), downAdded.data() + at, count, true);
    }

    const auto residualDb = [](const std::vector<float>& y, const std::vector<float>& reference, double* peak) {
      std::vector<float> difference(y.size());
      for (size_t i = 0; i < y.size(); ++i) difference[i] = y[i] - reference[i];
      *peak = testsupport::PeakAbs(difference.data(), static_cast<int64_t>(difference.size()));
      const auto count = static_cast<int64_t>(y.size());
      return testsupport::AmplitudeToDb(testsupport::Rms(difference.data(), count) /
                                        testsupport::Rms(reference.data(), count));
    };
    double upPeak = 0.0, downPeak = 0.0, addedPeak = 0.0;
    const double upDb = residualDb(up, upReference, &upPeak);
    const double downDb = residualDb(down, downReference, &downPeak);
    for (float& v : downAdded) v -= 0.25f;
    const double addedDb = residualDb(downAdded, downReference, &addedPeak);
    std::printf("%6.0f Hz x%-2d up: residual %.1f dB, peak %.2e; down: %.1f dB, peak %.2e; adding: %.1f dB\n",
                c.rate, n, upDb, upPeak, downDb, downPeak, addedDb);
    EXPECT_LT(upDb, -120.0);
    EXPECT_LT(downDb, -120.0);
    EXPECT_LT(addedDb, -120.0);
  }
  for (const int32_t factor : {3, 5, 6, 7}) {
    ZOversampler os;
    os.Configure(48000.0, factor, true);
    EXPECT_EQ(os.Fir().PolyphaseFactor(), 0) << factor;
  }
}

// Host blocks of an even number of filter blocks take a road of their own
// past the queues (each result written straight into the output but the
// last); runs of partial blocks take the queues (100 then 924 samples:
// four filter blocks, the first from the queue, paired as 1024 pairs
// them). Wherever the filter blocks pair up alike, the samples are the
// same bits both ways, up and down. So are host blocks of one filter block
// each (256 host samples at every factor: a road of their own, which at 2x
// keeps each result where its transform wrote it) against the same lone
// blocks formed through the queues, and so is a change from those lone
// blocks to pairs, or to a partial block, against the queues' road.
TEST(ZOversampler, PairedBlocksGiveTheSameBitsWhicheverRoadTheyTake) {
  for (const int32_t factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    const int32_t frames = 512 * 16;
    const std::vector<float> x = testsupport::Noise(frames, 5, 0.5);
    const std::vector<float> processed = testsupport::Noise(static_cast<int64_t>(frames) * factor, 9, 0.5);
    const auto run = [&](const std::vector<int32_t>& blocks) {
      ZOversampler os;
      os.Configure(48000.0, factor, true);
      os.SetChannelCount(1, 4096);
      std::vector<float> up, down(static_cast<size_t>(frames));
      int32_t at = 0;
      for (size_t b = 0; at < frames; ++b) {
        const int32_t count = blocks[b % blocks.size()];
        const ZOversamplerChannels::Buffers buffers = os.Upsample(0, x.data() + at, count, true);
        up.insert(up.end(), buffers.input, buffers.input + count * factor);
        std::copy(processed.data() + at * factor, processed.data() + (at + count) * factor, buffers.output);
        os.Downsample(0, down.data() + at, count);
        at += count;
      }
      up.insert(up.end(), down.begin(), down.end());
      return up;
    };
    const std::vector<float> steady = run({512});
    EXPECT_EQ(run({1024}), steady);
    EXPECT_EQ(run({4096}), steady);
    EXPECT_EQ(run({100, 924}), steady);
    EXPECT_EQ(run({512, 1024, 512, 1024, 512, 512}), steady);
    const std::vector<float> lone = run({256});
    EXPECT_EQ(run({100, 156}), lone);
    EXPECT_EQ(run({37, 219, 256, 256}), lone);
    EXPECT_EQ(run({256, 256, 512}), run({100, 156, 100, 156, 512}));
    EXPECT_EQ(run({256, 256, 100, 156}), lone);
  }
}

// A stereo pair through UpsampleTwo and DownsampleTwo gives each channel
// the bits of its own calls, whichever road the blocks take: steady pairs
// (both channels' transforms together), partial blocks through the queues,
// a change between them, and a pair whose second channel has no input.
TEST(ZOversampler, AStereoPairGivesEachChannelsOwnBits) {
  for (const int32_t factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    const int32_t frames = 512 * 16;
    const std::vector<float> x[2] = {testsupport::Noise(frames, 5, 0.5), testsupport::Noise(frames, 6, 0.5)};
    const int64_t high = static_cast<int64_t>(frames) * factor;
    const std::vector<float> processed[2] = {testsupport::Noise(high, 9, 0.5), testsupport::Noise(high, 10, 0.5)};
    const auto run = [&](const std::vector<int32_t>& blocks, bool together, bool secondSilent) {
      ZOversampler os;
      os.Configure(48000.0, factor, true);
      os.SetChannelCount(2, 4096);
      std::vector<float> result[2], down[2] = {std::vector<float>(frames), std::vector<float>(frames)};
      int32_t at = 0;
      for (size_t b = 0; at < frames; ++b) {
        const int32_t count = blocks[b % blocks.size()];
        const float* in[2] = {x[0].data() + at, secondSilent ? nullptr : x[1].data() + at};
        ZOversamplerChannels::Buffers buffers[2];
        if (together) {
          os.UpsampleTwo(0, in[0], in[1], count, true, buffers);
        } else {
          for (int32_t c = 0; c < 2; ++c) buffers[c] = os.Upsample(c, in[c], count, true);
        }
        for (int32_t c = 0; c < 2; ++c) {
          result[c].insert(result[c].end(), buffers[c].input, buffers[c].input + count * factor);
          std::copy(processed[c].data() + at * factor, processed[c].data() + (at + count) * factor,
                    buffers[c].output);
        }
        if (together) {
          os.DownsampleTwo(0, down[0].data() + at, down[1].data() + at, count);
        } else {
          for (int32_t c = 0; c < 2; ++c) os.Downsample(c, down[c].data() + at, count);
        }
        at += count;
      }
      for (int32_t c = 0; c < 2; ++c) result[c].insert(result[c].end(), down[c].begin(), down[c].end());
      return std::vector<std::vector<float>>{result[0], result[1]};
    };
    const auto same = [](const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
      for (size_t c = 0; c < 2; ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
          return false;
      return true;
    };
    for (const std::vector<int32_t>& blocks :
         {std::vector<int32_t>{512}, {4096}, {256}, {100, 924}, {512, 1024, 300, 212, 512, 4096}, {256, 256, 512}}) {
      SCOPED_TRACE(blocks.size() == 1 ? blocks[0] : -static_cast<int32_t>(blocks.size()));
      EXPECT_TRUE(same(run(blocks, true, false), run(blocks, false, false)));
      EXPECT_TRUE(same(run(blocks, true, true), run(blocks, false, true)));
    }
  }
}

}  // namespace

}  // namespace oversampler_test
