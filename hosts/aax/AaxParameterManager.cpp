/*
 * Owns the parameters in registration order and keeps their identifiers unique by running the
 * public lookup before each insertion.
 */
#include "hosts/aax/AaxParameterManager.h"

#include <utility>

namespace aax {

Result ParameterManager::AddParameter(std::unique_ptr<Parameter> parameter) {
  // The null test must come first, since the duplicate check reads the parameter's identifier.
  if (!parameter || GetParameterByID(parameter->Identifier().c_str())) return kErrorNoObject;
  parameters_.push_back(std::move(parameter));
  return kResultOk;
}

Parameter* ParameterManager::GetParameterByID(const char* id) const {
  if (!id) return nullptr;
  for (const auto& p : parameters_)
    if (p->Identifier() == id) return p.get();
  return nullptr;
}

Parameter* ParameterManager::GetParameter(int32_t index) const {
  if (index < 0 || index >= NumParameters()) return nullptr;
  return parameters_[static_cast<size_t>(index)].get();
}

}  // namespace aax
