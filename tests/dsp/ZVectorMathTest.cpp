// The block passes of transcendental maths: their accuracy against long
// double references over generous versions of the ranges their callers use
// (the waveshapers' curves and antiderivatives, the transient gain, the
// limiter's detector and gain), special values, every tail length and in
// place use, and bit-equality with SLEEF's named SSE2 entries, which is
// what makes a pass give the same bits on every processor, at every kernel
// level the processor runs (the slots of dsp/kernels/ZVectorMathKernels.h).
#include "dsp/ZVectorMath.h"

#include <emmintrin.h>
#include <gtest/gtest.h>
#include <math.h>
#include <sleef.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/kernels/ZVectorMathKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZUlps.h"

namespace vector_math_test {

namespace {

template <typename T>
struct Sse;
template <>
struct Sse<double> {
  using Vector = __m128d;
  // SLEEF declares its entries const functions, part of their type.
  using UnaryEntry = decltype(&Sleef_cosd2_u10sse2);
  using BinaryEntry = decltype(&Sleef_powd2_u10sse2);
  static constexpr int kLanes = 2;
  // Inlined even at the tests' -O0, as the intrinsics themselves are.
  [[gnu::always_inline]] static Vector Load(const double* p) { return _mm_loadu_pd(p); }
  [[gnu::always_inline]] static void Store(double* p, Vector v) { _mm_storeu_pd(p, v); }
};
template <>
struct Sse<float> {
  using Vector = __m128;
  using UnaryEntry = decltype(&Sleef_cosf4_u10sse2);
  using BinaryEntry = decltype(&Sleef_powf4_u10sse2);
  static constexpr int kLanes = 4;
  [[gnu::always_inline]] static Vector Load(const float* p) { return _mm_loadu_ps(p); }
  [[gnu::always_inline]] static void Store(float* p, Vector v) { _mm_storeu_ps(p, v); }
};

// Arguments: half uniform over [lo, hi], half with log-uniform magnitudes
// from tiny up to the range's largest magnitude (signed where the range
// has negative values), so the small arguments where a relative error
// shows most are covered too. (Positive doubles order like their bit
// patterns, whose exponent field counts octaves: a uniform pick between
// two patterns is a log-uniform magnitude, without a call to exp.)
struct Range {
  double lo, hi, tiny;
};

// A small generator of uniform values in [0, 1) (splitmix64): the
// standard engines and distributions are slow at the tests' -O0, and a
// million arguments per function would take seconds.
class Uniform {
 public:
  explicit Uniform(uint64_t seed) : state_(seed) {}
  double operator()() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  }

