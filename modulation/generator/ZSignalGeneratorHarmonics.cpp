// Harmonics mode: the harmonics generator (a pseudo-random spectrum shaped
// by consonance, slope and fullness, blended with a sample's harmonics and
// post-processed), the synthesis by one inverse FFT, and the randomizer of
// the ten settings.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZLock.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsTree.h"
#include "platform/vector/ZVectorStats.h"

namespace {

// Turns the settings and a seed into 256 magnitudes and phases, and those into one 8192-entry
// cycle. RenderHarmonics starts from the sample's analysis if there is one, fades the generated
// spectrum over it, scales the peak to 1 and only then post-processes, as the steps there work on
// a 0..1 scale. One random sequence runs through generation and noise, so adding or reordering a
// draw changes the later values for the same Seed. Synthesis takes no lock itself: its caller
// holds Lock, because the FFT work buffer is shared.
constexpr int32_t kHarmonics = ZHarmonicsRecord::kCount;

// Consonance of an interval above the fundamental, by semitones mod 12.
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The harmonics generator's own sequence, local to one call and seeded from
// Seed, so a spectrum repeats exactly.
class HarmonicsSequence {
 public:
  explicit HarmonicsSequence(int64_t seed) {
    const auto s = static_cast<uint64_t>(seed);
    state_ = 0xABCDEF12ull * s * (s + 1);
  }
  double Next() {
    state_ = state_ * 214013ull + 2531011ull;
    const uint64_t v = state_ == ~uint64_t{0} ? 0 : state_;
    return static_cast<double>(v) * 0x1p-64;
  }

