/*
 * Answers a plug-in's requests for sub-objects from one factory object without state, whose
 * address the install function hands to ZAudioPlugin.
 */
#include "product/ZProductSubObjects.h"

#include "modulation/ZModulatorFactory.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

class ZProductSubObjectFactory final : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override {
    if (kind == kModulator) return ZModulatorFactory::Instance().Create(kind, plugin, index, variant);
    if (kind != kMultiParameter) return nullptr;
    auto* macro = new ZMultiParameter(plugin);
    macro->SetPosition(index);
    return macro;
  }
};

ZProductSubObjectFactory g_factory;

}  // namespace

// Once per process: hosts may make instances on several threads at once.
void InstallProductSubObjects() {
  // A function-local static is initialised once, and a thread arriving meanwhile waits for it; the
  // comma expression gives the flag its value after the call.
  static const bool installed = (ZAudioPlugin::SetSubObjectFactory(&g_factory), true);
  (void)installed;
}
