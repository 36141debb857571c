#include "modules/common/ZFractionalDelayRing.h"

#include <cmath>

void ZFractionalDelayRing::Resize(int32_t samples) {
  int32_t size = 4;
  while (size < samples && size < (1 << 30)) size <<= 1;
  Buffer.SetCount(size);
  for (float& v : Buffer) v = 0.0f;
  Size = size;
  WriteIndex = 0;
}

float ReadCubic(const ZFractionalDelayRing& ring, double position) {
  const double x = position + ring.BaseOffset;
  const double whole = std::trunc(x);
  const int32_t k = static_cast<int32_t>(whole);
  const float t = static_cast<float>(x - whole);
  const int32_t m = ring.Size - 1;
  // Adding the size keeps the index positive down to minus the size.
  const int32_t j = k + ring.WriteIndex + ring.Size;
  const float* b = ring.Buffer.Data();
  const float ym1 = b[(j - 1) & m];
  const float y0 = b[j & m];
  const float y1 = b[(j + 1) & m];
  const float y2 = b[(j + 2) & m];
  return y0 + t * (0.5f * (y1 - ym1) +
                   t * (2.0f * y1 + ym1 - 2.5f * y0 - 0.5f * y2 + 0.5f * t * (y2 - ym1 + 3.0f * (y0 - y1))));
}
