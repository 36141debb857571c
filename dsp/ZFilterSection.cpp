/*
 * Turns a filter type, gain, frequency, rate and quality into difference-equation coefficients,
 * and caches the combined product of two neighbouring sections. Design solves the first-order
 * types itself and hands the rest to DesignBiquad through the stored cosOmega, alpha, omega and q.
 * Both raise dirty, which CombineWith reads together with a snapshot of the coefficients to decide
 * whether its pair still holds. The pair lives on the heap, but the block matrix sits inside the
 * record, so copies and moves must re-aim blockMatrix at their own storage.
 */
#include "dsp/ZFilterSection.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/ZException.h"
#include "dsp/kernels/ZFilterKernels.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
// 10^(gain/40) as exp(gain * ln(10)/40).
constexpr double kDbToAmplitude = 0.05756462732485114;
// Pole-zero low-pass: zero at -Z, K*(1+Z) = 1 for unity gain at DC.
constexpr double kPoleZeroK = 0.8848307453347383;
constexpr double kPoleZeroZ = 0.13015964383300485;
constexpr double kPoleZeroOneMinusK = 0.11516925466526173;
// Keeps the Nyquist-gain design away from 0/0 when gains coincide.
constexpr double kPeakEps = 1e-8;

[[noreturn]] void ThrowInvalidType() { throw ZException(ZString("Invalid filter type.")); }

// Copies a built block matrix into another record's own aligned storage.
double* CopyMatrix(const double* source, double* area, int32_t count) {
  if (source == nullptr) return nullptr;
  // The source pointer cannot be reused: it points into the other record, and the aligned start
  // may lie at a different offset in this one.
  double* target = ZFilterAlignedBlock(area);
  std::memcpy(target, source, sizeof(double) * count);
  return target;
}

}  // namespace

double* ZFilterAlignedBlock(double* area) {
  const auto address = reinterpret_cast<uintptr_t>(area);
  // Rounds up to a multiple of 32: an address ending in 0x08 becomes one ending in 0x20. An array
  // aligned to 8 bytes loses at most 24 bytes, which the four spare doubles of each area cover.
  return reinterpret_cast<double*>((address + 31u) & ~uintptr_t{31u});
}

ZFilterPairCoefficients::ZFilterPairCoefficients(const ZFilterPairCoefficients& other) { *this = other; }

ZFilterPairCoefficients& ZFilterPairCoefficients::operator=(const ZFilterPairCoefficients& other) {
  if (this == &other) return *this;
  c0 = other.c0, c1 = other.c1, c2 = other.c2, c3 = other.c3, c4 = other.c4;
  f1 = other.f1, f2 = other.f2, f3 = other.f3, f4 = other.f4;
  dirty = other.dirty;
  std::memcpy(sources, other.sources, sizeof sources);
  blockMatrix = CopyMatrix(other.blockMatrix, blockArea, 48);
  return *this;
}

ZFilterSection::ZFilterSection(const ZFilterSection& other) { *this = other; }

ZFilterSection::ZFilterSection(ZFilterSection&& other) noexcept { *this = std::move(other); }

ZFilterSection::~ZFilterSection() { ReleasePair(); }

ZFilterSection& ZFilterSection::operator=(const ZFilterSection& other) {
  if (this == &other) return *this;
  // Allocated before anything is changed, so a failed allocation leaves this section as it was.
  ZFilterPairCoefficients* pair = other.pairBlock ? new ZFilterPairCoefficients(*other.pairBlock) : nullptr;
  ReleasePair();
  gain = other.gain, frequency = other.frequency, sampleRate = other.sampleRate, q = other.q;
  b0 = other.b0, p1 = other.p1, b1 = other.b1, p2 = other.p2, b2 = other.b2;
  dirty = other.dirty, pairable = other.pairable, pairUnused = other.pairUnused, type = other.type;
  cosOmega = other.cosOmega, alpha = other.alpha, omega = other.omega;
  blockMatrix = CopyMatrix(other.blockMatrix, blockArea, 24);
  pairBlock = pair;
  return *this;
}

ZFilterSection& ZFilterSection::operator=(ZFilterSection&& other) noexcept {
  if (this == &other) return *this;
  ReleasePair();
  gain = other.gain, frequency = other.frequency, sampleRate = other.sampleRate, q = other.q;
  b0 = other.b0, p1 = other.p1, b1 = other.b1, p2 = other.p2, b2 = other.b2;
  dirty = other.dirty, pairable = other.pairable, pairUnused = other.pairUnused, type = other.type;
  cosOmega = other.cosOmega, alpha = other.alpha, omega = other.omega;
  // The matrix lies inside the record and is copied even in a move; only the heap pair changes
  // hands.
  blockMatrix = CopyMatrix(other.blockMatrix, blockArea, 24);
  pairBlock = other.pairBlock;
  other.pairBlock = nullptr;
  return *this;
}

void ZFilterSection::ReservePair() {
  if (pairBlock != nullptr) return;
  pairBlock = new ZFilterPairCoefficients();
  // Tells CombineWith that the states still hold two separate histories and need zeroing at the
  // first pairing.
  pairUnused = 1;
}

