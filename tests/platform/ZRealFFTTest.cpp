/*
 * Exercises the real-input Fourier transform in float and double, comparing its spectra with
 * closed-form signals and with a direct sum computed independently. Expected bins are built as
 * plain complex pairs, packed into the layout under test and compared slot by slot with what the
 * transform wrote. Two helpers copy the input into zeroed, 32-byte aligned storage, run one
 * direction and return just the meaningful values; tests that care about placement, alignment,
 * work areas or untouched output call the transform directly instead. The remaining tests cover
 * scaling, set-up and moves, planning on several threads at once, and one shared object used with
 * separate work areas.
 */
#include "platform/vector/ZRealFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace real_fft_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 32-byte aligned storage with spare room, so tests can also start arrays
// off the alignment.
template <class T>
class Buffer {
 public:
  // The size comes from the parameter, not from length_, which is initialised after data_. Zeroing
  // covers the spare elements too, so a test that starts a few elements in never reads
  // indeterminate memory.
  explicit Buffer(int32_t length)
      : data_(static_cast<T*>(std::aligned_alloc(32, Bytes(length))), std::free), length_(length) {
    std::memset(data_.get(), 0, Bytes(length));
  }
  T* get() { return data_.get(); }
  T& operator[](int32_t i) { return data_.get()[i]; }
  int32_t length() const { return length_; }

 private:
  // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
  // up to 32. For 18 floats: (18 + 16) * 4 = 136 bytes, which becomes 160. The 16 extra elements
  // are the room for offset starts.
  static size_t Bytes(int32_t length) { return (static_cast<size_t>(length + 16) * sizeof(T) + 31) / 32 * 32; }
  // Memory from aligned_alloc must go back through free, not delete, hence the explicit deleter.
  // The unique_ptr also makes a Buffer impossible to copy.
  std::unique_ptr<T, void (*)(void*)> data_;
  int32_t length_;
};

// The seed alone decides the signal, so a failing case can be repeated. Values are drawn in double
// and then narrowed, so float and double tests with the same seed see the same signal up to
// rounding.
template <class T>
std::vector<T> RandomSignal(int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<T> x(static_cast<size_t>(n));
  for (auto& v : x) v = static_cast<T>(dist(rng));
  return x;
}

// One complex spectrum value. The zero defaults let a test allocate a whole empty spectrum and set
// just the bins it expects.
struct Bin {
  double re = 0;
  double im = 0;
};

