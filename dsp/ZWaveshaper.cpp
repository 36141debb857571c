/*
 * Shapes audio samples with one of seven curve formulas, each a struct of static functions that
 * the templates below turn into plain, threshold, folded and anti-aliased sample operations.
 * Configure picks one operation and the matching block renderer, then stores the scales and gains
 * they read. The processing methods write amount and squareAmount into the object and call through
 * the two stored pointers, so a waveshaper has to be configured before it runs. Of the sample
 * operations, only the anti-aliased one touches the channel state, which links each sample to the
 * one before it.
 */
#include "dsp/ZWaveshaper.h"

#include <atomic>
#include <cmath>

#include "dsp/ZRationalTanhStepSlope.h"
#include "dsp/ZSineStepSlope.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Relaxed order is enough because the flag guards no other data. Changing it does not touch
// waveshapers that are already configured: each takes it up at its next SetType.
std::atomic<bool> gAntiAliasingAllowed{true};

// The curves. Shaped(ws, x) is scaledPost * r(scaledPre * x); Raw and the
// antiderivatives serve the anti-aliased mode in double, with K the input
// scale and Clip the point beyond which the curve is held. A curve with a
// StepSlope forms the slope of a step inside full scale from the two
// inputs alone where it returns true, without the cancelling difference of
// antiderivatives.
struct Sine {
  static float R(float u) { return std::sin(u); }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  static constexpr double kK = 1.5707963267948966;
  static constexpr double kClip = 1.5707963267948966;
  static double Raw(double m) { return std::sin(m); }
  // Inside is the antiderivative of the curve up to kClip, and Outside continues it along a
  // straight line. Both must agree at kClip, or a step across full scale would give a false slope:
  // here 1 - cos(pi/2) = 1 and 1.5708 - 0.5708 = 1.
  static double Inside(double u) { return 1.0 - std::cos(u); }
  static double Outside(double u) { return std::fabs(u) - 0.5707963267948966; }
  static bool StepSlope(double previous, double u, double& slope) {
    slope = zwaveshaper::SineStepSlope(previous, u);
    return true;
  }
};

struct Cubic {
  // The squared term makes this polynomial neither odd nor even, so it is valid for magnitudes
  // only; callers pass |x| and restore the sign afterwards.
  static float R(float u) {
    const float u2 = u * u;
    return u - 0.15f * u2 - 0.15f * (u2 * u);
  }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  // The polynomial peaks here: 1 - 0.3u - 0.45u^2 is zero at u = 1.19419, where the curve reaches
  // 0.72482. It therefore meets the held level with slope zero, and that peak value is also the
  // slope of Outside.
  static constexpr double kK = 1.1941918983186133;
  static constexpr double kClip = 1.1941918983186133;
  static double Raw(double m) { return m - 0.15 * m * m - 0.15 * m * m * m; }
  static double Inside(double u) { return u * u * (0.5 - 0.05 * std::fabs(u) - 0.0375 * u * u); }
  static double Outside(double u) { return 0.7248232177119183 * std::fabs(u) - 0.31394781631824953; }
};

struct Parabola {
  static float R(float u) {
    const float t = u - 1.0f;
    return 1.0f - t * t;
  }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  static constexpr double kK = 1.0;
  static constexpr double kClip = 1.0;
  static double Raw(double m) { return 2.0 * m - m * m; }
  // The integral of 2u - u^2 is u^2 - u^3/3; the magnitude in the cubic term keeps it even. At 1
  // it gives 2/3, as Outside does.
  static double Inside(double u) {
    const double a = std::fabs(u);
    return u * u - a * a * a / 3.0;
  }
  static double Outside(double u) { return std::fabs(u) - 0.33333333333333326; }
};

// u/(1 + u^2), with no output scaling: scaledPre * scaledPost is 1, so the
// shaped value is x/(1 + (scaledPre*x)^2).
struct Rational {
  static float R(float u) { return u / (1.0f + u * u); }
  static float Shaped(const ZWaveshaper* ws, float x) {
    const float px = ws->scaledPre * x;
    return x / (1.0f + px * px);
  }
  static constexpr double kK = 1.0;
  static constexpr double kClip = 1.0;
  static double Raw(double m) { return m / (1.0 + m * m); }
  static double Inside(double u) { return 0.5 * std::log(1.0 + u * u); }
  static double Outside(double u) { return 0.5 * std::fabs(u) - 0.15342640972002736; }
};

