// The transient detector's two stages in registers for the length of a
// block: one channel (Detector), or two channels in the lanes of SSE2
// registers (PairedDetector), each lane computing exactly what Detector
// computes for its channel, bit for bit. Included by ZTransientKernelBody.h.
//
// A stage is a one-pole (Value <- Value * Feedback + x * InputGain) or a
// running average (o = Ring[Index]; Ring[Index] = x; Sum = x + (Sum - o);
// the mean Sum / Length); the power stage runs on the detector power d, the
// envelope stage on the square root of the power stage's output, and the
// envelope is floored at kEnvelopeFloor.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "modules/transient/ZTransientDetector.h"

namespace ztransient {

constexpr double kEnvelopeFloor = 1e-8;

template <bool Windowed>
struct Stage;

template <>
struct Stage<false> {
  Stage(ZOnePoleState& s, ZDetectorAverage&) : state(s), value(s.Value), gain(s.InputGain), feedback(s.Feedback) {}
  double Output() const { return value; }
  double PushPower(float d) {
    value = value * feedback + static_cast<double>(d) * gain;
    return value;
  }
  double PushEnvelope(double s) {
    value = s * gain + value * feedback;
    return value;
  }
  void Save() { state.Value = value; }
  // The running state of a copy that ran on.
  void Take(const Stage& other) { value = other.value; }

  ZOnePoleState& state;
  double value, gain, feedback;
};

template <>
struct Stage<true> {
  Stage(ZOnePoleState&, ZDetectorAverage& a)
      : average(a), ring(a.Ring()), index(a.Index), length(a.Length), sum(a.Sum), inverse(a.InverseLength) {}
  double Output() const { return sum * inverse; }
  void Push(float x) {
    const float oldest = ring[index];
    ring[index] = x;
    sum = static_cast<double>(x) + (sum - static_cast<double>(oldest));
    if (++index == length) index = 0;
  }
  // A running sum that rounding made negative counts as 0.
  double PushPower(float d) {
    Push(d);
    return std::max(sum * inverse, 0.0);
  }
  double PushEnvelope(double s) {
    Push(static_cast<float>(s));
    return sum * inverse;
  }
  void Save() {
    average.Index = index;
    average.Sum = sum;
  }
  void Take(const Stage& other) {
    index = other.index;
    sum = other.sum;
  }

  ZDetectorAverage& average;
  float* ring;
  int32_t index, length;
  double sum, inverse;
};

template <int Pipeline>
struct Detector {
  static constexpr bool kPowerWindowed = Pipeline == 1;
  static constexpr bool kEnvelopeWindowed = Pipeline != 0;

  Detector(ZTransientDetector& d, int32_t c)
      : power(d.PowerSmoothers[c], *d.PowerAverages[c]), envelope(d.EnvelopeSmoothers[c], *d.EnvelopeAverages[c]) {}
  // The envelope the previous block ended with.
  double Start() const { return std::max(envelope.Output(), kEnvelopeFloor); }
  double Next(float d) { return std::max(envelope.PushEnvelope(std::sqrt(power.PushPower(d))), kEnvelopeFloor); }
  // Over m samples into e[1..m], e[0] being previous (the envelope before
  // the first; then the last). One loop for both stages: their recursions
  // are independent chains (each a subtraction and an addition long, or a
  // multiply-add) that the processor overlaps; the square root lies off
  // both. The loop runs on copies of the stages, which the compiler keeps
  // in registers (the ring stores could otherwise alias the members).
  void RunEnvelopes(const float* d, double* e, int32_t m, double& previous) {
    Detector run(*this);
    e[0] = previous;
    for (int32_t i = 0; i < m; ++i) e[i + 1] = run.Next(d[i]);
    previous = e[m];
    power.Take(run.power);
    envelope.Take(run.envelope);
  }
  void Save() {
    power.Save();
    envelope.Save();
  }

  Stage<kPowerWindowed> power;
  Stage<kEnvelopeWindowed> envelope;
};

// Two floats to and from the low lanes (__m64 may alias any type).
inline __m128 LoadTwoFloats(const float* p) {
  return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
}
inline void StoreTwoFloats(float* p, __m128 x) { _mm_storel_pi(reinterpret_cast<__m64*>(p), x); }

// Two channels' stage, channel a in the low lane and b in the high one.
template <bool Windowed>
struct PairStage;

template <>
struct PairStage<false> {
  PairStage(ZOnePoleState& a, ZOnePoleState& b, ZDetectorAverage&, ZDetectorAverage&)
      : stateA(a),
        stateB(b),
        value(_mm_set_pd(b.Value, a.Value)),
        gain(_mm_set_pd(b.InputGain, a.InputGain)),
        feedback(_mm_set_pd(b.Feedback, a.Feedback)) {}
  static bool Pairs(const ZDetectorAverage&, const ZDetectorAverage&) { return true; }
  __m128d Output() const { return value; }
  // d: the two powers in the low two float lanes.
  __m128d PushPower(__m128 d) {
    value = _mm_add_pd(_mm_mul_pd(value, feedback), _mm_mul_pd(_mm_cvtps_pd(d), gain));
    return value;
  }
  __m128d PushEnvelope(__m128d s) {
    value = _mm_add_pd(_mm_mul_pd(s, gain), _mm_mul_pd(value, feedback));
    return value;
  }
  void Save() {
    _mm_storel_pd(&stateA.Value, value);
    _mm_storeh_pd(&stateB.Value, value);
  }
  void Take(const PairStage& other) { value = other.value; }

