// What the caption bar needs around its button descriptors:
//
//   SortCaptionButtons         stable ascending sort by order value
//   ForwardCaptionButtonEvent  passes an input event a caption button
//                              control announces on to the descriptor's
//                              own event, deferred when the payload names
//                              a pending list, else at once
//   CaptionButtonEnabled       whether a descriptor's button is usable on
//                              its window: its Enabled, and for one whose
//                              flags A ask it (bit 4), the window's switch
//                              on, when the window carries an enable switch
//                              over its own switch byte (a window without
//                              one is never switched off)
//   ZCaptionButtonControlHolder  the owned "CSBC" record of a descriptor's
//                              platform data: it deletes the button control
//                              it holds and the gap control placed after it;
//                              one of them deleted elsewhere first (with the
//                              caption panel, their parent) is forgotten
//
// GUI thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZCaptionButton.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZControl;

// Bottom-up merge sort (runs of 1, 2, 4, ... merged pairwise, the left
// head taken on equal orders). Scratch for up to 32 descriptors lives on
// the stack, beyond that on the heap.
void SortCaptionButtons(ZCaptionButton** list, int32_t count);

bool CaptionButtonEnabled(const ZCaptionButton& descriptor, const ZControl& window);

template <typename P>
void ForwardCaptionButtonEvent(ZEvent<P>& event, P* payload) {
  event.ForwardEventListener(payload);
}

struct ZControlNotice;

class ZCaptionButtonControlHolder final : public ZPlatformData, public ZEventReceiver {
 public:
  static constexpr int32_t kTag = ('C' << 24) | ('S' << 16) | ('B' << 8) | 'C';

  ZCaptionButtonControlHolder() = default;
  explicit ZCaptionButtonControlHolder(ZControl* control) : control_(control) {}
  ZCaptionButtonControlHolder(const ZCaptionButtonControlHolder&) = delete;
  ZCaptionButtonControlHolder& operator=(const ZCaptionButtonControlHolder&) = delete;
  ~ZCaptionButtonControlHolder() override;

  ZControl* Control() const { return control_; }
  // Takes the control (the one held before is deleted).
  void SetControl(ZControl* control);
  // The caption bar makes the button and its gap in place, then has the
  // holder watch them.
  ZControl*& ControlSlot() { return control_; }
  ZControl*& GapSlot() { return gap_; }
  void Watch();

 private:
  ZControl* control_ = nullptr;
  ZControl* gap_ = nullptr;
  ZControl* watchedControl_ = nullptr;
  ZControl* watchedGap_ = nullptr;
  void OnDestroyed(ZControlNotice* notice);
};
