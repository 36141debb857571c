// What a host's context menu calls back for the entries the adapter put
// into it for one parameter: a counted object (FObject, starting at one
// reference; the menu holds its own) that carries the chosen entry out
// through the plug-in's parameter menu actions.
//
//   queryInterface   IContextMenuTarget, else FObject's (FUnknown)
//   executeMenuItem  ExecuteParameterMenuItem(index, tag) of the adapter's
//                    plug-in, on the host's user-interface thread; kResultOk
//                    (an error is reported, not raised into the host)
//
// The adapter is not counted: a host releases its menus before it
// releases the plug-in.
#pragma once

#include <cstdint>

#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3ContextMenu.h"

class ZAudioPluginVST3Adapter;

class ZPluginContextMenuTarget final : public vst3::FObject, public vst3::IContextMenuTarget {
 public:
  ZPluginContextMenuTarget(ZAudioPluginVST3Adapter& adapter, int32_t index) : adapter_(&adapter), index_(index) {}

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  const char* ClassName() const override { return "ZPluginContextMenuTarget"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override {
    return IsName(name, ClassName()) || (askBaseClass && FObject::IsTypeOf(name, askBaseClass));
  }

  vst3::tresult executeMenuItem(vst3::int32 tag) override;

  int32_t Index() const { return index_; }

 private:
  ZAudioPluginVST3Adapter* adapter_;
  int32_t index_;
};
