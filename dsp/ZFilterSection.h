// The one filter record of the framework: a first- or second-order
// recursive section in double precision, designed from a type, a gain in dB,
// a frequency and a sample rate in Hz and a quality factor.
//
// Every filter (crossovers, side-chain and weighting filters, equalizer
// bands, all-pass chains, anti-alias cascades) is an array of sections run
// by the cascade kernels (dsp/kernels/ZFilterKernels.h) over float blocks.
//
// Difference equation, feedback stored with the sign that is added:
//   y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] + p1*y[n-1] + p2*y[n-2]
// First-order types leave p2 and b2 at 0.
//
// A value-initialised record (ZFilterSection s{}, or any std::vector of
// them) is a valid undesigned section with all coefficients 0. The record
// owns the cached fourth-order product with its successor (pairBlock) and
// frees it with itself. Copies are deep: the copy points at its own block
// storage and owns its own copy of the pair.
//
// One thread at a time designs and runs a section with its states; the
// record has no lock. Coefficients may be shared by several channels, each
// with its own ZFilterSectionState records.
#pragma once

#include <cstdint>

// The history of one section for one channel, owned by the caller; all zero
// is silence. In a cascade section k+1's x1, x2 equal section k's y1, y2.
// When two sections run as one combined pair, the first record holds the
// pair's y1, x1, y2, x2 and the second its y3, x3, y4, x4.
struct ZFilterSectionState {
  double y1 = 0.0;
  double x1 = 0.0;
  double y2 = 0.0;
  double x2 = 0.0;
};

// The section types, as stored in ZFilterSection::type.
enum class ZFilterSectionType : int32_t {
  Peak = 0,
  PeakAnalog = 1,  // bell whose Nyquist gain matches the analog prototype
  LowShelf = 2,
  HighShelf = 3,
  LowPass = 4,
  HighPass = 5,
  OnePoleLowPass = 6,
  OnePoleHighPass = 7,
  BandPass = 8,  // 0 dB peak
  Notch = 9,
  AllPass = 10,
  OnePoleAllPass = 11,
  PoleZeroLowPass = 12,
  PoleZeroHighPass = 13,  // 1 minus PoleZeroLowPass
  BilinearLowPass = 14,
  BilinearHighPass = 15,  // 1 minus BilinearLowPass
};

// The fourth-order product of two neighbouring sections, a heap block owned
// by the first of them:
//   y = c0*x[n] + ... + c4*x[n-4] + f1*y[n-1] + ... + f4*y[n-4]
struct ZFilterPairCoefficients {
  ZFilterPairCoefficients() = default;
  ZFilterPairCoefficients(const ZFilterPairCoefficients& other);
  ZFilterPairCoefficients& operator=(const ZFilterPairCoefficients& other);

  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
  double f1 = 0.0, f2 = 0.0, f3 = 0.0, f4 = 0.0;
  // 1 after a new combination: the block matrix must be rebuilt.
  uint8_t dirty = 0;
  // The coefficients the pair was combined from (b0, p1, b1, p2, b2 of the
  // first section, then of the second): a pair whose sections no longer
  // hold them is combined again, whatever their redesign flags say (a
  // block road may have cleared those when it built a section's matrix).
  double sources[10] = {};
  // Storage for the 48-double four-sample matrix, which starts at the first
  // 32-byte boundary inside it.
  double blockArea[48 + 4] = {};
  // Into blockArea; null until the matrix has been built once.
  double* blockMatrix = nullptr;
};

struct ZFilterSection {
  ZFilterSection() = default;
  ZFilterSection(const ZFilterSection& other);
  ZFilterSection(ZFilterSection&& other) noexcept;
  ZFilterSection& operator=(const ZFilterSection& other);
  ZFilterSection& operator=(ZFilterSection&& other) noexcept;
  ~ZFilterSection();

  // Stores the design values, computes omega = 2*pi*frequency/sampleRate,
  // sets dirty and computes the coefficients. Frequencies, rates and q are
  // used as given: callers keep the frequency below half the rate and q
  // above 0. A type outside 0..15 throws ZException "Invalid filter type."
  // after storing the new design values (the old coefficients stay).
  // Cost: a few transcendental functions; configuration threads only.
  void Design(int32_t type, double gain, double frequency, double sampleRate, double q);
  void Design(ZFilterSectionType type, double gain, double frequency, double sampleRate, double q) {
    Design(static_cast<int32_t>(type), gain, frequency, sampleRate, q);
  }

  // The second-order designs (types 0..5 and 8..10) from the stored
  // cosOmega, alpha, omega and q and the amplitude A = 10^(gain/40). Any
  // other type throws ZException "Invalid filter type.". Design calls it.
  void DesignBiquad(double A);

  // The cached product of this section with the next one of the cascade.
  // Recomputed only when either section was redesigned since; the first
  // call allocates the block (the one allocation of the filter road) and
  // zeroes both states, which from then on hold the pair's history. Builds
  // either section's block matrix when it has none or is dirty.
  ZFilterPairCoefficients* CombineWith(ZFilterSection& next, ZFilterSectionState* stateOfSection,
                                       ZFilterSectionState* stateOfNext);

  // Makes the pair block ahead of the first pairing, for a section that a
  // cascade may run paired, so that its first paired run allocates nothing;
  // that run still zeroes both states. Nothing once a block exists.
  // Configuration threads.
  void ReservePair();

  // Frees the cached pair (it is rebuilt on its next use).
  void ReleasePair();

  double gain = 0.0;        // dB; written by the biquad designs only
  double frequency = 0.0;   // Hz
  double sampleRate = 0.0;  // Hz
  double q = 0.0;
  double b0 = 0.0;
  double p1 = 0.0;  // -a1/a0
  double b1 = 0.0;
  double p2 = 0.0;  // -a2/a0
  double b2 = 0.0;
  // 1 after every design; cleared when the block matrix is rebuilt.
  uint8_t dirty = 0;
  // On the first section of a cascade: 1 lets the cascade kernel run
  // neighbouring sections as combined fourth-order pairs.
  uint8_t pairable = 0;
  // 1 while pairBlock was reserved but no pairing has used it yet.
  uint8_t pairUnused = 0;
  int32_t type = 0;
  double cosOmega = 0.0;  // biquad types only
  double alpha = 0.0;     // sin(omega)/(2*q); biquad types only
  double omega = 0.0;     // 2*pi*frequency/sampleRate
  // Storage for the 24-double four-sample matrix, which starts at the first
  // 32-byte boundary inside it.
  double blockArea[24 + 4] = {};
  // Into blockArea; null until the matrix has been built once.
  double* blockMatrix = nullptr;
  // Owned; null until CombineWith first pairs this section with the next.
  ZFilterPairCoefficients* pairBlock = nullptr;
};

// The first 32-byte boundary inside a block area.
double* ZFilterAlignedBlock(double* area);
