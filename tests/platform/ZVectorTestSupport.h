// Shared pieces of the vector primitive tests: guarded arrays at chosen
// offsets from a 32-byte boundary, deterministic test data, comparison with
// a reference loop, and runners that put one table row of an element-wise
// primitive through every length, placement and aliasing form.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zvectest {

// The lengths every primitive is run over: empty, scalar tails only, one
// block exactly, a block plus tails, many blocks.
inline constexpr int32_t kLengths[] = {0, 1, 3, 7, 8, 9, 31, 33, 1000};

// Element offsets of up to three arrays from a 32-byte boundary: all
// aligned, all one element past, and mixed.
struct Placement {
  int32_t offset[3];
};
inline constexpr Placement kPlacements[] = {{{0, 0, 0}}, {{1, 1, 1}}, {{1, 0, 0}}, {{0, 1, 1}}};

inline std::string Describe(int32_t n, const Placement& p) {
  return "n=" + std::to_string(n) + " offsets=" + std::to_string(p.offset[0]) + "," +
         std::to_string(p.offset[1]) + "," + std::to_string(p.offset[2]);
}

// n elements starting `offset` elements past a 32-byte boundary, with
// guard elements on both sides that must keep their sentinel value.
template <class T>
class GuardedArray {
 public:
  static constexpr int32_t kGuard = 16;

  GuardedArray(int32_t n, int32_t offset)
      : n_(n < 0 ? 0 : n), storage_(static_cast<size_t>(n_ + offset + 2 * kGuard + 8), Sentinel()) {
    size_t start = kGuard;
    while (reinterpret_cast<uintptr_t>(&storage_[start]) % 32 != 0) ++start;
    begin_ = start + static_cast<size_t>(offset);
  }

  GuardedArray(const std::vector<T>& values, int32_t offset)
      : GuardedArray(static_cast<int32_t>(values.size()), offset) {
    Assign(values);
  }

  static T Sentinel() { return T(-4321.125); }

  T* Data() { return storage_.data() + begin_; }
  const T* Data() const { return storage_.data() + begin_; }
  int32_t Size() const { return n_; }
  T operator[](int32_t i) const { return Data()[i]; }

  void Assign(const std::vector<T>& values) {
    if (!values.empty()) std::memcpy(Data(), values.data(), values.size() * sizeof(T));
  }
  std::vector<T> Values() const { return std::vector<T>(Data(), Data() + n_); }

  // Whether every element outside the n elements still holds the sentinel.
  bool GuardsIntact() const {
    const T s = Sentinel();
    for (size_t i = 0; i < storage_.size(); ++i) {
      const bool inside = i >= begin_ && i < begin_ + static_cast<size_t>(n_);
      if (!inside && std::memcmp(&storage_[i], &s, sizeof(T)) != 0) return false;
    }
    return true;
  }

 private:
  int32_t n_;
  std::vector<T> storage_;
  size_t begin_ = 0;
};

// Deterministic values in [lo, hi]; every 7th is +0 and every 11th -0, so
// that zero divisors, signed zeros and ties between equal values occur.
template <class T>
std::vector<T> TestValues(int32_t n, double lo, double hi, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(lo, hi);
  std::vector<T> v(static_cast<size_t>(n < 0 ? 0 : n));
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = static_cast<T>(dist(rng));
    if (lo <= 0 && hi >= 0) {
      if (i % 7 == 3) v[i] = T(0);
      if (i % 11 == 5) v[i] = -T(0);
    }
  }
  return v;
}

// Element-wise comparison: equal values (both NaN counts as equal), or
// within relTol of the reference's magnitude plus absTol. Reports the first
// element that differs.
template <class T>
::testing::AssertionResult Close(const T* got, const std::vector<T>& want, double relTol = 0.0,
                                 double absTol = 0.0) {
  for (size_t i = 0; i < want.size(); ++i) {
    const double g = got[i];
    const double w = want[i];
    if (g == w || (std::isnan(g) && std::isnan(w))) continue;
    if (std::isfinite(g) && std::isfinite(w) && std::fabs(g - w) <= relTol * std::fabs(w) + absTol)
      continue;
    return ::testing::AssertionFailure()
           << "element " << i << ": got " << g << ", want " << w << " (of " << want.size() << ")";
  }
  return ::testing::AssertionSuccess();
}

// One element-wise primitive of one source: out of place (also with the
// destination equal to the source) and, when given, its in-place form.
template <class T>
struct UnaryCase {
  const char* name;
  void (*outOfPlace)(const T* src, T* dst, int32_t n);
  void (*inPlace)(T* srcDst, int32_t n);
  T (*reference)(T x);
  double lo, hi;        // range of the test values
  double relTol = 0.0;  // 0: exactly the reference
};

template <class T>
void RunUnaryCase(const UnaryCase<T>& c) {
  SCOPED_TRACE(c.name);
  for (int32_t n : kLengths) {
    const std::vector<T> x = TestValues<T>(n, c.lo, c.hi, 17u + static_cast<uint32_t>(n));
    std::vector<T> want(x.size());
    for (size_t i = 0; i < x.size(); ++i) want[i] = c.reference(x[i]);
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(Describe(n, p));
      GuardedArray<T> src(x, p.offset[0]);
      GuardedArray<T> dst(n, p.offset[1]);
      c.outOfPlace(src.Data(), dst.Data(), n);
      EXPECT_TRUE(Close(dst.Data(), want, c.relTol));
      EXPECT_TRUE(Close(src.Data(), x));
      EXPECT_TRUE(dst.GuardsIntact());

      GuardedArray<T> same(x, p.offset[0]);
      c.outOfPlace(same.Data(), same.Data(), n);
      EXPECT_TRUE(Close(same.Data(), want, c.relTol)) << "destination equal to source";
      EXPECT_TRUE(same.GuardsIntact());

      if (c.inPlace) {
        GuardedArray<T> io(x, p.offset[0]);
        c.inPlace(io.Data(), n);
        EXPECT_TRUE(Close(io.Data(), want, c.relTol)) << "in-place form";
        EXPECT_TRUE(io.GuardsIntact());
      }
    }
  }
}

