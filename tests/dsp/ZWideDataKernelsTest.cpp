// The AVX2 and AVX-512 builds of the kernels that move and combine data
// (strided copies, the moving average, the modulation combines, the
// position ramp and cubic read, the spectrum slope) against the SSE build,
// the reference: over the lengths that reach every vector group and
// remainder, at two misalignments, in place where callers use it, with
// guard cells; equal to the bit, or within the bound the kernel states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/ZModulationKernels.h"
#include "dsp/kernels/ZMovingAverageKernel.h"
#include "dsp/kernels/ZSpectrumSlopeKernel.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZAllocationCounter.h"

namespace wide_data_kernels_test {

namespace {

using kerneltest::Placed;

constexpr int32_t kLengths[] = {0, -1, 1, 3, 7, 15, 16, 17, 31, 32, 33, 100, 1000};
// Floats past a 64-byte boundary: no group of any width starts aligned.
constexpr int32_t kOffsets[] = {1, 3};

uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool SameValue(float a, float b) { return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b); }

// One kernel call on arrays x[0..]: floats(n) gives each array's length for
// count n, run calls `tier`'s build. Every array is compared afterwards.
struct Case {
  const char* name;
  std::function<std::vector<int32_t>(int32_t n)> floats;
  std::function<void(ZCpuTier tier, float* const* x, int32_t n)> run;
  bool specials = false;  // NaN, -0, infinity and a subnormal in array 0
};

std::vector<float> Inputs(int32_t count, int32_t array, bool specials) {
  std::vector<float> values = kerneltest::Random<float>(count, 2000u + static_cast<uint32_t>(array), -2.0f, 2.0f);
  if (!specials || array != 0) return values;
  const float special[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity(),
                           1e-40f, -3e38f};
  for (int32_t i = 3; i < count; i += 11) values[i] = special[(i / 11) % 5];
  return values;
}

// While it lives every slot runs `tier`'s build, so that kernels that call
// other slots (the cubic read calls the ramp's) run as they do at that
// level.
class ScopedLevel {
 public:
  explicit ScopedLevel(ZCpuTier tier) {
    kerneltest::UseLevel(tier == ZCpuTier::AVX512 ? 9 : tier == ZCpuTier::AVX2 ? 8 : 7);
  }
  ~ScopedLevel() { kerneltest::UseLevel(-1); }
  ScopedLevel(const ScopedLevel&) = delete;
  ScopedLevel& operator=(const ScopedLevel&) = delete;
};

class WideDataKernels : public ::testing::TestWithParam<ZCpuTier> {
 protected:
  void SetUp() override {
    if (!kerneltest::ProgramRuns(GetParam())) GTEST_SKIP() << kerneltest::NotRunReason(GetParam());
  }