struct Tanh {
  static float R(float u) { return std::tanh(u); }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  static constexpr double kK = 3.141592653589793;
  static constexpr double kClip = 3.141592653589793;
  static double Raw(double m) { return std::tanh(m); }
  static double Inside(double u) { return std::log(std::cosh(u)); }
  static double Outside(double u) { return 0.99627207622075 * std::fabs(u) - 0.6795698613736127; }
};

struct RationalTanh {
  static float R(float u) {
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
  }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  static constexpr double kK = 3.0;
  static constexpr double kClip = 3.0;
  static double Raw(double m) { return m * (m * m + 27.0) / (9.0 * m * m + 27.0); }
  static double Inside(double u) {
    // The subtracted constant is about (4/3)*ln(27), which brings the value at u = 0 to zero
    // within 1e-9, in line with a zeroed channel state. The offset in Outside is matched to it, so
    // the two have to change together.
    return u * u / 18.0 + (4.0 / 3.0) * std::log(9.0 * u * u + 27.0) - 4.394449155;
  }
  static double Outside(double u) { return std::fabs(u) - 0.651607518834374; }
  static bool StepSlope(double previous, double u, double& slope) {
    return zwaveshaper::RationalTanhStepSlope(previous, u, &slope);
  }
};

struct Atan {
  static float R(float u) { return std::atan(u); }
  static float Shaped(const ZWaveshaper* ws, float x) { return ws->scaledPost * R(ws->scaledPre * x); }
  static constexpr double kK = 6.283185307179586;
  static constexpr double kClip = 6.283185307179586;
  static double Raw(double m) { return std::atan(m); }
  static double Inside(double u) {
    const double a = std::fabs(u);
    return a * std::atan(a) - 0.5 * std::log(1.0 + u * u);
  }
  static double Outside(double u) { return 1.4129651365067377 * std::fabs(u) - 1.8503844667068492; }
};

// Triangle between 0 and 1 with period 2. Beyond 2^24 every float is an even
// integer, so capping there keeps the conversion defined (NaN lands there
// too) without changing the result.
float Fold(float t) {
  // Expects t >= 0, since the conversion truncates toward zero. An odd whole part runs the
  // triangle downward: 1.3 gives 0.7, while 2.3 gives 0.3.
  const float capped = t < 16777216.0f ? t : 16777216.0f;
  const int32_t n = static_cast<int32_t>(capped);
  const float r = capped - static_cast<float>(n);
  return (n & 1) ? 1.0f - r : r;
}

float Signed(float s, float x) { return x < 0.0f ? -s : s; }

// The dry/wet stage of every path: x + amount*(e + squareAmount*min(|e|,|s|)^2).
float Mix(const ZWaveshaper* ws, float x, float s) {
  // The squared term is added with the same sign for both polarities, which makes the result
  // asymmetric. With amount 1 and squareAmount 0.5, x = 0.5 and s = 0.7 give 0.72, but x = -0.5
  // and s = -0.7 give -0.68.
  const float e = s - x;
  const float ae = std::fabs(e);
  const float as = std::fabs(s);
  const float q = ae < as ? ae : as;
  return x + ws->amount * (e + ws->squareAmount * (q * q));
}

template <class C>
float Plain(const ZWaveshaper* ws, WaveshaperChannelState*, float x) {
  const float a = std::fabs(x);
  const float s = a >= 1.0f ? ws->clipLevel : ws->gain * C::Shaped(ws, a);
  return Mix(ws, x, Signed(s, x));
}

// Below the knee the output is gain * a, so it is linear but not at unity. At a = d both branches
// give gain * d, because the curve starts from 0 there, and the output has no jump.
template <class C>
float Threshold(const ZWaveshaper* ws, WaveshaperChannelState*, float x) {
  const float a = std::fabs(x);
  const float d = ws->drive;
  float s;
  if (a >= 1.0f) {
    s = ws->clipLevel;
  } else if (a < d) {
    s = ws->gain * a;
  } else {
    s = ws->gain * (d + C::Shaped(ws, a - d));
  }
  return Mix(ws, x, Signed(s, x));
}

