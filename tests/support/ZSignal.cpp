/*
 * Makes test signals (sines, sawtooths, impulses, noise, bursts) and measures what comes back:
 * levels, steps, frequencies, echoes, delays and frequency responses. Generators return a fresh
 * vector, except AddPhasorSine, which adds onto the caller's buffer. The functions keep no state
 * between calls, so they can run in any order and equal arguments repeat the same result. The
 * impulse response measures rest on ResponseAt, a plain unscaled sum, and the tone measures on
 * ToneAmplitude, which scales by the length so that a sine reads as its amplitude.
 */
#include "tests/support/ZSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace testsupport {

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;

// The response of h at one frequency (a single-bin DFT). The unit phasor
// turns by one rotation per sample and is set exactly again every kAnchor
// samples, which keeps it within about 1e-13 of the exact one while the
// sine and cosine are taken once per kAnchor samples, not per sample: the
// response tests sweep hundreds of frequencies over long responses.
template <typename T>
std::complex<double> ResponseAt(const T* h, int64_t count, double frequencyHz, double rateHz) {
  constexpr int64_t kAnchor = 256;
  const double w = kTwoPi * frequencyHz / rateHz;
  // The step is exp(-jw), hence the negated sine. With that sign a delay in h shows as a negative
  // phase.
  const double stepRe = std::cos(w), stepIm = -std::sin(w);
  double sumRe = 0.0, sumIm = 0.0;
  for (int64_t start = 0; start < count; start += kAnchor) {
    // Anchored to the absolute sample index, not to the block, so the phase runs on unbroken from
    // one block to the next.
    double re = std::cos(w * static_cast<double>(start));
    double im = -std::sin(w * static_cast<double>(start));
    const int64_t end = std::min(count, start + kAnchor);
    for (int64_t k = start; k < end; ++k) {
      const double x = static_cast<double>(h[k]);
      sumRe += x * re;
      sumIm += x * im;
      // The new real part waits in a temporary because the imaginary update on the next line still
      // needs the old one.
      const double turned = re * stepRe - im * stepIm;
      im = re * stepIm + im * stepRe;
      re = turned;
    }
  }
  return {sumRe, sumIm};
}

// One body for the float and the double overload of ResponseDb. An h that sums to nothing at this
// frequency gives minus infinity.
template <typename T>
double ResponseDbOf(const T* h, int64_t count, double frequencyHz, double rateHz) {
  return AmplitudeToDb(std::abs(ResponseAt(h, count, frequencyHz, rateHz)));
}
}  // namespace

// In radians, wrapped to -pi..pi, so a long delay does not show as a steadily falling phase. For h
// = {0, 1} at a quarter of the rate the result is -pi/2, one sample of delay.
double ResponsePhase(const float* h, int64_t count, double frequencyHz, double rateHz) {
  return std::arg(ResponseAt(h, count, frequencyHz, rateHz));
}

// The phase is in radians. The count must not be negative, since it becomes the vector's size
// unclamped.
std::vector<float> Sine(int64_t count, double frequencyHz, double rateHz, double amplitude, double phase) {
  std::vector<float> out(static_cast<size_t>(count));
  const double w = kTwoPi * frequencyHz / rateHz;
  for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(i) + phase));
  return out;
}

// Here w is in radians per sample, not Hz. The sine starts at phase zero and comes from turning a
// phasor, with one sine and cosine for the whole run. The phasor is never set exactly again, so
// its rounding error grows with count.
void AddPhasorSine(float* x, int64_t count, double w, double amplitude) {
  const double c = std::cos(w), s = std::sin(w);
  double re = 1.0, im = 0.0;
  for (int64_t i = 0; i < count; ++i) {
    x[i] += static_cast<float>(amplitude * im);
    const double next = re * c - im * s;
    im = re * s + im * c;
    re = next;
  }
}

// Sums the harmonics at 2 / (pi k) of the amplitude, stopping below half the rate so that nothing
// folds back: 1000 Hz at a rate of 8000 gets k = 1, 2 and 3, as the fourth would sit exactly at
// 4000. The wave jumps up and then falls through each period. The frequency must be above zero, or
// the loop's condition stays true.
std::vector<float> Sawtooth(int64_t count, double frequencyHz, double rateHz, double amplitude) {
  std::vector<double> sum(static_cast<size_t>(std::max<int64_t>(count, 0)), 0.0);
  for (int32_t k = 1; k * frequencyHz < rateHz / 2; ++k) {
    const double w = kTwoPi * k * frequencyHz / rateHz;
    const double a = 2.0 / 3.14159265358979323846 * amplitude / k;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += a * std::sin(w * static_cast<double>(i));
  }
  return std::vector<float>(sum.begin(), sum.end());
}

