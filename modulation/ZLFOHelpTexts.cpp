/*
 * Holds the help texts for the modulator's parameters as constant pointers to string literals, so
 * nothing is built at start-up, copied or freed, and the pointers stay valid for the whole run.
 * Each text opens with the displayed label in a name tag; further tags mark values, controls and
 * references within the prose. Adjacent literals are joined without a separator, so a piece that
 * breaks between words must keep its trailing space. The texts contain bare percent signs and must
 * not be passed as a printf format. The header has to come first, because a const pointer at
 * namespace scope has internal linkage unless an earlier declaration makes it extern.
 */
#include "modulation/ZLFOHelpTexts.h"

namespace zlfohelp {

const char* const kFrequency =
    "<name>Frequency</name> defines the modulation speed.";
const char* const kSideChain =
    "<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the "
    "regular input.";
// The envelope, randomizer and pitch modes have near copies of this text that differ mainly in the
// source they name. A change to the blend's meaning, or to the name of the normal mode, has to be
// made in all four.
const char* const kFollowerLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition to the "
    "follower. With 0% the modulator uses only the follower; with 100% the modulator does the same job "
    "as if the modulator were in <value>Normal</value> mode. To set the LFO parameters switch to normal "
    "mode temporarily.";
// The -50dB and -20dB pair is repeated in the text for the upper level, so that either one can be
// read alone; change the numbers in both.
const char* const kFollowerLevelMin =
    "<name>Level min</name> defines the minimum input level that is transformed into a modulator value "
    "of 0%. For example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level "
    "of -50dB or lower results in a value of 0% and an input level at -20dB or above results in 100%.";
const char* const kFollowerLevelMax =
    "<name>Level max</name> defines the maximum input level that is transformed into a modulator value "
    "of 100%. For example if you set the minimum / maximum levels to -50dB ... -20dB, then an input "
    "level of -50dB or lower results in a value of 0% and an input level at -20dB or above results in "
    "100%.";
// Delaying the follower's output lets the start of a sound pass before the modulated parameter
// reacts to it. Only the follower has this parameter; the envelope's gate detector has attack,
// release, hold and RMS times but no delay.
const char* const kFollowerDelay =
    "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to "
    "keep attacks intact for example.";
// Carries no mode prefix because the follower and the envelope both have a PhaseShift and an
// IntervalSize. For a sine, 75% of the period is the value -1 and 25% is +1, which is why the
// default start is the minimum.
const char* const kPhase =
    "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because "
    "when you look at common oscillator shapes, such as a sine or triangle, at position 75% its value is "
    "minimal. Then when you look at the right side, the value is growing up to the 25%, where it becomes "
    "the maximum.";
// With the defaults the window starts at 75% and spans 50%, ending at 125%, which wraps to 25%:
// the rising half of a sine. Both defaults are quoted here as plain text and do not follow a
// change of the parameters.
const char* const kIntervalSize =
    "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
    "<control>Phase</control>. As a result, phase defines where you start on the shape and interval "
    "specifies size of the window on the shape. Default value is 50% as for example sine grows from "
    "minimum to maximum in 50% of the period.";
// The key follows the Threshold member while the label shown is that of the Maximize switch; one
// text covers both. As described, with a threshold of 0.1 the samples 0.05 and 0.9 drive the
// follower as 0 and 1, so the distance from the threshold no longer matters.
const char* const kFollowerThreshold =
    "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to "
    "drive the level follower. In this mode however each input sample is treated as 0 or 1, depending on "
    "whether it is below or above the threshold. As a result you can get very fast and sharp transitions.";
// The lower limit belongs to the high-pass, since that filter removes what lies below it. Both
// limits must be at their ends for the band-pass to be off: 20Hz with 5kHz still filters. The two
// end values are literal text and have to agree with the parameters' ranges.
const char* const kFollowerBandPassMin =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled if "
    "both the minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";
const char* const kFollowerBandPassMax =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency. The band-pass is disabled if "
    "both the minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";
// Unlike the two frequency limits, which have a text per mode, this one is worded to fit the
// BandPassQ of both the follower and the envelope.
const char* const kBandPassQ =
    "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.";
// The legato case follows from how RunAudioGate works: it runs an action only when the gate
// changes between open and shut. A level that stays above both thresholds therefore starts the
// envelope once, however many notes are played, whereas a moving pitch can cross the thresholds
// again.
const char* const kPitchModulation =
    "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the "
    "<reference>Pitch tab</reference>) in the detector. This may sound odd at first, but thinking of the "
    "input signal, you may measure its level, but you can also measure other properties, such as its "
    "pitch, and use them in exactly the same way. While an input level is usually understood as a value "
    "in decibels, pitch is a frequency in Hz, so the plugin smartly transforms the frequency to mimic "
    "the level axis. When you look at the detector graph afterwards, you can hardly tell the exact pitch "
    "in Hz, but that's not really relevant or necessary.<p>What is this for? Let's show it with an "
    "example. Let's say you have an instrument, say a bass, which is playing legato, and you want some "
    "kind of effect at the beginning of the note (in case of <reference>Follower</reference> mode) or "
    "you just want to restart some kind of filter at the beginning of each note (in case of "
    "<reference>Envelope</reference> mode). But since the performance is legato, meaning there are no "
    "gaps in between the notes, the level graph is just a steady horizontal line, which is pretty much "
    "useless for us. The pitch modulation lets you replace this horizontal line with something much more "
    "useful - the pitch. While the level isn't changing much at all, the pitch is changing. The plugin "
    "then takes the actual pitch as the input signal, so you can let the plugin follow it in some way, "
    "start envelopes when a certain pitch is exceeded, or using <reference>Transformation</reference> "
    "you can even let the plugin restart an envelope every time the pitch changes. By setting the pitch "
    "modulation half-way you can let the plugin react to both properties, the level and the pitch.";
// The control signal may already be a mix of level and pitch, which is why the text speaks of
// transients in either of them.
const char* const kTransientModulation =
    "<name>Transient modulation</name> lets you detect transients and blend that detection with the "
    "control signal. This way you may let the modulator be controlled not by level (alone or in "
    "combination with pitch for example), but also by transients detected in either of these properties "
    "- level or pitch.";
const char* const kEnvelopeLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the "
    "envelope. With 0% the modulator uses only the envelope; with 100% the modulator does the same job "
    "as if the modulator were in <value>Normal</value> mode. To set the LFO parameters switch to normal "
    "mode temporarily.";
// CheckTriggerSwitch runs on each RunEnvelope call, whichever trigger source is chosen, so the
// button works beside MIDI notes and the audio gate. It acts on both edges: switching on runs
// ActionOn, switching off runs ActionOff.
const char* const kEnvelopeTrigger =
    "<name>Trigger</name> button servers for manual triggering. It can be associated to other modulators "
    "as well for example, so it enables you to trigger the envelope pretty much any way.";
// RunAudioGate needs a sample strictly above this level to open a shut gate, and then runs
// ActionOn. At -20dB the comparison value is 0.1, so a level that only equals it leaves the gate
// shut.
const char* const kEnvelopeThresholdOn =
    "<name>Threshold On</name> defines the note-on level. When the input level rises above it the "
    "envelope is started. Then it stays into the sustain stage until the level falls below "
    "<reference>Threshold Off</reference> and the release stage is initiated.";
// Only an open gate is tested against this level. With On at -20dB (0.1) and Off at -30dB (about
// 0.032), a level of 0.05 keeps whichever state the gate is in, which stops small fluctuations
// from retriggering.
const char* const kEnvelopeThresholdOff =
    "<name>Threshold Off</name> defines the note off level. When the input level rises above "
    "<reference>Threshold On</reference>, the envelope is started. Then it stays into the sustain stage "
    "until the level falls below this threshold off and the release stage is initiated.";
// Smoothing matters because a single sample across a threshold is enough to switch the gate. The
// follower has an RMS length too, but this wording about note-on and note-off events fits only the
// envelope.
const char* const kEnvelopeRMSLength =
    "<name>RMS length</name> defines the window length used for smoothing the input. In most cases the "
    "input waveform contains lots of separate peaks and short transients. All of them would generate "
    "note-on events and the spaces between them would similarly cause note-offs. RMS is used to smooth "
    "the input. The longer the window, the longer interval it takes and the longer delay it exhibits. If "
    "it is too short, unpredictable behaviour can be expected.";
// RunAudioGate hands this limit, the upper one and Q to the level detector, so the filter shapes
// what the thresholds are compared with.
const char* const kEnvelopeBandPassMin =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is disabled if "
    "both frequencies are set to their limits, thus from 20Hz to 20kHz.";
const char* const kEnvelopeBandPassMax =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency.The bandpass is disabled if both "
    "frequencies are set to their limits, thus from 20Hz to 20kHz.";
const char* const kRandomizerLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the random "
    "generator. With 0% the modulator uses only the randomizer; with 100% the modulator does the same "
    "job as if the modulator were in <value>Normal</value> mode. To set the LFO parameters switch to "
    "normal mode temporarily.";
// 0% is the neutral point, at the song's tempo, and not a standstill.
const char* const kRandomizerSpeed =
    "<name>Speed</name> defines the speed of the random changes proportional to the current tempo. 0% "
    "means that the speed is the same as your song's tempo.";
const char* const kRandomizerSmoothness =
    "<name>Smoothness</name> defines the amount of smoothing of the randomizer curve in order to "
    "minimize abrupt edges.";
const char* const kPitchLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the pitch "
    "detector. With 0% the modulator uses only the pitch detector; with 100% the modulator does the same "
    "job as if the modulator were in <value>Normal</value> mode. To set the LFO parameters switch to "
    "normal mode temporarily.";
const char* const kPitchShiftOctaves =
    "<name>Octaves</name> shifts the detected pitch by the specified number of octaves.";
const char* const kPitchShiftSemitones =
    "<name>Semitones</name> shifts the detected pitch by the specified number of semitones.";
// The rule that the three shifts add up is stated only here. One octave, -5 semitones and 50 cents
// give 12 - 5 + 0.5 = 7.5 semitones.
const char* const kPitchShiftCents =
    "<name>Cents</name> shifts the detected pitch by the specified number of cents of a semitone. The "
    "actual pitch change is the sum of these 3 control values.";
// This pair sets how a pitch maps onto the parameter range. The pair ending in Rec has the same
// displayed labels but describes which pitches the detector accepts at all, so the two are easily
// swapped.
const char* const kPitchMinFrequency =
    "<name>Min frequency</name> defines the frequency, which will cause the modulated parameters to have "
    "their minimum values. This basically manipulates the range of the parameters, but it is based on "
    "the frequency rather than on parameter values.";
const char* const kPitchMaxFrequency =
    "<name>Max frequency</name> defines the frequency, which will cause the modulated parameters to have "
    "their maximum values. This basically manipulates the range of the parameters, but it is based on "
    "the frequency rather than on parameter values.";
const char* const kPitchMinFrequencyRec =
    "<name>Min frequency</name> defines the minimum recognizable frequency. Any frequency below this "
    "value will be considered an error and ignored. For example the fundamental frequency of female "
    "vocals rarely goes below 100 Hz, so it may be useful to set this value to this limit to ensure that "
    "the detector won't pick up hum or vocal tract noises.";
// A low upper limit helps because harmonics are multiples of the fundamental: for a 600 Hz note
// and a limit of 1000 Hz, the second harmonic at 1200 Hz is already out of range. The 2200Hz bound
// is literal text and has to match the detector.
const char* const kPitchMaxFrequencyRec =
    "<name>Max frequency</name> defines the maximum recognizable frequency. Any frequency above this "
    "value will be considered an error and ignored. For example the fundamental frequency of any vocal "
    "rarely goes above 1000 Hz, so it may be useful to set this value to this limit to ensure the "
    "detector won't pick harmonics as fundamental. <p>The pitch detector uses a smart search for "
    "fundamentals and avoids harmonics. However if you set this value higher than 2200Hz, it's "
    "technically impossible to avoid picking harmonics, so this smart search is disabled. This may be "
    "useful for scientific audio analysis, but is not desired for common audio processing.";
const char* const kPitchStabilization =
    "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This can be "
    "useful for more complicated material, such as voice, which often contains short pieces of "
    "inharmonic material, which would normally make the detector jump too quickly.";
// Stabilization concerns the bigger jumps, while this limits how fast the pitch moves in general.
const char* const kPitchSpeed =
    "<name>Speed</name> specifies how quickly the pitch can change. By lowering this value the pitch "
    "won't be able to change so quickly, which can improve audio quality when modulating parameters, "
    "which are not handling abrupt changes well. It can also be used creatively.";
const char* const kPitchThreshold =
    "<name>Threshold</name> controls the minimum input level for the pitch to change. This is provided "
    "to minimize artifacts caused by the beginning and ending sections of vocals for example, where the "
    "pitch usually fluctuates a lot. It also makes the detector ignore noise in-between actual "
    "performances.";
const char* const kPitchAccuracy =
    "<name>Accuracy</name> defines how quickly and accurately the detector will work at the expense of "
    "higher CPU usage.";
// The trade-off is inherent in the transform: at 48kHz, 4096 points give bins about 11.7 Hz apart
// but span about 85 ms of input. At 96kHz it takes 8192 points to keep the same spacing, hence the
// conversion.
const char* const kPitchFFTSize =
    "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, "
    "automatically converted when needed). The higher it is, the more accurate the pitch will be, but "
    "its response will also be slower.";
// The randomizer and the pitch detector also show a parameter labelled Speed; this one concerns
// the correction after a note change.
const char* const kPitchAutoTuneSpeed =
    "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Higher "
    "speed makes the results immediately in tune, but can cause less natural results.";
const char* const kPitchAutoTuneDepth =
    "<name>Depth</name> defines how accurate the output should be. With 100% depth the output of the "
    "detector shall be exactly in tune. With a lower depth the plugin tolerates more deviation.";

}  // namespace zlfohelp
