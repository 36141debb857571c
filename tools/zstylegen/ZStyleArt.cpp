/*
 * Draws small pictures entirely from geometry and returns them as byte blocks. A Shape is a
 * yes-or-no test on a point, and bigger glyphs are built by combining such tests; nothing becomes
 * pixels until Coverage samples a shape. From there two paths lead out: Canvas blends coloured
 * shapes over each other and writes a TGA, while RenderMask turns one shape into a byte of
 * coverage per pixel for MaskStream. ResourceImage picks a drawing by its id, and IconMask and
 * CursorImage by a number. Every call builds its own canvas or mask, so calls share no changing
 * state and may come in any order; Deflate stands apart and packs whatever bytes it is handed.
 */
#include "ZStyleArt.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace zstyleart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Whether a point (in the picture's own units) lies inside a shape.
using Shape = std::function<bool(double, double)>;

// Compares squared distances, which saves a square root; a point exactly on the rim counts as
// inside.
Shape Disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Both rims belong to the ring. An inner radius of 0 gives a full disc, which Bell relies on
// (through Arc) for its solid dome.
Shape Ring(double cx, double cy, double inner, double outer) {
  return [=](double x, double y) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= outer * outer && d >= inner * inner;
  };
}

// All four edges are inside. The corners must come in rising order: with x0 above x1 no point can
// pass, so the box is empty rather than swapped round.
Shape Box(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// The radius should be at most half the shorter side; at exactly half, the short ends become half
// circles, as in Links.
Shape RoundBox(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // dx and dy say how far the point lies outside the core rectangle that is r smaller on each
    // side, and are 0 within its span, so only the corner squares are really tested against the
    // circle. For RoundBox(0, 0, 78, 26, 4) the point (1, 1) gives dx = dy = 3, and 18 > 16 leaves
    // it out.
    const double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
    const double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
    return dx * dx + dy * dy <= r * r;
  };
}

// A thick line with round ends: it takes in every point within halfWidth of the stretch between
// the two ends. The drawn line is therefore twice halfWidth thick and reaches halfWidth beyond
// each end, which also closes the joints where two strokes share a point.
Shape Segment(double x0, double y0, double x1, double y1, double halfWidth) {
  return [=](double x, double y) {
    const double vx = x1 - x0, vy = y1 - y0;
    const double len2 = vx * vx + vy * vy;
    // t is the place of the nearest point along the line, 0 at the first end and 1 at the second.
    // A line of no length would divide by zero, so it takes t = 0 and becomes a disc.
    double t = len2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / len2 : 0.0;
    // Without the clamp the line would run on endlessly in both directions.
    t = std::clamp(t, 0.0, 1.0);
    const double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
    return dx * dx + dy * dy <= halfWidth * halfWidth;
  };
}

// Each of d1 to d3 tells by its sign on which side of one edge the point lies. The point is
// outside only when the signs are mixed, so the corners may be given in either turning direction,
// and a point on an edge (a zero) still counts as inside.
Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  return [=](double x, double y) {
    const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
  };
}

// The ring between the radii over the angles a0 to a1 (radians, clockwise
// from the top).
Shape Arc(double cx, double cy, double inner, double outer, double a0, double a1) {
  const Shape ring = Ring(cx, cy, inner, outer);
  return [=](double x, double y) {
    if (!ring(x, y)) return false;
    // Swapping the usual arguments of atan2 and using cy - y, as y grows downwards, puts angle 0
    // at the top and lets it grow clockwise: a point straight right of the centre gives atan2(d,
    // 0), a quarter turn.
    double a = std::atan2(x - cx, cy - y);
    // atan2 gives negative angles for the left half; a full turn is added so that they run on from
    // half a turn, e.g. -0.5 pi becomes 1.5 pi.
    if (a < 0) a += 2 * kPi;
    // The angles do not wrap. An arc that crosses the top has to be made of two, one ending at 2
    // pi and one starting at 0, as Question, Padlock, Bell and Dial do.
    return a >= a0 && a <= a1;
  };
}

// The frame's thickness w lies wholly inside the given rectangle, so the outer size does not
// change with it. If w is more than half a side, the inner box has its edges reversed and holds
// nothing, and the frame comes out solid.
Shape Outline(double x0, double y0, double x1, double y1, double w) {
  const Shape outer = Box(x0, y0, x1, y1);
  const Shape inner = Box(x0 + w, y0 + w, x1 - w, y1 - w);
  return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

// The list is taken by value and moved into the returned function, which thus owns its parts and
// can outlive the call that built it. An empty list gives a shape without any points.
Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](double x, double y) {
    for (const Shape& s : shapes)
      if (s(x, y)) return true;
    return false;
  };
}

// The share of a pixel's 4 x 4 sample points inside the shape; the shape's
// units are `scale` pixels.
double Coverage(const Shape& shape, int32_t px, int32_t py, double scale) {
  int32_t inside = 0;
  // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way, never on its edges, so a box
  // with whole-pixel edges covers each pixel either fully or not at all. Dividing by scale takes
  // the sample back to the shape's units: at scale 26, pixel 13 is first sampled at 13.125 / 26,
  // about 0.505.
  for (int32_t sy = 0; sy < 4; ++sy)
    for (int32_t sx = 0; sx < 4; ++sx)
      if (shape((px + (sx + 0.5) / 4.0) / scale, (py + (sy + 0.5) / 4.0) / scale)) ++inside;
  // The result moves in steps of 1/16, from 0 for no sample to 1 for all of them; this is what
  // smooths the edges in both the masks and the canvases.
  return inside / 16.0;
}

// Channels run from 0 to 255 but stay in floating point, so painting several shapes over one pixel
// does not add up rounding errors; they become bytes only when the picture is written.
struct Rgba {
  double r, g, b, a;
};

// Red is in the highest byte and alpha in the lowest: 0x007F7DFF gives red 0, green 127, blue 125
// and alpha 255.
constexpr Rgba FromWord(uint32_t rgba) {
  return {static_cast<double>((rgba >> 24) & 0xFF), static_cast<double>((rgba >> 16) & 0xFF),
          static_cast<double>((rgba >> 8) & 0xFF), static_cast<double>(rgba & 0xFF)};
}

// The style sheet's border, text and highlight colours, two shades of its
// background, and the message bitmaps' signal colours.
constexpr Rgba kBorder = FromWord(0x171717FF);
constexpr Rgba kText = FromWord(0xFFFFFFFF);
// Marks what is on, clicked or filled: the pressed button, the set check or radio mark, the
// tracker's and progress bar's filled part and the dial's arc outside a display.
constexpr Rgba kHighlight = FromWord(0x007F7DFF);
// The face of things one can grab or press, and the mark of the grayed state.
constexpr Rgba kLight = FromWord(0x8FA5B0FF);
// Fills the sunken parts, such as the inside of a check box or the groove of a tracker, and the
// dial's face in a display.
constexpr Rgba kDark = FromWord(0x3E525CFF);
constexpr Rgba kGreen = FromWord(0x2E9E3AFF);
constexpr Rgba kRed = FromWord(0xC83232FF);
constexpr Rgba kBlue = FromWord(0x2F6FC8FF);
constexpr Rgba kOrange = FromWord(0xE08A1EFF);

// A picture in straight alpha, painted shape over shape.
class Canvas {
 public:
  // Every pixel starts fully transparent, so whatever no shape covers stays see-through in the
  // file. Pixels lie row by row from the top. The product of the sides is formed in int32_t and
  // must fit there.
  Canvas(int32_t width, int32_t height) : w_(width), h_(height), px_(static_cast<size_t>(width * height), {0, 0, 0, 0}) {}