 private:
  uint64_t state_;
};

template <typename T>
void Fill(const Range& r, T* values, int32_t n, uint64_t seed) {
  Uniform next(seed);
  const auto lowest = std::bit_cast<uint64_t>(r.tiny);
  const auto span = static_cast<double>(std::bit_cast<uint64_t>(std::max(std::fabs(r.lo), std::fabs(r.hi))) - lowest);
  for (int32_t i = 0; i < n;) {
    const double u = next();
    double x = r.lo + (r.hi - r.lo) * u;
    if (i % 2 == 1) {
      // The lowest bit of the pick gives the sign.
      const auto pick = static_cast<uint64_t>(span * u);
      x = std::bit_cast<double>(lowest + pick);
      if (r.lo < 0.0 && (pick & 1u)) x = -x;
    }
    const T value = static_cast<T>(x);
    if (value >= static_cast<T>(r.lo) && value <= static_cast<T>(r.hi)) values[i++] = value;
  }
}

template <typename T>
std::vector<T> Arguments(const Range& r, int32_t n, uint64_t seed) {
  std::vector<T> values(static_cast<size_t>(n));
  Fill(r, values.data(), n, seed);
  return values;
}

using testsupport::Ulps;

template <typename T>
bool SameBits(T a, T b) {
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

// One function: its pass, its slot, its named SSE2 entry, the dispatching name of the
// same function (which on a processor with FMA runs another entry), the
// long double reference, the standard library's function (for the special
// values) and the argument range.
template <typename T>
using UnarySlot = std::conditional_t<sizeof(T) == 8, zkernel::DoublePass, zkernel::FloatPass>;
template <typename T>
using BinarySlot = std::conditional_t<sizeof(T) == 8, zkernel::DoublePass2, zkernel::FloatPass2>;

template <typename T>
struct Unary {
  const char* name;
  void (*pass)(const T*, T*, int32_t);
  const UnarySlot<T>& slot;
  typename Sse<T>::UnaryEntry entry;
  typename Sse<T>::UnaryEntry dispatching;
  long double (*exact)(long double);
  T (*library)(T);
  Range range;
};

template <typename T>
struct Binary {
  const char* name;
  void (*pass)(const T*, const T*, T*, int32_t);
  const BinarySlot<T>& slot;
  typename Sse<T>::BinaryEntry entry;
  typename Sse<T>::BinaryEntry dispatching;
  Range base, exponent;
};

// Ranges: the waveshapers' antiderivatives take cos over |u| <= pi/2, log
// over 1..110 (and of cosh up to 12), cosh over |u| <= pi and atan over
// 0..2 pi; their curve lanes take sin, tanh and atan of the scaled input
// (any size); the limiter takes log of levels and exp of log levels, the
// transient gain pow of level ratios. Each range here is wider.
const Unary<double> kDoubles[] = {
    {"Cos", zvmath::Cos, zkernel::CosPass, Sleef_cosd2_u10sse2, Sleef_cosd2_u10, cosl,
     [](double x) { return std::cos(x); }, {-100.0, 100.0, 1e-300}},
    {"Sin", zvmath::Sin, zkernel::SinPass, Sleef_sind2_u10sse2, Sleef_sind2_u10, sinl,
     [](double x) { return std::sin(x); }, {-100.0, 100.0, 1e-300}},
    {"Log", zvmath::Log, zkernel::LogPass, Sleef_logd2_u10sse2, Sleef_logd2_u10, logl,
     [](double x) { return std::log(x); }, {0.0, 1e300, 1e-300}},
    {"Log near 1", zvmath::Log, zkernel::LogPass, Sleef_logd2_u10sse2, Sleef_logd2_u10, logl,
     [](double x) { return std::log(x); }, {0.5, 128.0, 0.5}},
    {"Exp", zvmath::Exp, zkernel::ExpPass, Sleef_expd2_u10sse2, Sleef_expd2_u10, expl,
     [](double x) { return std::exp(x); }, {-700.0, 700.0, 1e-300}},
    {"Cosh", zvmath::Cosh, zkernel::CoshPass, Sleef_coshd2_u10sse2, Sleef_coshd2_u10, coshl,
     [](double x) { return std::cosh(x); }, {-20.0, 20.0, 1e-300}},
    {"Atan", zvmath::Atan, zkernel::AtanPass, Sleef_atand2_u10sse2, Sleef_atand2_u10, atanl,
     [](double x) { return std::atan(x); }, {-1e6, 1e6, 1e-300}},
    {"Tanh", zvmath::Tanh, zkernel::TanhPass, Sleef_tanhd2_u10sse2, Sleef_tanhd2_u10, tanhl,
     [](double x) { return std::tanh(x); }, {-20.0, 20.0, 1e-300}},
};

const Unary<float> kFloats[] = {
    {"CosF", zvmath::CosF, zkernel::CosFPass, Sleef_cosf4_u10sse2, Sleef_cosf4_u10, cosl,
     [](float x) { return std::cos(x); }, {-100.0, 100.0, 1e-37}},
    {"SinF", zvmath::SinF, zkernel::SinFPass, Sleef_sinf4_u10sse2, Sleef_sinf4_u10, sinl,
     [](float x) { return std::sin(x); }, {-100.0, 100.0, 1e-37}},
    {"LogF", zvmath::LogF, zkernel::LogFPass, Sleef_logf4_u10sse2, Sleef_logf4_u10, logl,
     [](float x) { return std::log(x); }, {0.0, 1e37, 1e-37}},
    {"LogF near 1", zvmath::LogF, zkernel::LogFPass, Sleef_logf4_u10sse2, Sleef_logf4_u10, logl,
     [](float x) { return std::log(x); }, {0.5, 128.0, 0.5}},
    {"ExpF", zvmath::ExpF, zkernel::ExpFPass, Sleef_expf4_u10sse2, Sleef_expf4_u10, expl,
     [](float x) { return std::exp(x); }, {-87.0, 88.0, 1e-37}},
    {"TanhF", zvmath::TanhF, zkernel::TanhFPass, Sleef_tanhf4_u10sse2, Sleef_tanhf4_u10, tanhl,
     [](float x) { return std::tanh(x); }, {-20.0, 20.0, 1e-37}},
    {"AtanF", zvmath::AtanF, zkernel::AtanFPass, Sleef_atanf4_u10sse2, Sleef_atanf4_u10, atanl,
     [](float x) { return std::atan(x); }, {-1e6, 1e6, 1e-37}},
};

const Binary<double> kPowDouble = {"Pow", zvmath::Pow, zkernel::PowPass, Sleef_powd2_u10sse2, Sleef_powd2_u10,
                                   {0.0, 1e6, 1e-12}, {-8.0, 8.0, 1e-6}};
const Binary<float> kPowFloat = {"PowF", zvmath::PowF, zkernel::PowFPass, Sleef_powf4_u10sse2, Sleef_powf4_u10,
                                 {0.0, 1e4, 1e-4}, {-4.0, 4.0, 1e-6}};

// The named entry on one value (in the first lane; the others hold 1).
template <typename T>
T EntryAt(typename Sse<T>::UnaryEntry entry, T x) {
  T lanes[Sse<T>::kLanes];
  std::fill(std::begin(lanes), std::end(lanes), T(1));
  lanes[0] = x;
  Sse<T>::Store(lanes, entry(Sse<T>::Load(lanes)));
  return lanes[0];
}

template <typename T>
T EntryAt(typename Sse<T>::BinaryEntry entry, T x, T y) {
  T a[Sse<T>::kLanes], b[Sse<T>::kLanes];
  std::fill(std::begin(a), std::end(a), T(1));
  std::fill(std::begin(b), std::end(b), T(1));
  a[0] = x;
  b[0] = y;
  Sse<T>::Store(a, entry(Sse<T>::Load(a), Sse<T>::Load(b)));
  return a[0];
}

// The named entry over n values, a multiple of the lanes.
template <typename F, typename T, typename... Arrays>
void EntryOver(F entry, T* out, int32_t n, const T* first, const Arrays*... rest) {
  for (int32_t i = 0; i < n; i += Sse<T>::kLanes) {
    Sse<T>::Store(out + i, entry(Sse<T>::Load(first + i), Sse<T>::Load(rest + i)...));
  }
}

// SLEEF's stated bound, with the reference's own error: a long double
// result carries 11 more bits than a double, so two places of it are
// 2^-10 of a double's. (SLEEF's tanh of an argument below about 1e-4
// returns the argument one place further out, while the exact value lies
// a hair inside it: 1.0 ULP and a little.)
constexpr long double kBound = 1.0L + 0x1p-10L;

template <typename T>
void ExpectWithinOneUlp(const Unary<T>& f) {
  const std::vector<T> in = Arguments<T>(f.range, 1 << 16, 11);
  std::vector<T> out(in.size());
  f.pass(in.data(), out.data(), static_cast<int32_t>(in.size()));
  long double worst = 0.0L;
  T worstAt = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const long double e = Ulps(out[i], f.exact(static_cast<long double>(in[i])));
    if (e > worst) worst = e, worstAt = in[i];
  }
  EXPECT_LE(worst, kBound) << f.name << " at " << worstAt;
  std::printf("%-12s worst %.3Lf ULP at %.9g\n", f.name, worst, static_cast<double>(worstAt));
}

template <typename T>
void ExpectPowWithinOneUlp(const Binary<T>& f) {
  const int32_t n = 1 << 16;
  const std::vector<T> base = Arguments<T>(f.base, n, 12), exponent = Arguments<T>(f.exponent, n, 13);
  std::vector<T> out(base.size());
  f.pass(base.data(), exponent.data(), out.data(), n);
  long double worst = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    const long double exact = powl(static_cast<long double>(base[i]), static_cast<long double>(exponent[i]));
    const long double e = Ulps(out[i], exact);
    EXPECT_LE(e, kBound) << f.name << "(" << base[i] << ", " << exponent[i] << ")";
    worst = std::max(worst, e);
    if (e > kBound) break;
  }
  std::printf("%-12s worst %.3Lf ULP\n", f.name, worst);
}

