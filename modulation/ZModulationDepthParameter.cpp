/*
 * Builds the depth's text from its percentage and the modulated parameter's own text at the
 * shifted position.
 */
#include "modulation/ZModulationDepthParameter.h"

#include <cmath>
#include <memory>

#include "core/ZFormatter.h"
#include "params/ZParameterBase.h"

// Both pointers are kept and read at each call, so the text follows the current flag and position.
ZModulationDepthValue::ZModulationDepthValue(const ZParameterBase* modulated, const bool* circular)
    : ZPercentValue("{0.2}"), modulated_(modulated), circular_(circular) {
  SetRange(-1.0, 1.0);
  SetDefault(0.0);
  StoreRaw(0.0);
}

ZString ZModulationDepthValue::GetNormalizedText(double x) const {
  const double depth = 2.0 * x - 1.0;
  ZString text = FormatDouble(depth * 100.0, 2);
  text.Append(ZString("% , max "));
  if (modulated_ == nullptr) return text;
  double t = modulated_->GetNormalized() + depth;
  // Position 0.8 with depth 0.5 gives 1.3, which wraps to 0.3 when circular and is otherwise
  // clamped to 1.
  if (circular_ != nullptr && *circular_) t -= std::floor(t);
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  text.Append(modulated_->GetNormalizedText(t));
  return text;
}

ZModulationDepthParameter::ZModulationDepthParameter(const ZParameterBase* modulated, const bool* circular)
    : ZContinuousParameter<double>(std::make_unique<ZModulationDepthValue>(modulated, circular)) {}
