#include "dsp/pitch/ZPitchQuantiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace pitch_quantiser_test {

namespace {

ZPitchQuantiser Make(double speed, double depth, std::initializer_list<int> classes = {}) {
  ZPitchQuantiser q;
  q.speed = speed;
  q.depth = depth;
  q.rate = 48000.0;
  if (classes.size() > 0) {
    q.enabled.fill(false);
    for (int c : classes) q.enabled[static_cast<size_t>(c)] = true;
  }
  q.UpdateCoefficients();
  return q;
}

TEST(PitchQuantiser, FullSpeedAndDepthLandOnTheNoteFromTheSecondBlock) {
  ZPitchQuantiser q = Make(1.0, 1.0);
  EXPECT_EQ(q.ProgressStep(), 1.0);
  EXPECT_EQ(q.Smoothing(), 0.0);
  struct Step {
    double x;
    int32_t note;
    double output;
  };
  // A note change outputs x unchanged on its first block; every later block
  // gives exactly the note, whatever x does around it.
  const Step steps[] = {{60.3, 60, 60.3}, {60.3, 60, 60.0}, {59.8, 60, 60.0}, {60.45, 60, 60.0},
                        {62.2, 62, 62.2}, {61.7, 62, 62.0}, {62.0, 62, 62.0}};
  for (const Step& s : steps) {
    q.Process(s.x, 256);
    EXPECT_EQ(q.Note(), s.note) << s.x;
    EXPECT_DOUBLE_EQ(q.Output(), s.output) << s.x;
  }
}

TEST(PitchQuantiser, NearestAllowedNote) {
  struct Case {
    double x;
    std::vector<int> classes;  // empty: all twelve
    int32_t note;
  };
  const Case cases[] = {
      {61.4, {}, 61},
      {61.4, {0, 4}, 60},   // rounds to 61, x above it: 62 not allowed, 60 is
      {61.6, {0, 4}, 60},   // rounds to 62: 62, 61 no; 63 no; 60
      {61.5, {}, 62},       // ties to even
      {62.5, {}, 62},
      {61.5, {1, 3}, 61},   // rounds to 62, x at or below it: 61 first
      {62.4, {1, 3}, 63},   // x above 62: 63 first
      {69.0, {9}, 69},
      {63.0, {9}, 57},      // the tritone: only 6 below is tried, x = 63 <= 63
      {63.2, {9}, 69},      // x above 63: 6 above
      {0.2, {11}, -1},      // 11 lies at -1: below 0
      {-0.4, {}, 0},
      {-0.6, {}, -1},       // rounds below 0
      {NAN, {}, -1},
      {1e300, {}, -1},
  };
  for (const Case& c : cases) {
    ZPitchQuantiser q;
    if (!c.classes.empty()) {
      q.enabled.fill(false);
      for (int k : c.classes) q.enabled[static_cast<size_t>(k)] = true;
    }
    EXPECT_EQ(q.NearestNote(c.x), c.note) << c.x;
  }
}

TEST(PitchQuantiser, NoNoteLeavesTheInput) {
  struct Case {
    double x;
    bool anyClass;
  };
  const Case cases[] = {{61.3, false}, {-0.7, true}, {-12.0, true}, {0.2, false}};
  for (const Case& c : cases) {
    ZPitchQuantiser q = Make(1.0, 1.0);
    q.Process(60.2, 64);
    q.Process(60.2, 64);
    ASSERT_EQ(q.Output(), 60.0);
    if (!c.anyClass) q.enabled.fill(false);
    q.Process(c.x, 64);
    EXPECT_EQ(q.Output(), c.x) << c.x;
    EXPECT_EQ(q.Note(), -1) << c.x;
    EXPECT_EQ(q.Input(), c.x) << c.x;
  }
}

TEST(PitchQuantiser, SpeedFadesTheCorrectionInAndDepthLetsVibratoThrough) {
  // Speed 0.5 at 48 kHz: the correction takes 0.5^4 * 48000 + 1 = 3001
  // samples to fade in; depth 1 then removes the whole deviation.
  ZPitchQuantiser q = Make(0.5, 1.0);
  std::vector<double> out;
  for (int32_t i = 0; i < 14; ++i) {
    q.Process(60.4, 300);
    out.push_back(q.Output());
  }
  for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1]) << i;
  EXPECT_NEAR(out[5], 60.4 - 0.4 * 1500.0 / 3001.0, 1e-12);
  EXPECT_EQ(out.back(), 60.0);

  // Depth 0.5 (a 3000-sample smoothing), full speed, 10 ms blocks: a slow
  // drift settles on the note, a 5 Hz vibrato of 0.3 semitones keeps part
  // of its swing.
  auto swing = [](double depth) {
    ZPitchQuantiser v = Make(1.0, depth);
    double lo = 1e9, hi = -1e9;
    for (int32_t i = 0; i < 400; ++i) {
      v.Process(60.0 + 0.3 * std::sin(2 * M_PI * 5.0 * i * 0.01), 480);
      if (i >= 200) lo = std::min(lo, v.Output()), hi = std::max(hi, v.Output());
    }
    return (hi - lo) / 2;
  };
  EXPECT_NEAR(swing(1.0), 0.0, 1e-12);
  const double half = swing(0.5);
  EXPECT_GT(half, 0.1);
  EXPECT_LT(half, 0.3);
  EXPECT_NEAR(swing(0.0), 0.3, 0.01);  // depth 0: nothing removed

  ZPitchQuantiser drift = Make(1.0, 0.5);
  for (int32_t i = 0; i < 300; ++i) drift.Process(60.35, 480);
  EXPECT_NEAR(drift.Output(), 60.0, 1e-9);
}

TEST(PitchQuantiser, EmptyOrNegativeBlocksChangeNothing) {
  for (int32_t n : {0, -100}) {
    ZPitchQuantiser q = Make(0.5, 0.5);
    q.Process(60.3, 480);
    q.Process(60.3, 480);
    const double progress = q.Progress(), deviation = q.Deviation();
    q.Process(60.3, n);
    EXPECT_EQ(q.Progress(), progress) << n;
    EXPECT_EQ(q.Deviation(), deviation) << n;
  }
}

}  // namespace

}  // namespace pitch_quantiser_test
