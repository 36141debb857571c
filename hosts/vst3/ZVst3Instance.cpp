#include "hosts/vst3/ZVst3Instance.h"

#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"
#include "system/ZModuleRegistry.h"

namespace vst3 {

namespace {

ZString Widen(const char* text) {
  if (text == nullptr) return ZString();
  const size_t n = std::strlen(text);
  std::u16string units(n, u'\0');
  for (size_t i = 0; i < n; ++i) units[i] = ztext::WidenByte(text[i]);
  return ZString(std::u16string_view(units));
}

}  // namespace

FUnknown* ZVst3CreateInstance(const char* name, const char* extra, ZPluginCreator create) {
  try {
    const ZString pluginName = Widen(name);
    // No framework tick sees the instance before it is whole; the one at
    // the end of this call runs what its construction left behind.
    const ZHostCallGuard ui(nullptr, ZHostCallGuard::kSettle);
    const ZModuleCreationHold module(pluginName);
    const ZPluginDescription description(pluginName, Widen(extra));
    std::unique_ptr<ZAudioPlugin> plugin(create(description));
    if (!plugin) return nullptr;
    auto* adapter = new ZAudioPluginVST3Adapter(std::move(plugin));
    return static_cast<IAudioProcessor*>(adapter);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("VST3 Plugin main");
  }
  return nullptr;
}

}  // namespace vst3
