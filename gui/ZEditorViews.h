// The analyzer views and tuners that the editor builder makes for the
// product's editor, kept with the product's descriptor so that the set-up
// can reach them between editor sessions.
//
//   Lock            held while the slots are filled, emptied or walked
//   ViewsChanged    set by the builder when it replaced views
//   AnalyzerViews, Tuners   16 slots each, owned, null when empty
//   DeleteViews     under the lock: the flag cleared and every view of
//                   both sets deleted
//
// User-interface thread; the set-up reads the slots under the lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZLock.h"

// One view of either set, deleted through this type.
class ZEditorView {
 public:
  virtual ~ZEditorView() = default;
};

struct ZEditorViews {
  static constexpr int32_t kSlots = 16;

  void DeleteViews() {
    ZLockRefGuard guard(Lock);
    ViewsChanged = false;
    for (auto& view : AnalyzerViews) view.reset();
    for (auto& tuner : Tuners) tuner.reset();
  }

  ZCriticalSection Lock;
  bool ViewsChanged = false;
  std::unique_ptr<ZEditorView> AnalyzerViews[kSlots];
  std::unique_ptr<ZEditorView> Tuners[kSlots];
};
