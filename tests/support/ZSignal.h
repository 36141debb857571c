// Test signals and measurements on real audio: what the DSP, plug-in and
// host tests make and measure, kept in one place.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// Signals.
std::vector<float> Sine(int64_t count, double frequencyHz, double rateHz, double amplitude = 1.0, double phase = 0.0);
std::vector<float> Impulse(int64_t count, int64_t at = 0, float value = 1.0f);
// Uniform white noise in [-amplitude, amplitude] from a fixed seed (repeatable).
std::vector<float> Noise(int64_t count, uint32_t seed = 1, double amplitude = 1.0);
// Noise bursts from silence: one every periodSeconds (the first at 0), each
// decaying as exp(-t / decaySeconds) and cut off at the next burst.
std::vector<float> NoiseBursts(int64_t count, double rateHz, double periodSeconds, double decaySeconds,
                               double amplitude = 1.0, uint32_t seed = 1);

// A tone burst from silence: durationSeconds of a sine under a Hann window,
// starting at sample at.
std::vector<float> ToneBurst(int64_t count, int64_t at, double frequencyHz, double durationSeconds, double rateHz,
                             double amplitude = 1.0);

// A sine switched on at sample `at` (phase 0) and off after durationSeconds,
// without a window: a level step up and down.
std::vector<float> GatedSine(int64_t count, int64_t at, double frequencyHz, double durationSeconds, double rateHz,
                             double amplitude = 1.0);

// A band-limited sawtooth: the harmonics below half the rate, harmonic k
// of amplitude (2 / pi) amplitude / k, all in sine phase.
std::vector<float> Sawtooth(int64_t count, double frequencyHz, double rateHz, double amplitude = 1.0);

// Adds amplitude * sin(w i) to x[i] by a phasor turned w radians a sample
// from phase 0 (not a sine per sample: the plucked-string stand-ins sum
// hundreds of partials over seconds of samples).
void AddPhasorSine(float* x, int64_t count, double w, double amplitude);

// Levels.
double Rms(const float* x, int64_t count);
double PeakAbs(const float* x, int64_t count);
int64_t PeakIndex(const float* x, int64_t count);  // index of the largest magnitude
double AmplitudeToDb(double amplitude);            // -infinity for 0
double MaxAbsDifference(const float* a, const float* b, int64_t count);
// The largest |x[i] - x[i - 1]|: the biggest jump of a control signal.
double MaxStep(const float* x, int64_t count);
// The rate of a periodic control signal from its upward crossings of a
// level (each placed between its two samples by linear interpolation):
// crossings - 1 cycles over the time from the first to the last; 0 with
// fewer than two crossings.
double CrossingFrequency(const float* x, int64_t count, double level, double rateHz);

// The amplitude of the sinusoid of one frequency in x (a single-bin DFT over
// the whole signal; exact for whole periods, close for long signals).
double ToneAmplitude(const float* x, int64_t count, double frequencyHz, double rateHz);
double ToneLevelDb(const float* x, int64_t count, double frequencyHz, double rateHz);
// Total harmonic distortion of a tone: the root sum of squares of the
// amplitudes of harmonics 2..last over the fundamental's.
double HarmonicDistortion(const float* x, int64_t count, double fundamentalHz, double rateHz, int32_t last = 9);

// Magnitude response of an impulse response at one frequency, in dB.
double ResponseDb(const float* impulseResponse, int64_t count, double frequencyHz, double rateHz);
double ResponseDb(const double* impulseResponse, int64_t count, double frequencyHz, double rateHz);

// Phase of that response at one frequency, in radians (-pi .. pi).
double ResponsePhase(const float* impulseResponse, int64_t count, double frequencyHz, double rateHz);

// Normalised correlation of two signals (1 = same shape, -1 = inverted).
double Correlation(const float* a, const float* b, int64_t count);

// The lag (0..maxLag) at which output best matches input (cross-correlation peak).
int64_t MeasureDelay(const float* input, const float* output, int64_t count, int64_t maxLag);
// The lag (0..maxLag) at which signal[lag .. lag + count) best matches
// reference[0 .. count): the least sum of squared differences, count at
// every lag. (On a steady tone a correlation peaks nearly as high a few
// periods off, and MeasureDelay's sums also shrink with the lag; the
// difference of two decodes of one file is smallest only where they
// align.) signal must hold count + maxLag samples.
int64_t BestMatchingLag(const float* reference, const float* signal, int64_t count, int64_t maxLag);

// Where copies of a tone burst lie in x: the envelope of x's correlation
// with the burst (its sine and its quadrature, so the phase of each copy
// does not matter), normalised to the burst's own energy, so that a copy
// scaled by a gives a, inverted or not. The strongest peaks at least
// minSpacing samples apart, in order of time, each at the parabola through
// its three samples (a fraction of a sample).
struct ZEcho {
  double lag = 0.0;  // samples from x[0]
  double amplitude = 0.0;
};
std::vector<ZEcho> FindBurstEchoes(const float* x, int64_t count, double frequencyHz, double durationSeconds,
                                   double rateHz, int32_t maxEchoes, int64_t minSpacing);

}  // namespace testsupport
