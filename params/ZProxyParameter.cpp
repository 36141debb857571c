/*
 * Stands in for another parameter by passing each call to the target through Forward, which blocks
 * re-entry and holds the target's lock. The target may be null, so each lambda checks it and the
 * method's preset result stands. Value calls share one counter and text calls another, so a target
 * that reads this proxy's value while making its text still gets through.
 */
#include "params/ZProxyParameter.h"

#include "core/ZLock.h"

namespace {

// The counter goes down and the lock is released also when the target
// raises.
struct ZCounterHold {
  explicit ZCounterHold(int32_t& c) : counter(c) { ++counter; }
  ~ZCounterHold() {
    if (--counter < 0) counter = 0;
  }
  int32_t& counter;
};

struct ZUnlockOnExit {
  ~ZUnlockOnExit() {
    if (lock != nullptr) lock->Unlock(1);
  }
  ZLock* lock;
};

}  // namespace

template <typename Call>
bool ZProxyParameter::Forward(int32_t& counter, Call&& call) const {
  // A raised counter means a call is already inside the target, so a target that leads back here
  // ends the loop with false.
  if (counter > 0) return false;
  ZCounterHold hold(counter);
  ZLock* lock = GetTargetLock();
  if (lock != nullptr && !lock->Lock(!IsTryLock(), 1, false)) return false;
  // Made only after Lock succeeded, so a failed attempt is never unlocked. Being declared after
  // hold, it releases the lock before the counter drops.
  ZUnlockOnExit unlock{lock};
  call(GetTarget());
  return true;
}

void ZProxyParameter::SetProcessingNormalized(double n) {
  const bool ran = Forward(valueCounter_, [n](ZParameterBase* t) {
    if (t != nullptr) t->SetProcessingNormalized(n);
  });
  // Runs after Forward has released lock and counter, so listeners can read the proxy again. A
  // null target still counts as run and notifies; SetNormalized instead needs a reported move.
  if (ran) NotifyHostValueChanged();
}

bool ZProxyParameter::SetNormalized(double n) {
  bool moved = false;
  Forward(valueCounter_, [n, &moved](ZParameterBase* t) {
    if (t != nullptr) moved = t->SetNormalized(n);
  });
  if (moved) NotifyValueChanged();
  return moved;
}

double ZProxyParameter::GetProcessingNormalized() const {
  double r = 0.0;
  Forward(valueCounter_, [&r](ZParameterBase* t) {
    if (t != nullptr) r = t->GetProcessingNormalized();
  });
  return r;
}

double ZProxyParameter::GetNormalized() const {
  double r = 0.0;
  Forward(valueCounter_, [&r](ZParameterBase* t) {
    if (t != nullptr) r = t->GetNormalized();
  });
  return r;
}

void ZProxyParameter::CommitValue() {
  Forward(valueCounter_, [](ZParameterBase* t) {
    if (t != nullptr) t->CommitValue();
  });
}

void ZProxyParameter::SyncMirror() {
  Forward(valueCounter_, [](ZParameterBase* t) {
    if (t != nullptr) t->SyncMirror();
  });
}

double ZProxyParameter::GetDefaultNormalized() const {
  // A nested call answers 0.0, while a failed lock or null target leaves 0.5.
  if (valueCounter_ > 0) return 0.0;
  double r = 0.5;
  Forward(valueCounter_, [&r](ZParameterBase* t) {
    if (t != nullptr) r = t->GetDefaultNormalized();
  });
  return r;
}

void ZProxyParameter::Clamp() {
  Forward(valueCounter_, [](ZParameterBase* t) {
    if (t != nullptr) t->Clamp();
  });
}

void ZProxyParameter::Trigger() {
  Forward(valueCounter_, [](ZParameterBase* t) {
    if (t != nullptr) t->Trigger();
  });
}

bool ZProxyParameter::ApplyFactor(double factor) {
  bool r = false;
  Forward(valueCounter_, [factor, &r](ZParameterBase* t) {
    if (t != nullptr) r = t->ApplyFactor(factor);
  });
  return r;
}

ZString ZProxyParameter::GetValueText() const {
  ZString r;
  Forward(textCounter_, [&r](ZParameterBase* t) {
    if (t != nullptr) r = t->GetValueText();
  });
  return r;
}

ZString ZProxyParameter::GetNormalizedText(double n) const {
  ZString r;
  Forward(textCounter_, [n, &r](ZParameterBase* t) {
    if (t != nullptr) r = t->GetNormalizedText(n);
  });
  return r;
}

double ZProxyParameter::ParseNormalized(const ZString& text) const {
  double r = 0.0;
  Forward(textCounter_, [&text, &r](ZParameterBase* t) {
    if (t != nullptr) r = t->ParseNormalized(text);
  });
  return r;
}
