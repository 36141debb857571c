// The check box (element "checkbox"): a caption with a mark whose value is
// off (0), on (1) or, for a three-state box, grayed (2). The value lives in
// a byte that the box owns or shares with its creator, so a dialog can hand
// in its own option byte and read it after the dialog closed (the byte
// outlives the box). Boxes joined in a group behave as radio buttons.
//
//   value        from the value reference: another byte to use, or an
//                initial value, or none (off); brought into 0..2 (negative
//                to 1, above 2 to 2) and taken as the default. Values from
//                a description ("check", "default") and a state file are
//                brought into range the same way (a byte out of range could
//                never be painted); a bound byte its owner writes, and
//                StoreCheckState, are stored as written
//   Toggle       three-state: off, on, grayed, off; otherwise off and on.
//                A change repaints and does the group step; the changed
//                event runs at once in every case
//   group step   the box that changed ends on, every other member off
//                (each repainted), and it becomes the group's current one
//   events       a left press inside the visible part toggles (on the
//                press); Enter toggles; a right release resets with Ctrl
//                alone held, otherwise opens the parameter menu ("Default
//                value", and "Help" only with a help text)
//   description  "threestate", "default", "check" (no notification),
//                "radiobutton"; state file "check"
//   own images   the box's own picture for a state, shown in place of the
//                style's mark (not owned; null for none); GetCheckImage
//                raises "Invalid checkbox state to get image to." for a
//                state outside 0..2
//   titled box   a bold title above a description line, as formatted text
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZContentControl.h"
#include "core/ZSharedValue.h"

class ZCheckBox;

// What a creator hands in: another byte to use (pointer), or an initial
// value (set), or nothing.
struct ZCheckBoxValue {
  int8_t own = 0;
  int8_t* pointer = nullptr;
  bool set = false;

  static ZCheckBoxValue Initial(int8_t value) { return ZCheckBoxValue{value, nullptr, true}; }
  static ZCheckBoxValue Bound(int8_t* byte) { return ZCheckBoxValue{0, byte, true}; }
};

// Owned by the dialog that builds the boxes; it outlives its members.
class ZCheckBoxGroup {
 public:
  // Appends the box: with a current member already it is set off,
  // otherwise a box that is not off becomes the current member.
  void Add(ZCheckBox& box);
  const std::vector<ZCheckBox*>& Members() const { return members_; }
  ZCheckBox* Current = nullptr;

 private:
  std::vector<ZCheckBox*> members_;
};

class ZCheckBox : public ZContentControl {
 public:
  static constexpr int8_t kOff = 0;
  static constexpr int8_t kOn = 1;
  static constexpr int8_t kGrayed = 2;

  explicit ZCheckBox(ZControl* parent = nullptr, const ZString& name = ZString(),
                     const ZControlContentRef& caption = ZControlContentRef(), ZCheckBoxValue value = {});
  // The titled check box: "<b>title</b><p>description" as its caption,
  // left-aligned.
  ZCheckBox(ZControl* parent, const ZString& name, const ZString& title, const ZString& description,
            ZCheckBoxValue value = {});

  void ReadDescription(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override {
    (void)point;
    return 4;
  }
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  void ResetState() override;

  // The byte may be bound to a field that another thread reads or writes
  // (a signal generator's Invert, which its render reads and a host
  // parameter writes): each access is one relaxed atomic load or store.
  int32_t CheckState() const { return LoadShared(*value_); }
  // Written as given, without repaint or notification.
  void StoreCheckState(int8_t value) { StoreShared(*value_, value); }
  bool IsValueSet() const { return valueSet_; }
  void Toggle();
  // With an event: Ctrl alone resets, anything else opens the parameter
  // menu. True when the value changed (or a menu entry was chosen).
  bool ResetToDefault(const ZControlEvent* event);
  bool ShowParameterMenu();

  bool PaintsAsRadio() const { return Radio || Group != nullptr; }
  const ZBitmap* GetCheckImage(int32_t state) const;

  // A value brought into 0..2: negative values count as on.
  static int8_t Normalized(int32_t value) { return static_cast<int8_t>(value < 0 ? 1 : value > 2 ? 2 : value); }

  bool Radio = false;
  bool ThreeState = false;
  ZCheckBoxGroup* Group = nullptr;
  int32_t DefaultValue = 0;
  const ZBitmap* OwnImages[3] = {};

 private:
  friend class ZCheckBoxGroup;
  // Writes a changed value: repaint and the group step.
  void WriteChanged(int8_t value);
  void GroupStep();

  int8_t own_ = 0;
  int8_t* value_ = &own_;
  bool valueSet_ = false;
};
