// The base of an effect's editor object: the object a host creates through
// procedure 1. It keeps the host's controller, the instance's
// effect-parameters object and the current view container, and calls the
// three view hooks at the right times.
//
// Host side:
//   Initialize(effect, controller)  keeps both, then CreateViewContents
//   SetViewContainer(container)     a container already held is taken
//                   away first (DeleteViewContainer); a non-null one is
//                   then bound and CreateViewContainer runs
//   Uninitialize    takes the container away as above and forgets the
//                   effect and the controller
//   QueryViewSize   the view's size; the base has no view and answers
//                   kErrorNoObject
//   ParameterUpdated, TimerWakeup, SetControlHighlightInfo   0, nothing
//
// Hooks for a subclass (empty here): CreateViewContents,
// CreateViewContainer, DeleteViewContainer.
//
// Plug-in side: GetEffectParameters, GetViewContainer, Controller.
// Everything runs on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxController.h"
#include "hosts/aax/AaxTypes.h"
#include "hosts/aax/AaxViewContainer.h"

namespace aax {

class EffectParameters;

class EffectGUI {
 public:
  EffectGUI() = default;
  virtual ~EffectGUI();
  EffectGUI(const EffectGUI&) = delete;
  EffectGUI& operator=(const EffectGUI&) = delete;

  Result Initialize(EffectParameters* effect, IController* controller);
  Result SetViewContainer(IViewContainer* container);
  Result Uninitialize();

  virtual Result QueryViewSize(ViewSize* size);
  virtual Result ParameterUpdated(const char* id);
  virtual Result TimerWakeup();
  virtual Result SetControlHighlightInfo(const char* id, bool highlighted, int32_t color);

  EffectParameters* GetEffectParameters() const { return effect_; }
  ViewContainer& GetViewContainer() { return container_; }
  HostController& Controller() { return controller_; }

 protected:
  virtual void CreateViewContents() {}
  virtual void CreateViewContainer() {}
  virtual void DeleteViewContainer() {}

 private:
  void TakeContainerAway();

  EffectParameters* effect_ = nullptr;
  HostController controller_;
  ViewContainer container_;
};

}  // namespace aax
