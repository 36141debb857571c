// The product held in this process as a VST3 host holds it, for the tools
// that drive the product (the manual's writer) and the tests that bind
// controls to it: the product module registered, the instance made around
// the product's plug-in (hosts/vst3/ZVst3Instance.h: initialised with the
// host's context, given its component handler, set up at 48 kHz with
// blocks of 256, active and processing), then the module referenced and
// its GUI made on the window system given (null: the X display's). The
// destructor lets go of the module, then ends the instance.
//
// The context and handler stay the caller's and must outlive the holder.
// Made is false when the instance or the module could not be had.
// User-interface thread.
#pragma once

#include <memory>

#include "hosts/vst3/ZVst3Instance.h"

class ZAudioPlugin;
class ZAudioPluginVST3Adapter;
class ZWindowSystem;
class ZWindowsModule;

class ZHostedProduct {
 public:
  ZHostedProduct(vst3::FUnknown* context, vst3::IComponentHandler* handler, ZWindowSystem* windowSystem);
  ~ZHostedProduct();
  ZHostedProduct(const ZHostedProduct&) = delete;
  ZHostedProduct& operator=(const ZHostedProduct&) = delete;

  bool Made() const { return instance_->Made() && module_ != nullptr; }
  ZAudioPluginVST3Adapter& Adapter() const { return instance_->Adapter(); }
  ZWindowsModule& Module() const { return *module_; }
  // The instance's plug-in object; null when no instance was made.
  ZAudioPlugin* Plugin() const;

 private:
  std::unique_ptr<vst3::ZVst3HeldInstance> instance_;
  ZWindowsModule* module_ = nullptr;
};