// X(k) = sum x[j] e^(-2 pi i jk/N) for k = 0 .. N/2, in double with the
// angle reduced exactly (jk mod N) so the reference itself is accurate.
template <class T>
std::vector<Bin> ReferenceDft(const std::vector<T>& x) {
  // The double loop costs about N * N / 2 terms, some 525,000 at N = 1024, so the reference suits
  // small sizes only. Just the bins up to N/2 are computed: for real input the others are their
  // complex conjugates.
  const int64_t n = static_cast<int64_t>(x.size());
  std::vector<Bin> bins(static_cast<size_t>(n / 2 + 1));
  for (int64_t k = 0; k <= n / 2; ++k) {
    long double re = 0, im = 0;
    for (int64_t j = 0; j < n; ++j) {
      // Reducing jk first keeps the angle within one turn, where cos and sin lose nothing to a
      // large argument. With N = 16, j = 5 and k = 7, jk = 35 becomes 3, the same point on the
      // circle.
      const double angle = -2.0 * kPi * static_cast<double>((j * k) % n) / static_cast<double>(n);
      re += static_cast<long double>(x[static_cast<size_t>(j)]) * std::cos(angle);
      im += static_cast<long double>(x[static_cast<size_t>(j)]) * std::sin(angle);
    }
    bins[static_cast<size_t>(k)] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return bins;
}

// The bins written out in a layout.
std::vector<double> Packed(const std::vector<Bin>& bins, ZFFTLayout layout) {
  // There are N/2 + 1 bins, so 9 bins mean N = 16. Perm and Pack then hold 16 values and CCS holds
  // 18. At N = 2 there are no inner bins, and the loops for Perm and Pack do not run.
  const int32_t n = static_cast<int32_t>(bins.size() - 1) * 2;
  std::vector<double> out;
  switch (layout) {
    case ZFFTLayout::Perm:
      // Perm puts the purely real Nyquist value in the slot where Im(0) would be, so Re(k) stays
      // at index 2k for the inner bins.
      out = {bins[0].re, bins[static_cast<size_t>(n / 2)].re};
      for (int32_t k = 1; k < n / 2; ++k) out.insert(out.end(), {bins[k].re, bins[k].im});
      break;
    case ZFFTLayout::CCS:
      for (int32_t k = 0; k <= n / 2; ++k) out.insert(out.end(), {bins[k].re, bins[k].im});
      // The imaginary parts of bins 0 and N/2 are zero for real input, but the reference sum
      // leaves a rounding residue at N/2 because sin(pi) is not exactly zero in double. Both slots
      // are therefore set to exact zeros.
      out[1] = 0;
      out.back() = 0;
      break;
    case ZFFTLayout::Pack:
      // Pack drops Im(0) altogether, which moves the inner bins one slot down from their CCS
      // place: Re(k) is at 2k - 1, and the Nyquist value comes last, at N - 1.
      out = {bins[0].re};
      for (int32_t k = 1; k < n / 2; ++k) out.insert(out.end(), {bins[k].re, bins[k].im});
      out.push_back(bins[static_cast<size_t>(n / 2)].re);
      break;
  }
  return out;
}

// The tests loop over this list, so a layout added to the enum is tested only once it is listed
// here and handled in Packed and Name.
const ZFFTLayout kLayouts[] = {ZFFTLayout::Perm, ZFFTLayout::CCS, ZFFTLayout::Pack};

const char* Name(ZFFTLayout layout) {
  switch (layout) {
    case ZFFTLayout::Perm:
      return "Perm";
    case ZFFTLayout::CCS:
      return "CCS";
    case ZFFTLayout::Pack:
      return "Pack";
  }
  return "?";
}

// Declared without a body, so using the tolerances with a type other than the two specialised
// below fails to compile.
template <class T>
struct Precision;
template <>
struct Precision<float> {
  // Absolute bound on the worst sample after forward and inverse, used for sizes from 2 to 65536
  // with samples in [-1, 1].
  static constexpr double kRoundTrip = 1e-6;
  static constexpr double kEpsilon = 6e-8;
};
template <>
struct Precision<double> {
  static constexpr double kRoundTrip = 1e-12;
  static constexpr double kEpsilon = 1.2e-16;
};

// Error bound of a transform of values in [-1, 1]: a few rounding steps
// per stage, growing with sqrt(N) like the values themselves.
template <class T>
double ForwardTolerance(int32_t n) {
  // The two square roots multiply to N, so the bound is 4 * epsilon * N * log2(N). For float at N
  // = 1024 that is 4 * 6e-8 * 1024 * 10, about 0.0025, against bins that can reach 1024.
  return 4.0 * Precision<T>::kEpsilon * std::sqrt(static_cast<double>(n)) * std::log2(static_cast<double>(n)) *
         std::sqrt(static_cast<double>(n));
}

// Runs one out-of-place forward transform using the object's own work area. The destination has N
// + 2 elements because CCS needs them; the returned vector is cut to the layout's length so that
// callers can compare sizes as well as values.
template <class T>
std::vector<T> Forward(ZRealFFT<T>& fft, const std::vector<T>& x, ZFFTLayout layout) {
  const int32_t n = fft.Size();
  Buffer<T> src(n), dst(n + 2);
  std::copy(x.begin(), x.end(), src.get());
  fft.Forward(src.get(), dst.get(), layout);
  return std::vector<T>(dst.get(), dst.get() + ZRealFFT<T>::SpectrumLength(n, layout));
}

// Counterpart of Forward: the source has N + 2 elements so a spectrum in any of the three layouts
// fits, and N samples come back. The destination starts as zeros, so this helper cannot show
// whether an inverse left its output alone.
template <class T>
std::vector<T> Inverse(ZRealFFT<T>& fft, const std::vector<T>& spectrum, ZFFTLayout layout) {
  const int32_t n = fft.Size();
  Buffer<T> src(n + 2), dst(n);
  std::copy(spectrum.begin(), spectrum.end(), src.get());
  fft.Inverse(src.get(), dst.get(), layout);
  return std::vector<T>(dst.get(), dst.get() + n);
}

template <class T>
class ZRealFFTTest : public ::testing::Test {};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZRealFFTTest, Precisions);

