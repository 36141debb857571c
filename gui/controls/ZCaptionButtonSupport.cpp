/*
 * Orders caption button descriptors, decides whether one is usable on its window, and owns the
 * controls made for a descriptor. The sort merges back and forth between the caller's array and a
 * scratch array and ends in the caller's. The holder keeps a watched pointer beside each owned
 * one, so that it listens once per control and forgets both when the control announces its
 * destruction. Code that fills the slots directly has to call Watch afterwards.
 */
#include "gui/controls/ZCaptionButtonSupport.h"

#include <memory>
#include <utility>

#include "gui/controls/ZControl.h"

namespace {

// Merges the runs [lo, mid) and [mid, hi) of from into to.
void MergeRuns(ZCaptionButton* const* from, ZCaptionButton** to, int32_t lo, int32_t mid, int32_t hi) {
  int32_t left = lo;
  int32_t right = mid;
  for (int32_t k = lo; k < hi; ++k) {
    // Once the right run is used up the left one drains without a comparison, so from[right] is
    // not read past hi.
    if (left < mid && (right >= hi || from[left]->order <= from[right]->order)) {
      to[k] = from[left++];
    } else {
      to[k] = from[right++];
    }
  }
}

}  // namespace

void SortCaptionButtons(ZCaptionButton** list, int32_t count) {
  if (count < 2) return;
  constexpr int32_t kStackEntries = 32;
  ZCaptionButton* stackScratch[kStackEntries];
  std::unique_ptr<ZCaptionButton*[]> heapScratch;
  ZCaptionButton** scratch = stackScratch;
  if (count > kStackEntries) {
    heapScratch = std::make_unique<ZCaptionButton*[]>(static_cast<size_t>(count));
    scratch = heapScratch.get();
  }
  ZCaptionButton** from = list;
  ZCaptionButton** to = scratch;
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      // With 5 entries and width 2, lo = 4 gives mid = hi = 5: a lone run, copied unchanged so
      // that the target array is complete.
      const int32_t mid = lo + width < count ? lo + width : count;
      const int32_t hi = lo + 2 * width < count ? lo + 2 * width : count;
      MergeRuns(from, to, lo, mid, hi);
    }
    ZCaptionButton** t = from;
    from = to;
    to = t;
  }
  if (from != list)
    for (int32_t i = 0; i < count; ++i) list[i] = from[i];
}

ZCaptionButtonControlHolder::~ZCaptionButtonControlHolder() {
  // Each deletion tells OnDestroyed, which then finds its pointer cleared.
  delete std::exchange(control_, nullptr);
  delete std::exchange(gap_, nullptr);
}

void ZCaptionButtonControlHolder::SetControl(ZControl* control) {
  if (control == control_) return;
  // control_ is already null when the deletion reaches OnDestroyed, which then clears only
  // watchedControl_. Without that, a new control at the same address would pass for watched.
  delete std::exchange(control_, nullptr);
  control_ = control;
  Watch();
}

void ZCaptionButtonControlHolder::Watch() {
  if (control_ != nullptr && control_ != watchedControl_) {
    control_->Destroyed.AddListener(this, &ZCaptionButtonControlHolder::OnDestroyed);
    watchedControl_ = control_;
  }
  if (gap_ != nullptr && gap_ != watchedGap_) {
    gap_->Destroyed.AddListener(this, &ZCaptionButtonControlHolder::OnDestroyed);
    watchedGap_ = gap_;
  }
}

void ZCaptionButtonControlHolder::OnDestroyed(ZControlNotice* notice) {
  if (notice->control == control_) control_ = nullptr;
  if (notice->control == gap_) gap_ = nullptr;
  if (notice->control == watchedControl_) watchedControl_ = nullptr;
  if (notice->control == watchedGap_) watchedGap_ = nullptr;
}

bool CaptionButtonEnabled(const ZCaptionButton& descriptor, const ZControl& window) {
  if (!descriptor.Enabled) return false;
  if ((descriptor.FlagsA & ZCaptionButton::kFollowsOwnerSwitch) == 0 || (window.SwitchByte & 1) != 0) return true;
  // Off only where a switch of the window's own says so: most windows
  // carry none, and their switch byte stays 0.
  for (const ZCaptionButton* other : window.CaptionButtons)
    if (other != nullptr && other->SwitchesOwner()) return false;
  return true;
}
