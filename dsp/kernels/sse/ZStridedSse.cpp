#include "dsp/kernels/sse/ZStridedSse.h"

#include <emmintrin.h>

#include <cstddef>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::sse {

namespace {

// How a picked sample reaches dst: stored, or added to what is there.
struct Store {
  static void Four(float* d, __m128 v) { _mm_storeu_ps(d, v); }
  static void One(float* d, float v) { *d = v; }
};
struct Accumulate {
  static void Four(float* d, __m128 v) { _mm_storeu_ps(d, _mm_add_ps(_mm_loadu_ps(d), v)); }
  static void One(float* d, float v) { *d = *d + v; }
};

inline const float* At(const float* src, int32_t i, int32_t stride) {
  return src + static_cast<ptrdiff_t>(i) * stride;
}

// Lane 0 of four vectors, in order.
inline __m128 FirstLanes(__m128 a, __m128 b, __m128 c, __m128 d) {
  return _mm_movelh_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, d));
}

// Four single-float loads, so nothing past src[i * stride] is touched.
inline __m128 Gather4(const float* p, ptrdiff_t stride) {
  return FirstLanes(_mm_load_ss(p), _mm_load_ss(p + stride), _mm_load_ss(p + 2 * stride),
                    _mm_load_ss(p + 3 * stride));
}

template <class To>
int32_t StridedTail(float* dst, const float* src, int32_t i, int32_t n, int32_t stride) {
  for (; i < n; ++i) To::One(dst + i, *At(src, i, stride));
  return n;
}

// Strides 2, 4 and 8: eight outputs per step from whole-vector loads. A
// step reads up to a few floats past its last output, so it runs only while
// more than eight outputs remain: the next output then lies beyond what it
// reads, and the last 1..8 outputs go one by one.
template <class To>
void Stride2(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; n - i > 8; i += 8) {
    const float* p = src + 2 * static_cast<ptrdiff_t>(i);
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    const __m128 c = _mm_loadu_ps(p + 8), d = _mm_loadu_ps(p + 12);
    To::Four(dst + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    To::Four(dst + i + 4, _mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)));
  }
  StridedTail<To>(dst, src, i, n, 2);
}

template <class To, int32_t kStride>
void Stride4Or8(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; n - i > 8; i += 8) {
    const float* p = src + kStride * static_cast<ptrdiff_t>(i);
    const __m128 lo = FirstLanes(_mm_loadu_ps(p), _mm_loadu_ps(p + kStride), _mm_loadu_ps(p + 2 * kStride),
                                 _mm_loadu_ps(p + 3 * kStride));
    p += 4 * kStride;
    const __m128 hi = FirstLanes(_mm_loadu_ps(p), _mm_loadu_ps(p + kStride), _mm_loadu_ps(p + 2 * kStride),
                                 _mm_loadu_ps(p + 3 * kStride));
    To::Four(dst + i, lo);
    To::Four(dst + i + 4, hi);
  }
  StridedTail<To>(dst, src, i, n, kStride);
}

// Strides 16..256 with the distance known at compile time.
template <class To, int32_t kStride>
void StrideFixed(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) To::Four(dst + i, Gather4(src + kStride * static_cast<ptrdiff_t>(i), kStride));
  StridedTail<To>(dst, src, i, n, kStride);
}

// Any other distance, zero and negative ones included.
template <class To>
void StrideAny(float* dst, const float* src, int32_t n, int32_t stride) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) To::Four(dst + i, Gather4(At(src, i, stride), stride));
  StridedTail<To>(dst, src, i, n, stride);
}

template <class To>
void Strided(float* dst, const float* src, int32_t n, int32_t stride) {
  if (n <= 0) return;
  switch (stride) {
    case 2: return Stride2<To>(dst, src, n);
    case 4: return Stride4Or8<To, 4>(dst, src, n);
    case 8: return Stride4Or8<To, 8>(dst, src, n);
    case 16: return StrideFixed<To, 16>(dst, src, n);
    case 32: return StrideFixed<To, 32>(dst, src, n);
    case 64: return StrideFixed<To, 64>(dst, src, n);
    case 128: return StrideFixed<To, 128>(dst, src, n);
    case 256: return StrideFixed<To, 256>(dst, src, n);
    default: return StrideAny<To>(dst, src, n, stride);
  }
}

}  // namespace

void DeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t count) {
  const int32_t frames = count / 2;
  int32_t k = 0;
  // All loads of a step come before its stores, so left or right may be
  // the interleaved array itself: a store never lands where a later step
  // still has to read.
  for (; k + 8 <= frames; k += 8) {
    const float* p = interleaved + 2 * static_cast<ptrdiff_t>(k);
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    const __m128 c = _mm_loadu_ps(p + 8), d = _mm_loadu_ps(p + 12);
    const __m128 l0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 l1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(left + k, l0);
    _mm_storeu_ps(left + k + 4, l1);
    _mm_storeu_ps(right + k, r0);
    _mm_storeu_ps(right + k + 4, r1);
  }
  for (; k < frames; ++k) {
    const float l = interleaved[2 * static_cast<ptrdiff_t>(k)];
    const float r = interleaved[2 * static_cast<ptrdiff_t>(k) + 1];
    left[k] = l;
    right[k] = r;
  }
}

void ExtractStrided(float* dst, const float* src, int32_t n, int32_t stride) {
  if (stride == 1) return zvec::Copy(src, dst, n);
  Strided<Store>(dst, src, n, stride);
}

void AccumulateStrided(float* dst, const float* src, int32_t n, int32_t stride) {
  if (stride == 1) return zvec::Add(src, dst, n);
  Strided<Accumulate>(dst, src, n, stride);
}

}  // namespace zkernel::sse
