// The help texts of a modulator's own parameters, in the framework's help
// mark-up. One text for Phase and one for Interval size serve all three
// blocks that have them; the follower's Bandpass Q text serves the
// envelope's too. The detector times take theirs from the framework's
// named texts.
#pragma once

namespace zlfohelp {

extern const char* const kFrequency;
extern const char* const kSideChain;
extern const char* const kFollowerLFOModulation;
extern const char* const kFollowerLevelMin;
extern const char* const kFollowerLevelMax;
extern const char* const kFollowerDelay;
extern const char* const kPhase;
extern const char* const kIntervalSize;
extern const char* const kFollowerThreshold;
extern const char* const kFollowerBandPassMin;
extern const char* const kFollowerBandPassMax;
extern const char* const kBandPassQ;
extern const char* const kPitchModulation;
extern const char* const kTransientModulation;
extern const char* const kEnvelopeLFOModulation;
extern const char* const kEnvelopeTrigger;
extern const char* const kEnvelopeThresholdOn;
extern const char* const kEnvelopeThresholdOff;
extern const char* const kEnvelopeRMSLength;
extern const char* const kEnvelopeBandPassMin;
extern const char* const kEnvelopeBandPassMax;
extern const char* const kRandomizerLFOModulation;
extern const char* const kRandomizerSpeed;
extern const char* const kRandomizerSmoothness;
extern const char* const kPitchLFOModulation;
extern const char* const kPitchShiftOctaves;
extern const char* const kPitchShiftSemitones;
extern const char* const kPitchShiftCents;
extern const char* const kPitchMinFrequency;
extern const char* const kPitchMaxFrequency;
extern const char* const kPitchMinFrequencyRec;
extern const char* const kPitchMaxFrequencyRec;
extern const char* const kPitchStabilization;
extern const char* const kPitchSpeed;
extern const char* const kPitchThreshold;
extern const char* const kPitchAccuracy;
extern const char* const kPitchFFTSize;
extern const char* const kPitchAutoTuneSpeed;
extern const char* const kPitchAutoTuneDepth;

}  // namespace zlfohelp
