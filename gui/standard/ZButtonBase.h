// The clickable-control base under the buttons: a content control with an
// empty caption and two events of its own.
//
//   UnfoldEvent  run at once when the button is unfolded (Unfold), with
//                the button as payload
//   ManualEvent  run at once when the manual generator asks the button for
//                its part of the manual (AddToManual), with the button and
//                the writer; product code listens to write the manual of
//                the window the button opens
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
  ZEvent<ZButtonManualNotice> ManualEvent;
};
