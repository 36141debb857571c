// The AVX2 and AVX-512 builds against the SSE build, the reference: every
// kernel over the lengths that reach each vector group and remainder, at
// two misalignments, in place where callers use it, with guard cells. The
// wide builds compute the SSE build's formulas in its order and never fuse,
// so every element must equal the SSE build's bit for bit (a NaN's sign
// only where the kernel defines it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/kernels/ZVectorKernelTable.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wide_kernels_test {

namespace {

using kerneltest::Placed;

// Both 0 and -5 mean an empty call. The others sit below, on and above 8, 16 and 32, so a kernel
// ends once just short of a group, once exactly on one and once with a single element over. The
// last, 1000, is 31 * 32 + 8: a long run that still leaves a half group at 16 lanes.
constexpr int32_t kLengths[] = {0, -5, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 65, 1000};
// Floats past a 64-byte boundary: no group of any width starts aligned.
constexpr int32_t kOffsets[] = {1, 3};

// Compares by representation, because == would call -0 and +0 equal and a NaN unequal to itself.
// The copy through memcpy avoids reading a float through an integer pointer, which the language
// leaves undefined.
uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The overload for kernels that return a double. Narrowing such a result to float first would hide
// a difference in its last bits, which is what an altered order of additions produces.
uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// One kernel call: runs `tier`'s build of the slot on the arrays x (each
// of n * width floats) and returns its result's bits (0 for none).
struct Case {
  const char* name;
  // How many pointers `x` holds. `run` may index only below this, even for a pointer it merely
  // copies: SquareSums reads x[1] to x[4] whatever its channel count, so its cases all ask for 5.
  int32_t arrays;
  int32_t width;  // floats per element: 2 for complex values
  // Called twice per length and offset, for the SSE build and for the wide one, on separate copies
  // of the same values. It may therefore overwrite or prepare its arrays freely, but its work must
  // depend on nothing beyond its arguments and captured constants, or the two calls could not be
  // compared.
  std::function<uint64_t(ZCpuTier tier, float* const* x, int32_t n)> run;
  bool specials = true;  // NaN, -0, infinity and a subnormal in array 0
  // NaN results match to the bit (sign and payload) only where the kernel
  // says what it does with them (the sign flip, the swap); elsewhere any NaN
  // matches a NaN, since a compiler may turn x + -y into x - y, which keeps
  // a NaN's sign where the other flips it.
  bool nanBits = false;
};

// The NaN test has to come first, since two NaNs may differ in sign or payload. A NaN against a
// number falls through to the bits and fails, as does -0 against +0.
bool Same(float a, float b, bool nanBits) {
  if (!nanBits && std::isnan(a) && std::isnan(b)) return true;
  return Bits(a) == Bits(b);
}

// Inputs in [-2, 2]; array 0 also holds the special values, at most one
// special per index so that no two different NaNs meet in one operation
// (which of them an operation keeps is not part of any formula).
std::vector<float> Inputs(int32_t count, int32_t array, bool specials) {
  // The seed depends on the array's index alone, 1000 for array 0 and 1001 for array 1, so the
  // arrays of a case do not ask for the same sequence, and the offset has no influence on the
  // values.
  std::vector<float> values = kerneltest::Random<float>(count, 1000u + static_cast<uint32_t>(array), -2.0f, 2.0f);
  if (!specials || array != 0) return values;
  // 1e-40 lies below the smallest normal float, about 1.2e-38, so a build that flushed subnormals
  // to zero would show. -3e38 is close to the largest magnitude, about 3.4e38, so a gain such as
  // 3.5 overflows it to -infinity.
  const float special[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity(),
                           1e-40f, -3e38f};
  // NaN lands at 3, -0 at 14, infinity at 25, the subnormal at 36, -3e38 at 47, and NaN again at
  // 58. Both the step of 11 and the full cycle of 55 are odd, so over 1000 elements each special
  // value visits all 16 lane positions. Lengths up to 3 get none of them.
  for (int32_t i = 3; i < count; i += 11) values[i] = special[(i / 11) % 5];
  return values;
}

class WideKernels : public ::testing::TestWithParam<ZCpuTier> {
 protected:
  // Running instructions the processor lacks would end the whole program, so the check must come
  // before any kernel call. A skip in SetUp also keeps the test body from running, and the report
  // shows the reason instead of a pass.
  void SetUp() override {
    if (!kerneltest::ProgramRuns(GetParam())) GTEST_SKIP() << kerneltest::NotRunReason(GetParam());
  }

