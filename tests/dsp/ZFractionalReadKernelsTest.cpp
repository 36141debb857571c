/*
 * Checks two kernels: FillRampToLimit, which writes an integer ramp up to a limit, and
 * ReadFractionalCubic, which reads a source at fractional positions with cubic interpolation. The
 * ramp is checked against a table of cases. The reads are checked against ReferenceRead, which
 * walks 32.32 positions one by one and interpolates with Cubic, or against values known in
 * advance. Comparisons are exact, so the reference's order of arithmetic matters as much as its
 * formula.
 */
#include "dsp/kernels/ZFractionalReadKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace fractional_read_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// An element counts when its successor is not above the limit. With start 0, step 10 and limit 35,
// the successor of 20 is 30, so 20 counts; the successor of 30 is 40, so 30 is stored but not
// counted, giving 3 written and 40 returned.
TEST(FractionalReadKernelsTest, RampStopsBeforeItWouldPassTheLimit) {
  struct Case {
    const char* name;
    int32_t n;
    int64_t start, step, limit;
    std::vector<int64_t> stored;  // what lands in out, counted or not
    int32_t written;
    // The return value: the successor of the last stored element, held at the end of the int64
    // range if it would overflow, or the start when nothing is stored.
    int64_t next;
  };
  const std::vector<Case> cases = {
      {"stops at the limit", 10, 0, 10, 35, {0, 10, 20, 30}, 3, 40},
      {"all below the limit", 10, 0, 10, 1000, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 10, 100},
      {"successor on the limit still counts", 4, 0, 10, 30, {0, 10, 20, 30}, 3, 40},
      {"start above the limit", 5, 50, 10, 35, {50}, 0, 60},
      {"zero count", 0, 7, 10, 35, {}, 0, 7},
      {"negative count", -5, 7, 10, 35, {}, -5, 7},
      {"backward never passes", 5, 0, -3, 0, {0, -3, -6, -9, -12}, 5, -15},
      {"standing still", 3, 35, 0, 35, {35, 35, 35}, 3, 35},
      {"overflow ends the ramp", 5, kMax - 15, 10, kMax, {kMax - 15, kMax - 5}, 1, kMax},
      {"underflow ends the ramp", 5, kMin + 15, -10, kMax, {kMin + 15, kMin + 5}, 1, kMin},
  };
  ForEachBuild(zkernel::FillRampToLimit, [&](auto build, const char* tier) {
    for (const Case& c : cases) {
      const std::string what = std::string(tier) + " " + c.name;
      // The buffer has room for exactly the expected stores, so one store too many lands in the
      // guard.
      const int32_t cells = static_cast<int32_t>(c.stored.size());
      Guarded<int64_t> out(cells);
      // A value no case expects, so the kernel must set the count even when it stores nothing.
      int32_t written = 12345;
      EXPECT_EQ(build(out.data(), c.n, c.start, c.step, c.limit, &written), c.next) << what;
      EXPECT_EQ(written, c.written) << what;
      EXPECT_EQ(out.Values(), c.stored) << what;
      EXPECT_TRUE(out.Intact()) << what;
    }
  });
}

// A source with one readable sample before it and two after its length,
// as sample buffers hold it.
struct Source {
  // The three extra cells are one before sample 0 and two after the last. For length 10, at(-1) is
  // cells[0] and at(11) is cells[12], the last one.
  explicit Source(int32_t length, uint32_t seed) : length(length) {
    cells = kerneltest::Random<float>(length + 3, seed, -1.0f, 1.0f);
  }
  const float* data() const { return cells.data() + 1; }
  float at(int64_t i) const { return cells[static_cast<size_t>(i + 1)]; }
  int32_t length;
  std::vector<float> cells;
};

// A cubic through y0 at t = 0 and y1 at t = 1, with ym1 and y2 shaping the slopes. Regrouping the
// terms can change the rounding and break the exact comparisons.
float Cubic(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
  return ((c3 * t + c2) * t + c1) * t + y0;
}

// The read written out one position at a time: position k in 32.32 is
// used while it is not below 0 and position k + 1 is not above the length.
std::vector<float> ReferenceRead(const Source& src, int32_t n, double start, double step) {
  // Starts as zeros, so whatever follows the break below is the expected silent tail.
  std::vector<float> out(n > 0 ? n : 0, 0.0f);
  // The cast truncates toward zero: 0.5 becomes 2147483648, and a tiny negative start becomes 0.
  // Start and step must be finite and small enough for int64 after scaling.
  const int64_t p = static_cast<int64_t>(start * 4294967296.0);
  const int64_t s = static_cast<int64_t>(step * 4294967296.0);
  const int64_t limit = static_cast<int64_t>(src.length) << 32;
  for (int32_t k = 0; k < n; ++k) {
    const int64_t pos = p + k * s;
    // Tests the next position, not just this one. With length 3000, start 2990.5 and step 0.5, k =
    // 18 is at 2999.5 and its successor is exactly 3000, so 19 values are read and the rest stay
    // zero.
    if (pos < 0 || pos + s > limit) break;
    const int64_t i = pos >> 32;
    // The low 32 bits are the fraction, scaled by 2^-32 into t.
    const float t = static_cast<float>(static_cast<uint32_t>(pos)) * 0x1p-32f;
    out[k] = Cubic(src.at(i - 1), src.at(i), src.at(i + 1), src.at(i + 2), t);
  }
  return out;
}

