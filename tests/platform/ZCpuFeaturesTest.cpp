/*
 * Feeds invented processor register values to ZCpuFeatures::Decode and checks the feature bits,
 * level and tier that come out. Three sample machines build on one another, from SSE4.2 through
 * AVX2 to AVX-512, and With takes single bits away from a copy, so a case usually shows the effect
 * of one missing condition. Decoding depends only on the values passed in, which lets these cases
 * run on any x86 machine. The last test alone reads the real processor and compares the result
 * with the compiler's built-in checks.
 */
#include "platform/ZCpuFeatures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace cpu_features_test {

namespace {

// The 1 is unsigned because bit 31 is used as well, for kVl; shifting a signed 1 that far would
// reach the sign bit.
constexpr uint32_t Bit(int n) {
  return 1u << n;
}

// Leaf 1 EDX: x87, CMOV, MMX, FXSAVE, SSE; then SSE2.
constexpr uint32_t kBaseEdx = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25);
// Kept out of kBaseEdx so that a machine with the base set but no SSE2 can be built, which is
// level 1.
constexpr uint32_t kSse2 = Bit(26);
// Leaf 1 ECX.
constexpr uint32_t kSse3 = Bit(0), kSsse3 = Bit(9), kFma = Bit(12), kSse41 = Bit(19), kSse42 = Bit(20),
                   kPopcnt = Bit(23), kOsxsave = Bit(27), kAvx = Bit(28);
// Leaf 7 EBX.
constexpr uint32_t kAvx2 = Bit(5), kBmi2 = Bit(8), kF = Bit(16), kDq = Bit(17), kBw = Bit(30), kVl = Bit(31);

// Has everything needed for level 6 and nothing beyond: neither OSXSAVE nor AVX is set.
ZCpuRegisters Sse42Machine() {
  ZCpuRegisters r;
  r.maxLeaf = 11;
  r.leaf1Edx = kBaseEdx | kSse2;
  r.leaf1Ecx = kSse3 | kSsse3 | kSse41 | kSse42 | kPopcnt;
  return r;
}

// Leaf 13 must be reachable, hence the higher maxLeaf. Its EAX lists the register states the
// processor can save, and xcr0 those the system has enabled. 0x07 is bits 0 to 2: x87, SSE and the
// upper YMM halves.
ZCpuRegisters Avx2Machine() {
  ZCpuRegisters r = Sse42Machine();
  r.maxLeaf = 13;
  r.leaf1Ecx |= kFma | kOsxsave | kAvx;
  r.leaf7Ebx = kAvx2 | kBmi2;
  r.leaf13Eax = 0x07;
  r.xcr0 = 0x07;
  return r;
}

// 0xE7 adds bits 5 to 7 to 0x07: the opmask registers, the upper halves of ZMM0 to ZMM15, and
// ZMM16 to ZMM31. AVX-512 needs all three.
ZCpuRegisters Avx512Machine() {
  ZCpuRegisters r = Avx2Machine();
  r.maxLeaf = 22;
  r.leaf7Ebx |= kF | kDq | kBw | kVl;
  r.leaf13Eax = 0xE7;
  r.xcr0 = 0xE7;
  return r;
}

// The registers are passed by value, so the change applies to a copy and the result can go
// straight into a table entry.
template <class Change>
ZCpuRegisters With(ZCpuRegisters r, Change change) {
  change(r);
  return r;
}

struct LevelCase {
  const char* name;
  ZCpuRegisters registers;
  int32_t level;
};

