// A tapering window of N floats with its sum and sum of squares, which the
// FFT blocks need to normalise overlap-add and spectra. Values w(n) for
// n = 0 .. N-1 with M = N - 1, computed in double and stored as float:
//
//   0 "Rectangular"  1
//   1 "Hamming"      0.53836 - 0.46164 cos(2 pi n / M)
//   2 "Hann"         0.5 - 0.5 cos(2 pi n / M)
//   3 "Blackman"     0.42 - 0.5 cos(2 pi n / M) + 0.08 cos(4 pi n / M)
//   4 "Cosine"       sin(pi n / M)
//   5 "Lanczos"      sin(x) / x, x = 2n / M - 1 (radians, -1 .. 1); 1 at x = 0
//   6 "Bartlett"     2n / M up to the middle, 2 - 2n / M after it
//   7 "Gauss"        exp(-0.5 (5 (n - M/2) / M)^2)
//   8 "Kaiser"       I0(b sqrt(max(0, 1 - 4 (n - N/2)^2 / N^2))) / I0(b)
//
// Hann, Blackman and Bartlett come from the platform's window primitives,
// which leave arrays of fewer than 3 values at 1. Every type gives 1 for a
// window of one value.
//
// Kaiser: attenuation A = parameter (dB), a = 0 below 20 dB, else
// 0.0551 A - 0.47937 (half of the design rule 0.1102 (A - 8.7)), b = 2a;
// I0 is the power series of the modified Bessel function, cut after at most
// 25 terms or when a term's square falls below 1e-8 of the sum. The window
// is centred on N/2 (integer division), so that an odd window is symmetric
// around its middle value and an even one is the periodic form.
//
// Complementary windows: for h = N/2, w(n) = 1 - w(n + h) for n < h, so
// that two copies shifted by h sum to exactly 1 (overlap-add resynthesis).
//
// Generating allocates when the window grows: configuration only.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZWindowFunction {
 public:
  enum Type : int32_t {
    kRectangular = 0,
    kHamming = 1,
    kHann = 2,
    kBlackman = 3,
    kCosine = 4,
    kLanczos = 5,
    kBartlett = 6,
    kGauss = 7,
    kKaiser = 8,
  };
  static constexpr int32_t kTypeCount = 9;
  // The attenuation every owner starts its Kaiser window with.
  static constexpr double kDefaultKaiserAttenuationDb = 170.0;

  // The name under which settings offer a type ("Hann"); null outside 0 .. 8.
  static const char* TypeName(int32_t type);
  // Kaiser's a for an attenuation in dB (8.88763 at 170 dB).
  static double KaiserAlpha(double attenuationDb);
  // The n values of a window into w, as Generate fills them (parameter: the
  // Kaiser attenuation), for owners that keep the values in storage of
  // their own; a type outside 0 .. 8 leaves w unwritten. No allocation.
  static void FillValues(float* w, int32_t n, int32_t type, double parameter);

  // Hann, no values, parameter 170 dB.
  ZWindowFunction() = default;
  ZWindowFunction(const ZWindowFunction&) = delete;
  ZWindowFunction& operator=(const ZWindowFunction&) = delete;

  // Builds the window: stores type and size, resizes the values (capacity
  // the next power of two; 0 or less frees them), fills them and computes
  // the sums. A size below 1 stops after the resize; a type outside 0 .. 8
  // raises "Unknown signal window type." after the type and size are
  // stored, leaving the values unwritten.
  void Generate(int32_t size, int32_t type, bool complementary);
  // Generate, only when size or type differ from the stored ones; a new
  // complementary flag or parameter alone keeps the values.
  void Ensure(int32_t size, int32_t type, bool complementary);

  const float* Samples() const { return samples_.Data(); }
  int32_t Size() const { return size_; }
  int32_t Type() const { return type_; }
  float Sum() const { return sum_; }
  float SumOfSquares() const { return sumOfSquares_; }
  // The Kaiser window's sidelobe attenuation in dB; read by Generate.
  double Parameter() const { return parameter_; }
  void SetParameter(double attenuationDb) { parameter_ = attenuationDb; }

 private:
  ZAlignedArray<float> samples_;
  int32_t type_ = kHann;
  int32_t size_ = 0;
  float sum_ = 0.0f;
  float sumOfSquares_ = 0.0f;
  double parameter_ = kDefaultKaiserAttenuationDb;
};
