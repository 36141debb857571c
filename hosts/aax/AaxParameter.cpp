/*
 * Holds one parameter's value inside 0..1 by passing incoming numbers through a shared clamp, and
 * turns normalized values into display text.
 */
#include "hosts/aax/AaxParameter.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace aax {

namespace {

double Clamp01Or(double v, double fallback) {
  // Tested first because both comparisons below are false for a not-a-number, which would
  // otherwise pass through unclamped.
  if (std::isnan(v)) return fallback;
  return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

}  // namespace

// value_ is initialised from default_, which works because default_ is declared before it; a
// not-a-number default becomes 0.
Parameter::Parameter(std::string id, std::string name, double defaultNormalized, bool automatable)
    : id_(std::move(id)),
      name_(std::move(name)),
      default_(Clamp01Or(defaultNormalized, 0.0)),
      value_(default_),
      automatable_(automatable) {}

void Parameter::SetNormalizedValue(double normalized) { value_ = Clamp01Or(normalized, value_); }

void Parameter::SetStateTexts(std::vector<std::string> texts) {
  states_ = std::move(texts);
  type_ = kParameterDiscrete;
  steps_ = static_cast<int32_t>(states_.size());
}

std::string Parameter::ValueText(double normalized, int32_t maxLength) const {
  const double v = Clamp01Or(normalized, value_);
  std::string text;
  if (!states_.empty()) {
    // States share the range evenly; the last one owns the top end.
    const size_t count = states_.size();
    // With two states, 0.49 gives 0.98 and so index 0, 0.5 gives index 1, and 1.0 gives 2, which
    // the next line pulls back to 1.
    size_t index = static_cast<size_t>(v * static_cast<double>(count));
    if (index >= count) index = count - 1;
    text = states_[index];
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    text = buffer;
  }
  if (maxLength > 0 && text.size() > static_cast<size_t>(maxLength)) text.resize(static_cast<size_t>(maxLength));
  return text;
}

}  // namespace aax
