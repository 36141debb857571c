// A drawer that keeps the pictures' blits of a paint as records (the rows
// taken from the source, the alpha, the angles of arcs and turns), over the
// recording drawer's 200 x 200 clip: for what one pixel cannot tell, such
// as the alpha of a cross-faded frame.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/ZRecordingDrawer.h"

namespace testsupport {

class TemplateRecorder : public ZRecordingDrawer {
 public:
  struct Blit {
    int32_t sourceTop;
    int32_t sourceBottom;
    uint8_t alpha;
    double angle1;
    double angle2;
  };
  void BitBlt(ZRect dst, const ZBitmap*, ZPoint sourcePos, uint8_t alpha, ZDrawMode) override {
    blits.push_back({sourcePos.y, sourcePos.y + dst.bottom - dst.top, alpha, 0, 0});
  }
  void StretchBlt(ZRect, const ZBitmap*, ZRect source, uint8_t alpha, ZDrawMode) override {
    blits.push_back({source.top, source.bottom, alpha, 0, 0});
  }
  void StretchBltArc(ZRect, const ZBitmap*, ZRect source, double angle1, double angle2, uint8_t alpha,
                     ZDrawMode) override {
    blits.push_back({source.top, source.bottom, alpha, angle1, angle2});
  }
  void RotatedBlt(ZRect, const ZBitmap*, ZRect source, float angle, uint8_t alpha, ZDrawMode) override {
    blits.push_back({source.top, source.bottom, alpha, angle, 0});
  }
  std::vector<Blit> blits;
};

}  // namespace testsupport
