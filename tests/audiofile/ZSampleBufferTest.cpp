/*
 * Checks how a sample buffer gets, shares and gives up its storage. A buffer either owns its
 * channels, through Allocate or SetFormat, or is attached to memory that belongs to someone else,
 * through AttachChannels or AttachTo. The tests write recognisable values, change the buffer's
 * state and then read back samples, guards and the outside memory. Attached memory must outlive
 * the attachment and is not the buffer's to free.
 */
#include "audiofile/ZSampleBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/ZException.h"
#include "platform/vector/ZAlignedMemory.h"

namespace ZSampleBufferTest {

// Sample i of channel c becomes c * 1000 + i, so a value names its own place: 1063 is channel 1,
// sample 63. These small integers are exact in a float, which permits comparing with ==.
void FillRamp(ZSampleBuffer& b) {
  for (int32_t c = 0; c < b.ChannelCount(); ++c)
    for (int32_t i = 0; i < b.Length(); ++i) b.Channel(c)[i] = static_cast<float>(c * 1000 + i);
}

TEST(ZSampleBuffer, StartsEmptyAtTheDefaultRateAndDepth) {
  ZSampleBuffer b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.ChannelCount(), 0);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.SampleRate(), 48000.0);
  EXPECT_EQ(b.BitDepth(), 32);
  EXPECT_FALSE(b.IsAttached());
  EXPECT_EQ(b.ChunkList(), nullptr);
}

TEST(ZSampleBuffer, OwnedChannelsAreAlignedWithZeroGuardsOnEitherSide) {
  // Odd lengths put the trailing guards at every position within a vector.
  for (int32_t length : {1, 7, 100, 1023}) {
    ZSampleBuffer b;
    b.Allocate(3, length);
    ASSERT_EQ(b.ChannelCount(), 3);
    ASSERT_EQ(b.Length(), length);
    FillRamp(b);
    for (int32_t c = 0; c < 3; ++c) {
      const float* x = b.Channel(c);
      // The aligned address is that of the guard before the samples, so Channel(c) itself lies one
      // float past a vector boundary. Aligned loads have to start at x - 1.
      EXPECT_TRUE(zvec::IsVectorAligned(x - 1)) << length;
      EXPECT_EQ(x[-1], 0.0f) << length;
      // Read after FillRamp has written the full length, so the guards must lie outside the
      // samples at both ends.
      for (int32_t g = 0; g < ZSampleBuffer::kGuardAfter; ++g) EXPECT_EQ(x[length + g], 0.0f) << length;
      EXPECT_EQ(x[length - 1], static_cast<float>(c * 1000 + length - 1));
    }
  }
}

TEST(ZSampleBuffer, AllocatingTheSameShapeKeepsTheSamplesAndAnotherShapeRenews) {
  ZSampleBuffer b;
  b.Allocate(2, 64);
  FillRamp(b);
  const float* before = b.Channel(1);
  b.Allocate(2, 64);
  // The same pointer shows that no new storage was taken: a repeated Allocate is no way to get a
  // zeroed buffer.
  EXPECT_EQ(b.Channel(1), before);
  EXPECT_EQ(b.Channel(1)[63], 1063.0f);

  b.Allocate(1, 64);
  EXPECT_EQ(b.ChannelCount(), 1);

  // Zero channels is a valid request that empties the buffer, whatever the length; a negative
  // count raises instead.
  b.Allocate(0, 50);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.ChannelCount(), 0);
}

TEST(ZSampleBuffer, SetFormatReallocatesOnAnyChangeAndZeroesOnRequest) {
  ZSampleBuffer b;
  b.SetFormat(2, 44100.0, 32, true);
  EXPECT_EQ(b.SampleRate(), 44100.0);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(b.Channel(0)[i], 0.0f);
  FillRamp(b);
  b.SetFormat(2, 44100.0, 32, false);  // same format: samples kept
  EXPECT_EQ(b.Channel(1)[5], 1005.0f);
  b.SetFormat(2, 44100.0, 32, true);  // same format, zeroed
  EXPECT_EQ(b.Channel(1)[5], 0.0f);
  b.SetFormat(2, 96000.0, 32, false);  // a new rate alone reallocates
  EXPECT_EQ(b.SampleRate(), 96000.0);
  EXPECT_EQ(b.Length(), 32);
  // Without the zeroing flag the test expects nothing of the samples after a new allocation, but
  // the guard must be 0 all the same.
  EXPECT_EQ(b.Channel(0)[-1], 0.0f);
}