// Signals whose spectra are known in closed form. Impulse, DC and the
// Nyquist alternation come out exact; the tones within rounding. The
// delayed impulse pins down the sign of the exponent (Im = -sin).
TYPED_TEST(ZRealFFTTest, ForwardOfKnownSignalsGivesTheirPackedSpectra) {
  using T = TypeParam;
  for (int32_t n : {16, 64, 1024}) {
    ZRealFFT<T> fft(n);
    ASSERT_EQ(fft.Size(), n);
    // These k lie strictly between 0 and N/2, for example 1, 3, 4 and 7 at N = 16. A cosine at
    // either end would put N in its bin instead of N/2, and a sine there would vanish.
    for (int32_t k : {1, 3, n / 4, n / 2 - 1}) {
      struct Case {
        const char* name;
        std::vector<T> signal;
        std::vector<Bin> bins;
        bool exact;
      };
      std::vector<Case> cases;
      std::vector<Bin> none(static_cast<size_t>(n / 2 + 1));
      {
        // Only the term j = 0 is non-zero, and its factor is e^0 = 1, so each bin is exactly 1 +
        // 0i.
        Case c{"impulse", std::vector<T>(n, T(0)), std::vector<Bin>(n / 2 + 1, Bin{1, 0}), true};
        c.signal[0] = 1;
        cases.push_back(c);
      }
      {
        Case c{"DC", std::vector<T>(n, T(1)), none, true};
        c.bins[0].re = n;
        cases.push_back(c);
      }
      {
        Case c{"Nyquist", std::vector<T>(n), none, true};
        // The alternating sign equals e^(-pi i j), the factor of bin N/2, so all N terms add up
        // there and cancel in the other bins.
        for (int32_t j = 0; j < n; ++j) c.signal[j] = (j % 2 == 0) ? T(1) : T(-1);
        c.bins[n / 2].re = n;
        cases.push_back(c);
      }
      {
        Case c{"delayed impulse", std::vector<T>(n, T(0)), none, false};
        c.signal[1] = 1;
        // Only j = 1 contributes, giving e^(-2 pi i b/N). At N = 16 and b = 4 that is -i; a
        // transform with the opposite sign in its exponent would give +i.
        for (int32_t b = 0; b <= n / 2; ++b) c.bins[b] = {std::cos(2 * kPi * b / n), -std::sin(2 * kPi * b / n)};
        cases.push_back(c);
      }
      {
        Case c{"cosine", std::vector<T>(n), none, false};
        // The product is taken in 64 bits and reduced mod N, so the tone itself carries no error
        // from large angles. Its energy is shared between bin k and the mirror bin N - k, which
        // leaves N/2 in bin k, 32 at N = 64.
        for (int32_t j = 0; j < n; ++j) c.signal[j] = static_cast<T>(std::cos(2 * kPi * ((int64_t{j} * k) % n) / n));
        c.bins[k].re = n / 2.0;
        cases.push_back(c);
      }
      {
        Case c{"sine", std::vector<T>(n), none, false};
        for (int32_t j = 0; j < n; ++j) c.signal[j] = static_cast<T>(std::sin(2 * kPi * ((int64_t{j} * k) % n) / n));
        c.bins[k].im = -n / 2.0;
        cases.push_back(c);
      }
      for (const Case& c : cases) {
        for (ZFFTLayout layout : kLayouts) {
          SCOPED_TRACE(::testing::Message() << c.name << " N=" << n << " k=" << k << " " << Name(layout));
          const std::vector<T> got = Forward(fft, c.signal, layout);
          const std::vector<double> want = Packed(c.bins, layout);
          // Checked before the loop, which indexes got by the length of want.
          ASSERT_EQ(got.size(), want.size());
          for (size_t i = 0; i < want.size(); ++i) {
            if (c.exact) {
              // Compares values, not bit patterns, so a negative zero in an empty bin still
              // matches 0.
              ASSERT_EQ(static_cast<double>(got[i]), want[i]) << "at " << i;
            } else {
              ASSERT_NEAR(got[i], want[i], ForwardTolerance<T>(n)) << "at " << i;
            }
          }
        }
      }
    }
  }
}