TEST(VectorMathPasses, WithinOneUlpOverTheUsedRanges) {
  for (const auto& f : kDoubles) ExpectWithinOneUlp(f);
  for (const auto& f : kFloats) ExpectWithinOneUlp(f);
  ExpectPowWithinOneUlp(kPowDouble);
  ExpectPowWithinOneUlp(kPowFloat);
}

// Zeros keep their sign, NaN stays NaN, infinities and overflow give what
// the standard library gives, and subnormal arguments (the limiter's levels
// can decay into them) are computed within one ULP like any others.
template <typename T>
void ExpectSpecialValues(const Unary<T>& f) {
  using L = std::numeric_limits<T>;
  const T specials[] = {T(0),       -T(0),      L::denorm_min(), -L::denorm_min(), L::min() / 4, -L::min() / 4,
                        L::min(),   T(1),       T(-1),           L::max(),         -L::max(),    L::infinity(),
                        -L::infinity(), L::quiet_NaN()};
  constexpr int32_t n = static_cast<int32_t>(std::size(specials));
  T out[n];
  f.pass(specials, out, n);
  for (int32_t i = 0; i < n; ++i) {
    const T x = specials[i];
    const T expected = f.library(x);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(out[i])) << f.name << "(" << x << ") = " << out[i];
    } else if (std::isinf(expected) || expected == T(0)) {
      EXPECT_TRUE(SameBits(out[i], expected)) << f.name << "(" << x << ") = " << out[i] << ", not " << expected;
    } else {
      EXPECT_LE(Ulps(out[i], f.exact(static_cast<long double>(x))), kBound) << f.name << "(" << x << ") = " << out[i];
    }
  }
}

