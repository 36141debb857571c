// The tremolo rate of an envelope modulator: free in Hz or synced to a note
// length, as a phase increment per sample in cycles.
//
// Sync entry c (1..24) runs 2^(k - 5) cycles per whole note with
// k = (c - 1) div 2, from 1/32 for "32" to 64 for "1/64"; the "T" entries
// (even c) run 1.5 times as fast. Entry 0 is "Off", the free rate.
//
//   synced (entry not 0, tempo >= 0)  step = L * tempo / (240 * sampleRate)
//   free                              step = 10^logHz / sampleRate
//
// A sample rate that is not finite and positive, or inputs that would make
// the step not finite, give a step of 0 (the tremolo stands still) rather
// than a phase that the table look-up cannot use.
//
// Audio thread: no lock, no allocation; one pow for the free rate.
#pragma once

#include <cstdint>

class ZKeywordTable;

class ZADSRTremoloRate {
 public:
  static constexpr int32_t kSyncCount = 25;

  // The stored names by index: "Off", "32", "32 T", ..., "1/64 T"; "Off"
  // outside the table.
  static const char* SyncName(int32_t sync);
  // The names as a keyword table (case ignored), for loading them.
  static const ZKeywordTable& SyncNames();
  // Cycles per whole note of a sync entry; 0 for "Off" and outside.
  static double CyclesPerWholeNote(int32_t sync);
  static double Step(int32_t sync, double tempo, double logHz, double sampleRate);
};
