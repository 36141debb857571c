/*
 * Holds two counted references for the classes built on it, the host context and the peer.
 * initialize and connect each take one, terminate gives both back, and the destructor drops
 * whatever is still held. The object's own count stays in FObject.
 */
#include "hosts/vst3/ComponentBase.h"

namespace vst3 {

ComponentBase::~ComponentBase() {
  // Covers destruction without a terminate before it. After terminate both pointers are null, so
  // nothing is released twice.
  if (peer_ != nullptr) peer_->release();
  if (hostContext_ != nullptr) hostContext_->release();
}

tresult ComponentBase::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IPluginBase>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IConnectionPoint>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult ComponentBase::initialize(FUnknown* context) {
  // A separate flag marks the state because a null context is accepted, so hostContext_ alone
  // could not tell.
  if (initialized_) return kResultFalse;
  initialized_ = true;
  hostContext_ = context;
  if (hostContext_ != nullptr) hostContext_->addRef();
  return kResultOk;
}

tresult ComponentBase::terminate() {
  if (peer_ != nullptr) {
    peer_->release();
    peer_ = nullptr;
  }
  if (hostContext_ != nullptr) {
    hostContext_->release();
    hostContext_ = nullptr;
  }
  initialized_ = false;
  return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
  if (other == nullptr) return kInvalidArgument;
  if (peer_ != nullptr) return kResultFalse;
  peer_ = other;
  peer_->addRef();
  return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
  // The null test keeps disconnect(nullptr) without a peer from matching null against null and
  // calling release through it.
  if (peer_ == nullptr || other != peer_) return kResultFalse;
  peer_->release();
  peer_ = nullptr;
  return kResultOk;
}

tresult ComponentBase::notify(IMessage* /*message*/) { return kResultFalse; }

bool ComponentBase::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "ComponentBase") || (askBaseClass && FObject::IsTypeOf(name, true));
}

}  // namespace vst3
