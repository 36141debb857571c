// The key filter of a level detector: shapes the signal a dynamics
// processor or a signal follower measures, in a fixed order:
//   psycho-acoustic weighting -> K-weighting (ITU-R BS.1770) -> low-pass
//   -> high-pass -> side-chain equalizer -> quadrature rectifier -> gain.
// The modulators call it the equalizer base (ZEqualizerBase).
//
// The filter owns the designs; the user owns one ZSideChainFilterState per
// channel and the buffers. The owner serialises every call (load,
// SetSampleRate, UpdateBandLimits, ResetChannel, Process); band edits of the
// equalizer only set its NeedsUpdate flag and the next Process redesigns
// under the equalizer's Lock, which it only tries: a block that finds it
// held skips the equalizer stage and the next one designs.
//
// Stored keys (Store): "EnabledSideChain", with band limits "SideChainMinF",
// "SideChainMaxF", "SideChainResonance", "SideChainMaxQ", "SideChainGain";
// then "DynamicsPsychoAcousticPrefiltering",
// "DynamicsPsychoAcousticPrefilteringITU1770", "ThreePhaseFiltering",
// "SideChainEqEnabled" and, when that is on, the sub-item "SideChainEq".
// Band-limit frequencies are in Hz.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/ZSideChainEqualizer.h"
#include "dsp/ZAllPassPairBank.h"
#include "dsp/ZFilterSection.h"

struct ZStoreContext;

// One channel's running states; a new record is silence.
struct ZSideChainFilterState {
  ZFilterSectionState lowPass{};
  ZFilterSectionState highPass{};
  // Made by ZSideChainFilter::ConfigureState; null runs no equalizer.
  std::unique_ptr<ZSideChainEqState> equalizer;
  ZFilterSectionState preFilter[4] = {};
  ZFilterSectionState kWeighting[2] = {};
  ZAllPassPairState quadrature{};
};

class ZSideChainFilter {
 public:
  static constexpr double kDefaultMinimumHz = 20.0;
  static constexpr double kDefaultMaximumHz = 20000.0;
  static constexpr double kDefaultResonance = 0.7071067811865476;
  static constexpr double kDefaultMaxQ = 0.5;
  static constexpr int32_t kEqualizerBands = 6;

  explicit ZSideChainFilter(void* owner = nullptr);
  virtual ~ZSideChainFilter();
  ZSideChainFilter(const ZSideChainFilter&) = delete;
  ZSideChainFilter& operator=(const ZSideChainFilter&) = delete;

  // Defaults, the equalizer's owner, six bands in series and their default
  // layout; no designs (sampleRate 0).
  void Initialize(void* owner);
  // The ten settings to their defaults; designs and the equalizer stay.
  void SetDefaults();
  // Bidirectional store; the five band-limit keys only withBandLimits.
  void Store(const ZStoreContext& context, bool withBandLimits);
  // Designs every stage for the rate; a rate below 1 only stores it.
  // Configuration threads; a few transcendental functions per section.
  void SetSampleRate(double rate);
  // Redesigns the two band-limit sections after a band-limit edit.
  void UpdateBandLimits(double rate);
  // Gives the channel its equalizer state, sized for the most sections six
  // bands yield. Allocates; call it at set-up for every channel record.
  void ConfigureState(ZSideChainFilterState& state) const;
  // Zeroes every running state of a channel; frees nothing.
  void ResetChannel(ZSideChainFilterState& state);
  // The equalizer's redesign after a settings load.
  void AfterLoad();
  // False when Process would only copy.
  bool IsActive() const;

  // One channel's block; input may be output. The rectifier runs only with
  // allowThreePhase and threePhase. Cost: per sample about 5 multiplies and
  // adds per running section, 12 more for the rectifier; no allocation or
  // lock except the equalizer's redesign under its Lock when flagged.
  void Process(ZSideChainFilterState& state, const float* input, float* output, int32_t count,
               bool allowThreePhase);

  bool enabled = false;
  double minimumFrequency = kDefaultMinimumHz;
  double maximumFrequency = kDefaultMaximumHz;
  double resonance = kDefaultResonance;
  double maxQ = kDefaultMaxQ;
  double gain = 1.0;
  bool psychoAcoustic = false;
  bool itu1770 = false;
  bool threePhase = false;
  bool equalizerEnabled = false;
  // Blocks whose equalizer stage found the equalizer's lock busy and ran
  // unequalized (audio thread; read when no block runs).
  int64_t equalizerSkips = 0;
  ZSideChainEqualizer equalizer;

  double sampleRate = 0.0;
  ZFilterSection lowPass;
  ZFilterSection highPass;
  bool lowPassActive = false;
  bool highPassActive = false;
  ZFilterSection preFilter[4];
  int32_t preFilterCount = 4;
  ZFilterSection kWeighting[2];
  int32_t kWeightingCount = 2;
  ZAllPassPairBank quadrature;

 private:
  void DesignPreFilter(double rate);
  void DesignKWeighting(double rate);
  void RunRectifier(ZSideChainFilterState& state, const float* input, float* output, int32_t count);
};
