// The shape-type renderer against the kernels it stands for: every type
// draws what its own kernel draws, and types past the last draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "modulation/ZPhaseShapeRenderer.h"

namespace ZPhaseShapeRendererTest {

constexpr int32_t kCount = 300;
// The table's samples stay within ±1.25, so -7 marks an entry that no kernel has written.
constexpr float kUntouched = -7.0f;

// One sine cycle with its guard samples t[-1], t[8192] and t[8193].
struct Table {
  // Indices -1 to kWavetableLength + 1 make kWavetableLength + 3 entries, each stored one place
  // higher: t[-1] is samples[0].
  Table() : samples(kWavetableLength + 3) {
    for (int32_t i = -1; i <= kWavetableLength + 1; ++i) {
      const double x = 2.0 * M_PI * i / kWavetableLength;
      samples[static_cast<size_t>(i + 1)] = static_cast<float>(std::sin(x) + 0.25 * std::cos(3.0 * x));
    }
    // Points into the vector's own storage, past the leading guard, so ref.samples[-1] is valid. A
    // copied Table would still point at the original's samples.
    ref.samples = samples.data() + 1;
  }
  std::vector<float> samples;
  WavetableRef ref;
};

TEST(ZPhaseShapeRenderer, EachTypeDrawsWithItsOwnKernel) {
  Table table;
  std::vector<float> phases(kCount), shapes(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    phases[static_cast<size_t>(i)] = static_cast<float>(i) / kCount;
    // Shapes climb from 0.2 to just under 0.8 while phases run from 0 to 299/300, so each entry
    // has its own pair.
    shapes[static_cast<size_t>(i)] = 0.2f + 0.6f * static_cast<float>(i) / kCount;
  }
  struct Row {
    uint32_t type;
    bool interpolate;
    int32_t shift;
  };
  const Row rows[] = {{0, false, 0}, {0, true, 0}, {1, false, 0}, {1, true, 30}, {7, false, 0},
                      {29, false, 0}, {29, true, 30}};
  for (const Row& r : rows) {
    std::vector<float> got(kCount, kUntouched), expected(kCount, kUntouched);
    // Shapes come before phases here, but the kernels below take phases first. Both are float
    // pointers, so a swap would still compile.
    SelectPhaseShapeRenderer(&table.ref, r.type, got.data(), shapes.data(), phases.data(), r.shift, kCount,
                             r.interpolate);
    if (r.type == 0) {
      (r.interpolate ? zkernel::WavetableReadCubic : zkernel::WavetableReadLinear)(&table.ref, expected.data(),
                                                                                   phases.data(), kCount);
    } else {
      (*zkernel::ShapeKernelForType(static_cast<int32_t>(r.type)))(&table.ref, expected.data(), phases.data(),
                                                                    shapes.data(), r.shift, kCount, r.interpolate);
    }
    // Exact equality holds because both sides should run the same kernel on the same input.
    EXPECT_EQ(got, expected) << "type " << r.type << " interpolate " << r.interpolate;
    // Two buffers left untouched would also compare equal, so entry 150 must have been written.
    EXPECT_NE(got[kCount / 2], kUntouched) << "type " << r.type;
  }
  // Different types draw differently: the dispatch is by type.
  std::vector<float> one(kCount), two(kCount);
  SelectPhaseShapeRenderer(&table.ref, 1, one.data(), shapes.data(), phases.data(), 0, kCount, false);
  SelectPhaseShapeRenderer(&table.ref, 2, two.data(), shapes.data(), phases.data(), 0, kCount, false);
  EXPECT_NE(one, two);
}

TEST(ZPhaseShapeRenderer, TypesPastTheLastLeaveTheOutput) {
  Table table;
  std::vector<float> phases(kCount, 0.5f), shapes(kCount, 0.5f);
  // 30 is the first type past the last. 0xFFFFFFFF becomes -1 as int32_t, which a signed
  // upper-bound check alone would let through.
  for (uint32_t type : {30u, 31u, 1000u, 0xFFFFFFFFu}) {
    std::vector<float> out(kCount, kUntouched);
    SelectPhaseShapeRenderer(&table.ref, type, out.data(), shapes.data(), phases.data(), 0, kCount, true);
    EXPECT_EQ(out, std::vector<float>(kCount, kUntouched)) << type;
  }
}

}  // namespace ZPhaseShapeRendererTest
