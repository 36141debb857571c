#include "platform/ZCpuFeatures.h"

#include <cpuid.h>

#include <atomic>
#include <cstdlib>

namespace {

constexpr uint32_t Bit(int n) {
  return 1u << n;
}

bool All(uint32_t value, uint32_t bits) {
  return (value & bits) == bits;
}

// Leaf 1, EDX.
constexpr uint32_t kFpu = Bit(0), kCmov = Bit(15), kMmx = Bit(23), kFxsr = Bit(24), kSse = Bit(25),
                   kSse2 = Bit(26);
// Leaf 1, ECX.
constexpr uint32_t kSse3 = Bit(0), kSsse3 = Bit(9), kFma = Bit(12), kSse41 = Bit(19), kSse42 = Bit(20),
                   kPopcnt = Bit(23), kOsxsave = Bit(27), kAvx = Bit(28);
// Leaf 7 sub-leaf 0, EBX.
constexpr uint32_t kAvx2 = Bit(5), kBmi2 = Bit(8), kAvx512F = Bit(16), kAvx512DQ = Bit(17),
                   kAvx512BW = Bit(30), kAvx512VL = Bit(31);
// XCR0 and leaf 13 EAX: state components.
constexpr uint64_t kXmmYmmState = 0x06;   // SSE, AVX
constexpr uint64_t kAvx512State = 0xE0;   // opmask, ZMM0-15 upper halves, ZMM16-31
constexpr uint32_t kOpmaskUpperZmm = 0x60;

// Everything the level needs at each step, given the lower levels.
int32_t LevelOf(const ZCpuRegisters& r, bool osAvx, bool osAvx512) {
  if (r.maxLeaf == 0) return 0;
  if (!All(r.leaf1Edx, kFpu | kCmov | kMmx | kFxsr | kSse)) return 0;
  if (!All(r.leaf1Edx, kSse2)) return 1;
  if (!All(r.leaf1Ecx, kSse3)) return 2;
  if (!All(r.leaf1Ecx, kSsse3)) return 3;
  if (!All(r.leaf1Ecx, kSse41)) return 4;
  if (!All(r.leaf1Ecx, kSse42 | kPopcnt)) return 5;
  if (!osAvx || !All(r.leaf1Ecx, kAvx)) return 6;
  if (!All(r.leaf7Ebx, kAvx2 | kBmi2) || !All(r.leaf1Ecx, kFma)) return 7;
  if (!All(r.leaf13Eax, kOpmaskUpperZmm) || !osAvx512 || !All(r.leaf7Ebx, kAvx512F | kAvx512BW | kAvx512VL))
    return 8;
  return 9;
}

// 0 until detected; then bit 63 set, the level in bits 32-39, the
// features below. One word, so that readers see all or nothing.
std::atomic<uint64_t> gDetected{0};
constexpr uint64_t kDetectedFlag = uint64_t{1} << 63;

}  // namespace

ZCpuFeatures ZCpuFeatures::Decode(const ZCpuRegisters& input) {
  // Leaves beyond the highest one report another leaf's values on some
  // processors: never trust them.
  ZCpuRegisters r = input;
  if (r.maxLeaf < 1) r.leaf1Ecx = r.leaf1Edx = 0;
  if (r.maxLeaf < 7) r.leaf7Ebx = 0;
  if (r.maxLeaf < 13) r.leaf13Eax = 0;
  if (!All(r.leaf1Ecx, kOsxsave)) r.xcr0 = 0;

  const bool osAvx = (r.xcr0 & kXmmYmmState) == kXmmYmmState;
  const bool osAvx512 = osAvx && (r.xcr0 & kAvx512State) == kAvx512State;
  const bool avx = osAvx && All(r.leaf1Ecx, kAvx);

  uint32_t bits = 0;
  auto add = [&bits](bool present, ZCpuFeature feature) {
    if (present) bits |= static_cast<uint32_t>(feature);
  };
  add(All(r.leaf1Edx, kSse), ZCpuFeature::SSE);
  add(All(r.leaf1Edx, kSse2), ZCpuFeature::SSE2);
  add(All(r.leaf1Ecx, kSse3), ZCpuFeature::SSE3);
  add(All(r.leaf1Ecx, kSsse3), ZCpuFeature::SSSE3);
  add(All(r.leaf1Ecx, kSse41), ZCpuFeature::SSE41);
  add(All(r.leaf1Ecx, kSse42), ZCpuFeature::SSE42);
  add(All(r.leaf1Ecx, kPopcnt), ZCpuFeature::POPCNT);
  add(avx, ZCpuFeature::AVX);
  add(avx && All(r.leaf1Ecx, kFma), ZCpuFeature::FMA);
  add(avx && All(r.leaf7Ebx, kAvx2), ZCpuFeature::AVX2);
  add(All(r.leaf7Ebx, kBmi2), ZCpuFeature::BMI2);
  const bool avx512 = avx && osAvx512;
  add(avx512 && All(r.leaf7Ebx, kAvx512F), ZCpuFeature::AVX512F);
  add(avx512 && All(r.leaf7Ebx, kAvx512F | kAvx512DQ), ZCpuFeature::AVX512DQ);
  add(avx512 && All(r.leaf7Ebx, kAvx512F | kAvx512BW), ZCpuFeature::AVX512BW);
  add(avx512 && All(r.leaf7Ebx, kAvx512F | kAvx512VL), ZCpuFeature::AVX512VL);

  return ZCpuFeatures(bits, LevelOf(r, osAvx, osAvx512));
}

