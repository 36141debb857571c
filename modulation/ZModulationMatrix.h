// The parameter block of a parameter's modulation: four rows of four
// entries, the rows' up-and-down flags, the depth and the analog drift.
// (The evaluation's name for it is ZModulationParameters.)
//
// Built by ZModulationState, which names the parameters: the amounts "A1"
// to "D4" without an ID (range -1..1 for a row's first entry, 0..1 for the
// others, default and value 1), "Depth" (-1..1, default 0) and "Analog
// drift" with the ID "Analog" (0..1 on a square-law curve, default 0).
// Origins (where a control draws the value from): the centre for Depth and
// each row's first amount, the low end for the rest. Short names, editor
// texts only: "Analog" for the drift; the amounts have none.
// Members are destroyed in reverse: the drift, the depth, then the entries
// from the last to the first.
#pragma once

#include <array>
#include <cstdint>

#include "modulation/ZModulationDepthParameter.h"
#include "modulation/ZModulationEntry.h"
#include "params/ZPercentParameter.h"

class ZParameterBase;

class ZModulationMatrix {
 public:
  static constexpr int32_t kRows = 4;
  static constexpr int32_t kEntriesPerRow = 4;

  ZModulationMatrix(const ZParameterBase* modulated, const bool* circular);
  ZModulationMatrix(const ZModulationMatrix&) = delete;
  ZModulationMatrix& operator=(const ZModulationMatrix&) = delete;

  std::array<std::array<ZModulationEntry, kEntriesPerRow>, kRows> Entries;
  // Per row: the value v of the row's first source becomes 2v - 1.
  std::array<bool, kRows> UpAndDown{};
  ZModulationDepthParameter Depth;
  ZPercentParameter AnalogDrift;
};
