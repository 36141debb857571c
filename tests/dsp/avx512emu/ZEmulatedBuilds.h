// The emulated AVX-512 build of each kernel slot: the same source text as
// the slot's AVX-512 build, compiled for AVX2 through the portable
// intrinsics of ZSimdeAvx512.h (namespace zkernel::avx512emu), for the
// program that runs the kernel tests' AVX-512 cases on any processor with
// AVX2. Test-only: nothing the product links holds it.
#pragma once

#include <cstdint>

namespace kerneltest {

using AnyKernel = void (*)();

// The emulated build standing in for `slot`'s AVX-512 build (the slot's own
// AVX2 or SSE build where it has no AVX-512 one), or nullptr for a slot the
// table does not know.
AnyKernel EmulatedAvx512Build(const void* slot);

// How many slots have an emulated build.
int32_t EmulatedAvx512SlotCount();

}  // namespace kerneltest
