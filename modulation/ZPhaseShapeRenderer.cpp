/*
 * Sends one call to either the plain wavetable read or the kernel that a lookup returns for the
 * type.
 */
#include "modulation/ZPhaseShapeRenderer.h"

#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"

void SelectPhaseShapeRenderer(const WavetableRef* table, uint32_t type, float* out, const float* shapeValues,
                              const float* phases, int32_t shapeShift, int32_t count, bool interpolate) {
  if (type == 0) {
    // The plain read follows the phases; the shape values shape nothing here.
    (interpolate ? zkernel::WavetableReadCubic : zkernel::WavetableReadLinear)(table, out, phases, count);
    return;
  }
  // The unsigned comparison also stops a negative number cast to uint32_t, so the cast to int32_t
  // below stays in range.
  if (type > static_cast<uint32_t>(zkernel::kShapeTypeCount)) return;
  const zkernel::ShapeKernelSlot* kernel = zkernel::ShapeKernelForType(static_cast<int32_t>(type));
  if (kernel != nullptr) (*kernel)(table, out, phases, shapeValues, shapeShift, count, interpolate);
}
