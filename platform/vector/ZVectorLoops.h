// Loop shapes shared by the vector primitives (used by their sources only).
//
// GCC at -O2 runs its cheapest vectoriser model, which gives up on a loop
// whose trip count is not known to be a multiple of the vector width. Every
// shape here therefore walks whole blocks of kBlock elements with an inner
// loop of fixed length, which g++ and clang vectorise at -O2, and finishes
// the remainder element by element. The element operation is a lambda that
// the compiler inlines into the loop.
//
// The inner loops take __restrict pointers. The dispatchers (Unary, Binary)
// look at which arrays are the same pointer and pick the loop whose arrays
// are all distinct, so callers may pass a destination equal to a source;
// partly overlapping arrays are not supported.
//
// Cost: one pass over the arrays; no allocation, no locks, no calls beyond
// what the operation itself calls.
#pragma once

#include <cstdint>

namespace zvec::loops {

// Elements per fixed-length inner loop: 32 bytes of floats, one AVX register.
constexpr int32_t kBlock = 8;

// dst[i] = op(src[i]); src and dst distinct.
template <class S, class D, class Op>
inline void Map(const S* __restrict src, D* __restrict dst, int32_t n, Op op) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) dst[i + j] = op(src[i + j]);
  }
  for (; i < n; ++i) dst[i] = op(src[i]);
}

// p[i] = value.
template <class T>
inline void Fill(T* p, int32_t n, T value) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) p[i + j] = value;
  }
  for (; i < n; ++i) p[i] = value;
}

// p[i] = op(p[i]).
template <class T, class Op>
inline void MapInPlace(T* p, int32_t n, Op op) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) p[i + j] = op(p[i + j]);
  }
  for (; i < n; ++i) p[i] = op(p[i]);
}

// dst[i] = op(a[i], b[i]); all three distinct.
template <class T, class Op>
inline void Zip(const T* __restrict a, const T* __restrict b, T* __restrict dst, int32_t n, Op op) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) dst[i + j] = op(a[i + j], b[i + j]);
  }
  for (; i < n; ++i) dst[i] = op(a[i], b[i]);
}

// p[i] = op(p[i], b[i]); p and b distinct.
template <class T, class Op>
inline void ZipInPlace(T* __restrict p, const T* __restrict b, int32_t n, Op op) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) p[i + j] = op(p[i + j], b[i + j]);
  }
  for (; i < n; ++i) p[i] = op(p[i], b[i]);
}

// p[i] = op(p[i], a[i], b[i]); all three distinct.
template <class T, class Op>
inline void Zip3InPlace(T* __restrict p, const T* __restrict a, const T* __restrict b, int32_t n,
                        Op op) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) p[i + j] = op(p[i + j], a[i + j], b[i + j]);
  }
  for (; i < n; ++i) p[i] = op(p[i], a[i], b[i]);
}

// dst[i] = op(src[i]); dst may equal src. Nothing for n <= 0.
template <class T, class Op>
inline void Unary(const T* src, T* dst, int32_t n, Op op) {
  if (n <= 0) return;
  if (src == dst) {
    MapInPlace(dst, n, op);
  } else {
    Map(src, dst, n, op);
  }
}

// dst[i] = op(a[i], b[i]); any two of the three may be the same array.
template <class T, class Op>
inline void Binary(const T* a, const T* b, T* dst, int32_t n, Op op) {
  if (n <= 0) return;
  if (a == b) {
    Unary(a, dst, n, [op](T x) { return op(x, x); });
  } else if (dst == a) {
    ZipInPlace(dst, b, n, op);
  } else if (dst == b) {
    ZipInPlace(dst, a, n, [op](T y, T x) { return op(x, y); });
  } else {
    Zip(a, b, dst, n, op);
  }
}

// p[i] = op(p[i], a[i], b[i]); any of the three may be the same array.
template <class T, class Op>
inline void Accumulate(const T* a, const T* b, T* p, int32_t n, Op op) {
  if (n <= 0) return;
  if (a == b) {
    if (p == a) {
      MapInPlace(p, n, [op](T x) { return op(x, x, x); });
    } else {
      ZipInPlace(p, a, n, [op](T acc, T x) { return op(acc, x, x); });
    }
  } else if (p == a) {
    ZipInPlace(p, b, n, [op](T acc, T y) { return op(acc, acc, y); });
  } else if (p == b) {
    ZipInPlace(p, a, n, [op](T acc, T x) { return op(acc, x, acc); });
  } else {
    Zip3InPlace(p, a, b, n, op);
  }
}

}  // namespace zvec::loops
