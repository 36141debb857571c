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

ZVst3HeldInstance::ZVst3HeldInstance(const char* name, ZPluginCreator create) {
  FUnknown* unknown = ZVst3CreateInstance(name, "", create);
  if (unknown != nullptr) adapter_ = static_cast<ZAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(unknown));
}

void ZVst3HeldInstance::Start(FUnknown* context, IComponentHandler* handler, const ProcessSetup& setup) {
  if (adapter_ == nullptr || started_) return;
  started_ = true;
  adapter_->initialize(context);
  adapter_->setComponentHandler(handler);
  ProcessSetup wanted = setup;
  adapter_->setupProcessing(wanted);
  adapter_->setActive(1);
  adapter_->setProcessing(1);
}

ZVst3HeldInstance::~ZVst3HeldInstance() {
  if (adapter_ == nullptr) return;
  if (started_) {
    adapter_->setProcessing(0);
    adapter_->setActive(0);
    adapter_->setComponentHandler(nullptr);
    adapter_->terminate();
  }
  static_cast<IAudioProcessor*>(adapter_)->release();
}

}  // namespace vst3