TYPED_TEST(ZRealFFTTest, ForwardMatchesADirectFourierSumInEveryLayout) {
  using T = TypeParam;
  // Sizes 2 and 4 are the edge cases: at 2 the spectrum is just the DC and Nyquist values, and at
  // 4 there is a single inner bin.
  for (int32_t n : {2, 4, 16, 128, 1024}) {
    ZRealFFT<T> fft(n);
    const std::vector<T> x = RandomSignal<T>(n, 7u + static_cast<uint32_t>(n));
    const std::vector<Bin> bins = ReferenceDft(x);
    for (ZFFTLayout layout : kLayouts) {
      SCOPED_TRACE(::testing::Message() << "N=" << n << " " << Name(layout));
      const std::vector<T> got = Forward(fft, x, layout);
      const std::vector<double> want = Packed(bins, layout);
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got[i], want[i], ForwardTolerance<T>(n)) << "at " << i;
    }
  }
}

// The inverse has the + sign and, by default, divides by N: a spectrum with
// one bin set gives back the tone that bin stands for.
TYPED_TEST(ZRealFFTTest, InverseOfOneBinIsItsTone) {
  using T = TypeParam;
  const int32_t n = 256;
  const int32_t k = 5;
  ZRealFFT<T> fft(n);
  std::vector<T> spectrum(n, T(0));  // Perm
  // In Perm, bin 5 sits at indices 10 and 11, which get 64 and -128. The mirror bin doubles the
  // contribution, so each sample is 2/256 * (64 cos + 128 sin) = 0.5 cos + sin. The minus sign on
  // Im(k) yields a positive sine.
  spectrum[2 * k] = T(0.25) * n;      // Re(k): cosine of amplitude 0.5
  spectrum[2 * k + 1] = T(-0.5) * n;  // Im(k): + sine of amplitude 1
  const std::vector<T> x = Inverse(fft, spectrum, ZFFTLayout::Perm);
  for (int32_t j = 0; j < n; ++j) {
    const double angle = 2 * kPi * j * k / n;
    ASSERT_NEAR(x[j], 0.5 * std::cos(angle) + std::sin(angle), 1e3 * Precision<T>::kEpsilon) << "at " << j;
  }
}

TYPED_TEST(ZRealFFTTest, InverseOfForwardGivesTheSignalBackForEverySize) {
  using T = TypeParam;
  for (int32_t order = 1; order <= 16; ++order) {
    const int32_t n = 1 << order;
    ZRealFFT<T> fft(n);
    ASSERT_EQ(fft.Size(), n);
    ASSERT_EQ(fft.Order(), order);
    const std::vector<T> x = RandomSignal<T>(n, static_cast<uint32_t>(order));
    // Both directions run in place here, and a CCS spectrum is two values longer than the signal,
    // so the array must have N + 2 elements.
    Buffer<T> data(n + 2);
    for (ZFFTLayout layout : kLayouts) {
      SCOPED_TRACE(::testing::Message() << "N=" << n << " " << Name(layout));
      // The signal is copied afresh for each layout because the previous round trip left its
      // rounded samples in the array.
      std::copy(x.begin(), x.end(), data.get());
      fft.Forward(data.get(), data.get(), layout);
      fft.Inverse(data.get(), data.get(), layout);
      double worst = 0;
      for (int32_t j = 0; j < n; ++j) worst = std::max(worst, std::abs(static_cast<double>(data[j]) - x[j]));
      ASSERT_LE(worst, Precision<T>::kRoundTrip);
    }
  }
}

