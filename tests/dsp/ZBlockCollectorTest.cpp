// The block collector over ragged feeds: whatever the feed sizes, the
// blocks handed on are the input cut into fixed-size blocks, in order, and
// what is left over waits in the block being collected.
#include "dsp/ZBlockCollector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace block_collector_test {

namespace {

using Channels = std::vector<std::vector<float>>;

// Holds copies of the samples, so a block can be compared after OnBlock has returned without
// relying on the channel pointers.
struct Collected {
  int32_t blockSize;
  Channels channels;
};

// Stores blocks in the order OnBlock is called, so blocks[b] should equal the input from sample b
// * blockSize on.
class RecordingCollector : public ZBlockCollector {
 public:
  std::vector<Collected> blocks;

 protected:
  void OnBlock(const float* const* channels, int32_t channelCount, int32_t blockSize) override {
    Collected block{blockSize, {}};
    for (int32_t c = 0; c < channelCount; ++c) block.channels.emplace_back(channels[c], channels[c] + blockSize);
    blocks.push_back(std::move(block));
  }
};

// Channel c holds 1000 * c + i at sample i, so a swapped channel, a
// repeated or skipped sample shows in the values.
Channels Input(int32_t channels, int32_t n) {
  // The longest input built in these tests has 148 samples, fewer than 1000, so the values of two
  // channels never overlap. All are small whole numbers that float holds exactly, which allows
  // comparison with ==.
  Channels x(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < n; ++i)
      x[static_cast<size_t>(c)][static_cast<size_t>(i)] = 1000.0f * static_cast<float>(c) + static_cast<float>(i);
  return x;
}

// Feeds x in pieces of the given sizes, each through pointers at the
// piece's start.
void FeedPieces(ZBlockCollector& collector, const Channels& x, const std::vector<int32_t>& pieces) {
  // Start of the next piece in x. It advances unchecked, so the pieces must not add up to more
  // than a channel's length.
  int32_t at = 0;
  std::vector<const float*> pointers(x.size());
  for (int32_t n : pieces) {
    for (size_t c = 0; c < x.size(); ++c) pointers[c] = x[c].data() + at;
    collector.Feed(pointers.data(), n, static_cast<int32_t>(x.size()));
    at += n;
  }
}

TEST(BlockCollector, RaggedFeedsGiveTheInputsBlocksInOrder) {
  constexpr int32_t kBlock = 16;
  struct Case {
    const char* name;
    std::vector<int32_t> pieces;
  };
  // The totals 41, 45, 48, 120 and 148 leave 9, 13, 0, 8 and 4 samples over after blocks of 16, so
  // both an empty and a partly filled last block occur.
  const std::vector<Case> cases = {
      {"single samples", std::vector<int32_t>(41, 1)},
      {"odd pieces", {7, 7, 7, 7, 7, 7, 3}},
      {"block-sized pieces", {16, 16, 16}},
      {"pieces larger than a block", {37, 50, 33}},
      {"mixed", {1, 7, 16, 37, 3, 64, 5, 15}},
  };
  for (int32_t channels : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << c.name);
      const int32_t total = std::accumulate(c.pieces.begin(), c.pieces.end(), 0);
      const Channels x = Input(channels, total);
      RecordingCollector collector;
      collector.Setup(channels, kBlock);
      FeedPieces(collector, x, c.pieces);

      // Stops on a wrong count, because a surplus block would move from + kBlock past the end of
      // the input.
      ASSERT_EQ(collector.blocks.size(), static_cast<size_t>(total / kBlock));
      for (size_t b = 0; b < collector.blocks.size(); ++b) {
        const Collected& block = collector.blocks[b];
        EXPECT_EQ(block.blockSize, kBlock);
        ASSERT_EQ(block.channels.size(), static_cast<size_t>(channels));
        for (int32_t ch = 0; ch < channels; ++ch) {
          const auto from = x[static_cast<size_t>(ch)].begin() + static_cast<int64_t>(b) * kBlock;
          EXPECT_EQ(block.channels[static_cast<size_t>(ch)], std::vector<float>(from, from + kBlock))
              << "block " << b << " channel " << ch;
        }
      }
      // The rest waits, collected, for the next feed.
      const int32_t rest = total % kBlock;
      EXPECT_EQ(collector.Fill(), rest);
      for (int32_t ch = 0; ch < channels; ++ch) {
        const std::vector<float>& in = x[static_cast<size_t>(ch)];
        // With nothing left over, as after 48 samples, both ranges are empty and compare equal.
        EXPECT_EQ(std::vector<float>(collector.Block(ch), collector.Block(ch) + rest),
                  std::vector<float>(in.end() - rest, in.end()))
            << "channel " << ch;
      }
    }
  }
}

TEST(BlockCollector, MissingChannelsAreSilentAndExtraChannelsUnread) {
  const Channels x = Input(3, 24);
  RecordingCollector collector;
  collector.Setup(2, 8);
  // The three feeds take samples 0 to 7, 8 to 15 and 16 to 23 of the left channel, so that channel
  // has to come out unbroken whatever the second one receives.
  const float* const left[1] = {x[0].data()};
  const float* const leftNullRight[2] = {x[0].data() + 8, nullptr};
  const float* const three[3] = {x[0].data() + 16, x[1].data() + 16, x[2].data() + 16};
  // A mono feed, a stereo feed whose right pointer is null, then three
  // channels: one block each.
  collector.Feed(left, 8, 1);
  collector.Feed(leftNullRight, 8, 2);
  collector.Feed(three, 8, 3);

  ASSERT_EQ(collector.blocks.size(), 3u);
  const std::vector<float> silence(8, 0.0f);
  for (size_t b = 0; b < 3; ++b) {
    ASSERT_EQ(collector.blocks[b].channels.size(), 2u);
    const auto from = x[0].begin() + static_cast<int64_t>(b) * 8;
    EXPECT_EQ(collector.blocks[b].channels[0], std::vector<float>(from, from + 8)) << b;
  }
  EXPECT_EQ(collector.blocks[0].channels[1], silence);
  EXPECT_EQ(collector.blocks[1].channels[1], silence);
  // The right channel of this block must read 1016 to 1023; values from 2016 on would mean the
  // third channel had been taken.
  EXPECT_EQ(collector.blocks[2].channels[1], std::vector<float>(x[1].begin() + 16, x[1].end()));
}