// A level is reached only if all lower ones are. In order they ask for the base set (1), SSE2,
// SSE3, SSSE3, SSE4.1, SSE4.2 with POPCNT (6), AVX with saved YMM state (7), AVX2 with FMA and
// BMI2 (8), and AVX-512 (9). An AVX-512 machine without SSE3 therefore stops at 2.
TEST(ZCpuFeaturesTest, LevelsFollowTheChainOfConditions) {
  // Some entries pin down less obvious rules. Level 9 needs BW and VL but not DQ. 0x67 lacks only
  // bit 7 of 0xE7, and that is enough to fall back to 8. With maxLeaf 12, leaf 13 cannot be read
  // and AVX-512 is lost, but AVX2 stays, so the YMM check rests on xcr0 alone.
  const std::vector<LevelCase> cases = {
      {"nothing", ZCpuRegisters{}, 0},
      {"no leaf above 0", With(Avx512Machine(), [](ZCpuRegisters& r) { r.maxLeaf = 0; }), 0},
      {"no MMX", With(Sse42Machine(), [](ZCpuRegisters& r) { r.leaf1Edx &= ~Bit(23); }), 0},
      {"no CMOV", With(Sse42Machine(), [](ZCpuRegisters& r) { r.leaf1Edx &= ~Bit(15); }), 0},
      {"base only", With(ZCpuRegisters{}, [](ZCpuRegisters& r) { r.maxLeaf = 1, r.leaf1Edx = kBaseEdx; }), 1},
      {"SSE2", With(ZCpuRegisters{}, [](ZCpuRegisters& r) { r.maxLeaf = 1, r.leaf1Edx = kBaseEdx | kSse2; }), 2},
      {"no SSE3 stops the chain", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kSse3; }), 2},
      {"no SSSE3", With(Sse42Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kSsse3; }), 3},
      {"no SSE4.1", With(Sse42Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kSse41; }), 4},
      {"SSE4.2 without POPCNT", With(Sse42Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kPopcnt; }), 5},
      {"SSE4.2", Sse42Machine(), 6},
      {"AVX, system saves no YMM state", With(Avx2Machine(), [](ZCpuRegisters& r) { r.xcr0 = 0x03; }), 6},
      {"AVX without OSXSAVE", With(Avx2Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kOsxsave; }), 6},
      {"AVX2 without FMA", With(Avx2Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kFma; }), 7},
      {"AVX2 without BMI2", With(Avx2Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kBmi2; }), 7},
      {"AVX only", With(Avx2Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx = 0; }), 7},
      {"leaf 7 above the highest leaf", With(Avx2Machine(), [](ZCpuRegisters& r) { r.maxLeaf = 6; }), 7},
      {"AVX2", Avx2Machine(), 8},
      {"AVX-512, system saves no ZMM state", With(Avx512Machine(), [](ZCpuRegisters& r) { r.xcr0 = 0x07; }), 8},
      {"AVX-512, opmask state only partly saved", With(Avx512Machine(), [](ZCpuRegisters& r) { r.xcr0 = 0x67; }),
       8},
      {"AVX-512, leaf 13 lists no ZMM state", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf13Eax = 0x07; }),
       8},
      {"leaf 13 above the highest leaf", With(Avx512Machine(), [](ZCpuRegisters& r) { r.maxLeaf = 12; }), 8},
      {"AVX-512 without BW", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kBw; }), 8},
      {"AVX-512 without VL", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kVl; }), 8},
      {"AVX-512 without AVX2", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kAvx2; }), 7},
      {"AVX-512 without DQ", With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kDq; }), 9},
      {"AVX-512", Avx512Machine(), 9},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZCpuFeatures features = ZCpuFeatures::Decode(c.registers);
    EXPECT_EQ(features.Level(), c.level);
    // The tier is coarser than the level: everything below 8 maps to SSE, including level 7, which
    // has AVX, and level 0.
    const ZCpuTier tier = c.level >= 9 ? ZCpuTier::AVX512 : c.level == 8 ? ZCpuTier::AVX2 : ZCpuTier::SSE;
    EXPECT_EQ(features.Tier(), tier);
  }
}

