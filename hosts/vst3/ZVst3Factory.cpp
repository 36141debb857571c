#include "hosts/vst3/ZVst3Factory.h"

#include <cstring>

#include "hosts/vst3/Vst3String.h"

namespace vst3 {

PFactoryInfo ZVst3FactoryInfo(const ZPluginModuleInfo& module) {
  PFactoryInfo info;
  std::memset(&info, 0, sizeof info);
  CopyString8(info.vendor, PFactoryInfo::kNameSize, module.vendor);
  CopyString8(info.url, PFactoryInfo::kURLSize, module.url);
  CopyString8(info.email, PFactoryInfo::kEmailSize, module.email);
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

PClassInfo2 ZVst3ClassInfo(const ZPluginModuleInfo& module) {
  PClassInfo2 info;
  std::memset(&info, 0, sizeof info);
  const Uid cid = Uid::FromBytes(module.vst3ClassId);
  std::memcpy(info.cid, cid.bytes, sizeof info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyString8(info.category, PClassInfo2::kCategorySize, kVstAudioEffectClass);
  CopyString8(info.name, PClassInfo2::kNameSize, module.name);
  info.classFlags = 0;
  CopyString8(info.subCategories, PClassInfo2::kSubCategoriesSize, module.vst3SubCategories);
  CopyString8(info.vendor, PClassInfo2::kVendorSize, "");
  CopyString8(info.version, PClassInfo2::kVersionSize, module.versionText);
  CopyString8(info.sdkVersion, PClassInfo2::kVersionSize, kZVst3SdkVersion);
  return info;
}

IPluginFactory* ZVst3GetPluginFactory(const ZPluginModuleInfo& module, CPluginFactory::CreateFunction create) {
  if (CPluginFactory* existing = CPluginFactory::Current()) {
    existing->addRef();
    return existing;
  }
  auto* factory = new CPluginFactory(ZVst3FactoryInfo(module));
  factory->RegisterClass(ZVst3ClassInfo(module), create, nullptr);
  CPluginFactory::SetCurrent(factory);
  return factory;
}

}  // namespace vst3