TEST(FractionalReadKernelsTest, MatchesTheOneAtATimeReference) {
  struct Case {
    double start, step;
  };
  std::vector<int32_t> lengths(std::begin(kerneltest::kLengths), std::end(kerneltest::kLengths));
  lengths.insert(lengths.end(), {1023, 1024, 1025, 2500});
  const Source src(3000, 9u);
  for (const Case c : {Case{0.0, 1.0}, Case{3.0, 1.0}, Case{0.25, 0.37}, Case{17.6, 1.5}, Case{2.0, 0.999},
                       Case{1.0, 1.1892071150027210}, Case{2990.5, 0.5}, Case{100.75, 0.0}}) {
    ForEachBuild(zkernel::ReadFractionalCubic, [&](auto build, const char* tier) {
      for (const int32_t n : lengths) {
        const std::string what =
            std::string(tier) + " n=" + std::to_string(n) + " start=" + std::to_string(c.start) +
            " step=" + std::to_string(c.step);
        // Filled with a nonzero value so that a tail the kernel fails to zero is noticed.
        Guarded<float> out(n, 99.0f);
        build(out.data(), n, src.data(), src.length, c.start, c.step);
        EXPECT_EQ(out.Values(), ReferenceRead(src, n, c.start, c.step)) << what;
        EXPECT_TRUE(out.Intact()) << what;
      }
    });
  }
}

TEST(FractionalReadKernelsTest, WholeStepsReproduceTheSource) {
  // At whole positions t is 0, so the cubic reduces to y0 and exact equality holds. Start 0 also
  // needs the sample before the source.
  const Source src(40, 3u);
  for (const int32_t start : {0, 1, 5}) {
    Guarded<float> out(30);
    zkernel::ReadFractionalCubic(out.data(), 30, src.data(), src.length, start, 1.0);
    for (int32_t k = 0; k < 30; ++k) EXPECT_EQ(out[k], src.at(start + k)) << start << " " << k;
  }
}

TEST(FractionalReadKernelsTest, StopsWhereTheNextPositionPassesTheLength) {
  const Source src(10, 4u);
  Guarded<float> out(20, 7.0f);
  zkernel::ReadFractionalCubic(out.data(), 20, src.data(), 10, 1.0, 1.0);
  // Position 10 would still be readable, but 11 is past the length.
  for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(out[k], src.at(k + 1)) << k;
  for (int32_t k = 9; k < 20; ++k) EXPECT_EQ(out[k], 0.0f) << k;
  EXPECT_TRUE(out.Intact());
}

TEST(FractionalReadKernelsTest, HalfwayIsTheCubicMidpoint) {
  // On a straight line the cubic is the line itself.
  std::vector<float> line(24);
  // Shifted by one because the kernel gets line.data() + 1: sample j then has the value j / 2, and
  // sample -1 is -0.5. The first read, at 2.5, must give 1.25, which float holds exactly.
  for (int32_t i = 0; i < 24; ++i) line[i] = 0.5f * static_cast<float>(i - 1);
  Guarded<float> out(9);
  zkernel::ReadFractionalCubic(out.data(), 9, line.data() + 1, 20, 2.5, 1.0);
  for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(out[k], 0.5f * (2.5f + static_cast<float>(k))) << k;
}

TEST(FractionalReadKernelsTest, NeverReadsBelowTheSourceStart) {
  struct Case {
    const char* name;
    double start, step;
    int32_t used;  // positions read before the rest becomes zero
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Backward from 5.0 by -1.0 reads positions 5, 4, 3, 2, 1 and 0, so six are used; from 2.0 by
  // -0.5 it is five. A start of -0.5 stays negative in 32.32, so nothing is read.
  const std::vector<Case> cases = {
      {"backward to the first sample", 5.0, -1.0, 6},
      {"backward past the end of a group", 9.0, -1.0, 10},
      {"backward in half steps", 2.0, -0.5, 5},
      {"negative start", -0.5, 1.0, 0},
      {"tiny negative start truncates to zero", -1e-12, 1.0, 12},
      {"NaN start", nan, 1.0, 0},
      {"NaN step", 3.0, nan, 0},
      {"start far past the length", 1e30, 1.0, 0},
      {"step past every limit", 2.0, 1e30, 0},
  };
  const Source src(20, 6u);
  for (const Case& c : cases) {
    Guarded<float> out(12, 5.0f);
    zkernel::ReadFractionalCubic(out.data(), 12, src.data(), src.length, c.start, c.step);
    // The reference is skipped when nothing is used, because those cases include NaN and 1e30,
    // which have no int64 value to convert to.
    if (c.used > 0) {
      const std::vector<float> expected = ReferenceRead(src, c.used, c.start, c.step);
      for (int32_t k = 0; k < c.used; ++k) EXPECT_EQ(out[k], expected[k]) << c.name << " " << k;
    }
    // With used at 0 this covers the whole output, so a rejected start or step must still zero the
    // buffer.
    for (int32_t k = c.used; k < 12; ++k) EXPECT_EQ(out[k], 0.0f) << c.name << " " << k;
    EXPECT_TRUE(out.Intact()) << c.name;
  }
}

}  // namespace

}  // namespace fractional_read_kernels_test
