#include "dsp/ZFrameAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace frame_accumulator_test {

namespace {

// What each hook call saw: the call, its arguments, the samples fed so far
// and a copy of every channel's frame.
struct Call {
  char hook;  // 'f' OnFrame, 'd' OnFrameDone
  int32_t newStart;
  int32_t newCount;
  int64_t fed;
  void* context;
  std::vector<std::vector<float>> frames;
};

class RecordingAccumulator : public ZFrameAccumulator {
 public:
  std::vector<Call> calls;
  int64_t fed = 0;

  // Feeds one sample at a time, so each call shows where inside a block its
  // frame completed.
  void FeedCounting(const float* const* inputs, int32_t count, int32_t channels) {
    std::vector<const float*> at(static_cast<size_t>(channels));
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < channels; ++c) at[static_cast<size_t>(c)] = inputs[c] + i;
      ++fed;
      Feed(at.data(), 1);
    }
  }

 protected:
  void OnFrame(void* context, int32_t newStart, int32_t newCount) override { Record('f', context, newStart, newCount); }
  void OnFrameDone(void* context) override { Record('d', context, -1, -1); }

 private:
  void Record(char hook, void* context, int32_t newStart, int32_t newCount) {
    Call call{hook, newStart, newCount, fed, context, {}};
    for (int32_t s = 0; s < SetCount(); ++s) {
      for (int32_t c = 0; c < ChannelsPerSet(); ++c) {
        const float* f = Frame(s, c);
        call.frames.emplace_back(f, f + FrameSize());
      }
    }
    calls.push_back(std::move(call));
  }
};

std::vector<float> Ramp(int32_t n, float offset) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = offset + static_cast<float>(i);
  return v;
}

TEST(FrameAccumulator, FramesOfEightKeepingTwoFromBlocksOfFive) {
  RecordingAccumulator acc;
  int contextTag = 0;
  acc.SetContext(&contextTag);
  acc.Setup(1, 1, 1, 8, 2);
  const std::vector<float> x = Ramp(20, 0.0f);
  const float* in[1];
  // Blocks of five, whole: the frames complete inside the 2nd and 3rd block.
  for (int32_t b = 0; b < 4; ++b) {
    in[0] = x.data() + 5 * b;
    acc.fed += 5;
    acc.Feed(in, 5);
    if (b == 0) {
      EXPECT_TRUE(acc.calls.empty());
    }
    if (b == 1) {
      EXPECT_EQ(acc.calls.size(), 2u);
    }
  }
  ASSERT_EQ(acc.calls.size(), 6u);  // frames at 8, 14, 20
  struct Expected {
    int32_t newStart, newCount, firstSample;
  };
  const Expected expected[] = {{0, 8, 0}, {2, 6, 6}, {2, 6, 12}};
  for (size_t i = 0; i < 3; ++i) {
    const Call& f = acc.calls[2 * i];
    const Call& d = acc.calls[2 * i + 1];
    EXPECT_EQ(f.hook, 'f');
    EXPECT_EQ(d.hook, 'd');
    EXPECT_EQ(f.newStart, expected[i].newStart) << i;
    EXPECT_EQ(f.newCount, expected[i].newCount) << i;
    EXPECT_EQ(f.context, &contextTag);
    EXPECT_EQ(d.context, &contextTag);
    // The frame is the last eight samples; the done hook still sees it whole.
    EXPECT_EQ(f.frames[0], Ramp(8, static_cast<float>(expected[i].firstSample))) << i;
    EXPECT_EQ(d.frames[0], f.frames[0]) << i;
  }
  EXPECT_EQ(acc.Fill(), 2);
  EXPECT_EQ(acc.NewStart(), 2);
}

