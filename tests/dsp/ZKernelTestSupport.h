// Shared helpers of the kernel tests: the lengths every kernel is run at,
// reproducible random inputs, arrays with guard cells that catch writes
// past the count, and a loop over a slot's builds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/kernels/ZKernelSlot.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"
#include "tests/dsp/avx512emu/ZEmulatedBuilds.h"

namespace kerneltest {

// Zero and negative counts must do nothing; the others cover the vector
// steps and every remainder.
inline constexpr int32_t kLengths[] = {-5, 0, 1, 7, 8, 9, 17, 33};

template <typename T>
std::vector<T> Random(int32_t n, uint32_t seed, T lo = T(-1), T hi = T(1)) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<T> distribution(lo, hi);
  std::vector<T> values(n > 0 ? n : 0);
  for (T& v : values) v = distribution(engine);
  return values;
}

// n elements (none for n <= 0) between guard cells holding a marker value;
// Intact() tells that nothing outside the n elements was written.
template <typename T>
class Guarded {
 public:
  static constexpr int kGuard = 16;

  explicit Guarded(int32_t n, T fill = T(0)) : n_(n > 0 ? n : 0), cells_(n_ + 2 * kGuard, Marker()) {
    for (int32_t i = 0; i < n_; ++i) cells_[kGuard + i] = fill;
  }
  Guarded(int32_t n, const std::vector<T>& values) : Guarded(n) {
    for (int32_t i = 0; i < n_; ++i) cells_[kGuard + i] = values[i];
  }

  T* data() { return cells_.data() + kGuard; }
  const T* data() const { return cells_.data() + kGuard; }
  T& operator[](int32_t i) { return data()[i]; }
  T operator[](int32_t i) const { return data()[i]; }
  int32_t size() const { return n_; }
  std::vector<T> Values() const { return std::vector<T>(data(), data() + n_); }

  bool Intact() const {
    for (int i = 0; i < kGuard; ++i) {
      if (!Same(cells_[i]) || !Same(cells_[kGuard + n_ + i])) return false;
    }
    return true;
  }

 private:
  static T Marker() {
    if constexpr (std::is_floating_point_v<T>)
      return T(-12345.678);
    else
      return static_cast<T>(0x5A5AC3C3u);  // words of pixels: no float converts into them defined
  }
  bool Same(T v) const {
    const T m = Marker();
    return std::memcmp(&v, &m, sizeof(T)) == 0;
  }

  int32_t n_;
  std::vector<T> cells_;
};

// n elements (none for n <= 0) placed `offset` elements past a 64-byte
// boundary, so a kernel meets every alignment of its vector groups, between
// guard cells; Intact() tells that nothing outside the n elements was
// written.
template <typename T>
class Placed {
 public:
  static constexpr int kGuard = 16;

  Placed(int32_t n, int32_t offset, const std::vector<T>& values)
      : n_(n > 0 ? n : 0), cells_(n_ + 2 * kGuard + offset + 64 / sizeof(T), Marker()) {
    T* p = cells_.data() + kGuard;
    while (reinterpret_cast<uintptr_t>(p) % 64 != 0) ++p;
    data_ = p + offset;
    for (int32_t i = 0; i < n_; ++i) data_[i] = values[i];
  }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  T operator[](int32_t i) const { return data_[i]; }
  int32_t size() const { return n_; }

  bool Intact() const {
    for (size_t i = 0; i < cells_.size(); ++i) {
      const T* cell = cells_.data() + i;
      if (cell >= data_ && cell < data_ + n_) continue;
      const T m = Marker();
      if (std::memcmp(cell, &m, sizeof(T)) != 0) return false;
    }
    return true;
  }

 private:
  static T Marker() {
    if constexpr (std::is_floating_point_v<T>)
      return T(-12345.678);
    else
      return static_cast<T>(0x5A5AC3C3u);  // words of pixels: no float converts into them defined
  }

  int32_t n_;
  std::vector<T> cells_;
  T* data_ = nullptr;
};

// The processor's level as the slots see it (SOLMERION_KERNEL_LEVEL caps
// it); ForceCpuFeatureLevel does not change it.
inline int32_t ProcessorLevel() { return ZCpuFeatures::Current().Level(); }

// In dsp_avx512_emulated_tests (built with KERNELTEST_AVX512_EMULATED) the
// AVX-512 tier is the emulated build (avx512emu/ZEmulatedBuilds.h): the
// same source compiled for AVX2, so it runs wherever AVX2 does; its AVX2
// cases are left to dsp_tests.
#if defined(KERNELTEST_AVX512_EMULATED)
inline constexpr bool kAvx512Emulated = true;
#else
inline constexpr bool kAvx512Emulated = false;
#endif

