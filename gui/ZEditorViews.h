// The analyzer views and tuners that the editor builder makes for the
// product's editor, kept with the product's descriptor so that the set-up
// can reach them between editor sessions.
//
//   Lock            held while the slots are filled, emptied or walked
//   ViewsChanged    set by the builder when it replaced views
//   AnalyzerViews, Tuners   16 slots each, owned, null when empty
//   FedTunersHeld   whether tuner slot 0 or 1 holds a view (UpdateFedTuners,
//                   under the lock, after either changed)
//   DeleteViews     under the lock: the flag cleared and every view of
//                   both sets deleted
//
// User-interface thread; the set-up reads the slots under the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZLock.h"

class ZStringTunerAnalyser;
class ZTunerPitchDetector;
class ZTunerSource;

// One view of either set, deleted through this type.
class ZEditorView {
 public:
  virtual ~ZEditorView() = default;
  // The tuner side of a view, null for other views (no cast on the audio
  // thread).
  virtual ZTunerSource* AsTuner() { return nullptr; }
};

// What the plug-in reaches of a tuner view (the view lives in gui/editor;
// the plug-in links no gui code). Running and MonophonicOnly are read on
// the audio thread: plain atomic loads. The analysers belong to the view
// and live as long as it; the plug-in sets them up (user-interface thread)
// and feeds them (audio thread) as ZTunerPitchDetector and
// ZStringTunerAnalyser say.
class ZTunerSource {
 public:
  virtual bool TunerRunning() const = 0;
  virtual bool MonophonicOnly() const = 0;
  virtual double ReferencePitch() const = 0;
  virtual ZTunerPitchDetector* PitchDetector() = 0;
  virtual ZStringTunerAnalyser* StringAnalyser() = 0;
  // User-interface thread: the view painted again with the latest results.
  virtual void RepaintTuner() = 0;

 protected:
  ~ZTunerSource() = default;
};

struct ZEditorViews {
  static constexpr int32_t kSlots = 16;

  void DeleteViews() {
    ZLockRefGuard guard(Lock);
    ViewsChanged = false;
    for (auto& view : AnalyzerViews) view.reset();
    for (auto& tuner : Tuners) tuner.reset();
    UpdateFedTuners();
  }

  // Under the lock, after tuner slot 0 or 1 was filled or emptied.
  void UpdateFedTuners() {
    FedTunersHeld.store(Tuners[0] != nullptr || Tuners[1] != nullptr, std::memory_order_relaxed);
  }

  ZCriticalSection Lock;
  bool ViewsChanged = false;
  std::unique_ptr<ZEditorView> AnalyzerViews[kSlots];
  std::unique_ptr<ZEditorView> Tuners[kSlots];
  // Slots 0 and 1 are the input's and the output's tuner, the two a block
  // feeds. The block asks this before it tries the lock, so that a plug-in
  // without a tuner (no editor opened yet, or one without tuners) takes no
  // lock for them: a relaxed load. A block that meets it stale meets the
  // slots under the lock as before.
  std::atomic<bool> FedTunersHeld{false};
};
