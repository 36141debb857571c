// What a graph needs of the drawer it paints with: a style colour by its
// index, the clip rectangle, pixel sizes at the drawer's resolution, dots,
// polylines and the two area fills of a curve.
//
//   StyleColor            the style's colour of an index
//   GetClip, SetClip      the clip rectangle, edges inclusive
//   ScaleSize             a size in pixels at the drawer's resolution
//   DrawDot               a round dot of a size centred on a point
//   DrawPolyline          the points joined by a line of a width
//   FillBelowPolyline     the area between the points and the row baseY
//   FillBetweenPolylines  the area between two point lists of one count
//
// The drawer of a window is used on the user-interface thread only.
#pragma once

#include <cstdint>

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

// A rectangle of whole pixels; right and bottom are inside it.
struct ZRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  bool IsEmpty() const { return right < left || bottom < top; }
  int32_t Width() const { return right + 1 - left; }
  static ZRect Intersect(const ZRect& a, const ZRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom};
  }
  bool operator==(const ZRect&) const = default;
};

struct ZPointD {
  double x = 0.0;
  double y = 0.0;
};

class ZDrawer {
 public:
  virtual ~ZDrawer() = default;

  virtual ZColor StyleColor(int32_t index) = 0;
  virtual ZRect GetClip() const = 0;
  virtual void SetClip(const ZRect& clip) = 0;
  virtual int32_t ScaleSize(int32_t pixels) const = 0;
  virtual void DrawDot(double x, double y, int32_t size, ZColor color) = 0;
  virtual void DrawPolyline(const ZPointD* points, int32_t count, ZColor color, int32_t width) = 0;
  virtual void FillBelowPolyline(const ZPointD* points, int32_t count, int32_t baseY, ZColor color) = 0;
  virtual void FillBetweenPolylines(const ZPointD* upper, const ZPointD* lower, int32_t count, ZColor color) = 0;
};