template <typename T>
void ExpectPowSpecialValues(const Binary<T>& f) {
  using L = std::numeric_limits<T>;
  const T inf = L::infinity(), nan = L::quiet_NaN();
  struct Case {
    T base, exponent;
  };
  // A zero level to a positive or negative power, anything to the power 0,
  // 1 to any power, subnormal bases, infinities and a negative base.
  const Case cases[] = {{T(0), T(2)},      {T(0), T(-2)},          {-T(0), T(3)},     {T(0), T(0.5)},
                        {T(0), T(0)},      {nan, T(0)},            {T(1), nan},       {T(1), inf},
                        {T(2), nan},       {nan, T(2)},            {inf, T(-1)},      {inf, T(0.5)},
                        {T(2), inf},       {T(0.5), inf},          {T(2), -inf},      {L::denorm_min(), T(0.5)},
                        {L::min() / 4, T(2)}, {L::min() / 4, T(-0.25)}, {T(-8), T(1) / T(3)}, {T(-2), T(3)},
                        {L::max(), T(2)},  {L::max(), T(-2)}};
  for (const Case& c : cases) {
    T out = 0;
    f.pass(&c.base, &c.exponent, &out, 1);
    const T expected = std::pow(c.base, c.exponent);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(out)) << f.name << "(" << c.base << ", " << c.exponent << ") = " << out;
    } else if (std::isinf(expected) || expected == T(0)) {
      EXPECT_TRUE(SameBits(out, expected)) << f.name << "(" << c.base << ", " << c.exponent << ") = " << out;
    } else {
      const long double exact = powl(static_cast<long double>(c.base), static_cast<long double>(c.exponent));
      EXPECT_LE(Ulps(out, exact), kBound) << f.name << "(" << c.base << ", " << c.exponent << ") = " << out;
    }
  }
}

TEST(VectorMathPasses, SpecialValuesFollowTheStandardLibrary) {
  for (const auto& f : kDoubles) ExpectSpecialValues(f);
  for (const auto& f : kFloats) ExpectSpecialValues(f);
  ExpectPowSpecialValues(kPowDouble);
  ExpectPowSpecialValues(kPowFloat);
}

// Every count from nothing to two vectors and a tail: exactly count values
// written, each the named entry's value for its argument (the padded tail
// computes like a whole vector), and the same in place. Negative counts do
// nothing.
template <typename T>
void ExpectTailsAndInPlace(const Unary<T>& f) {
  const std::vector<T> values = Arguments<T>(f.range, 8, 21);
  for (int32_t n : {-3, 0, 1, 2, 3, 4, 5, 6, 7}) {
    kerneltest::Guarded<T> in(n, values), out(n, T(7));
    f.pass(in.data(), out.data(), n);
    ASSERT_TRUE(in.Intact() && out.Intact()) << f.name << " " << n;
    kerneltest::Guarded<T> same(n, values);
    f.pass(same.data(), same.data(), n);
    ASSERT_TRUE(same.Intact()) << f.name << " " << n;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(SameBits(out[i], EntryAt(f.entry, values[i]))) << f.name << " " << n << " at " << i;
      EXPECT_TRUE(SameBits(same[i], out[i])) << f.name << " in place, " << n << " at " << i;
    }
  }
}

