// The choice of a transient kernel: a pure function of the block's options
// and of the build the processor runs.
#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace zkernel::avx2 {
#include "modules/transient/kernels/ZTransientBuildDeclarations.h"
}  // namespace zkernel::avx2

namespace zkernel::avx512 {
#include "modules/transient/kernels/ZTransientBuildDeclarations.h"
}  // namespace zkernel::avx512

namespace ztransient {

namespace {

constexpr int32_t kNormalBase = 0;
constexpr int32_t kDifferenceBase = 42;
constexpr int32_t kTransientsBase = 84;

}  // namespace

// Packs the options as mixed digits: the output's base, then saturation and mode as one digit
// 0..5, then the gain variant. Normal and Difference take 6 * 7 = 42 slots each, Transients 6 * 3
// = 18. Saturated Transients in mode 1 under the shaped level-independent law give 84 + (3 + 1) *
// 3 + 2 = 98.
int32_t KernelIndex(const ZTransientKernelChoice& c) {
  if (c.Output < 0 || c.Output > 2) return -1;
  const int32_t mode = c.DetectorMode == 0 ? 0 : c.DetectorMode == 1 ? 1 : 2;
  const bool shaped = c.AttackActive && c.TransformationEnabled;
  int32_t variant = 0;
  // Variant 0 stands for the level-dependent law. Otherwise Normal and Difference use 1 and 2
  // without attack, 3 and 4 with plain attack, 5 and 6 with shaped attack, the second of each pair
  // having sustain active.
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

namespace {

// One build's tables (ZTransientBuildDeclarations.h).
struct BuildTables {
  // References, so choosing a build copies no table.
  const HalfTable& normalPlain;
  const HalfTable& normalSaturated;
  const HalfTable& difference;
  const std::array<ZTransientKernel, 6>& transients;
};

BuildTables TablesOf(ZCpuTier tier) {
  if (tier == ZCpuTier::AVX512) {
    namespace b = zkernel::avx512::ztransient;
    return {b::kNormalPlainKernels, b::kNormalSaturatedKernels, b::kDifferenceKernels, b::kTransientsKernels};
  }
  if (tier == ZCpuTier::AVX2) {
    namespace b = zkernel::avx2::ztransient;
    return {b::kNormalPlainKernels, b::kNormalSaturatedKernels, b::kDifferenceKernels, b::kTransientsKernels};
  }
  return {kNormalPlainKernels, kNormalSaturatedKernels, kDifferenceKernels, kTransientsKernels};
}

}  // namespace

ZTransientKernel KernelAt(int32_t index, ZCpuTier tier) {
  if (index < 0 || index >= kKernelCount) return nullptr;
  const BuildTables tables = TablesOf(tier);
  if (index < kDifferenceBase) {
    const int32_t local = index - kNormalBase;
    return local < 21 ? tables.normalPlain[static_cast<size_t>(local)]
                      : tables.normalSaturated[static_cast<size_t>(local - 21)];
  }
  // The remainder folds the saturated half of the indices onto the plain one.
  if (index < kTransientsBase) return tables.difference[static_cast<size_t>((index - kDifferenceBase) % 21)];
  // Index 98 gives 14 % 9 = 5, so mode 1, levelIndependent 1 and entry 3: saturation drops out,
  // and shaped and unshaped variants share a routine.
  const int32_t rest = (index - kTransientsBase) % 9;
  const int32_t mode = rest / 3;
  const int32_t levelIndependent = rest % 3 != 0 ? 1 : 0;
  return tables.transients[static_cast<size_t>(mode * 2 + levelIndependent)];
}

ZTransientKernel KernelAt(int32_t index) { return KernelAt(index, KernelTierForLevel(GetCpuFeatureLevel())); }

}  // namespace ztransient
