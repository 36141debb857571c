/*
 * Brings up the plug-in instance first and its module second, and lets them go in the opposite
 * order.
 */
#include "product/ZHostedProduct.h"

#include "gui/windows/ZWindowsModule.h"
#include "hosts/ZPluginModule.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZModuleRegistry.h"

ZHostedProduct::ZHostedProduct(vst3::FUnknown* context, vst3::IComponentHandler* handler,
                               ZWindowSystem* windowSystem) {
  RegisterProductModuleCreator();
  instance_ = std::make_unique<vst3::ZVst3HeldInstance>("Solmerion", &CreateCustomPlugin);
  // module_ stays null on this return, so Made is false and the destructor has nothing to release.
  if (!instance_->Made()) return;
  instance_->Start(context, handler, vst3::ProcessSetup{vst3::kRealtime, vst3::kSample32, 256, 48000.0});
  module_ = dynamic_cast<ZWindowsModule*>(ZModuleAcquireReference(ZString("Solmerion")));
  if (module_ != nullptr) module_->InitGUI(windowSystem);
}

ZHostedProduct::~ZHostedProduct() {
  // This body runs before the members are destroyed, so the module reference goes while instance_
  // still exists.
  if (module_ != nullptr) ZModuleDecRef(module_);
}

ZAudioPlugin* ZHostedProduct::Plugin() const { return instance_->Made() ? instance_->Adapter().Plugin() : nullptr; }
