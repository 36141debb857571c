// A parameter that stands for another one (its target), reached under the
// target's lock: every value and text operation is forwarded.
//
// Each forwarded operation: when its re-entry counter is above 0 it returns
// its neutral result at once; otherwise it raises the counter, takes the
// lock from GetTargetLock (waiting unless IsTryLock; no lock means no
// locking), forwards to GetTarget when there is one, releases the lock and
// lowers the counter again. A lock that cannot be taken gives the neutral
// result without calling the target. Value operations and text operations
// have a counter each, so a target that forwards back to the proxy ends at
// the second level instead of recursing.
//
//   neutral results: 0 (GetDefaultNormalized: 0.5 without a target or lock,
//   0 when re-entered), false, nothing, the empty text
//   SetProcessingNormalized   the target's, then the proxy's own host-value
//                             notification whenever the lock step succeeded
//   SetNormalized             the target's; when it moved, the proxy's own
//                             deferred change post
//   GetName                   the proxy's own display name
//   GetKind 1, GetValueCount 0, no value part, modulation or macro control;
//   Randomize and Store do nothing
//
// A proxy is a whole parameter (ZParameter), so that it can have a row of
// its own in the host parameter table; its own name and value part stay
// empty. GetTarget is null here; subclasses supply it (the macro-control
// link proxy returns a parameter of the link at its index). The counters
// are plain: one thread per proxy at a time.
#pragma once

#include <cstdint>

#include "params/ZParameter.h"

class ZLock;

class ZProxyParameter : public ZParameter {
 public:
  ZProxyParameter() = default;
  explicit ZProxyParameter(const ZString& displayName) : displayName_(displayName) {}

  void SetProcessingNormalized(double n) override;
  bool SetNormalized(double n) override;
  double GetProcessingNormalized() const override;
  double GetNormalized() const override;
  void CommitValue() override;
  void SyncMirror() override;
  double GetDefaultNormalized() const override;
  void Clamp() override;
  void Trigger() override;
  bool ApplyFactor(double factor) override;
  ZString GetName(bool) const override { return displayName_; }
  ZString GetValueText() const override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  virtual ZParameterBase* GetTarget() const { return nullptr; }
  virtual ZLock* GetTargetLock() const { return lock_; }
  virtual bool IsTryLock() const { return false; }

  void SetDisplayName(const ZString& name) { displayName_ = name; }
  void SetTargetLock(ZLock* lock) { lock_ = lock; }

 private:
  // Runs call(target) under the guard and the lock; false when the call did
  // not run (re-entered or the lock refused). target may be null.
  template <typename Call>
  bool Forward(int32_t& counter, Call&& call) const;

  ZString displayName_;
  mutable int32_t valueCounter_ = 0;
  mutable int32_t textCounter_ = 0;
  ZLock* lock_ = nullptr;
};
