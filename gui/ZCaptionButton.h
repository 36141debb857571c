// A caption-bar button of an editor as the preset manager drives it: the
// "Presets" button that shows the current preset, and the manager's own
// caption buttons.
//
//   ZCaptionButton   the caption content (a shared ZControlContent: text,
//                    a standard icon, its placement and the text flags),
//                    the state flags (kActiveBit: the manager has a set),
//                    and an optional linked button that takes the same
//                    content as its alternative one
//   the bar's fields  identifier, name, content, visibility, the gap and
//                    no-background flags, help text, the click event the
//                    button's clicks are passed on to, the button settings
//                    copied to the button
//
// The standard controls implement ZCaptionButton. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZControl;
class ZDataNode;

class ZCaptionButton {
 public:
  static constexpr uint32_t kActiveBit = 0x02;

  virtual ~ZCaptionButton() = default;
  virtual void SetCaptionContent(ZControlContentRef content) = 0;
  virtual uint32_t StateFlags() const = 0;
  virtual void SetStateFlags(uint32_t flags) = 0;
  virtual ZCaptionButton* LinkedButton() const { return nullptr; }
  // The alternative caption content: re-measured and repainted.
  virtual void SetAltContent(ZControlContentRef content) { (void)content; }
  virtual void UpdateLayout() {}
  // The switch state in the owner's state node, under the button's name:
  // only a button that can be switched writes and reads it.
  virtual void SaveState(ZDataNode& node) { (void)node; }
  virtual void LoadState(ZDataNode& node) { (void)node; }
  // Whether the button is the switch of the window whose caption holds
  // it, over bit 0 of that window's switch byte: the other buttons that
  // follow the switch (flags A bit 4) are usable only while it is on.
  virtual bool SwitchesOwner() const { return false; }
  static constexpr uint8_t kFollowsOwnerSwitch = 0x10;

  // --- the descriptor's place on a caption bar
  // The caption bar places buttons by ascending order, equal ones in the
  // order they were added: the preset buttons carry -100 to -95, some
  // others -91 and -90, every other one 0.
  int8_t order = 0;
  // The caption bar's records for the button, under four-character tags
  // (the holder of the button control made for it under "CSBC").
  ZPlatformDataTable<8> PlatformData;

  // --- what the caption bar reads to make and update the button
  // Entered under "CCBI" in the button's data slots: which descriptor a
  // button stands for.
  int64_t Identifier = 0;
  ZString Name;
  ZControlContentRef Content;
  bool Visible = true;
  // An 8 x 1 gap after the button, unless it is the first one placed.
  bool GapAfter = false;
  // A flat button (control type 1) instead of a caption button (9).
  bool NoBackground = false;
  bool Enabled = true;
  // The button's colourise colour (0xAARRGGBB), grey at first; alpha 0:
  // unset, and ZControl::AddCaptionButton gives it the window's colour.
  uint32_t Colorize = 0x00808080u;
  ZString HelpText;
  // A toggle: the button switches and shows Pressed (or AltContent while
  // pressed, when set).
  bool Toggle = false;
  bool Pressed = false;
  // Raised whenever the caption set Pressed from its button
  // (ZControl::SetCaptionCheckItem), changed or not.
  bool PressedSet = false;
  // Run at once when the caption set Pressed from its button.
  ZEvent<ZControlNotice> Changed;
  ZControlContentRef AltContent;
  // Button settings: the highlight opacity (255, or 180 when Dimmed), the
  // caption's upper case, a minimal client size in design units (0: the
  // style's) with the button's layout space, and whether it takes the
  // mouse.
  bool Dimmed = false;
  bool UpperCase = false;
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t Space = 0;
  bool TakesMouseInput = true;
  // Every click of the button, passed on with the button's payload. The
  // button itself is the "CSBC" holder's (GetCaptionButtonControl).
  ZEvent<ZControlNotice> ClickEvent;
  // The window whose caption holds the button (ZControl::AddCaptionButton).
  ZControl* Owner = nullptr;

  // --- what the style reads of the button besides the fields above
  // Flags A: bit 0 visible, 1 enabled, 4 enabled only while the owner
  // window's switch (bit 0 of its switch byte) is on, 5 a toggle whose
  // state the window's state saves under the button's name; bits 2, 6
  // and 7 go to flags of the realised button.
  static constexpr uint8_t kFlagsA = 0xD3;
  uint8_t FlagsA = kFlagsA;
  // Flags B: bit 0 set; bit 2 handed to the style's button builder (the
  // random-preset button), bit 3 to a flag of the realised button, bit 4
  // shows the ticked content while ticked, bit 6 an enable switch.
  uint8_t FlagsB = 0x01;
  // A small number the style gives meaning to (10 an enable switch, 166
  // the random-preset button); 0 for none.
  uint8_t StyleByte = 0;
};