  void ExpectSameAsSse(const Case& c) {
    for (const int32_t n : kLengths) {
      for (const int32_t offset : kOffsets) {
        const std::vector<int32_t> sizes = c.floats(n);
        std::vector<std::unique_ptr<Placed<float>>> sse, wide;
        std::vector<float*> sseData, wideData;
        for (size_t a = 0; a < sizes.size(); ++a) {
          const std::vector<float> values = Inputs(sizes[a], static_cast<int32_t>(a), c.specials);
          sse.push_back(std::make_unique<Placed<float>>(sizes[a], offset, values));
          wide.push_back(std::make_unique<Placed<float>>(sizes[a], offset, values));
          sseData.push_back(sse.back()->data());
          wideData.push_back(wide.back()->data());
        }
        c.run(ZCpuTier::SSE, sseData.data(), n);
        c.run(GetParam(), wideData.data(), n);
        SCOPED_TRACE(testing::Message() << c.name << " n=" << n << " offset=" << offset);
        for (size_t a = 0; a < sizes.size(); ++a) {
          EXPECT_TRUE(wide[a]->Intact()) << "array " << a << " written outside its elements";
          int32_t wrong = 0;
          for (int32_t i = 0; i < sizes[a] && wrong < 3; ++i) {
            if (SameValue((*wide[a])[i], (*sse[a])[i])) continue;
            ++wrong;
            ADD_FAILURE() << "array " << a << " [" << i << "]: SSE " << (*sse[a])[i] << ", wide " << (*wide[a])[i];
          }
        }
      }
    }
  }
};

int32_t Positive(int32_t n) { return n > 0 ? n : 0; }

// A source reaching (n - 1) |stride| + 1 floats; a backward stride starts
// at its last float.
int32_t Reach(int32_t n, int32_t stride) { return n > 0 ? (n - 1) * std::abs(stride) + 1 : 0; }
const float* StrideStart(const float* src, int32_t n, int32_t stride) {
  return stride < 0 ? src + Reach(n, stride) - 1 : src;
}

Case StridedCase(const char* name, const ZKernelSlot<void(float*, const float*, int32_t, int32_t)>& slot,
                 int32_t stride) {
  return {name,
          [stride](int32_t n) {
            return std::vector<int32_t>{Reach(n, stride), Positive(n)};
          },
          [&slot, stride](ZCpuTier t, float* const* x, int32_t n) {
            kerneltest::Build(slot, t)(x[1], StrideStart(x[0], n, stride), n, stride);
          },
          true};
}

std::vector<Case> StridedCases() {
  std::vector<Case> cases;
  for (const int32_t stride : {1, 2, 3, 4, 5, 8, 16, 0, -1, -3}) {
    cases.push_back(StridedCase("ExtractStrided", zkernel::ExtractStrided, stride));
    cases.push_back(StridedCase("AccumulateStrided", zkernel::AccumulateStrided, stride));
  }
  // In place: each output is read before anything at or after it is
  // written (the oversampler decimates its own buffer this way).
  for (const int32_t stride : {1, 2, 3, 4}) {
    cases.push_back({"ExtractStrided in place", [stride](int32_t n) { return std::vector<int32_t>{Reach(n, stride)}; },
                     [stride](ZCpuTier t, float* const* x, int32_t n) {
                       kerneltest::Build(zkernel::ExtractStrided, t)(x[0], x[0], n, stride);
                     },
                     true});
  }
  cases.push_back({"AccumulateStrided, stride 1 onto itself",
                   [](int32_t n) { return std::vector<int32_t>{Positive(n)}; },
                   [](ZCpuTier t, float* const* x, int32_t n) {
                     kerneltest::Build(zkernel::AccumulateStrided, t)(x[0], x[0], n, 1);
                   },
                   true});
  // n counts floats: 2n and 2n + 1, the odd last one ignored.
  for (const int32_t extra : {0, 1}) {
    cases.push_back({"DeinterleaveStereo",
                     [extra](int32_t n) {
                       return std::vector<int32_t>{Positive(2 * n + extra), Positive(n), Positive(n)};
                     },
                     [extra](ZCpuTier t, float* const* x, int32_t n) {
                       kerneltest::Build(zkernel::DeinterleaveStereo, t)(x[1], x[2], x[0], 2 * n + extra);
                     },
                     true});
  }
  for (const int32_t channel : {1, 2}) {
    cases.push_back({"DeinterleaveStereo into the interleaved array",
                     [](int32_t n) { return std::vector<int32_t>{Positive(2 * n), Positive(n)}; },
                     [channel](ZCpuTier t, float* const* x, int32_t n) {
                       float* other = x[1];
                       if (channel == 1) {
                         kerneltest::Build(zkernel::DeinterleaveStereo, t)(x[0], other, x[0], 2 * n);
                       } else {
                         kerneltest::Build(zkernel::DeinterleaveStereo, t)(other, x[0], x[0], 2 * n);
                       }
                     },
                     true});
  }
  return cases;
}

TEST_P(WideDataKernels, StridedAndDeinterleavingCopiesEqualTheSseBuild) {
  for (const Case& c : StridedCases()) ExpectSameAsSse(c);
}

// Transfers worked out by hand, in this build.
TEST_P(WideDataKernels, WorkedTransfers) {
  const ZCpuTier t = GetParam();
  std::vector<float> ramp(9);
  for (int32_t i = 0; i < 9; ++i) ramp[i] = static_cast<float>(i);
  std::vector<float> picked(3, -1.0f);
  kerneltest::Build(zkernel::ExtractStrided, t)(picked.data(), ramp.data(), 3, 3);
  EXPECT_EQ(picked, (std::vector<float>{0, 3, 6}));
  kerneltest::Build(zkernel::ExtractStrided, t)(picked.data(), ramp.data() + 8, 3, -4);
  EXPECT_EQ(picked, (std::vector<float>{8, 4, 0}));
  kerneltest::Build(zkernel::ExtractStrided, t)(picked.data(), ramp.data() + 5, 3, 0);
  EXPECT_EQ(picked, (std::vector<float>{5, 5, 5}));

  // Stride 2 adds the even samples onto signal already there, at every
  // group width and in the one-by-one rest.
  const int32_t n = 37;
  std::vector<float> src(2 * n), held(n), sum(n);
  for (int32_t i = 0; i < 2 * n; ++i) src[i] = static_cast<float>(i % 2 == 0 ? i : -1000 * i);
  for (int32_t i = 0; i < n; ++i) held[i] = sum[i] = 0.25f * static_cast<float>(i);
  kerneltest::Build(zkernel::AccumulateStrided, t)(sum.data(), src.data(), n, 2);
  for (int32_t i = 0; i < n; ++i) ASSERT_EQ(sum[i], held[i] + static_cast<float>(2 * i)) << i;

  // Five floats are two frames: src[4] is left over, one float is none.
  const float frames[] = {0, 1, 2, 3, 4};
  std::vector<float> left(3, -1.0f), right(3, -1.0f);
  kerneltest::Build(zkernel::DeinterleaveStereo, t)(left.data(), right.data(), frames, 5);
  EXPECT_EQ(left, (std::vector<float>{0, 2, -1}));
  EXPECT_EQ(right, (std::vector<float>{1, 3, -1}));
  kerneltest::Build(zkernel::DeinterleaveStereo, t)(left.data(), right.data(), frames + 4, 1);
  EXPECT_EQ(left, (std::vector<float>{0, 2, -1}));
  EXPECT_EQ(right, (std::vector<float>{1, 3, -1}));
}

std::vector<Case> MovingAverageCases() {
  std::vector<Case> cases;
  for (const int32_t width : {1, 2, 3, 4, 5, 8, 17, 64, 2000}) {
    for (const bool clamp : {false, true}) {
      cases.push_back({"MovingAverage",
                       [](int32_t n) {
                         return std::vector<int32_t>{Positive(n), Positive(n)};
                       },
                       [width, clamp](ZCpuTier t, float* const* x, int32_t n) {
                         kerneltest::Build(zkernel::MovingAverage, t)(x[1], x[0], n, width, clamp);
                       }});
    }
  }
  return cases;
}

// The window sums keep the SSE build's chain of roundings, so every output
// equals it to the bit, both sides of n >= width.
TEST_P(WideDataKernels, MovingAverageEqualsTheSseBuild) {
  for (const Case& c : MovingAverageCases()) ExpectSameAsSse(c);
}

TEST_P(WideDataKernels, MovingAverageWorkedWindows) {
  struct Worked {
    int32_t width;
    bool clamp;
    std::vector<float> src, expected;
  };
  const Worked cases[] = {
      {3, false, {3, 6, 9, 12}, {3, 6, 9, 7}},        // the end windows still divide by 3
      {5, false, {1, 2, 3, 4}, {1.2f, 2, 2, 1.8f}},   // a window longer than the array
      {1, true, {-1, -1, -1}, {0, 0, 0}},
      {1, false, {-1, -1, -1}, {-1, -1, -1}},
  };
  for (const Worked& c : cases) {
    const int32_t n = static_cast<int32_t>(c.src.size());
    // Guard cells beside src hold a large marker: a read past the array
    // would show in the outputs.
    const kerneltest::Guarded<float> src(n, c.src);
    kerneltest::Guarded<float> out(n);
    kerneltest::Build(zkernel::MovingAverage, GetParam())(out.data(), src.data(), n, c.width, c.clamp);
    EXPECT_TRUE(out.Intact());
    for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.width << " " << i;
  }
}

// The spacing of floats at |v| (the subnormal spacing below the normal
// range).
double UlpAt(double v) {
  int e = 0;
  std::frexp(std::fabs(v), &e);
  return std::ldexp(1.0, std::max(e - 24, -149));
}

// A modulation combine: its build, and for the two that fuse, the
// magnitude at which its distance from the SSE build is counted (the
// largest term the formula adds; 0 for the exact ones).
struct ModulationCase {
  const char* name;
  std::function<void(ZCpuTier t, float* x, const float* src, int32_t n, float amount)> run;
  std::function<double(double x, double s, double amount)> scale;
};

constexpr float kModulationValue = 0.3f;

const ModulationCase kModulationCases[] = {
    {"ModAddConstant",
     [](ZCpuTier t, float* x, const float*, int32_t n, float a) {
       kerneltest::Build(zkernel::ModAddConstant, t)(x, n, kModulationValue, a);
     },
     nullptr},
    {"ModSubtractConstant",
     [](ZCpuTier t, float* x, const float*, int32_t n, float a) {
       kerneltest::Build(zkernel::ModSubtractConstant, t)(x, n, kModulationValue, a);
     },
     nullptr},
    {"ModMaxConstant",
     [](ZCpuTier t, float* x, const float*, int32_t n, float a) {
       kerneltest::Build(zkernel::ModMaxConstant, t)(x, n, kModulationValue, a);
     },
     nullptr},
    {"ModMinConstant",
     [](ZCpuTier t, float* x, const float*, int32_t n, float a) {
       kerneltest::Build(zkernel::ModMinConstant, t)(x, n, kModulationValue, a);
     },
     nullptr},
    {"ModMultiply",
     [](ZCpuTier t, float* x, const float* s, int32_t n, float a) {
       kerneltest::Build(zkernel::ModMultiply, t)(x, s, n, a);
     },
     [](double x, double s, double a) {
       return std::max(std::fabs(x), std::fabs(a) * (std::fabs(x) + std::fabs(s * x)));
     }},
    {"ModSubtract",
     [](ZCpuTier t, float* x, const float* s, int32_t n, float a) {
       kerneltest::Build(zkernel::ModSubtract, t)(x, s, n, a);
     },
     [](double x, double s, double a) { return std::max(std::fabs(x), std::fabs(a * s)); }},
    {"ModMax",
     [](ZCpuTier t, float* x, const float* s, int32_t n, float a) {
       kerneltest::Build(zkernel::ModMax, t)(x, s, n, a);
     },
     nullptr},
    {"ModMin",
     [](ZCpuTier t, float* x, const float* s, int32_t n, float a) {
       kerneltest::Build(zkernel::ModMin, t)(x, s, n, a);
     },
     nullptr},
};

// Exact for the combines that round every step as the SSE build does;
// for the two that fuse, within 2 ulps of the larger of |x| and what the
// formula adds: |amount src| for the subtract, |amount| (|x| + |src x|)
// for the multiply (2.000 measured over 2 * 10^6 values per kernel and
// build).
TEST_P(WideDataKernels, ModulationCombinesEqualTheSseBuildOrStayWithinTheirBound) {
  for (const ModulationCase& c : kModulationCases) {
    for (const float amount : {0.0f, 0.37f, 1.0f, -0.6f, 2.5f}) {
      for (const int32_t n : kLengths) {
        for (const int32_t offset : kOffsets) {
          SCOPED_TRACE(testing::Message() << c.name << " amount=" << amount << " n=" << n << " offset=" << offset);
          // The source holds the special values (array 0 of Inputs).
          const std::vector<float> s = Inputs(Positive(n), 0, true);
          const std::vector<float> x0 = Inputs(Positive(n), 1, false);
          Placed<float> sse(n, offset, x0), wide(n, offset, x0);
          const Placed<float> src(n, offset, s);
          c.run(ZCpuTier::SSE, sse.data(), src.data(), n, amount);
          c.run(GetParam(), wide.data(), src.data(), n, amount);
          EXPECT_TRUE(wide.Intact());
          int32_t wrong = 0;
          for (int32_t i = 0; i < Positive(n) && wrong < 3; ++i) {
            if (SameValue(wide[i], sse[i])) continue;
            if (c.scale && std::isfinite(sse[i])) {
              const double distance = std::fabs(double(wide[i]) - double(sse[i]));
              if (distance <= 2.0 * UlpAt(c.scale(x0[i], s[i], amount))) continue;
            }
            ++wrong;
            ADD_FAILURE() << "[" << i << "]: SSE " << sse[i] << ", wide " << wide[i];
          }
        }
      }
    }
  }
}

// Combines worked out by hand, in this build.
TEST_P(WideDataKernels, ModulationWorkedCombines) {
  const ZCpuTier t = GetParam();
  std::vector<float> x = {0.2f, 0.8f};
  kerneltest::Build(zkernel::ModMaxConstant, t)(x.data(), 2, 0.6f, 0.5f);
  EXPECT_FLOAT_EQ(x[0], 0.4f);
  EXPECT_EQ(x[1], 0.8f);

  // Past every group width, so the groups and the rest both show.
  const int32_t n = 45;
  const std::vector<float> x0 = kerneltest::Random<float>(n, 61u, -3.0f, 3.0f);
  const std::vector<float> m = kerneltest::Random<float>(n, 62u, -3.0f, 3.0f);
  std::vector<float> kept = x0, lowered = x0, raised = x0;
  kerneltest::Build(zkernel::ModMultiply, t)(kept.data(), m.data(), n, 0.0f);
  kerneltest::Build(zkernel::ModMin, t)(lowered.data(), m.data(), n, 1.0f);
  kerneltest::Build(zkernel::ModMax, t)(raised.data(), m.data(), n, 1.0f);
  EXPECT_EQ(kept, x0);
  for (int32_t i = 0; i < n; ++i) {
    // x + (m - x) rounds twice: the bound itself to within an ulp.
    EXPECT_FLOAT_EQ(lowered[i], std::fmin(x0[i], m[i])) << i;
    EXPECT_FLOAT_EQ(raised[i], std::fmax(x0[i], m[i])) << i;
  }
}

// The ramp's stop, count and result in this level's build (the AVX-512
// level runs the SSE build) against the SSE build: stops at every lane
// position of a group and in the rest, none, at once, by overflow or
// underflow, standing still and walking backwards.
TEST_P(WideDataKernels, FillRampToLimitStopsWhereTheSseBuildStops) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Ramp {
    int64_t start, step, limit;
  };
  std::vector<Ramp> ramps = {{0, 1, 0},           {5, 1, 4},          {0, 0, 0},          {1, 0, 0},
                             {kMax - 100, 7, kMax}, {kMin + 100, -7, 0}, {0, -3, 0},         {3, -3, 0},
                             {kMax, kMax, kMax},  {kMin, kMin, kMax},  {-50, 4294967296LL, 3 * 4294967296LL},
                             {kMin, 1, kMin + 40}, {kMax - 1, 1, kMax}};
  // Limits that stop a ramp of step 10 after every count from 0 to 40.
  for (int64_t k = 0; k <= 40; ++k) ramps.push_back({3, 10, 3 + 10 * k + (k % 3)});
  const auto wide = kerneltest::Build(zkernel::FillRampToLimit, GetParam());
  const auto sse = kerneltest::Build(zkernel::FillRampToLimit, ZCpuTier::SSE);
  for (const Ramp& r : ramps) {
    for (const int32_t n : kLengths) {
      SCOPED_TRACE(testing::Message() << "start " << r.start << " step " << r.step << " limit " << r.limit
                                      << " n " << n);
      kerneltest::Guarded<int64_t> expected(n, int64_t(-7)), actual(n, int64_t(-7));
      int32_t expectedCount = 999, actualCount = 999;
      const int64_t expectedNext = sse(expected.data(), n, r.start, r.step, r.limit, &expectedCount);
      EXPECT_EQ(wide(actual.data(), n, r.start, r.step, r.limit, &actualCount), expectedNext);
      EXPECT_EQ(actualCount, expectedCount);
      EXPECT_EQ(actual.Values(), expected.Values());
      EXPECT_TRUE(actual.Intact());
    }
  }
}

