/*
 * Keeps an editor's links to its effect, controller and container, and runs the view hooks around
 * changes to them. SetViewContainer and Uninitialize share TakeContainerAway, so a container is
 * released the same way on replacement and on shutdown.
 */
#include "hosts/aax/AaxEffectGUI.h"

namespace aax {

// A subclass's own destructor has run by now, so no hook is called here.
EffectGUI::~EffectGUI() = default;

Result EffectGUI::Initialize(EffectParameters* effect, IController* controller) {
  effect_ = effect;
  controller_.Bind(controller);
  // Runs last so that the hook can already use the effect and the controller.
  CreateViewContents();
  return kResultOk;
}

void EffectGUI::TakeContainerAway() {
  if (!container_.IsBound()) return;
  // The hook comes before the unbinding, so a subclass can still reach the container while it
  // takes its view down.
  DeleteViewContainer();
  container_.Bind(nullptr);
}

Result EffectGUI::SetViewContainer(IViewContainer* container) {
  TakeContainerAway();
  if (container) {
    container_.Bind(container);
    CreateViewContainer();
  }
  return kResultOk;
}

Result EffectGUI::Uninitialize() {
  TakeContainerAway();
  effect_ = nullptr;
  controller_.Bind(nullptr);
  return kResultOk;
}

Result EffectGUI::QueryViewSize(ViewSize*) { return kErrorNoObject; }
Result EffectGUI::ParameterUpdated(const char*) { return kResultOk; }
Result EffectGUI::TimerWakeup() { return kResultOk; }
Result EffectGUI::SetControlHighlightInfo(const char*, bool, int32_t) { return kResultOk; }

}  // namespace aax
