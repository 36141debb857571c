// Rounded rectangles and circles: outlines as line loops of polygonal
// quarter circles; fills up to radius 64 from cached anti-aliased masks,
// larger ones as geometry (circles with an anti-aliased rim).

#include <cmath>
#include <cstdint>
#include <numbers>

#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorMath.h"

namespace {

// Draws rounded rectangles and circles from one quarter arc, which ComputeQuarterCircle leaves in
// quarterA_ and quarterB_ and the drawing methods mirror into the four quadrants. Small fills take
// another way: a coverage mask, built at the first use of its radius and then kept, is coloured
// through AlphaMask. The geometry paths share the scratch arrays and run in a fixed order:
// ApplyClip, SetBlendMode, colour, arc, vertices, draw call. A radius below 1 falls back to a
// plain rectangle or a single pixel.
void SetCurveColor(ZColor c) { glColor4ub(c.Red(), c.Green(), c.Blue(), c.Alpha()); }

// Red goes in the lowest byte, so a little-endian machine stores red, green, blue, alpha, the
// order glColorPointer reads: 10, 20, 30 with alpha 255 pack to 0xFF1E140A.
uint32_t CurveArrayColour(ZColor c, uint8_t alpha) {
  return uint32_t{c.Red()} | uint32_t{c.Green()} << 8 | uint32_t{c.Blue()} << 16 | uint32_t{alpha} << 24;
}

// Curves built of one point per pixel of radius stop here: a larger one
// lies far outside any window and would only cost memory.
constexpr int32_t kMaxGeometryRadius = 1 << 16;

// The radius that fits the rectangle: at most (shorter side - 1) / 2.
int32_t FittedRadius(const ZRect& r, int32_t radius) {
  const int64_t side = std::min(r.Width64(), r.Height64());
  // A shorter side of 10 allows at most (10 - 1) / 2 = 4. A zero or negative radius passes through
  // and sends the callers to their plain rectangle path.
  return static_cast<int32_t>(std::min<int64_t>(radius, (side - 1) / 2));
}

}  // namespace

// Fills both arrays with n points inside the quarter arc, without its two ends. The plain form
// holds radius * sin and radius * cos, offsets from the centre; the minus form holds radius * (1 -
// cos) and radius * (1 - sin), distances from the corner's sides. Radius 2 with n = 2 gives 30 and
// 60 degrees: plain a = 1, 1.73 and b = 1.73, 1; minus a = 0.27, 1 and b = 1, 0.27.
void ZDrawerOpenGL::ComputeQuarterCircle(double radius, int32_t n, bool minusForm) {
  Reserve(quarterA_, n);
  Reserve(quarterB_, n);
  double* a = quarterA_.Data();
  double* b = quarterB_.Data();
  const double step = (std::numbers::pi / 2.0) / (n + 1);
  for (int32_t i = 0; i < n; ++i) a[i] = (i + 1) * step;
  zvec::SinCos(a, a, b, n);
  if (minusForm) {
    for (int32_t i = 0; i < n; ++i) {
      // The sine is saved because a[i] is overwritten before b[i] is computed from it.
      const double s = a[i];
      a[i] = radius - radius * b[i];
      b[i] = radius - radius * s;
    }
  } else {
    zvec::MultiplyConstant(radius, a, n);
    zvec::MultiplyConstant(radius, b, n);
  }
}

void ZDrawerOpenGL::RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::RoundRectangle", [&] {
    if (context_ == nullptr) return;
    rect = ZRect::Normalized(rect);
    const int32_t a = FittedRadius(rect, radius);
    if (a < 1) {
      Rectangle(rect, color, mode);
      return;
    }
    if (a > kMaxGeometryRadius) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetCurveColor(color);
    glLineWidth(1.0f);
    ComputeQuarterCircle(a, a, true);
    const double* A = quarterA_.Data();
    const double* B = quarterB_.Data();
    const double l = rect.left;
    const double t = rect.top;
    const double r = rect.right;
    const double b = rect.bottom;
    // Exactly what add writes below: four arcs of a points and eight ends of the straight sides.
    // Radius 5 makes 28 points, 56 floats.
    Reserve(vertices_, 2 * (4 * a + 8));
    float* v = vertices_.Data();
    int32_t k = 0;
    const auto add = [&](double x, double y) {
      v[k++] = static_cast<float>(x);
      v[k++] = static_cast<float>(y);
    };
    add(l + a, t);
    add(r - a, t);
    // A and B swap roles from corner to corner, because each arc must start where the side before
    // it ended; otherwise the loop would jump across the corner.
    for (int32_t i = 0; i < a; ++i) add(r - B[i], t + A[i]);
    add(r, t + a);
    add(r, b - a);
    for (int32_t i = 0; i < a; ++i) add(r - A[i], b - B[i]);
    add(r - a, b);
    add(l + a, b);
    for (int32_t i = 0; i < a; ++i) add(l + B[i], b - A[i]);
    add(l, b - a);
    add(l, t + a);
    for (int32_t i = 0; i < a; ++i) add(l + A[i], t + B[i]);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_LINE_LOOP, 0, k / 2);
  });
}

