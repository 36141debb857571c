// The parameters an effect registered with the host, in registration
// order, found by identifier.
//
//   AddParameter         takes the parameter; refuses (kErrorNoObject,
//                        the parameter dropped) a null one or an
//                        identifier already registered, keeping the first
//   GetParameterByID     the registered parameter, or null (null id too)
//   NumParameters, GetParameter(index)   in registration order; null
//                        outside the range
//   RemoveAll            forgets every parameter
//
// Used on the host's user-interface thread; lookups walk the list, which
// is fine for the few hundred parameters an effect registers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/aax/AaxParameter.h"
#include "hosts/aax/AaxTypes.h"

namespace aax {

class ParameterManager {
 public:
  Result AddParameter(std::unique_ptr<Parameter> parameter);
  Parameter* GetParameterByID(const char* id) const;
  int32_t NumParameters() const { return static_cast<int32_t>(parameters_.size()); }
  Parameter* GetParameter(int32_t index) const;
  void RemoveAll() { parameters_.clear(); }

 private:
  std::vector<std::unique_ptr<Parameter>> parameters_;
};

}  // namespace aax
