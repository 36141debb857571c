// Lines, line strips, rectangles, gradients, triangles, polylines (thin as
// GL lines, thick as feathered triangle strips) and convex polygons.

#include <cmath>
#include <cstdint>

#include "dsp/kernels/ZVectors2DKernels.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "platform/vector/ZVectorArith.h"

namespace {

// Draws straight shapes in two ways: single primitives go to GL vertex by vertex between glBegin
// and glEnd, while floating-point polylines are built in scratch arrays and drawn in one call. A
// drawing method first lets ApplyClip end an open strip and set the scissor box, then sets the
// blend mode, the colour and the vertices, and gives up if SetBlendMode returns false. The
// exception is a strip in progress: openStrip_ counts its vertices, and the primitive stays open
// from one LineTo call to the next until LineToF without arguments closes it.
void SetGLColor(ZColor c) { glColor4ub(c.Red(), c.Green(), c.Blue(), c.Alpha()); }

// The colour as GL's colour array takes it: bytes red, green, blue, alpha.
uint32_t ArrayColour(ZColor c, uint8_t alpha) {
  return uint32_t{c.Red()} | uint32_t{c.Green()} << 8 | uint32_t{c.Blue()} << 16 | uint32_t{alpha} << 24;
}

// Zero and negative widths become 1, since glLineWidth refuses them.
float LineWidthOf(const ZPen& pen) { return pen.width > 1 ? static_cast<float>(pen.width) : 1.0f; }

}  // namespace

// True means that a primitive is open and the caller owes a glEnd; false means that none was
// begun. Blend mode and line width are set before glBegin because GL refuses such changes inside a
// primitive.
bool ZDrawerOpenGL::BeginLines(const ZPen& pen, uint32_t primitive) {
  ApplyClip();
  if (!SetBlendMode(pen.mode)) return false;
  SetGLColor(pen.color);
  glLineWidth(LineWidthOf(pen));
  glBegin(primitive);
  return true;
}

// The strip's first point fixes blend mode and width; later pens change only the colour, which GL
// allows inside a primitive and blends from vertex to vertex.
bool ZDrawerOpenGL::ContinueStrip(const ZPen& pen) {
  if (openStrip_ == 0) return BeginLines(pen, GL_LINE_STRIP);
  SetGLColor(pen.color);
  return true;
}

// Adds one vertex and leaves the primitive open, so the first call shows no line by itself. The
// count rises only after ContinueStrip succeeds, which keeps glEnd matched to a glBegin.
void ZDrawerOpenGL::LineTo(ZPoint to, ZPen pen) {
  RunDrawingSlot("ZDrawerOpenGL::LineTo", [&] {
    if (context_ == nullptr || !ContinueStrip(pen)) return;
    glVertex2i(to.x, to.y);
    ++openStrip_;
  });
}

void ZDrawerOpenGL::LineToF(ZPointF to, ZPen pen) {
  RunDrawingSlot("ZDrawerOpenGL::LineToF", [&] {
    if (context_ == nullptr || !ContinueStrip(pen)) return;
    glVertex2f(static_cast<float>(to.x), static_cast<float>(to.y));
    ++openStrip_;
  });
}

// Does nothing when no strip is open, so ApplyClip and EndFrame can call it at will. The count
// must return to 0, or the next LineTo would send vertices without a glBegin.
void ZDrawerOpenGL::LineToF() {
  if (openStrip_ > 0) glEnd();
  openStrip_ = 0;
}

void ZDrawerOpenGL::Line(ZPoint from, ZPoint to, ZPen pen) {
  RunDrawingSlot("ZDrawerOpenGL::Line", [&] {
    if (context_ == nullptr || !BeginLines(pen, GL_LINES)) return;
    glVertex2i(from.x, from.y);
    glVertex2i(to.x, to.y);
    glEnd();
  });
}

void ZDrawerOpenGL::LineToF(ZPointF from, ZPointF to, ZPen pen) {
  RunDrawingSlot("ZDrawerOpenGL::LineToF", [&] {
    if (context_ == nullptr || !BeginLines(pen, GL_LINES)) return;
    glVertex2f(static_cast<float>(from.x), static_cast<float>(from.y));
    glVertex2f(static_cast<float>(to.x), static_cast<float>(to.y));
    glEnd();
  });
}

void ZDrawerOpenGL::Rectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::Rectangle", [&] {
    if (context_ == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetGLColor(color);
    // The corners are pixel centres, so right and bottom belong to the outline.
    rect = ZRect::Normalized(rect);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(rect.left, rect.top);
    glVertex2i(rect.right, rect.top);
    glVertex2i(rect.right, rect.bottom);
    glVertex2i(rect.left, rect.bottom);
    glEnd();
  });
}