// One primitive with a constant: out of place, destination equal to the
// source, and the in-place form.
template <class T>
struct ConstantCase {
  const char* name;
  void (*outOfPlace)(const T* src, T k, T* dst, int32_t n);
  void (*inPlace)(T k, T* srcDst, int32_t n);
  T (*reference)(T x, T k);
  T k;
  double lo, hi;
};

template <class T>
void RunConstantCase(const ConstantCase<T>& c) {
  SCOPED_TRACE(c.name);
  for (int32_t n : kLengths) {
    const std::vector<T> x = TestValues<T>(n, c.lo, c.hi, 29u + static_cast<uint32_t>(n));
    std::vector<T> want(x.size());
    for (size_t i = 0; i < x.size(); ++i) want[i] = c.reference(x[i], c.k);
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(Describe(n, p));
      GuardedArray<T> src(x, p.offset[0]);
      GuardedArray<T> dst(n, p.offset[1]);
      c.outOfPlace(src.Data(), c.k, dst.Data(), n);
      EXPECT_TRUE(Close(dst.Data(), want));
      EXPECT_TRUE(Close(src.Data(), x));
      EXPECT_TRUE(dst.GuardsIntact());

      GuardedArray<T> same(x, p.offset[0]);
      c.outOfPlace(same.Data(), c.k, same.Data(), n);
      EXPECT_TRUE(Close(same.Data(), want)) << "destination equal to source";

      GuardedArray<T> io(x, p.offset[0]);
      c.inPlace(c.k, io.Data(), n);
      EXPECT_TRUE(Close(io.Data(), want)) << "in-place form";
      EXPECT_TRUE(io.GuardsIntact());
    }
  }
}

// One element-wise primitive of two sources: out of place with every
// aliasing the layer accepts (destination equal to either source, both
// sources the same array), and the in-place form (src, srcDst), whose
// reference takes the destination's old value first.
template <class T>
struct BinaryCase {
  const char* name;
  void (*outOfPlace)(const T* a, const T* b, T* dst, int32_t n);
  void (*inPlace)(const T* src, T* srcDst, int32_t n);
  T (*reference)(T a, T b);
  T (*inPlaceReference)(T dstOld, T src);
};

template <class T>
void RunBinaryCase(const BinaryCase<T>& c) {
  SCOPED_TRACE(c.name);
  for (int32_t n : kLengths) {
    const std::vector<T> a = TestValues<T>(n, -10.0, 10.0, 41u + static_cast<uint32_t>(n));
    const std::vector<T> b = TestValues<T>(n, -10.0, 10.0, 43u + static_cast<uint32_t>(n) * 3);
    auto combine = [&](const std::vector<T>& x, const std::vector<T>& y, T (*f)(T, T)) {
      std::vector<T> r(x.size());
      for (size_t i = 0; i < x.size(); ++i) r[i] = f(x[i], y[i]);
      return r;
    };
    const std::vector<T> want = combine(a, b, c.reference);
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(Describe(n, p));
      GuardedArray<T> ga(a, p.offset[0]);
      GuardedArray<T> gb(b, p.offset[1]);
      GuardedArray<T> dst(n, p.offset[2]);
      c.outOfPlace(ga.Data(), gb.Data(), dst.Data(), n);
      EXPECT_TRUE(Close(dst.Data(), want));
      EXPECT_TRUE(Close(ga.Data(), a));
      EXPECT_TRUE(Close(gb.Data(), b));
      EXPECT_TRUE(dst.GuardsIntact());

      GuardedArray<T> asDst(a, p.offset[0]);
      c.outOfPlace(asDst.Data(), gb.Data(), asDst.Data(), n);
      EXPECT_TRUE(Close(asDst.Data(), want)) << "destination equal to a";

      GuardedArray<T> bsDst(b, p.offset[1]);
      c.outOfPlace(ga.Data(), bsDst.Data(), bsDst.Data(), n);
      EXPECT_TRUE(Close(bsDst.Data(), want)) << "destination equal to b";

      c.outOfPlace(ga.Data(), ga.Data(), dst.Data(), n);
      EXPECT_TRUE(Close(dst.Data(), combine(a, a, c.reference))) << "a and b the same array";

      GuardedArray<T> all(a, p.offset[0]);
      c.outOfPlace(all.Data(), all.Data(), all.Data(), n);
      EXPECT_TRUE(Close(all.Data(), combine(a, a, c.reference))) << "all three the same array";

      if (c.inPlace) {
        GuardedArray<T> io(a, p.offset[0]);
        c.inPlace(gb.Data(), io.Data(), n);
        EXPECT_TRUE(Close(io.Data(), combine(a, b, c.inPlaceReference))) << "in-place form";
        EXPECT_TRUE(io.GuardsIntact());

        GuardedArray<T> self(a, p.offset[0]);
        c.inPlace(self.Data(), self.Data(), n);
        EXPECT_TRUE(Close(self.Data(), combine(a, a, c.inPlaceReference)))
            << "in-place form with src equal to srcDst";
      }
    }
  }
}

}  // namespace zvectest
