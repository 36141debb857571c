// The caption of a window or panel as controls: the caption panel laid
// over the caption band, its text area (the room of the caption text),
// and the caption bar that a control with a caption owns under the tag
// "CCDE" in its data slots.
//
//   ZCaptionPanel   an unframed panel (control type 0: the frame painting
//                   paints the band beneath) named "CaptionPanel", child
//                   of the window, of its parent's look; holds the caption style it serves
//                   and its text area. It overlays the window (the window
//                   neither measures nor clips it as one of its free
//                   children), saves no state, is a caption part (enabled
//                   with the window, presses it does not take move the
//                   window, the window is at least as large as its minimal
//                   size) and stays when the window clears its children.
//                   Its minimal width adds both content borders of the
//                   caption style to what its layout needs.
//   ZCaptionTextArea  an unframed panel named "Dummy", the panel's first
//                   child and
//                   a caption part too, saving no state: the room of the
//                   caption text, as wide as the text in "captionfont"
//                   plus 8 (a formatted caption: its content's width)
//   ZCaptionBar     the owned "CCDE" record: the panel, the four standard
//                   buttons (and a fifth place no update fills), and the
//                   number of buttons placed by the last update
//   Update          hides the panel when the window has no caption style;
//                   else places it inside the band's content borders
//                   (x "contentleftborder", y "contenttopborder", the
//                   window's width less both side borders, the image
//                   height less top and bottom borders), gives it the
//                   window's colourise colour and a new horizontal stack:
//                   the text area, then the user's buttons by ascending
//                   order (equal ones as they were added), then Collapse,
//                   Minimize, Maximize and Close as the window allows them;
//                   shows it
//   PlaceButton     makes a place's button once (a caption button of
//                   control type 9, or 1 for a no-background descriptor)
//                   and its 8 x 1 gap once, hides it when not visible, else
//                   gives it the content and adds it to the stack
//   OnEvent         (the panel) a double click goes to DoubleClick at once,
//                   which the style listens to; so does a right click with
//                   Ctrl+Shift on a platform window's caption, or any right
//                   click on a standard button, to ScreenshotKey (whose
//                   listener reads the keys held then)
//
// The panel is one of the window's children, which the window deletes; the
// record forgets it and does not delete it, so a window going away with
// its record neither leaks it nor deletes it twice. The style's
// DetachCaptionPanel deletes the user buttons (their descriptors' "CSBC"
// holders own them and their gaps), then the panel with the standard
// buttons, then the record.
//
// The window listens to its text area's right click (a right click on the
// caption's text is one on the window, ZControl::OnCaptionTextRightClicked).
//
// A descriptor's settings copied to its button: visibility, enabled state
// (off while the window's own enable switch is off, for a button that
// follows it: CaptionButtonEnabled),
// colourise colour, for a toggle its pressed state (the switched flag) and
// its alternative content, help text, highlight opacity 255 or 180 (Dimmed),
// upper case, minimal client size and layout space, mouse input; its
// ClickEvent gets every click of the button.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZPanel.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZButton;
class ZCaptionButton;
class ZCaptionPanel;
struct ZCaptionStyle;
class ZTexturedStyle;

class ZCaptionTextArea final : public ZPanel {
 public:
  ZCaptionTextArea(ZControl* panel, const ZCaptionStyle* style);
  const ZCaptionStyle* Style() const { return style_; }
  void SetStyle(const ZCaptionStyle* style) { style_ = style; }
  // Only the width: the caption's in "captionfont" plus 8.
  void GetContentSize(int32_t& width, int32_t& height) override;
  // Measured again at every geometry change (the caption may have changed).
  void UpdateVisibleRect() override;

 private:
  const ZCaptionStyle* style_;
};

// The payload of a caption panel's double click: nothing but its sender.
struct ZCaptionPanelClick {
  ZPendingEventList* list;
  ZCaptionPanel* panel;
};

class ZCaptionPanel final : public ZPanel {
 public:
  ZCaptionPanel(ZControl* window, const ZCaptionStyle* style);
  const ZCaptionStyle* Style() const { return style_; }
  void SetStyle(const ZCaptionStyle* style);
  // The caption style's side content borders added to the width.
  void AdjustMinimumSize(ZSize& size) override;
  ZCaptionTextArea* TextArea() const { return textArea_; }

