// The renderer of a shape type over a phase ramp, as the shape editors
// draw a modulator's waveform:
//
//   type 0       the plain wavetable read of the phases (linear, or the
//                cubic with interpolate)
//   types 1..29  the phase-shaping kernel of the type, with the per-sample
//                shape values (index shift 0: one per sample; 30: the
//                first for the whole block)
//   type 30 up   nothing: the output is left as it is
//
// The caller clamps the phase ramp to 0..1. Any thread: one kernel call,
// no allocation, no lock.
#pragma once

#include <cstdint>

struct WavetableRef;

void SelectPhaseShapeRenderer(const WavetableRef* table, uint32_t type, float* out, const float* shapeValues,
                              const float* phases, int32_t shapeShift, int32_t count, bool interpolate);
