/*
 * Checks the block that FillBlock produces against the same formulas worked out separately in
 * double precision, over several curves, ranges, ramps and modulation settings. A curve kind
 * selects both the value class given to the parameter and the pair of functions that Expected
 * uses, so the two sides describe the same shape. The sine modulation computes its offset in one
 * method that both sides call. The tests also require that a fill allocates nothing and can be
 * repeated with the same result, and a separate test proves that the allocation counter really
 * counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/ZParameterModulation.h"
#include "params/ZPercentParameter.h"
#include "params/ZRampedParameter.h"
#include "params/ZUnitValues.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/params/ZKindTestSupport.h"

namespace ramped_parameter_test {

namespace {

// A modulation object as the modulators build it: adds depth * sin(0.1 i)
// to every position, then clamps to [0, 1]. Allocates nothing.
class ZSineModulation : public ZParameterModulation {
 public:
  explicit ZSineModulation(double depth) : depth_(depth) {}
  void Store(const ZStoreContext&) override {}
  void ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) override {
    // Kept so the test can check that FillBlock passes on the very pointer it was given.
    lastContext = context;
    for (int32_t i = 0; i < count; ++i) {
      const float v = values[i] + static_cast<float>(Offset(i));
      values[i] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
  }
  // Shared with Expected, so both sides add the same offset. The index starts at 0 in each call
  // and no phase is kept, which is why a second fill can match the first exactly.
  double Offset(int32_t i) const { return depth_ * std::sin(0.1 * i); }

  const ZProcessingContext* lastContext = nullptr;

 private:
  double depth_;
};

class ZSineSource : public ZModulationSource {
 public:
  explicit ZSineSource(double depth) : depth_(depth) {}
  ZParameterModulation* CreateModulation(ZValueParameter&, ZParameterHost*) override {
    // This class does not delete the object; it keeps the pointer so the test can read the offsets
    // and the context.
    last = new ZSineModulation(depth_);
    return last;
  }
  // Stays null until a modulation is created. Expected receives that null for unmodulated cases
  // and must not use it there.
  ZSineModulation* last = nullptr;

 private:
  double depth_;
};

enum class CurveKind { kLinear, kSquared, kQuartic };

std::unique_ptr<ZNumericValue> MakeValue(CurveKind curve) {
  switch (curve) {
    case CurveKind::kSquared: return std::make_unique<ZSquaredPercentValue>();
    case CurveKind::kQuartic: return std::make_unique<ZQuarticValue>();
    case CurveKind::kLinear: break;
  }
  return std::make_unique<ZNumericValue>();
}

double CurveOf(CurveKind curve, double x) {
  switch (curve) {
    case CurveKind::kSquared: return x * x;
    case CurveKind::kQuartic: return x * x * x * x;
    case CurveKind::kLinear: break;
  }
  return x;
}

double InverseOf(CurveKind curve, double x) {
  switch (curve) {
    case CurveKind::kSquared: return std::sqrt(x);
    case CurveKind::kQuartic: return std::sqrt(std::sqrt(x));
    case CurveKind::kLinear: break;
  }
  return x;
}

// One block to fill. The rampFlag field matters just when modulated is set; a plain block ramps
// without it.
struct Case {
  CurveKind curve;
  double min, max;
  double start, end;  // ramp-start and ramp-end values (plain)
  int32_t n;
  bool modulated, rampFlag;
};

// The block as the formulas give it, in double.
std::vector<double> Expected(const Case& c, const ZSineModulation* modulation) {
  // Turns a plain value into a position: its share of the range, clamped, then put through the
  // inverse curve. In -24 to 24, the value -12 gives 12 / 48 = 0.25 and 6 gives 30 / 48 = 0.625.
  auto position = [&](double x) {
    const double f = std::fmax(std::fmin((x - c.min) / (c.max - c.min), 1.0), 0.0);
    return InverseOf(c.curve, f);
  };
  const double a = position(c.start);
  const double b = position(c.end);
  // Divided by n and not by n - 1, so the end value is not reached inside the block. From 0 to 1
  // in 4 samples gives 0, 0.25, 0.5 and 0.75.
  const double s = (b - a) / c.n;
  // Otherwise the start position holds for the whole block. In the 1e-9 row the positions differ
  // by 5e-10, which over 512 samples is a step of about 1e-12.
  const bool ramp = std::fabs(s) >= 1e-10 && (!c.modulated || c.rampFlag);
  std::vector<double> out(static_cast<size_t>(c.n));
  for (int32_t i = 0; i < c.n; ++i) {
    double x = ramp ? a + i * s : a;
    // The offset is added to the position and clamped before the curve is applied, so the curve
    // bends the modulated position and the result stays in range.
    if (c.modulated) x = std::fmax(std::fmin(x + modulation->Offset(i), 1.0), 0.0);
    out[static_cast<size_t>(i)] = c.min + (c.max - c.min) * CurveOf(c.curve, x);
  }
  return out;
}

TEST(ZRampedParameterTest, FillBlockFollowsTheRampFormulasWithoutAllocating) {
  const Case cases[] = {
      {CurveKind::kLinear, 0.0, 1.0, 0.0, 1.0, 4, false, false},
      {CurveKind::kLinear, -24.0, 24.0, -12.0, 6.0, 64, false, false},
      {CurveKind::kLinear, -24.0, 24.0, 3.0, 3.0, 64, false, false},
      {CurveKind::kLinear, 0.0, 2.0, 1.0, 1.0 + 1e-9, 512, false, false},  // step below 1e-10: constant
      {CurveKind::kQuartic, 0.0, 1.0, 0.0, 1.0, 2, false, false},
      {CurveKind::kQuartic, 0.0, 10.0, 0.5, 8.0, 512, false, false},
      {CurveKind::kSquared, 0.0, 1.0, 0.81, 0.04, 7, false, false},
      {CurveKind::kSquared, 0.0, 1.0, -3.0, 5.0, 33, false, false},  // both ends clamped
      {CurveKind::kLinear, 0.0, 1.0, 0.2, 0.9, 128, true, false},    // modulated, no ramp
      {CurveKind::kLinear, 0.0, 1.0, 0.2, 0.9, 128, true, true},
      {CurveKind::kQuartic, 20.0, 2000.0, 100.0, 1500.0, 256, true, true},
      {CurveKind::kQuartic, 20.0, 2000.0, 100.0, 100.0, 1, true, true},
  };
  // The modulation stores this pointer without reading through it, so any recognizable address
  // will do.
  const ZProcessingContext* context = reinterpret_cast<const ZProcessingContext*>(&cases);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "range " << c.min << ".." << c.max << ", " << c.start << " -> " << c.end
                                      << ", n " << c.n);
    ZPercentParameter p(MakeValue(c.curve));
    kindtest::Define(p, c.min, c.max, c.min);
    p.SetRamp(c.start, c.end);
    ZSineSource source(0.2);
    if (c.modulated) {
      p.CreateModulation(source);
      p.SetModulationActive(1);
      p.SetRampFlag(c.rampFlag ? 1 : 0);
    }
    // One slot more than the block, filled with a marker that shows a write past the end.
    std::vector<float> out(static_cast<size_t>(c.n) + 1, -7.0f);
    int64_t allocations = 0;
    {
      // Covers the fill alone; the vectors that the test itself allocates must stay outside this
      // scope.
      ZAllocationScope scope;
      ZRampedParameter::FillBlock(p, context, c.n, out.data());
      allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(out.back(), -7.0f);  // nothing past the block
    const std::vector<double> expected = Expected(c, source.last);
    // Grows with the size of the numbers, because the block is in float. For -24 to 24 it is 4e-7
    // * (24 + 48), about 0.00003.
    const double tolerance = 4e-7 * (std::fabs(c.min) + std::fabs(c.max - c.min));
    for (int32_t i = 0; i < c.n; ++i) {
      ASSERT_NEAR(out[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], tolerance) << "sample " << i;
    }
    if (c.modulated) {
      EXPECT_EQ(source.last->lastContext, context);
    }
    // The parameter is only read: a second fill gives the same block.
    std::vector<float> again(static_cast<size_t>(c.n));
    ZRampedParameter::FillBlock(p, context, c.n, again.data());
    for (int32_t i = 0; i < c.n; ++i) {
      EXPECT_EQ(again[static_cast<size_t>(i)], out[static_cast<size_t>(i)]);
    }
  }
}

std::vector<float>* volatile escapedBlock = nullptr;

// Gives the zero in the previous test its meaning: a counter that never counted would pass there
// too.
TEST(ZRampedParameterTest, TheAllocationCounterCounts) {
  ZAllocationScope scope;
  std::vector<float> block(16);
  escapedBlock = &block;  // observable, so the compiler keeps the allocation
  EXPECT_EQ(scope.Count(), 1);
  // Cleared before the vector is destroyed, so the global does not keep a dangling pointer.
  escapedBlock = nullptr;
}

// These results are exact in binary, so they are compared without a tolerance. For the quartic
// block the second position is 0.5, and 0.5 to the fourth power is 0.0625.
TEST(ZRampedParameterTest, ExactSmallBlocks) {
  struct Row {
    CurveKind curve;
    int32_t n;
    std::vector<float> values;
  };
  const Row rows[] = {
      {CurveKind::kLinear, 4, {0.0f, 0.25f, 0.5f, 0.75f}},
      {CurveKind::kQuartic, 2, {0.0f, 0.0625f}},
  };
  for (const Row& row : rows) {
    ZPercentParameter p(MakeValue(row.curve));
    kindtest::Define(p, 0.0, 1.0, 0.0);
    p.SetRamp(0.0, 1.0);
    std::vector<float> out(static_cast<size_t>(row.n));
    // No modulation is set up here, so the null context is not needed by anything in the test.
    ZRampedParameter::FillBlock(p, nullptr, row.n, out.data());
    EXPECT_EQ(out, row.values);
  }
}

}  // namespace

}  // namespace ramped_parameter_test
