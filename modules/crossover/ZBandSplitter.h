// The crossover module ("BandSplit", settings id "BandSplitter", class id
// "ZBandSplitter", category "Filter"): splits its input into BandCount
// bands, one output group per band, by frequency ("Analog", "Analog LP",
// "Linear-phase", "Hybrid"), by the Level value ("Level"), by stereo
// position ("Panorama", "Mid/Side") or per spectral component ("Spectrum",
// "Tonal/Transient"; the reserved items act as the latter); every band
// then gets its mute or its gain.
//
// Band slots: M = the container's lane count (6 without one) band slots,
// M - 1 band limits and M gains, mutes and solos; BandCount =
// min(output groups, M), fixed at set-up.
//
//   ResetForSetup    states for the channels and bands, every design sized
//                    and built for the current settings (set-up side)
//   ResetProcessing  the split set up for the current mode: analog designs
//                    and same-size FIR redesigns in place; a FIR bank or a
//                    spectral crossover that needs new storage is built by
//                    the settings' change listener and swapped in here; a
//                    latency change fires the latency event and restarts
//                    the FIR states. Audio thread: no allocation, no free
//   ProcessBasicPlugin  the bands of the effective mode (ZBandSplitter-
//                    Processing.cpp)
//
// Settings: the parameters, "Mute" + slot for a muted slot (value 1), and
// an "Analyzer" item kept as loaded.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/crossover/ZFIRCrossover.h"
#include "dsp/spectral/ZFFTFilter.h"
#include "dsp/spectral/ZSpectralCrossover.h"
#include "dsp/spectral/ZSplitLevels.h"
#include "gui/ZGraphMarker.h"
#include "modules/common/ZBlockRamp.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/multiband/ZBandLimitParameter.h"
#include "plugin/multiband/ZPanoramaCrossover.h"

class ZDataNode;
struct ZModuleType;
struct ZPluginDescription;

// A FIR bank with its per-channel states, built whole off the audio thread.
struct ZBandSplitterFIR {
  ZFIRCrossover bank;
  std::vector<std::unique_ptr<ZFFTFilterStates>> states;
  int32_t bandCount = 0;
  int32_t length = 0;
  int32_t type = -1;  // 1 "Analog LP", 2 "Linear-phase", 3 "Hybrid"

  void SizeStates(int32_t channels, int32_t maxBlock);
  void ClearStates();
  int32_t Latency() const { return bank.FilterCount() > 0 ? (length + bank.Band(0).FftSize()) / 2 : 0; }
};

class ZBandSplitter : public ZAudioPlugin {
 public:
  enum Mode : int32_t {
    kAnalog = 0,
    kAnalogLP = 1,
    kLinearPhase = 2,
    kHybrid = 3,
    kLevel = 4,
    kPanorama = 5,
    kMidSide = 6,
    kSpectrum = 7,
    kTonalTransient = 8,
  };
  static constexpr int32_t kModeCount = 13;
  static constexpr int32_t kMaxSlots = 32;

  explicit ZBandSplitter(const ZPluginCreationRecord& record);
  ~ZBandSplitter() override;

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginLatency() const override { return Latency; }
  int32_t GetPluginTailSize() const override;
  void Store(const ZStoreContext& context) override;
  // The first-order analog split with every band at 0 dB, none muted, no
  // latency (ZBandSplitterPass.cpp).
  bool SplitSumsToInput() const override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);
  static const char* const kModeNames[kModeCount];

  ZListParameter CrossoverMode;
  ZListParameter Slope;
  ZRampedGainParameter LevelValue;
  ZPercentParameter LevelSlope;
  ZTimeParameter TransientRelease;
  ZTimeParameter TransientResolution;
  ZPercentParameter Smoothing;
  ZPercentParameter SpectralResolution;
  ZDecibelParameter Tone;
  std::vector<std::unique_ptr<ZBandLimitParameter>> BandLimits;
  std::vector<std::unique_ptr<ZDecibelParameter>> BandGains;

  int32_t Latency = 0;
  int32_t PreviousLatency = -1;
  int32_t EffectiveMode = 0;
  int32_t BandCount = -1;
  // Per band slot; bytes, so that the audio thread reads whole values.
  std::vector<uint8_t> MuteFlags;
  std::vector<uint8_t> SoloFlags;

  ZAnalogCrossover IIRCrossover;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> IIRStates;
  ZSplitLevels LevelEdges;
  ZGraphMarker LevelMarker;
  ZPanoramaCrossover StereoSplitter;

  const ZBandSplitterFIR* FIR() const { return fir_.get(); }
  const ZSpectralCrossover* Spectral() const { return spectral_.get(); }
  // The split mode the settings ask for (reserved items as "Tonal/Transient").
  int32_t RequestedMode() const { return std::min(CrossoverMode.Get(), static_cast<int32_t>(kTonalTransient)); }
  // Recomputes the solo flags from the mute flags.
  void UpdateSoloFlags();

 private:
  // What a FIR bank or a spectral crossover for the current settings needs.
  struct FIRRequest {
    int32_t type = -1;
    int32_t length = 0;
  };
  FIRRequest FIRFor(int32_t mode) const;
  void BandFrequencies(double* frequencies) const;
  void BandPositions(double* positions) const;
  ZSpectralCrossoverSettings SpectralSettings(int32_t mode) const;
  int32_t SpectralFFTSize() const;
  void DesignFIR(ZBandSplitterFIR& fir, const FIRRequest& request, ZAnalogCrossover& analog) const;
  int32_t MaxBlock() const;

  void SetupCrossover(int32_t mode);
  void AssignLimitDisplay();
  // Builds what the next ResetProcessing needs but cannot allocate
  // (user-interface or set-up thread).
  void PrepareStandby();
  void SettingsChanged(ZParameterEventPayload* payload);

  // Modes of ProcessBasicPlugin.
  void ProcessFrequency(float* const* inputs, float* const* outputs, int32_t n);
  // ProcessFrequency's analog road for a stereo pair whose outputs are not
  // the other channel's input: every band of both channels in one call,
  // each channel's bands bit for bit those of the channel road.
  void ProcessAnalogStereo(float* const* inputs, float* const* outputs, int32_t n);
  void ProcessLevel(float* const* inputs, float* const* outputs, int32_t n);
  void ProcessStereo(float* const* inputs, float* const* outputs, int32_t n);
  void ProcessSpectral(float* const* inputs, float* const* outputs, int32_t n);
  void FinishBand(int32_t band, float* const* outputs, int32_t n);
  void FinishBandChannel(int32_t band, float* output, int32_t n);
  // Whether the band's finish can change it: muted, or its gain away from
  // 0 dB (or not a number, which the finish leaves as it is).
  bool BandAltered(int32_t band) const {
    const auto b = static_cast<size_t>(band);
    return MuteFlags[b] != 0 || !(std::fabs(BandGains[b]->Processing()) < 1e-10);
  }
  // While the host passes the bands through: the input on band 0, silence
  // on the others, true. The first split block after restarts the analog
  // states from zero; false then (ZBandSplitterPass.cpp).
  bool PassBands(float* const* inputs, float* const* outputs, int32_t n);
  bool bandsPassed_ = false;

  std::unique_ptr<ZBandSplitterFIR> fir_, firStandby_, firRetired_;
  std::unique_ptr<ZSpectralCrossover> spectral_, spectralStandby_, spectralRetired_;
  bool spectralConfigured_ = false;
  ZRampSource levelRamp_;
  double levelProcessing_ = 0.5;
  const double markerZero_ = 0.0;
  std::unique_ptr<ZDataNode> analyzer_;
};
