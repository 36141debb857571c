// The analysis sources of the tuner views: their set-up for the host rate,
// the feed around each host block and the repaint at the GUI update.
#include <algorithm>

#include "core/ZLock.h"
#include "dsp/pitch/ZStringTunerAnalyser.h"
#include "dsp/pitch/ZTunerPitchDetector.h"
#include "gui/ZEditorViews.h"
#include "plugin/ZAudioPlugin.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// The slot's tuner, or null.
ZTunerSource* TunerAt(ZEditorViews& views, int32_t slot) {
  ZEditorView* view = views.Tuners[slot].get();
  return view != nullptr ? view->AsTuner() : nullptr;
}

void SetupTuner(ZTunerSource& tuner, double rate) {
  ZTunerPitchDetector* detector = tuner.PitchDetector();
  ZStringTunerAnalyser* strings = tuner.StringAnalyser();
  // The string analyser is fed under the detector's lock too.
  ZCriticalSection* lock = detector != nullptr ? &detector->Lock() : nullptr;
  if (lock != nullptr) lock->Lock(true, 1, false);
  if (strings != nullptr) {
    strings->ReferencePitch = tuner.ReferencePitch();
    strings->UpdateNoteFrequencies();
  }
  if (detector != nullptr) {
    detector->ReferencePitch = tuner.ReferencePitch();
    detector->Setup(rate, ZTunerPitchDetector::kBaseFrameSize);
  }
  if (strings != nullptr) strings->Setup(rate);
  if (lock != nullptr) lock->Unlock(1);
}

}  // namespace

void ZAudioPlugin::UpdateEditorAnalyzers(bool force) {
  ZEditorViews* views = EditorViews;
  if (views == nullptr || (!force && !views->ViewsChanged)) return;
  if (OnAudioThread()) {
    TunerSetupPending.store(true, std::memory_order_release);
    return;
  }
  const double rate = HostSampleRate;
  ZLockRefGuard guard(views->Lock);
  for (int32_t slot = 0; slot < ZEditorViews::kSlots; ++slot)
    if (ZTunerSource* tuner = TunerAt(*views, slot)) SetupTuner(*tuner, rate);
}

// The captured length is read only by FeedTuners, which runs in the same
// block after this and only while there are views; the views are set
// between blocks (by the owner's construction, or a test). So without views
// the length needs no reset: the next block with views resets it here
// before FeedTuners can read it.
void ZAudioPlugin::CaptureTunerInput(float* const* inputs, int32_t n) {
  ZEditorViews* views = EditorViews;
  if (views == nullptr) return;
  TunerInputLength = 0;
  if (!views->FedTunersHeld.load(std::memory_order_relaxed)) return;
  if (inputs == nullptr || InputBuses() < 1 || inputs[0] == nullptr) return;
  ZTryLockGuard lock(views->Lock);
  if (!lock.Held()) return;  // FeedTuners meets it too and counts the skip
  ZTunerSource* tuner = TunerAt(*views, 0);
  if (tuner == nullptr || !tuner->TunerRunning()) return;
  ZHostChannelBuffer& copy = TunerCopy();
  if (n <= copy.Capacity()) {
    zvec::Copy(inputs[0], copy.Data(), n);
    TunerInputLength = n;
  } else {
    // A block beyond the announced longest: fed before the chain can
    // overwrite it, rather than cut.
    FeedTuner(*tuner, inputs[0], n);
  }
}

void ZAudioPlugin::FeedTuners(float* const* outputs, int32_t n) {
  ZEditorViews* views = EditorViews;
  if (views == nullptr) return;
  // No tuner to feed: the capture took nothing either.
  if (!views->FedTunersHeld.load(std::memory_order_relaxed)) {
    TunerInputLength = 0;
    return;
  }
  ZTryLockGuard lock(views->Lock);
  if (!lock.Held()) {
    TunerSkippedBlocks.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  ZTunerSource* input = TunerAt(*views, 0);
  if (input != nullptr && input->TunerRunning() && TunerInputLength > 0)
    FeedTuner(*input, TunerCopy().Data(), TunerInputLength);
  TunerInputLength = 0;
  ZTunerSource* output = TunerAt(*views, 1);
  if (output != nullptr && output->TunerRunning() && outputs != nullptr && OutputBuses() >= 1 &&
      outputs[0] != nullptr)
    FeedTuner(*output, outputs[0], n);
}

void ZAudioPlugin::FeedTuner(ZTunerSource& tuner, const float* samples, int32_t n) {
  ZTunerPitchDetector* detector = tuner.PitchDetector();
  if (detector == nullptr) return;
  ZTryLockGuard detectorLock(detector->Lock());
  if (!detectorLock.Held()) {
    TunerSkippedBlocks.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  detector->FeedLocked(samples, n);
  ZStringTunerAnalyser* strings = tuner.StringAnalyser();
  if (strings != nullptr && !tuner.MonophonicOnly()) strings->FeedBlock(samples, n);
}

void ZAudioPlugin::RepaintTuners() {
  ZEditorViews* views = EditorViews;
  if (views == nullptr) return;
  ZLockRefGuard guard(views->Lock);
  for (int32_t slot = 0; slot < ZEditorViews::kSlots; ++slot)
    if (ZTunerSource* tuner = TunerAt(*views, slot)) tuner->RepaintTuner();
}