 private:
  uint64_t state_;
};

// The weight of an overtone whose pitch class has consonance g.
double HarmonicityWeight(double h, double g) {
  if (h >= 0.5) return std::pow(g, 8.0 * h - 3.0);
  if (h >= 0.0) return 1.0 - 2.0 * h + 2.0 * h * g;
  if (h > -0.5) return 1.0 + 2.0 * h * g;
  return std::pow(1.0 - g, -3.0 - 8.0 * h);
}

// One draw of the framework's random state: r, with all bits set read as 0.
uint32_t HarmonicsDraw() {
  const uint32_t r = ZRandomState::Draw();
  return r == 0xFFFFFFFFu ? 0 : r;
}
// Multiplying by 2^32 + 1 repeats r in both halves of a 64-bit fraction; as r is never all ones,
// the result stays below 1.
double UnitFrom(uint32_t r) { return r * 4294967297.0 * 0x1p-64; }

void GenerateSpectrum(ZHarmonicsRecord& record, HarmonicsSequence& random, double a) {
  // Fullness 1 gives x = 0, so presence is the plain draw. Fullness 0 gives draw × 1201 - 1000,
  // which is above 0 for only about one overtone in six and then mostly held at 1.
  const double x = std::pow(1.0 - record.Fullness, 10.0);
  const double low = -1000.0 * x;
  const double span = 1.0 + 1200.0 * x;
  const double e = 10.0 * record.Slope * record.Slope;
  float g[kHarmonics];
  g[0] = static_cast<float>(record.FundamentalMinimum + (1.0 - record.FundamentalMinimum) * random.Next());
  record.Phases[0] = static_cast<float>(record.Phases[0] * (1.0 - a));
  for (int32_t i = 1; i < kHarmonics; ++i) {
    const int32_t n = i + 1;
    record.Phases[i] = static_cast<float>(record.Phases[i] * (1.0 - a) + a * random.Next());
    // Semitones above the fundamental, 12 × log2(n). Harmonic 3 gives 19.02, pitch class 7,
    // consonance about 0.80; harmonic 7 gives 33.69, which is 0.31 off class 10, so 0.45 falls to
    // about 0.06.
    const double w = std::log(static_cast<double>(n)) * 17.31234049066756;
    const double f = std::nearbyint(w);
    const double d = 2.0 * (w - f);
    const double consonance = std::max(0.0, kConsonance[static_cast<int32_t>(f) % 12] - d * d);
    const double c = HarmonicityWeight(record.Harmonicity, consonance);
    const double presence = std::min(1.0, std::max(0.0, random.Next() * span + low));
    // A positive Slope weakens the low overtones, a negative one the high ones. At ±0.5 the
    // exponent is 2.5, so i = 128 is weighted 0.18 either way.
    const double b = record.Slope >= 0.0 ? i / 256.0 : 1.0 - i / 256.0;
    const double slope = record.Slope == 0.0 ? 1.0 : std::pow(b, e);
    g[i] = static_cast<float>(slope * presence * c);
  }
  if (std::abs(a - 1.0) >= 1e-10) {
    const auto keep = static_cast<float>(1.0 - a);
    for (float& m : record.Magnitudes) m *= keep;
    zkernel::AddScaled(record.Magnitudes, g, kHarmonics, static_cast<float>(a));
  } else {
    std::memcpy(record.Magnitudes, g, sizeof g);
  }
}

// The post-processing steps, each only past its threshold; true when any ran.
bool PostProcess(ZHarmonicsRecord& record, HarmonicsSequence& random) {
  float* m = record.Magnitudes;
  bool ran = false;
  if (std::abs(record.Sharpen) >= 1e-10) {
    // Sharpen 1 raises to the 4th power (0.5 becomes 0.06), -1 takes the 4th root (0.5 becomes
    // 0.84); 0 and 1 stay put.
    const auto exponent = static_cast<float>(std::exp2(2.0 * record.Sharpen));
    for (int32_t i = 0; i < kHarmonics; ++i) m[i] = std::pow(m[i], exponent);
    ran = true;
  }
  if (record.Noise > 1e-5) {
    const auto amount = static_cast<float>(record.Noise);
    for (int32_t i = 1; i < kHarmonics; ++i) {
      const auto v = static_cast<float>(m[i] + (2.0 * random.Next() - 1.0) * amount);
      m[i] = std::min(1.0f, std::max(0.0f, v));
    }
    ran = true;
  }
  if (record.Clean > 1e-5) {
    const auto c = static_cast<float>(record.Clean);
    const float t = 0.9f * c;
    // The band from 0.9c to c is stretched over 0..c, so there is no jump at c: with c = 0.5, 0.44
    // becomes 0 and 0.46 becomes 0.1.
    for (int32_t i = 0; i < kHarmonics; ++i)
      if (m[i] < c) m[i] = m[i] < t ? 0.0f : (m[i] - t) * 9.999998f;
    ran = true;
  }
  if (record.Compress > 1e-5) {
    // Two straight lines meet at (k, 1 - k) and keep 0 and 1 fixed. Compress 0.5 gives k = 0.25,
    // which lifts 0.25 to 0.75.
    const auto k = static_cast<float>(0.5 - 0.499 * record.Compress);
    for (int32_t i = 0; i < kHarmonics; ++i)
      m[i] = m[i] < k ? m[i] * (1.0f - k) / k : (1.0f - k) + (m[i] - k) * k / (1.0f - k);
    ran = true;
  }
  if (record.Harmonize > 1e-5) {
    const auto h = static_cast<float>(record.Harmonize);
    // Downwards, so every copy comes from a magnitude as it was before.
    for (int32_t i = 127; i >= 0; --i) {
      float v = m[i];
      if (v < 1e-5f) continue;
      // Copies go to the octaves above, each h times the last. The test follows the write, so n
      // reaches 256 at most, the last entry.
      for (int32_t n = 2 * i + 2;; n *= 2) {
        v *= h;
        m[n - 1] += v;
        if (n > 128 || v < 1e-5f) break;
      }
    }
    ran = true;
  }
  if (ran) zkernel::ClampRange(m, m, kHarmonics, 0.0f, 1.0f);
  return ran;
}

}  // namespace

void ZSignalGenerator::RenderHarmonics(ZHarmonicsRecord& record) {
  ZLockGuard guard(Lock, true, 1);
  // The generator's share: 1 without a sample, 0 when SampleRatio is 1, and then no spectrum is
  // generated.
  const double a = SampleAvailable ? 1.0 - record.SampleRatio : 1.0;
  if (SampleAvailable) {
    std::memcpy(record.Magnitudes, SampleMagnitudes, sizeof SampleMagnitudes);
    std::memcpy(record.Phases, SamplePhases, sizeof SamplePhases);
  }
  HarmonicsSequence random(Seed);
  if (std::abs(a) >= 1e-10) GenerateSpectrum(record, random, a);
  float peak = 0.0f;
  for (float m : record.Magnitudes) peak = std::max(peak, m);
  if (peak > 1e-10f) {
    const float scale = 1.0f / peak;
    for (float& m : record.Magnitudes) m *= scale;
  }
  PostProcess(record, random);
}

