// The one drawing interface of the GUI: controls, styles, graphs, editors
// and the text renderer paint only through a ZDrawer and ask it for their
// style's icons, bitmaps, fonts, colours and sizes. It has 48 slots:
//
//   0        destructor (drawers own nothing: bitmaps, controls, styles and
//            inner drawers belong to others)
//   1, 2     GetWidth, GetHeight: the drawing surface
//   3 - 12   style queries for the painted control and its state flags:
//            GetIcon, GetStyleBitmap, GetFont (-1: the control's font),
//            GetColor, AdjustColor, GetMetric, ScaleX, ScaleY,
//            GetStateFlags, SetStateFlags
//   13, 14   GetClipRect, SetClipRect (inclusive; clamped to the surface)
//   15 - 47  drawing: PatBlt, BitBlt, AlphaMask, StretchBlt (integer and
//            fractional destination), AlphaMask and BitBlt by reference
//            (they call 17 and 16), StretchBltH, StretchBltV, RotatedBlt,
//            StretchBltArc, AlignedTextOut, LineTo, Line, LineToF (to a
//            point, between two, and the end of a run), Rectangle,
//            FillRectangle, FillRectangleGradient, RoundRectangle,
//            FillRoundRectangle, Circle, FillCircle, FillTriangle, PolyLine,
//            PolyLineF, FillPolygon (integer and fractional points),
//            PaintHorizontalPolyLine, PaintHorizontalGraph,
//            PaintHorizontalIntervalGraph, SetPixel
//
// Rectangles and points are taken by value: a slot moves or clips its own
// copy. Geometry is never an error: what lies outside the clip, empty
// rectangles and empty sources draw nothing; only FillRectangle and
// FillRectangleGradient accept corners in either order. A draw mode outside
// 1 to 26 draws nothing. No drawing slot raises to its caller.
//
// The class is usable from headers alone (every slot pure virtual, the
// destructor defaulted here), so libraries below graphics can paint
// through it without linking graphics.
//
// One thread at a time: the thread that paints, or the owner of a local
// drawer. No locks.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZColor.h"

// How a drawn colour or source pixel combines with the target pixel; the
// arithmetic of each mode is in graphics/ZPixelKernels.h. Style documents
// name the modes by the texts of kDrawModeNames. None, and any value outside
// 1 to 26, draws nothing.
enum ZDrawMode : int32_t {
  kDrawNone = 0,
  kDrawAlphaBlend = 1,
  kDrawCombine = 2,
  kDrawModulate = 3,
  kDrawScreen = 4,
  kDrawModulateScreen = 5,
  kDrawScreenModulate = 6,
  kDrawColor = 7,
  kDrawColorWithSaturation = 8,
  kDrawColorMulSaturation = 9,
  kDrawCopyS = 10,
  kDrawCopyV = 11,
  kDrawCopy = 12,
  kDrawOverlay = 13,
  kDrawInvert = 14,
  kDrawAdd = 15,
  kDrawSubtract = 16,
  kDrawAverage = 17,
  kDrawMin = 18,
  kDrawMax = 19,
  kDrawLighten = 20,
  kDrawDarken = 21,
  kDrawDifference = 22,
  kDrawIncContrast = 23,
  kDrawDecContrast = 24,
  kDrawLightenByContrast = 25,
  kDrawDarkenByContrast = 26,
};

inline constexpr int32_t kDrawModeCount = 27;  // None and the 26 that draw
inline constexpr const char* kDrawModeNames[kDrawModeCount] = {
    "None",       "AlphaBlend", "Combine",    "Modulate",          "Screen",
    "ModulateScreen", "ScreenModulate", "Color", "ColorWithSaturation", "ColorMulSaturation",
    "CopyS",      "CopyV",      "Copy",       "Overlay",           "Invert",
    "Add",        "Subtract",   "Average",    "Min",               "Max",
    "Lighten",    "Darken",     "Difference", "IncContrast",       "DecContrast",
    "LightenByContrast", "DarkenByContrast"};

constexpr bool IsDrawingMode(int32_t mode) { return mode >= kDrawAlphaBlend && mode <= kDrawDarkenByContrast; }

struct ZPoint;
struct ZPointF;

