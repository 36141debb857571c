// The piano keyboard (the piano widget; one class under this name): by
// default 128 keys, MIDI notes 0 to 127, the lowest a C. The user picks the
// current key, or marks and unmarks keys when the owner gives a marks
// array. A keyboard wider than the control scrolls through a zoom scroll
// bar "Zoomer" under the keys (scroll modes 2 and 3, the latter with zoom
// buttons), through two repeating border buttons (mode 1), or not at all
// (mode 0: the whole keyboard squeezed into the width).
//
// Geometry, in units of the style's horizontal scaling: an octave is 112
// wide (seven white keys of 16); each semitone has the right edge of its
// upper part and of its lower part (black keys have none) inside it. The
// keyboard is (key count x 112) / 12 wide at zoom 1 (integer division),
// the range of the scroll position; the last key may end a few units past
// it (a G at 1198 of 1194 with 128 keys).
//
//   SelectKey (key, view)   the current key set (kept to the keys); a
//       change repaints and, with view, scrolls the key into sight
//   ScrollToKey (key)   a key whose left edge lies out of view comes to
//       the middle
//   SetScroll (p)       the scroll position, kept to the keyboard
//   a left press        marks or unmarks the key (with marks), else makes
//       it current (Changed posted when it changed); KeyPressed is posted
//       after every press, on a key or not
//   the wheel           20 pixels a notch (a notch is 120, any smaller
//       turn one); with Ctrl and a zoomer it zooms (1 to 16)
//   option 0x10         the current key is kept in view after each layout
//
// The marks, highlights and labels arrays are the owner's, each with its
// length: keys beyond an array are unmarked, unhighlighted, unlabelled.
// Hit tests use the rectangles of the last paint.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZColor.h"
#include "gui/controls/ZControl.h"

class ZRepeaterButton;
class ZZoomScrollBar;

class ZPianoControl : public ZControl {
 public:
  static constexpr int32_t kDefaultKeys = 128;
  static constexpr int32_t kOctaveUnits = 112;
  static constexpr uint8_t kNoScrolling = 0x04;
  static constexpr uint8_t kLabelStrip = 0x08;
  static constexpr uint8_t kKeepSelectedInView = 0x10;
  static constexpr uint8_t kHasZoomer = 0x20;
  static constexpr int32_t kMaxZoom = 16;

  // Scroll mode 0 fit, 1 border buttons, 2 zoom scroll bar, 3 with zoom
  // buttons.
  ZPianoControl(ZControl* parent, const ZString& name, int32_t scrollMode);
  ~ZPianoControl() override;

  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;

  void SelectKey(int32_t key, bool bringIntoView);
  int32_t SelectedKey() const { return current_; }
  void ScrollToKey(int32_t key);
  void SetScroll(int32_t position);
  // The scroll position in pixels at zoom 1 (following the zoomer).
  int32_t CurrentScroll();
  int32_t Zoom() const { return zoom_; }
  void OnZoomIn(ZControlNotice* notice);
  void OnZoomOut(ZControlNotice* notice);
  // The key under a point of the control (last paint), or -1.
  int32_t KeyAt(ZPoint point) const;
  void ClickAt(ZPoint point);
  // The keyboard's width at zoom 1 in pixels.
  int32_t TotalWidth() const;

  // The owner's arrays; keys past their ends count as unset.
  std::span<uint8_t> Marks;
  std::span<const uint8_t> Highlights;
  std::span<const char* const> OctaveLabels;

  struct ColorSlot {
    int32_t styleColor;
    ZColor custom;
  };
  ColorSlot MarkedColor{2, ZColor()};
  ColorSlot HighlightColor{4, ZColor()};
  ColorSlot BothColor{3, ZColor()};
  uint8_t Options = kLabelStrip;
  int32_t FirstOctave = -1;
  int32_t KeyCount = kDefaultKeys;
  int32_t KeyAreaHeight = 0;
  int32_t HoverKey = -1;
  ZZoomScrollBar* Zoomer = nullptr;
  ZRepeaterButton* LeftButton = nullptr;
  ZRepeaterButton* RightButton = nullptr;
  ZEvent<ZControlNotice> KeyPressed;
  // The key rectangles of the last paint (the lower part of a black key
  // is empty).
  std::vector<ZRect> UpperKeys;
  std::vector<ZRect> LowerKeys;

 private:
  void OnBorderButton(ZControlNotice* notice);
  void OnZoomerChanged(ZControlNotice* notice);
  void SetZoomerRange(double position);
  int32_t ScaleX(int32_t v);
  int32_t ScaleY(int32_t v);
  ZColor SlotColor(const ColorSlot& slot);
  void PostNotice(ZEvent<ZControlNotice>& event);

  int32_t scroll_ = 0;
  int32_t current_ = 0;
  int32_t zoom_ = 1;
};