template <typename T>
void ExpectPowTailsAndInPlace(const Binary<T>& f) {
  const std::vector<T> bases = Arguments<T>(f.base, 8, 22), exponents = Arguments<T>(f.exponent, 8, 23);
  for (int32_t n : {-3, 0, 1, 2, 3, 4, 5, 6, 7}) {
    kerneltest::Guarded<T> base(n, bases), exponent(n, exponents), out(n, T(7));
    f.pass(base.data(), exponent.data(), out.data(), n);
    ASSERT_TRUE(base.Intact() && exponent.Intact() && out.Intact()) << f.name << " " << n;
    kerneltest::Guarded<T> overBase(n, bases), overExponent(n, exponents);
    f.pass(overBase.data(), exponent.data(), overBase.data(), n);
    f.pass(base.data(), overExponent.data(), overExponent.data(), n);
    ASSERT_TRUE(overBase.Intact() && overExponent.Intact()) << f.name << " " << n;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(SameBits(out[i], EntryAt(f.entry, bases[i], exponents[i]))) << f.name << " " << n << " at " << i;
      EXPECT_TRUE(SameBits(overBase[i], out[i])) << f.name << " over the base, " << n << " at " << i;
      EXPECT_TRUE(SameBits(overExponent[i], out[i])) << f.name << " over the exponent, " << n << " at " << i;
    }
  }
}

TEST(VectorMathPasses, EveryTailLengthAndInPlace) {
  for (const auto& f : kDoubles) ExpectTailsAndInPlace(f);
  for (const auto& f : kFloats) ExpectTailsAndInPlace(f);
  ExpectPowTailsAndInPlace(kPowDouble);
  ExpectPowTailsAndInPlace(kPowFloat);
}

// A million arguments per function: the pass gives the named SSE2 entry's
// bits. This processor has FMA, where the dispatching name picks the FMA
// entry, which rounds differently; how often that differs over the first
// 100000 is printed only, since it depends on the processor that runs the
// test. (A function listed twice, over two ranges, is run once.)
constexpr int32_t kMillion = 1000000;
constexpr int32_t kDispatchSample = 100000;

// How many of n values differ in their bits, a chunk at a time (raw
// loops: the tests build at -O0, where element access through the
// containers costs calls).
template <typename T>
int32_t Differing(const T* a, const T* b, int32_t n) {
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  constexpr int32_t kChunk = 1024;
  Bits x[kChunk], y[kChunk];
  int32_t count = 0;
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t m = std::min(kChunk, n - start);
    std::memcpy(x, a + start, static_cast<size_t>(m) * sizeof(T));
    std::memcpy(y, b + start, static_cast<size_t>(m) * sizeof(T));
    for (int32_t i = 0; i < m; ++i) count += x[i] != y[i] ? 1 : 0;
  }
  return count;
}

// Arrays of a million values, allocated once for all the functions of a
// precision.
template <typename T>
struct Workspace {
  std::vector<T> first = std::vector<T>(kMillion), second = std::vector<T>(kMillion);
  std::vector<T> pass = std::vector<T>(kMillion), named = std::vector<T>(kMillion);
};

template <typename T>
void ExpectSameBitsAsTheEntry(const Unary<T>& f, Workspace<T>& w) {
  Fill(f.range, w.first.data(), kMillion, 31);
  f.pass(w.first.data(), w.pass.data(), kMillion);
  EntryOver(f.entry, w.named.data(), kMillion, w.first.data());
  EXPECT_EQ(Differing(w.pass.data(), w.named.data(), kMillion), 0) << f.name;
  EntryOver(f.dispatching, w.pass.data(), kDispatchSample, w.first.data());
  std::printf("%-12s the dispatching name differs at %d of %d\n", f.name,
              Differing(w.pass.data(), w.named.data(), kDispatchSample), kDispatchSample);
}

