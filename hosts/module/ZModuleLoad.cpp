// The module's load-time entry: records an address inside this module as
// the framework's instance handle, so that the module finds its own path
// and the files beside it whichever format loaded it.
#include "system/ZFrameworkGlobals.h"

namespace {

const char kInsideThisModule = 0;

const bool kLoaded = ZFrameworkGlobals::DllEntry(&kInsideThisModule, ZFrameworkGlobals::kProcessAttach, nullptr);

}  // namespace