  // Runs one case at every length and offset and compares the returned bits, the guards and every
  // element. The checks do not abort, so one failing length does not hide the others.
  void ExpectSameAsSse(const Case& c) {
    for (const int32_t n : kLengths) {
      for (const int32_t offset : kOffsets) {
        // Only the storage is clamped to zero. The kernel still receives the raw n, so at -5 it
        // gets arrays without elements and must write nothing, which the guard check below
        // confirms.
        const int32_t count = n > 0 ? n * c.width : 0;
        // The buffers are held through unique_ptr because the raw pointers collected beside them
        // must stay valid. When these vectors grow they move the pointers, not the buffers
        // themselves.
        std::vector<std::unique_ptr<Placed<float>>> sse, wide;
        std::vector<float*> sseData, wideData;
        for (int32_t a = 0; a < c.arrays; ++a) {
          // Drawn once and placed twice at the same offset, so the two builds start from equal
          // data at equal misalignment and any later difference comes from the kernel.
          const std::vector<float> values = Inputs(count, a, c.specials);
          sse.push_back(std::make_unique<Placed<float>>(count, offset, values));
          wide.push_back(std::make_unique<Placed<float>>(count, offset, values));
          sseData.push_back(sse.back()->data());
          wideData.push_back(wide.back()->data());
        }
        const uint64_t expected = c.run(ZCpuTier::SSE, sseData.data(), n);
        const uint64_t actual = c.run(GetParam(), wideData.data(), n);
        SCOPED_TRACE(testing::Message() << c.name << " n=" << n << " offset=" << offset);
        EXPECT_EQ(actual, expected) << "result";
        // Goes over the inputs as well as the outputs. A wide build that changed an array the SSE
        // build leaves alone is caught here, with no need for a case to say which arrays are
        // outputs.
        for (int32_t a = 0; a < c.arrays; ++a) {
          EXPECT_TRUE(wide[a]->Intact()) << "array " << a << " written outside its elements";
          int32_t wrong = 0;
          // Stops after three mismatches in an array. A wrong formula would otherwise report up to
          // 1000 elements for each length and offset.
          for (int32_t i = 0; i < count && wrong < 3; ++i) {
            if (Same((*wide[a])[i], (*sse[a])[i], c.nanBits)) continue;
            ++wrong;
            ADD_FAILURE() << "array " << a << " [" << i << "]: SSE " << (*sse[a])[i] << ", wide " << (*wide[a])[i];
          }
        }
      }
    }
  }
};

// The single-array kernels, gains and affine maps, and the ramps.
const Case kElementwiseCases[] = {
    {"AnyAbsAtLeast, only the last element reaches", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // After this only the last element can answer: it has magnitude 1.5, above the threshold
       // 1.25, while the others are halved to at most 1.0. A build that dropped its remainder
       // would return the wrong answer. The special values are off because a halved infinity would
       // still reach the threshold earlier.
       if (n > 0) x[0][n - 1] = -1.5f;  // inputs lie in [-2, 2]: halve them first
       for (int32_t i = 0; i + 1 < n; ++i) x[0][i] *= 0.5f;
       return kerneltest::Build(zkernel::AnyAbsAtLeast, t)(x[0], n, 1.25f);
     },
     false},
    {"AnyAbsAtLeast, none reaches; NaN never counts", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // The two answers are weighted 1 and 2 so that neither can hide the other in the single
       // result. A sum of 2, for example, means that the threshold 1.0 was reached and 1e30 was
       // not.
       return kerneltest::Build(zkernel::AnyAbsAtLeast, t)(x[0], n, 1e30f) +
              2u * kerneltest::Build(zkernel::AnyAbsAtLeast, t)(x[0], n, 1.0f);
     }},
    {"NegateInPlace", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::NegateInPlace, t)(x[0], n);
       return 0;
     },
     true, true},
    {"Scale", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // Destinations come before sources in these calls, so x[1] is written and x[0], the array
       // with the special values, is read. The zero returned here and in similar cases leaves the
       // verdict to the arrays.
       kerneltest::Build(zkernel::Scale, t)(x[1], x[0], n, -0.70710677f);
       return 0;
     },
     true, true},
    {"Scale in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::Scale, t)(x[0], x[0], n, 3.5f);
       return 0;
     },
     true, true},
    {"SquareRoot, negatives and the special values too", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::SquareRoot, t)(x[1], x[0], n);
       return 0;
     },
     true, true},
    {"SquareRoot in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::SquareRoot, t)(x[0], x[0], n);
       return 0;
     },
     true, true},
    {"AddInPlace", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddInPlace, t)(x[1], x[0], n);
       return 0;
     }},
    {"ExchangeScaled, a gain and the sign flip", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ExchangeScaled, t)(x[1], x[0], x[2], n, 0.70710677f, true);
       return 0;
     },
     true, true},
    {"ExchangeScaled, unity", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ExchangeScaled, t)(x[1], x[0], x[2], n, 1.0f, false);
       return 0;
     },
     true, true},
    {"ExchangeScaledPair, a gain and one sign flip", 6, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // The two flags differ, false and true here and true and false in the next case. With equal
       // flags, a build that applied them to the wrong pair would go unnoticed.
       kerneltest::Build(zkernel::ExchangeScaledPair, t)(x[2], x[3], x[0], x[1], x[4], x[5], n, 0.70710677f, false,
                                                         true);
       return 0;
     },
     true, true},
    {"ExchangeScaledPair, unity", 6, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ExchangeScaledPair, t)(x[2], x[3], x[0], x[1], x[4], x[5], n, 1.0f, true, false);
       return 0;
     },
     true, true},
    {"FractionalPart", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::FractionalPart, t)(x[1], x[0], n);
       return 0;
     }},
    {"FractionalPart in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::FractionalPart, t)(x[0], x[0], n);
       return 0;
     }},
    {"SubtractFromConstant", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::SubtractFromConstant, t)(x[1], x[0], n, 1.0f);
       return 0;
     }},
    // NaN leaves as max(hi, lo), the SSE build's documented edge (not NaN).
    {"ClampRange in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ClampRange, t)(x[0], x[0], n, -0.5f, 0.75f);
       return 0;
     }},
    {"ClampRange, lo above hi", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // With crossed bounds the order of the two steps decides the result. Taking the minimum
       // with hi first and the maximum with lo second gives lo, 0.3, for every number; the other
       // order would give -0.3.
       kerneltest::Build(zkernel::ClampRange, t)(x[1], x[0], n, 0.3f, -0.3f);
       return 0;
     }},
    {"AddScaled", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddScaled, t)(x[1], x[0], n, 0.37f);
       return 0;
     }},
    {"AddScaled, src is dst", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddScaled, t)(x[0], x[0], n, -1.3f);
       return 0;
     }},
    {"OffsetThenScale in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::OffsetThenScale, t)(x[0], x[0], n, 0.1f, 3.7f);
       return 0;
     }},
    {"OffsetScaleClamp", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::OffsetScaleClamp, t)(x[1], x[0], n, 0.25f, 1.7f, -1.0f, 1.0f);
       return 0;
     }},
    {"ScaleAndOffset in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ScaleAndOffset, t)(x[0], x[0], n, 0.3f, -0.1f);
       return 0;
     }},
    {"FillRamp, inexact steps", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // Neither 0.1 nor 0.013 is exact in binary, so each addition rounds and the bits reveal the
       // order in which the ramp was summed. A step such as 0.5 would come out the same in any
       // order. The returned value is compared along with the array.
       return Bits(kerneltest::Build(zkernel::FillRamp, t)(x[0], n, 0.1, 0.013));
     }},
    {"MultiplyByRamp in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // The factor runs 1, 2/3, 1/3 and then close to zero before it turns negative, so the sign
       // change falls within the first group of a wide build.
       return Bits(kerneltest::Build(zkernel::MultiplyByRamp, t)(x[0], x[0], n, 1.0, -1.0 / 3.0));
     }},
    {"AddScaledByRamp", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddScaledByRamp, t)(x[1], x[0], n, 0.7, 0.0031);
       return 0;
     }},
    {"WeightedSumRamped, dst is a", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // One weight falls from 1 while the other rises from 0 by the same step. The falling weight
       // passes zero between elements 81 and 82, so only the length 1000 reaches its negative
       // part.
       kerneltest::Build(zkernel::WeightedSumRamped, t)(x[0], x[0], x[1], n, 1.0, -0.0123, 0.0, 0.0123);
       return 0;
     }},
};

