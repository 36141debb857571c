// The editor's part of the probe of the modal windows' host test: the X
// protocol errors on the module's own connections so far (which its error
// handler keeps from the host), and the modal loops running now.
#include <cstdint>

#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"

#define SOLMERION_EDITOR_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeXErrors() { return ZX11WindowSystem::ProtocolErrorCount(); }

// Any thread: the count is read under the loops' own mutex.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeModalLoops() {
  ZWindows* gui = ZWindows::Instance();
  const auto* system = gui != nullptr ? dynamic_cast<const ZX11WindowSystem*>(gui->WindowSystem()) : nullptr;
  return system != nullptr ? system->ModalLoopCount() : 0;
}
