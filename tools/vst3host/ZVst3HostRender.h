// The render mode of the test host: a whole file through a created
// session, as an offline bounce in a host would run it.
//
//   Render  sets the session up at the file's rate in stereo, sets each
//           named parameter (found by its title, or by its title with the
//           group after it in parentheses; the controller's value
//           and a point at the start of the first block), processes the
//           file in blocks and then as many silent samples as the reported
//           latency, and returns the output moved back by that latency, so
//           that it lines up with the input sample for sample. A title the
//           plug-in does not have is reported in missing and skipped.
//           beforeBlock, when given, runs before each block with its
//           number: a host's own pace (a stall after set-up, a slow
//           block, work on other threads), which must not change what
//           an offline bounce gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostWave.h"

namespace zvst3host {

struct ZRenderSetting {
  std::string title;
  double normalized = 0.0;
};

struct ZRenderResult {
  ZWaveData output;
  uint32_t latency = 0;
  std::vector<std::string> missing;
};

bool Render(ZVst3HostSession& session, const ZWaveData& input, int32_t blockSize,
            const std::vector<ZRenderSetting>& settings, ZRenderResult& result, std::string& error,
            const std::function<void(size_t block)>& beforeBlock = {});

}  // namespace zvst3host
