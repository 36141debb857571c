/*
 * Judges designed filter sections by their transfer function: coefficients are read back,
 * evaluated on the unit circle and compared with closed-form responses, so no audio is run through
 * them. Most design tests build a section at one common rate, probe it over a log-spaced frequency
 * grid and allow errors near rounding level. Others pin down the stored design values, the refusal
 * of unknown types and the Butterworth quality table. The last three tests share a fixture and
 * cover joining two sections into one fourth-order pair: when it is recomputed, when the running
 * states are cleared, and who owns the storage after copies and moves.
 */
#include "dsp/ZFilterSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "dsp/ZFilterButterworth.h"

namespace filter_section_test {

namespace {

using Complex = std::complex<double>;
using Type = ZFilterSectionType;

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// H(e^jw) of a designed section from its stored coefficients.
Complex Response(const ZFilterSection& s, double w) {
  // The feedback coefficients p1 and p2 are stored with the sign of the recursion, which adds
  // them, so the denominator subtracts them. At w = 0 both powers are 1 and the gain is (b0 + b1 +
  // b2) / (1 - p1 - p2).
  const Complex z1 = std::polar(1.0, -w);
  const Complex z2 = z1 * z1;
  return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.p1 * z1 - s.p2 * z2);
}

// Converts with kRate, so it only suits sections designed at that rate: 12000 Hz becomes pi/2.
double Magnitude(const ZFilterSection& s, double hz) { return std::abs(Response(s, 2.0 * kPi * hz / kRate)); }

ZFilterSection Designed(Type type, double gain, double hz, double q) {
  ZFilterSection s;
  s.Design(type, gain, hz, kRate, q);
  return s;
}

// Frequencies from 10 Hz to 0.45 of the rate, log-spaced.
std::vector<double> TestFrequencies() {
  std::vector<double> hz;
  // Gives 114 points. Stopping short of 24000 Hz keeps tan(w/2) finite where the tests map a probe
  // to the analog axis; at 0.45 of the rate it is still only about 6.3.
  for (double f = 10.0; f < 0.45 * kRate; f *= 1.07) hz.push_back(f);
  return hz;
}

// The analog prototypes the bilinear designs are taken from, as functions
// of the normalised analog frequency s = j*tan(w/2)/tan(w0/2).
Complex Prototype(Type type, double gain, double q, Complex s) {
  // The 40 makes A the square root of the linear gain, because the bell and shelf formulas apply
  // it twice. For the bell at its centre, s = j cancels s * s + 1 and leaves (A / q) * (A * q) = A
  // * A, so 12 dB gives A of about 2 and a gain of about 4.
  const double A = std::pow(10.0, gain / 40.0);
  const double rA = std::sqrt(A);
  switch (type) {
    case Type::Peak: return (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
    case Type::LowShelf: return A * (s * s + (rA / q) * s + A) / (A * s * s + (rA / q) * s + 1.0);
    case Type::HighShelf: return A * (A * s * s + (rA / q) * s + 1.0) / (s * s + (rA / q) * s + A);
    case Type::LowPass: return 1.0 / (s * s + s / q + 1.0);
    case Type::HighPass: return s * s / (s * s + s / q + 1.0);
    case Type::BandPass: return (s / q) / (s * s + s / q + 1.0);
    case Type::Notch: return (s * s + 1.0) / (s * s + s / q + 1.0);
    case Type::AllPass: return (s * s - s / q + 1.0) / (s * s + s / q + 1.0);
    case Type::BilinearLowPass: return 1.0 / (s + 1.0);
    // A type without a formula above expects a response of zero, so a new row in the test's table
    // needs its prototype added here as well.
    default: return 0.0;
  }
}

TEST(FilterSectionDesign, MagnitudeMatchesTheAnalogPrototypeUnderTheBilinearMap) {
  struct Case {
    Type type;
    double gain, hz, q;
  };
  // The low pass with a gain of 7 dB is deliberate: its prototype ignores the gain, so the design
  // has to ignore it too.
  const Case cases[] = {
      {Type::Peak, 9.0, 1000.0, 0.7},        {Type::Peak, -14.0, 120.0, 4.0},
      {Type::Peak, 3.0, 15000.0, 1.3},       {Type::LowShelf, 6.0, 200.0, 0.707},
      {Type::LowShelf, -12.0, 3000.0, 1.5},  {Type::HighShelf, 8.0, 6000.0, 0.707},
      {Type::HighShelf, -5.0, 400.0, 0.5},   {Type::LowPass, 0.0, 1000.0, 0.7071067812},
      {Type::LowPass, 7.0, 18000.0, 3.0},    {Type::HighPass, 0.0, 80.0, 0.5411961001},
      {Type::HighPass, 0.0, 9000.0, 2.0},    {Type::BandPass, 0.0, 2500.0, 1.0},
      {Type::BandPass, 0.0, 50.0, 10.0},     {Type::Notch, 0.0, 700.0, 2.0},
      {Type::AllPass, 0.0, 3000.0, 0.8},     {Type::AllPass, 0.0, 20.0, 0.3},
      {Type::BilinearLowPass, 0.0, 800.0, 1.0}, {Type::BilinearLowPass, 0.0, 16000.0, 1.0},
  };
  for (const Case& c : cases) {
    const ZFilterSection s = Designed(c.type, c.gain, c.hz, c.q);
    // Dividing by the warped design frequency puts a probe at c.hz exactly on s = j, which cancels
    // the bilinear map's frequency warping and lets the digital and analog magnitudes agree over
    // the whole grid.
    const double k0 = std::tan(kPi * c.hz / kRate);
    for (const double hz : TestFrequencies()) {
      const double w = 2.0 * kPi * hz / kRate;
      const double expected = std::abs(Prototype(c.type, c.gain, c.q, Complex(0.0, std::tan(w / 2.0) / k0)));
      const double got = std::abs(Response(s, w));
      // A stop band's deep zero is only resolved to the arithmetic's floor.
      EXPECT_NEAR(got, expected, 1e-9 * std::max(expected, 1e-3))
          << "type " << int(c.type) << " at " << c.hz << " Hz, probe " << hz;
    }
  }
}

TEST(FilterSectionDesign, BiquadsStoreTheirDesignValuesAndDirty) {
  ZFilterSection s;
  // A rate other than kRate shows that the section keeps the rate it was given.
  s.Design(Type::Peak, 4.5, 1234.0, 44100.0, 0.9);
  EXPECT_EQ(s.type, 0);
  EXPECT_EQ(s.gain, 4.5);
  EXPECT_EQ(s.frequency, 1234.0);
  EXPECT_EQ(s.sampleRate, 44100.0);
  EXPECT_EQ(s.q, 0.9);
  EXPECT_EQ(s.dirty, 1);
  EXPECT_DOUBLE_EQ(s.omega, 2.0 * kPi * 1234.0 / 44100.0);
  EXPECT_DOUBLE_EQ(s.cosOmega, std::cos(s.omega));
  // alpha is sin(omega) / (2 * q), and 2 * 0.9 is 1.8.
  EXPECT_DOUBLE_EQ(s.alpha, std::sin(s.omega) / 1.8);

  // First-order types leave gain, cosOmega and alpha alone and zero the
  // second-order coefficients.
  s.p2 = s.b2 = 0.25;
  // Cleared so that the check below proves the second design raises the flag again.
  s.dirty = 0;
  s.Design(Type::OnePoleLowPass, -20.0, 500.0, 44100.0, 3.0);
  EXPECT_EQ(s.gain, 4.5);
  // Still the value from 1234 Hz and a q of 0.9, not from the 500 Hz and 3.0 just passed in.
  EXPECT_DOUBLE_EQ(s.alpha, std::sin(2.0 * kPi * 1234.0 / 44100.0) / 1.8);
  EXPECT_EQ(s.p2, 0.0);
  EXPECT_EQ(s.b2, 0.0);
  EXPECT_EQ(s.dirty, 1);
}

// The Nyquist gain of the analog bell, which the Nyquist-matched bell keeps.
double AnalogNyquistGain(double gainDb, double w, double q) {
  // A plain amplitude gain with 20 in the exponent, the square of the A used in Prototype. The
  // result lies between 1 and G: a centre far below Nyquist leaves it near 1, and a centre at
  // Nyquist (w = pi) makes d zero and gives exactly G.
  const double G = std::pow(10.0, gainDb / 20.0);
  const double d = (w * w - kPi * kPi) * (w * w - kPi * kPi);
  return std::sqrt((d + G * w * w * kPi * kPi / (q * q)) / (d + w * w * kPi * kPi / (G * q * q)));
}

// The closed-form magnitude of the prescribed-Nyquist-gain bell (reference
// gain 1, bandwidth gain sqrt(G*G1)) in the analog variable tan(w/2), with
// the design's guard of 1e-8 on every gain difference.
double NyquistMatchedMagnitude(double gainDb, double w0, double q, double w) {
  const double eps = 1e-8;
  const double G = std::pow(10.0, gainDb / 20.0);
  const double G1 = AnalogNyquistGain(gainDb, w0, q);
  // The squared gain at the band edges, since the edge gain is the geometric mean of G and G1.
  // With G = 4 and G1 = 1 it is 4, an edge gain of 2.
  const double GB2 = G * G1;
  const double F = std::fabs(G * G - GB2) + eps, G00 = std::fabs(G * G - 1.0) + eps;
  const double F00 = std::fabs(GB2 - 1.0) + eps, G01 = std::fabs(G * G - G1) + eps;
  const double G11 = std::fabs(G * G - G1 * G1) + eps, F11 = std::fabs(GB2 - G1 * G1) + eps;
  const double F01 = std::fabs(GB2 - G1) + eps;
  const double centre2 = std::sqrt(G11 / G00) * std::pow(std::tan(w0 / 2.0), 2.0);
  // For a boost both differences are negative and for a cut both are positive, so the root is real
  // either way. At 0 dB it would be 0 / 0, so this reference is only usable for gains clearly away
  // from zero.
  const double bandwidth = std::sqrt((GB2 - G * G) / (1.0 - GB2)) * w0 / (q * std::sqrt(G));
  const double width = (1.0 + std::sqrt(F00 / F11) * centre2) * std::tan(bandwidth / 2.0);
  const double C = F11 * width * width - 2.0 * centre2 * (F01 - std::sqrt(F00 * F11));
  const double D = 2.0 * centre2 * (G01 - std::sqrt(G00 * G11));
  const double A2 = (C + D) / F, B2 = (G * G * C + GB2 * D) / F;
  const double t2 = std::pow(std::tan(w / 2.0), 2.0);
  // At t2 = 0 the quotient is 1, and as t2 grows without bound it tends to G1, which are the two
  // prescribed end gains.
  return std::sqrt((std::pow(centre2 - G1 * t2, 2.0) + B2 * t2) / (std::pow(centre2 - t2, 2.0) + A2 * t2));
}

// Finds w in [lo, hi] where |H(w)|^2 crosses level, |H|^2 - level
// changing sign across the interval.
double Crossing(const ZFilterSection& s, double level, double lo, double hi) {
  auto f = [&](double w) { return std::norm(Response(s, w)) - level; };
  // The direction is read once at lo, so one bisection serves rising and falling edges, for boosts
  // and cuts alike. On a rising edge a midpoint below the level replaces lo; on a falling edge it
  // replaces hi.
  const bool rising = f(lo) < 0.0;
  // Far more halvings than a double can resolve over an interval shorter than pi; the surplus
  // rounds change nothing of note.
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    ((f(mid) < 0.0) == rising ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(FilterSectionDesign, NyquistMatchedBellMeetsItsPrescribedGains) {
  struct Case {
    double gain, hz, q;
  };
  const Case cases[] = {{12.0, 1000.0, 0.7}, {12.0, 9000.0, 1.0}, {-12.0, 6000.0, 2.0}, {18.0, 15000.0, 0.8},
                        {-9.0, 300.0, 3.0},  {6.0, 19000.0, 4.0}};
  for (const Case& c : cases) {
    const ZFilterSection s = Designed(Type::PeakAnalog, c.gain, c.hz, c.q);
    const double w0 = 2.0 * kPi * c.hz / kRate;
    const double G = std::pow(10.0, c.gain / 20.0);
    const double G1 = AnalogNyquistGain(c.gain, w0, c.q);
    // The small guard added to every gain difference moves the results by
    // about 1e-8 relative.
    EXPECT_NEAR(std::abs(Response(s, 0.0)), 1.0, 1e-7) << c.hz;
    EXPECT_NEAR(std::abs(Response(s, kPi)), G1, 1e-7 * G1) << c.hz;
    EXPECT_NEAR(std::abs(Response(s, w0)), G, 1e-7 * G) << c.hz;
    // The band edges sit where the gain is sqrt(G*G1), as far apart as the
    // bandwidth the design prescribes.
    const double GB2 = G * G1;
    // The gain has its extreme at w0 and falls back towards 1 on one side and G1 on the other, so
    // splitting the range there leaves a crossing of the level in each part. The ends stay just
    // inside 0 and pi.
    const double w1 = Crossing(s, GB2, 1e-9, w0);
    const double w2 = Crossing(s, GB2, w0, kPi - 1e-9);
    const double A = std::sqrt(G);
    const double bandwidth = std::sqrt((G * G1 - G * G) / (1.0 - G * G1)) * w0 / (c.q * A);
    EXPECT_NEAR(w2 - w1, bandwidth, 1e-6 * bandwidth) << c.hz;
    for (const double hz : TestFrequencies()) {
      const double w = 2.0 * kPi * hz / kRate;
      const double expected = NyquistMatchedMagnitude(c.gain, w0, c.q, w);
      EXPECT_NEAR(std::abs(Response(s, w)), expected, 1e-9 * expected) << c.hz << " probe " << hz;
    }
  }
}

// Near 0 dB the gain differences that the matched design divides by vanish, so the plain bell's
// coefficients are expected instead. The comparison is exact because both must come from the same
// arithmetic, while the section still reports its own type, 1.
TEST(FilterSectionDesign, NyquistMatchedBellNearZeroDecibelsIsThePlainBell) {
  for (const double gain : {0.0, 1e-5, -1e-5}) {
    const ZFilterSection analog = Designed(Type::PeakAnalog, gain, 2500.0, 1.2);
    const ZFilterSection plain = Designed(Type::Peak, gain, 2500.0, 1.2);
    EXPECT_EQ(analog.b0, plain.b0);
    EXPECT_EQ(analog.b1, plain.b1);
    EXPECT_EQ(analog.b2, plain.b2);
    EXPECT_EQ(analog.p1, plain.p1);
    EXPECT_EQ(analog.p2, plain.p2);
    EXPECT_EQ(analog.type, 1);
  }
  const ZFilterSection identity = Designed(Type::PeakAnalog, 0.0, 2500.0, 1.2);
  EXPECT_EQ(identity.b0, 1.0);
  // With b0 = 1 the numerator becomes 1 - p1 * z1 - p2 * z2, identical to the denominator, so a 0
  // dB bell passes the signal unchanged rather than nearly so.
  EXPECT_EQ(identity.b1, -identity.p1);
  EXPECT_EQ(identity.b2, -identity.p2);
}

TEST(FilterSectionDesign, ComplementaryFirstOrderTypesSumToOne) {
  struct Pair {
    Type low, high;
  };
  for (const Pair p : {Pair{Type::PoleZeroLowPass, Type::PoleZeroHighPass},
                       Pair{Type::BilinearLowPass, Type::BilinearHighPass}}) {
    for (const double hz : {5.0, 100.0, 1000.0, 8000.0, 20000.0}) {
      const ZFilterSection low = Designed(p.low, 0.0, hz, 1.0);
      const ZFilterSection high = Designed(p.high, 0.0, hz, 1.0);
      // A shared pole is what lets the two outputs add up: over the common denominator, the summed
      // numerators must equal 1 - p1 * z1.
      ASSERT_EQ(low.p1, high.p1);
      for (const double probe : TestFrequencies()) {
        const double w = 2.0 * kPi * probe / kRate;
        // The complex responses are added before the magnitude is taken, so a phase mismatch
        // between the halves fails as well.
        EXPECT_NEAR(std::abs(Response(low, w) + Response(high, w) - 1.0), 0.0, 1e-12) << hz << " " << probe;
      }
    }
  }
}

TEST(FilterSectionDesign, FirstOrderGainsAtTheBandEnds) {
  struct Case {
    Type type;
    double dc, nyquist;  // negative: not checked
  };
  const Case cases[] = {
      {Type::OnePoleLowPass, 1.0, -1.0},  {Type::OnePoleHighPass, 0.0, 1.0},
      {Type::OnePoleAllPass, 1.0, 1.0},   {Type::PoleZeroLowPass, 1.0, -1.0},
      {Type::PoleZeroHighPass, 0.0, -1.0}, {Type::BilinearLowPass, 1.0, 0.0},
      {Type::BilinearHighPass, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    for (const double hz : {0.5, 30.0, 2000.0, 17000.0}) {
      const ZFilterSection s = Designed(c.type, 0.0, hz, 1.0);
      EXPECT_NEAR(std::abs(Response(s, 0.0)), c.dc, 1e-12) << int(c.type) << " " << hz;
      if (c.nyquist >= 0.0) {
        EXPECT_NEAR(std::abs(Response(s, kPi)), c.nyquist, 1e-12) << int(c.type) << " " << hz;
      }
    }
  }
  // The one-pole all-pass is flat everywhere.
  const ZFilterSection allPass = Designed(Type::OnePoleAllPass, 0.0, 700.0, 1.0);
  for (const double probe : TestFrequencies()) EXPECT_NEAR(Magnitude(allPass, probe), 1.0, 1e-12);
}

TEST(FilterSectionDesign, OnePoleLowPassAtAVeryLowFrequency) {
  const ZFilterSection s = Designed(Type::OnePoleLowPass, 0.0, 1e-3, 1.0);
  EXPECT_LT(s.b0, 1e-6);
  EXPECT_GT(s.p1, 1.0 - 1e-6);
  // Exact equality requires b0 to match 1 - p1 as a double computes it. That difference is below
  // 1e-6 here, so a single step of p1, about 1.1e-16, already shifts the gain at zero frequency by
  // more than 1e-10.
  EXPECT_EQ(s.b0 / (1.0 - s.p1), 1.0);
}

// Design stores its arguments and raises dirty before it rejects the type, so after the exception
// the section holds the new design values, bad type included, beside the old coefficients.
TEST(FilterSectionDesign, InvalidTypesAreRefusedAndKeepTheOldCoefficients) {
  for (const int32_t bad : {16, -1, 1000}) {
    ZFilterSection s = Designed(Type::LowPass, 0.0, 1000.0, 0.7);
    const double oldB0 = s.b0, oldP1 = s.p1;
    s.dirty = 0;
    try {
      s.Design(bad, 3.0, 500.0, 44100.0, 2.0);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message(), ZString("Invalid filter type.")) << bad;
    }
    EXPECT_EQ(s.type, bad);
    EXPECT_EQ(s.frequency, 500.0);
    EXPECT_EQ(s.sampleRate, 44100.0);
    EXPECT_EQ(s.q, 2.0);
    EXPECT_EQ(s.gain, 3.0);
    EXPECT_DOUBLE_EQ(s.alpha, std::sin(s.omega) / 4.0);
    EXPECT_EQ(s.dirty, 1);
    EXPECT_EQ(s.b0, oldB0);
    EXPECT_EQ(s.p1, oldP1);
  }
  // The biquad design alone knows no first-order type.
  for (const Type first : {Type::OnePoleLowPass, Type::OnePoleHighPass, Type::OnePoleAllPass,
                           Type::PoleZeroLowPass, Type::BilinearHighPass}) {
    // Design accepts these types, so the section is valid; only the direct call to DesignBiquad
    // refuses them.
    ZFilterSection s = Designed(first, 0.0, 1000.0, 1.0);
    EXPECT_THROW(s.DesignBiquad(1.0), ZException) << int(first);
  }
}

TEST(FilterSectionDesign, ButterworthTable) {
  for (int32_t n = 1; n <= kButterworthMaxSections; ++n) {
    const ZButterworthRow& row = ButterworthSectionTable[n - 1];
    EXPECT_EQ(row.sections, n);
    for (int32_t k = 1; k <= 10; ++k) {
      // Row n holds the quality factors of n second-order sections, highest first, and zeros after
      // them. For n = 2, k = 1 the angle is 3 * pi / 8, giving 1.30656; k = 2 uses pi / 8, giving
      // 0.54120.
      const double expected = k <= n ? 1.0 / (2.0 * std::cos((2.0 * (n - k) + 1.0) * kPi / (4.0 * n))) : 0.0;
      // Half a unit in the tenth decimal, plus a small margin for the formula's own rounding.
      EXPECT_NEAR(row.q[k - 1], expected, 5.1e-11) << n << " " << k;
      if (k > 1 && k <= n) {
        EXPECT_GT(row.q[k - 2], row.q[k - 1]);
      }
    }
  }
  EXPECT_EQ(ButterworthSectionTable[0].q[0], 0.7071067812);
  EXPECT_EQ(ButterworthSectionTable[1].q[0], 1.3065629649);
  EXPECT_EQ(ButterworthSectionTable[1].q[1], 0.5411961001);
  EXPECT_EQ(ButterworthSectionTable[9].q[0], 6.3727474216);
  EXPECT_EQ(ButterworthSectionTable[9].q[9], 0.5015460992);
}

TEST(FilterSectionDesign, ButterworthCascadesAreMaximallyFlat) {
  const double cutoff = 3000.0;
  const double k0 = std::tan(kPi * cutoff / kRate);
  for (int32_t n = 1; n <= kButterworthMaxSections; ++n) {
    for (const Type type : {Type::LowPass, Type::HighPass}) {
      std::vector<ZFilterSection> cascade(n);
      for (int32_t k = 0; k < n; ++k) cascade[k].Design(type, 0.0, cutoff, kRate, ButterworthSectionTable[n - 1].q[k]);
      for (const double hz : TestFrequencies()) {
        double got = 1.0;
        for (const ZFilterSection& s : cascade) got *= Magnitude(s, hz);
        const double ratio = std::tan(kPi * hz / kRate) / k0;
        // n second-order sections form a filter of order 2n, whose squared magnitude is 1 / (1 +
        // ratio^(4n)). At the cutoff the ratio is 1, so the cascade gives 0.7071 for every n; the
        // high pass mirrors this by inverting the ratio.
        const double power = std::pow(type == Type::LowPass ? ratio : 1.0 / ratio, 4.0 * n);
        const double expected = 1.0 / std::sqrt(1.0 + power);
        // The stored quality factors carry ten decimals.
        EXPECT_NEAR(got, expected, 1e-8 * std::max(expected, 1e-3)) << n << " " << hz;
      }
    }
  }
}

class FilterSectionPairing : public ::testing::Test {
 protected:
  void SetUp() override {
    first.Design(Type::LowPass, 0.0, 2000.0, kRate, 0.9);
    second.Design(Type::Peak, 6.0, 5000.0, kRate, 1.5);
    // Values other than zero, so that the clearing done by the first combination is visible.
    firstState = {0.1, 0.2, 0.3, 0.4};
    secondState = {0.5, 0.6, 0.7, 0.8};
  }
  ZFilterSection first, second;
  ZFilterSectionState firstState, secondState;
};

TEST_F(FilterSectionPairing, FirstCombinationAllocatesZeroesStatesAndBuildsMatrices) {
  ZFilterPairCoefficients* pair = first.CombineWith(second, &firstState, &secondState);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(first.pairBlock, pair);
  for (const ZFilterSectionState& st : {firstState, secondState}) {
    EXPECT_EQ(st.y1, 0.0);
    EXPECT_EQ(st.x1, 0.0);
    EXPECT_EQ(st.y2, 0.0);
    EXPECT_EQ(st.x2, 0.0);
  }
  // The change flag moves on: combining clears it in both sections and raises it in the pair built
  // from them.
  EXPECT_EQ(first.dirty, 0);
  EXPECT_EQ(second.dirty, 0);
  ASSERT_NE(first.blockMatrix, nullptr);
  ASSERT_NE(second.blockMatrix, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first.blockMatrix) % 32, 0u);
  EXPECT_EQ(pair->dirty, 1);
  // The pair is the product of the two sections.
  for (const double hz : TestFrequencies()) {
    const double w = 2.0 * kPi * hz / kRate;
    const Complex z = std::polar(1.0, -w);
    // Both polynomials are evaluated from the highest power inwards. The product of two
    // second-order sections has order four, and its feedback terms keep the sections' sign
    // convention, hence the subtraction from 1.
    const Complex num = pair->c0 + z * (pair->c1 + z * (pair->c2 + z * (pair->c3 + z * pair->c4)));
    const Complex den = 1.0 - z * (pair->f1 + z * (pair->f2 + z * (pair->f3 + z * pair->f4)));
    const Complex expected = Response(first, w) * Response(second, w);
    EXPECT_NEAR(std::abs(num / den - expected), 0.0, 1e-9 * std::abs(expected)) << hz;
  }
}

TEST_F(FilterSectionPairing, CachedUntilEitherSectionIsRedesigned) {
  ZFilterPairCoefficients* pair = first.CombineWith(second, &firstState, &secondState);
  const double c0 = pair->c0;
  // A marker that only a recomputation would overwrite.
  pair->c0 = 42.0;
  // Stands in for a running filter's history, which later combinations must leave alone.
  firstState.y1 = 0.5;
  EXPECT_EQ(first.CombineWith(second, &firstState, &secondState), pair);
  EXPECT_EQ(pair->c0, 42.0);
  EXPECT_EQ(firstState.y1, 0.5);

  // Redesigned with identical arguments, so only the dirty flag can trigger the recomputation, and
  // c0 must return to exactly its earlier value. The same pointer coming back shows that the block
  // is reused.
  second.Design(Type::Peak, 6.0, 5000.0, kRate, 1.5);
  EXPECT_EQ(first.CombineWith(second, &firstState, &secondState), pair);
  EXPECT_EQ(pair->c0, c0);
  EXPECT_EQ(firstState.y1, 0.5);  // only the first combination zeroes

  pair->c0 = 42.0;
  // The same check for the other partner: either section's flag on its own is enough.
  first.Design(Type::LowPass, 0.0, 2000.0, kRate, 0.9);
  first.CombineWith(second, &firstState, &secondState);
  EXPECT_EQ(pair->c0, c0);
}

TEST_F(FilterSectionPairing, CopiesOwnTheirStorage) {
  first.CombineWith(second, &firstState, &secondState);
  first.pairable = 1;
  ZFilterSection copy = first;
  ASSERT_NE(copy.pairBlock, nullptr);
  EXPECT_NE(copy.pairBlock, first.pairBlock);
  EXPECT_EQ(copy.pairBlock->c2, first.pairBlock->c2);
  EXPECT_EQ(copy.pairable, 1);
  ASSERT_NE(copy.blockMatrix, nullptr);
  // blockMatrix points into the section's own blockArea, up to three elements in. A pointer copied
  // as it stands would still refer to the source's storage, so each copy has to set its own.
  EXPECT_GE(copy.blockMatrix, copy.blockArea);
  EXPECT_LT(copy.blockMatrix, copy.blockArea + 4);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(copy.blockMatrix[i], first.blockMatrix[i]) << i;

  std::vector<ZFilterSection> sections;
  sections.push_back(std::move(copy));
  sections.resize(9);  // moves the first element again
  // The move hands the pair block over and leaves null behind, so the block has one owner. Reading
  // the moved-from section is intended here.
  EXPECT_EQ(copy.pairBlock, nullptr);
  ASSERT_NE(sections[0].pairBlock, nullptr);
  EXPECT_EQ(sections[0].pairBlock->c2, first.pairBlock->c2);
  EXPECT_GE(sections[0].blockMatrix, sections[0].blockArea);
  EXPECT_LT(sections[0].blockMatrix, sections[0].blockArea + 4);
  // The new elements are undesigned, zero sections.
  EXPECT_EQ(sections[8].b0, 0.0);
  EXPECT_EQ(sections[8].blockMatrix, nullptr);
  EXPECT_EQ(sections[8].pairBlock, nullptr);
}

}  // namespace

}  // namespace filter_section_test
