// The modulator's randomizer mode: a counter-based hash read at a position
// in random steps (the beat, the oscillator phase or the last note),
// smoothed between steps or quantised into levels, one value per link when
// each target moves differently.
#include <algorithm>
#include <cmath>

#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr int32_t kRandomValues = 64;
constexpr uint64_t kKeyStride = 256;
constexpr uint64_t kHashMultiplier = 0x7f902c850237d73dull;

// A step number from a position: 0 for a negative or non-finite one, the
// largest for one past the range.
uint64_t StepNumberOf(double t) {
  if (!(t >= 0.0)) return 0;
  if (t >= 18446744073709551615.0) return ~uint64_t{0};
  return static_cast<uint64_t>(t);
}

}  // namespace

double ZLFO::RandomHash(uint64_t key) {
  const uint64_t x = key * kHashMultiplier;
  return static_cast<double>((x ^ (x >> 19) ^ (x >> 37)) & 0xffffu) / 65535.0;
}

// Cost: per value four hashes and a cubic, on the stack.
int32_t ZLFO::RunRandomizer(double lfo, int32_t n, double* values) {
  ZLFORandomizer& r = Randomizer;
  const bool each = r.EachTargetDifferent != 0;
  const int32_t count = each ? std::clamp(LinkCount(), 1, kRandomValues) : 1;
  if (each) std::fill(values, values + kRandomValues, 0.0);
  const double S = r.Smoothness.Processing();

  if (r.Mode == 2) {
    values[0] = r.NoteValue;
    if (each && count >= 2) {
      const double seed = std::nearbyint(r.NoteValue * 2147483647.0);
      const uint64_t s = static_cast<uint64_t>(static_cast<int64_t>(std::isfinite(seed) ? seed : 0.0));
      for (int32_t i = 1; i < count; ++i) values[i] = RandomHash(s + kKeyStride * static_cast<uint64_t>(i));
    }
  } else {
    ZAudioPlugin& owner = Plugin();
    const double speed = r.Speed.Processing();
    double t;
    if (r.SyncToLFO != 0) {
      t = LFOPhase * std::exp2(speed + 1.0);
    } else {
      const ZTransportInfo& transport = owner.Transport;
      double beats;
      if (transport.IsPlaying() && transport.PPQPosition >= 0.0) {
        beats = transport.PPQPosition;
      } else {
        beats = std::max(0.0, r.BeatCounter);
        const double rate = owner.ProcessingRate();
        // Two beats a second while the host gives no position.
        if (rate > 0.0) r.BeatCounter += static_cast<double>(n) / (rate * 0.5);
      }
      t = beats * std::exp2(speed);
    }
    const uint64_t s = StepNumberOf(t);
    const double w = std::isfinite(t) ? t - std::floor(t) : 0.0;
    uint64_t keys[4] = {s, s + 1, s + 2, s + 3};
    if (r.TrueRandom != 0) {
      if (s != r.LastStepNumber) {
        r.LastStepNumber = s;
        r.Keys[0] = r.Keys[1];
        r.Keys[1] = r.Keys[2];
        r.Keys[2] = r.Keys[3];
        r.Keys[3] = ZRandomState::Draw();
      }
      std::copy(r.Keys, r.Keys + 4, keys);
    }
    for (int32_t i = 0; i < count; ++i) {
      const uint64_t offset = kKeyStride * static_cast<uint64_t>(i);
      if (r.Mode == 1) {
        double v = RandomHash(keys[0] + offset);
        if (std::fabs(S - 1.0) >= 1e-10) {
          const double K = std::max(std::nearbyint(100.0 * S), 2.0) - 1.0;
          v = std::nearbyint(v * K) / K;
        }
        values[i] = v;
      } else {
        const double p0 = RandomHash(keys[0] + offset);
        const double p1 = RandomHash(keys[1] + offset);
        const double p2 = RandomHash(keys[2] + offset);
        const double p3 = RandomHash(keys[3] + offset);
        const double a = p1 + w * (p2 - p1);
        const double q = p1 + w * (p2 - p0) / 2.0 + w * w * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) +
                         w * w * w * (1.5 * (p1 - p2) + 0.5 * (p3 - p0));
        values[i] = std::max(0.0, a + S * (q - a));
      }
    }
  }

  const double blend = r.LFOModulation.Processing();
  for (int32_t i = 0; i < count; ++i) {
    double x = r.Project != 0 ? ProjectOnShape(values[i], r.PhaseShift, r.IntervalSize)
                              : std::min(2.0 * values[i] - 1.0, 1.0);
    x += (lfo - x) * blend;
    values[i] = std::isfinite(x) ? x : 0.0;
  }
  return count;
}