TEST(FrameAccumulator, OneBlockSpanningSeveralFramesCallsTheHooksOncePerFrameInOrder) {
  // Two sets of two channels, the second set's inputs three pointers on.
  const int32_t kSize = 16, kKeep = 4, kCount = 100;
  std::vector<std::vector<float>> channels;
  for (int32_t c = 0; c < 6; ++c) channels.push_back(Ramp(kCount, 1000.0f * static_cast<float>(c)));
  const float* in[6];
  for (int32_t c = 0; c < 6; ++c) in[c] = channels[static_cast<size_t>(c)].data();

  RecordingAccumulator whole, single;
  whole.Setup(2, 2, 3, kSize, kKeep);
  single.Setup(2, 2, 3, kSize, kKeep);
  whole.Feed(in, kCount);
  single.FeedCounting(in, kCount, 6);

  // Frames at 16, 28, 40, ..., 100: 8 of them, two calls each.
  ASSERT_EQ(whole.calls.size(), 16u);
  for (size_t i = 0; i < whole.calls.size(); ++i) {
    EXPECT_EQ(whole.calls[i].hook, i % 2 == 0 ? 'f' : 'd') << i;
    // The same frames as fed one sample at a time.
    EXPECT_EQ(whole.calls[i].frames, single.calls[i].frames) << i;
    EXPECT_EQ(whole.calls[i].newStart, single.calls[i].newStart) << i;
  }
  for (size_t k = 0; k < 8; ++k) {
    const Call& f = single.calls[2 * k];
    EXPECT_EQ(f.fed, 16 + 12 * static_cast<int64_t>(k)) << k;
    const int32_t first = static_cast<int32_t>(f.fed) - kSize;
    // Set 0 reads inputs 0 and 1, set 1 inputs 3 and 4.
    const int32_t source[] = {0, 1, 3, 4};
    for (size_t ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(f.frames[ch], Ramp(kSize, 1000.0f * static_cast<float>(source[ch]) + static_cast<float>(first)))
          << k << " " << ch;
    }
  }
}

TEST(FrameAccumulator, FrameSizeZeroIgnoresInput) {
  struct Case {
    int32_t frameSize, keep;
  };
  // Off, and bad layouts that must come out off or sane rather than crash.
  const Case cases[] = {{0, 0}, {0, 5}, {-8, 2}};
  const std::vector<float> x = testsupport::Noise(64, 3);
  const float* in[1] = {x.data()};
  for (const Case& c : cases) {
    RecordingAccumulator acc;
    acc.Setup(1, 1, 1, c.frameSize, c.keep);
    acc.Feed(in, 64);
    EXPECT_TRUE(acc.calls.empty()) << c.frameSize;
    EXPECT_EQ(acc.Fill(), 0);
  }
  // A keep at or above the frame size is held to frameSize - 1: every
  // sample then completes a frame.
  RecordingAccumulator acc;
  acc.Setup(1, 1, 1, 4, 9);
  EXPECT_EQ(acc.Keep(), 3);
  acc.Feed(in, 6);
  EXPECT_EQ(acc.calls.size(), 6u);  // frames at 4, 5, 6
}

TEST(FrameAccumulator, FeedAllocatesNothing) {
  const std::vector<float> x = testsupport::Noise(4096, 4);
  const float* in[4] = {x.data(), x.data(), x.data(), x.data()};
  struct Quiet : ZFrameAccumulator {} quiet;
  quiet.Setup(2, 2, 2, 512, 128);
  ZAllocationScope scope;
  quiet.Feed(in, 4096);
  quiet.Feed(in, 37);
  EXPECT_EQ(scope.Count(), 0);
}

TEST(FrameAccumulator, SamplesPer10ms) {
  struct Case {
    double rate;
    int32_t samples;
  };
  const Case cases[] = {{44100.0, 441}, {48000.0, 480}, {22050.0, 221}, {96000.0, 960}, {0.0, 0}, {-48000.0, 0},
                        {NAN, 0},       {1e300, 0}};
  for (const Case& c : cases) EXPECT_EQ(SamplesPer10ms(c.rate), c.samples) << c.rate;
}

}  // namespace

}  // namespace frame_accumulator_test
