// Every picture is drawn in straight-alpha float pixels from coverage
// functions (antialiased by the distance to each shape's edge), then its
// texts go on with the software drawer and the system's Roboto.
#include "tools/productimages/ZProductArt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "system/ZFileStream.h"

namespace productart {
namespace {

const Picture kPictures[kPictureCount] = {
    {"2D_BlueLineBack", 100, 15950, 55, false}, {"2D_BlueLineFront", 100, 15950, 55, false},
    {"2D_PinkLineBottom", 200, 12870, 55, false}, {"2D_PinkLineTop", 200, 12870, 55, false},
    {"2D_YellowLine", 400, 12870, 55, false},     {"A", 64, 73, 1, false},
    {"A2", 32, 37, 1, false},                     {"B", 64, 73, 1, false},
    {"B2", 32, 37, 1, false},                     {"BlueKnob", 155, 10075, 65, true},
    {"Bypass", 154, 73, 1, false},                {"Bypass2", 77, 37, 1, false},
    {"Copy", 121, 73, 1, false},                  {"Copy2", 48, 29, 1, false},
    {"Cube", 408, 470, 1, true},                  {"Meter", 4, 387, 1, false},
    {"PinkKnob", 155, 10075, 65, true},           {"plugin", 1200, 1200, 1, true},
    {"Redo", 65, 73, 1, false},                   {"Redo2", 33, 37, 1, false},
    {"SmallKnob", 52, 52, 1, false},              {"Undo", 64, 73, 1, false},
    {"Undo2", 32, 37, 1, false},                  {"YellowKnob", 155, 10075, 65, true},
    // The A and B buttons while their slot is the active one.
    {"AOn", 64, 73, 1, false},                    {"AOn2", 32, 37, 1, false},
    {"BOn", 64, 73, 1, false},                    {"BOn2", 32, 37, 1, false},
    // Each big knob's name and mode caption, cut from the panel with its
    // ground so that a disabled macro's label fades with its knob.
    {"WidthLabel", 156, 72, 1, false},            {"DepthLabel", 156, 70, 1, false},
    {"HeightLabel", 156, 72, 1, false},
};

struct Rgb {
  float r, g, b;
};
constexpr Rgb kBlue{0.25f, 0.62f, 1.0f};
constexpr Rgb kYellow{1.0f, 0.80f, 0.22f};
constexpr Rgb kPink{1.0f, 0.35f, 0.70f};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Grey(float v) { return {v, v, v}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Coverage of a pixel whose centre lies d inside (positive) an edge.
float Edge(float d) { return Clamp01(d + 0.5f); }

class Canvas {
 public:
  Canvas(int32_t w, int32_t h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}
  int32_t W() const { return w_; }
  int32_t H() const { return h_; }

  // "Over": colour c with coverage a on what is there.
  // Rows outside [top, bottom) are left alone: a strip's frame keeps its
  // glow to itself.
  void ClipRows(int32_t top, int32_t bottom) {
    clipTop_ = top;
    clipBottom_ = bottom;
  }
  void Blend(int32_t x, int32_t y, Rgb c, float a) {
    if (x < 0 || y < clipTop_ || x >= w_ || y >= std::min(h_, clipBottom_) || a <= 0.0f) return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    a = Clamp01(a);
    const float under = p[3] * (1.0f - a);
    const float out = a + under;
    p[0] = (c.r * a + p[0] * under) / out;
    p[1] = (c.g * a + p[1] * under) / out;
    p[2] = (c.b * a + p[2] * under) / out;
    p[3] = out;
  }
  // f(x + 0.5, y + 0.5) -> (colour, coverage) over a box.
  template <typename F>
  void Shade(int32_t x0, int32_t y0, int32_t x1, int32_t y1, F&& f) {
    for (int32_t y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int32_t x = std::max(0, x0); x < std::min(w_, x1); ++x) {
        Rgb c{0, 0, 0};
        const float a = f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, c);
        Blend(x, y, c, a);
      }
  }
  void RoundRect(float l, float t, float r, float b, float radius, Rgb top, Rgb bottom, float alpha) {
    Shade(static_cast<int32_t>(l) - 1, static_cast<int32_t>(t) - 1, static_cast<int32_t>(r) + 2,
          static_cast<int32_t>(b) + 2, [&](float x, float y, Rgb& c) {
            const float qx = std::max(std::max(l + radius - x, x - (r - radius)), 0.0f);
            const float qy = std::max(std::max(t + radius - y, y - (b - radius)), 0.0f);
            const float inside = radius - std::sqrt(qx * qx + qy * qy);
            const float d = std::min({inside, x - l, r - x, y - t, b - y});
            c = Mix(top, bottom, Clamp01((y - t) / std::max(1.0f, b - t)));
            return Edge(d) * alpha;
          });
  }
  // A glowing segment: a bright core and a wide halo of the colour.
  void GlowSegment(float ax, float ay, float bx, float by, Rgb c, float core, float halo) {
    const int32_t pad = static_cast<int32_t>(halo * 3.0f) + 2;
    const int32_t x0 = static_cast<int32_t>(std::min(ax, bx)) - pad, x1 = static_cast<int32_t>(std::max(ax, bx)) + pad;
    const int32_t y0 = static_cast<int32_t>(std::min(ay, by)) - pad, y1 = static_cast<int32_t>(std::max(ay, by)) + pad;
    const float dx = bx - ax, dy = by - ay, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int32_t y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int32_t x = std::max(0, x0); x < std::min(w_, x1); ++x) {
        const float px = static_cast<float>(x) + 0.5f - ax, py = static_cast<float>(y) + 0.5f - ay;
        const float t = Clamp01((px * dx + py * dy) / len2);
        const float ex = px - t * dx, ey = py - t * dy;
        const float d = std::sqrt(ex * ex + ey * ey);
        const float h = std::exp(-(d * d) / (halo * halo)) * 0.55f;
        const float k = std::exp(-(d * d) / (core * core));
        Blend(x, y, c, h);
        Blend(x, y, Mix(c, Grey(1.0f), 0.6f), k);
      }
  }

