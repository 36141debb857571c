// The three interpolation steps driven by hand as the block loop drives
// them: sub-block limits at the ramp corners and the processing values
// handed over before each sub-block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ZRampTestSupport.h"

namespace parameter_interpolation_test {

namespace {

// A ramp to this marker is spread over the length of the block that is then processed, whatever
// that is: with 512 samples it is half way at sample 256.
constexpr int32_t kEnd = ZParameterRamp::kEndOfBlock;

struct SubBlock {
  int32_t length;
  double value;  // of the probe, after Process for this sub-block
};

// The maximum is kept because Prepare takes it by reference and may lower it, as from 1024 to 128
// when a fine parameter ramps.
struct BlockRun {
  int32_t first = 0;     // what Prepare returned
  double prepared = 0;   // the probe's processing value after Prepare
  int32_t maxSub = 0;    // the maximum as Prepare left it
  std::vector<SubBlock> subBlocks;
};

// The block loop: Prepare; each sub-block takes the last returned limit
// (at least 1, at most what is left), optionally cut shorter (a due MIDI
// event); Process before it; Finish after the last.
BlockRun RunBlock(ZRampPlugin& plugin, ZRampProbe& probe, int32_t blockLength, int32_t maxSub, int32_t fine,
             const std::vector<int32_t>& cuts = {}) {
  BlockRun run;
  run.first = plugin.InterpolationPrepare(blockLength, maxSub, fine);
  run.prepared = probe.processing;
  run.maxSub = maxSub;
  int32_t next = run.first;
  int32_t done = 0;
  while (done < blockLength) {
    // The returned limit may exceed what is left: after the last corner Process answers with the
    // full maximum, say 1024 with 312 samples to go. The lower bound of 1 keeps the loop moving
    // even if a limit of 0 came back.
    int32_t length = std::max(1, std::min(next, blockLength - done));
    // Cuts are positions in the block, not lengths. The strict comparisons skip a cut at the start
    // of a sub-block, which would give length 0. Since the length only shrinks, the earliest cut
    // wins whatever their order: with 100 done and 100 allowed, a cut at 150 leaves 50.
    for (int32_t cut : cuts)
      if (cut > done && cut < done + length) length = cut - done;
    // Process must be given the length really used, after the cuts, because both the value it
    // hands over and the next limit are counted from the end of that sub-block.
    next = plugin.InterpolationProcess(length, maxSub);
    run.subBlocks.push_back({length, probe.processing});
    done += length;
  }
  plugin.InterpolationFinish();
  return run;
}

// Keeps only the split, so a test can compare it as one vector; asserting it first also guards the
// later access to single sub-blocks by index.
std::vector<int32_t> Lengths(const BlockRun& run) {
  std::vector<int32_t> out;
  for (const SubBlock& s : run.subBlocks) out.push_back(s.length);
  return out;
}

// Without a ramp, Prepare returns the smaller of block length and maximum: 512 for 512 and 1024,
// 128 for 512 and 128. The fine size of 64 plays no part, and the parameter is not touched.
TEST(ZParameterInterpolation, NoPendingRampLeavesEverythingAlone) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.3);
  int32_t maxSub = 1024;
  EXPECT_EQ(plugin.InterpolationPrepare(512, maxSub, 64), 512);
  EXPECT_EQ(maxSub, 1024);
  maxSub = 128;
  EXPECT_EQ(plugin.InterpolationPrepare(512, maxSub, 64), 128);
  EXPECT_TRUE(plugin.a.history.empty());
}

// No corner lies inside the block, so the maximum of 256 alone makes the split. The value at 256
// is 0.2 + 0.4 * 256 / 512 = 0.4.
TEST(ZParameterInterpolation, EndMarkerRampCoversTheWholeBlock) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.6);

  const BlockRun run = RunBlock(plugin, plugin.a, 512, 256, 64);
  EXPECT_EQ(run.first, 256);
  EXPECT_DOUBLE_EQ(run.prepared, 0.2);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{256, 256}));
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.4);
  EXPECT_DOUBLE_EQ(run.subBlocks[1].value, 0.6);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