void ZDrawerOpenGL::FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillRoundRectangle", [&] {
    if (context_ == nullptr) return;
    rect = ZRect::Normalized(rect);
    const int32_t g = FittedRadius(rect, radius);
    if (g < 1) {
      FillRectangle(rect, color, mode);
      return;
    }
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right;
    const int32_t b = rect.bottom;
    if (g <= kMaskRadii) {
      ZAlphaMask& mask = roundMasks_[g - 1];
      // The mask depends on the radius alone, so one serves rectangles of any size and colour.
      if (mask.IsEmpty()) {
        mask.SetSize(2 * g, 2 * g);
        mask.Fill(0);
        mask.FillRoundRectangle(mask.Bounds(), g, 255);
      }
      // Each corner takes its own quadrant of the mask; for g = 3 the top right one starts at (3,
      // 0). Right and bottom are inclusive, and the pieces must meet without overlapping, or a
      // translucent colour would be blended twice.
      AlphaMask(ZRect{l, t, l + g - 1, t + g - 1}, &mask, ZPoint{0, 0}, color, mode);
      AlphaMask(ZRect{l, b - g + 1, l + g - 1, b}, &mask, ZPoint{0, g}, color, mode);
      AlphaMask(ZRect{r - g + 1, t, r, t + g - 1}, &mask, ZPoint{g, 0}, color, mode);
      AlphaMask(ZRect{r - g + 1, b - g + 1, r, b}, &mask, ZPoint{g, g}, color, mode);
      // Three rectangles between the corners; one of zero width or height
      // (a rectangle exactly 2g wide or high) draws nothing.
      if (r - g >= l + g) {
        FillRectangle(ZRect{l + g, t, r - g, t + g - 1}, color, mode);
        FillRectangle(ZRect{l + g, b - g + 1, r - g, b}, color, mode);
      }
      if (b - g >= t + g) FillRectangle(ZRect{l, t + g, r, b - g}, color, mode);
      return;
    }
    if (g > kMaxGeometryRadius) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetCurveColor(color);
    ComputeQuarterCircle(g, g, true);
    const double* A = quarterA_.Data();
    const double* B = quarterB_.Data();
    const double L = l - 0.5;
    const double T = t - 0.5;
    const double R = r + 0.5;
    const double Bt = b + 0.5;
    Reserve(vertices_, 2 * (4 * g + 4));
    float* v = vertices_.Data();
    int32_t k = 0;
    const auto add = [&](double x, double y) {
      v[k++] = static_cast<float>(x);
      v[k++] = static_cast<float>(y);
    };
    add(L, T + g);
    add(L, Bt - g);
    // Each pair is the top and bottom of one column, from left to right, so the strip also fills
    // the body between the arcs.
    for (int32_t i = 0; i < g; ++i) {
      add(L + A[i], T + B[i]);
      add(L + A[i], Bt - B[i]);
    }
    for (int32_t i = 0; i < g; ++i) {
      add(R - B[i], T + A[i]);
      add(R - B[i], Bt - A[i]);
    }
    add(R, T + g);
    add(R, Bt - g);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, k / 2);
  });
}