// A source of `length` samples readable from index -1 to length + 1, at an
// offset from a 64-byte boundary.
struct CubicSource {
  CubicSource(int32_t length, int32_t offset)
      : length(length), cells(length + 3, offset, kerneltest::Random<float>(length + 3, 77u + length, -1.0f, 1.0f)) {}
  const float* src() const { return cells.data() + 1; }
  int32_t length;
  Placed<float> cells;
};

// The read through this level's slots (positions from the ramp's slot)
// against the SSE build, at lengths past one 1024-position chunk, at steps
// that load runs (near 1) and that gather, backwards, stopping at the end
// of the source and stopping at once.
TEST_P(WideDataKernels, ReadFractionalCubicEqualsTheSseBuild) {
  struct Read {
    double start, step;
  };
  const Read reads[] = {{0.0, 1.0},     {3.0, 1.0},      {0.25, 0.37}, {17.6, 1.5}, {2.0, 0.999}, {1.0, 1.0011},
                        {0.5, 2.0},     {9000.5, -1.25}, {11990.0, 0.5}, {100.75, 0.0}, {-0.5, 1.0}, {5.0, 3.75}};
  std::vector<int32_t> lengths(std::begin(kLengths), std::end(kLengths));
  lengths.insert(lengths.end(), {1023, 1025, 2048, 5000});
  const ScopedLevel level(GetParam());
  for (const int32_t offset : kOffsets) {
    const CubicSource source(12000, offset);
    for (const Read& r : reads) {
      for (const int32_t n : lengths) {
        SCOPED_TRACE(testing::Message() << "start " << r.start << " step " << r.step << " n " << n << " offset "
                                        << offset);
        Placed<float> expected(n, offset, std::vector<float>(Positive(n), 9.0f));
        Placed<float> actual(n, offset, std::vector<float>(Positive(n), 9.0f));
        kerneltest::Build(zkernel::ReadFractionalCubic, ZCpuTier::SSE)(expected.data(), n, source.src(), source.length,
                                                                       r.start, r.step);
        zkernel::ReadFractionalCubic(actual.data(), n, source.src(), source.length, r.start, r.step);
        EXPECT_TRUE(actual.Intact());
        int32_t wrong = 0;
        for (int32_t i = 0; i < Positive(n) && wrong < 3; ++i) {
          if (Bits(actual[i]) == Bits(expected[i])) continue;
          ++wrong;
          ADD_FAILURE() << "[" << i << "]: SSE " << expected[i] << ", wide " << actual[i];
        }
      }
    }
  }
}

