// A side-chain equalizer set up as its owners set it up: a lock, a band
// count, bands and a rate; and the designed sections read back.
#pragma once

#include <cmath>
#include <cstdint>

#include "analysis/ZSideChainEqualizer.h"
#include "core/ZLock.h"
#include "params/ZListParameter.h"
#include "params/ZLogHertzValue.h"

struct ZTestEqualizer {
  explicit ZTestEqualizer(int32_t bands = 1, double rate = 48000.0, int32_t channels = 1) {
    eq.Lock = &lock;
    eq.SetBandCount(bands);
    for (int32_t i = 0; i < bands; ++i) eq.Bands.Add(new ZEqBand());
    eq.SetSampleRate(channels, rate);
  }

  ZEqBand& Band(int32_t i = 0) { return eq.Bands[i]; }
  // A band at hz with gainDb, of the type, its current values copied.
  ZEqBand& SetBand(int32_t i, ZEqBandType type, double hz, double gainDb) {
    ZEqBand& band = eq.Bands[i];
    band.Type = static_cast<int32_t>(type);
    band.X = std::log10(hz);
    band.Y = gainDb;
    band.CopyToCurrent();
    return band;
  }
  void LowCut(double hz, int32_t slope) {
    eq.HighPassFrequency->SetValue(std::log10(hz));
    eq.HighPassSlope->Value().StoreRaw(slope);
  }
  void HighCut(double hz, int32_t slope) {
    eq.LowPassFrequency->SetValue(std::log10(hz));
    eq.LowPassSlope->Value().StoreRaw(slope);
  }
  // Current values copied from every band, then the redesign.
  void Update() {
    for (int32_t i = 0; i < eq.Bands.Count(); ++i) eq.Bands[i].CopyToCurrent();
    eq.Update();
  }
  const ZFilterSection& Section(int32_t i) const { return eq.Sections[i].Section; }

  ZCriticalSection lock;
  ZSideChainEqualizer eq;
};
