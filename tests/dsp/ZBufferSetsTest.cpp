// The buffer sets of the band and pitch code: shortening and clearing with
// their capacities, the peak tracker's arrays following the frame size, and
// early releases (the sanitizer build sees any buffer left behind).
#include <gtest/gtest.h>

#include "dsp/ZBandStateArray.h"
#include "dsp/ZBufferPairArray.h"
#include "dsp/ZChannelBufferArray.h"
#include "dsp/pitch/ZPeakPitchTracker.h"

namespace ZBufferSetsTest {

// n records whose two buffers hold 64 samples each.
void Fill(ZBufferPairArray& a, int32_t n) {
  a.Grow(n);
  for (int32_t i = 0; i < n; ++i) {
    a.Pair(i).first.SetCount(64);
    a.Pair(i).second.SetCount(64);
    // The first sample carries the record's index, so a record that ends up in another place can
    // be recognised by value.
    a.Pair(i).first[0] = static_cast<float>(i);
  }
}

TEST(ZBufferPairArray, ShorteningFreesTheDroppedRecordsAndFollowsTheCapacityRule) {
  ZBufferPairArray a;
  Fill(a, 20);
  ASSERT_EQ(a.Count(), 20);
  EXPECT_FALSE(a.IsInline());

  a.SetCount(25);  // only shortens
  EXPECT_EQ(a.Count(), 20);
  EXPECT_EQ(a.Capacity(), 32);

  // Going from 20 records to 13 also halves the capacity from 32 to 16, so the kept records have
  // to survive a change of capacity and not merely a lower count.
  a.SetCount(13);
  EXPECT_EQ(a.Count(), 13);
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_FALSE(a.IsInline());
  for (int32_t i = 0; i < 13; ++i) {
    EXPECT_EQ(a.Pair(i).first.Count(), 64) << i;
    EXPECT_EQ(a.Pair(i).first[0], static_cast<float>(i)) << i;
  }

  // Five records fit inline, where the capacity equals the count instead of being rounded up to a
  // power of two as on the heap.
  a.SetCount(5);
  EXPECT_EQ(a.Count(), 5);
  EXPECT_EQ(a.Capacity(), 5);
  EXPECT_TRUE(a.IsInline());
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(a.Pair(i).second.Count(), 64) << i;
    EXPECT_EQ(a.Pair(i).first[0], static_cast<float>(i)) << "moved inline with its buffers, record " << i;
  }

  // A negative count acts as 0.
  a.SetCount(-3);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  Fill(a, 14);  // and back to the heap
  EXPECT_EQ(a.Capacity(), 16);
}

TEST(ZBandStateArray, ClearKeepsOrFreesTheBuffersAndTheStorageAsAsked) {
  struct Row {
    bool keep, free;
    bool buffersKept;
    int32_t records;  // records left allocated
  };
  // Freeing wins over keeping: with both flags set no record remains. Buffers survive only when
  // keep is set alone.
  for (const Row& row : {Row{true, false, true, 3}, Row{false, false, false, 3}, Row{false, true, false, 0},
                         Row{true, true, false, 0}}) {
    ZBandStateArray a;
    a.SetCount(3);
    for (int32_t i = 0; i < 3; ++i) {
      for (auto& buffer : a.Band(i).buffers) buffer.SetCount(128);
      a.Band(i).count = 128;
    }
    a.Clear(row.keep, row.free);
    EXPECT_EQ(a.Count(), 0);
    ASSERT_EQ(a.Records(), row.records);
    // Count is 0 by now, yet the kept records can still be read up to Records. After freeing, this
    // loop has nothing to visit.
    for (int32_t i = 0; i < a.Records(); ++i) {
      for (const auto& buffer : a.Band(i).buffers) {
        EXPECT_EQ(buffer.Data() != nullptr, row.buffersKept) << row.keep << row.free;
        EXPECT_EQ(buffer.Capacity(), row.buffersKept ? 128 : 0);
      }
      EXPECT_EQ(a.Band(i).count, row.buffersKept ? 128 : 0);
    }
    // If the storage was freed, these two records are new and their buffers must be empty.
    a.SetCount(2);  // kept records come back with what they held
    EXPECT_EQ(a.Band(1).buffers[4].Count(), row.buffersKept ? 128 : 0);
  }
}

TEST(ZChannelBufferArray, AnEarlyReleaseEmptiesEveryChannelAndASecondIsHarmless) {
  ZChannelBufferArray a;
  for (int32_t i = 0; i < ZChannelBufferArray::kChannels; ++i) a.Channel(i).SetCount(100 + i);
  a.FreeBuffers();
  for (int32_t i = 0; i < ZChannelBufferArray::kChannels; ++i) {
    EXPECT_EQ(a.Channel(i).Data(), nullptr);
    EXPECT_EQ(a.Channel(i).Count(), 0);
    EXPECT_EQ(a.Channel(i).Capacity(), 0);
  }
  a.FreeBuffers();
  a.Channel(3).SetCount(8);  // usable again, freed with the array
}

TEST(ZPeakPitchTracker, ItsSevenArraysFollowTheFrameSize) {
  struct Row {
    int32_t frameSize;
    int32_t count;
    int32_t capacity;
  };
  ZPeakPitchTracker t;
  // Each array takes half the frame size, rounded down: 1000 gives 500 values in a capacity of
  // 512, and 5 gives 2. One tracker goes through all rows, so its arrays shrink, grow again and
  // end empty.
  for (const Row& row : {Row{4096, 2048, 2048}, Row{1000, 500, 512}, Row{5, 2, 2}, Row{4096, 2048, 2048},
                         Row{1, 0, 0}, Row{-8, 0, 0}}) {
    t.Setup(0.875, 48000.0, row.frameSize);
    for (int32_t i = 0; i < ZPeakPitchTracker::kArrayCount; ++i) {
      EXPECT_EQ(t.ArrayCount(i), row.count) << row.frameSize << ", array " << i;
      EXPECT_EQ(t.ArrayCapacity(i), row.capacity) << row.frameSize << ", array " << i;
    }
  }
  EXPECT_EQ(t.SmoothedMagnitudes().Data(), nullptr);
  EXPECT_EQ(t.PeakBins().Data(), nullptr);

  t.Setup(0.875, 48000.0, 2048);
  // Frame size 2048 gives 1024 entries, so this writes to the last one.
  t.PeakBins()[1023] = 7;
  t.FreeBuffers();
  t.FreeBuffers();
  for (int32_t i = 0; i < ZPeakPitchTracker::kArrayCount; ++i) EXPECT_EQ(t.ArrayCapacity(i), 0) << i;
  EXPECT_EQ(t.Size(), 2048) << "the tracker part keeps its set-up";
  t.Setup(0.875, 48000.0, 512);
  // Index 6 is the last of the seven arrays; 512 / 2 = 256 shows they are allocated again after
  // the release.
  EXPECT_EQ(t.ArrayCount(6), 256);
}

}  // namespace ZBufferSetsTest
