// One period of arbitrary length brought to the generator's 8192 points:
// by linear stretching in place, or by cyclic Catmull-Rom reading.
#pragma once

#include <cstdint>

// Stretches or shrinks buffer[0 .. n - 1] to 8192 entries in place; the
// buffer holds max(n, 8192) entries. Entry 0 keeps its value, entry 8191
// becomes buffer[n - 1], entry i reads the input at i · (n - 1) / 8191.
// n = 1 makes every entry buffer[0]; n = 8192, or n below 1, changes
// nothing.
void StretchPeriodLinear(float* buffer, int32_t n);

// out[i] = the Catmull-Rom cubic of the period of n samples at position
// i · step, the four points read cyclically (index modulo n), for
// i = 0 .. 8191. n must be at least 1; a negative or non-finite step
// reads in the period too (a non-finite position reads at 0).
void ResamplePeriodCubic(const float* period, int32_t n, float* out, double step);