// One signal, three layouts: the same bins to the last bit, and the same
// samples back from each.
TYPED_TEST(ZRealFFTTest, LayoutsHoldTheSameBins) {
  using T = TypeParam;
  for (int32_t n : {2, 8, 512, 4096}) {
    SCOPED_TRACE(::testing::Message() << "N=" << n);
    ZRealFFT<T> fft(n);
    const std::vector<T> x = RandomSignal<T>(n, 99);
    const std::vector<T> perm = Forward(fft, x, ZFFTLayout::Perm);
    const std::vector<T> ccs = Forward(fft, x, ZFFTLayout::CCS);
    const std::vector<T> pack = Forward(fft, x, ZFFTLayout::Pack);
    ASSERT_EQ(ccs.size(), static_cast<size_t>(n + 2));
    EXPECT_EQ(perm[0], ccs[0]);
    EXPECT_EQ(perm[1], ccs[n]);
    EXPECT_EQ(ccs[1], T(0));
    EXPECT_EQ(ccs[n + 1], T(0));
    EXPECT_EQ(pack[0], ccs[0]);
    EXPECT_EQ(pack[n - 1], ccs[n]);
    // Inner bins share their index in Perm and CCS and sit one lower in Pack: Re(1) is at 2, 2 and
    // 1. The DC and Nyquist slots differ between layouts and are compared separately above.
    for (int32_t i = 2; i < n; ++i) {
      ASSERT_EQ(perm[i], ccs[i]) << "at " << i;
      ASSERT_EQ(pack[i - 1], ccs[i]) << "at " << i;
    }
    const std::vector<T> fromPerm = Inverse(fft, perm, ZFFTLayout::Perm);
    EXPECT_EQ(Inverse(fft, ccs, ZFFTLayout::CCS), fromPerm);
    EXPECT_EQ(Inverse(fft, pack, ZFFTLayout::Pack), fromPerm);
  }
}

// In place, off the alignment the plans were made for, or through a
// caller's misaligned work area: the same results as the plain call, and
// out-of-place sources are left untouched.
TYPED_TEST(ZRealFFTTest, PlacementAndAlignmentDoNotChangeResults) {
  using T = TypeParam;
  const int32_t n = 1024;
  ZRealFFT<T> fft(n);
  const std::vector<T> x = RandomSignal<T>(n, 5);
  // One extra element, so the work area that starts at element 1 still has the full WorkLength()
  // values.
  std::vector<T> callerWork(static_cast<size_t>(fft.WorkLength()) + 1);
  for (ZFFTLayout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    const std::vector<T> spectrum = Forward(fft, x, layout);
    // Later inverses are compared with these samples rather than with x, since a round trip
    // returns x only within rounding while placement must not change a single bit.
    const std::vector<T> samples = Inverse(fft, spectrum, layout);
    for (int32_t srcOffset : {0, 1, 3}) {
      for (int32_t dstOffset : {0, 1}) {
        for (bool ownWork : {true, false}) {
          SCOPED_TRACE(::testing::Message() << "offsets " << srcOffset << "/" << dstOffset << (ownWork ? " own" : " caller's")
                                            << " work");
          T* work = callerWork.data() + 1;  // never 32-byte aligned
          Buffer<T> a(n + 8), b(n + 8);
          T* src = a.get() + srcOffset;
          T* dst = b.get() + dstOffset;
          std::copy(x.begin(), x.end(), src);
          if (ownWork) {
            fft.Forward(src, dst, layout);
          } else {
            fft.Forward(src, dst, layout, work);
          }
          ASSERT_TRUE(std::equal(x.begin(), x.end(), src));
          ASSERT_TRUE(std::equal(spectrum.begin(), spectrum.end(), dst));
          if (ownWork) {
            // The arrays swap roles: the spectrum in dst is now the source and must survive, while
            // the samples overwrite src at its own offset.
            fft.Inverse(dst, src, layout);
          } else {
            fft.Inverse(dst, src, layout, work);
          }
          ASSERT_TRUE(std::equal(spectrum.begin(), spectrum.end(), dst));
          ASSERT_TRUE(std::equal(samples.begin(), samples.end(), src));
        }
      }
      Buffer<T> c(n + 8);
      T* inPlace = c.get() + srcOffset;
      std::copy(x.begin(), x.end(), inPlace);
      fft.Forward(inPlace, inPlace, layout);
      ASSERT_TRUE(std::equal(spectrum.begin(), spectrum.end(), inPlace)) << "in place, offset " << srcOffset;
      fft.Inverse(inPlace, inPlace, layout);
      ASSERT_TRUE(std::equal(samples.begin(), samples.end(), inPlace)) << "in place, offset " << srcOffset;
    }
  }
}