// Fold(1) is 1, so folding joins the unfolded range without a jump. Without a threshold foldScale
// is 1, and an input of 1.3 is shaped like 0.7.
template <class C>
float Folded(const ZWaveshaper* ws, WaveshaperChannelState*, float x) {
  const float a = std::fabs(x);
  const float v = a > 1.0f ? Fold(a * ws->foldScale) : a;
  return Mix(ws, x, Signed(ws->gain * C::Shaped(ws, v), x));
}

template <class C>
float FoldedThreshold(const ZWaveshaper* ws, WaveshaperChannelState*, float x) {
  const float a = std::fabs(x);
  const float d = ws->drive;
  float s;
  if (a < d) {
    s = ws->gain * a;
  } else {
    float v = a - d;
    // Folds between the knee and 1 instead of between 0 and 1. With d = 0.5 and foldScale 2, a =
    // 1.25 gives Fold(1.5) * 0.5 = 0.25, the same as a = 0.75; a = 1.5 lands on the knee itself.
    if (a > 1.0f) v = Fold(v * ws->foldScale) * (1.0f - d);
    s = ws->gain * (d + C::Shaped(ws, v));
  }
  return Mix(ws, x, Signed(s, x));
}

// The mean slope of the curve's antiderivative over a step du to u (with
// antiderivative f) from the channel state: the curve's own step slope
// where it has one and both ends lie inside full scale, the divided
// difference otherwise.
template <class C>
double StepMean(const WaveshaperChannelState& state, double u, double f, double du) {
  // Curves without a StepSlope compile straight to the divided difference. The range check is
  // needed because a step slope describes the curve only up to full scale, not its held part;
  // slope is read only after StepSlope has returned true.
  if constexpr (requires(double slope) { C::StepSlope(u, u, slope); }) {
    double slope;
    if (std::fabs(u) <= C::kK && std::fabs(state.PreviousInput) <= C::kK &&
        C::StepSlope(state.PreviousInput, u, slope)) {
      return slope;
    }
  }
  return (f - state.PreviousIntegral()) / du;
}

// First-order antiderivative anti-aliasing: the mean slope of the curve's
// antiderivative between the previous and the current scaled input; where
// the two nearly coincide, the curve at their midpoint.
template <class C>
float AntiAliased(const ZWaveshaper* ws, WaveshaperChannelState* state, float x) {
  const double u = C::kK * static_cast<double>(x);
  const double f = std::fabs(x) <= 1.0f ? C::Inside(u) : C::Outside(u);
  const double du = u - state->PreviousInput;
  float s;
  // Dividing by a tiny du would magnify rounding errors, and a repeated input would divide by
  // zero.
  if (std::fabs(du) > 1e-10) {
    s = static_cast<float>(StepMean<C>(*state, u, f, du)) * ws->gain;
  } else {
    const double m = std::fabs((state->PreviousInput + u) * 0.5);
    s = m >= C::kClip ? ws->clipLevel : ws->gain * static_cast<float>(C::Raw(m));
    if (u < 0.0) s = -s;
  }
  // Input and integral are stored as a pair on both branches; the next difference would be wrong
  // if one of them belonged to an older sample.
  state->PreviousInput = u;
  state->SetPreviousIntegral(f);
  return Mix(ws, x, s);
}

// Leaves out Mix, so amount and squareAmount have no effect on an unknown type.
float PassSample(const ZWaveshaper*, WaveshaperChannelState*, float x) { return x; }

void PassBlock(const ZWaveshaper*, WaveshaperChannelState*, const float* in, float* out, int32_t count) {
  if (in != out && count > 0) zvec::Copy(in, out, count);
}

template <class C>
ZWaveshaper::SampleFunction FormOf(bool antiAliased, bool hasThreshold, bool folded) {
  if (antiAliased) return &AntiAliased<C>;
  if (hasThreshold) return folded ? &FoldedThreshold<C> : &Threshold<C>;
  return folded ? &Folded<C> : &Plain<C>;
}