TEST_P(WideKernels, ElementwiseGainsAndRampsEqualTheSseBuild) {
  for (const Case& c : kElementwiseCases) ExpectSameAsSse(c);
}

// Sums of squares over `channels` channels held in x[1..]; dst is x[0], or
// the channel `dstChannel` when it is 0 or more.
uint64_t SquareSums(ZCpuTier t, float* const* x, int32_t n, int32_t channels, int32_t dstChannel, bool scaled) {
  const float* list[4] = {x[1], x[2], x[3], x[4]};
  // With `dstChannel` 0 or more the output is also an input, so a group must load every channel
  // before it stores. Otherwise the output is x[0], which holds the special values: a build that
  // read its destination would carry the NaN at index 3 into the sum.
  float* dst = dstChannel >= 0 ? x[1 + dstChannel] : x[0];
  if (scaled) {
    kerneltest::Build(zkernel::SumOfSquaresScaled, t)(dst, list, channels, n, 0.3f);
  } else {
    kerneltest::Build(zkernel::SumOfSquares, t)(dst, list, channels, n);
  }
  return 0;
}

// Paired outputs, products, mixes, the conjugate product and the channel
// power sums.
const Case kMixCases[] = {
    {"ScaleIntoPair", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ScaleIntoPair, t)(x[1], x[2], x[0], n, -0.8f);
       return 0;
     }},
    {"AddScaledIntoPair", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddScaledIntoPair, t)(x[1], x[2], x[0], n, 0.6f);
       return 0;
     }},
    {"MultiplyIntoPair", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::MultiplyIntoPair, t)(x[2], x[3], x[0], x[1], n);
       return 0;
     }},
    {"AddMultipliedIntoPair", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddMultipliedIntoPair, t)(x[2], x[3], x[0], x[1], n);
       return 0;
     }},
    {"MultiplyScaled, one array for all three", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // Both factors and the result share one array, so a group must have loaded both factors
       // before it stores. A later load would pick up products in place of inputs.
       kerneltest::Build(zkernel::MultiplyScaled, t)(x[0], x[0], x[0], n, 0.7f);
       return 0;
     }},
    {"AddMultipliedScaled", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddMultipliedScaled, t)(x[2], x[0], x[1], n, 1.3f);
       return 0;
     }},
    {"AddMultipliedScaled, a is b", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddMultipliedScaled, t)(x[1], x[0], x[0], n, 0.25f);
       return 0;
     }},
    {"WeightedSumPair, each output in place of its a", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // The outputs are x[0] and x[2], each also the first input of its own sum, with x[1] and
       // x[3] as the second inputs. Writing one output must therefore not disturb the inputs of
       // the other.
       kerneltest::Build(zkernel::WeightedSumPair, t)(x[0], x[2], x[0], x[1], x[2], x[3], n, 0.3f, -0.7f);
       return 0;
     }},
    {"AddScaledPair", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::AddScaledPair, t)(x[2], x[3], x[0], x[1], n, -0.37f);
       return 0;
     }},
    {"MultiplyScaledPair", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::MultiplyScaledPair, t)(x[0], x[2], x[0], x[1], x[2], x[3], n, -0.37f);
       return 0;
     }},
    // Bounds most values lie within, so that the runs end anywhere.
    {"RunOfFoursInRange", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // Evenly spread values lie within 1.97 of zero with a chance of 0.985, and four in a row
       // with about 0.94, so a run lasts some 17 groups of four on average. The special values are
       // off because the NaN at index 3 could end every run in its first group.
       return static_cast<uint64_t>(kerneltest::Build(zkernel::RunOfFoursInRange, t)(x[0], n, -1.97f, 1.97f));
     },
     false},
    {"ClampRangePair", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::ClampRangePair, t)(x[0], x[1], n, -0.8f, 0.6f);
       return 0;
     }},
    {"RatioGains with the meter's gains", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::RatioGains, t)(x[0], x[1], x[2], n, 0.8f, -0.45f, 0.2f);
       return 0;
     }},
    {"RatioGains alone", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // The second array is optional and passed as null here, so the case needs only two arrays
       // and x[1] takes the place that x[2] had above.
       kerneltest::Build(zkernel::RatioGains, t)(x[0], nullptr, x[1], n, 0.8f, -0.45f, 0.2f);
       return 0;
     }},
    {"WeightedSum, dst is a", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::WeightedSum, t)(x[0], x[0], x[1], n, 0.3f, 0.7f);
       return 0;
     }},
    {"MixInto", 2, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::MixInto, t)(x[1], x[0], n, 0.9f, 0.1f);
       return 0;
     }},
    {"MixIntoWeighted", 4, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::MixIntoWeighted, t)(x[1], x[0], n, x[2], x[3]);
       return 0;
     }},
    {"InterpolateArrays, dst is a", 3, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // x[2] supplies the positions and holds values from -2 to 2, not just 0 to 1, so the builds
       // must also agree where the formula extrapolates.
       kerneltest::Build(zkernel::InterpolateArrays, t)(x[0], x[0], x[1], n, x[2]);
       return 0;
     }},
    {"RaiseToFourth in place", 1, 1,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::RaiseToFourth, t)(x[0], x[0], n);
       return 0;
     }},
    {"MultiplyConjugate", 3, 2,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       kerneltest::Build(zkernel::MultiplyConjugate, t)(x[2], x[0], x[1], n);
       return 0;
     }},
    {"MultiplyConjugate, one array for all three", 1, 2,
     [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
       // Each output part needs both parts of the input, so neither may be stored until both are
       // computed. For (1, 2) the real part is 1 + 4 = 5 and the imaginary part 2 - 2 = 0.
       kerneltest::Build(zkernel::MultiplyConjugate, t)(x[0], x[0], x[0], n);
       return 0;
     }},
    {"SumOfSquares, no channel", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 0, -1, false); }},
    {"SumOfSquares, 1 channel", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 1, -1, false); }},
    {"SumOfSquares, 2 channels into the first", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 2, 0, false); }},
    {"SumOfSquares, 3 channels", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 3, -1, false); }},
    {"SumOfSquares, 4 channels into the third", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 4, 2, false); }},
    {"SumOfSquaresScaled, 1 channel in place", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 1, 0, true); }},
    {"SumOfSquaresScaled, 2 channels", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 2, -1, true); }},
    {"SumOfSquaresScaled, 3 channels into the first", 5, 1,
     [](ZCpuTier t, float* const* x, int32_t n) { return SquareSums(t, x, n, 3, 0, true); }},
};