  // The other canvas of the same size, mirrored left to right, over this.
  void BlendMirrored(const Canvas& other) {
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x) {
        const float* q = &other.px_[(static_cast<size_t>(y) * w_ + (w_ - 1 - x)) * 4];
        Blend(x, y, {q[0], q[1], q[2]}, q[3]);
      }
  }

  void ToBitmap(ZBitmap& out, int32_t y0) const {
    uint32_t* dst = out.Pixels() + static_cast<int64_t>(y0) * w_;
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
      auto q = [&](int k) { return static_cast<uint32_t>(std::lrint(Clamp01(px_[i * 4 + k]) * 255.0f)); };
      dst[i] = q(3) << 24 | q(0) << 16 | q(1) << 8 | q(2);
    }
  }

 private:
  int32_t w_, h_;
  int32_t clipTop_ = 0, clipBottom_ = INT32_MAX;
  std::vector<float> px_;
};

// Deterministic grain for the brushed and graphite surfaces.
float Grain(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f - 0.5f;
}

// Angles in degrees, counter-clockwise from the right with y up; a knob's
// travel starts at 225 (lower left) and turns clockwise through 270.
float PixelAngle(float x, float y, float cx, float cy) {
  const float a = std::atan2(-(y - cy), x - cx) * 180.0f / std::numbers::pi_v<float>;
  return a < 0.0f ? a + 360.0f : a;
}
float TravelOf(float angle) { return std::fmod(225.0f - angle + 720.0f, 360.0f); }

