/*
 * Gives the editor's default behaviour: it remembers the host's window between open and close,
 * offers no rectangle and uses no key or knob mode.
 */
#include "hosts/vst2/AEffEditor.h"

namespace vst2 {

bool AEffEditor::getRect(ERect** rect) {
  if (rect != nullptr) *rect = nullptr;
  return false;
}

bool AEffEditor::open(void* window) {
  systemWindow = window;
  return true;
}

void AEffEditor::close() { systemWindow = nullptr; }

bool AEffEditor::onKeyDown(VstKeyCode& /*keyCode*/) { return false; }

bool AEffEditor::onKeyUp(VstKeyCode& /*keyCode*/) { return false; }

bool AEffEditor::setKnobMode(VstInt32 /*mode*/) { return false; }

}  // namespace vst2