void ZDrawerOpenGL::FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillRectangle", [&] {
    if (context_ == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetGLColor(color);
    rect = ZRect::Normalized(rect);
    // Half a pixel outwards on each side covers the border pixels whole: columns 0 to 9 span -0.5
    // to 9.5, ten pixels, and a rectangle from 5 to 5 still fills one.
    const double left = rect.left - 0.5;
    const double top = rect.top - 0.5;
    const double right = rect.right + 0.5;
    const double bottom = rect.bottom + 0.5;
    glBegin(GL_QUADS);
    glVertex2d(left, top);
    glVertex2d(right, top);
    glVertex2d(right, bottom);
    glVertex2d(left, bottom);
    glEnd();
  });
}

void ZDrawerOpenGL::FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction,
                                          ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillRectangleGradient", [&] {
    // Unlike FillRectangle, a rectangle with swapped sides is not normalized here but draws
    // nothing.
    if (context_ == nullptr || rect.right < rect.left || rect.bottom < rect.top) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    const double left = rect.left - 0.5;
    const double top = rect.top - 0.5;
    const double right = rect.right + 0.5;
    const double bottom = rect.bottom + 0.5;
    // Corners clockwise from the top left; direction 1 runs left to right.
    const bool across = direction == 1;
    // Direction 1 gives color1, color2, color2, color1; any other value gives color1, color1,
    // color2, color2, which runs from top to bottom.
    const ZColor corners[4] = {color1, across ? color2 : color1, color2, across ? color1 : color2};
    glBegin(GL_QUADS);
    SetGLColor(corners[0]);
    glVertex2d(left, top);
    SetGLColor(corners[1]);
    glVertex2d(right, top);
    SetGLColor(corners[2]);
    glVertex2d(right, bottom);
    SetGLColor(corners[3]);
    glVertex2d(left, bottom);
    glEnd();
  });
}

void ZDrawerOpenGL::FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillTriangle", [&] {
    if (context_ == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetGLColor(color);
    const auto unit = [](ZPoint from, ZPoint to, double& x, double& y) {
      x = static_cast<double>(to.x) - from.x;
      y = static_cast<double>(to.y) - from.y;
      const double length = std::sqrt(x * x + y * y);
      // Two equal corners give a zero edge, which stays zero instead of being divided by its
      // length.
      if (length > 0.0) {
        x /= length;
        y /= length;
      }
    };
    double e12x = 0, e12y = 0, e23x = 0, e23y = 0, e31x = 0, e31y = 0;
    unit(a, b, e12x, e12y);
    unit(b, c, e23x, e23y);
    unit(c, a, e31x, e31y);
    // Each corner moves out along its bisector, half a pixel along both
    // of its edges.
    glBegin(GL_TRIANGLES);
    // The edge arriving at a corner minus the edge leaving it points outwards. With a = (0, 0), b
    // = (10, 0) and c = (0, 10), e31 is (0, -1) and e12 is (1, 0), so a moves to (-0.5, -0.5).
    glVertex2d(a.x + (e31x - e12x) / 2.0, a.y + (e31y - e12y) / 2.0);
    glVertex2d(b.x + (e12x - e23x) / 2.0, b.y + (e12y - e23y) / 2.0);
    glVertex2d(c.x + (e23x - e31x) / 2.0, c.y + (e23y - e31y) / 2.0);
    glEnd();
  });
}

void ZDrawerOpenGL::PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::PolyLine", [&] {
    // Fewer than three points draw nothing, so a single segment does not appear here.
    if (context_ == nullptr || points.Count() < 3) return;
    ApplyClip();
    if (!SetBlendMode(pen.mode)) return;
    SetGLColor(pen.color);
    glLineWidth(LineWidthOf(pen));
    glBegin(GL_LINE_STRIP);
    for (const ZPoint& p : points) glVertex2i(p.x + origin.x, p.y + origin.y);
    glEnd();
  });
}

// Leaves in offsets_ one vector per point, at right angles to the line and halfWidth long; at an
// inner point it follows the mean of the two neighbouring normals. Needs at least two points,
// since the first takes its vector from the segment to the second. The callers require three.
void ZDrawerOpenGL::ComputePolylineOffsets(const ZPointF* points, int32_t n, double halfWidth) {
  Reserve(offsets_, 2 * n);
  double* o = offsets_.Data();
  for (int32_t i = 1; i < n; ++i) {
    o[2 * i] = points[i].x - points[i - 1].x;
    o[2 * i + 1] = points[i].y - points[i - 1].y;
  }
  zkernel::NormalizeVectors2D(o + 2, o + 2, n - 1);
  o[0] = o[2];
  o[1] = o[3];
  zkernel::RotateVectors2D(o, o, n);
  // Going upwards matters: o[i + 1] must still be the plain normal of the next segment when point
  // i adds it to its own.
  for (int32_t i = 1; i + 1 < n; ++i) {
    const double sx = o[2 * i] + o[2 * i + 2];
    const double sy = o[2 * i + 1] + o[2 * i + 3];
    // Two normals that nearly cancel (the line folds back): the incoming
    // segment's normal stays.
    if (std::fabs(sx) + std::fabs(sy) > 0.5) {
      o[2 * i] = sx;
      o[2 * i + 1] = sy;
    }
  }
  if (n > 2) zkernel::NormalizeVectors2D(o + 2, o + 2, n - 2);
  if (std::fabs(halfWidth - 1.0) >= 1e-10) zvec::MultiplyConstant(halfWidth, o, 2 * n);
}