// A rectangle of whole pixels; right and bottom are inside it. Empty when
// right < left or bottom < top; (0, 0, -1, -1) is the canonical empty one.
// Width and Height are the 32-bit counts of a rectangle that fits a bitmap;
// the 64-bit forms hold for any corners.
struct ZRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  bool IsEmpty() const { return right < left || bottom < top; }
  int32_t Width() const { return right + 1 - left; }
  int32_t Height() const { return bottom + 1 - top; }
  int64_t Width64() const { return int64_t{right} + 1 - left; }
  int64_t Height64() const { return int64_t{bottom} + 1 - top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // The same pixels with left <= right and top <= bottom.
  static ZRect Normalized(ZRect r) {
    if (r.right < r.left) {
      const int32_t t = r.left;
      r.left = r.right;
      r.right = t;
    }
    if (r.bottom < r.top) {
      const int32_t t = r.top;
      r.top = r.bottom;
      r.bottom = t;
    }
    return r;
  }
  static ZRect Intersect(const ZRect& a, const ZRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom};
  }
  bool operator==(const ZRect&) const = default;

  // The part of the segment a-b inside this rectangle (graphics/ZLineClip.cpp):
  // true with a and b moved onto it and a.x <= b.x; false when none is
  // left (the points may then be swapped or partly moved), and at once,
  // with the points untouched, when the rectangle is empty. The points are
  // cut left, then right, then top, then bottom; each cut's product is
  // exact for any int32 corners and its quotient truncates toward zero.
  bool ClipLine(ZPoint& a, ZPoint& b) const;
};

// The same corners in fractional coordinates.
struct ZRectF {
  double left = 0.0;
  double top = 0.0;
  double right = -1.0;
  double bottom = -1.0;
  bool operator==(const ZRectF&) const = default;

  // The same cut in doubles for the anti-aliased lines; false at once, the
  // points untouched, when the rectangle is narrower or lower than 1e-10.
  // Ends that are not finite stay not finite (callers refuse them).
  bool ClipLine(ZPointF& a, ZPointF& b) const;
};

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ZPoint&) const = default;
};

// A fractional point; whole numbers are pixel centres.
struct ZPointF {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const ZPointF&) const = default;
};

// The line description of the line operations. The software drawer draws
// one-pixel lines and ignores the width.
struct ZPen {
  ZColor color;
  int32_t width = 1;
  ZDrawMode mode = kDrawAlphaBlend;
};

// The point lists of the polygon and graph slots.
using ZPointArray = ZArray<ZPoint, 32>;
using ZPointFArray = ZArray<ZPointF, 32>;

class ZAlphaMask;
class ZBitmap;
class ZFont;
class ZString;

// The style-element painters' types (graphics/ZBitmapLayout.h,
// graphics/ZGeneratedRectangle.h).
enum ZBitmapFill : uint8_t;
enum ZGradientType : int32_t;
struct ZGeneratedRectangle;

class ZDrawer {
 public:
  virtual ~ZDrawer() = default;

  // --- surface (1, 2)
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;

  // --- style queries (3 to 12), for the painted control and its state
  virtual ZAlphaMask* GetIcon(int32_t index) = 0;
  virtual ZBitmap* GetStyleBitmap(int32_t index) = 0;
  // Index -1: the painted control's font (font 0 without a control).
  virtual ZFont* GetFont(int32_t index) = 0;
  virtual ZColor GetColor(int32_t index) = 0;
  // The colour as the style shows it in the control's state.
  virtual ZColor AdjustColor(ZColor color) = 0;
  virtual int32_t GetMetric(int32_t index) = 0;
  // Lengths in interface scale.
  virtual int32_t ScaleX(int32_t length) = 0;
  virtual int32_t ScaleY(int32_t length) = 0;
  virtual uint8_t GetStateFlags() const = 0;
  virtual void SetStateFlags(uint8_t flags) = 0;

  // --- clipping (13, 14), in this drawer's coordinates
  virtual ZRect GetClipRect() const = 0;
  virtual void SetClipRect(ZRect rect) = 0;

