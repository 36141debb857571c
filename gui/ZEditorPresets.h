// The preset bar of an editor's own presets (envelopes, shapes, step
// sequences, colours): the caption buttons that an editor's preset
// manager puts on a window's caption and what each click calls.
//
//   SetType(manager, owner, type, window, settingsName)
//                 the owner (a ZPresetOwner, else none) and the preset type
//                 as the set name; the window is where the commands' dialogs
//                 go (the buttons carry their own)
//   AddRandomButton(manager, window, textCaption, bindClick)
//                 "Random" (text "Random", flags 24, or icon 112), order key
//                 166; with bindClick a click runs the manager's randomizer
//   AddCaptionButtons(manager, window, showName, menuOnClick, random,
//                 stepping)
//                 Presets (icon 111, key 156), with stepping Previous (9,
//                 157) and Next (8, 158), with random Random (112, 159),
//                 with stepping, showName above 0 and preset editing on
//                 Save (36, 160) and Create (12, 161); the last one made
//                 ends the group (a gap after it). With showName above 0
//                 the Presets button shows the current preset's name (or
//                 the manager's title) beside its icon. Returns Presets.
//   AddClipboardButtons(manager, window)
//                 Copy (63) and Paste (64), both key 165; Paste ends the
//                 group. Copy with Alt held copies XML text, else "$" text
//   SetPresetEditing / PresetEditing
//                 the process-wide switch that shows Save and Create, off
//                 by default; nothing user-facing sets it yet
//   ShowPresetsWindow(manager, window, editor)
//                 the Presets button's click: the manager's presets menu
//                 over the window (a preset chosen is applied, "Add"
//                 creates one), and the full presets window when its
//                 "Presets" entry was chosen; errors shown over the window
//
// The manager keeps pointers to the buttons, which the window owns. The
// order keys are the caption's bytes (156 is -100 as ZCaptionButton's
// signed order). User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZCaptionButton;
class ZControl;
class ZPresetManager;
class ZPluginEditorWindow;
class ZPresetOwner;
class ZPresetsCaptionButton;

class ZEditorPresets {
 public:
  static constexpr int32_t kPresetsIcon = 111;
  static constexpr int32_t kPreviousIcon = 9;
  static constexpr int32_t kNextIcon = 8;
  static constexpr int32_t kRandomIcon = 112;
  static constexpr int32_t kSaveIcon = 36;
  static constexpr int32_t kCreateIcon = 12;
  static constexpr int32_t kCopyIcon = 63;
  static constexpr int32_t kPasteIcon = 64;
  static constexpr int32_t kPresetsWidthLimit = 320;

  static void SetType(ZPresetManager& manager, ZPresetOwner* owner, const char* type, ZControl* window,
                      const char* settingsName);
  static ZCaptionButton* AddRandomButton(ZPresetManager& manager, ZControl& window, bool textCaption,
                                         bool bindClick);
  static ZPresetsCaptionButton* AddCaptionButtons(ZPresetManager& manager, ZControl& window, int32_t showName,
                                                  bool menuOnClick, bool random, bool stepping);
  static void AddClipboardButtons(ZPresetManager& manager, ZControl& window);

  static void SetPresetEditing(bool on) { presetEditing_ = on; }
  static bool PresetEditing() { return presetEditing_; }

  static void ShowPresetsWindow(ZPresetManager& manager, ZControl& window, ZPluginEditorWindow* editor);

  // The order key as the caption's signed byte.
  static int8_t OrderKey(int32_t key) { return static_cast<int8_t>(static_cast<uint8_t>(key)); }

 private:
  static inline bool presetEditing_ = false;
};