TEST_P(WideKernels, PairsProductsMixesAndPowerSumsEqualTheSseBuild) {
  for (const Case& c : kMixCases) ExpectSameAsSse(c);
}

// The stereo matrices, with inputs x[0] (left) and x[1] (right), outputs
// x[2] and x[3] and the per-sample gains x[4]; every written variant,
// accumulated or not, with gains or not, ramps that cross from one pan row
// to the other, and in place where the callers run them so.
std::vector<Case> StereoCases() {
  std::vector<Case> cases;
  for (const bool accumulate : {false, true}) {
    for (const bool gains : {false, true}) {
      // Captures the flag by value, and the cases copy this helper in turn, because they run after
      // the loops that made them have ended. Five arrays are allocated even without gains, so the
      // same case layout serves both settings.
      const auto g = [gains](float* const* x) -> const float* { return gains ? x[4] : nullptr; };
      for (const float pan : {-0.5f, 0.0f, 0.7f}) {
        cases.push_back({"PanStereo", 5, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                           // The outputs start with random values from Inputs. An accumulating
                           // call must add to them and a plain call must replace them, so mixing
                           // up the two modes changes the result.
                           kerneltest::Build(zkernel::PanStereo, t)(x[2], x[3], x[0], x[1], n, 0.9f, pan, accumulate,
                                                                    g(x));
                           return 0;
                         }});
        cases.push_back({"PanStereoLaw", 5, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                           kerneltest::Build(zkernel::PanStereoLaw, t)(x[2], x[3], x[0], x[1], n, 1.1f, pan, 0.7f,
                                                                       accumulate, g(x));
                           return 0;
                         }});
      }
      cases.push_back(
          {"PanStereoRamped, pan crossing zero", 5, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
             // The pan starts at -0.5 and rises by 0.031: it is -0.004 at element 16 and 0.027 at
             // element 17. Elements 16 to 31 thus hold both signs, and a 16-lane group there has
             // to choose the pan row for each lane, not once for the group.
             kerneltest::Build(zkernel::PanStereoRamped, t)(x[2], x[3], x[0], x[1], n, 0.8f, -0.01f, -0.5f, 0.031f,
                                                            accumulate, g(x));
             return 0;
           }});
      cases.push_back(
          {"PanStereoLawRamped, pan crossing zero", 5, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
             // Here the pan falls, from 0.4 by 0.029 per element: 0.023 at element 13 and -0.006
             // at 14. The change of sign lies inside a group at 4, 8 and 16 lanes alike.
             kerneltest::Build(zkernel::PanStereoLawRamped, t)(x[2], x[3], x[0], x[1], n, 1.0f, 0.003f, 0.4f, -0.029f,
                                                               0.5f, 0.01f, accumulate, g(x));
             return 0;
           }});
      cases.push_back({"PanWidthStereo", 5, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                         kerneltest::Build(zkernel::PanWidthStereo, t)(x[2], x[3], x[0], x[1], n, 0.7f, -0.2f, 0.4f,
                                                                       accumulate, g(x));
                         return 0;
                       }});
    }
  }
  cases.push_back(
      {"PanStereo, one array as both inputs, in place", 2, 1, [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
         // One array is the left input, the right input and the left output, and since the call
         // accumulates it is also the value added to. Each of these reads must see the element as
         // it was before the store.
         kerneltest::Build(zkernel::PanStereo, t)(x[0], x[1], x[0], x[0], n, 0.5f, 0.25f, true, nullptr);
         return 0;
       }});
  cases.push_back({"SumDifferenceHalf", 4, 1, [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                     kerneltest::Build(zkernel::SumDifferenceHalf, t)(x[2], x[3], x[0], x[1], n);
                     return 0;
                   }});
  cases.push_back({"SumDifference in place", 2, 1, [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                     // Each output needs both inputs, so both must be loaded before either is
                     // stored. Leaving any scaling aside, left 3 and right 1 give 4 and 2; if the
                     // sum were stored first, the difference would become 4 - 1 = 3.
                     kerneltest::Build(zkernel::SumDifference, t)(x[0], x[1], x[0], x[1], n);
                     return 0;
                   }});
  for (const float width : {1.0f, 0.0f, 2.0f, -1.0f}) {
    for (const bool normalise : {false, true}) {
      cases.push_back({"StereoWidth", 4, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                         kerneltest::Build(zkernel::StereoWidth, t)(x[2], x[3], x[0], x[1], n, width, normalise);
                         return 0;
                       }});
    }
  }
  cases.push_back({"StereoWidth in place", 2, 1, [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                     kerneltest::Build(zkernel::StereoWidth, t)(x[0], x[1], x[0], x[1], n, 1.6f, true);
                     return 0;
                   }});
  for (const bool normalise : {false, true}) {
    cases.push_back({"StereoWidthRamped in place", 2, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                       // The width falls from 1 by 0.013 per element and turns negative at element
                       // 77, so of the tested lengths only 1000 goes through zero.
                       kerneltest::Build(zkernel::StereoWidthRamped, t)(x[0], x[1], x[0], x[1], n, 1.0, -0.013,
                                                                        normalise);
                       return 0;
                     }});
    cases.push_back({"StereoWidthRamped", 4, 1, [=](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                       kerneltest::Build(zkernel::StereoWidthRamped, t)(x[2], x[3], x[0], x[1], n, 0.2, 0.031,
                                                                        normalise);
                       return 0;
                     }});
  }
  cases.push_back({"SwapArrays", 2, 1,
                   [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                     kerneltest::Build(zkernel::SwapArrays, t)(x[0], x[1], n);
                     return 0;
                   },
                   true, true});
  cases.push_back({"SwapArrays, one array twice", 1, 1, [](ZCpuTier t, float* const* x, int32_t n) -> uint64_t {
                     // Exchanging an array with itself is allowed, and the overlap is complete:
                     // both loads and both stores of a group address the same elements.
                     kerneltest::Build(zkernel::SwapArrays, t)(x[0], x[0], n);
                     return 0;
                   }});
  return cases;
}