// The corner at 212 follows the one at 200 by 12 samples, and the sub-block is just as short: the
// fine size of 64 is no lower bound. After 212 nothing is pending, so the remaining 300 samples go
// in one piece at 0.8.
TEST(ZParameterInterpolation, SubBlocksEndExactlyAtTheCorners) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.0);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.4);
  plugin.SetParameterEdited(200, plugin.a.Index(), 0.2);
  plugin.SetParameterEdited(212, plugin.a.Index(), 0.8);

  const BlockRun run = RunBlock(plugin, plugin.a, 512, 1024, 64);
  EXPECT_EQ(run.first, 100);
  EXPECT_DOUBLE_EQ(run.prepared, 0.0);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{100, 100, 12, 300}));
  // The value before each sub-block is the one at its end: the corners.
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.4);
  EXPECT_DOUBLE_EQ(run.subBlocks[1].value, 0.2);
  EXPECT_DOUBLE_EQ(run.subBlocks[2].value, 0.8);
  EXPECT_DOUBLE_EQ(run.subBlocks[3].value, 0.8);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

// A limit counts from the end of the sub-block just announced: after 100 samples the corner at 300
// is 200 away. Once it is reached the record is gone and the limit is the whole maximum, although
// only 212 samples are left; cutting it down is up to the caller.
TEST(ZParameterInterpolation, RecordRetiresInTheSubBlockThatReachesItsLastCorner) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.5);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.9);
  plugin.SetParameterEdited(300, plugin.a.Index(), 0.1);

  int32_t maxSub = 1024;
  EXPECT_EQ(plugin.InterpolationPrepare(512, maxSub, 64), 100);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.5);
  EXPECT_EQ(plugin.InterpolationProcess(100, maxSub), 200);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.9);
  EXPECT_EQ(plugin.PendingRamps().Count(), 1);
  EXPECT_EQ(plugin.InterpolationProcess(200, maxSub), 1024);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.1);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
  plugin.InterpolationProcess(212, maxSub);
  plugin.InterpolationFinish();
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.1);
}

// Prepare lowers the maximum itself, which the later Process calls then receive. 512 samples at
// 128 make four sub-blocks, and the first ends at 128 / 512 = 0.25.
TEST(ZParameterInterpolation, FineParameterShortensEverySubBlock) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.fine, 0.0);
  plugin.SetParameterEdited(kEnd, plugin.fine.Index(), 1.0);

  const BlockRun run = RunBlock(plugin, plugin.fine, 512, 1024, 128);
  EXPECT_EQ(run.maxSub, 128);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{128, 128, 128, 128}));
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.25);
  EXPECT_DOUBLE_EQ(run.subBlocks[3].value, 1.0);
}

// Each parameter goes to its last point: a to 0.7 and not to its first corner, c to 0.0 although
// its point at 5000 lies far outside the block. The request is used up by Prepare, and with no
// ramp left the limit is the plain maximum of 256.
TEST(ZParameterInterpolation, JumpRequestFinishesEveryRampAtOnce) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.1);
  ZRampPlugin::Start(plugin.b, 0.1);
  ZRampPlugin::Start(plugin.c, 0.1);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.3);
  plugin.SetParameterEdited(400, plugin.a.Index(), 0.7);
  plugin.SetParameterEdited(kEnd, plugin.b.Index(), 0.9);
  plugin.SetParameterEdited(5000, plugin.c.Index(), 0.0);
  plugin.RequestRampReset();

  int32_t maxSub = 256;
  EXPECT_EQ(plugin.InterpolationPrepare(512, maxSub, 64), 256);
  EXPECT_FALSE(plugin.JumpRequested());
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.7);
  EXPECT_DOUBLE_EQ(plugin.b.processing, 0.9);
  EXPECT_DOUBLE_EQ(plugin.c.processing, 0.0);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
  // With nothing pending the pool holds as many records as the table has rows, so none was lost on
  // the way.
  EXPECT_EQ(plugin.PendingRamps().PoolCount(), plugin.TableSize());
}