void DrawKnob(Canvas& c, int32_t top, int32_t side, float value, const Rgb* arc) {
  const float cx = side * 0.5f, cy = top + side * 0.5f, s = side / 155.0f;
  const float body = 50.0f * s, trackIn = 57.0f * s, trackOut = 67.0f * s;
  const float pointer = (225.0f - 270.0f * value) * std::numbers::pi_v<float> / 180.0f;
  c.Shade(0, top, side, top + side, [&](float x, float y, Rgb& col) {
    const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
    float a = 0.0f;
    // Soft shadow under the knob.
    const float shadow = Clamp01((trackOut + 6.0f * s - r) / (8.0f * s));
    col = Grey(0.0f);
    a = shadow * 0.45f;
    // The track ring and its value arc.
    const float ring = std::min(r - trackIn, trackOut - r);
    if (ring > -1.0f) {
      const float travel = TravelOf(PixelAngle(x, y, cx, cy));
      Rgb ringColour = Grey(0.10f);
      if (arc && travel <= 270.0f * value + 0.01f && value > 0.0f) ringColour = *arc;
      else if (travel > 270.0f) ringColour = Grey(0.06f);
      const float k = Edge(ring);
      col = Mix(col, ringColour, k / std::max(a + k * (1 - a), 1e-6f));
      a = a + k * (1 - a);
    }
    // The machined body: lit from the upper left, with a turned sheen.
    if (r < body + 1.0f) {
      const float theta = std::atan2(dy, dx);
      const float light = 0.42f - 0.16f * (dx + dy) / (body * 1.414f);
      const float sheen = 0.07f * std::cos(2.0f * (theta + 0.785f)) + 0.02f * Grain(static_cast<int32_t>(r * 4), 0);
      const Rgb metal = Grey(std::clamp(light + sheen - (r > body - 3.0f * s ? 0.12f : 0.0f), 0.0f, 1.0f));
      const float k = Edge(body - r);
      col = Mix(col, metal, k / std::max(a + k * (1 - a), 1e-6f));
      a = a + k * (1 - a);
      // The pointer: a light groove from the centre out.
      const float ux = std::cos(pointer), uy = -std::sin(pointer);
      const float along = dx * ux + dy * uy, across = std::fabs(-dx * uy + dy * ux);
      if (along > 18.0f * s && along < body - 6.0f * s) {
        const float p = Edge(2.2f * s - across);
        col = Mix(col, arc ? Mix(*arc, Grey(1.0f), 0.5f) : Grey(0.92f), p);
      }
    }
    return a;
  });
}

void DrawKnobStrip(Canvas& c, const Rgb& arc) {
  for (int32_t f = 0; f < 65; ++f) DrawKnob(c, f * 155, 155, static_cast<float>(f) / 64.0f, &arc);
}

struct Segment {
  float ax, ay, bx, by;
};

// The line strips: frame f of 55 shows the lines at value f / 54, in the
// cube's isometric perspective (faces of slope 115 / 199).
void DrawLineStrip(Canvas& c, const std::string& name, int32_t frameHeight) {
  for (int32_t f = 0; f < 55; ++f) {
    const float t = static_cast<float>(f) / 54.0f, o = static_cast<float>(f * frameHeight);
    c.ClipRows(f * frameHeight, (f + 1) * frameHeight);
    std::vector<Segment> lines;
    Rgb colour = kBlue;
    const float slope = 115.0f / 199.0f;
    if (name == "2D_BlueLineBack") {
      const float x = 98.0f - 92.0f * t;  // from the cube's middle edge outwards, to the back
      lines.push_back({x, (x - 2.0f) * slope + 4.0f, x, (x - 2.0f) * slope + 226.0f});
    } else if (name == "2D_BlueLineFront") {
      const float x = 3.0f + 92.0f * t;
      lines.push_back({x, (101.0f - x) * slope - 0.0f + 4.0f, x, (101.0f - x) * slope + 224.0f});
    } else if (name == "2D_YellowLine") {
      colour = kYellow;
      // Across the top face, from its back edge to its front edge.
      const float ax = 201.0f + (2.0f - 201.0f) * t, ay = 4.0f + (119.0f - 4.0f) * t;
      const float bx = 400.0f + (201.0f - 400.0f) * t, by = 119.0f + (234.0f - 119.0f) * t;
      lines.push_back({ax + 6.0f * (1 - 2 * t) * 0, ay + 3.0f, bx, by - 3.0f});
    } else if (name == "2D_PinkLineTop") {
      colour = kPink;
      const float y0 = 229.0f - 112.0f * t;  // rises up the right face
      lines.push_back({3.0f, y0, 196.0f, y0 - 111.0f});
    } else {
      colour = kPink;
      const float y0 = 117.0f + 111.0f * t;  // falls down the right face
      lines.push_back({3.0f, y0, 196.0f, y0 - 111.0f});
    }
    for (const Segment& s : lines) c.GlowSegment(s.ax, s.ay + o, s.bx, s.by + o, colour, 1.4f, 7.0f);
  }
}

