// Double lane operations of the AVX2 kernels (4 and 2 lanes and one double,
// in dsp/kernels/wide/ZDoubleWideLanes.h) and the frame of their
// elementwise double kernels. Included by AVX2 kernel files only (compiled
// with -mavx2 -mfma): everything sits in an anonymous namespace, so each
// object keeps its own copy and no weak AVX definition can stand in for
// another file's code.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace zkernel::avx2 {
namespace {
namespace doublelanes {

#include "dsp/kernels/wide/ZDoubleWideLanes.h"

// Blocks of 16 doubles as four 4-lane groups, then groups of 4, at most one
// of 2, then single values. step.operator()<V>(i) handles the group of V
// (__m256d, __m128d or double) at element i.
template <class Step>
inline void ForGroups(int64_t n, Step step) {
  int64_t i = 0;
  for (; i <= n - 16; i += 16) {
    step.template operator()<__m256d>(i);
    step.template operator()<__m256d>(i + 4);
    step.template operator()<__m256d>(i + 8);
    step.template operator()<__m256d>(i + 12);
  }
  for (; i <= n - 4; i += 4) step.template operator()<__m256d>(i);
  if (i <= n - 2) {
    step.template operator()<__m128d>(i);
    i += 2;
  }
  for (; i < n; ++i) step.template operator()<double>(i);
}

// The widest group type, for kernels that take pairs of groups.
using Widest = __m256d;

#include "dsp/kernels/wide/ZDoubleWideIndexedGroups.h"

}  // namespace doublelanes
}  // namespace
}  // namespace zkernel::avx2
