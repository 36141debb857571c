// A caption-bar button of an editor as the preset manager drives it: the
// "Presets" button that shows the current preset, and the manager's own
// caption buttons.
//
//   ZCaptionButton   the caption content (a shared ZControlContent: text,
//                    a standard icon, its placement and the text flags),
//                    the state flags (kActiveBit: the manager has a set),
//                    and an optional linked button that takes the same
//                    content as its alternative one
//
// The standard controls implement ZCaptionButton. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/windows/ZPlatformDataTable.h"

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

  // --- the descriptor's place on a caption bar
  // The caption bar places buttons by ascending order, equal ones in the
  // order they were added: the preset buttons carry -100 to -95, some
  // others -91 and -90, every other one 0.
  int8_t order = 0;
  // The caption bar's records for the button, under four-character tags
  // (the holder of the button control made for it under "CSBC").
  ZPlatformDataTable<8> PlatformData;
};
