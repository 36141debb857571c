// The smallest module a host can load, take a factory and an effect from
// and unload: the exported entry points of a plug-in module with none of
// the framework behind them, built beside the product. The module life
// tests cycle it as they cycle the product, so that what loading, entering
// and unloading any C++ module costs the process (the loader's records,
// the runtime's caches) is measured on its own, and only what the product
// adds on top is held against the product.
//
//   VST3   ModuleEntry, ModuleExit, InitDll, ExitDll answer yes;
//          GetPluginFactory gives one static factory with no classes
//   VST2   VSTPluginMain (and "main") allocates one effect a call, freed
//          at effClose as the product's are: unity gain, no parameters,
//          no state; it never calls the host back
#include <cstring>

#include "hosts/ZExport.h"
#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3PluginBase.h"

namespace {

class MinimalFactory final : public vst3::IPluginFactory {
 public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::IsSameUid(iid, vst3::FUnknown::iid) || vst3::IsSameUid(iid, vst3::IPluginFactory::iid)) {
      *obj = this;
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Static: the counts only answer.
  vst3::uint32 addRef() override { return 2; }
  vst3::uint32 release() override { return 1; }
  vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override {
    if (info == nullptr) return vst3::kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    std::strcpy(info->vendor, "Minimal");
    return vst3::kResultOk;
  }
  vst3::int32 countClasses() override { return 0; }
  vst3::tresult getClassInfo(vst3::int32, vst3::PClassInfo*) override { return vst3::kInvalidArgument; }
  vst3::tresult createInstance(vst3::FIDString, vst3::FIDString, void** obj) override {
    if (obj != nullptr) *obj = nullptr;
    return vst3::kNoInterface;
  }
};

MinimalFactory gMinimalFactory;

vst2::VstIntPtr MinimalDispatch(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*,
                                float) {
  if (opcode == vst2::effClose) {
    delete effect;
    return 1;
  }
  return 0;
}

void MinimalReplace(vst2::AEffect*, float** inputs, float** outputs, vst2::VstInt32 frames) {
  for (int channel = 0; channel < 2; ++channel)
    std::memcpy(outputs[channel], inputs[channel], sizeof(float) * static_cast<size_t>(frames));
}

void MinimalSet(vst2::AEffect*, vst2::VstInt32, float) {}
float MinimalGet(vst2::AEffect*, vst2::VstInt32) { return 0.0f; }

}  // namespace

ZEXPORT vst2::AEffect* ZMinimalLegacyMain(vst2::audioMasterCallback host) __asm__("main");

ZEXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host) {
  if (host == nullptr) return nullptr;
  auto* effect = new vst2::AEffect{};
  effect->magic = vst2::kEffectMagic;
  effect->dispatcher = &MinimalDispatch;
  effect->process = &MinimalReplace;
  effect->setParameter = &MinimalSet;
  effect->getParameter = &MinimalGet;
  effect->numInputs = 2;
  effect->numOutputs = 2;
  effect->flags = vst2::effFlagsCanReplacing;
  effect->ioRatio = 1.0f;
  effect->uniqueID = vst2::CCONST('M', 'i', 'n', 'M');
  effect->processReplacing = &MinimalReplace;
  return effect;
}

vst2::AEffect* ZMinimalLegacyMain(vst2::audioMasterCallback host) { return VSTPluginMain(host); }

ZEXPORT vst3::IPluginFactory* GetPluginFactory() { return &gMinimalFactory; }
ZEXPORT bool ModuleEntry(void*) { return true; }
ZEXPORT bool ModuleExit() { return true; }
ZEXPORT bool InitDll() { return true; }
ZEXPORT bool ExitDll() { return true; }
