// Weights every bin of a magnitude spectrum by the energy at its second and
// third harmonics: fundamentals rise, partials without harmonics of their
// own fall. amount 0 leaves the spectrum as it is, 1 applies the full
// weighting; the result is scaled so that its highest bin keeps the height
// of the highest bin before. A spectrum whose highest bin is 1e-5 or less
// is left alone.
//
// A bin whose harmonic bins reach past the spectrum (the last one of a pass
// at some sizes) is treated as the bins above it: scaled by (1 - amount)^16.
//
// Audio thread: the unweighted copy lies on the stack up to 1024 bins and in
// a scratch pool buffer above (the pool allocates only the first time a
// size class is used); a few vector passes and one pass per harmonic.
#pragma once

#include <cstdint>

void DeharmonizeSpectrum(float* spectrum, int32_t count, double amount);