TYPED_TEST(ZRealFFTTest, ScalingFlagsDivideTheirDirection) {
  using T = TypeParam;
  const int32_t n = 64;
  const std::vector<T> x = RandomSignal<T>(n, 3);
  const std::vector<T> ones(n, T(1));
  const double tolerance = 1e3 * Precision<T>::kEpsilon;
  struct Case {
    ZFFTScaling scaling;
    double dcOfOnes;      // Re(0) of the forward transform of all ones
    double roundTripGain;  // inverse(forward(x)) / x
  };
  // With 64 ones the unscaled DC bin is 64; dividing forward by N gives 1, and dividing by sqrt(N)
  // gives 64 / 8 = 8. A round trip has gain 1 whenever the two directions together divide by N,
  // and gain 64 when neither divides.
  const Case cases[] = {
      {ZFFTScaling::None, n, n},
      {ZFFTScaling::InverseByN, n, 1},
      {ZFFTScaling::ForwardByN, 1, 1},
      {ZFFTScaling::BySqrtN, std::sqrt(double(n)), 1},
  };
  for (const Case& c : cases) {
    for (ZFFTLayout layout : kLayouts) {
      SCOPED_TRACE(::testing::Message() << "scaling " << static_cast<int>(c.scaling) << " " << Name(layout));
      ZRealFFT<T> fft(n, c.scaling);
      EXPECT_EQ(fft.Scaling(), c.scaling);
      EXPECT_NEAR(Forward(fft, ones, layout)[0], c.dcOfOnes, tolerance * n);
      const std::vector<T> back = Inverse(fft, Forward(fft, x, layout), layout);
      for (int32_t j = 0; j < n; ++j) ASSERT_NEAR(back[j], x[j] * c.roundTripGain, tolerance * n) << "at " << j;
    }
  }
  // Split evenly, the transform keeps the energy (Parseval): sum x^2 equals
  // the sum of |X(k)|^2 over all N bins, each inner bin standing for two.
  ZRealFFT<T> unitary(n, ZFFTScaling::BySqrtN);
  const std::vector<T> X = Forward(unitary, x, ZFFTLayout::Perm);
  double energy = 0, spectral = double(X[0]) * X[0] + double(X[1]) * X[1];
  for (T v : x) energy += double(v) * v;
  // In Perm, slots 2 to N - 1 hold just the real and imaginary parts of inner bins, so one loop
  // can count them twice. Slots 0 and 1, the DC and Nyquist values, have no mirror and were
  // counted once above.
  for (int32_t i = 2; i < n; ++i) spectral += 2.0 * X[i] * X[i];
  EXPECT_NEAR(spectral, energy, tolerance * n);
}

