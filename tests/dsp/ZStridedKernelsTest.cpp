/*
 * Checks that the strided copy, the strided add and the stereo split deliver the element the
 * scalar formula picks, and that they stay inside the memory their count and stride allow. Stray
 * reads are caught by a source that ends at an inaccessible page, and stray writes by guard cells
 * around the destination. The main checks run over the builds of a kernel and many lengths, while
 * the smaller tests fix hand-worked results and calls that write over their own source.
 */
#include "dsp/kernels/ZStridedKernels.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZFencedFloats.h"

namespace strided_kernels_test {

namespace {

using kerneltest::Guarded;

// A strided source whose reachable elements end exactly at an inaccessible
// page: any read beyond src[(n - 1) * stride] (or before it, for a negative
// stride) faults instead of passing unnoticed.
class FencedSource {
 public:
  // The reach is the distance from the first to the last element read, plus one. For n = 5 and
  // stride -3 that is 4 * 3 + 1 = 13 cells; src_ then starts at cell 12 and the last read is cell
  // 0, right at the lower fence. Stride 0 needs one cell, and an empty request still gets one so
  // that src() has a cell to point to.
  FencedSource(int32_t n, int32_t stride, uint32_t seed)
      : reach_(n > 0 ? static_cast<int32_t>(static_cast<ptrdiff_t>(n - 1) * std::abs(stride) + 1) : 1),
        // Forward strides end at the upper fence, backward ones at the lower.
        cells_(reach_, stride >= 0 ? testsupport::ZFencedFloats::Flush::kEnd
                                   : testsupport::ZFencedFloats::Flush::kStart) {
    const std::vector<float> values = kerneltest::Random<float>(reach_, seed);
    float* low = cells_.data();
    for (int32_t i = 0; i < reach_; ++i) low[i] = values[i];
    src_ = stride >= 0 ? low : low + (reach_ - 1);
  }

  const float* src() const { return src_; }

