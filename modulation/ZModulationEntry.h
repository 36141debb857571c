// One source of a parameter's modulation: which source, inverted or not,
// how it joins the row (operation 0..4: Mul, Add, Sub, Max, Min), its
// amount, and an optional transformation curve with its compiled form.
//
//   ProvideTransformation  gives the entry a curve when it has none: a new
//                          envelope under the entry lock, with the entry
//                          lock as its lock, Y range -1..1, reset to the
//                          identity line; an existing one stays. The
//                          compiled curve is made with it. Raises
//                          "Could not acquire lock." when the lock cannot
//                          be taken. Allocates: user-interface thread
//   Reset                  no source, not inverted, Mul, amount 1 (clamped
//                          into its range), transformation off, curve and
//                          compiled curve deleted. Takes no lock: the
//                          caller keeps the evaluation out
//
// The entry lock is re-entrant: the store holds it around an entry's curve
// while the envelope's own store takes it again. The audio-thread
// evaluation only tries it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modulation/ZModulationAmountParameter.h"

class ZModulationEntry {
 public:
  enum Operation : int32_t { kMul = 0, kAdd = 1, kSub = 2, kMax = 3, kMin = 4 };

  ZModulationEntry() = default;
  ZModulationEntry(const ZModulationEntry&) = delete;
  ZModulationEntry& operator=(const ZModulationEntry&) = delete;
  ~ZModulationEntry();

  void ProvideTransformation();
  void Reset();

  // Index into the source list; -1: no source.
  int32_t SourceIndex = -1;
  bool Invert = false;
  int32_t Mode = kMul;
  ZModulationAmountParameter Amount;
  // Whether the source value passes through the transformation curve.
  bool ShapeEnabled = false;
  ZCriticalSection Lock;
  std::unique_ptr<ZEnvelope> Transformation;
  std::unique_ptr<ZEnvelopeCurve> Compiled;
};