// A position outside the buffer leaves it silent.
std::vector<float> Impulse(int64_t count, int64_t at, float value) {
  std::vector<float> out(static_cast<size_t>(count), 0.0f);
  if (at >= 0 && at < count) out[static_cast<size_t>(at)] = value;
  return out;
}

// Seeds 0 and 1 give the same sequence. The unsigned state wraps at 2^32 and is mapped onto -1..1:
// state 0 gives -amplitude, 2^31 gives 0.
std::vector<float> Noise(int64_t count, uint32_t seed, double amplitude) {
  std::vector<float> out(static_cast<size_t>(count));
  uint32_t state = seed ? seed : 1;
  for (auto& v : out) {
    state = state * 1664525u + 1013904223u;  // LCG: repeatable on every machine
    v = static_cast<float>(amplitude * (static_cast<double>(state) / 2147483648.0 - 1.0));
  }
  return out;
}

std::vector<float> NoiseBursts(int64_t count, double rateHz, double periodSeconds, double decaySeconds,
                               double amplitude, uint32_t seed) {
  std::vector<float> out = Noise(count, seed, amplitude);
  // A period of 0.5 s at 48000 Hz is 24000 samples, so sample 24000 is back at full level. A
  // period that rounds to zero or less gives one decay over the whole buffer.
  const int64_t period = static_cast<int64_t>(std::llround(periodSeconds * rateHz));
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(period > 0 ? i % period : i) / rateHz;
    out[static_cast<size_t>(i)] *= static_cast<float>(std::exp(-t / decaySeconds));
  }
  return out;
}

// The raised cosine window starts at zero and peaks halfway, which keeps the burst's energy close
// to its frequency. FindBurstEchoes builds the same shape, so frequency, duration and rate must
// match between the two calls.
std::vector<float> ToneBurst(int64_t count, int64_t at, double frequencyHz, double durationSeconds, double rateHz,
                             double amplitude) {
  std::vector<float> out(static_cast<size_t>(std::max<int64_t>(count, 0)), 0.0f);
  const int64_t length = static_cast<int64_t>(std::llround(durationSeconds * rateHz));
  const double w = kTwoPi * frequencyHz / rateHz;
  for (int64_t i = 0; i < length; ++i) {
    // A burst hanging over either end is cut there, not moved.
    if (at + i < 0 || at + i >= count) continue;
    const double window = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(length));
    out[static_cast<size_t>(at + i)] = static_cast<float>(amplitude * window * std::sin(w * static_cast<double>(i)));
  }
  return out;
}

std::vector<float> GatedSine(int64_t count, int64_t at, double frequencyHz, double durationSeconds, double rateHz,
                             double amplitude) {
  std::vector<float> out(static_cast<size_t>(std::max<int64_t>(count, 0)), 0.0f);
  const int64_t length = static_cast<int64_t>(std::llround(durationSeconds * rateHz));
  const double w = kTwoPi * frequencyHz / rateHz;
  // For a negative start, i begins at the first sample that falls inside the buffer, so the sine
  // keeps the phase it would have had there.
  for (int64_t i = std::max<int64_t>(0, -at); i < length && at + i < count; ++i)
    out[static_cast<size_t>(at + i)] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(i)));
  return out;
}