TYPED_TEST(ZRealFFTTest, SetUpAcceptsPowersOfTwoOnly) {
  using T = TypeParam;
  ZRealFFT<T> fft;
  EXPECT_EQ(fft.Size(), 0);
  EXPECT_EQ(fft.WorkLength(), 0);
  // Being a power of two is not enough: 1 and 2^25 are refused as well. INT32_MIN has a single bit
  // set, so a bit test made without checking the sign would let it through.
  for (int32_t size : {0, 1, 3, 12, 1000, -8, 1 << 25, INT32_MIN}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(fft.Setup(size));
    EXPECT_EQ(fft.Size(), 0);
    EXPECT_EQ(ZRealFFT<T>::WorkLengthFor(size), 0);
  }
  // An empty object leaves the arrays alone.
  std::vector<T> data(18, T(7));
  fft.Forward(data.data(), data.data() + 2, ZFFTLayout::Perm);
  fft.Inverse(data.data(), data.data() + 2, ZFFTLayout::CCS);
  EXPECT_EQ(data, std::vector<T>(18, T(7)));

  ASSERT_TRUE(fft.Setup(1024));
  EXPECT_EQ(fft.Order(), 10);
  EXPECT_EQ(fft.Scaling(), ZFFTScaling::InverseByN);
  EXPECT_GE(fft.WorkLength(), 2 * 1024 + 2);
  EXPECT_TRUE(fft.Setup(1024));  // unchanged: kept
  ASSERT_TRUE(fft.Setup(32, ZFFTScaling::None));
  EXPECT_EQ(fft.Size(), 32);
  // Neither direction divides with ZFFTScaling::None: 32 ones give a DC bin of 32, and the inverse
  // spreads that undivided to each sample.
  EXPECT_EQ(Inverse(fft, Forward(fft, std::vector<T>(32, T(1)), ZFFTLayout::Perm), ZFFTLayout::Perm)[5], T(32));
  EXPECT_FALSE(fft.Setup(48));  // a failed set-up empties the object
  EXPECT_EQ(fft.Size(), 0);

  ZRealFFT<T> moved(16);
  ZRealFFT<T> target(std::move(moved));
  // A moved-from transform reports size 0, like one never set up, and can be assigned to again, as
  // done below.
  EXPECT_EQ(moved.Size(), 0);
  EXPECT_EQ(target.Size(), 16);
  // Transforming after the move shows that the target took over working plans and not just the
  // size.
  EXPECT_EQ(Forward(target, std::vector<T>(16, T(1)), ZFFTLayout::Perm)[0], T(16));
  moved = std::move(target);
  EXPECT_EQ(moved.Size(), 16);
  EXPECT_EQ(target.Size(), 0);
  moved.Release();
  EXPECT_EQ(moved.Size(), 0);

  EXPECT_EQ(ZRealFFT<T>::SpectrumLength(64, ZFFTLayout::Perm), 64);
  EXPECT_EQ(ZRealFFT<T>::SpectrumLength(64, ZFFTLayout::CCS), 66);
  EXPECT_EQ(ZRealFFT<T>::SpectrumLength(64, ZFFTLayout::Pack), 64);
}

TEST(ZRealFFTSetUpTest, MeasuredPlansComputeTheSame) {
  ZRealFFT<float> estimated(256);
  ZRealFFT<float> measured(256, ZFFTScaling::InverseByN, ZFFTPlanning::Measure);
  ASSERT_EQ(measured.Size(), 256);
  const std::vector<float> x = RandomSignal<float>(256, 11);
  const std::vector<float> a = Forward(estimated, x, ZFFTLayout::Perm);
  const std::vector<float> b = Forward(measured, x, ZFFTLayout::Perm);
  // A small tolerance rather than equality: two kinds of planning need not agree to the last bit.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-4) << "at " << i;
}

// A transform planned forward only gives the both-ways plan's spectrum bit
// for bit; its inverse leaves the output alone until a Setup of the same
// size plans it, which then inverts as the other does.
TEST(ZRealFFTSetUpTest, AForwardOnlyPlanTransformsTheSameAndGainsItsInverseLater) {
  ZRealFFT<float> both(512);
  ZRealFFT<float> forward;
  ASSERT_TRUE(forward.SetupForward(512));
  EXPECT_EQ(forward.Size(), 512);
  const std::vector<float> x = RandomSignal<float>(512, 5);
  const std::vector<float> spectrum = Forward(both, x, ZFFTLayout::Perm);
  EXPECT_EQ(Forward(forward, x, ZFFTLayout::Perm), spectrum);
  std::vector<float> out(512, 7.0f);
  // Called directly, not through the helper, so that the 7s already in out show whether anything
  // was written.
  forward.Inverse(spectrum.data(), out.data(), ZFFTLayout::Perm);
  EXPECT_EQ(out, std::vector<float>(512, 7.0f));
  // The size is already 512, yet this call has work to do. A shortcut in Setup for an unchanged
  // size must also check that the inverse has been planned.
  ASSERT_TRUE(forward.Setup(512));
  std::vector<float> expected(512);
  both.Inverse(spectrum.data(), expected.data(), ZFFTLayout::Perm);
  forward.Inverse(spectrum.data(), out.data(), ZFFTLayout::Perm);
  EXPECT_EQ(out, expected);
}

