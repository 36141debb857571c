/*
 * Holds a snapshot of the style's settings from construction and turns the window's events into
 * Apply calls that differ only in their two flags. MakeStyleUnique comes before a write to the
 * style, because it may replace the style object that this window and its presets point to.
 * RestyleWindows then initialises that object and updates the windows; OnCancel runs the same
 * chain with the snapshot.
 */
#include "gui/styles/ZBaseStyleConfiguration.h"

#include <algorithm>

#include "gui/ZPluginEditorWindow.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"

namespace {

// An owner without a module is answered unchanged, so a null owner gives null.
ZControl* HiddenOwnerOf(ZControl* owner) {
  ZWindowsModule* module = owner != nullptr ? owner->Module() : nullptr;
  return module != nullptr ? module->OwnerWindow() : owner;
}

}  // namespace

ZBaseStyleConfiguration::ZBaseStyleConfiguration(ZControl* owner, ZStyles* style)
    : ZControl(HiddenOwnerOf(owner), ZString("ZBaseStyleConfiguration")) {
  // The base class already got the hidden window as parent, so CreateWindow receives the owner
  // only when it is a different control. An owner without a module equals its own HiddenOwnerOf
  // and therefore also passes null.
  const bool ownerIsHidden = owner == nullptr || owner == HiddenOwnerOf(owner);
  CreateWindow(ownerIsHidden ? nullptr : owner, ZString("Style configuration"), 0, ZPoint{0, 0}, ZSize{0, 0}, false);
  ControlType = 2;
  SaveWindowSize = false;
  SaveSubControlState = false;
  SetStyle(style);
  // Must run before the first change, since OnCancel has no other source for the old settings. The
  // style is dereferenced here and may not be null.
  style->StoreSettings(saved_);
  // The cast gives null for a style not derived from ZBaseStyle.
  presets_.SetStyle(dynamic_cast<ZBaseStyle*>(style));
  presets_.SettingsChangedEvent.AddListener(this, &ZBaseStyleConfiguration::OnColorPresetLoaded);
}

ZBaseStyleConfiguration::~ZBaseStyleConfiguration() = default;

ZStyles* ZBaseStyleConfiguration::MakeStyleUnique() {
  ZStyles* style = GetStyle();
  ZWindowsModule* module = style != nullptr ? style->Owner() : nullptr;
  ZWindows* gui = ZWindows::Instance();
  if (module != nullptr && module->Style != nullptr && gui != nullptr) {
    // Compared before module->Style is replaced; afterwards the pointer that tells whether this
    // window shows the module's style is gone.
    const bool previewing = module->Style == style;
    module->Style = gui->MakeStyleUnique(module->Style);
    // The copy is the one that changes from now on: this window shows it.
    if (previewing && module->Style != style) SetStyle(module->Style);
  }
  presets_.SetStyle(dynamic_cast<ZBaseStyle*>(GetStyle()));
  return GetStyle();
}

void ZBaseStyleConfiguration::FitToContent() {
  PerformLayout();
  SetSize(GetDemandedLayoutWidth(), GetDemandedLayoutHeight());
  PerformLayout();
}

void ZBaseStyleConfiguration::OnStyleChosen(ZControlNotice*) { Apply(true, false); }

void ZBaseStyleConfiguration::OnSettingChanged(ZControlNotice*) { Apply(false, false); }

void ZBaseStyleConfiguration::OnColorPresetLoaded(ZPresetManagerPayload*) { Apply(false, true); }

void ZBaseStyleConfiguration::OnCancel(ZControlNotice*) {
  // The settings go to the style that MakeStyleUnique answers, as a pointer taken earlier could
  // name the shared one. CopyFromStyle follows the restyling so that the controls read the
  // initialised style.
  MakeStyleUnique()->ApplySettings(saved_);
  RestyleWindows(true);
  CopyFromStyle();
  EndModal(2);
}

void ZBaseStyleConfiguration::RestyleWindows(bool makeUnique) {
  ZStyles* style = makeUnique ? MakeStyleUnique() : GetStyle();
  // The presets window, when it is a control of this GUI.
  auto* presets = dynamic_cast<ZControl*>(presets_.PresetsWindow());
  const bool presetsShown = presets != nullptr && presets->Width() > 0 && presets->Height() > 0 &&
                            presets->IsVisibleWithParents();
  // Recorded before the restyling, which may resize the window. Each side keeps the larger value:
  // 400 x 300 before and 380 x 320 after gives 400 x 320.
  const ZSize before = presetsShown ? ZSize{presets->Width(), presets->Height()} : ZSize{};
  style->Initialize(style->Owner());
  if (ZWindows* gui = ZWindows::Instance()) gui->UpdateStyle(style);
  // Asked again because the restyling may have hidden or emptied the presets window; this window
  // is then activated instead.
  if (presetsShown && presets->Width() > 0 && presets->Height() > 0 && presets->IsVisibleWithParents()) {
    presets->SetSize(std::max(before.cx, presets->Width()), std::max(before.cy, presets->Height()));
    presets->ActivateWindow();
    return;
  }
  if (HasPlatformWindow()) ActivateWindow();
}