// Slides the burst along x and reports where it matches best, in order of time. Input shorter than
// one burst gives no echoes.
std::vector<ZEcho> FindBurstEchoes(const float* x, int64_t count, double frequencyHz, double durationSeconds,
                                   double rateHz, int32_t maxEchoes, int64_t minSpacing) {
  const int64_t length = static_cast<int64_t>(std::llround(durationSeconds * rateHz));
  std::vector<ZEcho> echoes;
  if (length <= 0 || count < length) return echoes;
  // The windowed sine and its quadrature; their energies are equal to
  // well within the precision asked of this.
  std::vector<double> s(static_cast<size_t>(length)), c(static_cast<size_t>(length));
  double energy = 0.0;
  const double w = kTwoPi * frequencyHz / rateHz;
  for (int64_t i = 0; i < length; ++i) {
    const double window = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(length));
    s[static_cast<size_t>(i)] = window * std::sin(w * static_cast<double>(i));
    c[static_cast<size_t>(i)] = window * std::cos(w * static_cast<double>(i));
    energy += s[static_cast<size_t>(i)] * s[static_cast<size_t>(i)];
  }
  // Only lags where the whole burst fits: 1000 samples and a burst of 100 give 901 lags, the last
  // one ending on sample 999.
  const int64_t lags = count - length + 1;
  std::vector<double> envelope(static_cast<size_t>(lags));
  for (int64_t lag = 0; lag < lags; ++lag) {
    double a = 0.0, b = 0.0;
    for (int64_t i = 0; i < length; ++i) {
      a += s[static_cast<size_t>(i)] * x[lag + i];
      b += c[static_cast<size_t>(i)] * x[lag + i];
    }
    // The two correlations combine to a size that does not depend on the echo's phase. Divided by
    // the burst's energy, a lone copy at half amplitude reads about 0.5.
    envelope[static_cast<size_t>(lag)] = std::hypot(a, b) / energy;
  }
  std::vector<int64_t> peaks;
  // The first and last lag are never peaks, which leaves both neighbours available to the
  // interpolation below. With > on the left and >= on the right, a flat top of two equal values
  // counts once.
  for (int64_t i = 1; i + 1 < lags; ++i)
    if (envelope[static_cast<size_t>(i)] > envelope[static_cast<size_t>(i - 1)] &&
        envelope[static_cast<size_t>(i)] >= envelope[static_cast<size_t>(i + 1)])
      peaks.push_back(i);
  // Strongest first, so that of two peaks closer than minSpacing the louder is kept, and maxEchoes
  // drops the weakest.
  std::sort(peaks.begin(), peaks.end(),
            [&](int64_t a, int64_t b) { return envelope[static_cast<size_t>(a)] > envelope[static_cast<size_t>(b)]; });
  std::vector<int64_t> kept;
  for (int64_t p : peaks) {
    if (static_cast<int32_t>(kept.size()) >= maxEchoes) break;
    bool near = false;
    for (int64_t k : kept) near = near || std::llabs(k - p) < minSpacing;
    if (!near) kept.push_back(p);
  }
  std::sort(kept.begin(), kept.end());
  for (int64_t p : kept) {
    const double y0 = envelope[static_cast<size_t>(p - 1)], y1 = envelope[static_cast<size_t>(p)],
                 y2 = envelope[static_cast<size_t>(p + 1)];
    // Fits a parabola through the peak and its neighbours to place it between samples. For 0.5,
    // 1.0, 0.75, d is -0.75, the offset about +0.167 and the height about 1.01.
    const double d = y0 - 2.0 * y1 + y2;
    const double offset = d != 0.0 ? 0.5 * (y0 - y2) / d : 0.0;
    echoes.push_back({static_cast<double>(p) + offset, y1 - 0.25 * (y0 - y2) * offset});
  }
  return echoes;
}

