// The value control: the base of every control that shows and edits a
// value (trackers, knobs, value buttons, selectors, drag-operated
// controls). It binds one value part and, for an interval, a second one
// holding the upper end; its caption is the value's text.
//
//   values          Value and SecondValue, owned when the ownership bits
//                   say so (then deleted with the control or when replaced)
//   UpdateText      the caption from the value: an interval whose lower end
//                   lies above its upper end is put in order first (unless
//                   value flag bit 6) and the owner told; "a .. b" for an
//                   interval, else the value's own content; opacity and
//                   value colour from the display settings; centred on one
//                   line. ValueText keeps the caption's text for the
//                   styles' painters
//   edits           Nudge, SetNormalized, StepItem, ResetToDefault (the
//                   right-button rule), ShowParameterMenu, Tap, ShowValueMenu
//                   and EnterValueByText; every edit ends with
//                   ExecuteOnChange, so the owner sees each change
//   state           "Value" and "MaxValue" sub-items, or an item index in
//                   "selected" (used only when it names an item: a damaged
//                   file loads the value as if the index were absent)
//   description     "value" and "maxvalue" elements make values the control
//                   owns; a value bound before stays when the description
//                   brings none
//   text rectangle  where the label (upper half) and the value text (lower
//                   half) go, inclusive, in control coordinates (knobs)
//   Label           the text the knob painters show above the value
//   value-text flag  bit 0 of the text flags: the value text is measured
//                   with the label and drawn unclipped
//
// The header leaves the value parts declared only: files that see Xlib
// (whose Status macro clashes with the values') include it.
//
// User-interface thread; the caption and ValueText change and are read
// under Lock() (the content lock).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/standard/ZContentControl.h"

class ZPopupMenu;
struct ZTextEntered;
class ZValuePart;
struct ZMenuChoice;

class ZValueControl : public ZContentControl {
 public:
  // Value flags.
  static constexpr uint8_t kHorizontalBarFlag = 0x01;
  static constexpr uint8_t kOwnsValueFlag = 0x02;
  static constexpr uint8_t kOwnsSecondValueFlag = 0x04;
  static constexpr uint8_t kValueMenuFlag = 0x08;
  static constexpr uint8_t kTextEntryFlag = 0x10;
  static constexpr uint8_t kWantsValueButtonFlag = 0x20;
  static constexpr uint8_t kUnorderedIntervalFlag = 0x40;
  static constexpr uint8_t kGroupedMenuFlag = 0x80;
  static constexpr uint8_t kDefaultValueFlags = 0xB9;
  static constexpr uint32_t kValueTextUnclippedFlag = 0x01;
  // The caption's text flags: centred, vertically centred, one line.
  static constexpr uint8_t kCaptionTextFlags = 25;

  explicit ZValueControl(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                         ZValuePart* value = nullptr, bool ownsValue = false, ZValuePart* secondValue = nullptr,
                         bool ownsSecondValue = false);
  ~ZValueControl() override;

  // --- replaced operations of the control
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void Refresh() override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  void ResetState() override;

  // --- its own
  // The old value deleted when it was owned, the new one bound.
  virtual void SetValue(ZValuePart* value, bool owns);
  // The caption naming the value in prompts: empty here; knobs answer
  // their parameter's name.
  virtual ZControlContentRef GetNameContent();
  // The linked label's text when there is one, else the name content's.
  virtual ZString GetValueName();

  ZValuePart* Value = nullptr;
  ZValuePart* SecondValue = nullptr;
  uint8_t ValueFlags = kDefaultValueFlags;
  // Bit 0: the caption opacity and colour settings below apply.
  uint8_t CaptionFlags = 0x01;
  // The value bar's opacity is the control's alpha amount (0: no bar,
  // negative: the style's; the style's value colour reads it too) and the
  // value colour mix its colourise amount.
  uint8_t CaptionOpacity = 255;
  int32_t CaptionOpacityIndex = -1;
  int32_t CaptionColorIndex = -1;

  bool OwnsValue() const { return (ValueFlags & kOwnsValueFlag) != 0; }
  bool OwnsSecondValue() const { return (ValueFlags & kOwnsSecondValueFlag) != 0; }
  bool OffersTextEntry() const { return (ValueFlags & kTextEntryFlag) != 0; }

  void UpdateText();
  // Quarter steps of the value (second: the second value).
  void Nudge(int32_t amount, bool second);
  void SetNormalized(double position, bool second);
  // Steps a single enumerated value through its items, wrapping.
  void StepItem(int32_t delta);
  // Right button: with Ctrl alone the default, else the parameter menu;
  // without an event the default. True when something changed or a menu
  // entry was chosen.
  bool ResetToDefault(const ZControlEvent* event);
  bool ShowParameterMenu();
  // Alt press (start) and release: the time between becomes the value's
  // period (time and frequency kinds).
  void Tap(bool start, bool second);
  // The value-entry window for the value (or the second value).
  void EnterValueByText(bool second);
  // "Enter new value" (or "Enter new maximum value") and " : " with the
  // value's name when it has one.
  ZString EntryPrompt(bool second);
  void OnValueEntered(ZTextEntered* entered);
  void OnSecondValueEntered(ZTextEntered* entered);
  // All items of an enumerated value at once (value flag bit 3).
  void ShowValueMenu();
  void OnListMenuSelect(ZMenuChoice* choice);
  // The list closed: without a choice the press's gesture ends there.
  void OnListMenuHidden(ZMenuChoice* choice);
  // The items the value menus list and choose: the bound value's own, with
  // their contents (icons included). A control over a value without items of
  // its own may list other steps (the menu template a stepped macro
  // control's). Each needs a value.
  virtual int32_t MenuItemCount() const;
  virtual ZControlContentRef MenuItemContent(int32_t i) const;
  virtual void SelectMenuItem(int32_t i);
  // After a menu choice: the host's gesture of the press that opened the
  // menu ends (a release through the control's mouse hook).
  void EndChoiceGesture();
  // The item an enumerated value shows: rint((n - 1) x position), 0 when
  // it has fewer than two items.
  static int32_t CurrentItem(const ZValuePart& value);

