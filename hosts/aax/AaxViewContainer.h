// The host's view container, which holds a plug-in editor's window, and
// the GUI side's handle on it.
//
// IViewContainer (host): its type (ViewContainerType); the platform
// pointer (a window handle for kViewContainerWindowHandle); the current
// modifier-key flags; set the view size; a click on a parameter's control
// going down and coming up, with modifier flags.
//
// ViewSize is vertical (height) first, then horizontal (width).
//
// ViewContainer (plug-in side) forwards to the bound container; unbound it
// answers type kViewContainerNone, a null pointer and kErrorNoObject.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxConstants.h"

namespace aax {

struct ViewSize {
  float vert = 0.0f;
  float horz = 0.0f;
};

class IViewContainer {
 public:
  virtual ~IViewContainer() = default;
  virtual int32_t GetType() const = 0;
  virtual void* GetPtr() const = 0;
  virtual Result GetModifiers(uint32_t* modifiers) const = 0;
  virtual Result SetViewSize(const ViewSize& size) = 0;
  virtual Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;
  virtual Result HandleParameterMouseUp(const char* parameterId, uint32_t modifiers) = 0;
};

class ViewContainer {
 public:
  void Bind(IViewContainer* host) { host_ = host; }
  IViewContainer* Host() const { return host_; }
  bool IsBound() const { return host_ != nullptr; }

  int32_t GetType() const { return host_ ? host_->GetType() : kViewContainerNone; }
  void* GetPtr() const { return host_ ? host_->GetPtr() : nullptr; }
  Result GetModifiers(uint32_t* modifiers) const { return host_ ? host_->GetModifiers(modifiers) : kErrorNoObject; }
  Result SetViewSize(const ViewSize& size) { return host_ ? host_->SetViewSize(size) : kErrorNoObject; }
  Result HandleParameterMouseDown(const char* id, uint32_t modifiers) {
    return host_ ? host_->HandleParameterMouseDown(id, modifiers) : kErrorNoObject;
  }
  Result HandleParameterMouseUp(const char* id, uint32_t modifiers) {
    return host_ ? host_->HandleParameterMouseUp(id, modifiers) : kErrorNoObject;
  }

 private:
  IViewContainer* host_ = nullptr;
};

}  // namespace aax