void ZSignalGenerator::SynthesizeFromHarmonics(float* table, const ZHarmonicsRecord& record) {
  std::fill_n(table, kTableSize, 0.0f);
  // A stored count beyond the 256 harmonics that exist is held to them.
  const int32_t count = std::clamp(LoadShared(Count), 0, ZHarmonicsRecord::kCount);
  for (int32_t k = 0; k < count; ++k) {
    const float theta = record.Phases[k] * 6.2831855f;
    const float m2 = record.Magnitudes[k] * record.Magnitudes[k];
    // Slots 0 and 1 stay zero, so the cycle has no constant part. The pair makes harmonic k + 1 a
    // sine of amplitude in proportion to the squared magnitude, with its phase counted in turns.
    table[2 * k + 2] = m2 * std::sin(theta);
    table[2 * k + 3] = -m2 * std::cos(theta);
  }
  SharedFFT().Inverse(table, table, ZFFTLayout::Perm, *fftSlot_);
  const float peak = zvec::MaxAbs(table, kTableSize);
  float gain = 1.0f;
  // Without Normalize the gain is a fixed 4096, cut back only where the peak would pass 1: a peak
  // of 0.0001 becomes 0.41, one of 0.001 becomes 1.
  if (LoadShared(Normalize))
    gain = peak > 1e-10f ? 1.0f / peak : 1.0f;
  else
    gain = peak * 4096.0f > 1.0f ? 1.0f / peak : 4096.0f;
  if (gain != 1.0f)
    for (int32_t j = 0; j < kTableSize; ++j) table[j] *= gain;
  if (LoadShared(Invert)) zkernel::NegateInPlace(table, kTableSize);
}

void ZSignalGenerator::Randomize(double amount) {
  ZHarmonicsRecord& r = EditedHarmonics;
  // Below 1, each setting moves by at most amount from where it is and Seed is kept; otherwise all
  // are drawn afresh, Seed too.
  if (amount < 0.9999999999) {
    struct Move {
      double* value;
      double lo;
    } moves[] = {{&r.Harmonicity, -1.0}, {&r.Slope, -1.0}, {&r.Fullness, 0.0}, {&r.FundamentalMinimum, 0.0},
                 {&r.Sharpen, -1.0},     {&r.Noise, 0.0},  {&r.Clean, 0.0},    {&r.Compress, 0.0},
                 {&r.Harmonize, 0.0},    {&r.SampleRatio, 0.0}};
    for (const Move& m : moves) {
      const double d = HarmonicsDraw() * 4294967297.0 * 0x1p-63 - 1.0;
      *m.value = std::clamp(*m.value + amount * d, m.lo, 1.0);
    }
    return;
  }
  // The root leans towards 1 (median 0.41), while the square below leans Slope towards -1 (median
  // -0.5).
  r.Harmonicity = 2.0 * std::sqrt(UnitFrom(HarmonicsDraw())) - 1.0;
  const double q = HarmonicsDraw();
  r.Slope = q * q * 2147483649.0 * 0x1p-94 - 1.0;
  r.Fullness = UnitFrom(HarmonicsDraw());
  r.FundamentalMinimum = std::sqrt(UnitFrom(HarmonicsDraw()));
  Seed = HarmonicsDraw();
  r.Sharpen = UnitFrom(HarmonicsDraw()) > 0.5 ? -1.0 : HarmonicsDraw() * 4294967297.0 * 0x1p-63 - 1.0;
  for (double* v : {&r.Noise, &r.Clean, &r.Compress, &r.Harmonize, &r.SampleRatio})
    *v = UnitFrom(HarmonicsDraw()) > 0.5 ? 0.0 : UnitFrom(HarmonicsDraw());
}

void ZSignalGenerator::RandomizePreset() {
  if (Mode != kModeHarmonics) return;
  Randomize(1.0);
  // Randomize changes settings only, so the magnitudes and phases are rendered from them before
  // the state is saved.
  RenderHarmonics(EditedHarmonics);
  SaveAsHostState();
}
