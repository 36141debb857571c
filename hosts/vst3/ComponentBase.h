// The base that a component and an edit controller share: the host
// context and the connection to the other half.
//
//   initialize      keeps the context (counted, may be null); kResultFalse
//                   when already initialised, so a second call changes
//                   nothing
//   terminate       releases the context and the peer; initialize may
//                   follow again
//   connect         keeps the other side (counted); kResultFalse when
//                   already connected, kInvalidArgument for null
//   disconnect      releases the peer when it is the one given
//   notify          kResultFalse: this base handles no message
//   GetHostContext, GetPeer  borrowed pointers, null when none
//
// Lookup: IPluginBase and IConnectionPoint, then FObject's.
#pragma once

#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3Message.h"
#include "hosts/vst3/Vst3PluginBase.h"

namespace vst3 {

class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint {
 public:
  ComponentBase() = default;
  ~ComponentBase() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  tresult notify(IMessage* message) override;

  FUnknown* GetHostContext() const { return hostContext_; }
  IConnectionPoint* GetPeer() const { return peer_; }

  const char* ClassName() const override { return "ComponentBase"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 private:
  bool initialized_ = false;
  FUnknown* hostContext_ = nullptr;
  IConnectionPoint* peer_ = nullptr;
};

}  // namespace vst3