void FillPolygon(Canvas& c, const std::vector<std::pair<float, float>>& pts, Rgb colour, float alpha) {
  c.Shade(0, 0, c.W(), c.H(), [&](float x, float y, Rgb& col) {
    float inside = 1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto [ax, ay] = pts[i];
      const auto [bx, by] = pts[(i + 1) % pts.size()];
      const float ex = bx - ax, ey = by - ay, len = std::sqrt(ex * ex + ey * ey);
      inside = std::min(inside, ((x - ax) * ey - (y - ay) * ex) / len * -1.0f);
    }
    col = colour;
    return Edge(inside) * alpha;
  });
}

void DrawCube(Canvas& c) {
  const std::pair<float, float> top{204, 5}, ur{403, 120}, lr{403, 350}, bottom{204, 465}, ll{5, 350}, ul{5, 120},
      centre{204, 235};
  // Clockwise on screen (y down) so each face's inside is to the right.
  FillPolygon(c, {top, ur, centre, ul}, {0.55f, 0.62f, 0.75f}, 0.20f);
  FillPolygon(c, {ul, centre, bottom, ll}, {0.30f, 0.40f, 0.62f}, 0.26f);
  FillPolygon(c, {centre, ur, lr, bottom}, {0.42f, 0.34f, 0.55f}, 0.24f);
  // The edges, glowing.
  const Rgb edge{0.80f, 0.86f, 1.0f};
  using Point = std::pair<float, float>;
  const std::pair<Point, Point> edges[] = {{ul, top},     {top, ur}, {ur, lr},     {lr, bottom},    {bottom, ll},
                                           {ll, ul},      {centre, ul}, {centre, ur}, {centre, bottom}};
  for (const auto& [a, b] : edges)
    c.GlowSegment(a.first, a.second, b.first, b.second, edge, 0.9f, 2.5f);
}

void DrawMeter(Canvas& c) {
  c.Shade(0, 0, c.W(), c.H(), [&](float, float y, Rgb& col) {
    const float t = 1.0f - y / static_cast<float>(c.H());  // 0 at the bottom
    col = t < 0.6f ? Mix({0.10f, 0.85f, 0.30f}, {0.85f, 0.90f, 0.15f}, t / 0.6f)
                   : Mix({0.85f, 0.90f, 0.15f}, {1.0f, 0.18f, 0.12f}, (t - 0.6f) / 0.4f);
    return 1.0f;
  });
}

// The buttons' faces take the picture's top rows only, as tall as the
// presets field beside them, so that at the layout's place they sit inside
// the top bar in line with that field; the rows below stay clear.
float FaceBottom(const Canvas& c) { return 38.0f * c.H() / 73.0f; }

// A button's face, lit while it shows an active state; its symbol goes on
// after (shapes here, letters as text).
void DrawButtonFace(Canvas& c, bool on) {
  const float s = c.H() / 73.0f, b = FaceBottom(c);
  const Rgb top = on ? Rgb{0.22f, 0.50f, 0.64f} : Grey(0.30f), bottom = on ? Rgb{0.12f, 0.30f, 0.40f} : Grey(0.17f);
  const Rgb innerTop = on ? Rgb{0.16f, 0.42f, 0.56f} : Grey(0.24f);
  const Rgb innerBottom = on ? Rgb{0.08f, 0.24f, 0.34f} : Grey(0.13f);
  c.RoundRect(1.0f, 1.5f, c.W() - 1.0f, b, 7.0f * s, Grey(0.0f), Grey(0.0f), 0.5f);
  c.RoundRect(2.0f, 0.5f, c.W() - 2.0f, b - 1.5f, 6.5f * s, top, bottom, 1.0f);
  c.RoundRect(3.5f * s, 2.5f * s, c.W() - 3.5f * s, b - 3.5f * s, 5.0f * s, innerTop, innerBottom, 1.0f);
}

