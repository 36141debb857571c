// The zoom scroll bar (element "zoomer"): pans and zooms a view of a real
// range through an inner integer scroll bar ("ScrollBar", 0..2^30 - 1) and
// up to four buttons: "ZoomDefault" (4), "ZoomOut" (2), "ZoomIn" (1) and
// "ZoomLock" (8), the numbers being the constructor's button flags.
//
//   UpdateScrollBar  visible size limited to minimum..range, position to the
//                  range; the inner page and position are them scaled by
//                  t = (2^30 - 1) / range; the inner bar usable only while
//                  its page is below 2^30; its arrows step 0.15 of the view;
//                  zoom in enabled above the minimum, out and default below
//                  the whole range, none while locked; notify runs
//                  ExecuteOnChange and repaints the view
//   ZoomIn/Out     one step of the zoom factor (0.8) about the view's middle;
//                  ZoomInAt/OutAt keep the point x in place. Locked (and
//                  not forced) they do nothing; with ExternalZoom they only
//                  fire ZoomInRequested or ZoomOutRequested, whose listener
//                  changes the visible size itself
//   Scroll(n)      the inner bar n increases towards its start (n < 0:
//                  towards its end)
//   state          "mmin", "mmax", "pos", "pagesize"
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZScrollBar;
struct ZControlNotice;

class ZZoomScrollBar : public ZControl {
 public:
  static constexpr int32_t kInnerMaximum = 1073741823;  // 2^30 - 1
  static constexpr int32_t kZoomIn = 1;
  static constexpr int32_t kZoomOut = 2;
  static constexpr int32_t kZoomDefault = 4;
  static constexpr int32_t kZoomLock = 8;
  static constexpr int32_t kAllButtons = 15;

  // Orientation 1 horizontal, else vertical.
  ZZoomScrollBar(ZControl* parent, const ZString& name, int32_t orientation, double rangeMin, double rangeMax,
                 int32_t buttons, double minimumVisible);
  // What the element creator makes: the defaults, without the inner bar and
  // the buttons (the reader makes them).
  explicit ZZoomScrollBar(ZControl* parent);

  void ReadDescription(ZDataNode& node) override;
  void ExportHelpInfo(ZDataNode& node) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  void SetRange(double rangeMin, double rangeMax, double position, double visible, bool notify);
  void UpdateScrollBar(bool notify);
  void ZoomIn(bool notify, bool force);
  void ZoomOut(bool notify, bool force);
  void ZoomInAt(double x, bool notify, bool force);
  void ZoomOutAt(double x, bool notify, bool force);
  void ZoomDefault(bool notify, bool force);
  void Scroll(int32_t n, bool notify);
  // The lock flag lives in the outside boolean (null: its own storage).
  void SetLockLink(bool* link, bool notify);

  bool IsLocked() const { return *lock_; }
  double Position() const { return position_; }
  double Visible() const { return visible_; }
  ZScrollBar* Bar() const { return bar_; }
  ZButton* ZoomInButton() const { return zoomIn_; }
  ZButton* ZoomOutButton() const { return zoomOut_; }
  ZButton* ZoomDefaultButton() const { return zoomDefault_; }
  ZButton* LockButton() const { return lockButton_; }

  double RangeMin = 0.0;
  double RangeMax = 1.0;
  double MinimumVisible = 0.1;
  double ZoomFactor = 0.8;
  double ScrollStepFraction = 0.15;
  bool ExternalZoom = false;
  bool Vertical = true;
  // Repainted after every notified update.
  ZControl* View = nullptr;

  ZEvent<ZControlNotice> ZoomInRequested;
  ZEvent<ZControlNotice> ZoomOutRequested;

 private:
  void CreateParts(int32_t buttons);
  ZButton* AddZoomButton(const char* name, int32_t icon, void (ZZoomScrollBar::*listener)(ZControlNotice*),
                         bool lock);
  bool Refused(bool force) const { return *lock_ && !force; }
  // Fires a request and keeps the middle of the view where it was.
  void Request(ZEvent<ZControlNotice>& request, bool notify);
  void OnScroll(ZControlNotice* notice);
  void OnZoomInClick(ZControlNotice* notice);
  void OnZoomOutClick(ZControlNotice* notice);
  void OnZoomDefaultClick(ZControlNotice* notice);
  void OnLockClick(ZControlNotice* notice);

  ZScrollBar* bar_ = nullptr;
  ZButton* zoomIn_ = nullptr;
  ZButton* zoomOut_ = nullptr;
  ZButton* zoomDefault_ = nullptr;
  ZButton* lockButton_ = nullptr;
  double position_ = 0.0;
  double visible_ = 1.0;
  bool ownLock_ = false;
  bool* lock_ = &ownLock_;
  // The lock button's switched byte mirrors the lock.
  uint8_t lockByte_ = 0;
};