  ZOnePoleState& stateA;
  ZOnePoleState& stateB;
  __m128d value, gain, feedback;
};

// The two rings share one index: paired only when the channels' index and
// length agree (they do whenever both were configured together).
template <>
struct PairStage<true> {
  PairStage(ZOnePoleState&, ZOnePoleState&, ZDetectorAverage& a, ZDetectorAverage& b)
      : averageA(a),
        averageB(b),
        ringA(a.Ring()),
        ringB(b.Ring()),
        index(a.Index),
        length(a.Length),
        sum(_mm_set_pd(b.Sum, a.Sum)),
        inverse(_mm_set_pd(b.InverseLength, a.InverseLength)) {}
  static bool Pairs(const ZDetectorAverage& a, const ZDetectorAverage& b) {
    return a.Index == b.Index && a.Length == b.Length;
  }
  __m128d Output() const { return _mm_mul_pd(sum, inverse); }
  // x: the two values in the low two float lanes.
  void Push(__m128 x) {
    const __m128 oldest = _mm_unpacklo_ps(_mm_load_ss(ringA + index), _mm_load_ss(ringB + index));
    _mm_store_ss(ringA + index, x);
    _mm_store_ss(ringB + index, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_pd(_mm_cvtps_pd(x), _mm_sub_pd(sum, _mm_cvtps_pd(oldest)));
    if (++index == length) index = 0;
  }
  // max(mean, 0) as Stage<true> forms it: the mean where it is not below 0
  // (a NaN stays), else 0.
  __m128d PushPower(__m128 d) {
    Push(d);
    return _mm_max_pd(_mm_setzero_pd(), _mm_mul_pd(sum, inverse));
  }
  __m128d PushEnvelope(__m128d s) {
    Push(_mm_cvtpd_ps(s));
    return _mm_mul_pd(sum, inverse);
  }
  // The index m pushes on, m no further than the ring's end.
  void Advance(int32_t m) {
    index += m;
    if (index == length) index = 0;
  }
  void Save() {
    averageA.Index = averageB.Index = index;
    _mm_storel_pd(&averageA.Sum, sum);
    _mm_storeh_pd(&averageB.Sum, sum);
  }
  void Take(const PairStage& other) {
    index = other.index;
    sum = other.sum;
  }

  ZDetectorAverage& averageA;
  ZDetectorAverage& averageB;
  float* ringA;
  float* ringB;
  int32_t index, length;
  __m128d sum, inverse;
};

// Detector<Pipeline> of channels a and b at once. A block costs one pass of
// Detector's loop for both channels: the recursions of the two channels
// share instructions, the square roots go two to one.
template <int Pipeline>
struct PairedDetector {
  static constexpr bool kPowerWindowed = Pipeline == 1;
  static constexpr bool kEnvelopeWindowed = Pipeline != 0;
  using PowerStage = PairStage<kPowerWindowed>;
  using EnvelopeStage = PairStage<kEnvelopeWindowed>;

  // Whether channels a and b of d can run as a pair.
  static bool Pairs(const ZTransientDetector& d, int32_t a, int32_t b) {
    return PowerStage::Pairs(*d.PowerAverages[a], *d.PowerAverages[b]) &&
           EnvelopeStage::Pairs(*d.EnvelopeAverages[a], *d.EnvelopeAverages[b]);
  }

  PairedDetector(ZTransientDetector& d, int32_t a, int32_t b)
      : power(d.PowerSmoothers[a], d.PowerSmoothers[b], *d.PowerAverages[a], *d.PowerAverages[b]),
        envelope(d.EnvelopeSmoothers[a], d.EnvelopeSmoothers[b], *d.EnvelopeAverages[a], *d.EnvelopeAverages[b]) {}
  // max(x, floor) as std::max forms it: the floor where x is below it (a
  // NaN stays).
  static __m128d Floored(__m128d x) { return _mm_max_pd(_mm_set1_pd(kEnvelopeFloor), x); }
  __m128d Start() const { return Floored(envelope.Output()); }
  // Detector::RunEnvelopes of both channels: the powers from da and db,
  // the envelopes into ea and eb, previous the two lanes' envelopes. Like
  // Detector's, the loops run on copies of the stages.
  void RunEnvelopes(const float* da, const float* db, double* ea, double* eb, int32_t m, __m128d& previous) {
    PowerStage p(power);
    EnvelopeStage v(envelope);
    _mm_storel_pd(ea, previous);
    _mm_storeh_pd(eb, previous);
    if constexpr (kPowerWindowed && kEnvelopeWindowed)
      RunWindows(p, v, da, db, ea + 1, eb + 1, m);
    else
      for (int32_t i = 0; i < m; ++i) Step(p, v, da, db, ea + 1, eb + 1, i);
    previous = _mm_loadh_pd(_mm_load_sd(ea + m), eb + m);
    power.Take(p);
    envelope.Take(v);
  }
  void Save() {
    power.Save();
    envelope.Save();
  }