void DrawRing(Canvas& c, float cx, float cy, float radius, float width, float gapFrom, float gapTo, Rgb colour) {
  c.Shade(0, 0, c.W(), c.H(), [&](float x, float y, Rgb& col) {
    const float r = std::hypot(x - cx, y - cy);
    const float a = PixelAngle(x, y, cx, cy);
    col = colour;
    if (a > gapFrom && a < gapTo) return 0.0f;
    return Edge(width * 0.5f - std::fabs(r - radius));
  });
}

// The undo arrow: an open ring turning counter-clockwise with its head at
// the top, pointing left. Redo draws it mirrored.
void DrawUndoArrow(Canvas& c, float cx, float cy, float s, Rgb colour) {
  DrawRing(c, cx, cy + 2.0f * s, 14.0f * s, 4.0f * s, -1.0f, 80.0f, colour);
  const float hx = cx - 4.0f * s, hy = cy - 12.0f * s;
  FillPolygon(c, {{hx, hy - 9 * s}, {hx, hy + 9 * s}, {hx - 11 * s, hy}}, colour, 1.0f);
}

void DrawSymbol(Canvas& c, const std::string& name) {
  // The symbols fill about two thirds of the face's height.
  const float s = c.H() / 73.0f * 0.72f, cx = c.W() * 0.5f, cy = FaceBottom(c) * 0.5f - 0.5f;
  const Rgb light = Grey(0.88f);
  if (name.rfind("Bypass", 0) == 0) {
    DrawRing(c, cx, cy + 2.0f * s, 15.0f * s, 4.0f * s, 60.0f, 120.0f, {0.35f, 0.85f, 1.0f});
    c.RoundRect(cx - 2.0f * s, cy - 20.0f * s, cx + 2.0f * s, cy, 2.0f * s, {0.35f, 0.85f, 1.0f},
                {0.35f, 0.85f, 1.0f}, 1.0f);
  } else if (name.rfind("Copy", 0) == 0) {
    const float k = s;
    c.RoundRect(cx - 14 * k, cy - 16 * k, cx + 8 * k, cy + 10 * k, 3 * k, Grey(0.55f), Grey(0.55f), 1.0f);
    c.RoundRect(cx - 12 * k, cy - 14 * k, cx + 6 * k, cy + 8 * k, 2 * k, Grey(0.20f), Grey(0.20f), 1.0f);
    c.RoundRect(cx - 6 * k, cy - 8 * k, cx + 16 * k, cy + 18 * k, 3 * k, light, light, 1.0f);
    c.RoundRect(cx - 4 * k, cy - 6 * k, cx + 14 * k, cy + 16 * k, 2 * k, Grey(0.20f), Grey(0.20f), 1.0f);
  } else if (name.rfind("Redo", 0) == 0) {
    Canvas arrow(c.W(), c.H());
    DrawUndoArrow(arrow, c.W() - cx, cy, s, light);
    c.BlendMirrored(arrow);
  } else {
    DrawUndoArrow(c, cx, cy, s, light);
  }
}

