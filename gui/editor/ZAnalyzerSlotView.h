// The descriptor's analyzer slot of one source: the spectrum analyzer an
// "analyzer" element made, and the plug-in's tap it feeds from. Deleting
// the slot takes the analyzer out of the tap first (under the hub's lock),
// so the audio thread never feeds a deleted analyzer. User-interface
// thread.
#pragma once

#include <cstdint>

#include "analysis/ZAnalyzerHub.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZLock.h"
#include "gui/ZEditorViews.h"

struct ZAnalyzerSlotView : ZEditorView {
  ~ZAnalyzerSlotView() override {
    if (Hub == nullptr) return;
    ZLockRefGuard guard(Hub->Lock);
    ZSpectrumFeed*& fed = Hub->Taps[Tap].Analyzer;
    if (fed == &Analyzer) fed = nullptr;
  }

  ZSpectrumAnalyzer Analyzer;
  ZAnalyzerHub* Hub = nullptr;
  int32_t Tap = 0;
};