TEST(BlockCollector, AMonoFeedLongerThanABlockInto2ChannelsKeepsItsOrder) {
  const Channels x = Input(1, 45);
  RecordingCollector collector;
  collector.Setup(2, 8);
  const float* const left[1] = {x[0].data()};
  // One call completes five blocks and leaves 45 - 40 = 5 samples. The silent second channel has
  // to be filled for each of the five, not just for the first.
  collector.Feed(left, 45, 1);
  ASSERT_EQ(collector.blocks.size(), 5u);
  for (size_t b = 0; b < 5; ++b) {
    const auto from = x[0].begin() + static_cast<int64_t>(b) * 8;
    EXPECT_EQ(collector.blocks[b].channels[0], std::vector<float>(from, from + 8)) << b;
    EXPECT_EQ(collector.blocks[b].channels[1], std::vector<float>(8, 0.0f)) << b;
  }
  EXPECT_EQ(collector.Fill(), 5);
}

TEST(BlockCollector, OffOrEmptyFeedsCollectNothing) {
  const Channels x = Input(2, 32);
  const float* const in[2] = {x[0].data(), x[1].data()};
  struct Case {
    const char* name;
    int32_t channels, blockSize, count, channelCount;
  };
  // Each row has one value that rules out collecting, set either at Setup or in the feed, while
  // its other values are ordinary ones.
  const Case cases[] = {
      {"block size 0", 2, 0, 32, 2},
      {"negative block size", 2, -8, 32, 2},
      {"no channels", 0, 8, 32, 2},
      {"negative channels", -1, 8, 32, 2},
      {"count 0", 2, 8, 0, 2},
      {"negative count", 2, 8, -5, 2},
      {"feed of no channels", 2, 8, 32, 0},
  };
  for (const Case& c : cases) {
    RecordingCollector collector;
    collector.Setup(c.channels, c.blockSize);
    collector.Feed(in, c.count, c.channelCount);
    // A null channel array goes in with the same counts, so the collector has to turn the feed
    // down before it looks up a channel pointer.
    collector.Feed(nullptr, c.count, c.channelCount);
    EXPECT_TRUE(collector.blocks.empty()) << c.name;
    EXPECT_EQ(collector.Fill(), 0) << c.name;
  }
}

TEST(BlockCollector, ResetAndSetupDropThePartialBlock) {
  const Channels x = Input(1, 40);
  RecordingCollector collector;
  collector.Setup(1, 8);
  const float* in[1] = {x[0].data()};
  collector.Feed(in, 5, 1);
  // Five samples are waiting here. If they survived the reset, the next feed would complete a
  // block of samples 0 to 7 instead of 5 to 12.
  collector.Reset();
  in[0] = x[0].data() + 5;
  collector.Feed(in, 8, 1);
  ASSERT_EQ(collector.blocks.size(), 1u);
  EXPECT_EQ(collector.blocks[0].channels[0], std::vector<float>(x[0].begin() + 5, x[0].begin() + 13));

  // Leaves samples 5, 6 and 7 waiting when the block size changes to 4. Had Setup kept them, the
  // next feed would still complete one block, but it would hold 5, 6, 7, 20, so the comparison of
  // contents is what tells the cases apart.
  collector.Feed(in, 3, 1);
  collector.Setup(1, 4);
  in[0] = x[0].data() + 20;
  collector.Feed(in, 4, 1);
  ASSERT_EQ(collector.blocks.size(), 2u);
  EXPECT_EQ(collector.blocks[1].channels[0], std::vector<float>(x[0].begin() + 20, x[0].begin() + 24));
}

TEST(BlockCollector, FeedAllocatesNothing) {
  const std::vector<float> x = testsupport::Noise(4096, 5);
  // Keeps totals instead of copies, since the vectors of RecordingCollector would allocate inside
  // OnBlock and be counted.
  struct Summing : ZBlockCollector {
    double sum = 0.0;
    int32_t blocks = 0;
    void OnBlock(const float* const* channels, int32_t channelCount, int32_t blockSize) override {
      ++blocks;
      for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < blockSize; ++i) sum += channels[c][i];
    }
  } collector;
  collector.Setup(2, 512);
  const float* const stereo[2] = {x.data(), x.data()};
  const float* const mono[1] = {x.data()};
  // Opened after the noise and the Setup call, so that only allocations made during the feeds
  // count.
  ZAllocationScope scope;
  collector.Feed(stereo, 4096, 2);
  collector.Feed(stereo, 37, 2);
  collector.Feed(mono, 1500, 1);
  EXPECT_EQ(scope.Count(), 0);
  // The sum is divided as a whole because partial blocks carry over: 4096 samples give 8 blocks,
  // then 37 wait, and 1500 more make 1537, which is 3 blocks and one sample over. That is 11 in
  // all, where separate feeds would give 10.
  EXPECT_EQ(collector.blocks, (4096 + 37 + 1500) / 512);
}

}  // namespace

}  // namespace block_collector_test