// Input scale k and output scale 1/m of each type, single precision.
struct TypeScales {
  float k;
  float invM;
};
// Each output scale makes the slope at zero 1 after both scales, so the curve leaves the knee as
// steeply as the linear part. The parabola needs 0.5 because 2u - u^2 starts with slope 2.
constexpr TypeScales kScales[9] = {
    {1.5707964f, 0.63661975f}, {1.1941919f, 0.83738637f}, {1.0f, 0.5f},
    {1.0f, 1.0f},              {3.1415927f, 0.31830987f}, {3.0f, 0.33333334f},
    {6.2831855f, 0.15915494f}, {1.1941919f, 0.83738637f}, {6.2831855f, 0.15915494f},
};

float ClampDrive(double drive) {
  if (!(drive > 0.0)) return 0.0f;  // NaN too
  if (drive >= 1.0) return 1.0f;
  return static_cast<float>(drive);
}

}  // namespace

// Calls Configure directly because SetType could return early: with anti-aliasing not permitted,
// type 0 and drive 0 equal the field defaults, and both callbacks would stay null.
ZWaveshaper::ZWaveshaper() { Configure(0, 0.0f, AntiAliasingAllowed()); }

ZWaveshaper::SampleFunction ZWaveshaper::SelectSampleFunction(bool antiAliased, bool hasThreshold, bool folded,
                                                              int32_t curveType) {
  switch (curveType) {
    case 0: return FormOf<Sine>(antiAliased, hasThreshold, folded);
    case 1:
    case 7: return FormOf<Cubic>(antiAliased, hasThreshold, folded);
    case 2: return FormOf<Parabola>(antiAliased, hasThreshold, folded);
    case 3: return FormOf<Rational>(antiAliased, hasThreshold, folded);
    case 4: return FormOf<Tanh>(antiAliased, hasThreshold, folded);
    case 5: return FormOf<RationalTanh>(antiAliased, hasThreshold, folded);
    case 6:
    case 8: return FormOf<Atan>(antiAliased, hasThreshold, folded);
    default: return &PassSample;
  }
}

void ZWaveshaper::SetAntiAliasingAllowed(bool allowed) { gAntiAliasingAllowed.store(allowed, std::memory_order_relaxed); }

bool ZWaveshaper::AntiAliasingAllowed() { return gAntiAliasingAllowed.load(std::memory_order_relaxed); }

void ZWaveshaper::SetType(int32_t newType, double newDrive, bool antiAliasing) {
  const float d = ClampDrive(newDrive);
  // Uses the same 1e-8 limit as hasThreshold in Configure, so anti-aliasing and a threshold
  // exclude each other. Comparing the effective flag below lets a changed permission reconfigure
  // even when the arguments are the same.
  const bool effective = d <= 1e-8 && AntiAliasingAllowed() && antiAliasing && newType < 7;
  if (newType == type && static_cast<uint8_t>(effective) == antiAliased &&
      std::fabs(static_cast<double>(drive) - static_cast<double>(d)) < 1e-10) {
    return;
  }
  Configure(newType, d, effective);
}

