// Undo and redo of the plug-in base: edits recorded as lists of normalized
// values and merged while the user keeps moving controls, whole-state
// snapshots before operations that change everything.
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "gui/ZEnableableControl.h"
#include "params/ZParameter.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZStoreLock.h"
#include "settings/ZSettingsNode.h"

namespace {

// Edits closer than this to the last one join its step whatever they touch.
constexpr uint32_t kMergeAnyMs = 200;
// Edits closer than this join the step when it already holds their row.
constexpr uint32_t kMergeSameMs = 2000;
// A row of the previous step whose value moved at least this much since it
// was recorded is restored by the next step too.
constexpr double kMovedThreshold = 1e-6;

// Recording stays off while a step is applied, so that applying records
// nothing; it is switched on again however the application ends.
class ZRecordingPause {
 public:
  explicit ZRecordingPause(ZAudioPluginBase& plugin) : plugin_(plugin) { plugin_.SetUndoRecording(false); }
  ~ZRecordingPause() { plugin_.SetUndoRecording(true); }
  ZRecordingPause(const ZRecordingPause&) = delete;
  ZRecordingPause& operator=(const ZRecordingPause&) = delete;

 private:
  ZAudioPluginBase& plugin_;
};

// After an undo or redo step: the next edit starts a step of its own, and
// the buttons show the new position.
class ZStepEnd {
 public:
  explicit ZStepEnd(ZAudioPluginBase& plugin) : plugin_(plugin) {}
  ~ZStepEnd() {
    plugin_.UndoHistory().ForgetMerge();
    plugin_.UpdateUndoControls();
  }
  ZStepEnd(const ZStepEnd&) = delete;
  ZStepEnd& operator=(const ZStepEnd&) = delete;

 private:
  ZAudioPluginBase& plugin_;
};

}  // namespace

void ZAudioPluginBase::UpdateUndoControls() {
  if (undoControl_ != nullptr) undoControl_->SetEnabled(undo_.CanUndo());
  if (redoControl_ != nullptr) redoControl_->SetEnabled(undo_.CanRedo());
}

void ZAudioPluginBase::OnParameterTouchEnd(int32_t, double) { undo_.ForgetMerge(); }

void ZAudioPluginBase::UndoStore(int32_t row, double oldNormalized) {
  try {
    if (!undoRecording_) return;
    const uint32_t now = CurrentTick();
    ZUndoStep* merge = undo_.MergeStep();
    // Unsigned difference: the millisecond tick may wrap between two edits.
    const uint32_t elapsed = now - undo_.LastEditTick();
    bool merged = false;
    if (merge != nullptr && elapsed < kMergeSameMs) {
      // The step keeps the value from before the first edit of its run.
      const bool known = merge->Find(row) != nullptr;
      if (elapsed < kMergeAnyMs) {
        if (!known) merge->pairs.push_back({row, oldNormalized});
        merged = true;
      } else {
        merged = known;
      }
    }
    if (!merged) {
      auto step = std::make_unique<ZUndoStep>();
      const ZUndoStep* previous = undo_.CanUndo() ? undo_.At(undo_.Position() - 1) : nullptr;
      bool added = false;
      if (previous != nullptr && !previous->IsSnapshot()) {
        // Rows of the previous step that have moved since it was recorded
        // come back with this step as well.
        for (const ZUndoStep::Pair& pair : previous->pairs) {
          if (pair.row == row) {
            step->pairs.push_back({row, oldNormalized});
            added = true;
          } else if (pair.row >= 0 && pair.row < TableSize()) {
            const double current = Row(pair.row).parameter->GetNormalized();
            if (std::fabs(pair.value - current) >= kMovedThreshold) step->pairs.push_back({pair.row, current});
          }
        }
      }
      if (!added) step->pairs.push_back({row, oldNormalized});
      ZUndoStep* const made = step.get();
      undo_.Add(step.release(), false, ZUndoHistory::kMaxSteps);
      undo_.SetMerge(made, now);
    }
    undo_.SetLastEditTick(now);
    UpdateUndoControls();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::UndoStore");
  }
}