void ZFilterSection::ReleasePair() {
  delete pairBlock;
  pairBlock = nullptr;
  pairUnused = 0;
}

void ZFilterSection::Design(int32_t newType, double newGain, double newFrequency, double newSampleRate,
                            double newQ) {
  type = newType;
  frequency = newFrequency;
  sampleRate = newSampleRate;
  q = newQ;
  omega = newFrequency * kTwoPi / newSampleRate;
  dirty = 1;

  const double e = std::exp(-omega);
  switch (static_cast<ZFilterSectionType>(newType)) {
    case ZFilterSectionType::OnePoleLowPass:
      b0 = 1.0 - e, b1 = 0.0, p1 = e;
      break;
    case ZFilterSectionType::OnePoleHighPass:
      b0 = (1.0 + e) / 2.0, b1 = -(1.0 + e) / 2.0, p1 = e;
      break;
    case ZFilterSectionType::OnePoleAllPass:
      b0 = e, b1 = -1.0, p1 = e;
      break;
    case ZFilterSectionType::PoleZeroLowPass:
      b0 = kPoleZeroK * (1.0 - e), b1 = kPoleZeroZ * kPoleZeroK * (1.0 - e), p1 = e;
      break;
    case ZFilterSectionType::PoleZeroHighPass:
      b0 = kPoleZeroK * e + kPoleZeroOneMinusK;
      b1 = -(kPoleZeroZ * kPoleZeroK * (1.0 - e) + e);
      p1 = e;
      break;
    case ZFilterSectionType::BilinearLowPass:
    case ZFilterSectionType::BilinearHighPass: {
      const double s = std::sin(omega);
      const double c = std::cos(omega);
      // Gives p1 = (1-t)/(1+t) with t = tan(omega/2), without calling tan. At omega = pi/2, s = 1,
      // c = 0 and m = 0.5, so p1 = 0 and the low-pass has b0 = b1 = 0.5.
      const double m = 1.0 / (1.0 + s + c);
      p1 = (1.0 - s + c) * m;
      if (newType == static_cast<int32_t>(ZFilterSectionType::BilinearLowPass)) {
        b0 = b1 = s * m;
      } else {
        b0 = 1.0 - s * m;
        b1 = -((1.0 - s + c) * m + s * m);
      }
      break;
    }
    // Unknown types land here too and throw inside DesignBiquad. The return skips the zeroing of
    // p2 and b2 below, which is meant for the first-order types.
    default:
      cosOmega = std::cos(omega);
      alpha = std::sin(omega) / (2.0 * newQ);
      gain = newGain;
      DesignBiquad(std::exp(newGain * kDbToAmplitude));
      return;
  }
  // Clears second-order terms left by an earlier biquad design of the same record.
  p2 = 0.0;
  b2 = 0.0;
}

