// The step of an envelope voice (ZADSRVoice) for the envelope modulators.
//
//   Advance(owner, voice, dt) -> the voice's level after moving it dt
//   seconds on:
//     delay      a negative position grows by dt; the level is 0
//     running    level v = the curve at the position; the position grows
//                by dt up to the release position; from the modulation
//                start on (when the owner modulates before the sustain)
//                the modulation is applied
//     sustain    at or above the sustain position the position stays; the
//                modulation is applied whatever the owner's flag
//     released   the position grows by dt; level = release gain * v, less
//                the modulation when the owner modulates during the
//                release (its fade growing while fading in, else falling
//                at the fade-out rate), limited to at least 0
//   Applying the modulation before the release: m = depth * fade * w,
//   where w is the table at the phase (linear between entries); v - m,
//   the phase grows by rate * dt, the fade by the fade-in rate up to 1; the
//   level is then limited to at least 0.
//   The hold countdown falls by dt; below 0 the voice releases: the
//   position jumps to the release position and the release gain makes the
//   release part of the curve start from the voice's level, (v + m) / r
//   (v / r when the owner does not modulate during the release) for the
//   curve's level r there; 1 when r is not above 1e-5.
//
// The phase is kept in [0, 1) after every step (and a phase outside it is
// read as its fraction), so that the table index never overflows or goes
// negative however long the voice runs or whichever sign its rate has.
//
// Audio thread: no lock, no allocation; one curve evaluation per step in
// the common case (the curve's cursor resumes where the last step ended),
// two on the step that releases. Inline: the modulators step their voices
// once per sample in a loop, and out of line the call and the voice's
// fields reloaded around it cost about as much as the step itself.
#pragma once

#include <cmath>
#include <cstdint>

#include "modulation/ZADSRVoice.h"

// What a voice's step reads of its modulator, filled once per block.
struct ZADSRVoiceOwner {
  static constexpr int32_t kTableSize = 8192;
  bool ModulateBeforeSustain = false;
  bool ModulateDuringRelease = false;
  // The modulation shape: kTableSize entries and the one after them (the
  // signal generator's table, pinned for the block). Null: no modulation.
  const float* Table = nullptr;
};

class ZADSR {
 public:
  static double Advance(const ZADSRVoiceOwner& owner, ZADSRVoice& voice, double dt);
};

// The step's parts (not for other use).
namespace zadsr {

// p brought into [0, 1) (0 for a number that is not finite). A phase that
// already lies there, as every step leaves it, costs two compares; the
// floor is for phases set from outside.
inline double WrapPhase(double p) {
  if (p >= 0.0 && p < 1.0) return p;
  p -= std::floor(p);
  return p >= 0.0 && p < 1.0 ? p : 0.0;
}

// The table at phase p, linear between entries, in float as the table
// holds it.
inline float ShapeAt(const float* table, double p) {
  const double x = WrapPhase(p) * ZADSRVoiceOwner::kTableSize;
  int32_t i = static_cast<int32_t>(x);
  const float frac = static_cast<float>(x - i);
  i &= ZADSRVoiceOwner::kTableSize - 1;  // x may round up to the table size
  return table[i] + (table[i + 1] - table[i]) * frac;
}

inline double ModulationAmount(const ZADSRVoiceOwner& owner, const ZADSRVoice& v) {
  return v.ModulationDepth * v.ModulationFade * ShapeAt(owner.Table, v.ModulationPhase);
}

// The phase moved on and kept in [0, 1): one wrap when a step moves less
// than a cycle, the general wrap otherwise.
inline void AdvancePhase(ZADSRVoice& v, double dt) {
  double p = v.ModulationPhase + v.ModulationRate * dt;
  if (p >= 1.0)
    p -= 1.0;
  else if (p < 0.0)
    p += 1.0;
  v.ModulationPhase = WrapPhase(p);
}

}  // namespace zadsr

inline double ZADSR::Advance(const ZADSRVoiceOwner& owner, ZADSRVoice& v, double dt) {
  if (v.Position < 0.0) {
    v.Position += dt;
    return 0.0;
  }
  double level = v.Curve.Evaluate(v.Position);
  const bool modulation = v.ModulationEnabled && owner.Table != nullptr;

  if (v.Released) {
    v.Position += dt;
    double result = v.ReleaseGain * level;
    if (modulation && owner.ModulateDuringRelease) {
      result -= zadsr::ModulationAmount(owner, v);
      zadsr::AdvancePhase(v, dt);
      if (v.FadeInActive) {
        v.ModulationFade += v.FadeInRate * dt;
        if (v.ModulationFade >= 1.0) {
          v.ModulationFade = 1.0;
          v.FadeInActive = false;
        }
      } else {
        const double fade = v.ModulationFade - v.FadeOutRate * dt;
        v.ModulationFade = fade > 0.0 ? fade : 0.0;
      }
      if (result < 0.0) result = 0.0;
    }
    return result;
  }

  bool apply = modulation;
  if (v.Position < v.SustainPosition) {
    const double next = v.Position + dt;
    v.Position = next < v.ReleasePosition ? next : v.ReleasePosition;
    apply = apply && owner.ModulateBeforeSustain && v.Position >= v.ModulationStart;
  }
  double m = 0.0;
  if (apply) {
    m = zadsr::ModulationAmount(owner, v);
    level -= m;
    zadsr::AdvancePhase(v, dt);
    const double fade = v.ModulationFade + v.FadeInRate * dt;
    v.ModulationFade = fade < 1.0 ? fade : 1.0;
  }

  if (v.HoldActive) {
    v.HoldCountdown -= dt;
    if (v.HoldCountdown < 0.0) {
      v.Released = true;
      v.Position = v.ReleasePosition;
      const double r = v.Curve.Evaluate(v.ReleasePosition);
      const double from = owner.ModulateDuringRelease ? level + m : level;
      v.ReleaseGain = r > 1e-5 ? from / r : 1.0;
    }
  }
  if (apply && level < 0.0) level = 0.0;
  return level;
}
