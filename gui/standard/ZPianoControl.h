// The piano keyboard, the least of it that the note entry panel uses (the
// small widgets complete it): 128 keys from C-1 (key 0) to G9 (key 127),
// white keys side by side with the black keys over them, one selected
// key, scrolled sideways when the keyboard is wider than the control.
//
//   SelectKey  the key (limited to 0..127) becomes the selected one; the
//              control repaints when it changed and, when asked, scrolls
//              so that the key is in view
//   option 0x10  after each layout the selected key is brought into view
//              again
//   a press    on a key selects it and fires KeyPicked at once
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"

class ZPianoControl : public ZControl {
 public:
  static constexpr int32_t kKeys = 128;
  static constexpr uint8_t kKeepSelectedInView = 0x10;
  // White keys' width and the black keys' share of it, in pixels at
  // scale 1.
  static constexpr int32_t kWhiteKeyWidth = 12;

  ZPianoControl(ZControl* parent, const ZString& name, int32_t kind);

  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  void GetContentSize(int32_t& width, int32_t& height) override;

  void SelectKey(int32_t key, bool bringIntoView);
  int32_t SelectedKey() const { return selected_; }
  // The key under a point of the control, or -1.
  int32_t KeyAt(ZPoint point) const;
  // The first pixel of the keyboard shown at the control's left edge.
  int32_t ScrollOffset() const { return offset_; }

  int32_t Kind;
  uint8_t Options = 0;
  ZEvent<ZControlNotice> KeyPicked;

 private:
  static bool IsBlack(int32_t key);
  // The key's left edge and width on the whole keyboard.
  static void KeyExtent(int32_t key, int32_t& left, int32_t& width);
  void BringIntoView(int32_t key);

  int32_t selected_ = 60;
  int32_t offset_ = 0;
};
