/*
 * Applies one small operation per element by handing a functor or lambda to the shared loop
 * templates, which walk the arrays. The public overloads only choose the operation and the operand
 * order; in-place forms pass the same array as source and destination. Division is the one
 * operation with a special case, kept in Over so that Divide and Reciprocal share its zero rule.
 */
#include "platform/vector/ZVectorArith.h"

#include <bit>
#include <cstdint>

#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

// The call operator is a template, so one stateless type serves float and double, and each result
// is returned in the precision of its operands.
struct Plus {
  template <class T>
  T operator()(T x, T y) const {
    return x + y;
  }
};
struct Minus {
  template <class T>
  T operator()(T x, T y) const {
    return x - y;
  }
};
struct Times {
  template <class T>
  T operator()(T x, T y) const {
    return x * y;
  }
};
// An unsigned integer as wide as the floating type, which std::bit_cast requires. The general
// template has no definition, so another T fails to compile.
template <class T>
struct BitsOf;
template <>
struct BitsOf<float> {
  using Type = uint32_t;
};
template <>
struct BitsOf<double> {
  using Type = uint64_t;
};

// A zero divisor is raised to 1 before dividing (y + 1 for y = 0, y + 0
// otherwise, both exact) and the quotient's bits are masked to +0 after.
// The division never sees a zero and no select hides it, so g++ keeps the
// loop branch-free and vectorises it; a ternary would become a branch.
struct Over {
  template <class T>
  T operator()(T x, T y) const {
    using Bits = typename BitsOf<T>::Type;
    // With x = 6, y = 2 divides by 2 + 0 and gives 3. A y of 0 or -0 divides by 1 and gives 6,
    // which the mask below clears.
    const T q = x / (y + static_cast<T>(y == T(0)));
    // Unsigned 0 - 1 wraps to all ones and keeps the quotient; 0 - 0 clears every bit. A NaN
    // divisor compares unequal to zero, so its NaN quotient is kept.
    const Bits keep = Bits(0) - static_cast<Bits>(y != T(0));
    return std::bit_cast<T>(std::bit_cast<Bits>(q) & keep);
  }
};

// The product and the sum are written as two operations. Replacing them with std::fma would round
// once and could change the last bits of the result.
template <class T>
void AddProductArrays(const T* a, const T* b, T* p, int32_t n) {
  loops::Accumulate(a, b, p, n, [](T acc, T x, T y) { return acc + x * y; });
}

// Goes through Over with a numerator of 1, so 4 gives 0.25 and 0 gives 0. The in-place overloads
// pass one array for both src and dst.
template <class T>
void ReciprocalArray(const T* src, T* dst, int32_t n) {
  loops::Unary(src, dst, n, [](T x) { return Over{}(T(1), x); });
}

}  // namespace

void Add(const float* a, const float* b, float* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Plus{});
}
void Add(const double* a, const double* b, double* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Plus{});
}
void Add(const float* src, float* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Plus{});
}
void Add(const double* src, double* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Plus{});
}

void Subtract(const float* a, const float* b, float* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Minus{});
}
void Subtract(const double* a, const double* b, double* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Minus{});
}
// srcDst has to be the left operand although it comes last in the signature: 5 in srcDst and 2 in
// src leave 3, where the swapped order would leave -3.
void Subtract(const float* src, float* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Minus{});
}
void Subtract(const double* src, double* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Minus{});
}

void Multiply(const float* a, const float* b, float* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Times{});
}
void Multiply(const double* a, const double* b, double* dst, int32_t n) {
  loops::Binary(a, b, dst, n, Times{});
}
void Multiply(const float* src, float* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Times{});
}
void Multiply(const double* src, double* srcDst, int32_t n) {
  loops::Binary(srcDst, src, srcDst, n, Times{});
}

void Divide(const float* num, const float* den, float* dst, int32_t n) {
  loops::Binary(num, den, dst, n, Over{});
}
void Divide(const double* num, const double* den, double* dst, int32_t n) {
  loops::Binary(num, den, dst, n, Over{});
}
// The divisor is the first parameter here, while the out-of-place form starts with the numerator.
// den = 4 and srcDst = 8 leave 2.
void Divide(const float* den, float* srcDst, int32_t n) {
  loops::Binary(srcDst, den, srcDst, n, Over{});
}
void Divide(const double* den, double* srcDst, int32_t n) {
  loops::Binary(srcDst, den, srcDst, n, Over{});
}

void Reciprocal(const float* src, float* dst, int32_t n) { ReciprocalArray(src, dst, n); }
void Reciprocal(const double* src, double* dst, int32_t n) { ReciprocalArray(src, dst, n); }
void Reciprocal(float* srcDst, int32_t n) { ReciprocalArray(srcDst, srcDst, n); }
void Reciprocal(double* srcDst, int32_t n) { ReciprocalArray(srcDst, srcDst, n); }

void AddConstant(const float* src, float k, float* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](float x) { return x + k; });
}
void AddConstant(const double* src, double k, double* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](double x) { return x + k; });
}
// The constant comes first in the in-place form and second in the out-of-place one. The call below
// has four arguments, so it selects the out-of-place overload and does not recurse.
void AddConstant(float k, float* srcDst, int32_t n) { AddConstant(srcDst, k, srcDst, n); }
void AddConstant(double k, double* srcDst, int32_t n) { AddConstant(srcDst, k, srcDst, n); }

void SubtractConstant(const float* src, float k, float* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](float x) { return x - k; });
}
void SubtractConstant(const double* src, double k, double* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](double x) { return x - k; });
}
void SubtractConstant(float k, float* srcDst, int32_t n) { SubtractConstant(srcDst, k, srcDst, n); }
void SubtractConstant(double k, double* srcDst, int32_t n) {
  SubtractConstant(srcDst, k, srcDst, n);
}

// There is no shortcut for k = 0: an infinite or NaN element times 0 gives NaN, not 0.
void MultiplyConstant(const float* src, float k, float* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](float x) { return x * k; });
}
void MultiplyConstant(const double* src, double k, double* dst, int32_t n) {
  loops::Unary(src, dst, n, [k](double x) { return x * k; });
}
void MultiplyConstant(float k, float* srcDst, int32_t n) { MultiplyConstant(srcDst, k, srcDst, n); }
void MultiplyConstant(double k, double* srcDst, int32_t n) {
  MultiplyConstant(srcDst, k, srcDst, n);
}

// srcDst is read as well as written, so it must hold valid values, such as zeros, before the first
// call of a running sum.
void AddProduct(const float* a, const float* b, float* srcDst, int32_t n) {
  AddProductArrays(a, b, srcDst, n);
}
void AddProduct(const double* a, const double* b, double* srcDst, int32_t n) {
  AddProductArrays(a, b, srcDst, n);
}

// The product stays in float, so large inputs overflow to infinity: 1e20 squared is beyond the
// float range, though the double overload holds it.
void Square(const float* src, float* dst, int32_t n) {
  loops::Unary(src, dst, n, [](float x) { return x * x; });
}
void Square(const double* src, double* dst, int32_t n) {
  loops::Unary(src, dst, n, [](double x) { return x * x; });
}
void Square(float* srcDst, int32_t n) { Square(srcDst, srcDst, n); }
void Square(double* srcDst, int32_t n) { Square(srcDst, srcDst, n); }

}  // namespace zvec