  // The open value-entry window and the last list menu (owned).
  ZControl* EditorWindow() const { return editorWindow_.get(); }
  ZPopupMenu* ListMenu() const { return listMenu_.get(); }
  // The process-wide tap start time (milliseconds, 0: none).
  static int64_t TapStart() { return tapStart_; }

  // --- the gestures the switcher, the trackers and the knobs share
  // Ctrl, Alt and Shift; whether the event holds a key (of those or the
  // buttons), and whether it holds that key alone of the three.
  static constexpr uint8_t kModifierKeys =
      ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
  static bool KeyHeld(const ZControlEvent& event, uint8_t key) { return (event.modifiers & key) != 0; }
  static bool KeyAlone(const ZControlEvent& event, uint8_t key) { return (event.modifiers & kModifierKeys) == key; }
  // A wheel delta in steps: delta / 120 a notch, the sign of a smaller one.
  static int32_t WheelSteps(int32_t delta);
  // Whether a right click resets (Ctrl alone of Ctrl, Alt and Shift) rather
  // than opening the context menu.
  static bool IsResetClick(const ZControlEvent& event);
  // One step of a fine vertical drag from last to at: 4 steps a pixel
  // upward at DPI scale 1 (rounded). The pointer is moved back to last so
  // that the drag never meets the screen's edge; where the window system
  // does not move it (a touch, no platform window) last follows the pointer.
  int32_t FineDragSteps(const ZControlEvent& event, ZPoint at, ZPoint& last);
  // The value keys: Home and End the minimum and maximum, Left and Down ten
  // steps down, Up and Right ten up (one with Ctrl), on the value or the
  // second value. False for any other key.
  bool StepByKey(int32_t key, bool ctrl, bool second);
  // The clock of the tap gesture in milliseconds (a steady clock; tests
  // install the timer service's).
  using TapClock = int64_t (*)();
  static void SetTapClock(TapClock clock);

  // --- what the styles' painters read
  static constexpr uint8_t kNoBar = 0;
  ZRect TextRect;
  uint32_t TextFlags = 0;
  ZString Label;
  int32_t LabelInset = 0;
  ZString ValueText;

  bool WantsValueButton() const { return (ValueFlags & kWantsValueButtonFlag) != 0; }
  bool IsValueTextUnclipped() const { return (TextFlags & kValueTextUnclippedFlag) != 0; }
  // The value's normalized position and its reference (origin or
  // default); 0 without a value.
  double CurrentValue() const;
  double ReferenceValue() const;
  double SecondCurrentValue() const;

  // Refreshes the value text and raises the sizes to its size in the font.
  void MeasureValueText(const ZFont* font, int32_t& width, int32_t& height);
  // The tracker's painter asks for the control's own value marks (none
  // here: the bar and caption come with the control's own paint).
  using ZContentControl::PaintContent;
  virtual void PaintContent(ZDrawer&) {}

  std::recursive_mutex& Lock() const { return ContentLock(); }

 protected:
  // After a step or a menu choice: the look follows the layout rule.
  void UpdateLayoutAfterChoice();
  // The value (or the second value) bound, or null.
  ZValuePart* Chosen(bool second) const { return second ? SecondValue : Value; }
  // Ends an edit: refreshed when it changed, the owner told.
  void FinishEdit(bool changed);
  // The value-entry window replaces (and deletes) the previous one.
  void SetEditorWindow(std::unique_ptr<ZControl> window);
  // The confirmed text of the value-entry window.
  void TakeEnteredText(bool second, const ZString& text);

 private:
  void PaintValueBar(ZControlDrawer& drawer);
  void ApplyCaptionLook(ZControlContent& content);
  void ShowListMenu(const std::vector<ZControlContentRef>& contents);
  void ShowGroupedMenu(bool groupMarks, std::vector<ZControlContentRef>& contents);
  void ShowGridMenu();
  std::unique_ptr<ZControl> BuildGridMenu();
  std::unique_ptr<ZControl> BuildGroupedMenu(bool groupMarks, std::vector<ZControlContentRef>& contents);
  // Shows the menu window (at the cursor, or placed there and run), then
  // deletes it; a button's result selects its item.
  void RunMenuWindow(std::unique_ptr<ZControl> window, bool atCursor);

  std::unique_ptr<ZPopupMenu> listMenu_;
  std::unique_ptr<ZControl> editorWindow_;
  static inline int64_t tapStart_ = 0;
  static TapClock tapClock_;
  friend class ZValueEntryListener;
};
