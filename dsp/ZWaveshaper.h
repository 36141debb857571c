// The framework's static saturation curve: nine curve types, a knee (the
// drive) below which the signal passes linearly, normalization so that an
// input of magnitude 1 maps to 1, hard clipping or wave folding beyond 1, an
// optional antiderivative anti-aliasing mode, a dry/wet amount and a
// squared-difference term that adds even harmonics.
//
// SetType takes every per-type and per-variant decision once and stores two
// callbacks, a per-sample operation and a vector block renderer from the
// kernel table (dsp/kernels/ZWaveshaperKernels.h), so the sample loops carry
// no type dispatch. Owners then run samples or blocks through them, directly
// or through ProcessRamped and ProcessChannels.
//
// Types (display names): 0 "Soft 1" sine, 1 "Soft 2" cubic, 2 "Soft 3"
// parabola, 3 "Soft 4" rational, 4 "Clip 1" tanh, 5 "Clip 2" rational tanh,
// 6 "Clip 3" atan, all clipping beyond 1; 7 "Folder 1" the cubic and
// 8 "Folder 2" the atan, folding beyond 1. Any other type passes its input
// through.
//
// Anti-aliasing state: one WaveshaperChannelState per channel, owned by the
// caller, zero at start and reset by its owner; SetType does not touch it.
// Without anti-aliasing the callbacks ignore it (null is then allowed).
//
// No lock: the owner configures and runs a waveshaper on one thread at a
// time. Nothing here allocates or throws.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZWaveshaperKernels.h"

class ZWaveshaper {
 public:
  // One shaped and mixed sample.
  using SampleFunction = float (*)(const ZWaveshaper* shaper, WaveshaperChannelState* state, float x);

  // Configured as owners start: type 0, drive 0, anti-aliasing requested;
  // amount 1, squareAmount 0.
  ZWaveshaper();

  // Configures the curve. drive is the knee in 0..1 (owners pass the square
  // of the user's drive control; values outside are clamped, NaN is 0).
  // Anti-aliasing takes effect only with a drive of at most 1e-8, a type
  // below 7, the request and the framework-wide permission. Does nothing
  // when type and the effective anti-aliasing flag are unchanged and the
  // drive (as float) moved by less than 1e-10. Cost: a few library calls;
  // no allocation.
  void SetType(int32_t newType, double newDrive, bool antiAliasing);

  float ProcessSample(WaveshaperChannelState* state, float x) const { return processSample(this, state, x); }
  // processSample over a block, vectorized; in and out may be the same.
  void RenderBlock(WaveshaperChannelState* state, const float* in, float* out, int32_t count) const {
    renderBlock(this, state, in, out, count);
  }

  // With |amountStep| < 1e-10: amount = amountStart and one RenderBlock.
  // Otherwise sample i is shaped with amount = amountStart + i*amountStep
  // (accumulated in double, stored as float), which stays in amount. in and
  // out may be the same block. Cost: the renderer, or one processSample call
  // per sample while the amount moves.
  void ProcessRamped(WaveshaperChannelState* state, const float* in, float* out, int32_t count,
                     double amountStart, double amountStep);

  // Runs channels (consecutive channel states, one input and one output
  // block each) through an input gain and the waveshaper.
  // ramped: per channel the amount, squareAmount and input gain restart at
  // their start values and advance by their steps per sample (accumulated
  // in double), one processSample call per sample.
  // not ramped: amount and squareAmount are stored once; per channel the
  // input is multiplied by the gain ramp (|gainStep| >= 1e-10), by the
  // constant gainStart (|gainStart - 1| >= 1e-10) or copied into the output,
  // which the renderer then shapes in place.
  // Nothing happens for channels < 1 (ramped: or count < 1).
  void ProcessChannels(WaveshaperChannelState* states, const float* const* inputs, float* const* outputs,
                       int32_t count, int32_t channels, bool ramped, double amountStart, double amountStep,
                       double gainStart, double gainStep, double squareStart, double squareStep);

  // The per-sample operation of a type 0..8 for its options, chosen as the
  // renderer is (antiAliased first, then hasThreshold and folded); the
  // pass-through for any other type.
  static SampleFunction SelectSampleFunction(bool antiAliased, bool hasThreshold, bool folded, int32_t curveType);

  // The framework-wide permission for the anti-aliasing mode, on until the
  // window system's settings say otherwise; read by every SetType. Any
  // thread.
  static void SetAntiAliasingAllowed(bool allowed);
  static bool AntiAliasingAllowed();

  // Fields, read by the renderers; owners write amount and squareAmount.
  float amount = 1.0f;        // dry/wet mix, 1 = fully shaped
  float drive = 0.0f;         // the knee d as configured
  float squareAmount = 0.0f;  // weight of the squared-difference term
  int32_t type = 0;
  uint8_t antiAliased = 0;    // the effective anti-aliasing flag
  float curveEnd = 1.0f;      // the unnormalized curve value f(1 - d)
  float gain = 1.0f;          // output gain that normalizes the curve
  float clipLevel = 1.0f;     // output for inputs of magnitude 1 or more
  float scaledPre = 1.0f;     // pre-gain times the type's input scale
  float scaledPost = 1.0f;    // post-gain times the type's output scale
  float foldScale = 1.0f;     // pre-gain capped at 100000, for folding
  SampleFunction processSample = nullptr;
  WaveshaperRenderer renderBlock = nullptr;

 private:
  void Configure(int32_t newType, float newDrive, bool effectiveAntiAliasing);
};
