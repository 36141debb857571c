// One slot of the vector kernel table: a function pointer that starts at
// the slot's dispatcher and, on the first call, is rewritten with the build
// of the kernel that suits this processor (SSE, AVX2 or AVX-512).
//
// A kernel family declares its slots in its header,
//   extern ZKernelSlot<void(float*, const float*, int32_t, float)> AddScaled;
// defines them in its source with ZKERNEL_SLOT(AddScaled, sse, avx2, avx512),
// and callers call the slot like a function: AddScaled(dst, src, n, gain).
//
// Cost of a call: one relaxed load and one indirect call. The slots are
// constant-initialised, so they work from the first instruction of the
// process. Two threads racing on a first call both read the same level and
// so store the same build pointer.
//
// The builds of a slot compute the same formula: bit for bit where it has
// no fused multiply-add, and where the wide builds fuse a product into a
// sum, within the bound the kernel states of the SSE build (the reference,
// which never fuses).
#pragma once

#include <atomic>

#include "dsp/kernels/ZCpuFeatureLevel.h"

template <typename Signature>
class ZKernelSlot;

template <typename R, typename... A>
class ZKernelSlot<R(A...)> {
 public:
  using Function = R (*)(A...);
  struct Builds {
    Function sse;
    Function avx2;
    Function avx512;
  };

  constexpr ZKernelSlot(Function dispatcher, Builds builds) noexcept
      : current_(dispatcher), dispatcher_(dispatcher), builds_(builds) {}
  ZKernelSlot(const ZKernelSlot&) = delete;
  ZKernelSlot& operator=(const ZKernelSlot&) = delete;

  R operator()(A... args) const { return current_.load(std::memory_order_relaxed)(args...); }

  // What the slot holds now: its dispatcher until the first call.
  Function Current() const { return current_.load(std::memory_order_relaxed); }
  Function Dispatcher() const { return dispatcher_; }
  Function Build(ZCpuTier tier) const {
    switch (tier) {
      case ZCpuTier::AVX512: return builds_.avx512;
      case ZCpuTier::AVX2: return builds_.avx2;
      case ZCpuTier::SSE: break;
    }
    return builds_.sse;
  }

  // Test hook: the next call chooses again.
  void Reset() { current_.store(dispatcher_, std::memory_order_relaxed); }
  // Test hook: calls go to `build` until the slot is reset (the tests put a
  // build of their own there, such as an emulated one).
  void Use(Function build) { current_.store(build, std::memory_order_relaxed); }

  // The dispatcher of slot `Self`: choose, publish, forward.
  template <ZKernelSlot* Self>
  static R Dispatch(A... args) {
    return Self->Choose()(args...);
  }

 private:
  Function Choose() {
    const Function chosen = Build(KernelTierForLevel(GetCpuFeatureLevel()));
    current_.store(chosen, std::memory_order_relaxed);
    return chosen;
  }

  std::atomic<Function> current_;
  const Function dispatcher_;
  const Builds builds_;
};

// Defines a slot declared in a header, starting at its own dispatcher.
#define ZKERNEL_SLOT(name, sse, avx2, avx512) \
  constinit decltype(name) name { &decltype(name)::template Dispatch<&name>, { sse, avx2, avx512 } }
