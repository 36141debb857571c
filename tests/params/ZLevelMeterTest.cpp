/*
 * Feeds known sample blocks to level meters and checks the levels, holds, maxima and histories
 * they derive. A meter sits on a test graph that supplies the block length, the static or
 * scrolling mode and the cursor. With a history, incoming samples are cut into blocks of that
 * length, a remainder waits at the fill position, and each finished block writes one value into a
 * ring. Without a history, a feed is measured as a single block. A recording subclass shows which
 * memory was measured, and later tests cover the decibel, range and per-channel behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"
#include "tests/params/ZTimeGraphTestDoubles.h"
#include "tests/support/ZSignal.h"

namespace level_meter_test {

namespace {

constexpr double kRate = 48000.0;
// 480 samples at 48000 Hz last 10 ms, so 200 such blocks make up the two seconds of the hold test.
constexpr int32_t kBlock = 480;

// A linear meter that records the blocks it measures.
class ZSpyMeter : public ZLinearLevelMeter {
 public:
  // Notes the call and then lets the base class measure, so a test can check the recorded blocks
  // and the resulting levels together. A silent feed arrives with null data and is recorded as a
  // null pointer.
  void ProcessBlock(const float* const* data, int32_t count, int32_t channels) override {
    blocks.push_back({data != nullptr ? data[0] : nullptr, count, channels});
    ZLinearLevelMeter::ProcessBlock(data, count, channels);
  }
  struct Block {
    // Kept for comparing addresses: equality with the input shows that a block was measured where
    // it lay, without a copy.
    const float* first;
    int32_t count;
    int32_t channels;
  };
  std::vector<Block> blocks;
};

// A meter owned by a test graph with a block length and a history length.
template <typename Meter>
struct MeterOnGraph {
  // The block length is set and the meter joins the graph before Setup and the history length. A
  // history of 0 skips the last call and leaves the meter without a ring.
  explicit MeterOnGraph(int32_t channels, int32_t blockLength = kBlock, int32_t history = 0) {
    graph.SetBlockLength(blockLength);
    graph.AddMeter(meter);
    meter->Setup(channels, kRate);
    if (history > 0) meter->SetHistoryLength(history);
  }
  ZTestTimeGraph graph;
  // Created by this initializer, before the constructor body hands the pointer to the graph.
  Meter* meter = new Meter();
};

// Returns the ring in slot order, not in order of time. In a scrolling graph the start index names
// the oldest slot, which is also the next one to be written. Index 0 reads through CopyHistory,
// others through CopyHistoryOf.
std::vector<float> History(ZLevelMeter& meter, int32_t* start = nullptr, int32_t which = 0) {
  ZAlignedArray<float> array;
  int32_t s = -1;
  if (which == 0) {
    meter.CopyHistory(array, s);
  } else {
    meter.CopyHistoryOf(which, array, s);
  }
  if (start) *start = s;
  return std::vector<float>(array.begin(), array.end());
}

// Feeds one block per peak, each a constant of that value (mono).
void FeedBlocks(ZLevelMeter& meter, std::initializer_list<float> peaks) {
  for (float peak : peaks) {
    // The block has the graph's usual length, so each peak completes one block and gives one
    // history value.
    std::vector<float> block(kBlock, peak);
    const float* p = block.data();
    meter.Feed(&p, kBlock, 1);
  }
}

TEST(ZLevelMeterTest, WithoutHistoryAFeedIsMeasuredOnceWhole) {
  MeterOnGraph<ZSpyMeter> m(1);
  std::vector<float> x(1000, 0.1f);
  // The largest magnitude is negative and lies after two block lengths, so it is found only if the
  // whole feed is measured by absolute value.
  x[900] = -0.7f;
  const float* p = x.data();
  m.meter->Feed(&p, 1000, 1);
  ASSERT_EQ(m.meter->blocks.size(), 1u);
  EXPECT_EQ(m.meter->blocks[0].count, 1000);
  EXPECT_EQ(m.meter->blocks[0].first, x.data());
  EXPECT_NEAR(m.meter->Level(), 0.7, 1e-7);
  EXPECT_EQ(m.meter->HistoryLength(), 0);
  EXPECT_EQ(m.meter->FillPosition(), 0);

  // A negative count is measured as an empty feed: the level only decays
  // by nothing.
  m.meter->Feed(&p, -100, 1);
  EXPECT_EQ(m.meter->blocks.back().count, 0);
  EXPECT_NEAR(m.meter->ChannelLevel(0), 0.7, 1e-7);
}

TEST(ZLevelMeterTest, WholeBlocksAreMeasuredInPlaceAndPartialOnesCollected) {
  MeterOnGraph<ZSpyMeter> m(2, kBlock, 8);
  std::vector<float> left(kBlock * 3, 0.25f), right(kBlock * 3, 0.5f);
  const float* p[2] = {left.data(), right.data()};
  m.meter->Feed(p, kBlock, 2);
  ASSERT_EQ(m.meter->blocks.size(), 1u);
  EXPECT_EQ(m.meter->blocks[0].first, left.data());  // straight from the input
  EXPECT_EQ(m.meter->FillPosition(), 0);

  // 1.5 blocks from fill 0: one whole block, half a block pending.
  const float* q[2] = {left.data() + kBlock, right.data() + kBlock};
  // Of these 720 samples, 480 are measured in place and 240 are collected.
  m.meter->Feed(q, kBlock * 3 / 2, 2);
  ASSERT_EQ(m.meter->blocks.size(), 2u);
  EXPECT_EQ(m.meter->blocks[1].first, left.data() + kBlock);
  EXPECT_EQ(m.meter->FillPosition(), kBlock / 2);
  int32_t start = -1;
  const std::vector<float> h = History(*m.meter, &start);
  EXPECT_EQ(start, 2);  // two values written
  // The history takes the louder channel: 0.5 on the right against 0.25 on the left.
  EXPECT_FLOAT_EQ(h[0], 0.5f);
  EXPECT_FLOAT_EQ(h[1], 0.5f);

  // The rest of the block completes it from the block buffers.
  const float* r[2] = {left.data() + kBlock * 5 / 2, right.data() + kBlock * 5 / 2};
  m.meter->Feed(r, kBlock / 2, 2);
  ASSERT_EQ(m.meter->blocks.size(), 3u);
  // The block begins at sample 960, but its first half had to be copied when it was collected, so
  // the measured address is not the input's.
  EXPECT_NE(m.meter->blocks[2].first, left.data() + kBlock * 2);
  EXPECT_EQ(m.meter->FillPosition(), 0);
}

TEST(ZLevelMeterTest, ShorterBlockLengthDropsTheCollectedSamples) {
  MeterOnGraph<ZSpyMeter> m(1, kBlock, 4);
  std::vector<float> x(kBlock, 0.5f);
  const float* p = x.data();
  m.meter->Feed(&p, 300, 1);
  ASSERT_EQ(m.meter->FillPosition(), 300);
  // Fewer samples per block than are collected: they are dropped rather
  // than written past the block.
  m.graph.SetBlockLength(100);
  // The 300 collected samples exceed the new length of 100 and are dropped. The 250 new ones then
  // give two blocks of 100 and leave 50 waiting.
  m.meter->Feed(&p, 250, 1);
  ASSERT_EQ(m.meter->blocks.size(), 2u);
  EXPECT_EQ(m.meter->blocks[1].count, 100);
  EXPECT_EQ(m.meter->FillPosition(), 50);
}

TEST(ZLevelMeterTest, SilentFeedMeasuresTheFloorInEveryChannel) {
  MeterOnGraph<ZSpyMeter> m(2, kBlock, 4);
  m.meter->SetFloorValue(0.125f);
  // Null data stands for silence of the given length: 490 samples make one block and leave 10
  // collected.
  m.meter->Feed(nullptr, kBlock + 10, 2);
  EXPECT_FLOAT_EQ(m.meter->ChannelLevel(0), 0.125f);
  EXPECT_FLOAT_EQ(m.meter->ChannelLevel(1), 0.125f);
  EXPECT_FLOAT_EQ(m.meter->Level(), 0.125f);
  EXPECT_EQ(m.meter->blocks[0].first, nullptr);
  EXPECT_EQ(m.meter->FillPosition(), 10);
}

TEST(ZLevelMeterTest, ScrollingHistoryGrowsAndShrinksAtTheOldestEnd) {
  MeterOnGraph<ZLinearLevelMeter> m(1, kBlock, 4);
  m.meter->SetFloorValue(0.0625f);
  FeedBlocks(*m.meter, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});  // 0.5 overwrote 0.1
  int32_t start = -1;
  // The fifth value wraps round to slot 0, so slot 1 holds the oldest value and is written next.
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.5f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(start, 1);

  m.meter->SetHistoryLength(6);
  // Growing puts the ring in order of time, with the two new floor values in front as the oldest,
  // and writing goes on at slot 0.
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.0625f, 0.0625f, 0.2f, 0.3f, 0.4f, 0.5f}));
  EXPECT_EQ(start, 0);
  m.meter->SetHistoryLength(3);
  // Shrinking keeps the newest three values.
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.3f, 0.4f, 0.5f}));
  FeedBlocks(*m.meter, {0.7f});
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.7f, 0.4f, 0.5f}));
  EXPECT_EQ(start, 1);
}

TEST(ZLevelMeterTest, StaticHistoryGrowsAtTheEndAndSetsTheCursor) {
  MeterOnGraph<ZLinearLevelMeter> m(1, kBlock, 4);
  m.graph.SetStatic(true);
  m.meter->SetFloorValue(0.0625f);
  FeedBlocks(*m.meter, {0.1f, 0.2f, 0.3f});
  int32_t start = -1;
  // The fourth slot was made before the floor was raised and still holds 0, unlike the slot added
  // by the growth below, which holds 0.0625.
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
  EXPECT_EQ(start, 0);
  // In static mode the graph's cursor carries the write index while the reported start stays 0.
  EXPECT_EQ(m.graph.Cursor(), 3);
  m.meter->SetHistoryLength(5);
  EXPECT_EQ(History(*m.meter), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f, 0.0625f}));
  m.meter->SetHistoryLength(2);  // the write index 3 leaves the ring
  EXPECT_EQ(History(*m.meter), (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(m.graph.Cursor(), 0);
}

TEST(ZLevelMeterTest, WritePositionTurnsEmptiesOrOnlyResetsTheFill) {
  MeterOnGraph<ZLinearLevelMeter> m(1, kBlock, 4);
  FeedBlocks(*m.meter, {0.1f, 0.2f, 0.3f});  // write index 3
  std::vector<float> half(kBlock / 2, 0.9f);
  const float* p = half.data();
  m.meter->Feed(&p, kBlock / 2, 1);
  ASSERT_EQ(m.meter->FillPosition(), kBlock / 2);

  // A position of -1 drops the half block collected so far and leaves the ring and its write index
  // as they were.
  m.meter->SetWritePosition(-1);
  EXPECT_EQ(m.meter->FillPosition(), 0);
  int32_t start = -1;
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
  EXPECT_EQ(start, 3);

  m.meter->SetWritePosition(1);  // the slot at 3 moves to 1
  // The ring is turned by two slots so that the write index 3 lands on 1. Slot 0 goes to 2 and
  // slot 2 to 0, which keeps the values in order of time.
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.3f, 0.0f, 0.1f, 0.2f}));
  EXPECT_EQ(start, 1);

  // 4 equals the ring's length and is no valid slot, so the history is emptied instead of turned.
  m.meter->SetWritePosition(4);
  EXPECT_EQ(m.meter->HistoryLength(), 0);
  FeedBlocks(*m.meter, {0.5f});  // measured, nothing written
  EXPECT_FLOAT_EQ(m.meter->Level(), 0.5f);
}

TEST(ZLevelMeterTest, ClearHistoryFillsTheFloor) {
  MeterOnGraph<ZLinearLevelMeter> m(1, kBlock, 3);
  FeedBlocks(*m.meter, {0.1f, 0.2f});
  m.meter->SetFloorValue(0.01f);
  m.meter->ClearHistory();
  int32_t start = -1;
  EXPECT_EQ(History(*m.meter, &start), (std::vector<float>{0.01f, 0.01f, 0.01f}));
  // Clearing also moves the write index back from 2 to 0.
  EXPECT_EQ(start, 0);
}

TEST(ZLevelMeterTest, DecibelMappings) {
  MeterOnGraph<ZDecibelLevelMeter> m(1);
  const ZDecibelLevelMeter& meter = *m.meter;
  EXPECT_NEAR(meter.ToDisplay(1.0), 1.0, 1e-12);
  // The display spans -80 dB to 0 dB, and 20 * log10(1e-4) = -80 lies at its lower end.
  EXPECT_NEAR(meter.ToDisplay(1e-4), 0.0, 1e-12);  // -80 dB
  // Zero and 1e-30 share the position of 1e-20, so silence has a defined place although it has no
  // logarithm.
  EXPECT_EQ(meter.ToDisplay(0.0), meter.ToDisplay(1e-20));
  EXPECT_EQ(meter.ToDisplay(1e-30), meter.ToDisplay(1e-20));
  EXPECT_NEAR(meter.ToHistory(1.0), 1.0, 1e-12);
  EXPECT_NEAR(meter.ToHistory(0.01), 0.0, 1e-12);  // the graph's -40 dB floor
  // 0.1 is -20 dB, halfway between -40 and 0.
  EXPECT_NEAR(meter.ToHistory(0.1), 0.5, 1e-12);
  EXPECT_EQ(meter.ToHistory(0.0), meter.ToHistory(1e-20));
  ZString text;
  meter.ValueText(text, 0.5, true);
  EXPECT_TRUE(text == "-6.02 dB");
  meter.ValueText(text, 0.0, false);
  EXPECT_TRUE(text == "-inf");
}

TEST(ZLevelMeterTest, SineAt48kHzFillsTheHistoryAndReleases) {
  MeterOnGraph<ZDecibelLevelMeter> m(1, kBlock, 10);
  // The sine has 48 samples per period, so a 480-sample block spans ten whole periods and the
  // blocks share one peak.
  const std::vector<float> sine = testsupport::Sine(kBlock * 20, 1000.0, kRate, 0.5);
  // Feeds of 512 do not line up with blocks of 480, so collecting and measuring in place
  // alternate. The last feed is cut to the 384 samples that are left.
  for (int32_t at = 0; at < kBlock * 20; at += 512) {
    const float* p = sine.data() + at;
    m.meter->Feed(&p, std::min<int32_t>(512, kBlock * 20 - at), 1);
  }
  // 0.5 is -6.02 dB, and (40 - 6.02) / 40 = 0.8495.
  for (float v : History(*m.meter)) EXPECT_NEAR(v, 0.8495, 1e-4);
  EXPECT_NEAR(m.meter->ChannelLevel(0), 0.5, 1e-7);

  // 0.1 s of silence: 0.5 * exp(-0.5).
  const std::vector<float> zeros(4800, 0.0f);
  for (int32_t at = 0; at < 4800; at += 512) {
    const float* p = zeros.data() + at;
    m.meter->Feed(&p, std::min<int32_t>(512, 4800 - at), 1);
  }
  EXPECT_NEAR(m.meter->ChannelLevel(0), 0.3033, 1e-4);
  EXPECT_NEAR(m.meter->Level(), 0.0, 1e-12);  // the total follows the block peak
  EXPECT_NEAR(m.meter->Maximum(), 0.5, 1e-7);
}

TEST(ZLevelMeterTest, APeakHoldsForTwoSecondsOfBlocks) {
  MeterOnGraph<ZDecibelLevelMeter> m(2, kBlock, 4);
  FeedBlocks(*m.meter, {1.0f});
  // Blocks 1 to 199 must leave the peak held; the 200th, fed after the loop, ends the hold.
  for (int block = 1; block < 200; ++block) {
    FeedBlocks(*m.meter, {0.1f});
    ASSERT_EQ(m.meter->ChannelHold(0), 1.0) << "block " << block;
  }
  EXPECT_EQ(m.meter->HoldLevel(), 1.0);
  FeedBlocks(*m.meter, {0.1f});  // the 200th block
  EXPECT_FLOAT_EQ(m.meter->ChannelHold(0), 0.1f);
  EXPECT_EQ(m.meter->ChannelHold(1), 0.0);  // mono feed: channel 1 untouched
  EXPECT_EQ(m.meter->ReadoutLevel(), m.meter->HoldLevel());

  m.meter->SetFloorValue(0.001f);
  // Reset takes levels and holds to 0 but the maxima to the floor value, which is why the floor is
  // set apart from 0 first.
  m.meter->Reset();
  EXPECT_EQ(m.meter->ChannelHold(0), 0.0);
  EXPECT_EQ(m.meter->Level(), 0.0);
  EXPECT_FLOAT_EQ(m.meter->Maximum(), 0.001f);
  EXPECT_FLOAT_EQ(m.meter->ChannelMaximum(0), 0.001f);
}

TEST(ZLevelMeterTest, RangeMeterGivesTheSmallestAndLargestMagnitude) {
  // The magnitudes are taken over both channels together. In the last row the smallest are 0.2 and
  // 0.25, so the lower value is 0.2. A channel that crosses zero makes it 0, even if no sample is
  // 0.
  struct Case {
    std::vector<float> left, right;
    double lower, upper;
  };
  const Case cases[] = {
      {{-0.3f, 0.2f, 0.6f}, {0.1f, 0.1f, 0.1f}, 0.0, 0.6},    // crosses zero
      {{-0.7f, 0.2f, 0.1f}, {0.1f, 0.1f, 0.1f}, 0.0, 0.7},    // crosses, negative peak
      {{-0.2f, -0.5f, -0.3f}, {-0.3f, -0.4f, -0.2f}, 0.2, 0.5},  // all negative
      {{0.2f, 0.5f, 0.3f}, {0.4f, 0.3f, 0.25f}, 0.2, 0.5},    // all positive
  };
  for (const Case& c : cases) {
    // Three samples per block let each short case complete one block and write one value to both
    // histories.
    MeterOnGraph<ZLevelRangeMeter> m(2, 3, 2);
    const float* p[2] = {c.left.data(), c.right.data()};
    m.meter->Feed(p, 3, 2);
    EXPECT_NEAR(m.meter->Level(), c.lower, 1e-7);
    EXPECT_NEAR(m.meter->HoldLevel(), c.upper, 1e-7);
    // History 1 holds the upper value and history 0 the lower one.
    EXPECT_NEAR(History(*m.meter, nullptr, 1)[0], c.upper, 1e-7);
    EXPECT_NEAR(History(*m.meter, nullptr, 0)[0], c.lower, 1e-7);
  }
}

TEST(ZLevelMeterTest, ChannelCountsAndQueries) {
  MeterOnGraph<ZDecibelLevelMeter> none(0);
  EXPECT_EQ(none.meter->HoldLevel(), 0.0);
  // -1 is the answer for a channel the meter does not have, so it cannot be mistaken for a level.
  EXPECT_EQ(none.meter->ChannelLevel(0), -1.0);

  MeterOnGraph<ZLevelRangeMeter> dual(2);
  // The range meter has no values per channel and answers -1 even for channels it was set up with.
  EXPECT_EQ(dual.meter->ChannelLevel(0), -1.0);
  EXPECT_EQ(dual.meter->ChannelHold(0), -1.0);
  EXPECT_EQ(dual.meter->ChannelReadout(1), -1.0);
  EXPECT_EQ(dual.meter->ChannelMaximum(0), -1.0);

  // Eight channels into a meter set up with two: two are measured.
  MeterOnGraph<ZDecibelLevelMeter> two(2, kBlock, 4);
  // The surplus channels are louder than the first two, so measuring any of them would raise the
  // total above 0.3.
  std::vector<std::vector<float>> channels(8, std::vector<float>(kBlock, 0.9f));
  channels[0].assign(kBlock, 0.3f);
  channels[1].assign(kBlock, 0.2f);
  const float* p[8];
  for (int i = 0; i < 8; ++i) p[i] = channels[i].data();
  two.meter->Feed(p, kBlock, 8);
  EXPECT_FLOAT_EQ(two.meter->Level(), 0.3f);
  EXPECT_FLOAT_EQ(two.meter->ChannelLevel(1), 0.2f);
  EXPECT_EQ(two.meter->ChannelLevel(2), -1.0);
  two.meter->FeedChannel(5, p[5], kBlock);  // ignored
  two.meter->FeedChannel(-1, p[5], kBlock);
  EXPECT_FLOAT_EQ(two.meter->Level(), 0.3f);
}

TEST(ZLevelMeterTest, FeedChannelFeedsAtTheLastChannel) {
  MeterOnGraph<ZSpyMeter> m(2, kBlock, 4);
  std::vector<float> a(kBlock, 0.4f), b(kBlock, 0.6f);
  // Channel 0 is only kept for later; the measurement runs when the last channel arrives.
  m.meter->FeedChannel(0, a.data(), kBlock);
  EXPECT_TRUE(m.meter->blocks.empty());
  m.meter->FeedChannel(1, b.data(), kBlock);
  ASSERT_EQ(m.meter->blocks.size(), 1u);
  EXPECT_FLOAT_EQ(m.meter->ChannelLevel(0), 0.4f);
  EXPECT_FLOAT_EQ(m.meter->ChannelLevel(1), 0.6f);

  // Channel 0 last fed with fewer samples than channel 1 now: it is not
  // read past what it holds but counts as silent (the floor, 0): its
  // level only releases over the two blocks.
  std::vector<float> longer(kBlock * 2, 0.8f);
  m.meter->FeedChannel(1, longer.data(), kBlock * 2);
  EXPECT_FLOAT_EQ(m.meter->ChannelLevel(1), 0.8f);
  // Two blocks are 960 samples or 0.02 s, so the level falls by exp(-0.1), from 0.4 to about
  // 0.362.
  EXPECT_NEAR(m.meter->ChannelLevel(0), 0.4 * std::exp(-10.0 * kBlock * 2 / kRate / 2), 1e-6);
  EXPECT_EQ(m.meter->blocks.back().channels, 2);

  // No samples for the last channel: a silent feed.
  m.meter->FeedChannel(1, nullptr, kBlock);
  EXPECT_EQ(m.meter->blocks.back().first, nullptr);
}

}  // namespace

}  // namespace level_meter_test
