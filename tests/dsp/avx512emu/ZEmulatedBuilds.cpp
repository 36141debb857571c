// The table of emulated AVX-512 builds, made from the slot definitions
// themselves: each family's slot file is read again here, this file being
// compiled with avx512 standing for avx512emu (tests/CMakeLists.txt), and
// ZKERNEL_SLOT defined to record the slot with the build its AVX-512 entry
// names. A slot added to a family comes with its emulated build unasked.
#include "tests/dsp/avx512emu/ZEmulatedBuilds.h"

#include <utility>
#include <vector>

#include "dsp/kernels/ZVectorKernelTable.h"

namespace kerneltest {
namespace {

std::vector<std::pair<const void*, AnyKernel>>& Table() {
  static std::vector<std::pair<const void*, AnyKernel>> table;
  return table;
}

struct Entry {
  template <class Slot>
  Entry(const Slot& slot, typename Slot::Function build) {
    Table().emplace_back(&slot, reinterpret_cast<AnyKernel>(build));
  }
};

}  // namespace

AnyKernel EmulatedAvx512Build(const void* slot) {
  for (const auto& [key, build] : Table()) {
    if (key == slot) return build;
  }
  return nullptr;
}

int32_t EmulatedAvx512SlotCount() { return static_cast<int32_t>(Table().size()); }

}  // namespace kerneltest

#undef ZKERNEL_SLOT
#define ZKERNEL_SLOT(name, sse, avx2, avx512) \
  const kerneltest::Entry name##EmulatedEntry { name, avx512 }
// The shape family's file also defines its lookup by type, which the
// product's library already holds: here it takes another name.
#define ShapeKernelForType EmulatedShapeKernelForType
namespace zkernel {
const ShapeKernelSlot* EmulatedShapeKernelForType(int32_t shapeType);
}  // namespace zkernel

#include "dsp/kernels/ZCurveSegmentKernels.cpp"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.cpp"
#include "dsp/kernels/ZDoubleKernels.cpp"
#include "dsp/kernels/ZElementwiseKernels.cpp"
#include "dsp/kernels/ZFilterKernels.cpp"
#include "dsp/kernels/ZFractionalReadKernels.cpp"
#include "dsp/kernels/ZLogarithmKernel.cpp"
#include "dsp/kernels/ZModulationKernels.cpp"
#include "dsp/kernels/ZMovingAverageKernel.cpp"
#include "dsp/kernels/ZPitchPhaseKernel.cpp"
#include "dsp/kernels/ZRampKernels.cpp"
#include "dsp/kernels/ZShapeKernels.cpp"
#include "dsp/kernels/ZSpectrumSlopeKernel.cpp"
#include "dsp/kernels/ZSplitFftKernels.cpp"
#include "dsp/kernels/ZStereoKernels.cpp"
#include "dsp/kernels/ZStridedKernels.cpp"
#include "dsp/kernels/ZVectorMathKernels.cpp"
#include "dsp/kernels/ZWaveshaperKernels.cpp"
#include "dsp/kernels/ZWavetableKernels.cpp"