void ZAudioPluginBase::UndoStoreSettings(bool keepDuplicate) {
  try {
    if (!undoRecording_) return;
    auto step = std::make_unique<ZUndoStep>();
    step->snapshot = std::make_unique<ZDataNode>(ZString("Undo"));
    // A snapshot is preset-like: it neither carries nor changes the
    // processing settings.
    step->snapshot->SetFlags(static_cast<uint8_t>(step->snapshot->Flags() | ZDataNode::kPresetFlag));
    {
      ZAutomationHold sending(*this);
      ZStoreContext context;
      context.flags = ZStoreContext::kSaving;
      context.node = step->snapshot.get();
      Store(context);
    }
    undo_.Add(step.release(), !keepDuplicate, ZUndoHistory::kMaxSteps);
    undo_.ForgetMerge();
    UpdateUndoControls();
    for (int32_t i = 0; i < TableSize(); ++i) Row(i).lastSent = Row(i).parameter->GetNormalized();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::UndoStoreSettings");
  }
}

void ZAudioPluginBase::Undo() {
  try {
    // Without recording (a child, or during a store) nothing may move the
    // position, since nothing could be applied.
    if (!undoRecording_ || !undo_.CanUndo()) return;
    // The newest state is current: keep it, so that redo can return to it.
    // After a redo up to the end it is the newest step already; recording
    // it again would make the next undo restore the state it leaves.
    if (undo_.Position() == undo_.Count() && !undo_.RedoFlag()) {
      const ZUndoStep* newest = undo_.Newest();
      if (newest->IsSnapshot()) {
        UndoStoreSettings(true);
      } else {
        auto current = std::make_unique<ZUndoStep>();
        for (const ZUndoStep::Pair& pair : newest->pairs) {
          const bool inside = pair.row >= 0 && pair.row < TableSize();
          current->pairs.push_back({pair.row, inside ? Row(pair.row).parameter->GetNormalized() : 0.0});
        }
        undo_.Add(current.release(), true, ZUndoHistory::kMaxSteps);
      }
    }
    const ZUndoStep* step = undo_.StepBack();
    // The position has moved: the buttons follow it even when applying fails.
    ZStepEnd end(*this);
    ApplyUndoRecord(*step);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Undo");
  }
}

void ZAudioPluginBase::Redo() {
  try {
    if (!undoRecording_ || !undo_.CanRedo()) return;
    const ZUndoStep* step = undo_.StepForward();
    ZStepEnd end(*this);
    ApplyUndoRecord(*step);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Redo");
  }
}

void ZAudioPluginBase::ApplyUndoRecord(const ZUndoStep& step) {
  if (!undoRecording_) return;
  ZRecordingPause pause(*this);
  if (!step.IsSnapshot()) {
    // Straight to the parameters: the processing value follows at once,
    // without a ramp. A failure leaves the values applied so far.
    for (const ZUndoStep::Pair& pair : step.pairs) {
      if (pair.row < 0 || pair.row >= TableSize()) continue;
      Parameter& entry = Row(pair.row);
      entry.lastSent = pair.value;
      // Newer than a host value that waits for the row.
      ForgetWaitingHostValue(pair.row);
      if (entry.parameter->SetNormalized(pair.value)) entry.parameter->SetProcessingNormalized(pair.value);
      // The host knows only its visible rows.
      if (HostInterface() != nullptr && pair.row < GetHostParameterCount())
        HostInterface()->SendAutomation(pair.row, pair.value);
    }
    return;
  }
  ZDataNode& node = *step.snapshot;
  node.SetFlags(static_cast<uint8_t>(node.Flags() | ZDataNode::kPresetFlag));
  // The audio thread passes the signal through while the state changes;
  // the parameter lock keeps the host's value calls off the table, which a
  // load rebuilds. The order is that of every waiting thread.
  ZLockRefGuard processing(ProcessingLock());
  ZLockRefGuard settings(SettingsLock());
  ZLockRefGuard table(ParameterLock());
  for (int32_t i = 0; i < TableSize(); ++i) ForgetWaitingHostValue(i);
  {
    ZAutomationHold sending(*this);
    ZStoreContext context;
    context.flags = 0;
    context.node = &node;
    Store(context);
  }
  AfterUndoSnapshotLoad();
}