ZCpuFeatures ZCpuFeatures::CapLevel(const ZCpuFeatures& features, const char* text) {
  if (text == nullptr || text[0] < '0' || text[0] > '9' || text[1] != '\0') return features;
  const int32_t cap = text[0] - '0';
  if (cap >= features.level_) return features;
  // The features each level adds, cleared from the cap up.
  constexpr uint32_t kAddedAt[9] = {
      static_cast<uint32_t>(ZCpuFeature::SSE),
      static_cast<uint32_t>(ZCpuFeature::SSE2),
      static_cast<uint32_t>(ZCpuFeature::SSE3),
      static_cast<uint32_t>(ZCpuFeature::SSSE3),
      static_cast<uint32_t>(ZCpuFeature::SSE41),
      static_cast<uint32_t>(ZCpuFeature::SSE42) | static_cast<uint32_t>(ZCpuFeature::POPCNT),
      static_cast<uint32_t>(ZCpuFeature::AVX),
      static_cast<uint32_t>(ZCpuFeature::FMA) | static_cast<uint32_t>(ZCpuFeature::AVX2) |
          static_cast<uint32_t>(ZCpuFeature::BMI2),
      static_cast<uint32_t>(ZCpuFeature::AVX512F) | static_cast<uint32_t>(ZCpuFeature::AVX512DQ) |
          static_cast<uint32_t>(ZCpuFeature::AVX512BW) | static_cast<uint32_t>(ZCpuFeature::AVX512VL),
  };
  // Level n has what levels 1..n add (index n - 1 is level n's addition).
  uint32_t cleared = 0;
  for (int32_t level = cap + 1; level <= 9; ++level) cleared |= kAddedAt[level - 1];
  return ZCpuFeatures(features.bits_ & ~cleared, cap);
}

ZCpuRegisters ZCpuFeatures::ReadRegisters() {
  ZCpuRegisters r;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid_count checks the highest leaf itself and fails above it.
  if (__get_cpuid_count(0, 0, &eax, &ebx, &ecx, &edx) == 0) return r;
  r.maxLeaf = eax;
  if (__get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx) != 0) {
    r.leaf1Ecx = ecx;
    r.leaf1Edx = edx;
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) r.leaf7Ebx = ebx;
  if (__get_cpuid_count(13, 0, &eax, &ebx, &ecx, &edx) != 0) r.leaf13Eax = eax;
  // XGETBV faults unless the system has switched on extended state saving.
  if ((r.leaf1Ecx & kOsxsave) != 0) {
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    r.xcr0 = (uint64_t{high} << 32) | low;
  }
  return r;
}

ZCpuFeatures ZCpuFeatures::Current() {
  uint64_t word = gDetected.load(std::memory_order_relaxed);
  if (word == 0) {
    // Racing first callers compute the same answer; either store is right.
    const ZCpuFeatures found = CapLevel(Decode(ReadRegisters()), std::getenv("SOLMERION_KERNEL_LEVEL"));
    word = kDetectedFlag | (static_cast<uint64_t>(found.level_) << 32) | found.bits_;
    gDetected.store(word, std::memory_order_relaxed);
  }
  return ZCpuFeatures(static_cast<uint32_t>(word), static_cast<int32_t>((word >> 32) & 0xFF));
}

ZCpuTier ZCpuFeatures::Tier() const {
  if (level_ >= 9) return ZCpuTier::AVX512;
  if (level_ == 8) return ZCpuTier::AVX2;
  return ZCpuTier::SSE;
}
