#include "gui/presets/ZPresetsWindowMaker.h"

#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetsWindow.h"

std::unique_ptr<ZPluginEditorWindow> ZGuiPresetsWindowMaker::MakePresetsWindow(ZPresetManager& manager,
                                                                              ZControl* owner) {
  auto window = std::make_unique<ZPresetsWindow>(manager, owner);
  if (owner != nullptr && owner->GetStyle() != nullptr) window->InheritStyle(owner);
  return window;
}

bool ZGuiPresetsWindowMaker::IsShown(ZPluginEditorWindow& window) {
  auto* control = dynamic_cast<ZPresetsWindow*>(&window);
  return control != nullptr && control->Width() > 0 && control->Height() > 0 && control->IsVisibleWithParents() &&
         control->IsPlatformWindowVisible();
}

void ZGuiPresetsWindowMaker::Show(ZPluginEditorWindow& window, ZControl* owner) {
  auto* control = dynamic_cast<ZPresetsWindow*>(&window);
  if (control == nullptr) return;
  if (ZStyles* style = control->GetStyle()) {
    // The caption bars of the window and its captioned parts.
    for (ZControl* part : {static_cast<ZControl*>(control), static_cast<ZControl*>(control->Tree()),
                           static_cast<ZControl*>(control->List()), static_cast<ZControl*>(control->InfoField())})
      if (part != nullptr) style->AttachCaptionPanel(part);
  }
  // Beside a dialog it is shown as one, without a loop of its own; beside
  // an editor as a plain window, which leaves the editor its input.
  ZControl* top = owner != nullptr ? owner->Window() : nullptr;
  if (top != nullptr && top->Modal)
    control->ShowNonModal();
  else
    control->ShowWindow();
  const ZPresetManager& manager = control->Manager();
  if (!manager.SetFileProblem().IsEmpty()) {
    ZFormatter text(ZString("The preset file \"{0}\" could not be read: {1}"));
    text.AddString(manager.GetSetFilePath()).AddString(manager.SetFileProblem());
    ZMessageBox::ShowError(control, text.Result());
  }
}

ZGuiPresetsWindowMaker& ZGuiPresetsWindowMaker::Instance() {
  static ZGuiPresetsWindowMaker maker;
  return maker;
}
