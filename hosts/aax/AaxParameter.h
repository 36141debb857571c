// One parameter as the host knows it: an identifier text, a name, a
// normalized value in 0..1, its default, and how the host shows it.
//
//   Parameter(id, name, default, automatable)
//                       a continuous 0..1 value with a linear taper; the
//                       default is clamped to 0..1 and is the first value
//   SetStateTexts       makes it a stated parameter (two states: off, on);
//                       also sets discrete type and one step per state
//   SetNumberOfSteps, SetType   how the host steps and shows it
//   SetValueWithFloat   the value from a 32-bit float on the linear 0..1
//                       taper, clamped
//   SetNormalizedValue  clamped to 0..1; a not-a-number keeps the value
//   ValueText           the state text of a stated parameter, else the
//                       normalized value with three decimals; cut to
//                       maxLength bytes (0 or less: no cut)
//
// Names and texts are 8-bit, as the host shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aax {

enum ParameterType : int32_t {
  kParameterDiscrete = 0,
  kParameterContinuous = 1,
};

class Parameter {
 public:
  Parameter(std::string id, std::string name, double defaultNormalized, bool automatable);

  const std::string& Identifier() const { return id_; }
  const std::string& Name() const { return name_; }
  bool Automatable() const { return automatable_; }

  double DefaultNormalized() const { return default_; }
  double NormalizedValue() const { return value_; }
  void SetNormalizedValue(double normalized);
  void SetValueWithFloat(float value) { SetNormalizedValue(static_cast<double>(value)); }

  int32_t NumberOfSteps() const { return steps_; }
  void SetNumberOfSteps(int32_t steps) { steps_ = steps < 0 ? 0 : steps; }
  ParameterType Type() const { return type_; }
  void SetType(ParameterType type) { type_ = type; }

  void SetStateTexts(std::vector<std::string> texts);
  const std::vector<std::string>& StateTexts() const { return states_; }

  std::string ValueText(double normalized, int32_t maxLength) const;

 private:
  std::string id_;
  std::string name_;
  double default_;
  double value_;
  bool automatable_;
  int32_t steps_ = 0;
  ParameterType type_ = kParameterContinuous;
  std::vector<std::string> states_;
};

}  // namespace aax