  // --- blits and masks (15 to 25); alpha is the global alpha
  // The pattern repeated from dst's top-left corner.
  virtual void PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) = 0;
  virtual void BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) = 0;
  // The colour through an 8-bit coverage mask: glyphs and icons.
  virtual void AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) = 0;
  virtual void StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) = 0;
  // Software drawer: corners rounded to nearest (halves to even), then 18.
  virtual void StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) = 0;
  // Every drawer: slot 17 with the same values.
  virtual void AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color,
                         ZDrawMode mode) = 0;
  // Every drawer: slot 16 with the same values.
  virtual void BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha,
                      ZDrawMode mode) = 0;
  // Columns scaled onto dst's width, rows repeated (and the other way).
  virtual void StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) = 0;
  virtual void StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) = 0;
  virtual void RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                          ZDrawMode mode) = 0;
  virtual void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                             uint8_t alpha, ZDrawMode mode) = 0;

  // --- text (26): the rectangle as given; the origin and the halo are the
  // caller's
  virtual void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                              ZDrawMode mode) = 0;

  // --- lines (27 to 31)
  virtual void LineTo(ZPoint to, ZPen pen) = 0;
  virtual void Line(ZPoint from, ZPoint to, ZPen pen) = 0;
  virtual void LineToF(ZPointF to, ZPen pen) = 0;
  virtual void LineToF(ZPointF from, ZPointF to, ZPen pen) = 0;
  // Ends the line run: the next LineTo or LineToF only sets its start.
  virtual void LineToF() = 0;

  // --- rectangles and shapes (32 to 39)
  virtual void Rectangle(ZRect rect, ZColor color, ZDrawMode mode) = 0;
  virtual void FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) = 0;
  // Direction 1: color1 at the left edge to color2 at the right; any
  // other: top to bottom.
  virtual void FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction,
                                     ZDrawMode mode) = 0;
  virtual void RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) = 0;
  virtual void FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) = 0;
  virtual void Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) = 0;
  virtual void FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) = 0;
  virtual void FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) = 0;

  // --- point lists (40 to 46); every point moved by origin
  virtual void PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) = 0;
  virtual void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) = 0;
  virtual void FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) = 0;
  virtual void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) = 0;
  // A graph curve through points given left to right.
  virtual void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) = 0;
  // The area between the curve (color1) and the row baseY (color2).
  virtual void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2,
                                    ZDrawMode mode, ZPoint origin) = 0;
  // The band between two curves.
  virtual void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                            ZDrawMode mode, ZPoint origin) = 0;

  // --- one pixel (47): the colour word written where the clip allows
  virtual void SetPixel(ZPoint point, ZColor color) = 0;

  // --- helpers on any drawer (defined in graphics, which links them)

  // FillRectangleGradient's strips through this drawer's own slots: the
  // clip (GetClipRect) and one FillRectangle per column (direction 1) or
  // row (any other) of rect that lies inside it. The strip at column i
  // has t = ((i - left) * 255) / max(right - left, 1), formed in 64 bits,
  // and the colour color1 at t = 0, color2 at t = 255, else every byte
  // (alpha too) (c2 * t + c1 * (255 - t)) >> 8. rect must be in order.
  void FillGradientStrips(ZRect rect, ZColor color1, ZColor color2, int32_t direction, ZDrawMode mode);

  // The text of every caller, on any drawer: nothing for a colour of alpha
  // 0 or a font without a loaded instance; otherwise the rectangle moved
  // by this drawer's origin (once: slot 26 of an offset drawer adds
  // nothing more), the halo first when textHalo gives it strength s =
  // ((colour alpha + 1) * textHalo) >> 8 above 0 and the font's line
  // height is at least 11 (slot 26 with the rectangle moved one pixel
  // right and down, the inverse of the colour's red, green and blue, alpha
  // s), then slot 26 with the text itself. Raises nothing.
  void DrawAlignedText(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color, ZDrawMode mode);

  // --- style-element painters on any drawer: slot calls only, so they
  // work on the software, GPU, offset and control drawers alike. Their
  // corner and border arithmetic is formed in 64 bits and saturated to
  // int32 before it reaches a slot, which clips. They never hand an empty
  // rectangle to FillRectangle or FillRectangleGradient (which would draw
  // it with its corners swapped). None allocates, except DrawMaskFitted
  // when the mask's coloured bitmap is built for a new colour.

  // Part of an 8-bit mask (source, inclusive) fitted into target in the
  // colour (graphics/ZDrawerMaskFitted.cpp). Spans are right - left and
  // bottom - top. The natural spans are the source's, or size - 1 when
  // size has no negative component. Nothing is drawn for a null mask, a
  // natural span below 1 or a target with right <= left or bottom <= top.
  // Spans larger than the target's are shrunk with the aspect kept
  // (integer arithmetic). Flags: 4 full width, else 1 left, 2 right,
  // neither centred; 0x20 full height, else 8 top, 0x10 bottom, neither
  // centred. Unscaled (spans still the source's) through slot 17, else the
  // mask's coloured bitmap stretched through slot 18 at alpha 255.
  void DrawMaskFitted(ZRect target, ZAlphaMask* mask, ZRect source, uint32_t flags, ZColor color, ZDrawMode mode,
                      ZPoint size = ZPoint{-1, -1});
  // Part of a bitmap (source, inclusive) fitted into target the same way
  // (graphics/ZDrawerBitmapFitted.cpp): shrunk, never enlarged, with the
  // aspect kept, placed by the same flags. Unscaled through slot 16, else
  // stretched through slot 18; alpha and mode passed on. Nothing for a
  // null bitmap, a natural span below 1 or a target span below 1.
  void DrawBitmapFitted(ZRect target, const ZBitmap* bitmap, ZRect source, uint32_t flags, uint8_t alpha,
                        ZDrawMode mode, ZPoint size = ZPoint{-1, -1});

  // Bitmap layouts (graphics/ZDrawerBitmapLayout.cpp; the fills are in
  // graphics/ZBitmapLayout.h). One part: nothing for a bitmap without
  // pixels or a fill with bit 2 set; fills 0 to 3 through slot 18, 23, 22
  // and 15; any other fill raises ZException "Invalid bitmap layout flags
  // specified for processing." to the caller.
  void PaintBitmapPart(ZRect dst, const ZBitmap* bitmap, ZRect srcRect, ZBitmapFill fill, uint8_t alpha,
                       ZDrawMode mode);
  // srcRect painted into dst as nine parts: corners of cornerSize source
  // pixels kept (one BitBlt each) or, when dst is too small or the scale
  // is not 1, stretched at the scale min(cornerScale, dst span / twice the
  // corner); edges and centre by their fills. A dst of srcRect's size with
  // no corners or scale 1 is one BitBlt. Returns the scale the corners
  // were drawn at (1.0 when the layout drew none of its own). An invalid
  // fill raises as PaintBitmapPart does, after the parts before it.
  double PaintBitmapLayout(ZRect dst, const ZBitmap* bitmap, ZRect srcRect, ZPoint cornerSize,
                           ZBitmapFill centreFill, ZBitmapFill topBottomFill, ZBitmapFill leftRightFill,
                           uint8_t alpha, ZDrawMode mode, double cornerScale);
  // The whole bitmap stretched onto size.x x size.y pixels whose top-left
  // is centre less half the size (halves truncated toward zero).
  void StretchBitmapCentered(ZPoint centre, const ZBitmap* bitmap, ZPoint size, uint8_t alpha, ZDrawMode mode);
  // The bitmap scaled to rect's width with its aspect kept, from rect's
  // top. With keptRows > 0 the last keptRows source rows (at most all of
  // them) are held back and stretched over what the picture leaves of
  // rect; without, that rest is filled with the colour at alpha
  // ((a + 1) * alpha) >> 8. A bitmap without pixels draws nothing.
  void PaintBitmapFitWidth(ZRect rect, const ZBitmap* bitmap, int32_t keptRows, ZColor color, uint8_t alpha,
                           ZDrawMode mode);

  // Generated rectangles (graphics/ZDrawerGeneratedRectangle.cpp; the
  // record and its types are in graphics/ZGeneratedRectangle.h).
  // Two-colour fills by gradient type: halves split at the middle row
  // (t + b) / 2 or column (l + r) / 2; an unknown type fills nothing.
  void FillRectangleGradientByType(ZRect rect, ZColor color1, ZColor color2, ZGradientType type, ZDrawMode mode);
  // Edge colour to middle colour in the first half, back in the second:
  // halves of rows with direction 2, else halves of columns, each half a
  // slot-34 gradient of that direction.
  void FillRectangleMirroredGradient(ZRect rect, ZColor edgeColor, ZColor middleColor, int32_t direction,
                                     ZDrawMode mode);
  // The border bars of width r.lineWidth in the border colour and mode:
  // left and right bars shortened by inset at both ends, top and bottom
  // bars shortened by inset at both sides.
  void PaintSideBorders(const ZGeneratedRectangle& r, int32_t inset, bool left, bool right);
  void PaintTopBottomBorders(const ZGeneratedRectangle& r, int32_t inset, bool top, bool bottom);
  // The rectangle from its numbers: fill, border and corner shape. The
  // point lists stay in their inline room; "Round exterior" narrows the
  // clip through a ZClipGuard and gives it back, also when an exception
  // passes.
  void PaintGeneratedRectangle(const ZGeneratedRectangle& r);

  // --- the data every drawer keeps (filled by whoever makes the drawer)

  // Where a forwarding drawer passes its calls: the inner drawer of an
  // offset drawer, the style drawer of a window's drawer. Not owned.
  ZDrawer* forward = nullptr;
  // Added to positions by an offset drawer, and to the text rectangle by
  // the text helper on any drawer.
  ZPoint origin;
  // When not 0, the offset drawer's width and height.
  int32_t overrideWidth = 0;
  int32_t overrideHeight = 0;
  // Strength of the inverse-colour copy the text helper draws one pixel
  // right of and below text; 0 draws none.
  uint8_t textHalo = 0;
};