// Any length reads 1024 positions at a time from the stack: no allocation.
TEST_P(WideDataKernels, ReadFractionalCubicAllocatesNothing) {
  const ScopedLevel level(GetParam());
  const CubicSource source(12000, 1);
  for (const int32_t n : {2048, 5000}) {
    std::vector<float> out(n);
    zkernel::ReadFractionalCubic(out.data(), 1, source.src(), source.length, 0.0, 1.0);  // the slot's first call
    const ZAllocationScope scope;
    zkernel::ReadFractionalCubic(out.data(), n, source.src(), source.length, 1.5, 0.731);
    EXPECT_EQ(scope.Count(), 0) << n;
  }
}

// The spectrum slope's bin k: its ratio as the kernels round it, and the
// bound on a wide build's gain there, in ulps of the SSE build's gain
// (ZSpectrumSlopeKernel.h): 2.25 (1 + |s ln r|).
float SlopeRatio(int32_t k, int32_t n, double rate) {
  return static_cast<float>(static_cast<double>(k) * rate * (1.0 / (40.0 * static_cast<double>(n))));
}
double SlopeGainBound(int32_t k, int32_t n, double slope, double rate) {
  const float s = static_cast<float>(slope * 0.16609640474436813);
  const float r = SlopeRatio(k, n, rate);
  return 2.25 * (1.0 + std::fabs(s * std::log(static_cast<double>(r > 1.0f ? r : 1.0f))));
}

