// A macro control between host calls: the switch position of Switch and
// Trigger modes travelling over "Switch time", the glide of Normal and
// Banks modes over "Speed", and Meter mode following its first target.
// Audio thread, inside the plug-in's block processing (its locks held).
#include <algorithm>
#include <cmath>

#include "core/ZLock.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"


// Switch and Trigger modes. Cost: a few compares and stores.
bool ZMultiParameter::PrepareSwitchBlock() {
  const double p = Value.Processing();
  if (Mode == kSwitch) {
    const bool up = Switching ? Direction > 0.0 : SwitchPosition >= 0.5;
    if ((up && p < 0.5) || (!up && p >= 0.5)) {
      Switching = true;
      Direction = Value.MultiValue().Value() >= 0.5 ? 1.0 : -1.0;
      Value.SetQuietly(Direction > 0.0 ? 1.0 : 0.0);
    }
  } else if (p >= 0.5) {
    if (Switching) {
      if (Direction < 0.0) Direction = 1.0;
    } else {
      Switching = true;
      Direction = SwitchPosition < 0.5 ? 1.0 : -1.0;
    }
    Value.SetQuietly(0.0);
  }
  return Switching && !Hold;
}

bool ZMultiParameter::AtRest() const {
  if (Hold || static_cast<const ZParameterBase&>(Value).Owner() != &Plugin()) return false;
  switch (Mode) {
    case kNormal:
    case kBanks: return std::fabs(AppliedValue - Value.Processing()) < 1e-10;
    case kSwitch: return !Switching && (SwitchPosition >= 0.5) == (Value.Processing() >= 0.5);
    case kTrigger: return !Switching && Value.Processing() < 0.5;
    default: return true;
  }
}

// A reading is read by an open editor, by the host where the value is one
// of its rows, and by whatever the plug-in says reads a hidden control's
// value (its save, a follower). With none of them the control keeps what it
// showed and marks nothing: the meter it follows is then one nobody reads,
// which stops filling as such a meter does. Cost: a flag, the shared
// editor flag and one virtual call.
bool ZMultiParameter::ReadingRead() const {
  if (Value.HasHostFlag(ZParameterBase::kHostVisible)) return true;
  const ZAudioPlugin& plugin = Plugin();
  if (plugin.SharedState != nullptr && plugin.SharedState->editorOpen.load(std::memory_order_relaxed)) return true;
  return plugin.HiddenMacroValuesRead();
}

// Cost: one target read and a division; the target's row marked followed
// (a meter's row keeps that meter filling) a few loads.
void ZMultiParameter::UpdateMeter() {
  if (Mode != kMeter || Hold || !ReadingRead()) return;
  ZParameterLink* link = nullptr;
  for (const auto& candidate : Links())
    if (candidate->ParameterEnabled) {
      link = candidate.get();
      break;
    }
  if (link == nullptr) return;
  const ZParameterBase* target = link->Target();
  const double t = target != nullptr ? target->GetNormalized() : 0.0;
  if (target != nullptr && link->Owner() != nullptr) link->Owner()->NoteRowFollowed(link->TargetIndex);
  const double low = link->Value.Processing();
  const double high = link->MaxValue.Processing();
  double m;
  if (high == low)
    m = t >= low ? 1.0 : 0.0;
  else
    m = std::clamp((t - low) / (high - low), 0.0, 1.0);
  Value.ShowReading(m);
  MeterReadingArrived.store(true, std::memory_order_relaxed);
  PostValueChange();
}

// Cost: a few operations, then the application of the links.
void ZMultiParameter::ProcessBlock(int32_t samples) {
  if (Hold || Mode == kMeter) return;
  if (Mode == kTrigger && Randomizer) {
    Switching = false;
    return;
  }
  const double rate = Plugin().ProcessingRate();
  if (Switching) {
    ZLockRefGuard lock(GroupLock());
    SwitchPosition += samples * Direction / std::max(rate * SwitchTime.Value().Value(), 1e-10);
    if (SwitchPosition < 0.0) {
      SwitchPosition = 0.0;
      Switching = false;
    } else if (SwitchPosition > 1.0) {
      SwitchPosition = 1.0;
      if (Mode == kTrigger)
        Direction = -1.0;
      else
        Switching = false;
    }
  } else {
    if (Mode != kNormal && Mode != kBanks) return;
    const double p = Value.Processing();
    if (std::fabs(AppliedValue - p) < 1e-10) return;
    const double speed = Speed.Value().Value();
    if (speed > 1e-10) {
      const double step = samples / (speed * rate);
      AppliedValue += std::clamp(p - AppliedValue, -step, step);
    }
  }
  if (!ApplyToLinks(false, false)) PostValueChange();
}