void DrawPanel(Canvas& c) {
  // Graphite: a vertical sheen and a fine grain.
  c.Shade(0, 0, c.W(), c.H(), [&](float x, float y, Rgb& col) {
    const float v = 0.16f - 0.05f * (y / 1200.0f) + 0.025f * std::exp(-std::pow((x - 600.0f) / 500.0f, 2.0f)) +
                    0.012f * Grain(static_cast<int32_t>(x), static_cast<int32_t>(y));
    col = {v * 0.96f, v, v * 1.06f};
    return 1.0f;
  });
  // The top bar with the light presets field.
  c.RoundRect(0, 0, 1200, 70, 0, Grey(0.11f), Grey(0.08f), 1.0f);
  c.RoundRect(0, 70, 1200, 72, 0, Grey(0.25f), Grey(0.25f), 1.0f);
  c.RoundRect(216, 14, 578, 57, 6, Grey(0.05f), Grey(0.05f), 1.0f);
  c.RoundRect(218, 16, 576, 55, 5, Grey(0.86f), Grey(0.74f), 1.0f);
  // Dark fields under the menu and unit texts.
  struct Box {
    float x, y, w, h;
  };
  constexpr Box kFields[] = {{244, 1017, 112, 37}, {542, 1093, 112, 37}, {842, 1017, 112, 37}, {95, 757, 102, 29},
                             {1000, 757, 102, 29}};
  for (const Box& b : kFields)
    c.RoundRect(b.x - 2.0f, b.y - 2.0f, b.x + b.w + 2.0f, b.y + b.h + 2.0f, 6, Grey(0.04f), Grey(0.07f), 1.0f);
  // Meter slots.
  for (int32_t x : {148, 1048}) c.RoundRect(x - 4.0f, 179, x + 8.0f, 574, 4, Grey(0.03f), Grey(0.05f), 1.0f);
  // Recessed wells under the knobs.
  constexpr Box kWells[] = {{223, 785, 155, 155}, {522, 862, 155, 155}, {820, 785, 155, 155}, {123, 641, 52, 52},
                            {1023, 641, 52, 52}};
  for (const Box& b : kWells) {
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.w * 0.5f, r = b.w * 0.5f + 4.0f;
    const int32_t x = static_cast<int32_t>(b.x), y = static_cast<int32_t>(b.y), side = static_cast<int32_t>(b.w);
    c.Shade(x - 10, y - 10, x + side + 10, y + side + 10, [&](float px, float py, Rgb& col) {
      const float d = std::hypot(px - cx, py - cy);
      col = Grey(0.06f);
      return Edge(r - d) * 0.8f;
    });
  }
  // Under each large knob's body a matte cap, hidden while the knob is
  // drawn whole: a disabled knob drawn faint over it still shows a knob,
  // dimmed, and never an empty hole.
  for (const Box& b : kWells) {
    if (b.w < 100.0f) continue;
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.w * 0.5f, body = 47.0f * b.w / 155.0f;
    const int32_t x = static_cast<int32_t>(b.x), y = static_cast<int32_t>(b.y), side = static_cast<int32_t>(b.w);
    c.Shade(x, y, x + side, y + side, [&](float px, float py, Rgb& col) {
      const float dx = px - cx, dy = py - cy, r = std::hypot(dx, dy);
      col = Grey(std::clamp(0.27f - 0.07f * (dx + dy) / (body * 1.414f) - (r > body - 3.0f ? 0.06f : 0.0f), 0.0f, 1.0f));
      return Edge(body - r);
    });
  }
  // A soft floor under the cube.
  c.Shade(350, 250, 850, 800, [&](float x, float y, Rgb& col) {
    const float d = std::hypot((x - 600.0f) / 260.0f, (y - 520.0f) / 280.0f);
    col = {0.20f, 0.24f, 0.34f};
    return 0.35f * std::exp(-d * d * 2.0f);
  });
}

constexpr const char* kRobotoRegular = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
constexpr const char* kRobotoBold = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";

struct Text {
  const char* text;
  int32_t l, t, r, b;
  double height;
  bool bold;
  uint32_t colour;
};

void DrawTexts(ZBitmap& bitmap, int32_t y0, const std::vector<Text>& texts) {
  // The font files themselves, never the machine's font list: the build
  // draws the same letters wherever the Roboto package is installed.
  ZFontEngine::InitEngine();
  ZDrawerToZBitmap drawer(&bitmap);
  for (const Text& t : texts) {
    ZFont font;
    ZFileStream file(ZString(t.bold ? kRobotoBold : kRobotoRegular), ZFileStream::kRead);
    font.SelectFromStream(file, false, false, t.height, 0.0);
    drawer.AlignedTextOut(&font, ZRect{t.l, t.t + y0, t.r, t.b + y0}, ZString(t.text), 9, ZColor(t.colour),
                          kDrawAlphaBlend);
  }
  ZFontEngine::DoneEngine();
}