// The level a tier's build needs in this program.
inline int32_t NeededLevel(ZCpuTier tier) {
  if (tier == ZCpuTier::AVX512) return kAvx512Emulated ? 8 : 9;
  return tier == ZCpuTier::AVX2 ? 8 : 0;
}

// Whether this processor runs `tier`'s build; the first time a tier is
// refused, says so once for the program. A case that goes on to an AVX-512
// build is marked in the program's report ("avx512": "native" or
// "emulated"), which tools/count-tests.py counts.
inline bool ProcessorRuns(ZCpuTier tier) {
  const int32_t level = ProcessorLevel();
  if (level >= NeededLevel(tier)) {
    if (tier == ZCpuTier::AVX512 && ::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
      ::testing::Test::RecordProperty("avx512", kAvx512Emulated ? "emulated" : "native");
    }
    return true;
  }
  static bool told[3] = {false, false, false};
  bool& once = told[static_cast<int>(tier)];
  if (!once) {
    once = true;
    std::printf("%s build not run: processor level %d\n",
                tier == ZCpuTier::AVX512 ? (kAvx512Emulated ? "emulated AVX-512" : "AVX-512") : "AVX2",
                static_cast<int>(level));
  }
  return false;
}

// Whether this program runs `tier`'s cases: ProcessorRuns, and in the
// emulated program only the AVX-512 ones and the SSE reference.
inline bool ProgramRuns(ZCpuTier tier) {
  if (kAvx512Emulated && tier == ZCpuTier::AVX2) return false;
  return ProcessorRuns(tier);
}

// Why this program does not run `tier`'s cases, for a skipped case.
inline std::string NotRunReason(ZCpuTier tier) {
  if (kAvx512Emulated && tier == ZCpuTier::AVX2) return "the AVX2 cases run in dsp_tests";
  return "processor level " + std::to_string(ProcessorLevel());
}

// Whether this program runs the cases of the build the slots choose at
// `level`.
inline bool ProgramRunsLevel(int32_t level) { return ProgramRuns(KernelTierForLevel(level)); }

// The build of `slot` for `tier` that this program tests: the slot's own,
// but for the AVX-512 tier of the emulated program.
template <typename Slot>
typename Slot::Function Build(const Slot& slot, ZCpuTier tier) {
  if constexpr (kAvx512Emulated) {
    if (tier == ZCpuTier::AVX512) {
      if (const AnyKernel emulated = EmulatedAvx512Build(&slot)) {
        return reinterpret_cast<typename Slot::Function>(emulated);
      }
    }
  }
  return slot.Build(tier);
}

// Every slot chooses again as at `level` (ForceCpuFeatureLevel(-1): the
// processor's own level); in the emulated program, a level above 8 puts the
// emulated AVX-512 build in every slot that has one, so that kernels which
// call other slots run the emulated build throughout.
inline void UseLevel(int32_t level) {
  ForceCpuFeatureLevel(level);
  zkernel::ResetAllKernelSlots();
  if (kAvx512Emulated && level > 8) {
    zkernel::ForEachKernelSlot([](auto& slot) {
      using Function = typename std::remove_reference_t<decltype(slot)>::Function;
      if (const AnyKernel emulated = EmulatedAvx512Build(&slot)) slot.Use(reinterpret_cast<Function>(emulated));
    });
  }
}

// Runs f(tier, name) for SSE, AVX2 and AVX-512, each only where this
// program runs its builds (ProgramRuns).
template <typename F>
void ForEachTier(F f) {
  f(ZCpuTier::SSE, "SSE");
  if (ProgramRuns(ZCpuTier::AVX2)) f(ZCpuTier::AVX2, "AVX2");
  if (ProgramRuns(ZCpuTier::AVX512)) f(ZCpuTier::AVX512, kAvx512Emulated ? "emulated AVX-512" : "AVX-512");
}

// Runs f(build, name) for the slot's SSE, AVX2 and AVX-512 builds, each only
// where this program runs it.
template <typename Slot, typename F>
void ForEachBuild(const Slot& slot, F f) {
  ForEachTier([&](ZCpuTier tier, const char* name) { f(Build(slot, tier), name); });
}

// While it lives every slot runs its SSE build, whatever the processor.
// For the tests of the roads that exist in the SSE build only (the
// two-channel filters, the ladder, the crossover's one-call forms): they
// are written to equal the one-channel SSE road bit for bit, and are held
// to exactly that.
class SseSlotsOnly {
 public:
  SseSlotsOnly() {
    ForceCpuFeatureLevel(7);
    zkernel::ResetAllKernelSlots();
  }
  ~SseSlotsOnly() {
    ForceCpuFeatureLevel(-1);
    zkernel::ResetAllKernelSlots();
  }
  SseSlotsOnly(const SseSlotsOnly&) = delete;
  SseSlotsOnly& operator=(const SseSlotsOnly&) = delete;
};

}  // namespace kerneltest
