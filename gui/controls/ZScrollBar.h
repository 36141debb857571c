// The scroll bar: a range of units from Minimum to Maximum (both
// included), of which PageSize are in view from Position on. Its owners
// (edits, lists, trees) keep it in step with their content through
// SetRange and read the position back; the styles lay out, paint and
// hit-test its thumb. The control type carries the orientation: 15
// horizontal, 16 vertical.
//
//   constructor    orientation 1 horizontal, any other vertical; the
//                  bar stretches along its length only, keeps its place
//                  when its owner scrolls, lights up under the mouse and
//                  shows its owner's help; a position whose page would run
//                  past the maximum is pulled back, one below the minimum
//                  becomes the minimum
//   SetRange       the page limited to 1..range, the position to
//                  minimum..maximum - page + 1 (upper limit first); a bar
//                  with nothing to scroll is disabled, or hidden with
//                  HideWhenNotNeeded; notify runs Changed at once
//   OnEvent        the wheel moves the position by Increase a notch and
//                  runs Changed when it moved
//   HitTest        the style's cursor for a point: 9 with nothing to
//                  scroll, 4 within the arrow size of either end, 0 on the
//                  track, 9 on the thumb
//   ComputeThumb   the thumb's first and last pixel along the bar, in
//                  proportion to the page, grown about its middle to the
//                  style's minimal length and kept inside the track
//   HandleMouse    the style's mouse handling: a press on an arrow steps
//                  by Increase, on the track pages once, on the thumb grabs
//                  it; moves drag the grabbed thumb
//   keys           Page Up/Down page, Home/End go to the ends, Left and
//                  Down step towards the maximum, Up and Right towards the
//                  minimum; the wheel steps by Increase a notch (towards the
//                  minimum on a vertical bar, the maximum on a horizontal one)
//   Clamp          below the minimum gives the minimum; else a page past the
//                  maximum is pulled back to maximum - page + 1, which stands
//                  even when that is below the minimum (a page larger than
//                  the range, as a description may give)
//   state          "mmin", "mmax", "pos", "pagesize"; loading cuts the page
//                  to the range and puts the position inside, then hides
//                  (auto-hide) or disables a bar with nothing to scroll
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"

struct ZControlEvent;

class ZScrollBar : public ZControl {
 public:
  static constexpr int32_t kHitNothingToScroll = 9;
  static constexpr int32_t kHitArrow = 4;
  static constexpr int32_t kHitTrack = 0;
  static constexpr int32_t kHitLocator = 9;
  static constexpr int32_t kHorizontal = 1;
  static constexpr int32_t kVertical = 0;
  static constexpr int32_t kHorizontalType = 15;
  static constexpr int32_t kVerticalType = 16;

  ZScrollBar(ZControl* parent, const ZString& name, int32_t orientation, int32_t minimum, int32_t maximum,
             int32_t position, int32_t pageSize, int32_t increase);
  // A vertical bar over 0..100 with a page of 10.
  explicit ZScrollBar(ZControl* parent = nullptr, const ZString& name = ZString())
      : ZScrollBar(parent, name, kVertical, 0, 100, 0, 10, 1) {}

  void ReadDescription(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  int32_t Position = 0;
  int32_t PageSize = 10;
  int32_t Minimum = 0;
  int32_t Maximum = 100;
  int32_t Increase = 1;
  // The thumb's extent along the bar in pixels (ComputeThumb).
  int32_t ThumbStart = 0;
  int32_t ThumbEnd = -1;
  // -1 while the thumb is not being dragged.
  int32_t GrabOffset = -1;
  bool Dragging = false;
  bool HideWhenNotNeeded = false;
  // Handed over by the style.
  int32_t MinimalThumbSize = 16;

  void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize, bool notify);
  // The clamped position; repainted when it moved, and told with notify.
  void SetPosition(int32_t position, bool notify);
  int32_t Clamp(int64_t position) const;

  bool IsVertical() const { return ControlType == kVerticalType; }
  // The bar's length along its direction (the wider of the normal and the
  // collapsed width of a collapsed horizontal bar).
  int32_t Length() const;
  // Whether any of the range lies out of view.
  bool CanScroll() const { return static_cast<int64_t>(Maximum) >= static_cast<int64_t>(Minimum) + PageSize; }
  void ComputeThumb(int32_t arrowSize, int32_t minimalThumbSize);
  int32_t HitTest(int32_t arrowSize, ZPoint point);
  virtual int32_t HandleMouse(int32_t arrowSize, ZControlEvent& mouse, int32_t argument);

 private:
  void NotifyChanged();
  // Moves to the clamped position; repaints and tells when it moved.
  void MoveTo(int64_t position);
  // While a left press on this bar lasts, moves go to the style too.
  bool pressed_ = false;
};