// Draws a solid core with a one-pixel fading edge on both sides; the caller has set clip and blend
// mode. Width 4 gives a core of e = 1.5 to each side and an outer edge at 2.5, so k = 2.5 / 1.5.
// The width must be above 1, as e would be 0 at 1 and k divides by it.
void ZDrawerOpenGL::DrawThickPolyline(const ZPointF* points, int32_t n, ZPen pen) {
  const double w = pen.width;
  const double e = w / 2.0 - 0.5;
  ComputePolylineOffsets(points, n, e);
  const double k = (w / 2.0 + 0.5) / e;
  Reserve(vertices_, 4 * n);
  Reserve(colours_, 2 * n);
  const double* o = offsets_.Data();
  float* v = vertices_.Data();
  uint32_t* c = colours_.Data();
  const uint32_t solid = ArrayColour(pen.color, pen.color.Alpha());
  const uint32_t clear = ArrayColour(pen.color, 0);
  for (int32_t i = 0; i < n; ++i) {
    c[2 * i] = clear;
    c[2 * i + 1] = solid;
  }
  glVertexPointer(2, GL_FLOAT, 0, v);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
  glEnableClientState(GL_COLOR_ARRAY);
  // Both sides reuse the same vertex array, which works because glDrawArrays has read it by the
  // time it returns.
  for (const double side : {1.0, -1.0}) {
    for (int32_t i = 0; i < n; ++i) {
      v[4 * i] = static_cast<float>(points[i].x + side * k * o[2 * i]);
      v[4 * i + 1] = static_cast<float>(points[i].y + side * k * o[2 * i + 1]);
      v[4 * i + 2] = static_cast<float>(points[i].x + side * o[2 * i]);
      v[4 * i + 3] = static_cast<float>(points[i].y + side * o[2 * i + 1]);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  // Drawing with a colour array leaves GL's current colour undefined, so the core needs it set
  // again.
  SetGLColor(pen.color);
  for (int32_t i = 0; i < n; ++i) {
    v[4 * i] = static_cast<float>(points[i].x + o[2 * i]);
    v[4 * i + 1] = static_cast<float>(points[i].y + o[2 * i + 1]);
    v[4 * i + 2] = static_cast<float>(points[i].x - o[2 * i]);
    v[4 * i + 3] = static_cast<float>(points[i].y - o[2 * i + 1]);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
}

void ZDrawerOpenGL::PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::PolyLineF", [&] {
    const int32_t n = points.Count();
    if (context_ == nullptr || n < 3) return;
    ApplyClip();
    if (!SetBlendMode(pen.mode)) return;
    Reserve(points_, 2 * n);
    auto* moved = reinterpret_cast<ZPointF*>(points_.Data());
    // The origin is added in double precision, before the coordinates are narrowed to float.
    // DrawThickPolyline works in the other scratch arrays, so moved stays intact while it runs.
    for (int32_t i = 0; i < n; ++i) moved[i] = {points[i].x + origin.x, points[i].y + origin.y};
    if (pen.width > 1) {
      DrawThickPolyline(moved, n, pen);
      return;
    }
    Reserve(vertices_, 2 * n);
    float* v = vertices_.Data();
    for (int32_t i = 0; i < n; ++i) {
      v[2 * i] = static_cast<float>(moved[i].x);
      v[2 * i + 1] = static_cast<float>(moved[i].y);
    }
    SetGLColor(pen.color);
    glLineWidth(1.0f);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_LINE_STRIP, 0, n);
  });
}

void ZDrawerOpenGL::FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::FillPolygon", [&] {
    // Fewer than four points draw nothing, a triangle included. The points must form a convex
    // outline, as GL_POLYGON promises no correct fill for others.
    if (context_ == nullptr || points.Count() < 4) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetGLColor(color);
    glBegin(GL_POLYGON);
    for (const ZPoint& p : points) glVertex2i(p.x + origin.x, p.y + origin.y);
    glEnd();
  });
}

void ZDrawerOpenGL::FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerOpenGL::FillPolygon", [&] {
    if (context_ == nullptr || points.Count() < 4) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    SetGLColor(color);
    glBegin(GL_POLYGON);
    for (const ZPointF& p : points) {
      // The vertices are used as given, without the half-pixel growth of FillRectangle and
      // FillTriangle.
      glVertex2f(static_cast<float>(p.x + origin.x), static_cast<float>(p.y + origin.y));
    }
    glEnd();
  });
}