TEST(ZParameterInterpolation, RampBeyondTheBlockGoesOnInTheNextOne) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.0);
  plugin.SetParameterEdited(768, plugin.a.Index(), 0.75);

  BlockRun run = RunBlock(plugin, plugin.a, 512, 1024, 64);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{512}));
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.5);
  ASSERT_NE(plugin.RampOf(plugin.a), nullptr);
  EXPECT_EQ(plugin.RampOf(plugin.a)->Points[1].Position, 256);

  run = RunBlock(plugin, plugin.a, 512, 1024, 64);
  EXPECT_EQ(run.first, 256);
  EXPECT_DOUBLE_EQ(run.prepared, 0.5);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{256, 256}));
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.75);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

TEST(ZParameterInterpolation, SubBlockPastACornerStaysOnTheStraightLine) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.0);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.9);
  plugin.SetParameterEdited(200, plugin.a.Index(), 0.1);

  // A sub-block of 150 passes the corner at 100: the value at its end lies
  // half way down the second segment.
  int32_t maxSub = 1024;
  plugin.InterpolationPrepare(512, maxSub, 64);
  // The value is 0.9 - 0.8 * 50 / 100 = 0.5, and the limit of 50 is what remains to the corner at
  // 200. The comparison has a tolerance because the interpolated result need not be exact in
  // binary.
  EXPECT_EQ(plugin.InterpolationProcess(150, maxSub), 50);
  EXPECT_NEAR(plugin.a.processing, 0.5, 1e-12);
  EXPECT_EQ(plugin.InterpolationProcess(50, maxSub), 1024);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.1);
}

TEST(ZParameterInterpolation, CutInsideASegmentGivesTheValueAtTheCut) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.0);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.9);
  plugin.SetParameterEdited(200, plugin.a.Index(), 0.1);

  // The sub-block from 100 could run to the corner at 200; the cut ends it at 150, and the next
  // limit is the remaining 50, so the corner is still met exactly.
  const BlockRun run = RunBlock(plugin, plugin.a, 512, 1024, 64, {150});
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{100, 50, 50, 312}));
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.9);
  EXPECT_NEAR(run.subBlocks[1].value, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(run.subBlocks[2].value, 0.1);
}

TEST(ZParameterInterpolation, JumpAtOneSampleLandsOnTheNewestValue) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.0);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.4);
  plugin.SetParameterEdited(200, plugin.a.Index(), 0.6);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.9);  // after the 0.4 at 100
  // The three points are the start and the two at 100: the later edit at an earlier position
  // removed the point at 200. That is why no sub-block ends at 200 below.
  ASSERT_EQ(plugin.RampOf(plugin.a)->PointCount, 3);

  const BlockRun run = RunBlock(plugin, plugin.a, 512, 1024, 64);
  ASSERT_EQ(Lengths(run), (std::vector<int32_t>{100, 412}));
  EXPECT_DOUBLE_EQ(run.subBlocks[0].value, 0.9);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

TEST(ZParameterInterpolation, OnePieceBlockProcessesTheWholeBlockOnce) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  ZRampPlugin::Start(plugin.b, 0.2);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.4);
  plugin.SetParameterEdited(kEnd, plugin.b.Index(), 0.8);
  int32_t maxSub = 1024;
  plugin.InterpolationPrepare(512, maxSub, 64);
  // The limit of 100 from Prepare is ignored on purpose and the whole block is announced at once.
  // Process must then pass the corner of a and land both parameters on their final values,
  // retiring both records in a single call.
  plugin.InterpolationProcess(512, 512);
  plugin.InterpolationFinish();
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.4);
  EXPECT_DOUBLE_EQ(plugin.b.processing, 0.8);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

}  // namespace

}  // namespace parameter_interpolation_test
