// The clickable-control base under the buttons: a content control with an
// empty caption and two events of its own.
//
//   UnfoldEvent  run at once when the button is unfolded (Unfold), with
//                the button as payload
//   ManualEvent  run at once when the manual generator asks the button for
//                its part of the manual (AddToManual), with the button and
//                the writer; product code listens to write the manual of
//                the window the button opens
// Both events, like the buttons' click events, are framework events: their
// listener lists are guarded by the global lock while the framework's
// locking is switched on and unguarded before, and a listener that is
// destroyed leaves them.
//
// User-interface thread.
#pragma once

#include "gui/controls/ZControl.h"
#include "gui/standard/ZContentControl.h"

class ZManualWriter;

struct ZButtonManualNotice {
  ZPendingEventList* list = nullptr;
  ZControl* control = nullptr;
  ZManualWriter* writer = nullptr;
};

class ZButtonBase : public ZContentControl {
 public:
  explicit ZButtonBase(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"))
      : ZContentControl(parent, name) {}
  // Showing the content (a counted reference of it).
  ZButtonBase(ZControl* parent, const ZString& name, const ZControlContentRef& content)
      : ZContentControl(parent, name, content) {}

  void Unfold() override {
    ZContentControl::Unfold();
    ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
    UnfoldEvent.ExecuteImmediately(&notice);
  }
  void AddToManual(ZManualWriter* writer) override {
    ZButtonManualNotice notice{nullptr, this, writer};
    ManualEvent.ExecuteImmediately(&notice);
  }

  ZEvent<ZControlNotice> UnfoldEvent;
  ZGuiLockEvent<ZButtonManualNotice> ManualEvent;
};