// The gains themselves (a spectrum of ones) over 4096 bins, steep and
// gentle slopes, both ways: within the bound everywhere; exactly 1 at and
// below 20 Hz; the last bins, which call logf and expf, to the bit.
TEST_P(WideDataKernels, SpectrumSlopeGainsStayWithinTheirBound) {
  const int32_t n = 4096;
  const std::vector<float> ones(n, 1.0f);
  for (const double slope : {-24.0, -4.5, -1.0, 0.1, 3.0, 6.0206, 12.0}) {
    for (const double rate : {8000.0, 44100.0, 192000.0}) {
      SCOPED_TRACE(testing::Message() << "slope " << slope << " rate " << rate);
      for (const int32_t count : {n, n - 3}) {
        std::vector<float> sse(count), wide(count);
        kerneltest::Build(zkernel::ApplySpectrumSlope, ZCpuTier::SSE)(sse.data(), ones.data(), count, slope, rate);
        kerneltest::Build(zkernel::ApplySpectrumSlope, GetParam())(wide.data(), ones.data(), count, slope, rate);
        int32_t wrong = 0;
        for (int32_t k = 0; k < count && wrong < 3; ++k) {
          const bool libraryBin = k >= (count & ~3);
          const bool unity = SlopeRatio(k, count, rate) <= 1.0f;
          if (unity && wide[k] != 1.0f) ADD_FAILURE() << "bin " << k << " at or below 20 Hz: " << wide[k];
          const double distance = std::fabs(double(wide[k]) - double(sse[k])) / UlpAt(sse[k]);
          if (libraryBin ? distance == 0.0 : distance <= SlopeGainBound(k, count, slope, rate)) continue;
          ++wrong;
          ADD_FAILURE() << "bin " << k << " of " << count << ": SSE " << sse[k] << ", wide " << wide[k] << ", "
                        << distance << " ulp";
        }
      }
    }
  }
}

