// The level detector: follows a key signal with an envelope.
//
// The settings choose the averaging (none, an exact running mean of squares
// or a one-pole mean), the peak hold (none, a decaying hold or the exact
// window maximum), one of eight attack and eight release curves (two of
// each drawn by the user as speed shapes) and a release time that is fixed
// or follows the programme (six modes).
//
// One detector holds the configuration that all channels share; each channel
// has its own ZDynamicsDetectorState. Configure chooses the attack, release
// and release-time functions once, so the per-sample loop carries no mode
// dispatch: only the attack or release step is a call through a pointer
// (the default curves with the manual release time run a loop with their
// steps inlined; without level floor or cap that loop chooses attack or
// release in the logarithmic domain and the release levels' exponentials
// run as a float pass afterwards), and the release-time update does real
// work on every 16th sample only.
//
// Threads: Configure, ConfigureState and Reset run under the owner's
// processing lock, Process on the audio thread; the detector takes no lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZFilterState.h"
#include "dsp/ZRunningAverage.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"

class ZDynamicsDetector;
class ZLock;
struct ZDynamicsSettings;

// One channel of a detector. Zero-filled on creation; Reset clears it and
// ConfigureState prepares it for the detector's current configuration.
struct ZDynamicsDetectorState {
  ZDynamicsDetectorState() = default;
  ZDynamicsDetectorState(const ZDynamicsDetectorState&) = delete;
  ZDynamicsDetectorState& operator=(const ZDynamicsDetectorState&) = delete;

  // Levels, coefficients and counters to 0, the running mean and the hold
  // window cleared.
  void Reset();

  double holdLevel = 0.0;          // output of the averaging and decaying hold
  double envelope = 0.0;           // detector output (linear) at the block end
  double attackCoefficient = 0.0;  // copied by ConfigureState
  double releaseCoefficient = 0.0; // current release coefficient
  double releaseTime = 0.0;        // samples; the automatic modes' release time
  ZRunningAverage average;         // exact mean of squares
  ZFilterState window;             // exact peak hold
  uint8_t updateCounter = 0;       // calls of the release-time update, 0..15
  ZDynamicsDetector* owner = nullptr;
  ZAlignedArray<float, 8> levelBuffer;  // per-sample level for meters (gain stage)
  ZAlignedArray<float, 8> gainBuffer;   // per-sample gain for meters (gain stage)
};

class ZDynamicsDetector {
 public:
  // An attack or release step: the new envelope from the current one, the
  // key level, the coefficient, ln(target + 1e-15) and the logarithmic
  // envelope, which the logarithmic steps update.
  using StepFunction = double (*)(ZDynamicsDetectorState& state, double env, double target, double c,
                                  double logTarget, double& logEnv);
  // The release-time update, once per sample: the coefficient for the next
  // sample.
  using ReleaseTimeFunction = double (*)(const double* params, ZDynamicsDetectorState& state, double c,
                                         double env);

  // Rate 0, true RMS and true hold on, all numbers 0, both shapes the flat
  // line at 1, both curves empty; the functions are the defaults'.
  ZDynamicsDetector();
  ZDynamicsDetector(const ZDynamicsDetector&) = delete;
  ZDynamicsDetector& operator=(const ZDynamicsDetector&) = delete;

  // Both shapes to the line at 1 over a Y range of 0..4.
  void ResetShapes();
  // Derives every member from the detector part of the settings. A time
  // that is negative or not a number counts as 0; a mode out of range acts
  // as the default (attack and release "Fast", release time "Manual").
  // Compiles a shape when its custom mode is chosen and it changed.
  void Configure(const ZDynamicsSettings& settings);
  // Prepares a channel for the current configuration (after every
  // Configure and every Reset); gives the release-time mode.
  int32_t ConfigureState(ZDynamicsDetectorState& state);
  // Replaces count key values (non-negative powers, as a rule the squared
  // signal) by the detector's linear level, in place. Cost per sample: the
  // averaging and hold, a square root, a logarithm when a logarithmic step
  // is in use, one step call (for the default curves without floor or cap:
  // a few multiplies and adds, a share of a float exp pass per release
  // sample and a log per attack that a release follows); no allocation for
  // blocks up to 1024 samples, a pooled scratch buffer above.
  void Process(ZDynamicsDetectorState& state, float* key, int32_t count);
  // Process on two channels of this detector with blocks of the same
  // length, bit for bit the two calls; the default curves without floor or
  // cap, on blocks up to 1024 samples, run both recursions in one loop,
  // which overlaps their latencies (the recursion is the detector's
  // bound). Stack: 8 KB more than Process.
  void ProcessPair(ZDynamicsDetectorState& first, float* firstKey, ZDynamicsDetectorState& second,
                   float* secondKey, int32_t count);

  double SampleRate() const { return sampleRate_; }
  bool TrueRMS() const { return trueRMS_; }
  bool RmsOff() const { return rmsOff_; }
  double RmsSamples() const { return rmsSamples_; }
  bool TrueHold() const { return trueHold_; }
  int32_t HoldSamples() const { return holdSamples_; }
  double HoldDecay() const { return holdDecay_; }
  double AttackCoefficient() const { return attackCoefficient_; }
  double ManualReleaseCoefficient() const { return manualReleaseCoefficient_; }
  int32_t ReleaseTimeMode() const { return releaseTimeMode_; }
  const double* ReleaseTimeParams() const { return releaseTimeParams_; }

  ZEnvelope attackShape;   // user-drawn attack speed over the level difference
  ZEnvelope releaseShape;  // user-drawn release speed
  ZEnvelopeCurve attackCurve;
  ZEnvelopeCurve releaseCurve;
  // The owning module's lock, set by the owner; a dynamics engine hands it
  // to its side-chain equalizer. The detector does not take it.
  ZLock* updateLock = nullptr;

 private:
  // The default curves: linear attack, logarithmic release, the manual
  // release time.
  bool DefaultCurves() const;
  // The default curves with neither floor nor cap: the recursion that
  // chooses in the logarithmic domain.
  bool FastRoad() const;
  // Averaging, hold, square root and the exact peak hold, in place.
  void Condition(ZDynamicsDetectorState& state, float* key, int32_t count) const;
  // Condition's steps before and after the square root.
  void AverageAndHold(ZDynamicsDetectorState& state, float* key, int32_t count) const;
  void HoldExactPeaks(ZDynamicsDetectorState& state, float* key, int32_t count) const;

  double sampleRate_ = 0.0;
  bool trueRMS_ = true;
  bool rmsOff_ = false;
  double rmsSamples_ = 0.0;
  double rmsInputWeight_ = 0.0;
  double rmsDecay_ = 0.0;
  bool trueHold_ = true;
  bool limitLevel_ = false;
  double holdDecay_ = 0.0;
  int32_t holdSamples_ = 0;
  double attackCoefficient_ = 0.0;
  double levelFloor_ = 0.0;
  int32_t releaseTimeMode_ = 0;
  double manualReleaseCoefficient_ = 0.0;
  double releaseTimeParams_[6] = {};
  ReleaseTimeFunction releaseTimeFunction_;
  StepFunction attackFunction_;
  StepFunction releaseFunction_;
  bool attackIsLogarithmic_ = false;
  bool releaseIsLogarithmic_ = false;
};
