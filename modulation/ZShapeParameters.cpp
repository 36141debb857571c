/*
 * Supplies the synthesis setting names as a constant table and the step type names as one gathered
 * from the generator.
 */
#include "modulation/ZShapeParameters.h"

const char* const ZShapeParameters::kSynthesisNames[kSynthesisCount] = {
    "Harmonicity", "Slope", "Fullness", "Fundamental minimum", "Sample ratio",
    "Sharpen",     "Noise", "Clean",    "Compress",            "Harmonize"};

const char* const* ZShapeParameters::StepTypeNames() {
  // The generator's segment shape names follow its 16 shape names.
  static const auto names = [] {
    std::array<const char*, kStepTypeCount> n{};
    for (int32_t i = 0; i < kStepTypeCount; ++i) n[i] = ZSignalGenerator::ShapeName(ZSignalGenerator::kShapeCount + i);
    return n;
  }();
  // The array is static, so the pointer stays valid after the return.
  return names.data();
}
