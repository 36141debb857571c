// The waveshaper's block renderers: seven saturation curves, each in five
// forms, and the slot that picks one for a waveshaper's configuration.
//
// Curves by waveshaper type, f(u) applied to the magnitude of the input:
//   0 sine sin u; 1 and 7 cubic u - 0.15u^2 - 0.15u^3; 2 parabola
//   1 - (u - 1)^2; 3 rational u/(1 + u^2); 4 tanh u; 5 rational tanh
//   u(u^2 + 27)/(9u^2 + 27); 6 and 8 atan u.
// Forms, with a = |v| for an input v and the waveshaper's fields amount M,
// drive T, squareAmount A, gain G, clipLevel L, scaledPre P, scaledPost Q,
// foldScale K (all float):
//   plain:            s = L for a >= 1, else G*(Q*f(P*a))
//   threshold:        s = G*a for a < T; L for a >= 1; else
//                     G*(Q*f(P*(a - T)) + T)
//   folded:           b = a for a <= 1, else fold(a); s = G*(Q*f(P*b))
//   folded threshold: s = G*a for a < T; else w = a - T, and for a > 1
//                     w = fold(w*K)*(1 - T); s = G*(Q*f(P*w) + T)
//   antiderivative:   first-order antiderivative anti-aliasing in double:
//                     the mean of f between the previous and the current
//                     scaled input, from the channel state (see below).
//                     For the sine curve, and the rational tanh's short
//                     steps, a step with both ends inside full scale
//                     takes its mean from the two scaled inputs alone
//                     (dsp/ZSineStepSlope.h, dsp/ZRationalTanhStepSlope.h),
//                     not from the difference of antiderivatives, which
//                     cancels on slow signals.
// fold(t) is the triangle t - n for an even integer part n, 1 - (t - n) for
// an odd one. For the rational curve Q*f(P*x) is x/(1 + (P*x)^2), since
// P*Q = 1. The shaped value y is s with the sign of v. Output of every form:
// v + M*(e + A*d^2) with e = y - v and d = min(|e|, |y|); the four forms
// other than the antiderivative drop the A term when A <= 1e-8.
//
// Precision: single precision throughout, except the antiderivative form,
// which works in double and rounds its mean to float before applying G. The
// four-lane loops test by masks and blends (every lane evaluates the curve),
// call the single-precision library sine, tanh and atan once per lane, and
// divide the rational curves by a reciprocal estimate refined with one
// Newton-Raphson step, where the scalar remainder divides exactly; they
// group the output stage as M*(y + A*d^2) + (1 - M)*v. So results match
// the waveshaper's per-sample operations up to rounding.
//
// The AVX2 and AVX-512 builds (every type) evaluate the sine, tanh and
// atan of their lanes with polynomials (within 1.6, 2 and 3.1 ulps:
// dsp/kernels/avx2/ZApproxAvx2.h, dsp/kernels/wide/ZApproxWideTanhAtan.h),
// the rational curves with the refined reciprocal estimate, and the
// library functions or an exact
// division in the last 0 to 3 (0 to 15) samples, and fuse the output
// stage's multiply-adds. Their antiderivative form computes every step's
// mean with the SSE build's operations, so its channel state reads the
// same bits at every level (the wide builds' may hold the last
// antiderivative pending, see WaveshaperChannelState) and its output
// differs from the SSE build's by the fused rounding alone (dsp/kernels/wide/ZWaveshaperWideSine.h and
// ZWaveshaperWideCurveFrame.h give the details).
//
// Renderers read the waveshaper and write nothing of it. in and out may be
// the same array, never a partial overlap. A count of 0 or less writes
// nothing and leaves the channel state alone. NaN inputs give NaN outputs.
// No allocation, no lock, no throw: any thread, the audio thread too.
#pragma once

#include <cstdint>
#include <limits>

#include "dsp/kernels/ZKernelSlot.h"

class ZWaveshaper;

// The antiderivative form's memory of one channel, carried from block to
// block and owned by the caller; all zero stands for a previous input of 0.
// Only that form reads and writes it.
//
// A block whose last step takes its mean from its two ends reads no
// antiderivative there, and the next block's first step mostly does not
// either (a signal inside full scale stays there), so a renderer may leave
// the antiderivative at the last sample unformed: PendingIntegral is then
// the function that forms it from PreviousInput, the same operations on the
// same input as the renderer would have run (a one-element SLEEF pass,
// about 300 instructions), so every reader gets the same bits whenever it
// reads. Read it through PreviousIntegral() only; FormedIntegral holds NaN
// while it is pending. A copy carries the mark and forms the same value.
// The accessors are always inlined: the wide builds' files include this
// header, and an out-of-line copy compiled there could be the one the
// linker keeps for the SSE build's callers.
struct WaveshaperChannelState {
  using IntegralAt = double (*)(double previousInput);

  // The antiderivative of the curve at PreviousInput, formed now where it
  // was left pending.
  [[gnu::always_inline]] double PreviousIntegral() const {
    return PendingIntegral != nullptr ? PendingIntegral(PreviousInput) : FormedIntegral;
  }
  [[gnu::always_inline]] void SetPreviousIntegral(double integral) {
    FormedIntegral = integral;
    PendingIntegral = nullptr;
  }
  // Leaves the antiderivative at PreviousInput (which lies inside full
  // scale) for at to form when it is read.
  [[gnu::always_inline]] void LeavePreviousIntegralPending(IntegralAt at) {
    FormedIntegral = std::numeric_limits<double>::quiet_NaN();
    PendingIntegral = at;
  }

  double PreviousInput = 0.0;             // the previous input times the curve's input scale
  double FormedIntegral = 0.0;            // the antiderivative of the curve there, unless pending
  IntegralAt PendingIntegral = nullptr;   // forms it from PreviousInput where set
};

// (waveshaper, channel state, in, out, count).
using WaveshaperRenderer = void (*)(const ZWaveshaper* shaper, WaveshaperChannelState* state, const float* in,
                                    float* out, int32_t count);

namespace zkernel {

// The renderer of a waveshaper type 0..8 for its options, or null for any
// other type. antiAliased picks the antiderivative form whatever the other
// two say; otherwise hasThreshold and folded pick plain, folded, threshold
// or folded threshold. Types 1 and 7, and 6 and 8, share their renderers.
// Cost: a table look-up.
extern ZKernelSlot<WaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type)>
    SelectWaveshaperRenderer;

}  // namespace zkernel
