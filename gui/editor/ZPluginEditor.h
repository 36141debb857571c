// The product's editor window: the root control of the product's editor,
// made by the editor window maker the module installs
// (ZEditorWindowMaker, gui/ZPluginEditorWindow.h). The plug-in's
// EditorWindow owns it.
//
// Actions (gui/editor/ZPluginEditorActions.cpp): what the panel's action
// buttons call by their layout target. They run from deferred events at
// a GUI tick, never inside the click; RunAction drops their ZExceptions
// (an undo without history changes nothing, silently) except the ones
// OnCopyAB shows itself.
//   OnSwitchAB       A/B compare: the current values into the active slot,
//                    the other slot active, its values recalled and
//                    announced; both buttons run it
//   OnCopyAB(mods)   Ctrl (0x10): save a settings file; else Alt (0x20):
//                    load one; else the active slot copied into the other;
//                    errors shown (ZMessageBox::ShowError)
//   OnRandom(mods)   one undo step, then every randomizable public macro
//                    control a new value; with Ctrl within 0.1 of the old
//   StepPreset(step, control)  the next or previous preset of the preset
//                    ID the button keeps under property tag 0
//   OpenWebPage, OpenHelpPage, OpenSupportMail  the descriptor's "www",
//                    "wwwhelp" (else "www"), "email" (else the publisher's
//                    support address) opened; an empty address does nothing
//
// Settings files (gui/editor/ZPluginEditorSettingsFiles.cpp): the
// product's settings (what the whole product's preset holds) in a file of
// the user's: one line, "$" and the base64 of the settings node's binary
// form, CR LF. Loading reads the "$" line, XML text or the plain binary
// form; a file above 16 MB is refused before it is parsed; a file that
// fails to parse changes nothing. Cancel changes nothing.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"

class CustomPlugin;

class ZPluginEditor : public ZControl, public ZPluginEditorWindow {
 public:
  ZPluginEditor(ZControl* parent, const ZString& name, CustomPlugin& plugin);
  ~ZPluginEditor() override;

  CustomPlugin& Plugin() const { return *plugin_; }

  // --- actions
  // The action named by a layout target ("a", "copyab", "undo"...), run
  // as its button's click runs it: false for a name that is no action.
  bool RunAction(const ZString& target, ZControl* control, uint8_t modifiers);
  void OnSwitchAB();
  void OnCopyAB(uint8_t modifiers);
  void OnRandom(uint8_t modifiers);
  void StepPreset(int32_t step, const ZControl* control);
  void OpenWebPage();
  void OpenHelpPage();
  void OpenSupportMail();

  // --- settings files
  void SaveSettingsFile();
  void LoadSettingsFile();
  // The largest settings file read.
  static constexpr int64_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

 private:
  CustomPlugin* plugin_;
};