// Any spectrum, at every length and misalignment and in place: within the
// gain's bound (twice, for the product's rounding, plus one ulp); a slope
// of 0 dB per octave leaves every bin as it was.
TEST_P(WideDataKernels, SpectrumSlopeFollowsTheSseBuild) {
  for (const double slope : {0.0, -6.0, 4.5}) {
    for (const bool inPlace : {false, true}) {
      for (const int32_t n : kLengths) {
        for (const int32_t offset : kOffsets) {
          SCOPED_TRACE(testing::Message() << "slope " << slope << " n " << n << " offset " << offset << " in place "
                                          << inPlace);
          const std::vector<float> spectrum = kerneltest::Random<float>(Positive(n), 90u + n, 0.0f, 4.0f);
          Placed<float> src(n, offset, spectrum), expected(n, offset, spectrum), actual(n, offset, spectrum);
          kerneltest::Build(zkernel::ApplySpectrumSlope, ZCpuTier::SSE)(expected.data(), src.data(), n, slope, 48000.0);
          kerneltest::Build(zkernel::ApplySpectrumSlope, GetParam())(
              actual.data(), inPlace ? actual.data() : src.data(), n, slope, 48000.0);
          EXPECT_TRUE(actual.Intact());
          int32_t wrong = 0;
          for (int32_t k = 0; k < Positive(n) && wrong < 3; ++k) {
            const double allowed =
                slope == 0.0 ? 0.0 : (2.0 * SlopeGainBound(k, n, slope, 48000.0) + 1.0) * UlpAt(expected[k]);
            if (slope == 0.0 && actual[k] != spectrum[k]) ADD_FAILURE() << "bin " << k << " changed";
            if (std::fabs(double(actual[k]) - double(expected[k])) <= allowed) continue;
            ++wrong;
            ADD_FAILURE() << "bin " << k << ": SSE " << expected[k] << ", wide " << actual[k];
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, WideDataKernels, ::testing::Values(ZCpuTier::AVX2, ZCpuTier::AVX512),
                         [](const ::testing::TestParamInfo<ZCpuTier>& info) {
                           return std::string(info.param == ZCpuTier::AVX512 ? "Avx512" : "Avx2");
                         });

}  // namespace

}  // namespace wide_data_kernels_test