constexpr int32_t kPanelSize = 1200;

// A big knob's name and mode caption, and the panel's corner where the
// layout places the picture that holds them.
struct Label {
  const char* picture;
  int32_t left, top;
  Text name, mode;
};

const Label kLabels[] = {
    {"WidthLabel", 222, 944, {"WIDTH", 223, 945, 377, 975, 22.0, true, 0xFF7FB4FFu},
     {"W MODE", 234, 984, 366, 1014, 21.0, true, 0xFFA4AAB4u}},
    {"DepthLabel", 522, 1024, {"DEPTH", 522, 1025, 676, 1055, 22.0, true, 0xFFFFD066u},
     {"D MODE", 532, 1062, 664, 1092, 21.0, true, 0xFFA4AAB4u}},
    {"HeightLabel", 820, 944, {"HEIGHT", 820, 945, 974, 975, 22.0, true, 0xFFFF7CC0u},
     {"H MODE", 832, 984, 964, 1014, 21.0, true, 0xFFA4AAB4u}},
};

const Label* LabelNamed(const std::string& n) {
  for (const Label& label : kLabels)
    if (n == label.picture) return &label;
  return nullptr;
}

// "A", "A2", "AOn", "AOn2" and the same of B: a letter on a face.
bool IsLetterButton(const std::string& n) { return (n[0] == 'A' || n[0] == 'B') && n.rfind("Bypass", 0) != 0; }

}  // namespace

const Picture& PictureAt(int32_t index) { return kPictures[index]; }

void Draw(const Picture& p, ZBitmap& out) {
  out.SetSize(p.width, p.height);
  Canvas c(p.width, p.height);
  const std::string& n = p.name;
  if (n == "BlueKnob") DrawKnobStrip(c, kBlue);
  else if (n == "YellowKnob") DrawKnobStrip(c, kYellow);
  else if (n == "PinkKnob") DrawKnobStrip(c, kPink);
  else if (n == "SmallKnob") DrawKnob(c, 0, 52, 0.0f, nullptr);
  else if (n.rfind("2D_", 0) == 0) DrawLineStrip(c, n, p.height / p.frames);
  else if (n == "Cube") DrawCube(c);
  else if (n == "Meter") DrawMeter(c);
  else if (n == "plugin") DrawPanel(c);
  else if (LabelNamed(n) != nullptr) {
    // Cut from the whole panel below.
  } else {
    DrawButtonFace(c, n.find("On") != std::string::npos);
    if (!IsLetterButton(n)) DrawSymbol(c, n);
  }
  c.ToBitmap(out, 0);
  if (IsLetterButton(n)) {
    const double h = p.height / 73.0;
    const char* letter = n[0] == 'A' ? "A" : "B";
    const bool on = n.find("On") != std::string::npos;
    const int32_t bottom = static_cast<int32_t>(FaceBottom(c)) - 2;
    DrawTexts(out, 0, {{letter, 0, 0, p.width - 1, bottom, 22.0 * h, true, on ? 0xFFFFFFFFu : 0xFFC8C8C8u}});
  } else if (n == "plugin") {
    DrawTexts(out, 0, {{"SOLMERION", 20, 14, 200, 57, 26.0, true, 0xFFE8ECF4u},
                       {"IN", 99, 605, 199, 635, 20.0, true, 0xFFC8CCD4u},
                       {"OUT", 999, 605, 1099, 635, 20.0, true, 0xFFC8CCD4u}});
  } else if (const Label* label = LabelNamed(n)) {
    // The panel's ground under the texts, cut where the layout places the
    // label (even corners, so that at half size it meets the panel's
    // pixels exactly).
    Canvas panel(kPanelSize, kPanelSize);
    DrawPanel(panel);
    ZBitmap whole;
    whole.SetSize(kPanelSize, kPanelSize);
    panel.ToBitmap(whole, 0);
    DrawTexts(whole, 0, {label->name, label->mode});
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) out.SetPixel(x, y, whole.Pixel(label->left + x, label->top + y));
  }
}

}  // namespace productart