template <typename T>
void ExpectPowSameBitsAsTheEntry(const Binary<T>& f, Workspace<T>& w) {
  Fill(f.base, w.first.data(), kMillion, 32);
  Fill(f.exponent, w.second.data(), kMillion, 33);
  f.pass(w.first.data(), w.second.data(), w.pass.data(), kMillion);
  EntryOver(f.entry, w.named.data(), kMillion, w.first.data(), w.second.data());
  EXPECT_EQ(Differing(w.pass.data(), w.named.data(), kMillion), 0) << f.name;
  EntryOver(f.dispatching, w.pass.data(), kDispatchSample, w.first.data(), w.second.data());
  std::printf("%-12s the dispatching name differs at %d of %d\n", f.name,
              Differing(w.pass.data(), w.named.data(), kDispatchSample), kDispatchSample);
}

template <typename T, size_t N>
void ForEachFunctionOnce(const Unary<T> (&table)[N], Workspace<T>& w) {
  for (size_t i = 0; i < N; ++i) {
    if (i == 0 || table[i].pass != table[i - 1].pass) ExpectSameBitsAsTheEntry(table[i], w);
  }
}

TEST(VectorMathPasses, SameBitsAsTheNamedSse2Entries) {
  Workspace<double> doubles;
  ForEachFunctionOnce(kDoubles, doubles);
  ExpectPowSameBitsAsTheEntry(kPowDouble, doubles);
  Workspace<float> floats;
  ForEachFunctionOnce(kFloats, floats);
  ExpectPowSameBitsAsTheEntry(kPowFloat, floats);
}

// Every level the processor runs, in one program: each pass goes through
// its slot to the build of the level, and gives the named SSE2 entry's
// bits over vectors grouped as the SSE build groups them (whole vectors
// from the first value on, the last values padded with ones: the SSE2 sine
// and cosine take one range path for all the lanes of a call, so there a
// lane's bits depend on its neighbours). The arguments mix, in every
// vector, the function's range, random bit patterns of every class (NaNs
// with payloads and either sign, negative arguments of the logarithms,
// subnormals, magnitudes far beyond any range) and the special values at
// every lane position; the lengths are ragged (every tail of the widest
// build, an unaligned start) and the passes run in place too.
template <typename T>
using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;

template <typename T>
std::vector<T> MixedArguments(const Range& r, int32_t n, uint64_t seed) {
  using L = std::numeric_limits<T>;
  const T specials[] = {T(0),           -T(0),         L::denorm_min(),     -L::denorm_min(),
                        L::min(),       T(1),          T(-1),               L::max(),
                        -L::max(),      L::infinity(), -L::infinity(),      L::quiet_NaN(),
                        -L::quiet_NaN(), L::signaling_NaN(), std::bit_cast<T>(~Bits<T>{0})};
  std::vector<T> values = Arguments<T>(r, n, seed);
  Uniform next(seed + 1);
  for (int32_t i = 0; i < n; ++i) {
    if (i % 3 == 1) {
      const auto high = static_cast<uint64_t>(next() * 0x1p32), low = static_cast<uint64_t>(next() * 0x1p32);
      values[i] = std::bit_cast<T>(static_cast<Bits<T>>(high << 32 | low));
    } else if (i % 7 == 5) {
      values[i] = specials[(i / 7) % std::size(specials)];
    }
  }
  return values;
}

// The named entry over n values from the arguments' first, as the SSE
// build groups them.
template <typename T, typename F, typename... Arrays>
void GroupedEntry(F entry, T* out, int32_t n, const T* first, const Arrays*... rest) {
  constexpr int32_t kLanes = Sse<T>::kLanes;
  const int32_t whole = n / kLanes * kLanes;
  EntryOver(entry, out, whole, first, rest...);
  if (whole == n) return;
  T lanes[1 + sizeof...(Arrays)][kLanes];
  for (auto& vector : lanes) std::fill(std::begin(vector), std::end(vector), T(1));
  const T* arrays[] = {first, rest...};
  for (size_t a = 0; a < std::size(arrays); ++a) std::copy(arrays[a] + whole, arrays[a] + n, lanes[a]);
  T result[kLanes];
  if constexpr (sizeof...(Arrays) == 0) {
    EntryOver(entry, result, kLanes, lanes[0]);
  } else {
    EntryOver(entry, result, kLanes, lanes[0], lanes[1]);
  }
  std::copy(result, result + (n - whole), out + whole);
}