  // A double click (type 6) on the caption is delivered at once to the
  // listeners of DoubleClick and taken; every other event is left to the
  // control's own handling.
  int32_t OnEvent(const ZControlEvent& event) override;
  ZEvent<ZCaptionPanelClick> DoubleClick;
  // Ctrl+Shift+Alt with a right click on the caption of a window with a
  // platform window: the help tools' dump of the window's controls.
  ZEvent<ZCaptionPanelClick> ScreenshotKey;

 private:
  const ZCaptionStyle* style_;
  ZCaptionTextArea* textArea_;
};

class ZCaptionBar final : public ZPlatformData, public ZEventReceiver {
 public:
  // "CCDE", the tag of the record in a control's data slots.
  static constexpr int32_t kTag = ('C' << 24) | ('C' << 16) | ('D' << 8) | 'E';
  // "CCBI", the descriptor's identifier in its button's data slots.
  static constexpr int32_t kIdentifierTag = ('C' << 24) | ('C' << 16) | ('B' << 8) | 'I';
  // The standard buttons' icons (gui/ZStdIconTable.h).
  static constexpr int32_t kCollapseIcon = 31;
  static constexpr int32_t kMinimizeIcon = 29;
  static constexpr int32_t kMaximizeIcon = 33;
  static constexpr int32_t kCloseIcon = 26;
  static constexpr int32_t kCaptionButtonType = 9;
  static constexpr int32_t kNoBackgroundType = 1;

  // Where a button lives: the button and the gap control made for it.
  struct Place {
    ZControl*& button;
    ZControl*& gap;
  };
  using Handler = void (ZCaptionBar::*)(ZControlNotice*);

  explicit ZCaptionBar(ZCaptionPanel* panel) : panel_(panel) {}
  ZCaptionBar(const ZCaptionBar&) = delete;
  ZCaptionBar& operator=(const ZCaptionBar&) = delete;

  ZCaptionPanel* Panel() const { return panel_; }
  // The panel went (deleted by its owner, with the standard buttons): the
  // record forgets them.
  void ForgetPanel();
  // 1 whether it shows or hides the panel. A descriptor whose data slots
  // are full raises the table's ZException; the buttons placed so far stay.
  int32_t Update(ZTexturedStyle& style, ZControl& window);
  // True when a new button was made. The descriptor (or null for a
  // standard button) gives its button settings; forward, when set, passes
  // the clicks on to the descriptor's ClickEvent, handler (when set) acts
  // on them.
  bool PlaceButton(Place place, bool visible, const ZString& name, const ZControlContentRef& content,
                   Handler handler, bool gap, ZCaptionButton* descriptor);
  int32_t PlacedButtons() const { return placed_; }
  ZControl* CloseButton() const { return close_; }
  ZControl* MinimizeButton() const { return minimize_; }
  ZControl* MaximizeButton() const { return maximize_; }
  ZControl* CollapseButton() const { return collapse_; }

 private:
  // The standard buttons' clicks, on the panel's window.
  void OnCollapse(ZControlNotice* notice);
  void OnCheckItemClick(ZControlNotice* notice);
  void OnMinimize(ZControlNotice* notice);
  void OnMaximize(ZControlNotice* notice);
  void OnClose(ZControlNotice* notice);
  // A standard button's right click goes to the panel's ScreenshotKey.
  void OnRightClick(ZControlNotice* notice);
  ZControl* Owner() const;

  ZCaptionPanel* panel_;
  ZControl* close_ = nullptr;
  ZControl* minimize_ = nullptr;
  ZControl* maximize_ = nullptr;
  ZControl* fifth_ = nullptr;
  ZControl* collapse_ = nullptr;
  int32_t placed_ = 0;
  // The standard buttons' gaps (none is asked for; the places need one).
  ZControl* closeGap_ = nullptr;
  ZControl* minimizeGap_ = nullptr;
  ZControl* maximizeGap_ = nullptr;
  ZControl* collapseGap_ = nullptr;
};
