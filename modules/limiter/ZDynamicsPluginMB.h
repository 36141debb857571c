// The multiband limiter ("CeilingStageMB", class id "ZCeilingStageMB",
// category "Dynamics"): the multiband base runs six limiter modules in
// relative-threshold mode as its bands and a saturation module (its ceiling
// variant) as the post stage on the sum, under the group "Saturation".
//
// The band thresholds lie on a line across the spectrum. With n bands in
// use, g the offset for n bands (0, -3, -5, -6, -6.7, -7.2 dB for 1..6),
// s the slope in dB over 20 Hz .. 20 kHz and lo, hi a band's edges in
// log10 Hz (20 Hz and 20 kHz at the ends, the crossover limits between):
//
//   m = s ((lo + hi)/2 - log10 20)/3 + o,   o = g - s for s < 0, else g
//
// so the lowest point of the line is g. With D = sum of 10^((T + m)/20)
// over the bands (T a band's "threshold"):
//   "Manual"                              threshold scale 1, output 1
//   "Automatic output gain compensation"  threshold scale 1, output 1/D
//   "Automatic threshold compensation"    threshold scale 1/D, so the band
//                                         threshold amplitudes add up to 1
//
//   PrepareBlock     the base's, then the band update above; a band limiter
//                    resets (rebuilds its curve before its next block)
//                    only when an offset, the scale or the output factor
//                    moved by 1e-10 or more. Audio thread: a few products
//                    and one power per band; no allocation
//   GetOutputCeiling the post stage's ceiling while it runs, else none
//   Store            the base's keys, then "LimiterSlope" (written unless
//                    -3 dB) and "LimiterMode" (by name; a missing key keeps
//                    the mode)
//
// A stored parameter name "Threshold" is read as "Saturation - Threshold".
#pragma once

#include <cstdint>
#include <memory>

#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/limiter/ZLimiterModeValue.h"
#include "params/ZFormattedParameters.h"
#include "plugin/multiband/ZAudioPluginMB.h"

struct ZModuleType;
struct ZPluginDescription;

class ZDynamicsPluginMB : public ZAudioPluginMB {
 public:
  static constexpr int32_t kBandLimiterCount = 6;
  static constexpr double kDefaultSlopeDb = -3.0;

  explicit ZDynamicsPluginMB(const ZPluginCreationRecord& record);
  ~ZDynamicsPluginMB() override;

  void DefineParameters() override;
  void PrepareBlock(int32_t samples) override;
  double GetOutputCeiling() const override;
  void Store(const ZStoreContext& context) override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The band offsets, the threshold scale and the output factor from the
  // slope and mode (the per-block step; public for the editor and tests).
  void UpdateBandThresholds();
  // The threshold offset of n bands in use (1..6), dB.
  static double BandCountOffsetDb(int32_t n);

  ZDynamicsPlugin& Limiter(int32_t i) const { return static_cast<ZDynamicsPlugin&>(Band(i)); }

  // Every band limiter's threshold is multiplied by it (they point here).
  double ThresholdScale = 1.0;
  ZLimiterModeValue LimiterMode;
  ZFormattedParameter Slope;
};
