// The band weights of the panorama and mid/side crossovers. Each band k
// gets a left (or mid) weight A[k] and a right (or side) weight B[k]; the
// weights of all bands sum to the input exactly.
//
//   Design(n, p, midSide)  n - 1 split positions p: A[0] = 1, B[n-1] = 1,
//                          A[i+1] = 1 - p[i], B[i] = p[i], each side scaled
//                          to sum w (0.5 mid/side, 1 panorama). With the
//                          band count of the previous design the old weights
//                          are kept for a ramp and every band flagged
//   Reset()                the next design jumps (no ramp)
//   ProcessBand(b, l, r, lo, ro, n)  band b of one stereo pair (outputs
//                          may be the inputs): panorama lo = l * A[b],
//                          ro = r * B[b]; mid/side m = (l + r) * A[b],
//                          d = (l - r) * B[b], lo = m + d, ro = m - d. A
//                          flagged band ramps from the previous weights
//                          once and clears its flag. Audio thread: a
//                          multiply or two per sample, no allocation
//
// Design runs under the plug-in's lock; with an unchanged band count it
// allocates nothing (a few dozen flops).
#pragma once

#include <cstdint>
#include <vector>

class ZPanoramaCrossover {
 public:
  void Design(int32_t bandCount, const double* positions, bool midSide);
  void Reset();
  void ProcessBand(int32_t band, const float* l, const float* r, float* lo, float* ro, int32_t n);

  int32_t BandCount() const { return bandCount_; }
  bool MidSide() const { return midSide_; }
  std::vector<double> A, B, PreviousA, PreviousB;
  std::vector<uint8_t> WeightsChanged;

 private:
  int32_t bandCount_ = 0;
  bool midSide_ = false;
};