TEST(ZSampleBuffer, AttachedChannelsReadTheOutsideArraysFromTheOffsetAndClearLeavesThem) {
  std::vector<float> left(40), right(40);
  for (int i = 0; i < 40; ++i) {
    left[static_cast<size_t>(i)] = static_cast<float>(i);
    right[static_cast<size_t>(i)] = static_cast<float>(-i);
  }
  float* arrays[] = {left.data(), right.data()};
  {
    ZSampleBuffer b;
    // 30 samples from offset 10 end exactly at the arrays' 40th element, so sample 29 reads 39 on
    // the left and -39 on the right.
    b.AttachChannels(arrays, 2, 30, 10);
    EXPECT_TRUE(b.IsAttached());
    EXPECT_EQ(b.Length(), 30);
    for (int32_t i = 0; i < 30; ++i) {
      EXPECT_EQ(b.Channel(0)[i], static_cast<float>(10 + i));
      EXPECT_EQ(b.Channel(1)[i], static_cast<float>(-10 - i));
    }
    // The vectors still own this memory; freeing it here would make their destructors free it a
    // second time.
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(b.IsAttached());
    b.AttachChannels(arrays, 2, 30, 0);
  }  // destroyed while attached: the outside arrays must survive
  EXPECT_EQ(left[39], 39.0f);
  EXPECT_EQ(right[39], -39.0f);
}

TEST(ZSampleBuffer, ReleaseArraysDropsAnAttachmentWithoutFreeing) {
  std::vector<float> data(16, 0.5f);
  float* arrays[] = {data.data()};
  ZSampleBuffer b;
  b.AttachChannels(arrays, 1, 16, 0);
  b.ReleaseArrays();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.IsAttached());
  EXPECT_EQ(data[15], 0.5f);
  // Usable again for owned storage afterwards.
  b.Allocate(1, 8);
  EXPECT_FALSE(b.IsAttached());
  // Index 8 is the first guard after the 8 owned samples.
  EXPECT_EQ(b.Channel(0)[8], 0.0f);
}

// maximum and offset against a 100-sample source: the view never reaches
// past the source's channels.
TEST(ZSampleBuffer, AttachToLimitsTheViewToTheOtherBuffer) {
  ZSampleBuffer source;
  source.SetFormat(2, 22050.0, 100, false);
  source.SetName(ZString("take.wav"));
  FillRamp(source);
  // The offset is first held to 0..100, then length = min(maximum, 100 - offset): {30, 10} gives
  // min(30, 90) = 30. first is the source index of the view's sample 0 and isn't compared for an
  // empty view.
  struct Case {
    int32_t maximum, offset, length, first;
  } cases[] = {
      {1000, 0, 100, 0},   // whole
      {40, 0, 40, 0},      // limited by the maximum
      {1000, 10, 90, 10},  // an offset shortens the view
      {30, 10, 30, 10},    // both
      {1000, 150, 0, 100}, // offset beyond the end: empty
      {1000, -5, 100, 0},  // negative offset: from the start
  };
  for (const Case& k : cases) {
    ZSampleBuffer view;
    view.AttachTo(source, k.maximum, k.offset);
    // Holds for the empty view too: with offset 150 it is still attached, with two channels and
    // the source's rate and name.
    EXPECT_TRUE(view.IsAttached());
    EXPECT_EQ(view.ChannelCount(), 2);
    EXPECT_EQ(view.SampleRate(), 22050.0);
    EXPECT_EQ(view.Name(), ZString("take.wav"));
    EXPECT_EQ(view.Length(), k.length) << k.maximum << " " << k.offset;
    if (k.length > 0) {
      // Channel 1 shows a wrong channel as well as a wrong offset: {1000, 10} must read 1010 first
      // and 1099 last.
      EXPECT_EQ(view.Channel(1)[0], static_cast<float>(1000 + k.first));
      EXPECT_EQ(view.Channel(1)[k.length - 1], static_cast<float>(1000 + k.first + k.length - 1));
    }
  }
  EXPECT_EQ(source.Channel(0)[99], 99.0f);  // the views freed nothing
}

TEST(ZSampleBuffer, ImpossibleSizesRaiseOutOfMemoryAndLeaveTheBufferCleared) {
  // Negative sizes, and lengths too large once counted in bytes: 1 << 29 floats take 2^31 bytes,
  // one more than an int32_t holds.
  struct Case {
    int32_t channels, length;
  } cases[] = {{2, -1}, {-1, 10}, {1, std::numeric_limits<int32_t>::max()}, {1, (1 << 29)}};
  for (const Case& k : cases) {
    ZSampleBuffer b;
    // Starts with real storage, so that an empty buffer afterwards is the failed call's doing: the
    // old 16 samples are not kept.
    b.Allocate(1, 16);
    try {
      b.Allocate(k.channels, k.length);
      ADD_FAILURE() << "no exception for " << k.channels << " x " << k.length;
    } catch (const ZException& e) {
      // The failure has to arrive as a ZException; a std::bad_alloc would pass this handler and
      // fail the test.
      EXPECT_EQ(e.Message(), ZString("Out of memory."));
      EXPECT_EQ(e.Code(), 0);
    }
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.ChannelCount(), 0);
    EXPECT_EQ(b.Length(), 0);
  }
}

}  // namespace ZSampleBufferTest