// The levels whose builds this processor runs: the SSE reference (7), AVX2
// (8) and AVX-512 (9).
std::vector<int32_t> RunLevels() {
  std::vector<int32_t> levels;
  for (const int32_t level : {7, 8, 9}) {
    if (kerneltest::ProcessorRuns(KernelTierForLevel(level))) levels.push_back(level);
  }
  return levels;
}

constexpr int32_t kMixed = 1 << 15;
// The ragged lengths: nothing, every tail of sixteen lanes, a few vectors
// and a tail.
constexpr int32_t kRagged[] = {0, 1, 2, 3, 5, 7, 8, 9, 11, 15, 16, 17, 23, 31, 33, 47, 50};

// pass(from, out, n, inPlace): the pass over the arguments from `from` on
// into out (over a copy of them at out, in place); expected(from, n, out):
// the entry's bits for them.
template <typename T, typename Slot, typename Pass, typename Expected>
void ExpectSameBitsAtEveryLevel(const char* name, const Slot& slot, Pass pass, Expected expected) {
  std::vector<T> want(kMixed), out(kMixed), wantRagged(kMixed);
  // One unaligned pass over the whole sample: an odd count from the second
  // value on, so every build ends on a tail.
  const int32_t n = kMixed - 3;
  expected(1, n, want.data());
  for (const int32_t level : RunLevels()) {
    SCOPED_TRACE(std::string(name) + " at level " + std::to_string(level));
    kerneltest::UseLevel(level);
    pass(1, out.data(), n, false);
    EXPECT_EQ(slot.Current(), slot.Build(KernelTierForLevel(level)));
    EXPECT_EQ(Differing(out.data(), want.data(), n), 0);
    for (const int32_t m : kRagged) {
      expected(100, m, wantRagged.data());
      for (const bool inPlace : {false, true}) {
        kerneltest::Guarded<T> result(m, T(7));
        pass(100, result.data(), m, inPlace);
        ASSERT_TRUE(result.Intact()) << m << (inPlace ? " in place" : "");
        EXPECT_EQ(Differing(result.data(), wantRagged.data(), m), 0) << m << (inPlace ? " in place" : "");
      }
    }
  }
  kerneltest::UseLevel(-1);
}

template <typename T>
void ExpectSameBitsAtEveryLevel(const Unary<T>& f) {
  const std::vector<T> in = MixedArguments<T>(f.range, kMixed, 41);
  auto pass = [&](int32_t from, T* out, int32_t n, bool inPlace) {
    if (inPlace) {
      std::copy(in.begin() + from, in.begin() + from + n, out);
      f.pass(out, out, n);
    } else {
      f.pass(in.data() + from, out, n);
    }
  };
  auto expected = [&](int32_t from, int32_t n, T* out) { GroupedEntry(f.entry, out, n, in.data() + from); };
  ExpectSameBitsAtEveryLevel<T>(f.name, f.slot, pass, expected);
}

template <typename T>
void ExpectPowSameBitsAtEveryLevel(const Binary<T>& f) {
  const std::vector<T> base = MixedArguments<T>(f.base, kMixed, 42);
  const std::vector<T> exponent = MixedArguments<T>(f.exponent, kMixed, 43);
  auto pass = [&](int32_t from, T* out, int32_t n, bool inPlace) {
    if (inPlace) {
      std::copy(base.begin() + from, base.begin() + from + n, out);
      f.pass(out, exponent.data() + from, out, n);
    } else {
      f.pass(base.data() + from, exponent.data() + from, out, n);
    }
  };
  auto expected = [&](int32_t from, int32_t n, T* out) {
    GroupedEntry(f.entry, out, n, base.data() + from, exponent.data() + from);
  };
  ExpectSameBitsAtEveryLevel<T>(f.name, f.slot, pass, expected);
}

TEST(VectorMathKernels, EveryLevelGivesTheSse2EntrysBits) {
  for (size_t i = 0; i < std::size(kDoubles); ++i) {
    if (i == 0 || kDoubles[i].pass != kDoubles[i - 1].pass) ExpectSameBitsAtEveryLevel(kDoubles[i]);
  }
  for (size_t i = 0; i < std::size(kFloats); ++i) {
    if (i == 0 || kFloats[i].pass != kFloats[i - 1].pass) ExpectSameBitsAtEveryLevel(kFloats[i]);
  }
  ExpectPowSameBitsAtEveryLevel(kPowDouble);
  ExpectPowSameBitsAtEveryLevel(kPowFloat);
}

}  // namespace

}  // namespace vector_math_test
