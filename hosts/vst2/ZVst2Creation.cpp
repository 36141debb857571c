/*
 * ZVst2PluginMain probes the host, lets the given dispatch function make the instance and hands
 * back the effect record of its adapter. ZVst2CreateInstance builds that kind of adapter from C
 * strings, a creator function and an identity. It ends exceptions itself, so its caller sees
 * either an adapter or null.
 */
#include "hosts/vst2/ZVst2Creation.h"

#include <memory>

#include "core/ZException.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst2/ZVst2Texts.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"
#include "system/ZModuleRegistry.h"

namespace {

// Bounds the scan of name and text: a string with no terminator in its first 1024 bytes is cut
// there.
constexpr std::size_t kEntryTextBytes = 1024;

}  // namespace

ZAudioPluginVSTAdapter* ZVst2CreateInstance(const char* name, const char* text, int32_t uniqueId,
                                            vst2::audioMasterCallback host, ZPluginCreator create,
                                            const ZVst2Identity& identity) {
  try {
    if (create == nullptr) return nullptr;
    const ZString pluginName = ZReadVst2Text(name, kEntryTextBytes);
    // No framework tick sees the instance before it is whole; the one at
    // the end of this call runs what its construction left behind.
    const ZHostCallGuard ui(nullptr, ZHostCallGuard::kSettle);
    // Locals are destroyed in reverse order, also on an exception: the description goes before the
    // module hold, and the guard goes last.
    const ZModuleCreationHold module(pluginName);
    const ZPluginDescription description(pluginName, ZReadVst2Text(text, kEntryTextBytes));
    std::unique_ptr<ZAudioPlugin> plugin(create(description));
    if (!plugin) return nullptr;
    return new ZAudioPluginVSTAdapter(host, std::move(plugin), uniqueId, identity);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("VST Plugin main");
  }
  return nullptr;
}

vst2::AEffect* ZVst2PluginMain(vst2::audioMasterCallback host, ZVst2DispatchProc dispatch, const char* name,
                               int32_t uniqueId) {
  if (host == nullptr || dispatch == nullptr) return nullptr;
  // The effect argument is null because no instance exists yet; an answer of 0 returns before
  // dispatch has created anything.
  if (host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  ZAudioPluginVSTAdapter* adapter = dispatch(name, "", uniqueId, host);
  return adapter != nullptr ? adapter->getAeffect() : nullptr;
}
