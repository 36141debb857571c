// The horizontal graphs: a curve whose thickness is measured vertically
// (with feathered edges), the area between a curve and a base line, and
// the band between two curves, each as triangle strips from the scratch
// arrays.

#include <algorithm>
#include <cstdint>

#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"

namespace {

uint32_t GraphArrayColour(ZColor c, uint8_t alpha) {
  return uint32_t{c.Red()} | uint32_t{c.Green()} << 8 | uint32_t{c.Blue()} << 16 | uint32_t{alpha} << 24;
}

}  // namespace

void ZDrawerOpenGL::PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    const int32_t n = points.Count();
    if (context_ == nullptr || n < 3) return;
    if (pen.width <= 1) {
      PolyLineF(points, pen, origin);
      return;
    }
    ApplyClip();
    if (!SetBlendMode(pen.mode)) return;
    glColor4ub(pen.color.Red(), pen.color.Green(), pen.color.Blue(), pen.color.Alpha());
    const float h = static_cast<float>(pen.width) / 2.0f - 0.5f;
    // The core, interleaved top and bottom vertices.
    Reserve(vertices_, 4 * n);
    float* core = vertices_.Data();
    for (int32_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(points[i].x + origin.x);
      const float y = static_cast<float>(points[i].y + origin.y);
      core[4 * i] = x;
      core[4 * i + 1] = y - h;
      core[4 * i + 2] = x;
      core[4 * i + 3] = y + h;
    }
    // One point per column: each pass widens every column's span over its
    // neighbour's (as it was before the pass), so steep parts stay thick.
    if (points[1].x == points[0].x + 1.0) {
      Reserve(spread_, 4 * n);
      float* before = spread_.Data();
      // A pass carries a span one column on, so after n passes every span
      // covers them all and more would change nothing.
      const int32_t passes = std::min(pen.width - 1, n);
      for (int32_t pass = 0; pass < passes; ++pass) {
        std::copy(core, core + 4 * n, before);
        const bool backwards = pass % 2 == 0;
        const int32_t from = backwards ? n - 1 : 0;
        const int32_t to = backwards ? 0 : n - 1;
        const int32_t step = backwards ? -1 : 1;
        for (int32_t i = from; i != to; i += step) {
          const int32_t j = i + step;
          const float top = before[4 * j + 1];
          const float bottom = before[4 * j + 3];
          core[4 * i + 1] = std::min({core[4 * i + 1], top, bottom});
          core[4 * i + 3] = std::max({core[4 * i + 3], top, bottom});
        }
      }
    }
    ComputePolylineOffsets(points.Data(), n, 1.0);
    const double* o = offsets_.Data();
    Reserve(points_, 4 * n);
    auto* feather = reinterpret_cast<float*>(points_.Data());  // 4n floats fit in 2n doubles
    Reserve(colours_, 2 * n);
    uint32_t* c = colours_.Data();
    const uint32_t solid = GraphArrayColour(pen.color, pen.color.Alpha());
    const uint32_t clear = GraphArrayColour(pen.color, 0);
    for (int32_t i = 0; i < n; ++i) {
      c[2 * i] = solid;
      c[2 * i + 1] = clear;
    }
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const int32_t side : {0, 1}) {
      // Upper: T and T - N; lower: B and B + N.
      const float sign = side == 0 ? -1.0f : 1.0f;
      for (int32_t i = 0; i < n; ++i) {
        const float x = core[4 * i + 2 * side];
        const float y = core[4 * i + 2 * side + 1];
        feather[4 * i] = x;
        feather[4 * i + 1] = y;
        feather[4 * i + 2] = x + sign * static_cast<float>(o[2 * i]);
        feather[4 * i + 3] = y + sign * static_cast<float>(o[2 * i + 1]);
      }
      glVertexPointer(2, GL_FLOAT, 0, feather);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, core);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  });
}

void ZDrawerOpenGL::PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2,
                                         ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::PaintHorizontalGraph", [&] {
    const int32_t n = points.Count();
    if (context_ == nullptr || n < 3) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    glColor4ub(color1.Red(), color1.Green(), color1.Blue(), color1.Alpha());
    Reserve(vertices_, 4 * n);
    float* v = vertices_.Data();
    const float base = static_cast<float>(int64_t{baseY} + origin.y);
    for (int32_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(points[i].x + origin.x);
      v[4 * i] = x;
      v[4 * i + 1] = static_cast<float>(points[i].y + origin.y);
      v[4 * i + 2] = x;
      v[4 * i + 3] = base;
    }
    const bool shaded = color1.Word() != color2.Word();
    if (shaded) {
      Reserve(colours_, 2 * n);
      uint32_t* c = colours_.Data();
      for (int32_t i = 0; i < n; ++i) {
        c[2 * i] = GraphArrayColour(color1, color1.Alpha());
        c[2 * i + 1] = GraphArrayColour(color2, color2.Alpha());
      }
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
      glEnableClientState(GL_COLOR_ARRAY);
    }
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    if (shaded) glDisableClientState(GL_COLOR_ARRAY);
  });
}

void ZDrawerOpenGL::PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                                 ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    // Only the points both curves have: a shorter lower curve must not be
    // read past its end.
    const int32_t n = std::min(first.Count(), second.Count());
    if (context_ == nullptr || n < 3) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    glColor4ub(color.Red(), color.Green(), color.Blue(), color.Alpha());
    Reserve(vertices_, 4 * n);
    float* v = vertices_.Data();
    for (int32_t i = 0; i < n; ++i) {
      v[4 * i] = static_cast<float>(first[i].x + origin.x);
      v[4 * i + 1] = static_cast<float>(first[i].y + origin.y);
      v[4 * i + 2] = static_cast<float>(second[i].x + origin.x);
      v[4 * i + 3] = static_cast<float>(second[i].y + origin.y);
    }
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  });
}
