// Lane operations of the AVX2 kernels, overloaded for 8 and 4 floats and
// for one float (wide/ZWideFloatLanes.h, shared with the AVX-512 build), so
// that a kernel writes its formula once and the vector part and the
// element-by-element rest compute it in the same order; then this build's
// frame of the elementwise kernels and the frames both builds share
// (wide/ZWideFloatGroups.h). Included by AVX2 kernel files only (compiled
// with -mavx2 -mfma): everything here sits in an anonymous namespace, so
// each object keeps its own copy and no weak AVX definition can stand in
// for another file's code.
#pragma once

#include <immintrin.h>
#include <math.h>

#include <cstdint>
#include <cstring>

namespace zkernel::avx2 {
namespace {

// The widest float group of this build, for bodies written once over both.
using WideFloats = __m256;

#include "dsp/kernels/wide/ZWideFloatLanes.h"

// The frame of the elementwise kernels: blocks of 32 elements as four
// 8-lane groups, then the rest one element at a time. step.operator()<V>(i)
// handles the group of V (__m256 or float) at element i.
template <class Step>
inline void ForGroups(int32_t n, Step step) {
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    step.template operator()<__m256>(i);
    step.template operator()<__m256>(i + 8);
    step.template operator()<__m256>(i + 16);
    step.template operator()<__m256>(i + 24);
  }
  for (; i < n; ++i) step.template operator()<float>(i);
}

#include "dsp/kernels/wide/ZWideFloatGroups.h"

}  // namespace
}  // namespace zkernel::avx2
