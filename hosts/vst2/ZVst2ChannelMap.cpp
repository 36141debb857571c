/*
 * Lays the host's channels out bus by bus, copying pointers only, so several slots may share one
 * host buffer.
 */
#include "hosts/vst2/ZVst2ChannelMap.h"

bool ZMapVst2Channels(float* const* host, int32_t hostCount, int32_t buses, int32_t taken, int32_t stride,
                      float** slots) {
  if (buses < 0 || taken < 0 || stride < 0) return false;
  // A plug-in that takes more than it has slots for gets what fits.
  if (taken > stride) taken = stride;
  // Multiplied in 64 bits, so large counts cannot overflow and slip under the limit.
  if (static_cast<int64_t>(buses) * stride > kZVst2MaxPointerSlots) return false;
  if (host == nullptr) hostCount = 0;
  int32_t h = 0;
  for (int32_t bus = 0; bus < buses; ++bus) {
    float** slot = slots + bus * stride;
    if (h >= hostCount || host[h] == nullptr || taken == 0) {
      for (int32_t k = 0; k < stride; ++k) slot[k] = nullptr;
      h += taken;
      continue;
    }
    for (int32_t k = 0; k < taken; ++k, ++h) slot[k] = host[h < hostCount ? h : hostCount - 1];
    // Here taken is at least 1, since 0 went to the null branch, so slot[taken - 1] is already
    // filled.
    for (int32_t k = taken; k < stride; ++k) slot[k] = slot[taken - 1];
  }
  return true;
}