void ZFilterSection::DesignBiquad(double A) {
  dirty = 1;
  const double c = cosOmega;
  const double a = alpha;
  double n0, n1, n2, d0, d1, d2;
  // The denominator shared by the pass, stop and all-pass types.
  auto plainDenominator = [&] { d0 = 1.0 + a, d1 = -2.0 * c, d2 = 1.0 - a; };

  switch (type) {
    case 0:
      // At the centre frequency the gain is (a*A)/(a/A) = A*A; 6 dB gives A about 1.413 and a gain
      // of about 1.995.
      n0 = 1.0 + a * A, n1 = -2.0 * c, n2 = 1.0 - a * A;
      d0 = 1.0 + a / A, d1 = -2.0 * c, d2 = 1.0 - a / A;
      break;
    case 1: {
      // Near 0 dB, G and G1 both approach 1 and the ratio under DW's root tends to 0/0, so the
      // plain bell of case 0 is used.
      if (std::fabs(A - 1.0) <= 1e-5) {
        n0 = 1.0 + a * A, n1 = -2.0 * c, n2 = 1.0 - a * A;
        d0 = 1.0 + a / A, d1 = -2.0 * c, d2 = 1.0 - a / A;
        break;
      }
      // Prescribed Nyquist gain (reference gain 1, bandwidth gain
      // sqrt(G*G1)), the Nyquist gain G1 taken from the analog prototype.
      const double w = omega;
      const double G = A * A;
      const double w2 = w * w;
      const double d = (w2 - kPiSquared) * (w2 - kPiSquared);
      // Squared gain of the analog bell at omega = pi, which is half the sample rate.
      const double H = (d + G * w2 * kPiSquared / (q * q)) / (d + w2 * kPiSquared / (G * q * q));
      const double G1 = std::sqrt(H);
      const double GG1 = G * G1;
      const double F = std::fabs(G * G - GG1) + kPeakEps;
      const double G00 = std::fabs(G * G - 1.0) + kPeakEps;
      const double F00 = std::fabs(GG1 - 1.0) + kPeakEps;
      const double G01 = std::fabs(G * G - G1) + kPeakEps;
      const double G11 = std::fabs(G * G - G1 * G1) + kPeakEps;
      const double F11 = std::fabs(GG1 - G1 * G1) + kPeakEps;
      const double F01 = std::fabs(GG1 - G1) + kPeakEps;
      const double t = std::tan(w / 2.0);
      const double W2 = std::sqrt(G11 / G00) * t * t;
      // With the frequency below half the rate, a boost has 1 < G1 < G, so both differences in the
      // ratio are negative; for a cut both are positive. Either way the root gets a positive
      // value.
      const double DW =
          (1.0 + std::sqrt(F00 / F11) * W2) * std::tan(std::sqrt((GG1 - G * G) / (1.0 - GG1)) * (w / 2.0) / (q * A));
      const double Cq = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt(F00 * F11));
      const double Dq = 2.0 * W2 * (G01 - std::sqrt(G00 * G11));
      const double Aq = std::sqrt((Cq + Dq) / F);
      const double Bq = std::sqrt((G * G * Cq + GG1 * Dq) / F);
      // At DC numerator and denominator both sum to 4*W2, a gain of 1; at Nyquist the alternating
      // sums are 4*G1 and 4, a gain of G1.
      n0 = G1 + W2 + Bq, n1 = -2.0 * (G1 - W2), n2 = G1 + W2 - Bq;
      d0 = 1.0 + W2 + Aq, d1 = -2.0 * (1.0 - W2), d2 = 1.0 + W2 - Aq;
      break;
    }
    case 2: {
      // These terms give a gain of A*A at DC and 1 at Nyquist.
      const double k = 2.0 * std::sqrt(A) * a;
      n0 = A * ((A + 1.0) - (A - 1.0) * c + k);
      n1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
      n2 = A * ((A + 1.0) - (A - 1.0) * c - k);
      d0 = (A + 1.0) + (A - 1.0) * c + k;
      d1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
      d2 = (A + 1.0) + (A - 1.0) * c - k;
      break;
    }
    case 3: {
      // The low shelf with the sign of c turned round, so the gain is 1 at DC and A*A at Nyquist.
      const double k = 2.0 * std::sqrt(A) * a;
      n0 = A * ((A + 1.0) + (A - 1.0) * c + k);
      n1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
      n2 = A * ((A + 1.0) + (A - 1.0) * c - k);
      d0 = (A + 1.0) - (A - 1.0) * c + k;
      d1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
      d2 = (A + 1.0) - (A - 1.0) * c - k;
      break;
    }
    case 4:
      n0 = n2 = (1.0 - c) / 2.0, n1 = 1.0 - c;
      plainDenominator();
      break;
    case 5:
      n0 = n2 = (1.0 + c) / 2.0, n1 = -(1.0 + c);
      plainDenominator();
      break;
    case 8:
      n0 = a, n1 = 0.0, n2 = -a;
      plainDenominator();
      break;
    case 9:
      n0 = 1.0, n1 = -2.0 * c, n2 = 1.0;
      plainDenominator();
      break;
    case 10:
      // The numerator is the denominator in reverse order, which makes the magnitude 1 at every
      // frequency.
      n0 = 1.0 - a, n1 = -2.0 * c, n2 = 1.0 + a;
      plainDenominator();
      break;
    default:
      ThrowInvalidType();
  }
  // Normalises by d0; the feedback terms change sign because the difference equation adds them.
  b0 = n0 / d0;
  p1 = -d1 / d0;
  b1 = n1 / d0;
  p2 = -d2 / d0;
  b2 = n2 / d0;
}

ZFilterPairCoefficients* ZFilterSection::CombineWith(ZFilterSection& next, ZFilterSectionState* stateOfSection,
                                                     ZFilterSectionState* stateOfNext) {
  const double sources[10] = {b0, p1, b1, p2, b2, next.b0, next.p1, next.b1, next.p2, next.b2};
  // Ten compares: the cached pair stays while both sections hold what it
  // was made from (bitwise, so a NaN coefficient recombines every call).
  if (dirty == 0 && next.dirty == 0 && pairBlock != nullptr && pairUnused == 0 &&
      std::memcmp(sources, pairBlock->sources, sizeof sources) == 0) {
    return pairBlock;
  }
  // A pair already in use that is merely out of date skips this, so a redesign while running keeps
  // the signal history.
  if (pairBlock == nullptr || pairUnused != 0) {
    if (pairBlock == nullptr) pairBlock = new ZFilterPairCoefficients();
    pairUnused = 0;
    // The two records now hold one fourth-order history.
    *stateOfSection = ZFilterSectionState{};
    *stateOfNext = ZFilterSectionState{};
  }
  // Rebuilding clears dirty, which lets a later call with unchanged coefficients return the cached
  // pair early.
  if (blockMatrix == nullptr || dirty != 0) zkernel::BuildSectionBlockTable(this);
  if (next.blockMatrix == nullptr || next.dirty != 0) zkernel::BuildSectionBlockTable(&next);
  zkernel::CombineFilterSections(pairBlock, this, &next);
  std::memcpy(pairBlock->sources, sources, sizeof sources);
  return pairBlock;
}