void ZDrawerOpenGL::Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::Circle", [&] {
    if (context_ == nullptr) return;
    if (radius < 1) {
      SetPixel(centre, color);
      return;
    }
    if (radius > kMaxGeometryRadius) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetCurveColor(color);
    glLineWidth(1.0f);
    ComputeQuarterCircle(radius, radius, false);
    const double* A = quarterA_.Data();
    const double* B = quarterB_.Data();
    const double cx = centre.x;
    const double cy = centre.y;
    const double r = radius;
    Reserve(vertices_, 2 * (4 * radius + 4));
    float* v = vertices_.Data();
    int32_t k = 0;
    const auto add = [&](double x, double y) {
      v[k++] = static_cast<float>(x);
      v[k++] = static_cast<float>(y);
    };
    // Clockwise on screen from the top, with the four exact end points set between the arcs: 4 *
    // radius + 4 points in all.
    add(cx, cy - r);
    for (int32_t i = 0; i < radius; ++i) add(cx + A[i], cy - B[i]);
    add(cx + r, cy);
    for (int32_t i = 0; i < radius; ++i) add(cx + B[i], cy + A[i]);
    add(cx, cy + r);
    for (int32_t i = 0; i < radius; ++i) add(cx - A[i], cy + B[i]);
    add(cx - r, cy);
    for (int32_t i = 0; i < radius; ++i) add(cx - B[i], cy - A[i]);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_LINE_LOOP, 0, k / 2);
  });
}

void ZDrawerOpenGL::FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillCircle", [&] {
    if (context_ == nullptr) return;
    if (radius < 1) {
      SetPixel(centre, color);
      return;
    }
    if (radius <= kMaskRadii) {
      ZAlphaMask& mask = circleMasks_[radius - 1];
      if (mask.IsEmpty()) {
        // The odd side gives the circle a middle pixel and matches the inclusive target from
        // centre - radius to centre + radius.
        mask.SetSize(2 * radius + 1, 2 * radius + 1);
        mask.Fill(0);
        mask.FillCircle(ZPoint{radius, radius}, radius, 255);
      }
      AlphaMask(ZRect{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, &mask,
                ZPoint{0, 0}, color, mode);
      return;
    }
    if (radius > kMaxGeometryRadius) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetCurveColor(color);
    // The inner ring at r - 0.5 in the order of the outline, then the outer
    // ring at r + 0.5.
    const double inner = radius - 0.5;
    // The rim fades over one pixel, from radius - 0.5 to radius + 0.5. The arc is computed for the
    // inner ring, and outerScale stretches the same offsets to the outer one, by 100.5 / 99.5 for
    // radius 100.
    ComputeQuarterCircle(inner, radius, false);
    const int32_t ring = 4 * radius + 4;
    Reserve(vertices_, 2 * (2 * ring + 2));
    Reserve(colours_, 2 * ring + 2);
    float* v = vertices_.Data();
    uint32_t* c = colours_.Data();
    const double cx = centre.x;
    const double cy = centre.y;
    const double outerScale = (radius + 0.5) / inner;
    int32_t k = 0;
    const auto add = [&](double dx, double dy) {
      v[4 * k] = static_cast<float>(cx + dx);
      v[4 * k + 1] = static_cast<float>(cy + dy);
      v[4 * k + 2] = static_cast<float>(cx + dx * outerScale);
      v[4 * k + 3] = static_cast<float>(cy + dy * outerScale);
      ++k;
    };
    const double* A = quarterA_.Data();
    const double* B = quarterB_.Data();
    add(0.0, -inner);
    for (int32_t i = 0; i < radius; ++i) add(A[i], -B[i]);
    add(inner, 0.0);
    for (int32_t i = 0; i < radius; ++i) add(B[i], A[i]);
    add(0.0, inner);
    for (int32_t i = 0; i < radius; ++i) add(-A[i], B[i]);
    add(-inner, 0.0);
    for (int32_t i = 0; i < radius; ++i) add(-B[i], -A[i]);
    // The closing pair repeats the first.
    v[4 * ring] = v[0];
    v[4 * ring + 1] = v[1];
    v[4 * ring + 2] = v[2];
    v[4 * ring + 3] = v[3];
    const uint32_t solid = CurveArrayColour(color, color.Alpha());
    // Keeps the solid colour's red, green and blue, so that only the alpha changes across the rim.
    const uint32_t clear = CurveArrayColour(color, 0);
    for (int32_t i = 0; i <= ring; ++i) {
      c[2 * i] = solid;
      c[2 * i + 1] = clear;
    }
    // The inner disc: every second vertex.
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), v);
    // Drawn before the colour array is enabled, so the disc takes the single colour set above; the
    // stride skips the outer vertices.
    glDrawArrays(GL_POLYGON, 0, ring);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * ring + 2);
    glDisableClientState(GL_COLOR_ARRAY);
  });
}