  // Paints the shape in the colour; shape units are pixels.
  void Paint(const Shape& shape, Rgba colour, double scale = 1.0) {
    // Visits the whole canvas for each shape, since a Shape is only a test and has no bounds to
    // ask for. Parts of a shape beyond the canvas are simply cut off.
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x) {
        const double c = Coverage(shape, x, y, scale);
        if (c <= 0) continue;
        Rgba& d = px_[static_cast<size_t>(y * w_ + x)];
        // Partial coverage acts as partial opacity: an opaque colour on a pixel with 8 of 16
        // samples inside is painted at 0.5.
        const double sa = colour.a / 255.0 * c;
        const double da = d.a / 255.0;
        // The new paint goes over the old, which shows only through what the new one leaves open.
        // Opaque paint at 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, so the pixel stays
        // opaque.
        const double oa = sa + da * (1 - sa);
        // Keeps the divisions below from dividing by zero, which a fully transparent colour on an
        // untouched pixel would cause.
        if (oa <= 0) continue;
        // Dividing by the combined alpha keeps the colour straight instead of multiplied by alpha.
        // On an empty pixel half covered, colour * 0.5 / 0.5 is the full colour again, so soft
        // edges do not darken towards the canvas's transparent black.
        d.r = (colour.r * sa + d.r * da * (1 - sa)) / oa;
        d.g = (colour.g * sa + d.g * da * (1 - sa)) / oa;
        d.b = (colour.b * sa + d.b * da * (1 - sa)) / oa;
        d.a = oa * 255.0;
      }
  }

  // Writes the 18-byte TGA header and then four bytes a pixel, without compression; a 78 x 26
  // button comes to 18 + 8112 = 8130 bytes.
  Bytes Tga() const {
    // The fields left at zero say that there is no id text, no colour map and no offset.
    Bytes out(18, 0);
    // Type 2 is uncompressed true colour.
    out[2] = 2;
    // Sizes are 16 bits with the low byte first, so neither side may exceed 65535.
    out[12] = static_cast<uint8_t>(w_ & 0xFF);
    out[13] = static_cast<uint8_t>(w_ >> 8);
    out[14] = static_cast<uint8_t>(h_ & 0xFF);
    out[15] = static_cast<uint8_t>(h_ >> 8);
    out[16] = 32;
    // This bit puts the first row at the top. Without it a reader takes the rows from the bottom
    // up and shows the picture upside down, as px_ begins with the top row.
    out[17] = 0x20;
    for (const Rgba& p : px_) {
      // TGA stores blue first, then green, red and alpha.
      out.push_back(Byte(p.b));
      out.push_back(Byte(p.g));
      out.push_back(Byte(p.r));
      out.push_back(Byte(p.a));
    }
    return out;
  }

 private:
  // Blending can land a hair outside the range through rounding, and converting such a value
  // straight to a byte could wrap, so it is clamped first; rounding to nearest rather than cutting
  // off makes 127.5 into 128.
  static uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

  int32_t w_;
  int32_t h_;
  // Holds w_ * h_ pixels; the one at (x, y) is at y * w_ + x. Paint and Tga both depend on this
  // order.
  std::vector<Rgba> px_;
};

// Writes the low byte first whatever the machine's own byte order. Going through uint32_t makes
// the shift well defined for negative values too.
void PutInt32(Bytes& out, int32_t v) {
  for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The stream is a four-letter tag, four 32-bit numbers (the two sides and two zeros) and then one
// byte a pixel, row by row: 20 bytes before the pixels, so a 26 x 26 mask takes 696. The caller
// must pass exactly width * height coverage bytes, as the count is not checked here.
Bytes MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage) {
  Bytes out = {'M', 'A', 'S', 'K'};
  PutInt32(out, width);
  PutInt32(out, height);
  PutInt32(out, 0);
  PutInt32(out, 0);
  out.insert(out.end(), coverage.begin(), coverage.end());
  return out;
}

