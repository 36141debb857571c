// The target-value parameter of a macro-control link or a MIDI-controller
// assignment: its value is a normalized position in a target parameter's
// range, found by row in a plug-in's host parameter table, and its texts are
// the target's.
//
//   GetTargetParameter   the table row's parameter for the current index,
//                        or null (no table, no index, index outside
//                        0..count-1)
//   GetTargetLock        the lock that guards the target (may be null)
//   GetValueText         the target's text of this parameter's value, or
//                        the value part's text without a target
//   GetNormalizedText    the target's text of n, or the value part's
//   ParseNormalized      the target's parse, or the value part's
//
// The text operations take the lock (waiting, exclusive) before they ask for
// the target; "Could not acquire lock." is raised when it fails. A target
// that is this parameter itself counts as no target, so the texts never
// recurse into themselves. User-interface thread.
#pragma once

#include <cstdint>

#include "params/ZTargetValueParameter.h"

class ZHostParameterRows;
class ZLock;

class ZTargetValueLinkParameter : public ZTargetValueParameter {
 public:
  ZTargetValueLinkParameter() = default;

  ZParameterBase* GetTargetParameter() const override;
  ZLock* GetTargetLock() const override { return lock_; }
  ZString GetValueText() const override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  // Set by the link or controller that holds the parameter.
  void BindTarget(ZHostParameterRows* table, const int32_t* index, ZLock* lock) {
    table_ = table;
    index_ = index;
    lock_ = lock;
  }

 private:
  // The target, other than this parameter, or null.
  ZParameterBase* OtherTarget() const;

  ZHostParameterRows* table_ = nullptr;
  const int32_t* index_ = nullptr;
  ZLock* lock_ = nullptr;
};
