#include "dsp/ZDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace delay_line_test {

namespace {

std::vector<float> Ramp(int32_t n, float first = 1.0f) {
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i) v[i] = first + float(i);
  return v;
}

std::vector<float> History(const ZDelayLine& line) {
  std::vector<float> v;
  for (int32_t i = 0; i < line.Length(); ++i) v.push_back(line.Data()[(line.Position() + i) % line.Length()]);
  return v;
}

enum class Road { kInPlace, kToOutput, kTakenRun };

// Runs `in` through the line in blocks that cycle through `pattern`, in
// place, into a separate output, or (kTakenRun) through the ring's run
// where TakeRun gives one (the delayed samples read out, the block written
// in) and in place where it does not.
std::vector<float> RunBlocks(ZDelayLine& line, const std::vector<float>& in, const std::vector<int32_t>& pattern,
                             Road road) {
  std::vector<float> out(in.size(), -99.0f);
  std::vector<float> work = in;
  size_t done = 0, k = 0;
  while (done < in.size()) {
    const int32_t n = std::min<int32_t>(pattern[k++ % pattern.size()], int32_t(in.size() - done));
    if (road == Road::kToOutput) {
      line.ProcessToOutput(in.data() + done, out.data() + done, n);
    } else if (float* run = road == Road::kTakenRun ? line.TakeRun(n) : nullptr) {
      std::copy(run, run + n, work.begin() + static_cast<std::ptrdiff_t>(done));
      std::copy(in.begin() + static_cast<std::ptrdiff_t>(done), in.begin() + static_cast<std::ptrdiff_t>(done) + n,
                run);
    } else {
      line.Process(work.data() + done, n);
    }
    done += n;
  }
  return road == Road::kToOutput ? out : work;
}

std::vector<float> Delayed(const std::vector<float>& in, int32_t delay) {
  std::vector<float> out(in.size(), 0.0f);
  for (size_t i = delay; i < in.size(); ++i) out[i] = in[i - delay];
  return out;
}

TEST(DelayLineTest, NewLinePassesThrough) {
  ZDelayLine line;
  EXPECT_EQ(line.Length(), 0);
  const std::vector<float> in = Ramp(40);
  EXPECT_EQ(RunBlocks(line, in, {7}, Road::kToOutput), in);
  EXPECT_EQ(RunBlocks(line, in, {7}, Road::kInPlace), in);
}

TEST(DelayLineTest, DelayThreeAcrossBlocksOfTwo) {
  ZDelayLine line;
  EXPECT_TRUE(line.SetLength(3));
  const std::vector<float> out = RunBlocks(line, Ramp(10), {2}, Road::kToOutput);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
}

// Every split of a signal into blocks gives out[i] = in[i - delay], through
// every entry and through every copy strategy (short rings, short blocks,
// chunks, the scratch block).
TEST(DelayLineTest, BlockSplitsMatchTheSampleRule) {
  const std::vector<float> in = Ramp(3000);
  const std::vector<std::vector<int32_t>> patterns = {{1}, {2}, {5}, {15, 16, 17}, {127, 128, 129}, {1000}, {3000}};
  for (int32_t delay : {1, 2, 3, 10, 15, 16, 17, 100, 127, 128, 129, 300, 1000}) {
    for (const auto& pattern : patterns) {
      for (const Road road : {Road::kToOutput, Road::kInPlace, Road::kTakenRun}) {
        ZDelayLine line;
        line.SetLength(delay);
        EXPECT_EQ(RunBlocks(line, in, pattern, road), Delayed(in, delay))
            << "delay " << delay << " first block " << pattern[0] << " road " << static_cast<int>(road);
      }
    }
  }
}

// A feed leaves the ring where a pass would: blocks fed without output
// between blocks read through the line give the delayed samples, and the
// position and history end as the pass leaves them, whichever lengths the
// blocks have against the ring (shorter, across its end, longer than it).
TEST(DelayLineTest, AFedBlockLeavesTheRingAsAPassDoes) {
  const std::vector<float> in = Ramp(3000);
  const std::vector<std::vector<int32_t>> patterns = {{1}, {5}, {15, 16, 17}, {127, 128, 129}, {1000}, {700, 2300}};
  for (int32_t delay : {0, 1, 3, 15, 16, 17, 128, 129, 300, 1000}) {
    for (const auto& pattern : patterns) {
      SCOPED_TRACE(::testing::Message() << "delay " << delay << " first block " << pattern[0]);
      ZDelayLine fed, passed;
      fed.SetLength(delay);
      passed.SetLength(delay);
      const std::vector<float> expected = Delayed(in, delay);
      std::vector<float> out(in.size()), reference(in.size());
      size_t done = 0, k = 0;
      while (done < in.size()) {
        const int32_t n = std::min<int32_t>(pattern[k % pattern.size()], int32_t(in.size() - done));
        if (k++ % 2 == 0) {
          fed.Feed(in.data() + done, n);
        } else {
          fed.ProcessToOutput(in.data() + done, out.data() + done, n);
          EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(done),
                                 out.begin() + static_cast<std::ptrdiff_t>(done) + n,
                                 expected.begin() + static_cast<std::ptrdiff_t>(done)))
              << "block at " << done;
        }
        passed.ProcessToOutput(in.data() + done, reference.data() + done, n);
        done += n;
      }
      EXPECT_EQ(fed.Position(), passed.Position());
      EXPECT_EQ(History(fed), History(passed));
    }
  }
}

