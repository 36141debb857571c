// The entry points an AAX host finds in a plug-in module, in our own
// host interface layer's form.
//
//   ACFRegisterPlugin(collection)   the module describes its effects into
//                   the host's collection; the description's result
//   ACFRegisterComponent(index)     this layer registers every component
//                   through the description: kResultOk for index 0 (the
//                   effect), kErrorNoObject beyond
//   ACFGetClassFactory(procId, out) the creation procedure registered under
//                   that procedure id (ProcId), or null and kErrorNoObject
//   ACFCanUnloadNow()               kResultOk when no instance of the
//                   module lives, else 1
//   ACFStartup(), ACFShutdown()     nothing to start or stop: kResultOk
//   ACFGetSDKVersion(out)           kLayerVersion
//
// Host's user-interface thread.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxDescription.h"
#include "hosts/aax/AaxTypes.h"

namespace aax {

// The version of this layer's host interface (2.4.0 in 16-bit fields).
inline constexpr uint64_t kLayerVersion = 0x0002000400000000ull;

using ACFRegisterPluginProc = Result (*)(ICollection* collection);
using ACFRegisterComponentProc = Result (*)(uint32_t index);
using ACFGetClassFactoryProc = Result (*)(int32_t procId, ProcPtr* procedure);
using ACFCanUnloadNowProc = Result (*)();
using ACFStartupProc = Result (*)();
using ACFShutdownProc = Result (*)();
using ACFGetSDKVersionProc = Result (*)(uint64_t* version);

}  // namespace aax
