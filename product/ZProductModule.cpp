#include "product/ZProductModule.h"

#include <memory>

#include "gui/styles/ZBuiltInStyle.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZModuleRegistry.h"

ZModule* CreateProductModule(const ZString& name) {
  auto module = std::make_unique<ZProductModule>();
  module->SetName(name);
  return module.release();
}

namespace {

const bool kCreatorRegistered = [] {
  // The built-in resources (the built-in style library among them) are in
  // place before the first module sets the framework up.
  const ZBuiltInBlock resources = ZBuiltInResourceLibrary();
  ZFrameworkGlobals::SetBuiltInResources(resources.data, static_cast<int32_t>(resources.size));
  ZModuleRegistry::SetModuleCreator(&CreateProductModule);
  return true;
}();

}  // namespace

void RegisterProductModuleCreator() { (void)kCreatorRegistered; }
