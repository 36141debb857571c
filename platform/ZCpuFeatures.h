// What the processor and the operating system let the code run: the
// instruction sets, the instruction-set level 0..9 the kernel dispatch
// chooses its builds by, and that choice itself (SSE, AVX2, AVX-512).
//
// Decode is a pure function of the register values, so that any processor
// can be described to it; ReadRegisters asks this processor (CPUID leaves
// 0, 1, 7 and 13, and XGETBV when the system enables it). Current does
// both once per process and caches the result without a lock.
//
// The environment variable SOLMERION_KERNEL_LEVEL (one digit, 0..9) caps
// the level Current reports, for tests, benchmarks and a processor whose
// wide units misbehave: the level becomes min(detected, value) and the
// features above it are cleared, so every run-time choice follows. A value
// above the detected level, or any other text, is ignored: raising the
// level would run instructions the processor lacks.
#pragma once

#include <cstdint>

// The register values the decoding reads. Leaves above maxLeaf are 0.
struct ZCpuRegisters {
  uint32_t maxLeaf = 0;    // leaf 0, EAX: highest basic leaf
  uint32_t leaf1Ecx = 0;   // leaf 1
  uint32_t leaf1Edx = 0;
  uint32_t leaf7Ebx = 0;   // leaf 7, sub-leaf 0
  uint32_t leaf13Eax = 0;  // leaf 13, sub-leaf 0: state components
  uint64_t xcr0 = 0;       // XGETBV(0); 0 when OSXSAVE is clear
};

// Instruction sets that code may use. The vector sets beyond SSE count only
// when the system saves their registers (AVX and its successors: XCR0
// bits 1 and 2; AVX-512 also bits 5 to 7).
enum class ZCpuFeature : uint32_t {
  SSE = 1u << 0,
  SSE2 = 1u << 1,
  SSE3 = 1u << 2,
  SSSE3 = 1u << 3,
  SSE41 = 1u << 4,
  SSE42 = 1u << 5,
  POPCNT = 1u << 6,
  AVX = 1u << 7,
  FMA = 1u << 8,
  AVX2 = 1u << 9,
  BMI2 = 1u << 10,
  AVX512F = 1u << 11,
  AVX512DQ = 1u << 12,
  AVX512BW = 1u << 13,
  AVX512VL = 1u << 14,
};

// The kernel build a level selects.
enum class ZCpuTier : int32_t { SSE = 0, AVX2 = 1, AVX512 = 2 };

class ZCpuFeatures {
 public:
  // Nothing available, level 0.
  ZCpuFeatures() = default;

  static ZCpuFeatures Decode(const ZCpuRegisters& registers);
  static ZCpuRegisters ReadRegisters();
  // This processor, detected on the first call, capped by
  // SOLMERION_KERNEL_LEVEL (read once, with the detection).
  static ZCpuFeatures Current();
  // `features` with its level capped by the text of SOLMERION_KERNEL_LEVEL
  // (null when unset): pure, so that the rule can be shown on any machine.
  static ZCpuFeatures CapLevel(const ZCpuFeatures& features, const char* text);

  bool Has(ZCpuFeature feature) const { return (bits_ & static_cast<uint32_t>(feature)) != 0; }
  uint32_t Bits() const { return bits_; }

  // Each level needs everything below it:
  //   0  no leaf above 0, or no x87, CMOV, MMX, FXSAVE or SSE
  //   1  those five       2  SSE2    3  SSE3    4  SSSE3    5  SSE4.1
  //   6  SSE4.2 and POPCNT
  //   7  AVX with the XMM and YMM state saved (OSXSAVE, XCR0 bits 1, 2)
  //   8  AVX2, FMA and BMI2
  //   9  AVX-512 F, BW and VL, with the opmask and upper-ZMM state
  //      components (leaf 13 bits 5, 6) enabled (XCR0 bits 5, 6, 7)
  int32_t Level() const { return level_; }
  // Level 9: AVX512, level 8: AVX2, below: SSE.
  ZCpuTier Tier() const;

 private:
  ZCpuFeatures(uint32_t bits, int32_t level) : bits_(bits), level_(level) {}

  uint32_t bits_ = 0;
  int32_t level_ = 0;
};