TEST(DelayLineTest, SameLengthChangesNothing) {
  ZDelayLine line;
  line.SetLength(5);
  RunBlocks(line, Ramp(3), {3}, Road::kToOutput);
  const int32_t position = line.Position();
  EXPECT_FALSE(line.SetLength(5));
  EXPECT_EQ(line.Position(), position);
  EXPECT_EQ(History(line), (std::vector<float>{0, 0, 1, 2, 3}));
}

TEST(DelayLineTest, ZeroAndOneShareTheRingButNotTheDelay) {
  ZDelayLine zero, one;
  EXPECT_TRUE(zero.SetLength(0));
  EXPECT_TRUE(one.SetLength(1));
  EXPECT_EQ(zero.Length(), 1);
  EXPECT_EQ(one.Length(), 1);
  EXPECT_FALSE(zero.SetLength(1));  // same ring, now with a delay
  EXPECT_EQ(zero.Delay(), 1);
  EXPECT_FALSE(zero.SetLength(-4));
  EXPECT_EQ(zero.Delay(), -4);
  const std::vector<float> in = Ramp(5);
  EXPECT_EQ(RunBlocks(zero, in, {2}, Road::kToOutput), in);
  EXPECT_EQ(RunBlocks(zero, in, {2}, Road::kInPlace), in);
  EXPECT_EQ(RunBlocks(one, in, {2}, Road::kToOutput), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(DelayLineTest, LengthChangesResampleTheHistory) {
  struct Case {
    int32_t from;
    std::vector<float> fed;  // fed one sample at a time, so the ring rotates
    int32_t to;
    std::vector<float> history;
  };
  const Case cases[] = {
      {4, {1, 2, 3, 4}, 8, {1, 1 + 3.0f / 7, 1 + 6.0f / 7, 1 + 9.0f / 7, 1 + 12.0f / 7, 1 + 15.0f / 7,
                            1 + 18.0f / 7, 4}},
      {4, {9, 9, 1, 2, 3, 4}, 8, {1, 1 + 3.0f / 7, 1 + 6.0f / 7, 1 + 9.0f / 7, 1 + 12.0f / 7, 1 + 15.0f / 7,
                                  1 + 18.0f / 7, 4}},
      {5, {1, 2, 3, 4, 5, 6, 7}, 3, {3, 5, 7}},
      {1, {6}, 4, {6, 6, 6, 6}},
      {4, {1, 2, 3, 4, 5}, 1, {2}},
      {3, {1, 2, 3}, 2, {1, 3}},
      {0, {}, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ZDelayLine line;
    line.SetLength(c.from);
    for (float x : c.fed) line.Process(&x, 1);
    EXPECT_TRUE(line.SetLength(c.to));
    EXPECT_EQ(line.Position(), 0);
    const std::vector<float> history = History(line);
    ASSERT_EQ(history.size(), c.history.size()) << c.from << " -> " << c.to;
    for (size_t i = 0; i < history.size(); ++i) EXPECT_FLOAT_EQ(history[i], c.history[i]) << c.to << " " << i;
    // The resampled history comes out first, then the new input.
    const std::vector<float> out = RunBlocks(line, Ramp(c.to + 3, 100.0f), {2}, Road::kToOutput);
    for (int32_t i = 0; i < c.to; ++i) EXPECT_FLOAT_EQ(out[i], c.history[i]);
    EXPECT_EQ(out[c.to], 100.0f);
  }
}

TEST(DelayLineTest, ShrinkThenGrowInterpolatesTheKeptEnds) {
  ZDelayLine line;
  line.SetLength(8);
  RunBlocks(line, Ramp(8), {8}, Road::kToOutput);
  line.SetLength(2);  // history 1, 8
  line.SetLength(4);  // 1, 1 + 7/3, 1 + 14/3, 8
  const std::vector<float> history = History(line);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_FLOAT_EQ(history[1], 1 + 7.0f / 3);
  EXPECT_FLOAT_EQ(history[3], 8.0f);
}

TEST(DelayLineTest, StorageIsKeptOnShorteningUnlessVeryLong) {
  ZDelayLine line;
  line.SetLength(1000);
  EXPECT_EQ(line.Capacity(), 1024);
  line.SetLength(10);
  EXPECT_EQ(line.Capacity(), 1024);
  line.SetLength(3000000);
  EXPECT_EQ(line.Capacity(), 4194304);
  line.SetLength(2000000);  // long: handed back to the next power of two
  EXPECT_EQ(line.Capacity(), 2097152);
  line.SetLength(1000000);  // below the release length: kept
  EXPECT_EQ(line.Capacity(), 2097152);
}

TEST(DelayLineTest, ClearSilencesTheHistory) {
  ZDelayLine line;
  line.SetLength(4);
  RunBlocks(line, Ramp(6), {6}, Road::kToOutput);
  line.Clear();
  EXPECT_EQ(History(line), std::vector<float>(4, 0.0f));
  EXPECT_EQ(RunBlocks(line, Ramp(6), {3}, Road::kInPlace), (std::vector<float>{0, 0, 0, 0, 1, 2}));
}

// A restarted line keeps its storage and, given a length, delays as a new
// line of that length does: silence first, none of the old history.
TEST(DelayLineTest, ARestartedLineKeepsItsStorageAndDelaysAsANewOne) {
  ZDelayLine line;
  line.Reserve(1000);
  line.SetLength(700);
  RunBlocks(line, Ramp(900), {64}, Road::kToOutput);
  const float* storage = line.Data();
  line.Restart();
  EXPECT_EQ(line.Length(), 0);
  EXPECT_EQ(line.Delay(), 0);
  EXPECT_EQ(line.Position(), 0);
  EXPECT_EQ(line.Capacity(), 1024);
  const std::vector<float> in = Ramp(40);
  EXPECT_EQ(RunBlocks(line, in, {7}, Road::kToOutput), in) << "passes through until a length is set";
  for (const int32_t length : {5, 300}) {
    SCOPED_TRACE(length);
    line.Restart();
    EXPECT_TRUE(line.SetLength(length));
    EXPECT_EQ(line.Data(), storage);
    EXPECT_EQ(History(line), std::vector<float>(size_t(length), 0.0f));
    ZDelayLine fresh;
    fresh.SetLength(length);
    const std::vector<float> signal = Ramp(600, 3.0f);
    EXPECT_EQ(RunBlocks(line, signal, {13, 64}, Road::kInPlace), RunBlocks(fresh, signal, {13, 64}, Road::kInPlace));
  }
}

// A line that trades its storage for a larger room mid-stream goes on as a
// line that had the room all along, bit for bit, through later length
// changes within it; the room holds the old storage after. A room no
// larger changes nothing. Growing a restarted line's storage, or one kept
// from a longer past, starts from no history either way.
TEST(DelayLineTest, AdoptingALargerRoomKeepsTheRing) {
  const std::vector<float> signal = Ramp(3000, 0.5f);
  ZDelayLine grown, roomy;
  roomy.Reserve(4000);
  for (ZDelayLine* line : {&grown, &roomy}) line->SetLength(100);
  std::vector<float> a(signal.begin(), signal.begin() + 1000), b = a;
  grown.Process(a.data(), 333);
  roomy.Process(b.data(), 333);
  const float* old = grown.Data();
  ZAlignedArray<float> room;
  room.SetCapacity(128);
  EXPECT_FALSE(grown.AdoptStorage(room));
  room.SetCapacity(4096);
  ASSERT_TRUE(grown.AdoptStorage(room));
  EXPECT_EQ(room.Data(), old);
  EXPECT_EQ(grown.Capacity(), 4096);
  EXPECT_EQ(History(grown), History(roomy));
  grown.Process(a.data() + 333, 667);
  roomy.Process(b.data() + 333, 667);
  for (ZDelayLine* line : {&grown, &roomy}) line->SetLength(3500);
  std::vector<float> c(signal.begin() + 1000, signal.end()), d = c;
  grown.Process(c.data(), 2000);
  roomy.Process(d.data(), 2000);
  EXPECT_EQ(a, b);
  EXPECT_EQ(c, d);

  ZDelayLine restarted;
  restarted.SetLength(200);
  RunBlocks(restarted, signal, {64}, Road::kInPlace);
  restarted.Restart();
  restarted.Reserve(5000);
  EXPECT_EQ(restarted.Capacity(), 8192);
  restarted.SetLength(1000);
  EXPECT_EQ(History(restarted), std::vector<float>(1000, 0.0f));
}

TEST(DelayLineTest, CountsOfZeroOrLessDoNothing) {
  ZDelayLine line;
  line.SetLength(3);
  float x = 5.0f, y = 7.0f;
  line.Process(&x, 0);
  line.ProcessToOutput(&x, &y, -2);
  line.Feed(&x, 0);
  EXPECT_EQ(line.TakeRun(0), nullptr);
  EXPECT_EQ(y, 7.0f);
  EXPECT_EQ(line.Position(), 0);
  ZDelayLine passing;
  EXPECT_EQ(passing.TakeRun(4), nullptr) << "no run while the line passes its input through";
  EXPECT_EQ(History(line), std::vector<float>(3, 0.0f));
}

}  // namespace

}  // namespace delay_line_test
