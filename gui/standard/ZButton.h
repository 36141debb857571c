// The push button (element "button"): a click, a toggle (switchable), a
// member of a radio ring (buttons bound to one shared integer, each on at
// its own switched value), a dialog button that ends its window with a
// modal value, and a default button that takes its window's Enter.
//
//   captions     the caption, and the switched, active and alternative
//                contents: the alternative one when preferred and it fits
//                the size available, else the active one while the active
//                flag is set, else the switched one while switched on (ring
//                buttons too use their switched flag here), else the caption
//   on           a radio button when the ring integer equals its switched
//                value; any other button while its switched flag is set
//   Click        a switchable button whose click switches toggles (a radio
//                one is switched on, or off when it is on and
//                unswitchable); Changed is posted; with modal value 0 the
//                click event is posted, otherwise it runs at once and then
//                the window (with a platform window) ends its modal run
//                with the modal value, or, not running modally, takes it as
//                its result and hides
//   mouse, keys  a left press (not with Ctrl and Alt without Shift) presses
//                the button, its release inside the visible rectangle
//                clicks; Enter presses, its release clicks; a default
//                button gets its window's Enter that no control took
//   flat button  control type 1: a highlight fill whose strength follows
//                the state instead of the style's button
//   description  "default" (a non-zero integer makes the button default as
//                MakeDefault does: the description has no key for it
//                otherwise), "switchable", "unswitchable", "buttoncolored",
//                "switched", "switchedvalue", "unswitchedvalue",
//                "modalvalue" (a name of "none", "ok", "cancel", "yes",
//                "no"; 0 for any other) and "showbackground"
//   state file   "switched" of a radio or switchable button
//
// User-interface thread; the contents are replaced under the content lock.
#pragma once

#include <cstdint>

#include "gui/standard/ZButtonBase.h"

class ZButton : public ZButtonBase {
 public:
  // State flags.
  static constexpr uint8_t kHasSwitchedContent = 0x01;
  static constexpr uint8_t kPressedByMouse = 0x02;
  static constexpr uint8_t kPressedByKey = 0x04;
  static constexpr uint8_t kMarked = 0x08;
  static constexpr uint8_t kSwitchable = 0x10;
  static constexpr uint8_t kClickSwitches = 0x20;
  static constexpr uint8_t kUnswitchable = 0x40;
  static constexpr uint8_t kPreferAlternative = 0x80;
  // Option flags.
  static constexpr uint8_t kColored = 0x01;
  static constexpr uint8_t kFullHighlight = 0x02;
  static constexpr uint8_t kDefaultButton = 0x04;
  // The control type of a flat button.
  static constexpr int32_t kFlatType = 1;

  using Listener = void (ZEventReceiver::*)(ZControlNotice*);

  explicit ZButton(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                   const ZControlContentRef& caption = ZControlContentRef());
  // With a listener of the click event.
  template <typename R>
  ZButton(ZControl* parent, const ZString& name, const ZControlContentRef& caption, R* receiver,
          void (std::type_identity_t<R>::*listener)(ZControlNotice*))
      : ZButton(parent, name, caption) {
    if (receiver != nullptr && listener != nullptr) ClickEvent.AddListener(receiver, listener);
  }
  // A switchable button whose switched state is the boolean itself (null:
  // the button's own state, not switchable).
  ZButton(ZControl* parent, const ZString& name, const ZControlContentRef& caption, bool* switched);
  ~ZButton() override;
  // A button under the parent showing a bold title above a description,
  // left-aligned ("<p><b>title</b><p>description" as formatted text; made
  // in gui/envelope/ZEnvelopeGraphMenu.cpp).
  static ZButton* CreateDescribed(ZControl* parent, const ZString& name, const ZString& title,
                                  const ZString& description);

  // A standard dialog button by type: 0 "Ok" (modal value 1), 1 "Cancel"
  // (2), 2 "Close" (2), 3 "Yes" (3), 4 "No" (4), 5 "Process" with its icon
  // (0); any other an empty caption (0). Its minimal client height is at
  // least 24.
  static ZButton* CreateStandard(ZControl* parent, const ZString& name, int32_t type);

  void ReadDescription(ZDataNode& node) override;
  void UpdateVisibleRect() override;
  uint8_t GetStyleState() const override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t OnWindowMouseDown(ZControlEvent& event) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override {
    (void)point;
    return 4;
  }
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  void OnContentSet(ZControlContentRef& content) override;
  ZControlContentRef GetContent(int32_t width, int32_t height, ZDrawer* drawer) override;

  // Positions in window client coordinates.
  virtual void Click(ZPoint position);
  // Whether the press is taken.
  virtual bool OnPress(ZPoint position);
  virtual void OnRelease(ZPoint position);
  virtual void OnKeyPress(ZPoint position) { (void)position; }
  virtual void OnKeyRelease(ZPoint position) { Click(position); }

  void SetSwitchedContent(const ZControlContentRef& content);
  void ClearSwitchedContent();
  void SetActiveContent(const ZControlContentRef& content);
  void SetAltContent(const ZControlContentRef& content);
  void SetSwitched(bool on);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  // The shared integer of a radio ring (null: no radio button).
  void BindRingValue(int32_t* ring);
  // The switched state kept in a byte of the caller (null: the button's own).
  void BindSwitched(uint8_t* flag);
  // The style paints a button (control type 8), or the flat highlight (1).
  void SetButtonBackground(bool on);
  // The default button of its window: the default look, font 1 and the
  // window's Enter that no control took.
  void MakeDefault();

  bool IsRadio() const { return RingValue != nullptr; }
  bool IsOn() const { return IsRadio() ? *RingValue == SwitchedValue : *SwitchedFlag != 0; }
  bool IsSwitchable() const { return (StateFlags & kSwitchable) != 0; }
  bool IsDefault() const { return (OptionFlags & kDefaultButton) != 0; }

  int32_t ModalValue = 0;
  uint8_t OwnSwitched = 0;
  uint8_t* SwitchedFlag = &OwnSwitched;
  uint8_t SwitchedChanged = 1;
  uint8_t OwnActive = 0;
  uint8_t* ActiveFlag = &OwnActive;
  uint8_t ActiveChanged = 1;
  int32_t* RingValue = nullptr;
  int32_t SwitchedValue = 0;
  int32_t UnswitchedValue = -1;
  // The next button of the ring; a walk ends at null or back at its start.
  ZButton* NextInRing = nullptr;
  int32_t HighlightColorIndex = -1;
  // Used instead of the colour index while its alpha is not 0.
  uint32_t HighlightColor = 0x00FFFFFFu;
  // Every click; the payload carries the button and the click position.
  ZGuiLockEvent<ZControlNotice> ClickEvent;
  uint8_t SelectedHighlight = 255;
  uint8_t HighlightOpacity = 255;
  int8_t InvertedLookMode = -1;
  uint8_t StateFlags = kClickSwitches;
  uint8_t OptionFlags = 0;

 protected:
  // The defaults of a new button, control type 8, the hover look shown and
  // the caption never in upper case.
  void InitDefaults();
  // After a pressed flag changed: the look follows.
  void UpdateLook();
  // Every other member of the ring showing the ring integer repaints.
  void InvalidateRingMembersAt(int32_t value);

 private:
  ZControlContentRef switchedContent_;
  ZControlContentRef activeContent_;
  ZControlContentRef altContent_;
  // Enter went down on this button (a layout clears the pressed look, not
  // this): only the release of such a press clicks it, so the release of
  // an Enter that closed a menu or dialog above the button does not.
  bool enterPressed_ = false;
};