TEST_P(WideKernels, StereoMatricesEqualTheSseBuild) {
  for (const Case& c : StereoCases()) ExpectSameAsSse(c);
}

// The worked figures, at every build this processor runs, over 37 equal
// elements so that the vector groups and the rest are both shown.
TEST(WideKernelFigures, EveryBuildGivesTheWorkedValues) {
  constexpr int32_t kN = 37;
  struct Figure {
    const char* name;
    // Runs the kernel afresh on its own buffers and returns one element as a double, or the
    // kernel's returned value where the element is ignored. Nothing carries over between builds or
    // elements.
    std::function<double(ZCpuTier tier, int32_t element)> value;
    double expected;
    // Zero asks for the exact value. Only the constant-power figures, whose expected values are
    // rounded decimals, allow a difference.
    double tolerance;
  };
  const auto filled = [](float v) { return std::vector<float>(kN, v); };
  const Figure figures[] = {
      // The SSE build's ramp holds where the wide ramp of 32-element blocks
      // would differ: the rest restarts after 40 at 0 + 40 * 0.1 = 4.0, not
      // at 32 * 0.1 plus 0.1 eight times (4.000000000000001).
      {"FillRamp(0, 0.1) over 40 returns 4.0",
       [](ZCpuTier t, int32_t) {
         float out[40];
         return kerneltest::Build(zkernel::FillRamp, t)(out, 40, 0.0, 0.1);
       },
       4.0, 0.0},
      // Element 31 of 33: lane 3 of the first four, then seven additions of
      // 4 * step (the SSE build's lanes; not three additions of 8 * step).
      {"FillRamp element 31 of 33",
       [](ZCpuTier t, int32_t) {
         float out[33];
         kerneltest::Build(zkernel::FillRamp, t)(out, 33, 0.1, 0.013);
         return static_cast<double>(out[31]);
       },
       [] {
         // Repeats the lane's own additions in double and narrows once at the end, as 31 = 3 + 7 *
         // 4. The closed form 0.1 + 31 * 0.013 = 0.503 is the same number on paper but may round
         // differently.
         double lane = 0.1 + 3.0 * 0.013;
         for (int k = 0; k < 7; ++k) lane += 4.0 * 0.013;
         return static_cast<double>(static_cast<float>(lane));
       }(),
       0.0},
      {"FractionalPart of -1e-9 is 1",
       [&](ZCpuTier t, int32_t i) {
         // The exact result, 1 - 1e-9, is nearer to 1 than to the next float below it, about 6e-8
         // away, so it rounds to 1. Callers cannot count on a fractional part that stays below 1.
         std::vector<float> x = filled(-1e-9f);
         kerneltest::Build(zkernel::FractionalPart, t)(x.data(), x.data(), kN);
         return static_cast<double>(x[i]);
       },
       1.0, 0.0},
      {"ClampRange with lo 1, hi 0 gives 1",
       [&](ZCpuTier t, int32_t i) {
         std::vector<float> x = filled(0.5f);
         kerneltest::Build(zkernel::ClampRange, t)(x.data(), x.data(), kN, 1.0f, 0.0f);
         return static_cast<double>(x[i]);
       },
       1.0, 0.0},
      {"OffsetScaleClamp(80, 1/80, 0, 1) maps -40 to 0.5",
       [&](ZCpuTier t, int32_t i) {
         // (-40 + 80) * (1 / 80) = 0.5, well inside the limits 0 and 1, so this figure shows the
         // offset being added before the scaling, with no help from the clamp.
         std::vector<float> x = filled(-40.0f);
         kerneltest::Build(zkernel::OffsetScaleClamp, t)(x.data(), x.data(), kN, 80.0f, 1.0f / 80.0f, 0.0f, 1.0f);
         return static_cast<double>(x[i]);
       },
       0.5, 0.0},
      {"InterpolateArrays a 1e8, b 1, t 1 gives 0",
       [&](ZCpuTier t, int32_t i) {
         // Pins the form a + t * (b - a). Floats near 1e8 are 8 apart, so 1 - 1e8 rounds to -1e8
         // and the sum is 0, although t = 1 would ideally give b = 1. The form a * (1 - t) + b * t
         // would return 1.
         std::vector<float> a = filled(1e8f), b = filled(1.0f), u = filled(1.0f), out(kN);
         kerneltest::Build(zkernel::InterpolateArrays, t)(out.data(), a.data(), b.data(), kN, u.data());
         return static_cast<double>(out[i]);
       },
       0.0, 0.0},
      {"MultiplyConjugate (1, 2) conj(3, 4), real part 11",
       [&](ZCpuTier t, int32_t i) {
         std::vector<float> a(2 * kN), b(2 * kN), out(2 * kN);
         // Real and imaginary parts alternate, so kN complex values take 2 * kN floats. (1 + 2i)(3
         // - 4i) = (3 + 8) + (6 - 4)i, which is 11 + 2i.
         for (int32_t k = 0; k < kN; ++k) a[2 * k] = 1, a[2 * k + 1] = 2, b[2 * k] = 3, b[2 * k + 1] = 4;
         kerneltest::Build(zkernel::MultiplyConjugate, t)(out.data(), a.data(), b.data(), kN);
         return static_cast<double>(out[2 * i]);
       },
       11.0, 0.0},
      {"MultiplyConjugate (1, 2) conj(3, 4), imaginary part 2",
       [&](ZCpuTier t, int32_t i) {
         std::vector<float> a(2 * kN), b(2 * kN);
         for (int32_t k = 0; k < kN; ++k) a[2 * k] = 1, a[2 * k + 1] = 2, b[2 * k] = 3, b[2 * k + 1] = 4;
         kerneltest::Build(zkernel::MultiplyConjugate, t)(a.data(), a.data(), b.data(), kN);  // in place
         return static_cast<double>(a[2 * i + 1]);
       },
       2.0, 0.0},
      {"SumOfSquares {1}, {2}, {3} gives 14",
       [&](ZCpuTier t, int32_t i) {
         std::vector<float> c0 = filled(1), c1 = filled(2), c2 = filled(3);
         const float* channels[3] = {c0.data(), c1.data(), c2.data()};
         // The output is the first channel itself: 1 + 4 + 9 = 14 comes out only if its 1 is read
         // before the sum is stored there.
         kerneltest::Build(zkernel::SumOfSquares, t)(c0.data(), channels, 3, kN);
         return static_cast<double>(c0[i]);
       },
       14.0, 0.0},
      {"StereoWidth 2, constant power: direct 0.9486833",
       [&](ZCpuTier t, int32_t i) {
         // With left 1 and right 0 the outputs are the matrix factors themselves. Width 2 gives (1
         // + 2) / 2 = 1.5 direct and (1 - 2) / 2 = -0.5 across; dividing both by the square root
         // of 1.5 * 1.5 + 0.5 * 0.5 = 2.5 gives 0.9486833 and -0.31622776, whose squares add up to
         // 1.
         std::vector<float> l = filled(1), r = filled(0);
         kerneltest::Build(zkernel::StereoWidth, t)(l.data(), r.data(), l.data(), r.data(), kN, 2.0f, true);
         return static_cast<double>(l[i]);
       },
       0.9486833, 1e-6},
      {"StereoWidth 2, constant power: cross -0.31622776",
       [&](ZCpuTier t, int32_t i) {
         std::vector<float> l = filled(1), r = filled(0);
         kerneltest::Build(zkernel::StereoWidth, t)(l.data(), r.data(), l.data(), r.data(), kN, 2.0f, true);
         return static_cast<double>(r[i]);
       },
       -0.31622776, 1e-6},
      {"PanStereo -0.5: left is l + 0.5 r",
       [&](ZCpuTier t, int32_t i) {
         // The inputs are sums of powers of two, so 0.25 + 0.5 * 0.75 = 0.625 is exact in float
         // and the figure can ask for equality.
         std::vector<float> l = filled(0.25f), r = filled(0.75f), outL(kN), outR(kN);
         kerneltest::Build(zkernel::PanStereo, t)(outL.data(), outR.data(), l.data(), r.data(), kN, 1.0f, -0.5f, false,
                                                  nullptr);
         return static_cast<double>(outL[i]);
       },
       0.25 + 0.5 * 0.75, 0.0},
  };
  for (const Figure& f : figures) {
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
      // With 37 elements, 0 and 31 lie in full groups at 4, 8 and 16 lanes, while 36 is the one
      // left over after 32 and a further group of 4.
      for (const int32_t i : {0, 31, kN - 1}) {
        EXPECT_NEAR(f.value(tier, i), f.expected, f.tolerance) << f.name << ", " << name << ", element " << i;
      }
    });
  }
}

// SSE is left out because it is the reference, and comparing it with itself would prove nothing.
INSTANTIATE_TEST_SUITE_P(Builds, WideKernels, ::testing::Values(ZCpuTier::AVX2, ZCpuTier::AVX512),
                         [](const ::testing::TestParamInfo<ZCpuTier>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique within the suite. Any tier other than AVX512 is named Avx2
                           // here, so adding a third one to the list needs a name of its own.
                           return info.param == ZCpuTier::AVX512 ? std::string("Avx512") : std::string("Avx2");
                         });

}  // namespace

}  // namespace wide_kernels_test
