// The stored half of a parameter's modulation: whether it is on, whether it
// wraps, the rows and entries in use, the output transformation curve, the
// parameter block and the plug-in's source list. The modulators' modulation
// object owns one, forwards its Store to it and keeps no second copy of
// these fields; the evaluation reads them.
//
//   Store(context)   the whole modulation on the context's node (the "MOD"
//                    sub-item its parameter provides), saving or loading.
//                    Only what differs from the defaults is written; a
//                    modulation at its defaults writes nothing. Loading
//                    resets everything the document leaves out: entries
//                    beyond the counts, missing entry curves (deleted), a
//                    disabled output curve (the identity line). Counts
//                    load clamped to 0..4. An entry whose source is unknown
//                    saves an empty "src"; an unknown or empty name loads
//                    as source 0. Raises "Could not acquire lock." when an
//                    entry lock cannot be taken; what loaded before stays
//   SetAnalogDriftDefault(x)
//                    the drift's value and processing value x clamped to
//                    its range, its default x itself (the evaluation's name
//                    for it is SetDriftDefault)
//
// Keys: "Enabled", "Circular", "Depth", "Analog", "Count",
// "TransformationEnabled", rows "R0".."R3" with "Count", "UpAndDown" and
// per entry j "src"j, "x"j, "op"j ("Add", "Sub", "Max", "Min"; Mul is not
// written), "invert"j and the curve item "Transformation"j ("Enabled" and
// the envelope); the output curve under "Transformation".
//
// User-interface thread. Store holds an entry's lock around its curve (the
// envelope's own store takes it again: the lock is re-entrant); counts,
// flags and amounts are written without a lock, so the caller keeps
// processing out while state loads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZModulationMatrix.h"

class ZModulationSourceList;
class ZParameterBase;
struct ZStoreContext;

class ZModulationState {
 public:
  static constexpr int32_t kRows = ZModulationMatrix::kRows;
  static constexpr int32_t kEntriesPerRow = ZModulationMatrix::kEntriesPerRow;

  ZModulationState(const ZParameterBase* modulated, const ZModulationSourceList& sources);
  ZModulationState(const ZModulationState&) = delete;
  ZModulationState& operator=(const ZModulationState&) = delete;
  ~ZModulationState();

  void Store(const ZStoreContext& context);
  void SetAnalogDriftDefault(double x);

  ZModulationEntry& Entry(int32_t row, int32_t entry) { return Matrix->Entries[row][entry]; }
  const ZModulationSourceList& Sources() const { return sources_; }

  bool Enabled = true;
  bool Circular = false;
  int32_t RowCount = 0;
  std::array<int32_t, kRows> EntryCounts{};
  bool OutputShapeEnabled = false;
  // The output curve's lock.
  ZCriticalSection Lock;
  ZEnvelope Output;
  std::unique_ptr<ZModulationMatrix> Matrix;

 private:
  void StoreRow(const ZStoreContext& context, int32_t row);
  void StoreEntryCurve(const ZStoreContext& rowContext, int32_t row, int32_t entry, const ZString& digits);

  const ZModulationSourceList& sources_;
};