// Planning is serialised by one process-wide lock: objects of both
// precisions made and destroyed on many threads at once all work.
TEST(ZRealFFTThreadsTest, ObjectsPlannedOnManyThreadsAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 24;
  std::atomic<int> failures{0};
  // Holds the threads until all have been started, so that their planning overlaps instead of
  // running one thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        // The 24 rounds exceed the 13 sizes, so each thread goes through all of them, and in the
        // same round neighbouring threads are one size apart.
        const int32_t n = 1 << (4 + (t + round) % 13);  // 16 .. 65536
        const int32_t k = n / 8;
        ZRealFFT<float> single(n);
        ZRealFFT<double> twin(n);
        std::vector<float> xs(n);
        std::vector<double> xd(n);
        for (int32_t j = 0; j < n; ++j) xd[j] = std::cos(2 * kPi * ((int64_t{j} * k) % n) / n), xs[j] = float(xd[j]);
        const std::vector<float> s = Forward(single, xs, ZFFTLayout::Perm);
        const std::vector<double> d = Forward(twin, xd, ZFFTLayout::Perm);
        // The cosine puts N/2 in Re(k), at index 2k in Perm; the next bin and DC should be near
        // zero. Limits scale with N as the bins do: at N = 16 the float limit is 0.016 around 8.
        if (std::abs(s[2 * k] - n / 2.0) > 1e-3 * n || std::abs(d[2 * k] - n / 2.0) > 1e-9 * n ||
            std::abs(s[2 * k + 2]) > 1e-3 * n || std::abs(d[0]) > 1e-9 * n) {
          failures.fetch_add(1);
        }
      }
    });
  }
  go.store(true);
  // Joining comes before the count is read, and before the atomics that the threads captured by
  // reference go out of scope.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

// One shared object, many threads transforming through it at once, each
// with its own work area: every result equals the one-thread result.
TEST(ZRealFFTThreadsTest, SharedObjectWithOneWorkAreaPerThread) {
  constexpr int kThreads = 8;
  constexpr int kSignals = 16;
  const int32_t n = 8192;
  // The object is const, so the threads use the overload that takes a work area; intermediate
  // values then go to memory that no other thread shares.
  const ZRealFFT<float> shared(n);
  std::vector<std::vector<float>> signals, spectra;
  {
    // The expected spectra come from a separate object, finished before the threads start;
    // afterwards signals and spectra are only read.
    ZRealFFT<float> reference(n);
    for (int s = 0; s < kSignals; ++s) {
      signals.push_back(RandomSignal<float>(n, 100u + s));
      spectra.push_back(Forward(reference, signals.back(), ZFFTLayout::Perm));
    }
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<float> work(static_cast<size_t>(shared.WorkLength()));
      Buffer<float> data(n);
      for (int round = 0; round < 40; ++round) {
        // The eight threads start at different signals, for example thread 3 at 21 mod 16 = 5, so
        // they push different data through the object together. Forty rounds take each thread
        // through all 16 signals at least twice.
        const int s = (t * 7 + round) % kSignals;
        std::copy(signals[s].begin(), signals[s].end(), data.get());
        shared.Forward(data.get(), data.get(), ZFFTLayout::Perm, work.data());
        // Exact equality, although the reference ran out of place and this runs in place:
        // placement must not alter the result, so a difference here points to interference between
        // threads.
        if (!std::equal(spectra[s].begin(), spectra[s].end(), data.get())) mismatches.fetch_add(1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace

}  // namespace real_fft_test
