// The caption of a window or panel as controls: the caption panel laid
// over the caption band, its text area (the room of the caption text),
// and the caption bar that a control with a caption owns under the tag
// "CCDE" in its data slots.
//
//   ZCaptionPanel   a panel named "CaptionPanel", child of the window, of
//                   its parent's look; holds the caption style it serves
//                   and its text area
//   ZCaptionTextArea  a panel named "Dummy", the panel's first child
//   ZCaptionBar     the owned "CCDE" record: the panel and the number of
//                   buttons placed by the last update
//   Update          hides the panel when the window has no caption style;
//                   else places it inside the band's content borders
//                   (x "contentleftborder", y "contenttopborder", the
//                   window's width less both side borders, the image
//                   height less top and bottom borders), gives it the
//                   window's colourise colour, lets the text area fill it
//                   and shows it
//   OnEvent         (the panel) a double click goes to DoubleClick at once,
//                   which the style listens to; so does a right click with
//                   Ctrl+Shift+Alt on a platform window's caption, to
//                   ScreenshotKey
//
// The panel is one of the window's children, which the window deletes; the
// record forgets it and does not delete it, so a window going away with
// its record neither leaks it nor deletes it twice. The style's
// DetachCaptionPanel deletes the panel and then the record.
//
// Caption buttons (the user's and Collapse, Minimize, Maximize, Close)
// come with the standard controls' buttons: the least caption bar places
// none.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZCaptionPanel;
struct ZCaptionStyle;
class ZTexturedStyle;

class ZCaptionTextArea final : public ZControl {
 public:
  ZCaptionTextArea(ZControl* panel, const ZCaptionStyle* style);
  const ZCaptionStyle* Style() const { return style_; }

 private:
  const ZCaptionStyle* style_;
};

// The payload of a caption panel's double click: nothing but its sender.
struct ZCaptionPanelClick {
  ZPendingEventList* list;
  ZCaptionPanel* panel;
};

class ZCaptionPanel final : public ZControl {
 public:
  ZCaptionPanel(ZControl* window, const ZCaptionStyle* style);
  const ZCaptionStyle* Style() const { return style_; }
  void SetStyle(const ZCaptionStyle* style) { style_ = style; }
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

class ZCaptionBar final : public ZPlatformData {
 public:
  // "CCDE", the tag of the record in a control's data slots.
  static constexpr int32_t kTag = ('C' << 24) | ('C' << 16) | ('D' << 8) | 'E';

  explicit ZCaptionBar(ZCaptionPanel* panel) : panel_(panel) {}
  ZCaptionBar(const ZCaptionBar&) = delete;
  ZCaptionBar& operator=(const ZCaptionBar&) = delete;

  ZCaptionPanel* Panel() const { return panel_; }
  // The panel went (deleted by its owner): the record forgets it.
  void ForgetPanel() { panel_ = nullptr; }
  // 1: showing or hiding the panel cannot fail with the least control.
  int32_t Update(ZTexturedStyle& style, ZControl& window);
  int32_t PlacedButtons() const { return placed_; }

 private:
  ZCaptionPanel* panel_;
  int32_t placed_ = 0;
};
