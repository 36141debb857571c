#include "product/ZProductModule.h"

#include <memory>

#include "system/ZModuleRegistry.h"

ZModule* CreateProductModule(const ZString& name) {
  auto module = std::make_unique<ZProductModule>();
  module->SetName(name);
  return module.release();
}

namespace {

const bool kCreatorRegistered = [] {
  ZModuleRegistry::SetModuleCreator(&CreateProductModule);
  return true;
}();

}  // namespace

void RegisterProductModuleCreator() { (void)kCreatorRegistered; }