double Rms(const float* x, int64_t count) {
  if (count <= 0) return 0.0;
  double sum = 0.0;
  for (int64_t i = 0; i < count; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// An empty buffer gives 0. A NaN sample leaves the peak unchanged, because std::max keeps its
// first argument when the comparison is false.
double PeakAbs(const float* x, int64_t count) {
  double peak = 0.0;
  for (int64_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(static_cast<double>(x[i])));
  return peak;
}

// The first of equal peaks wins. An empty buffer also gives 0, so the result alone does not prove
// there is a sample.
int64_t PeakIndex(const float* x, int64_t count) {
  int64_t best = 0;
  for (int64_t i = 1; i < count; ++i)
    if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
  return best;
}

// An amplitude of 1 gives 0 dB, 0.5 about -6.02. Zero or less gives minus infinity, which still
// compares as lower than any finite limit.
double AmplitudeToDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

double MaxAbsDifference(const float* a, const float* b, int64_t count) {
  double worst = 0.0;
  for (int64_t i = 0; i < count; ++i) worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
  return worst;
}

// The largest jump between neighbouring samples, where a click stands out. Fewer than two samples
// give 0.
double MaxStep(const float* x, int64_t count) {
  double worst = 0.0;
  for (int64_t i = 1; i < count; ++i) worst = std::max(worst, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
  return worst;
}

double CrossingFrequency(const float* x, int64_t count, double level, double rateHz) {
  double first = 0.0, last = 0.0;
  int64_t crossings = 0;
  for (int64_t i = 1; i < count; ++i) {
    const double a = x[i - 1] - level, b = x[i] - level;
    // Only rising crossings count, one per period of a simple wave. A sample exactly on the level
    // counts as having crossed.
    if (!(a < 0.0 && b >= 0.0)) continue;
    // Interpolates linearly between the two samples: a = -1 and b = 3 put the crossing a quarter
    // of the way along.
    const double t = (static_cast<double>(i - 1) + a / (a - b)) / rateHz;
    if (crossings++ == 0) first = t;
    last = t;
  }
  // The n crossings span n - 1 periods. With fewer than two there is no period to measure, and the
  // result is 0.
  return crossings < 2 || last <= first ? 0.0 : static_cast<double>(crossings - 1) / (last - first);
}

// Exact when the buffer holds whole periods of the tone; otherwise other components leak into the
// reading. The factor 2 restores a sine's amplitude, so at 0 Hz a constant reads as twice its
// value.
double ToneAmplitude(const float* x, int64_t count, double frequencyHz, double rateHz) {
  if (count <= 0) return 0.0;
  const double w = kTwoPi * frequencyHz / rateHz;
  double re = 0.0, im = 0.0;
  for (int64_t i = 0; i < count; ++i) {
    re += x[i] * std::cos(w * static_cast<double>(i));
    im -= x[i] * std::sin(w * static_cast<double>(i));
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

// A ratio, not a percentage: harmonics of 0.03 and 0.04 beside a fundamental of 1 give 0.05.
// Harmonics above half the rate are not skipped but read at the frequency they fold to, so choose
// last with the rate in mind.
double HarmonicDistortion(const float* x, int64_t count, double fundamentalHz, double rateHz, int32_t last) {
  const double fundamental = ToneAmplitude(x, count, fundamentalHz, rateHz);
  double sum = 0.0;
  for (int32_t h = 2; h <= last; ++h) {
    const double a = ToneAmplitude(x, count, h * fundamentalHz, rateHz);
    sum += a * a;
  }
  return fundamental > 0.0 ? std::sqrt(sum) / fundamental : 0.0;
}

double ToneLevelDb(const float* x, int64_t count, double frequencyHz, double rateHz) {
  return AmplitudeToDb(ToneAmplitude(x, count, frequencyHz, rateHz));
}

double ResponseDb(const float* h, int64_t count, double frequencyHz, double rateHz) {
  return ResponseDbOf(h, count, frequencyHz, rateHz);
}

double ResponseDb(const double* h, int64_t count, double frequencyHz, double rateHz) {
  return ResponseDbOf(h, count, frequencyHz, rateHz);
}

// Normalised to -1..1, so gain does not matter but polarity does. The mean is not removed, so a
// shared offset raises the result. If either signal is silent the result is 0.
double Correlation(const float* a, const float* b, int64_t count) {
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (int64_t i = 0; i < count; ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// Picks the lag with the largest plain correlation, the smallest lag on a tie. The sum is signed,
// so an inverted output does not peak at its true delay.
int64_t MeasureDelay(const float* input, const float* output, int64_t count, int64_t maxLag) {
  int64_t best = 0;
  double bestValue = -std::numeric_limits<double>::infinity();
  for (int64_t lag = 0; lag <= maxLag && lag < count; ++lag) {
    double sum = 0.0;
    for (int64_t i = 0; i + lag < count; ++i) sum += static_cast<double>(input[i]) * output[i + lag];
    if (sum > bestValue) bestValue = sum, best = lag;
  }
  return best;
}

// Finds the lag with the least squared difference, so unlike MeasureDelay it expects signal at the
// same level as reference. Every lag compares the full count, so signal must hold count + maxLag
// samples.
int64_t BestMatchingLag(const float* reference, const float* signal, int64_t count, int64_t maxLag) {
  int64_t best = 0;
  double bestValue = std::numeric_limits<double>::infinity();
  for (int64_t lag = 0; lag <= maxLag; ++lag) {
    double sum = 0.0;
    for (int64_t i = 0; i < count; ++i) {
      const double d = static_cast<double>(signal[i + lag]) - reference[i];
      sum += d * d;
    }
    if (sum < bestValue) bestValue = sum, best = lag;
  }
  return best;
}

}  // namespace testsupport