// Scale is the number of pixels in one unit of the shape: 26 for a glyph in the unit square on a
// 26-pixel side, 1 for a shape already drawn in pixels. Coverage of 4 samples in 16 becomes 63.75,
// stored as 64.
std::vector<uint8_t> RenderMask(const Shape& shape, int32_t width, int32_t height, double scale) {
  std::vector<uint8_t> coverage(static_cast<size_t>(width * height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      coverage[static_cast<size_t>(y * width + x)] =
          static_cast<uint8_t>(std::lround(Coverage(shape, x, y, scale) * 255.0));
  return coverage;
}

// --- glyphs in a unit square (0 to 1 both ways)

constexpr double kStroke = 0.07;  // half a line's width

Shape Check() { return Union({Segment(0.2, 0.52, 0.42, 0.74, kStroke), Segment(0.42, 0.74, 0.8, 0.28, kStroke)}); }
// The inset is where the strokes' centre lines end, so a larger one gives a smaller cross; the
// round ends still reach kStroke further out.
Shape Cross(double inset) {
  return Union({Segment(inset, inset, 1 - inset, 1 - inset, kStroke), Segment(1 - inset, inset, inset, 1 - inset, kStroke)});
}
Shape Plus() { return Union({Segment(0.5, 0.2, 0.5, 0.8, kStroke), Segment(0.2, 0.5, 0.8, 0.5, kStroke)}); }
Shape Minus() { return Segment(0.2, 0.5, 0.8, 0.5, kStroke); }
Shape Exclamation() { return Union({Segment(0.5, 0.2, 0.5, 0.6, kStroke * 1.2), Disc(0.5, 0.78, kStroke * 1.3)}); }
Shape Info() { return Union({Disc(0.5, 0.24, kStroke * 1.3), Segment(0.5, 0.42, 0.5, 0.8, kStroke * 1.2)}); }
Shape Question() {
  // The bow runs from the left over the top to the lower right. As an Arc cannot pass the top in
  // one piece, it is two arcs that meet there.
  return Union({Arc(0.5, 0.36, 0.16 - kStroke, 0.16 + kStroke, 0.0, 0.75 * kPi), Arc(0.5, 0.36, 0.16 - kStroke, 0.16 + kStroke, 1.5 * kPi, 2 * kPi),
                Segment(0.5, 0.52, 0.5, 0.62, kStroke * 1.1), Segment(0.5, 0.52, 0.62, 0.44, kStroke),
                Disc(0.5, 0.8, kStroke * 1.3)});
}

// A glyph pointing right, turned by quarter turns (clockwise on screen).
Shape Turned(const Shape& s, int32_t quarterTurns) {
  // Instead of moving the shape, the point asked about is turned back into the unturned glyph.
  // With one turn, (0.5, 0.85) becomes (0.85, 0.5), the tip of ArrowRight, so the arrow points
  // down; two turns point left and three up. This works about the centre of the unit square, so it
  // does not fit shapes drawn in pixels.
  return [=](double x, double y) {
    for (int32_t i = 0; i < quarterTurns; ++i) {
      // Keeps the old x, which is needed for y after x has been overwritten.
      const double t = x;
      x = y;
      y = 1 - t;
    }
    return s(x, y);
  };
}
Shape ArrowRight() { return Union({Segment(0.2, 0.5, 0.7, 0.5, kStroke), Triangle(0.55, 0.25, 0.85, 0.5, 0.55, 0.75)}); }
Shape ChevronRight() { return Union({Segment(0.38, 0.22, 0.66, 0.5, kStroke * 0.7), Segment(0.66, 0.5, 0.38, 0.78, kStroke * 0.7)}); }
Shape TriangleRight() { return Triangle(0.3, 0.2, 0.8, 0.5, 0.3, 0.8); }
Shape Neutral() { return Union({Outline(0.25, 0.25, 0.75, 0.75, 0.08), Disc(0.5, 0.5, 0.08)}); }

Shape Folder() {
  return Union({Outline(0.15, 0.32, 0.85, 0.78, 0.07), Box(0.15, 0.24, 0.45, 0.32), Segment(0.45, 0.28, 0.52, 0.32, 0.04)});
}
// Four corner brackets (full screen).
Shape Corners() {
  // b is 1 - a, which keeps the four brackets centred; l is the length of each arm.
  const double a = 0.2, b = 0.8, l = 0.2;
  return Union({Segment(a, a, a + l, a, kStroke * 0.8), Segment(a, a, a, a + l, kStroke * 0.8),
                Segment(b, a, b - l, a, kStroke * 0.8), Segment(b, a, b, a + l, kStroke * 0.8),
                Segment(a, b, a + l, b, kStroke * 0.8), Segment(a, b, a, b - l, kStroke * 0.8),
                Segment(b, b, b - l, b, kStroke * 0.8), Segment(b, b, b, b - l, kStroke * 0.8)});
}
// Two grid lines and a point drawn onto the right one (snapping along x).
Shape SnapHorizontal() {
  return Union({Segment(0.25, 0.2, 0.25, 0.8, kStroke * 0.5), Segment(0.75, 0.2, 0.75, 0.8, kStroke * 0.5),
                Segment(0.32, 0.5, 0.55, 0.5, kStroke * 0.7), Triangle(0.5, 0.38, 0.66, 0.5, 0.5, 0.62),
                Disc(0.75, 0.5, 0.1)});
}
// Three lines, each with a bullet (a list of presets).
Shape BulletList() {
  std::vector<Shape> rows;
  for (double y : {0.28, 0.5, 0.72}) {
    rows.push_back(Disc(0.24, y, 0.07));
    rows.push_back(Segment(0.4, y, 0.8, y, kStroke * 0.7));
  }
  return Union(std::move(rows));
}
// A cog: a ring and eight teeth.
Shape Cog() {
  std::vector<Shape> parts{Ring(0.5, 0.5, 0.12, 0.27)};
  for (int32_t i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    // Tooth i stands at i eighths of a turn clockwise from the top. It starts at radius 0.24,
    // inside the ring's outer radius of 0.27, so that no gap shows at its foot.
    parts.push_back(Segment(0.5 + 0.24 * std::sin(a), 0.5 - 0.24 * std::cos(a), 0.5 + 0.36 * std::sin(a),
                            0.5 - 0.36 * std::cos(a), 0.065));
  }
  return Union(std::move(parts));
}
// Three sliders at different places (settings).
Shape Sliders() {
  return Union({Segment(0.2, 0.28, 0.8, 0.28, kStroke * 0.45), Disc(0.62, 0.28, 0.085),
                Segment(0.2, 0.5, 0.8, 0.5, kStroke * 0.45), Disc(0.35, 0.5, 0.085),
                Segment(0.2, 0.72, 0.8, 0.72, kStroke * 0.45), Disc(0.55, 0.72, 0.085)});
}
// Two overlapping sheets (copy, duplicate).
Shape Sheets() {
  return Union({Outline(0.18, 0.18, 0.62, 0.66, 0.07), Outline(0.38, 0.36, 0.82, 0.84, 0.07)});
}
// A board with its clip (paste).
Shape Clipboard() {
  return Union({Outline(0.2, 0.22, 0.8, 0.86, 0.07), Box(0.36, 0.14, 0.64, 0.3), Segment(0.34, 0.5, 0.66, 0.5, 0.04),
                Segment(0.34, 0.66, 0.66, 0.66, 0.04)});
}
// A curved arrow turning back (undo, redo mirrored).
Shape TurnBack(bool mirrored) {
  const Shape s = Union({Arc(0.5, 0.55, 0.2, 0.3, 0.0, 1.5 * kPi), Triangle(0.1, 0.55, 0.34, 0.36, 0.34, 0.74)});
  if (!mirrored) return s;
  // Asking at 1 - x reflects the shape about the middle of the unit square.
  return [=](double x, double y) { return s(1 - x, y); };
}
// A padlock, shut or open.
Shape Padlock(bool open) {
  // The bow is a half circle over the top, made of two quarters because of how Arc counts its
  // angles. Opening the lock moves its centre 0.12 to the right.
  const Shape shackle = open ? Arc(0.62, 0.4, 0.1, 0.17, 1.5 * kPi, 2 * kPi) : Arc(0.5, 0.4, 0.1, 0.17, 1.5 * kPi, 2 * kPi);
  const Shape shackleRight = open ? Arc(0.62, 0.4, 0.1, 0.17, 0.0, 0.5 * kPi) : Arc(0.5, 0.4, 0.1, 0.17, 0.0, 0.5 * kPi);
  return Union({Box(0.26, 0.46, 0.74, 0.82), shackle, shackleRight, Box(open ? 0.69 : 0.33, 0.38, open ? 0.79 : 0.4, 0.46),
                Box(0.6, 0.38, 0.67, 0.46)});
}
// A die's five spots (random).
Shape DieFive() {
  return Union({Outline(0.16, 0.16, 0.84, 0.84, 0.06), Disc(0.33, 0.33, 0.07), Disc(0.67, 0.33, 0.07),
                Disc(0.5, 0.5, 0.07), Disc(0.33, 0.67, 0.07), Disc(0.67, 0.67, 0.07)});
}

// A magnifier with a sign in its glass: 0 none, 1 plus, 2 minus.
Shape Magnifier(int32_t sign) {
  std::vector<Shape> parts{Ring(0.42, 0.42, 0.19, 0.27), Segment(0.62, 0.62, 0.82, 0.82, kStroke * 1.1)};
  // The minus is the plus without its upright, so the level bar is drawn for both signs.
  if (sign != 0) parts.push_back(Segment(0.32, 0.42, 0.52, 0.42, kStroke * 0.6));
  if (sign == 1) parts.push_back(Segment(0.42, 0.32, 0.42, 0.52, kStroke * 0.6));
  return Union(std::move(parts));
}
// A disk with its shutter and label (save).
Shape Disk() {
  return Union({Outline(0.18, 0.18, 0.82, 0.82, 0.07), Box(0.34, 0.18, 0.64, 0.38), Outline(0.3, 0.56, 0.7, 0.82, 0.06)});
}
// A globe: a ring, its equator and a meridian.
Shape Globe() {
  return Union({Ring(0.5, 0.5, 0.27, 0.34), Segment(0.18, 0.5, 0.82, 0.5, 0.035),
                [](double x, double y) {
                  // Scaled by its half axes, the ellipse becomes a unit circle, and d is the
                  // squared distance in it. Keeping 0.62 to 1 leaves a band about 0.03 wide at the
                  // sides and 0.07 at the poles.
                  const double dx = (x - 0.5) / 0.14, dy = (y - 0.5) / 0.32;
                  const double d = dx * dx + dy * dy;
                  return d <= 1.0 && d >= 0.62;
                }});
}
// An envelope (mail).
Shape Letter() {
  return Union({Outline(0.16, 0.28, 0.84, 0.74, 0.06), Segment(0.19, 0.31, 0.5, 0.54, 0.04), Segment(0.5, 0.54, 0.81, 0.31, 0.04)});
}
// One period of a sine.
Shape SineWave() {
  return [](double x, double y) {
    // The sine itself never ends; this cuts it to the one period from 0.14 to 0.86.
    if (x < 0.14 || x > 0.86) return false;
    // Subtracted because y grows downwards: a quarter of the way along, at x = 0.32, the curve is
    // at 0.26, in the upper half, so the wave rises first.
    const double c = 0.5 - 0.24 * std::sin((x - 0.14) / 0.72 * 2 * kPi);
    return std::fabs(y - c) <= kStroke * 0.9;
  };
}

// A heart, filled or as its outline.
Shape HeartShape(double inset) {
  // The inset pulls every part inwards, so that Heart can take a smaller heart out of the full
  // one. At 0.07 the discs shrink from 0.17 to 0.10.
  const double r = 0.17 - inset;
  return Union({Disc(0.34, 0.38, r), Disc(0.66, 0.38, r), Triangle(0.19 + inset * 1.4, 0.46, 0.81 - inset * 1.4, 0.46, 0.5, 0.82 - inset * 1.6),
                Box(0.34, 0.3 + inset, 0.66, 0.48)});
}
Shape Heart(bool full) {
  const Shape outer = HeartShape(0.0);
  if (full) return outer;
  const Shape inner = HeartShape(0.07);
  return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}
// A pencil lying from the lower left to the upper right.
Shape Pencil() {
  return Union({Segment(0.3, 0.7, 0.72, 0.28, 0.09), Triangle(0.16, 0.84, 0.22, 0.62, 0.38, 0.78)});
}

// Points inside a but not inside b.
Shape Without(const Shape& a, const Shape& b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}
Shape Mirrored(const Shape& s) {
  return [=](double x, double y) { return s(1 - x, y); };
}
Shape Flipped(const Shape& s) {
  return [=](double x, double y) { return s(x, 1 - y); };
}
// A sheet with three lines of text (report).
Shape Sheet() {
  return Union({Outline(0.22, 0.14, 0.78, 0.86, 0.06), Segment(0.34, 0.36, 0.66, 0.36, 0.035),
                Segment(0.34, 0.5, 0.66, 0.5, 0.035), Segment(0.34, 0.64, 0.58, 0.64, 0.035)});
}
// An eye: the lens of two discs, its outline and the pupil.
Shape Eye() {
  // Two large discs, centred far below and far above, overlap only in a flat lens between y = 0.33
  // and 0.67. The inset shrinks both radii, which gives a smaller lens with the same pointed
  // corners for the outline.
  const auto lens = [](double inset) {
    return Shape([=](double x, double y) {
      return Disc(0.5, 0.95, 0.62 - inset)(x, y) && Disc(0.5, 0.05, 0.62 - inset)(x, y);
    });
  };
  return Union({Without(lens(0.0), lens(0.07)), Disc(0.5, 0.5, 0.11)});
}
// A circular arrow turning anticlockwise, its head at the top.
Shape TurnLeft() {
  return Union({Arc(0.5, 0.52, 0.22, 0.3, 0.3 * kPi, 2 * kPi), Triangle(0.32, 0.12, 0.6, 0.26, 0.34, 0.42)});
}
// Horizontal bars of the given right ends (sort, levels).
Shape Bars(std::vector<double> ends) {
  std::vector<Shape> bars;
  for (size_t i = 0; i < ends.size(); ++i) {
    const double y = 0.28 + 0.22 * static_cast<double>(i);
    bars.push_back(Box(0.2, y - 0.05, ends[i], y + 0.05));
  }
  return Union(std::move(bars));
}
// An arrow down onto a bar (download); flipped for upload.
Shape ArrowOntoBar() {
  return Union({Segment(0.5, 0.16, 0.5, 0.52, kStroke * 0.8), Triangle(0.3, 0.46, 0.7, 0.46, 0.5, 0.7),
                Box(0.2, 0.76, 0.8, 0.84)});
}
// A box open on its right with an arrow out of it (export).
Shape ArrowOutOfBox() {
  return Union({Segment(0.2, 0.2, 0.55, 0.2, 0.05), Segment(0.2, 0.2, 0.2, 0.8, 0.05), Segment(0.2, 0.8, 0.55, 0.8, 0.05),
                Segment(0.38, 0.5, 0.72, 0.5, kStroke * 0.8), Triangle(0.66, 0.32, 0.9, 0.5, 0.66, 0.68)});
}
// The box is open on its left here, and the arrow's tip at 0.64 stops short of the far wall at
// 0.8.
Shape ArrowIntoBox() {
  return Union({Segment(0.45, 0.2, 0.8, 0.2, 0.05), Segment(0.8, 0.2, 0.8, 0.8, 0.05), Segment(0.45, 0.8, 0.8, 0.8, 0.05),
                Segment(0.1, 0.5, 0.44, 0.5, kStroke * 0.8), Triangle(0.4, 0.32, 0.64, 0.5, 0.4, 0.68)});
}
// The power sign (enable).
Shape Power() {
  return Union({Arc(0.5, 0.54, 0.22, 0.3, 0.2 * kPi, 1.8 * kPi), Segment(0.5, 0.14, 0.5, 0.5, kStroke * 0.8)});
}
Shape DashedBox() {
  const Shape frame = Outline(0.18, 0.18, 0.82, 0.82, 0.06);
  // Cuts the frame along slanting stripes of equal x + y, each 1/8 wide, and keeps the even ones:
  // (0.32, 0.2) gives 4.16, cut to 4, and is drawn, while (0.2, 0.2) gives 3.2, cut to 3, and is a
  // gap.
  return [=](double x, double y) { return frame(x, y) && (static_cast<int>((x + y) * 8.0) % 2 == 0); };
}
Shape Eraser() {
  return Union({Segment(0.3, 0.66, 0.66, 0.3, 0.14), Segment(0.2, 0.84, 0.8, 0.84, 0.03)});
}
Shape Hand() {
  return Union({RoundBox(0.28, 0.46, 0.72, 0.84, 0.12), Segment(0.34, 0.5, 0.34, 0.24, 0.05), Segment(0.46, 0.5, 0.46, 0.16, 0.05),
                Segment(0.58, 0.5, 0.58, 0.2, 0.05), Segment(0.69, 0.56, 0.69, 0.3, 0.045), Segment(0.3, 0.66, 0.16, 0.5, 0.05)});
}
Shape Aim() {
  return Union({Ring(0.5, 0.5, 0.2, 0.27), Segment(0.5, 0.1, 0.5, 0.36, 0.04), Segment(0.5, 0.64, 0.5, 0.9, 0.04),
                Segment(0.1, 0.5, 0.36, 0.5, 0.04), Segment(0.64, 0.5, 0.9, 0.5, 0.04)});
}
Shape Pointer() {
  return Union({Triangle(0.3, 0.12, 0.3, 0.76, 0.74, 0.56), Segment(0.48, 0.6, 0.62, 0.88, 0.06)});
}
Shape Grid() {
  return Union({Outline(0.16, 0.16, 0.84, 0.84, 0.05), Segment(0.39, 0.16, 0.39, 0.84, 0.025), Segment(0.61, 0.16, 0.61, 0.84, 0.025),
                Segment(0.16, 0.39, 0.84, 0.39, 0.025), Segment(0.16, 0.61, 0.84, 0.61, 0.025)});
}
Shape Speaker() {
  return Union({Box(0.14, 0.4, 0.3, 0.6), Triangle(0.3, 0.4, 0.5, 0.2, 0.5, 0.8), Triangle(0.3, 0.4, 0.5, 0.8, 0.3, 0.6)});
}
// The radius reaches to the tips, and the hollows between them lie at 0.42 of it. The centre is at
// y = 0.53, a little low, because a five-pointed star reaches further up than down.
Shape StarShape(double r) {
  std::vector<Shape> parts;
  const double inner = r * 0.42;
  for (int32_t i = 0; i < 5; ++i) {
    // a is the angle of this point's tip, clockwise from the top; b and c are the hollows 36
    // degrees to either side of it.
    const double a = i * 2 * kPi / 5, b = a + kPi / 5, c = a - kPi / 5;
    parts.push_back(Triangle(0.5 + r * std::sin(a), 0.53 - r * std::cos(a), 0.5 + inner * std::sin(b), 0.53 - inner * std::cos(b),
                             0.5 + inner * std::sin(c), 0.53 - inner * std::cos(c)));
    parts.push_back(Triangle(0.5, 0.53, 0.5 + inner * std::sin(b), 0.53 - inner * std::cos(b), 0.5 + inner * std::sin(a + 2 * kPi / 5 - kPi / 5),
                             0.53 - inner * std::cos(a + 2 * kPi / 5 - kPi / 5)));
    // These triangles from the centre to two neighbouring hollows together fill the pentagon
    // inside the five points.
    parts.push_back(Triangle(0.5, 0.53, 0.5 + inner * std::sin(c), 0.53 - inner * std::cos(c), 0.5 + inner * std::sin(b),
                             0.53 - inner * std::cos(b)));
  }
  return Union(std::move(parts));
}
Shape Note() {
  return Union({Disc(0.38, 0.72, 0.12), Segment(0.49, 0.72, 0.49, 0.18, 0.04), Segment(0.49, 0.18, 0.72, 0.34, 0.05)});
}
Shape Din() {
  return Union({Ring(0.5, 0.5, 0.3, 0.37), Disc(0.3, 0.5, 0.05), Disc(0.7, 0.5, 0.05), Disc(0.36, 0.34, 0.05), Disc(0.64, 0.34, 0.05),
                Disc(0.5, 0.28, 0.05), Box(0.45, 0.72, 0.55, 0.8)});
}
Shape Clock() {
  return Union({Ring(0.5, 0.5, 0.28, 0.35), Segment(0.5, 0.5, 0.5, 0.28, 0.04), Segment(0.5, 0.5, 0.66, 0.58, 0.04)});
}
Shape User() {
  // The shoulders are the top of a large disc, cut off level at y = 0.86; uncut, the disc would
  // run out of the unit square.
  return Union({Disc(0.5, 0.34, 0.15), Without(Disc(0.5, 0.92, 0.32), Box(0.0, 0.86, 1.0, 1.0))});
}
Shape Bell() {
  // With an inner radius of 0 the two arcs are solid quarters, which meet at the top to form the
  // dome.
  return Union({Arc(0.5, 0.48, 0.0, 0.24, 1.5 * kPi, 2 * kPi), Arc(0.5, 0.48, 0.0, 0.24, 0.0, 0.5 * kPi), Box(0.26, 0.48, 0.74, 0.68),
                Box(0.18, 0.66, 0.82, 0.72), Disc(0.5, 0.78, 0.07), Disc(0.5, 0.22, 0.05)});
}
Shape Links() {
  // Each link is a rounded box with a smaller one, 0.07 in from every side, taken out. The two
  // overlap between x = 0.44 and 0.56.
  return Union({Without(RoundBox(0.12, 0.34, 0.56, 0.66, 0.16), RoundBox(0.19, 0.41, 0.49, 0.59, 0.09)),
                Without(RoundBox(0.44, 0.34, 0.88, 0.66, 0.16), RoundBox(0.51, 0.41, 0.81, 0.59, 0.09))});
}
Shape Steps() {
  return Union({Box(0.14, 0.6, 0.3, 0.84), Box(0.34, 0.3, 0.5, 0.84), Box(0.54, 0.48, 0.7, 0.84), Box(0.74, 0.2, 0.86, 0.84)});
}

// A thumb raised from a fist (thumbs up; flipped for down).
Shape Thumb() {
  return Union({RoundBox(0.36, 0.44, 0.8, 0.84, 0.08), Box(0.16, 0.46, 0.3, 0.84), Segment(0.44, 0.46, 0.56, 0.18, 0.07)});
}

// The glyph of icon `index`; names as in gui/ZStdIconTable.h.
Shape IconShape(int32_t index) {
  // The numbers have to agree with the icon table, while the order of the cases here does not
  // matter. An index without a case, a negative one included, falls through to Neutral, so asking
  // for an icon never fails.
  switch (index) {
    case 0: return Turned(ArrowRight(), 2);   // left
    case 1: return ArrowRight();              // right
    case 2: return Turned(ArrowRight(), 3);   // up
    case 3: return Turned(ArrowRight(), 1);   // down
    case 4: return Turned(ChevronRight(), 2);
    case 5: return ChevronRight();
    case 6: return Turned(ChevronRight(), 3);
    case 7: return Turned(ChevronRight(), 1);
    case 8: return TriangleRight();
    case 9: return Turned(TriangleRight(), 2);
    case 10: return Turned(TriangleRight(), 3);
    case 11: return Turned(TriangleRight(), 1);
    case 12: return Plus();                   // add
    case 13: return Cross(0.25);              // delete
    case 23: return Minus();
    case 24: return Cross(0.3);               // mul
    case 25: return Union({Minus(), Disc(0.5, 0.3, 0.07), Disc(0.5, 0.7, 0.07)});  // div
    case 26: return Cross(0.22);              // close
    case 27: return Outline(0.2, 0.2, 0.8, 0.8, 0.1);  // maximize
    case 28: return Union({Outline(0.2, 0.35, 0.65, 0.8, 0.08), Outline(0.35, 0.2, 0.8, 0.65, 0.08)});
    case 29: return Box(0.2, 0.68, 0.8, 0.8);  // minimize
    case 30: return Question();               // help
    case 15: return Sheet();                  // report
    case 17: return Eye();                    // eye
    case 18: return TurnLeft();               // rotate-left
    case 19: return Mirrored(TurnLeft());     // rotate-right
    case 20: return Union({Segment(0.34, 0.24, 0.34, 0.8, 0.05), Triangle(0.2, 0.36, 0.34, 0.14, 0.48, 0.36),
                           Segment(0.66, 0.2, 0.66, 0.76, 0.05), Triangle(0.52, 0.64, 0.66, 0.86, 0.8, 0.64)});  // reorder
    case 21: return Bars({0.8, 0.62, 0.44});  // sort
    case 22: return Bars({0.44, 0.62, 0.8});  // sortdown
    case 32: return Union({Turned(ChevronRight(), 2), Box(0.74, 0.22, 0.82, 0.78)});  // collapseh
    case 34: return Union({Outline(0.16, 0.22, 0.84, 0.78, 0.06), Triangle(0.34, 0.42, 0.66, 0.42, 0.5, 0.62)});  // showpopup
    case 38: return ArrowOntoBar();           // download
    case 39: return Flipped(ArrowOntoBar());  // upload
    case 40: return ArrowOutOfBox();          // export
    case 41: return ArrowIntoBox();           // import
    case 47: return Power();                  // enable
    case 49: return DashedBox();              // selector
    case 50: return Eraser();                 // eraser
    case 51: return Hand();                   // hand
    case 52: return Aim();                    // aim
    case 53: return Pointer();                // arrow
    case 58: return Grid();                   // grid
    // Full height at the left, falling to nothing at the right; the next case rises instead.
    case 59: return Triangle(0.14, 0.24, 0.86, 0.76, 0.14, 0.76);  // fadeout
    case 60: return Triangle(0.86, 0.24, 0.86, 0.76, 0.14, 0.76);  // fadein
    case 66: return Union({Speaker(), Segment(0.6, 0.38, 0.84, 0.62, 0.04), Segment(0.84, 0.38, 0.6, 0.62, 0.04)});  // mute
    case 76: return Union({Segment(0.12, 0.5, 0.56, 0.5, kStroke * 0.8), Triangle(0.5, 0.32, 0.74, 0.5, 0.5, 0.68), Box(0.78, 0.2, 0.86, 0.8)});  // input
    case 77: return Union({Segment(0.5, 0.12, 0.5, 0.5, kStroke * 0.8), Triangle(0.32, 0.46, 0.68, 0.46, 0.5, 0.66), Box(0.14, 0.72, 0.86, 0.8)});  // sidechain
    case 78: return Union({Box(0.14, 0.2, 0.22, 0.8), Segment(0.28, 0.5, 0.7, 0.5, kStroke * 0.8), Triangle(0.64, 0.32, 0.88, 0.5, 0.64, 0.68)});  // output
    case 79: return Union({Ring(0.5, 0.5, 0.2, 0.28), Segment(0.26, 0.8, 0.74, 0.2, 0.045)});  // invertphase
    case 80: return Union({Without(Triangle(0.5, 0.12, 0.9, 0.84, 0.1, 0.84), Triangle(0.5, 0.26, 0.78, 0.76, 0.22, 0.76)),
                           Segment(0.5, 0.4, 0.5, 0.58, 0.045), Disc(0.5, 0.67, 0.05)});  // panic
    // The sound waves open to the right, as angles around half of pi point there.
    case 81: return Union({Speaker(), Arc(0.5, 0.5, 0.14, 0.2, 0.2 * kPi, 0.8 * kPi), Arc(0.5, 0.5, 0.28, 0.34, 0.22 * kPi, 0.78 * kPi)});  // sound
    case 85: return Union({Segment(0.14, 0.34, 0.86, 0.34, 0.04), Segment(0.14, 0.66, 0.86, 0.66, 0.04), Box(0.36, 0.26, 0.64, 0.42),
                           Box(0.36, 0.58, 0.64, 0.74)});  // parallel
    case 86: return Union({Segment(0.1, 0.5, 0.9, 0.5, 0.04), Box(0.18, 0.4, 0.38, 0.6), Box(0.62, 0.4, 0.82, 0.6)});  // serial
    case 87: return Union({Segment(0.2, 0.36, 0.7, 0.36, 0.045), Triangle(0.64, 0.22, 0.86, 0.36, 0.64, 0.5),
                           Segment(0.3, 0.66, 0.8, 0.66, 0.045), Triangle(0.36, 0.52, 0.14, 0.66, 0.36, 0.8)});  // swap
    case 88: return Union({Arc(0.5, 0.5, 0.22, 0.3, 0.0, 1.55 * kPi), Triangle(0.16, 0.36, 0.4, 0.36, 0.28, 0.56)});  // feedback
    case 97: return Union({Without(RoundBox(0.14, 0.2, 0.86, 0.66, 0.1), RoundBox(0.2, 0.26, 0.8, 0.6, 0.06)),
                           Triangle(0.3, 0.64, 0.46, 0.64, 0.28, 0.84)});  // message
    case 98: return Union({Arc(0.52, 0.48, 0.26, 0.36, 1.1 * kPi, 1.95 * kPi), Disc(0.3, 0.72, 0.1), Disc(0.72, 0.3, 0.1)});  // phone
    case 99: return Union({Box(0.12, 0.3, 0.62, 0.7), Triangle(0.62, 0.5, 0.88, 0.3, 0.88, 0.7)});  // video
    case 100: return Note();                  // audio
    case 101: return Din();                   // midi
    case 102: return Union({Segment(0.56, 0.3, 0.56, 0.84, 0.07), Arc(0.7, 0.3, 0.07, 0.21, 1.5 * kPi, 2 * kPi),
                            Segment(0.36, 0.48, 0.74, 0.48, 0.06)});  // facebook: a lower-case f
    case 103: return Union({Disc(0.46, 0.56, 0.22), Disc(0.66, 0.36, 0.12), Triangle(0.74, 0.3, 0.9, 0.32, 0.76, 0.42),
                            Triangle(0.12, 0.3, 0.46, 0.5, 0.3, 0.7)});  // twitter: a small bird
    // The triangle is taken out of the box rather than drawn on it: a mask has only coverage, so
    // an inner sign can show only as a hole.
    case 104: return Without(RoundBox(0.12, 0.24, 0.88, 0.76, 0.14), Triangle(0.42, 0.36, 0.64, 0.5, 0.42, 0.64));  // youtube
    case 105: return Thumb();                 // thumbup
    case 106: return Flipped(Thumb());        // thumbdown
    case 107: return StarShape(0.38);         // starfull
    // Both stars have the same centre, so taking the smaller out of the larger leaves a rim.
    case 108: return Without(StarShape(0.38), StarShape(0.24));  // starempty
    case 115: return Union({Box(0.18, 0.24, 0.82, 0.32), Box(0.18, 0.46, 0.82, 0.54), Box(0.18, 0.68, 0.82, 0.76)});  // menu
    case 116: return Union({TurnLeft(), Disc(0.5, 0.52, 0.06)});  // reset
    case 117: return Union({Box(0.18, 0.5, 0.32, 0.84), Box(0.43, 0.22, 0.57, 0.84), Box(0.68, 0.38, 0.82, 0.84)});  // meters
    case 118: return Union({Arc(0.5, 0.72, 0.36, 0.42, 1.6 * kPi, 2 * kPi), Arc(0.5, 0.72, 0.36, 0.42, 0.0, 0.4 * kPi),
                            Segment(0.5, 0.72, 0.66, 0.38, 0.04), Disc(0.5, 0.72, 0.06)});  // metervu
    case 119: return Union({Box(0.16, 0.3, 0.26, 0.84), Box(0.32, 0.44, 0.42, 0.84), Box(0.48, 0.38, 0.58, 0.84), Box(0.64, 0.58, 0.74, 0.84),
                            Box(0.8, 0.7, 0.88, 0.84)});  // analyse
    case 120: return Union({Segment(0.5, 0.3, 0.5, 0.84, kStroke * 0.8), Triangle(0.32, 0.4, 0.5, 0.2, 0.68, 0.4), Box(0.16, 0.12, 0.84, 0.18)});  // normalize
    case 122: return Union({DashedBox(), Pointer()});  // dragndrop
    case 123: return Union({Outline(0.1, 0.28, 0.9, 0.72, 0.05), Box(0.2, 0.38, 0.3, 0.46), Box(0.36, 0.38, 0.46, 0.46), Box(0.52, 0.38, 0.62, 0.46),
                            Box(0.68, 0.38, 0.78, 0.46), Box(0.28, 0.54, 0.72, 0.62)});  // keyboard
    case 124: return Union({Disc(0.5, 0.5, 0.12), Ring(0.5, 0.5, 0.24, 0.3)});  // tap
    case 125: return Union({Segment(0.28, 0.16, 0.28, 0.84, 0.025), Disc(0.28, 0.62, 0.08), Segment(0.5, 0.16, 0.5, 0.84, 0.025),
                            Disc(0.5, 0.34, 0.08), Segment(0.72, 0.16, 0.72, 0.84, 0.025), Disc(0.72, 0.54, 0.08)});  // eq
    case 126: return Union({Segment(0.16, 0.14, 0.16, 0.84, 0.035), Segment(0.16, 0.84, 0.88, 0.84, 0.035), Segment(0.22, 0.7, 0.44, 0.4, 0.04),
                            Segment(0.44, 0.4, 0.62, 0.58, 0.04), Segment(0.62, 0.58, 0.84, 0.24, 0.04)});  // graph
    case 127: return Clock();                 // clock
    case 128: return Union({Outline(0.14, 0.18, 0.86, 0.82, 0.05), Segment(0.14, 0.4, 0.86, 0.4, 0.03), Segment(0.42, 0.4, 0.42, 0.82, 0.03)});  // layout
    case 129: return Union({Ring(0.36, 0.5, 0.16, 0.22), Outline(0.5, 0.32, 0.86, 0.68, 0.06)});  // morphing
    case 130: return Union({Disc(0.5, 0.22, 0.1), Disc(0.22, 0.76, 0.1), Disc(0.78, 0.76, 0.1), Segment(0.5, 0.22, 0.22, 0.76, 0.035),
                            Segment(0.5, 0.22, 0.78, 0.76, 0.035), Segment(0.22, 0.76, 0.78, 0.76, 0.035)});  // network
    case 131: return Links();                 // link
    case 132: return Union({Segment(0.1, 0.64, 0.3, 0.64, 0.04), Segment(0.3, 0.64, 0.3, 0.3, 0.04), Segment(0.3, 0.3, 0.7, 0.3, 0.04),
                            Segment(0.7, 0.3, 0.7, 0.64, 0.04), Segment(0.7, 0.64, 0.9, 0.64, 0.04), Box(0.4, 0.56, 0.6, 0.72)});  // bypass
    case 133: return User();                  // user
    case 135: return Union({Without(Disc(0.5, 0.38, 0.24), Disc(0.5, 0.38, 0.09)), Triangle(0.3, 0.5, 0.7, 0.5, 0.5, 0.88)});  // pin
    case 136: return Bell();                  // bell
    case 137: return Steps();                 // stepsequencer
    case 35: return Union({Folder(), Segment(0.5, 0.42, 0.5, 0.7, kStroke * 0.6), Triangle(0.36, 0.58, 0.5, 0.72, 0.64, 0.58)});  // load
    case 36: return Disk();                   // save
    case 37: return Union({Disk(), Segment(0.56, 0.62, 0.86, 0.32, 0.05)});  // saveas
    case 82: return Magnifier(1);             // zoomin
    case 83: return Magnifier(2);             // zoomout
    case 84: return Magnifier(0);             // zoomdefault
    case 95: return Globe();                  // www
    case 96: return Letter();                 // mail
    case 134: return SineWave();              // signal
    case 31: return Union({Turned(ChevronRight(), 3), Box(0.22, 0.74, 0.78, 0.82)});  // collapse
    case 33: return Corners();                // fullscreen
    case 14: return Sheets();                 // duplicate
    case 16: return BulletList();             // list
    case 42: return Folder();                 // directory
    case 43: return Union({Folder(), Segment(0.5, 0.44, 0.5, 0.68, kStroke * 0.6), Triangle(0.36, 0.52, 0.5, 0.38, 0.64, 0.52)});
    case 44: return Union({Outline(0.14, 0.36, 0.86, 0.68, 0.07), Disc(0.72, 0.52, 0.05)});  // drive
    case 54: return TurnBack(false);          // undo
    case 55: return TurnBack(true);           // redo
    case 56: return SnapHorizontal();         // snaphorizontal
    case 57: return Turned(SnapHorizontal(), 1);  // snapvertical
    case 61: return Padlock(false);           // lock
    case 62: return Padlock(true);            // unlock
    case 63: return Sheets();                 // clipboardcopy
    case 64: return Clipboard();              // clipboardpaste
    case 48: return Pencil();                 // pencil
    case 109: return Heart(true);             // heartfull
    case 110: return Heart(false);            // heartempty
    case 111: return BulletList();            // presets
    case 112: return DieFive();               // randomize
    case 113: return Cog();                   // process
    case 114: return Sliders();               // settings
    case 121: return Magnifier(0);            // search
    case 45: return Check();                  // ok
    // The cross is inset enough to stay clear of the ring: its ends reach about 0.28 from the
    // centre, and the ring starts at 0.32.
    case 46: return Union({Ring(0.5, 0.5, 0.32, 0.42), Cross(0.35)});  // cancel
    case 65: return Triangle(0.3, 0.2, 0.8, 0.5, 0.3, 0.8);  // play
    case 67: return Union({Box(0.28, 0.22, 0.42, 0.78), Box(0.58, 0.22, 0.72, 0.78)});  // pause
    case 68: return Disc(0.5, 0.5, 0.28);     // record
    case 69: return Union({Box(0.22, 0.22, 0.32, 0.78), Triangle(0.35, 0.2, 0.8, 0.5, 0.35, 0.8)});  // start
    case 70: return Box(0.25, 0.25, 0.75, 0.75);  // stop
    case 71: return Union({Arc(0.5, 0.5, 0.22, 0.32, 0.0, 1.6 * kPi), Triangle(0.5, 0.08, 0.68, 0.18, 0.5, 0.3)});
    case 72: return Union({Triangle(0.5, 0.25, 0.15, 0.5, 0.5, 0.75), Triangle(0.85, 0.25, 0.5, 0.5, 0.85, 0.75)});
    case 73: return Union({Triangle(0.15, 0.25, 0.5, 0.5, 0.15, 0.75), Triangle(0.5, 0.25, 0.85, 0.5, 0.5, 0.75)});
    case 74: return Union({Triangle(0.2, 0.25, 0.62, 0.5, 0.2, 0.75), Box(0.66, 0.25, 0.78, 0.75)});  // nextsong
    case 75: return Union({Box(0.22, 0.25, 0.34, 0.75), Triangle(0.8, 0.25, 0.38, 0.5, 0.8, 0.75)});  // prevsong
    case 89: return Disc(0.5, 0.5, 0.18);     // bullet1
    case 90: return Ring(0.5, 0.5, 0.11, 0.2);  // bullet2
    case 91: return Box(0.34, 0.34, 0.66, 0.66);  // bullet3
    case 92: return Outline(0.18, 0.18, 0.82, 0.82, 0.08);  // checkboxoff
    case 93: return Union({Outline(0.18, 0.18, 0.82, 0.82, 0.08), Check()});
    case 94: return Union({Outline(0.18, 0.18, 0.82, 0.82, 0.08), Box(0.36, 0.36, 0.64, 0.64)});
    // The plain frame with a dot stands in for every index that has no glyph of its own.
    default: return Neutral();
  }
}

// --- element images and message bitmaps

Bytes MessageBitmap(Rgba disc, const Shape& glyph) {
  Canvas c(64, 64);
  // The disc is given in pixels and leaves 2 pixels clear on each side. The glyph below comes in
  // the unit square and therefore needs the scale of 64.
  c.Paint(Disc(32, 32, 30), disc);
  c.Paint(glyph, kText, 64.0);
  return c.Tga();
}

Bytes ControlCheckBox(int32_t state) {
  // On is a tick in the frame, so that it reads as checked beside the
  // grayed (partial) state's small square and the bare frame of off.
  const Shape tick = Union({Segment(1.9, 4.1, 3.4, 5.7, 0.75), Segment(3.4, 5.7, 6.3, 2.2, 0.75)});
  // State 0 is off and 1 is on; any other value draws the grayed box.
  Shape s = state == 0   ? Outline(0, 0, 8, 8, 1)
            : state == 1 ? Union({Outline(0, 0, 8, 8, 1), tick})
                         : Union({Outline(0, 0, 8, 8, 1), Box(2.5, 2.5, 5.5, 5.5)});
  // This is a mask without colours, unlike the other pictures that ResourceImage hands out.
  return MaskStream(8, 8, RenderMask(s, 8, 8, 1.0));
}

// The border is painted first as a full box and the face over it one pixel smaller, which leaves a
// one-pixel rim. The face's corner radius is one less too, so the rim keeps its width round the
// corners.
Bytes Button(bool clicked) {
  Canvas c(78, 26);
  c.Paint(RoundBox(0, 0, 78, 26, 4), kBorder);
  c.Paint(RoundBox(1, 1, 77, 25, 3), clicked ? kHighlight : kLight);
  return c.Tga();
}

// A box (check box) or a disc (radio button) at the left, 22 high.
Bytes CheckOrRadio(bool radio, int32_t state) {
  // Both kinds sit in the left 22 pixels, and the rest of the width stays transparent. State 1
  // adds the highlighted mark and state 2 the light one; any other state leaves the frame empty.
  Canvas c(36, 22);
  if (radio) {
    c.Paint(Disc(11, 11, 9), kBorder);
    c.Paint(Disc(11, 11, 8), kDark);
    if (state == 1) c.Paint(Disc(11, 11, 4.5), kHighlight);
    if (state == 2) c.Paint(Disc(11, 11, 4.5), kLight);
  } else {
    c.Paint(RoundBox(2, 2, 20, 20, 2), kBorder);
    c.Paint(RoundBox(3, 3, 19, 19, 1.5), kDark);
    // Check is drawn in the unit square, hence the scale of 22; the other shapes here are in
    // pixels.
    if (state == 1) c.Paint(Check(), kHighlight, 22.0);
    if (state == 2) c.Paint(Box(7, 7, 15, 15), kLight);
  }
  return c.Tga();
}

// Part 0 is the empty track and any other value the filled one. Both use the same bar, so that the
// filled picture fits exactly over the empty one. The upright form swaps the sides.
Bytes Tracker(bool vertical, int32_t part) {
  const int32_t w = vertical ? 46 : 49, h = vertical ? 49 : 46;
  Canvas c(w, h);
  const Shape bar = vertical ? RoundBox(20, 2, 26, 47, 3) : RoundBox(2, 20, 47, 26, 3);
  c.Paint(bar, part == 0 ? kBorder : kHighlight);
  // Only the empty track gets a dark groove inside its border; the filled part stays one flat
  // colour.
  if (part == 0) c.Paint(vertical ? RoundBox(21, 3, 25, 46, 2) : RoundBox(3, 21, 46, 25, 2), kDark);
  return c.Tga();
}

Bytes TrackerPointer(bool vertical) {
  const int32_t w = vertical ? 38 : 36, h = vertical ? 36 : 38;
  Canvas c(w, h);
  c.Paint(vertical ? RoundBox(4, 8, 34, 28, 5) : RoundBox(8, 4, 28, 34, 5), kBorder);
  c.Paint(vertical ? RoundBox(5, 9, 33, 27, 4) : RoundBox(9, 5, 27, 33, 4), kLight);
  // The white line marks the middle of the handle, across the direction in which the tracker runs.
  c.Paint(vertical ? Box(6, 17, 32, 19) : Box(17, 6, 19, 32), kText);
  return c.Tga();
}

Bytes ProgressBar(bool selector) {
  Canvas c(50, 50);
  if (selector) {
    // The filled part starts 3 pixels in from every edge, and the margin stays transparent.
    c.Paint(RoundBox(3, 3, 47, 47, 3), kHighlight);
  } else {
    c.Paint(RoundBox(0, 0, 50, 50, 4), kBorder);
    c.Paint(RoundBox(1, 1, 49, 49, 3), kDark);
  }
  return c.Tga();
}

// The background disc or the value arc (three quarters, from the lower
// left) of a knob or rotator of side `side`.
Bytes Dial(int32_t side, bool arc, bool inDisplay) {
  Canvas c(side, side);
  // Half the side serves as both the centre and the unit for all radii, so a knob of 88 and a
  // rotator of 140 get the same drawing at two sizes.
  const double m = side / 2.0;
  if (arc) {
    // The arc runs from 1.25 pi (lower left) to the top, and the next line carries it on to 0.75
    // pi (lower right): 270 degrees in all, in two pieces because Arc cannot cross the top.
    c.Paint(Arc(m, m, m * 0.78, m * 0.95, 1.25 * kPi, 2 * kPi), inDisplay ? kText : kHighlight);
    c.Paint(Arc(m, m, m * 0.78, m * 0.95, 0.0, 0.75 * kPi), inDisplay ? kText : kHighlight);
  } else {
    // The disc ends at 0.74 of the half side and the arc starts at 0.78, so the two pictures do
    // not touch when laid over each other: 32.6 against 34.3 pixels for side 88.
    c.Paint(Disc(m, m, m * 0.74), kBorder);
    c.Paint(Disc(m, m, m * 0.72), inDisplay ? kDark : kLight);
    // A short white mark below the rim, pointing straight up.
    c.Paint(Segment(m, m * 0.35, m, m * 0.6, m * 0.04), kText);
  }
  return c.Tga();
}

Bytes Splitter() {
  Canvas c(2, 2);
  c.Paint(Box(0, 0, 2, 2), kBorder);
  return c.Tga();
}

}  // namespace

// Ids are compared exactly, including their case. The three "controlcheckbox" ids give a mask
// stream and all the others a TGA, so a caller must know which kind it asked for.
Bytes ResourceImage(const std::string& id) {
  if (id == "bitmapyes") return MessageBitmap(kGreen, Check());
  if (id == "bitmapno") return MessageBitmap(kRed, Cross(0.3));
  if (id == "bitmapnotice") return MessageBitmap(kBlue, Info());
  if (id == "bitmapquestion") return MessageBitmap(kBlue, Question());
  if (id == "bitmapexclamation") return MessageBitmap(kOrange, Exclamation());
  if (id == "controlcheckboxoff") return ControlCheckBox(0);
  if (id == "controlcheckboxon") return ControlCheckBox(1);
  if (id == "controlcheckboxgrayed") return ControlCheckBox(2);
  if (id == "buttonimagenormal") return Button(false);
  if (id == "buttonimageclicked") return Button(true);
  if (id == "checkboxonnormal") return CheckOrRadio(false, 1);
  if (id == "checkboxoffnormal") return CheckOrRadio(false, 0);
  if (id == "checkboxgrayednormal") return CheckOrRadio(false, 2);
  if (id == "radiobuttononnormal") return CheckOrRadio(true, 1);
  if (id == "radiobuttonoffnormal") return CheckOrRadio(true, 0);
  if (id == "radiobuttongrayednormal") return CheckOrRadio(true, 2);
  if (id == "trackerimagenormal") return Tracker(false, 0);
  if (id == "trackerselectornormal") return Tracker(false, 1);
  if (id == "trackerpointernormal") return TrackerPointer(false);
  if (id == "vtrackerimagenormal") return Tracker(true, 0);
  if (id == "vtrackerselectornormal") return Tracker(true, 1);
  if (id == "vtrackerpointernormal") return TrackerPointer(true);
  if (id == "progressbarimagenormal") return ProgressBar(false);
  if (id == "progressbarselectornormal") return ProgressBar(true);
  if (id == "knobimagearcnormal") return Dial(88, true, false);
  if (id == "knobimagebackgroundnormal") return Dial(88, false, false);
  if (id == "knobindisplayimagearcnormal") return Dial(88, true, true);
  if (id == "knobindisplayimagebackgroundnormal") return Dial(88, false, true);
  if (id == "rotatorimagearcnormal") return Dial(140, true, false);
  if (id == "rotatorimagebackgroundnormal") return Dial(140, false, false);
  if (id == "rotatorindisplayimagearcnormal") return Dial(140, true, true);
  if (id == "rotatorindisplayimagebackgroundnormal") return Dial(140, false, true);
  if (id == "splittervimagenormal" || id == "splitterhimagenormal") return Splitter();
  // An unknown id stops with an exception that names it, rather than giving an empty picture.
  throw std::runtime_error("no picture for the resource id " + id);
}

// Gives a mask of 26 x 26 when side is 26 and one of 13 x 13 for any other value.
Bytes IconMask(int32_t index, int32_t side) {
  // The small set is the large one reduced: each pixel the mean of 2 x 2.
  const std::vector<uint8_t> large = RenderMask(IconShape(index), 26, 26, 26.0);
  if (side == 26) return MaskStream(26, 26, large);
  std::vector<uint8_t> small(13 * 13);
  for (int32_t y = 0; y < 13; ++y)
    for (int32_t x = 0; x < 13; ++x) {
      // Small pixel (x, y) takes the columns 2x and 2x + 1 of the rows 2y and 2y + 1: (1, 0) reads
      // columns 2 and 3 of rows 0 and 1.
      const int32_t sum = large[static_cast<size_t>(2 * y * 26 + 2 * x)] + large[static_cast<size_t>(2 * y * 26 + 2 * x + 1)] +
                          large[static_cast<size_t>((2 * y + 1) * 26 + 2 * x)] +
                          large[static_cast<size_t>((2 * y + 1) * 26 + 2 * x + 1)];
      // Adding 2 before the division rounds to nearest. Four full pixels give (1020 + 2) / 4 =
      // 255, so the result always fits a byte.
      small[static_cast<size_t>(y * 13 + x)] = static_cast<uint8_t>((sum + 2) / 4);
    }
  return MaskStream(13, 13, small);
}

Bytes CursorImage(int32_t index) {
  // Index 15 uses the picture and the hot spot of 14, so this must come before the table is read.
  if (index == 15) index = 14;
  // The index is used as it comes and has to lie within the table.
  const HotSpot h = kCursorHotSpots[index];
  // The hot spot is in pixels, and every shape below is laid out from it, so moving it in the
  // table moves the drawing along with it.
  const double x = h.x, y = h.y;
  Shape shape;
  if (index == 0 || index == 14) {
    // The arrow, tip at the hot spot.
    shape = Union({Triangle(x, y, x, y + 22, x + 16, y + 16), Segment(x + 6, y + 14, x + 11, y + 26, 2.2)});
  } else if (index == 4 || index == 6 || index == 8 || index == 13) {
    // A pointer from the top: a narrow triangle with its tip at the hot spot.
    shape = Union({Triangle(x, y, x - 7, y + 16, x + 7, y + 16), Segment(x, y + 12, x, y + 26, 2.5)});
  } else {
    // A cross centred on the hot spot.
    shape = Union({Segment(x - 10, y, x + 10, y, 1.5), Segment(x, y - 10, x, y + 10, 1.5), Ring(x, y, 4, 6)});
  }
  Canvas c(kCursorSide, kCursorSide);
  // A black rim around the white shape, so the cursor shows on any ground.
  const Shape rim = [shape](double px, double py) {
    // Asks the shape at nine places, the point itself and its neighbours 1.5 pixels away, which
    // makes it grow by that much on every side. The steps -1.5, 0 and 1.5 are exact in floating
    // point, so the loops do reach the last one.
    for (double dy = -1.5; dy <= 1.5; dy += 1.5)
      for (double dx = -1.5; dx <= 1.5; dx += 1.5)
        if (shape(px + dx, py + dy)) return true;
    return false;
  };
  // The rim also covers the shape's own area, so it must be painted first; the other way round the
  // cursor would be all black.
  c.Paint(rim, FromWord(0x000000FF));
  c.Paint(shape, kText);
  return c.Tga();
}

// Makes a zlib stream at the highest compression level. The original length is not stored with it,
// so whoever unpacks it has to learn that elsewhere.
Bytes Deflate(const Bytes& bytes) {
  // The bound is the most the packed data can take, even when it does not shrink at all. compress2
  // then replaces size with the length it really wrote.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("zlib failed");
  // Cuts off the unused end of the buffer, which would otherwise follow the stream as extra zero
  // bytes.
  out.resize(size);
  return out;
}

}  // namespace zstyleart
