#include "core/ZException.h"
#include "gui/ZMessageBox.h"
#include "gui/editor/ZPluginEditor.h"
#include "plugin/ZAudioPluginInterface.h"
#include "product/CustomPlugin.h"
#include "system/ZFile.h"

namespace editor_actions {

constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
// Shift loads as Alt does: most window managers (openbox, xfwm, KWin) take
// Alt+click to move the window, so Alt alone would never reach the button.
constexpr uint8_t kShift = 0x40;
// The publisher's support address, for a descriptor without "email".
const char16_t kSupportMail[] = u"support@solmerion.com";

bool Is(const ZString& target, const char* name) {
  const ZString n(name);
  return target.Length() == n.Length() && target.CompareNoCase(0, n, 0, n.Length()) == 0;
}

}  // namespace editor_actions

bool ZPluginEditor::RunAction(const ZString& target, ZControl* control, uint8_t modifiers) {
  using editor_actions::Is;
  try {
    if (Is(target, "a") || Is(target, "b")) {
      OnSwitchAB();
    } else if (Is(target, "copyab")) {
      OnCopyAB(modifiers);
    } else if (Is(target, "undo")) {
      plugin_->Undo();
    } else if (Is(target, "redo")) {
      plugin_->Redo();
    } else if (Is(target, "www")) {
      OpenWebPage();
    } else if (Is(target, "help")) {
      OpenHelpPage();
    } else if (Is(target, "email")) {
      OpenSupportMail();
    } else if (Is(target, "random")) {
      OnRandom(modifiers);
    } else if (Is(target, "gui")) {
      ZControlNotice notice{nullptr, this};
      NextGUIEvent.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
    } else if (Is(target, "bypass")) {
      // The switch, then the host told, as a host's own bypass button would.
      const bool on = !plugin_->Bypass.IsOn();
      plugin_->SetBypass(on);
      if (ZAudioPluginInterface* host = plugin_->HostInterface()) host->SendBypassAutomation(on);
      FollowBypass(false);
    } else if (Is(target, "menu")) {
      ShowMainMenu();
    } else if (Is(target, "panic")) {
      plugin_->RequestProcessingReset();  // the audio thread resets at its next block
    } else if (Is(target, "presetprev") || Is(target, "presetnext")) {
      StepPreset(Is(target, "presetnext") ? 1 : -1, control);
    } else {
      return false;
    }
  } catch (const ZException&) {
    // As the event delivery drops a handler's error: the action's own
    // state is unchanged and nothing is shown.
  }
  return true;
}

void ZPluginEditor::OnSwitchAB() { plugin_->ToggleABSlot(); }

void ZPluginEditor::OnCopyAB(uint8_t modifiers) {
  try {
    if ((modifiers & editor_actions::kCtrl) != 0) {
      SaveSettingsFile();
    } else if ((modifiers & (editor_actions::kAlt | editor_actions::kShift)) != 0) {
      LoadSettingsFile();
    } else {
      plugin_->CopyABSlot();
    }
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
}

void ZPluginEditor::OnRandom(uint8_t modifiers) {
  plugin_->RandomizePresetMacros(ZString(), (modifiers & editor_actions::kCtrl) != 0);
}

void ZPluginEditor::StepPreset(int32_t step, const ZControl* control) {
  int32_t idIndex = 0;
  if (control != nullptr) {
    // The preset ID the builder gave the button, under tag 0.
    const int32_t i = control->PlatformData.Find(0);
    if (i >= 0) idIndex = static_cast<int32_t>(control->PlatformData.At(i).value);
  }
  plugin_->StepPresetOfControl(step, idIndex);
}

void ZPluginEditor::OpenWebPage() { ZFile::ExecuteWWW(plugin_->Document().GetAttributeText("www", ZString())); }

ZString ZPluginEditor::HelpPageAddress() const {
  const ZDataDocument& d = plugin_->Document();
  return d.HasAttribute("wwwhelp") ? d.GetAttributeText("wwwhelp", ZString()) : d.GetAttributeText("www", ZString());
}

ZString ZPluginEditor::SupportMailAddress() const {
  return plugin_->Document().GetAttributeText("email", ZString(editor_actions::kSupportMail));
}

void ZPluginEditor::OpenHelpPage() { ZFile::ExecuteWWW(HelpPageAddress()); }

void ZPluginEditor::OpenSupportMail() {
  ZFile::ExecuteMail(SupportMailAddress(), ZString(plugin_->Description().name));
}