  PowerStage power;
  EnvelopeStage envelope;

 private:
  // Sample i, its envelopes to ea[i] and eb[i].
  static void Step(PowerStage& p, EnvelopeStage& v, const float* da, const float* db, double* ea, double* eb,
                   int32_t i) {
    const __m128 d = _mm_unpacklo_ps(_mm_load_ss(da + i), _mm_load_ss(db + i));
    const __m128d e = Floored(v.PushEnvelope(_mm_sqrt_pd(p.PushPower(d))));
    _mm_storel_pd(ea + i, e);
    _mm_storeh_pd(eb + i, e);
  }
  // Both stages running averages (Accurate): two samples to a step over
  // the stretches in which neither ring wraps, each ring read and written
  // two values a channel at a time and the envelopes stored two a channel,
  // where Step moves one float a lane. Per lane the same operations in the
  // same order, on the same values: a step reads both samples' oldest
  // values before it writes theirs, which lie at two places of each ring.
  // The last sample of a stretch of odd length takes a Step. About two
  // thirds of Step's instructions a sample.
  static void RunWindows(PowerStage& p, EnvelopeStage& v, const float* da, const float* db, double* ea, double* eb,
                         int32_t m) {
    const __m128d floor = _mm_set1_pd(kEnvelopeFloor);
    const __m128d zero = _mm_setzero_pd();
    const __m128d powerInverse = p.inverse;
    const __m128d envelopeInverse = v.inverse;
    __m128d powerSum = p.sum;
    __m128d envelopeSum = v.sum;
    for (int32_t i = 0; i < m;) {
      const int32_t room = std::min(std::min(m - i, p.length - p.index), v.length - v.index);
      const int32_t stretch = room & ~1;
      float* powerA = p.ringA + p.index;
      float* powerB = p.ringB + p.index;
      float* envelopeA = v.ringA + v.index;
      float* envelopeB = v.ringB + v.index;
      for (int32_t j = 0; j < stretch; j += 2) {
        const __m128 newA = LoadTwoFloats(da + i + j);
        const __m128 newB = LoadTwoFloats(db + i + j);
        const __m128 d = _mm_unpacklo_ps(newA, newB);
        const __m128 oldest = _mm_unpacklo_ps(LoadTwoFloats(powerA + j), LoadTwoFloats(powerB + j));
        StoreTwoFloats(powerA + j, newA);
        StoreTwoFloats(powerB + j, newB);
        powerSum = _mm_add_pd(_mm_cvtps_pd(d), _mm_sub_pd(powerSum, _mm_cvtps_pd(oldest)));
        const __m128d mean0 = _mm_max_pd(zero, _mm_mul_pd(powerSum, powerInverse));
        powerSum = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)),
                              _mm_sub_pd(powerSum, _mm_cvtps_pd(_mm_movehl_ps(oldest, oldest))));
        const __m128d mean1 = _mm_max_pd(zero, _mm_mul_pd(powerSum, powerInverse));
        const __m128 x0 = _mm_cvtpd_ps(_mm_sqrt_pd(mean0));
        const __m128 x1 = _mm_cvtpd_ps(_mm_sqrt_pd(mean1));
        const __m128 old = _mm_unpacklo_ps(LoadTwoFloats(envelopeA + j), LoadTwoFloats(envelopeB + j));
        const __m128 x = _mm_unpacklo_ps(x0, x1);  // a0 a1 b0 b1
        StoreTwoFloats(envelopeA + j, x);
        _mm_storeh_pi(reinterpret_cast<__m64*>(envelopeB + j), x);
        envelopeSum = _mm_add_pd(_mm_cvtps_pd(x0), _mm_sub_pd(envelopeSum, _mm_cvtps_pd(old)));
        const __m128d e0 = _mm_max_pd(floor, _mm_mul_pd(envelopeSum, envelopeInverse));
        envelopeSum = _mm_add_pd(_mm_cvtps_pd(x1), _mm_sub_pd(envelopeSum, _mm_cvtps_pd(_mm_movehl_ps(old, old))));
        const __m128d e1 = _mm_max_pd(floor, _mm_mul_pd(envelopeSum, envelopeInverse));
        _mm_storeu_pd(ea + i + j, _mm_unpacklo_pd(e0, e1));
        _mm_storeu_pd(eb + i + j, _mm_unpackhi_pd(e0, e1));
      }
      p.Advance(stretch);
      v.Advance(stretch);
      i += stretch;
      if (stretch < room) {
        p.sum = powerSum;
        v.sum = envelopeSum;
        Step(p, v, da, db, ea, eb, i++);
        powerSum = p.sum;
        envelopeSum = v.sum;
      }
    }
    p.sum = powerSum;
    v.sum = envelopeSum;
  }
};

}  // namespace ztransient