TEST(ZCpuFeaturesTest, FeaturesNeedTheSystemToSaveTheirRegisters) {
  using F = ZCpuFeature;
  const F all[] = {F::SSE,  F::SSE2, F::SSE3, F::SSSE3, F::SSE41,   F::SSE42,    F::POPCNT,  F::AVX,
                   F::FMA,  F::AVX2, F::BMI2, F::AVX512F, F::AVX512DQ, F::AVX512BW, F::AVX512VL};
  const ZCpuFeatures full = ZCpuFeatures::Decode(Avx512Machine());
  // The number of the feature is printed on failure, since the loop gives no other hint which one
  // was missing.
  for (F f : all) EXPECT_TRUE(full.Has(f)) << static_cast<uint32_t>(f);

  const ZCpuFeatures none = ZCpuFeatures::Decode(ZCpuRegisters{});
  EXPECT_EQ(none.Bits(), 0u);
  // A default-constructed object equals one decoded from empty registers: no features and level 0.
  EXPECT_EQ(ZCpuFeatures().Bits(), 0u);
  EXPECT_EQ(ZCpuFeatures().Level(), 0);

  // Without the YMM state no AVX-family set counts, whatever the
  // processor reports; BMI2 works on general registers and stays.
  const ZCpuFeatures noYmm = ZCpuFeatures::Decode(With(Avx512Machine(), [](ZCpuRegisters& r) { r.xcr0 = 0x03; }));
  // xcr0 is 0x03 here, x87 and SSE state only. The AVX-512 sets fall too, although only the YMM
  // bit and those above it are missing.
  for (F f : {F::AVX, F::FMA, F::AVX2, F::AVX512F, F::AVX512DQ, F::AVX512BW, F::AVX512VL}) {
    EXPECT_FALSE(noYmm.Has(f)) << static_cast<uint32_t>(f);
  }
  EXPECT_TRUE(noYmm.Has(F::BMI2));
  EXPECT_TRUE(noYmm.Has(F::SSE42));

  // Without the ZMM state: AVX2 yes, AVX-512 no.
  const ZCpuFeatures noZmm = ZCpuFeatures::Decode(With(Avx512Machine(), [](ZCpuRegisters& r) { r.xcr0 = 0x07; }));
  // 0x07 includes the YMM bit, so FMA and AVX2 remain while the sets that need bits 5 to 7 go.
  EXPECT_TRUE(noZmm.Has(F::AVX2));
  EXPECT_TRUE(noZmm.Has(F::FMA));
  EXPECT_FALSE(noZmm.Has(F::AVX512F));
  EXPECT_FALSE(noZmm.Has(F::AVX512VL));

  // Without OSXSAVE the extended-state value means nothing.
  const ZCpuFeatures noOsxsave =
      ZCpuFeatures::Decode(With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf1Ecx &= ~kOsxsave; }));
  // xcr0 still holds 0xE7 in this machine. It must be disregarded, because without OSXSAVE the
  // register cannot be read at all.
  EXPECT_FALSE(noOsxsave.Has(F::AVX));
  EXPECT_FALSE(noOsxsave.Has(F::AVX512F));

  // Values of leaves above the highest one are ignored.
  const ZCpuFeatures oldLeaves = ZCpuFeatures::Decode(With(Avx512Machine(), [](ZCpuRegisters& r) { r.maxLeaf = 6; }));
  // AVX is reported in leaf 1 and survives a highest leaf of 6. AVX2, BMI2 and the AVX-512 sets
  // come from leaf 7, whose filled-in value must not be used.
  EXPECT_TRUE(oldLeaves.Has(F::AVX));
  EXPECT_FALSE(oldLeaves.Has(F::AVX2));
  EXPECT_FALSE(oldLeaves.Has(F::BMI2));
  EXPECT_FALSE(oldLeaves.Has(F::AVX512F));

  // The AVX-512 subsets need Foundation.
  const ZCpuFeatures noF = ZCpuFeatures::Decode(With(Avx512Machine(), [](ZCpuRegisters& r) { r.leaf7Ebx &= ~kF; }));
  // The DQ and BW bits are still set in leaf 7 but are not passed on without F. The level drops
  // just one step, to 8, as AVX2 does not depend on F.
  EXPECT_FALSE(noF.Has(F::AVX512DQ));
  EXPECT_FALSE(noF.Has(F::AVX512BW));
  EXPECT_EQ(noF.Level(), 8);
}

// This processor, as the compiler's own run-time checks see it.
TEST(ZCpuFeaturesTest, CurrentAgreesWithThisProcessor) {
  // Current has to give the same result as decoding freshly read registers, and the same again on
  // a second call.
  const ZCpuRegisters registers = ZCpuFeatures::ReadRegisters();
  // The basic feature bits are in leaf 1, so without it the level would be 0.
  EXPECT_GE(registers.maxLeaf, 1u);
  const ZCpuFeatures current = ZCpuFeatures::Current();
  EXPECT_EQ(current.Bits(), ZCpuFeatures::Decode(registers).Bits());
  EXPECT_EQ(current.Level(), ZCpuFeatures::Decode(registers).Level());
  EXPECT_EQ(ZCpuFeatures::Current().Bits(), current.Bits());
  EXPECT_GE(current.Level(), 2);  // x86-64 always has SSE2

  __builtin_cpu_init();
  // __builtin_cpu_supports returns an int that is nonzero, not necessarily 1, when the feature is
  // present. It is turned into a bool before being compared with Has.
  EXPECT_EQ(current.Has(ZCpuFeature::SSE2), __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::SSE42), __builtin_cpu_supports("sse4.2") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::POPCNT), __builtin_cpu_supports("popcnt") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::AVX), __builtin_cpu_supports("avx") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::AVX2), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::FMA), __builtin_cpu_supports("fma") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::BMI2), __builtin_cpu_supports("bmi2") != 0);
  // The built-in checks also count AVX-512 only when the system saves its registers, so both sides
  // should agree even where the processor has it but the system has not enabled it.
  EXPECT_EQ(current.Has(ZCpuFeature::AVX512F), __builtin_cpu_supports("avx512f") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::AVX512BW), __builtin_cpu_supports("avx512bw") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::AVX512VL), __builtin_cpu_supports("avx512vl") != 0);
  EXPECT_EQ(current.Has(ZCpuFeature::AVX512DQ), __builtin_cpu_supports("avx512dq") != 0);
}

}  // namespace

}  // namespace cpu_features_test