 private:
  // Must stay declared before cells_, whose initialiser reads it: members are initialised in
  // declaration order.
  int32_t reach_;
  testsupport::ZFencedFloats cells_;
  // Points into cells_, so it is valid only while this object lives.
  const float* src_ = nullptr;
};

// Every stride up to 16 (the wide builds gather the ones without a path of
// their own), the oversampling factors, and backward and zero strides.
const int32_t kStrides[] = {2,  4,  8,  16, 32, 64, 128, 256, 1,  3,  5,  6,  7,  9,  10,
                            11, 12, 13, 14, 15, 0,  -1,  -2,  -3, -4, -7, -16};

// The flag must match the slot: it selects whether the old destination value is part of the
// expected result.
template <class Slot>
void CheckAgainstFormula(const Slot& slot, bool accumulate) {
  kerneltest::ForEachBuild(slot, [&](auto build, const char* name) {
    for (const int32_t stride : kStrides) {
      for (const int32_t n : kerneltest::kLengths) {
        const FencedSource source(n, stride, 40 + n);
        const std::vector<float> before = kerneltest::Random<float>(n, 50 + n);
        Guarded<float> dst(n, before);
        build(dst.data(), source.src(), n, stride);
        EXPECT_TRUE(dst.Intact()) << name << " stride " << stride << " n " << n;
        for (int32_t i = 0; i < dst.size(); ++i) {
          // The index is widened before the multiplication and may be negative, in which case it
          // walks back from src().
          const float picked = source.src()[static_cast<ptrdiff_t>(i) * stride];
          ASSERT_EQ(dst[i], accumulate ? before[i] + picked : picked)
              << name << " stride " << stride << " n " << n << " i " << i;
        }
      }
    }
  });
}

TEST(StridedKernels, ExtractMatchesTheFormulaForEveryStrideAndReadsNothingElse) {
  CheckAgainstFormula(zkernel::ExtractStrided, false);
}

TEST(StridedKernels, AccumulateMatchesTheFormulaForEveryStrideAndReadsNothingElse) {
  CheckAgainstFormula(zkernel::AccumulateStrided, true);
}

TEST(StridedKernels, WorkedTransfers) {
  const float ramp[] = {0, 1, 2, 3, 4, 5, 6};
  struct Case {
    int32_t stride;
    std::vector<float> expected;
  };
  // Stride 0 repeats the first element, and stride 1 is a plain copy.
  for (const Case& c : {Case{2, {0, 2, 4}}, Case{3, {0, 3, 6}}, Case{0, {0, 0, 0}}, Case{1, {0, 1, 2}}}) {
    std::vector<float> dst(3, -1.0f);
    zkernel::ExtractStrided(dst.data(), ramp, 3, c.stride);
    EXPECT_EQ(dst, c.expected) << c.stride;
  }
  std::vector<float> untouched(3, -1.0f);
  zkernel::ExtractStrided(untouched.data(), ramp, 0, 2);
  EXPECT_EQ(untouched, std::vector<float>(3, -1.0f));

  const float pulses[] = {1, 0, 0, 0, 2};
  std::vector<float> sum = {1, 1};
  // Stride 4 picks 1 and 2 from the pulses, giving 1 + 1 and 1 + 2. The later call with stride 1
  // picks 1 and 0 instead.
  zkernel::AccumulateStrided(sum.data(), pulses, 2, 4);
  EXPECT_EQ(sum, (std::vector<float>{2, 3}));
  sum = {1, 1};
  zkernel::AccumulateStrided(sum.data(), pulses, 2, 1);
  EXPECT_EQ(sum, (std::vector<float>{2, 1}));
}

// dst may be the source itself: each output is read before anything at or
// after its position is overwritten.
TEST(StridedKernels, ExtractInPlace) {
  for (const int32_t stride : {2, 3, 4, 8, 16, 0, 1}) {
    const int32_t n = 33;
    // For stride 0 the source needs one element, but the array is also the destination and so must
    // hold n.
    std::vector<float> data = kerneltest::Random<float>(n * (stride > 0 ? stride : 1), 70 + stride);
    const std::vector<float> original = data;
    zkernel::ExtractStrided(data.data(), data.data(), n, stride);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(data[i], original[static_cast<size_t>(i) * stride]) << stride;
  }
  std::vector<float> twice = {1, 2, 3, 4, 5};
  zkernel::AccumulateStrided(twice.data(), twice.data(), 5, 1);
  EXPECT_EQ(twice, (std::vector<float>{2, 4, 6, 8, 10}));
}

TEST(StridedKernels, DeinterleaveSplitsWholeFrames) {
  kerneltest::ForEachBuild(zkernel::DeinterleaveStereo, [](auto build, const char* name) {
    // The count is in samples, not frames: 5 means two frames with the last sample ignored, and
    // zero or negative counts mean none.
    for (const int32_t count : {-5, 0, 1, 2, 3, 5, 15, 16, 17, 18, 33, 34, 66}) {
      const int32_t frames = count > 0 ? count / 2 : 0;
      const FencedSource interleaved(count > 0 ? count : 0, 1, 80 + count);
      Guarded<float> left(frames);
      Guarded<float> right(frames);
      build(left.data(), right.data(), interleaved.src(), count);
      EXPECT_TRUE(left.Intact()) << name << " " << count;
      EXPECT_TRUE(right.Intact()) << name << " " << count;
      for (int32_t k = 0; k < frames; ++k) {
        ASSERT_EQ(left[k], interleaved.src()[2 * k]) << name << " " << count << " " << k;
        ASSERT_EQ(right[k], interleaved.src()[2 * k + 1]) << name << " " << count << " " << k;
      }
    }
  });
  const float odd[] = {1, 2, 3, 4, 5};
  std::vector<float> l(3, 0.0f), r(3, 0.0f);
  zkernel::DeinterleaveStereo(l.data(), r.data(), odd, 5);
  EXPECT_EQ(l, (std::vector<float>{1, 3, 0}));
  EXPECT_EQ(r, (std::vector<float>{2, 4, 0}));
  // A single sample is no whole frame, so the results of the previous call must still be there.
  zkernel::DeinterleaveStereo(l.data(), r.data(), odd, 1);
  EXPECT_EQ(l, (std::vector<float>{1, 3, 0}));
}

TEST(StridedKernels, DeinterleaveIntoTheInterleavedArray) {
  for (const bool intoLeft : {true, false}) {
    const int32_t frames = 21;
    std::vector<float> data = kerneltest::Random<float>(2 * frames, 90);
    const std::vector<float> original = data;
    std::vector<float> other(frames);
    if (intoLeft) {
      // Frame k is read from 2k and 2k + 1 and written to k, so the writes stay at or behind the
      // reads. In frame 0 the write still hits a sample of that same frame, so both samples have
      // to be read first.
      zkernel::DeinterleaveStereo(data.data(), other.data(), data.data(), 2 * frames);
    } else {
      zkernel::DeinterleaveStereo(other.data(), data.data(), data.data(), 2 * frames);
    }
    // The offset within a frame of the channel that was written over the source; the other channel
    // has offset 1 - mine.
    const int32_t mine = intoLeft ? 0 : 1;
    for (int32_t k = 0; k < frames; ++k) {
      ASSERT_EQ(data[k], original[2 * k + mine]) << intoLeft << " " << k;
      ASSERT_EQ(other[k], original[2 * k + 1 - mine]) << intoLeft << " " << k;
    }
  }
}

}  // namespace

}  // namespace strided_kernels_test
