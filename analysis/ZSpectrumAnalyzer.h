// What a multiband plug-in needs of the analyzer that shows its crossover:
// the switches its feeds test, the source choice, the data lock, one block
// of analysis and the analyzer's own settings. The analysis engine behind
// it implements Feed and Store.
//
//   Feed(signal, n, channels, trace)  one block: trace -1 lets the
//                     analyzer's channel mode choose its channel entries;
//                     0 or 1 sends the mixed signal to that entry. Audio
//                     thread, under DataLock; no allocation, no throw
//   Store(context)    the analyzer's settings on the context's node
//
// Capabilities: kInputSources (the input can be chosen), kSideChainSources
// (the side chain can be); Source 0 .. 5 picks among them.
#pragma once

#include <cstdint>

#include "core/ZLock.h"

struct ZStoreContext;

class ZSpectrumAnalyzer {
 public:
  static constexpr uint8_t kSideChainSources = 0x02;
  static constexpr uint8_t kInputSources = 0x04;

  virtual void Feed(const float* const* signal, int32_t samples, int32_t channels, int32_t trace) = 0;
  virtual void Store(const ZStoreContext& context) = 0;

  bool SpectrumActive = false;
  bool SonogramActive = false;
  bool EnableWhenHidden = false;
  bool Freeze = false;
  int32_t OpenViews = 0;
  int32_t Source = 0;
  uint8_t Capabilities = 0;
  ZCriticalSection DataLock;

 protected:
  ZSpectrumAnalyzer() = default;
  ~ZSpectrumAnalyzer() = default;
};
