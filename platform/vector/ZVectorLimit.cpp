/*
 * Limits arrays against a constant level, or element by element against a second array. The
 * threshold overloads reach loops::Unary through Below and Above; the two-array overloads call
 * loops::Binary with a comparison object. Both dispatchers return for n <= 0 and pick a loop by
 * comparing pointers, so in-place overloads just pass one array as source and destination.
 */
#include "platform/vector/ZVectorLimit.h"

#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

// The ternaries map onto the processor's max/min instructions, which also
// give the second operand when either is NaN.
struct LargerOfTwo {
  template <class T>
  T operator()(T x, T y) const {
    // Operand order decides the unordered cases: (NaN, 3) gives 3 but (3, NaN) gives NaN. Zeros of
    // opposite sign compare equal, so y is returned.
    return x > y ? x : y;
  }
};
struct SmallerOfTwo {
  template <class T>
  T operator()(T x, T y) const {
    return x < y ? x : y;
  }
};

template <class T>
void Below(const T* src, T level, T* dst, int32_t n) {
  // x sits in the false branch so that NaN survives; testing level < x instead would turn NaN into
  // the level. A NaN level changes nothing.
  loops::Unary(src, dst, n, [level](T x) { return x < level ? level : x; });
}

template <class T>
void Above(const T* src, T level, T* dst, int32_t n) {
  loops::Unary(src, dst, n, [level](T x) { return x > level ? level : x; });
}

}  // namespace

void ThresholdBelow(const float* src, float level, float* dst, int32_t n) {
  Below(src, level, dst, n);
}
void ThresholdBelow(const double* src, double level, double* dst, int32_t n) {
  Below(src, level, dst, n);
}
void ThresholdBelow(float level, float* srcDst, int32_t n) { Below(srcDst, level, srcDst, n); }
void ThresholdBelow(double level, double* srcDst, int32_t n) { Below(srcDst, level, srcDst, n); }

void ThresholdAbove(const float* src, float level, float* dst, int32_t n) {
  Above(src, level, dst, n);
}
void ThresholdAbove(const double* src, double level, double* dst, int32_t n) {
  Above(src, level, dst, n);
}
void ThresholdAbove(float level, float* srcDst, int32_t n) { Above(srcDst, level, srcDst, n); }
void ThresholdAbove(double level, double* srcDst, int32_t n) { Above(srcDst, level, srcDst, n); }

void MaxEach(const float* a, const float* b, float* dst, int32_t n) {
  loops::Binary(a, b, dst, n, LargerOfTwo{});
}
void MaxEach(const double* a, const double* b, double* dst, int32_t n) {
  loops::Binary(a, b, dst, n, LargerOfTwo{});
}
void MaxEach(const float* src, float* srcDst, int32_t n) {
  // src goes first so the old srcDst value is the second operand. Binary then takes its dst == b
  // branch, whose lambda swaps the arguments back into this order.
  loops::Binary(src, srcDst, srcDst, n, LargerOfTwo{});
}
void MaxEach(const double* src, double* srcDst, int32_t n) {
  loops::Binary(src, srcDst, srcDst, n, LargerOfTwo{});
}

void MinEach(const float* a, const float* b, float* dst, int32_t n) {
  loops::Binary(a, b, dst, n, SmallerOfTwo{});
}
void MinEach(const double* a, const double* b, double* dst, int32_t n) {
  loops::Binary(a, b, dst, n, SmallerOfTwo{});
}
void MinEach(const float* src, float* srcDst, int32_t n) {
  loops::Binary(src, srcDst, srcDst, n, SmallerOfTwo{});
}
void MinEach(const double* src, double* srcDst, int32_t n) {
  loops::Binary(src, srcDst, srcDst, n, SmallerOfTwo{});
}

}  // namespace zvec
