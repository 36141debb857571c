// The choice of a transient kernel: a pure function of the block's options.
#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

namespace {

constexpr int32_t kNormalBase = 0;
constexpr int32_t kDifferenceBase = 42;
constexpr int32_t kTransientsBase = 84;

}  // namespace

int32_t KernelIndex(const ZTransientKernelChoice& c) {
  if (c.Output < 0 || c.Output > 2) return -1;
  const int32_t mode = c.DetectorMode == 0 ? 0 : c.DetectorMode == 1 ? 1 : 2;
  const bool shaped = c.AttackActive && c.TransformationEnabled;
  int32_t variant = 0;
  if (c.LevelIndependent) {
    if (c.Output == 2)
      variant = shaped ? 2 : 1;
    else if (!c.AttackActive)
      variant = c.SustainActive ? 2 : 1;
    else
      variant = (shaped ? 5 : 3) + (c.SustainActive ? 1 : 0);
  }
  const int32_t variants = c.Output == 2 ? 3 : 7;
  const int32_t base = c.Output == 0 ? kNormalBase : c.Output == 1 ? kDifferenceBase : kTransientsBase;
  return base + ((c.Saturated ? 3 : 0) + mode) * variants + variant;
}

ZTransientKernel KernelAt(int32_t index) {
  if (index < 0 || index >= kKernelCount) return nullptr;
  if (index < kDifferenceBase) {
    const int32_t local = index - kNormalBase;
    return local < 21 ? kNormalPlainKernels[static_cast<size_t>(local)]
                      : kNormalSaturatedKernels[static_cast<size_t>(local - 21)];
  }
  if (index < kTransientsBase) return kDifferenceKernels[static_cast<size_t>((index - kDifferenceBase) % 21)];
  const int32_t rest = (index - kTransientsBase) % 9;
  const int32_t mode = rest / 3;
  const int32_t levelIndependent = rest % 3 != 0 ? 1 : 0;
  return kTransientsKernels[static_cast<size_t>(mode * 2 + levelIndependent)];
}

}  // namespace ztransient
