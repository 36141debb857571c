// Every header the transient kernel bodies (ZTransientKernelBody.h and the
// headers beside it that it includes) read from outside those bodies. A
// wide build includes this first, then the bodies inside its namespace
// (zkernel::avx2 or zkernel::avx512), where the bodies' own includes of
// these headers find them already read: only the bodies' code lands in the
// namespace, compiled for that build's instructions.
#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "dsp/ZVectorMath.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/transient/ZTransientDetector.h"
#include "modules/transient/kernels/ZTransientKernels.h"
