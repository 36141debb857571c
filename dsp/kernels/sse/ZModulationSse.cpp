/*
 * Applies a modulation value to a block of samples in place, mixing in a constant or a second
 * array, scaled by an amount. Each public function picks an operation struct and passes it to one
 * of two loop templates, WithConstant or WithArray. The template runs the struct's four-lane form
 * twice per step of eight samples and its single-value form on the rest. No state is kept between
 * calls.
 */
#include "dsp/kernels/sse/ZModulationSse.h"

#include <emmintrin.h>

namespace zkernel::sse {

namespace {

// Each operation exists twice, for four lanes and for one value, with the
// same steps in the same order so both parts round alike. The source s is
// the constant value or src[i].
struct AddOp {
  // The third argument is ignored: the caller has already multiplied the amount into c.
  static __m128 Four(__m128 x, __m128 c, __m128) { return _mm_add_ps(x, c); }
  static float One(float x, float c, float) { return x + c; }
};
struct SubtractOp {
  static __m128 Four(__m128 x, __m128 c, __m128) { return _mm_sub_ps(x, c); }
  static float One(float x, float c, float) { return x - c; }
};
struct SubtractScaledOp {
  static __m128 Four(__m128 x, __m128 s, __m128 amount) { return _mm_sub_ps(x, _mm_mul_ps(s, amount)); }
  static float One(float x, float s, float amount) { return x - s * amount; }
};
// _mm_max_ps(s, x) is s > x ? s : x, so a NaN in either gives x.
struct MaxOp {
  // Moves x toward the larger value by amount: x = 0.2, s = 0.6, amount = 0.5 gives 0.2 + 0.4 *
  // 0.5 = 0.4. A finite x at or above s gives a difference of zero and stays as it is.
  static __m128 Four(__m128 x, __m128 s, __m128 amount) {
    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(_mm_max_ps(s, x), x), amount));
  }
  static float One(float x, float s, float amount) { return x + ((s > x ? s : x) - x) * amount; }
};
struct MinOp {
  // The operand order matters here too: _mm_min_ps returns its second operand when either is NaN,
  // so x is kept, as in One.
  static __m128 Four(__m128 x, __m128 s, __m128 amount) {
    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(_mm_min_ps(s, x), x), amount));
  }
  static float One(float x, float s, float amount) { return x + ((s < x ? s : x) - x) * amount; }
};
// Amount fades from x toward s * x: x = 0.8, s = 0.5, amount = 0.5 gives 0.8 + (0.4 - 0.8) * 0.5 =
// 0.6.
struct MultiplyOp {
  static __m128 Four(__m128 x, __m128 s, __m128 amount) {
    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(s, x), x), amount));
  }
  static float One(float x, float s, float amount) { return x + (s * x - x) * amount; }
};

template <class Op>
void WithConstant(float* x, int32_t n, float s, float amount) {
  const __m128 s4 = _mm_set1_ps(s);
  const __m128 a4 = _mm_set1_ps(amount);
  int32_t i = 0;
  // With n = 11 this takes one step and leaves three samples to the loop below; n of zero or less
  // touches nothing.
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_ps(x + i, Op::Four(_mm_loadu_ps(x + i), s4, a4));
    _mm_storeu_ps(x + i + 4, Op::Four(_mm_loadu_ps(x + i + 4), s4, a4));
  }
  for (; i < n; ++i) x[i] = Op::One(x[i], s, amount);
}

template <class Op>
void WithArray(float* x, const float* src, int32_t n, float amount) {
  const __m128 a4 = _mm_set1_ps(amount);
  int32_t i = 0;
  // src may equal x, since each group loads both before storing; overlap at an offset can read
  // samples already changed.
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_ps(x + i, Op::Four(_mm_loadu_ps(x + i), _mm_loadu_ps(src + i), a4));
    _mm_storeu_ps(x + i + 4, Op::Four(_mm_loadu_ps(x + i + 4), _mm_loadu_ps(src + i + 4), a4));
  }
  for (; i < n; ++i) x[i] = Op::One(x[i], src[i], amount);
}

}  // namespace

void ModAddConstant(float* x, int32_t n, float value, float amount) {
  // The product is the same for the whole block, so it is formed once; 0.0f only fills the unused
  // parameter.
  WithConstant<AddOp>(x, n, value * amount, 0.0f);
}
void ModSubtractConstant(float* x, int32_t n, float value, float amount) {
  WithConstant<SubtractOp>(x, n, value * amount, 0.0f);
}
void ModMaxConstant(float* x, int32_t n, float value, float amount) { WithConstant<MaxOp>(x, n, value, amount); }
void ModMinConstant(float* x, int32_t n, float value, float amount) { WithConstant<MinOp>(x, n, value, amount); }

void ModMultiply(float* x, const float* src, int32_t n, float amount) { WithArray<MultiplyOp>(x, src, n, amount); }
void ModSubtract(float* x, const float* src, int32_t n, float amount) {
  WithArray<SubtractScaledOp>(x, src, n, amount);
}
void ModMax(float* x, const float* src, int32_t n, float amount) { WithArray<MaxOp>(x, src, n, amount); }
void ModMin(float* x, const float* src, int32_t n, float amount) { WithArray<MinOp>(x, src, n, amount); }

}  // namespace zkernel::sse
