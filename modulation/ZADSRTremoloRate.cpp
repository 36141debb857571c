/*
 * Turns a sync entry or free rate into a phase step; the name table's order must match the index
 * arithmetic in CyclesPerWholeNote.
 */
#include "modulation/ZADSRTremoloRate.h"

#include <cmath>

#include "core/ZKeywordTable.h"

namespace {

const char* const kTremoloSyncNames[ZADSRTremoloRate::kSyncCount] = {
    "Off",  "32",     "32 T", "16",     "16 T", "8",      "8 T",  "4",      "4 T",
    "2",    "2 T",    "1",    "1 T",    "1/2",  "1/2 T",  "1/4",  "1/4 T",  "1/8",
    "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T",
};

}  // namespace

const char* ZADSRTremoloRate::SyncName(int32_t sync) {
  return sync >= 0 && sync < kSyncCount ? kTremoloSyncNames[sync] : kTremoloSyncNames[0];
}

const ZKeywordTable& ZADSRTremoloRate::SyncNames() {
  static const ZKeywordTable table(kTremoloSyncNames);
  return table;
}

double ZADSRTremoloRate::CyclesPerWholeNote(int32_t sync) {
  if (sync < 1 || sync >= kSyncCount) return 0.0;
  // Integer division gives a straight entry and its "T" partner the same power: 15 and 16 both
  // yield 2^2, so 4 and 6 cycles.
  const double straight = std::ldexp(1.0, (sync - 1) / 2 - 5);
  return sync % 2 == 0 ? straight * 1.5 : straight;
}

double ZADSRTremoloRate::Step(int32_t sync, double tempo, double logHz, double sampleRate) {
  if (!(std::isfinite(sampleRate) && sampleRate > 0.0)) return 0.0;
  // A negative or NaN tempo selects the free rate even for a synced entry. Entry 15 at tempo 120
  // and 48000 Hz gives 480 / 11520000, which is 2 Hz.
  const double step = sync >= 1 && sync < kSyncCount && tempo >= 0.0
                          ? CyclesPerWholeNote(sync) * tempo / (240.0 * sampleRate)
                          : std::pow(10.0, logHz) / sampleRate;
  return std::isfinite(step) ? step : 0.0;
}
