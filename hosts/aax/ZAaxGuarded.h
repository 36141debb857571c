// The guard of the AAX adapter's host calls (its parameter and chunk
// calls): no exception leaves a call towards the host.
//
//   zaax::Guarded(context, body)
//                   body's answer; a ZException answers kErrorNoObject
//                   silently, anything else is reported under the call's
//                   name (context) first
#pragma once

#include "core/ZException.h"
#include "hosts/aax/AaxTypes.h"

namespace zaax {

template <class F>
aax::Result Guarded(const char* context, F&& body) {
  try {
    return body();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(context);
  }
  return aax::kErrorNoObject;
}

}  // namespace zaax