void ZWaveshaper::Configure(int32_t newType, float d, bool effective) {
  type = newType;
  drive = d;
  antiAliased = static_cast<uint8_t>(effective);
  const bool hasThreshold = d > 1e-8;
  float pre = 1.0f;
  float post = 1.0f;
  if (hasThreshold) {
    // At d = 1 the division would be by zero. The curve then has no width left: post is 0, and
    // inputs below 1 stay linear.
    pre = d >= 0.9999999999 ? 1.0f : 1.0f / (1.0f - d);
    post = 1.0f - d;
  }
  foldScale = pre < 100000.0f ? pre : 100000.0f;
  const bool known = newType >= 0 && newType <= 8;
  const TypeScales scales = known ? kScales[newType] : TypeScales{1.0f, 1.0f};
  scaledPre = pre * scales.k;
  scaledPost = post * scales.invM;
  if (!known) {
    processSample = &PassSample;
    renderBlock = &PassBlock;
    curveEnd = 1.0f;
    gain = 1.0f;
    clipLevel = 1.0f;
    return;
  }
  const bool folding = newType >= 7;
  processSample = SelectSampleFunction(effective, hasThreshold, folding, newType);
  renderBlock = zkernel::SelectWaveshaperRenderer(effective, hasThreshold, folding, newType);
  clipLevel = 1.0f;
  // Full scale measured from the knee. Shaped reads scaledPre and scaledPost from this object, so
  // both must be stored before the switch.
  const float x = 1.0f - d;
  switch (newType) {
    case 0: curveEnd = Sine::Shaped(this, x); break;
    case 1:
    case 7: curveEnd = Cubic::Shaped(this, x); break;
    case 2: curveEnd = Parabola::Shaped(this, x); break;
    case 3: curveEnd = Rational::Shaped(this, x); break;
    case 4: curveEnd = Tanh::Shaped(this, x); break;
    case 5: curveEnd = RationalTanh::Shaped(this, x); break;
    default: curveEnd = Atan::Shaped(this, x); break;
  }
  // Maps magnitude 1 to output 1. For the sine with d = 0.5, curveEnd is 0.3183 and gain is
  // 1/0.8183 = 1.222, so 1.222 * (0.5 + 0.3183) = 1.
  gain = 1.0f / (d + curveEnd);
  // The anti-aliased form uses the raw curve without scaledPost, so its gain has to carry that
  // factor. For the rational curve this gives 2, which lifts the held slope of 0.5 to 1.
  if (effective) gain *= scaledPost;
}

void ZWaveshaper::ProcessRamped(WaveshaperChannelState* state, const float* in, float* out, int32_t count,
                                double amountStart, double amountStep) {
  if (std::fabs(amountStep) < 1e-10) {
    amount = static_cast<float>(amountStart);
    renderBlock(this, state, in, out, count);
    return;
  }
  // The block renderer is given no step, so a moving amount goes sample by sample. Afterwards
  // amount holds the value of the last sample, not the one after it; a count of zero leaves it
  // unchanged.
  double a = amountStart;
  for (int32_t i = 0; i < count; ++i) {
    amount = static_cast<float>(a);
    out[i] = processSample(this, state, in[i]);
    a += amountStep;
  }
}

void ZWaveshaper::ProcessChannels(WaveshaperChannelState* states, const float* const* inputs,
                                  float* const* outputs, int32_t count, int32_t channels, bool ramped,
                                  double amountStart, double amountStep, double gainStart, double gainStep,
                                  double squareStart, double squareStep) {
  if (channels < 1) return;
  if (ramped) {
    if (count < 1) return;
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      // Restarting here gives every channel the same ramps. The gain is applied before shaping, so
      // it scales the dry part of the mix as well.
      double a = amountStart, g = gainStart, q = squareStart;
      for (int32_t i = 0; i < count; ++i) {
        amount = static_cast<float>(a);
        squareAmount = static_cast<float>(q);
        a += amountStep;
        q += squareStep;
        out[i] = processSample(this, states + c, static_cast<float>(g) * in[i]);
        g += gainStep;
      }
    }
    return;
  }
  // amountStep and squareStep are ignored on this path; only the input gain can still move within
  // the block.
  amount = static_cast<float>(amountStart);
  squareAmount = static_cast<float>(squareStart);
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    float* out = outputs[c];
    // At unity gain the renderer reads the input itself (it writes no
    // sample before reading it, so apart or in place it gives the same
    // bits): no copy first.
    const float* source = out;
    if (count > 0) {
      if (std::fabs(gainStep) >= 1e-10) {
        zkernel::MultiplyByRamp(out, in, count, gainStart, gainStep);
      } else if (std::fabs(gainStart - 1.0) >= 1e-10) {
        zkernel::Scale(out, in, count, static_cast<float>(gainStart));
      } else {
        source = in;
      }
    }
    // Unless the gain is unity, source is out, which already holds the scaled input and is shaped
    // in place.
    renderBlock(this, states + c, source, out, count);
  }
}
