// Painting textured elements: the state look chosen by the control's
// flags, the layer chosen by size, its bitmap (colourised per control
// colour through a small cache), drawn in one of five ways, then the
// generated rectangle. User-interface thread, inside a window's paint.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapLayout.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZGeneratedRectangle.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZTexturedElement.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedState.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// An arc from (nearly) 0 to (nearly) 1 is the whole frame.
constexpr double kWholeArcLow = 0.0001;
constexpr double kWholeArcHigh = 0.9999;
// (alpha + 1) x a for alpha and a both 255: the only product that keeps a
// Copy over the layer opaque.
constexpr int32_t kOpaqueProduct = 65280;

// Adding 1 makes 255 neutral: alpha 255 returns `by` unchanged (256 x by / 256), and alpha 127
// with by 255 gives 128 x 255 / 256 = 127. An alpha of 0 always gives 0.
uint8_t ScaleAlpha(int32_t alpha, int32_t by) { return static_cast<uint8_t>(((alpha + 1) * by) >> 8); }

// The frame of an n-frame strip that a value shows: (n - 1) x value to the
// nearest integer, halves to even, kept inside the strip (not a number: 0).
int32_t StripFrame(int32_t frames, double value) {
  // With 5 frames a value of 0.625 scales to 2.5 and shows frame 2, under the default rounding
  // mode.
  const double scaled = std::nearbyint((frames - 1) * value);
  // The negated comparison catches negative values and not-a-number in one test.
  if (!(scaled > 0.0)) return 0;
  // The upper bound is checked while the number is still a double, because converting an infinite
  // or huge value to an integer is undefined.
  return scaled >= frames - 1 ? frames - 1 : static_cast<int32_t>(scaled);
}

// The fill's end colour: its brightness moved by the gradient step, down
// from bright colours and up from dark ones.
ZColor GradientEnd(ZColor fill, int32_t gradient) {
  if (gradient <= 0) return fill;
  const int32_t m = std::max({fill.Red(), fill.Green(), fill.Blue()});
  // The brightest channel stands for brightness. With a step of 16, 200 becomes 184 and 100
  // becomes 116; 128 itself moves down.
  const int32_t l = m >= 128 ? std::max(m - gradient, 0) : std::min(m + gradient, 255);
  ZColor end = fill;
  // Black has no channel ratios to keep, and scaling it would divide by zero, so it becomes a grey
  // of the new brightness.
  if (m == 0) {
    end.SetRGB(static_cast<uint8_t>(l), static_cast<uint8_t>(l), static_cast<uint8_t>(l));
  } else {
    // Scaling all channels by l / m keeps the hue: (200, 100, 50) with step 16 becomes (184, 92,
    // 46). No channel exceeds m, so no result exceeds l. The alpha stays the fill's.
    end.SetRGB(static_cast<uint8_t>(fill.Red() * l / m), static_cast<uint8_t>(fill.Green() * l / m),
               static_cast<uint8_t>(fill.Blue() * l / m));
  }
  return end;
}

void ColorizeTowards(ZColor& color, ZColor tint, int32_t amount, const ZColorChange& settings) {
  // The tint is a by-value parameter, so the caller can reuse its own for the next colour. A tint
  // alpha of 255 with amount 128 gives strength 128.
  tint.SetAlpha(static_cast<uint8_t>(((tint.Alpha() + 1) * (amount & 0xFF)) >> 8));
  ZColor::Colorize(color, tint, settings.colorizeWithSaturation != 0, settings.withBrightness != 0,
                   settings.algorithm);
}

}  // namespace

const ZBitmap& ZTexturedLayer::ColorizedBitmap(ZColor color, const ZColorChange& settings) {
  for (int32_t i = 0; i < copies.Count(); ++i) {
    // The whole word includes alpha, so equal RGB at another alpha gets its own copy. The settings
    // are not part of the key: callers must pass the same ones for a layer each time, as the state
    // does with its own colour change.
    if (copies[i]->color != color.Word()) continue;
    ZColorizedCopy* hit = copies[i];
    // Only the pointer moves to the front; the record is not deleted, so its bitmap can be
    // returned.
    copies.RemoveAt(i, true);
    copies.InsertAt(0, hit);
    return hit->bitmap;
  }
  auto copy = std::make_unique<ZColorizedCopy>();
  copy->color = color.Word();
  copy->bitmap = bitmap;
  ZColorFilter filter;
  filter.colorizeEnable = true;
  filter.colorize = color;
  // Settings amount 128 with a colour alpha of 127 gives 128 x 128 / 256 = 64.
  filter.colorize.SetAlpha(static_cast<uint8_t>(((settings.byColorize & 0xFF) * (color.Alpha() + 1)) >> 8));
  filter.colorizeSaturation = settings.colorizeWithSaturation != 0;
  filter.colorizeBrightness = settings.withBrightness != 0;
  filter.colorizeAlgorithm = settings.algorithm;
  copy->bitmap.ApplyColorFilter(filter);
  // Room is made before inserting, so the list never passes the limit. The last entry is the one
  // unused for longest; deleting it ends the life of any reference returned for it earlier.
  while (copies.Count() >= kMaxColorizedCopies) {
    delete copies[copies.Count() - 1];
    copies.RemoveAt(copies.Count() - 1, true);
  }
  copies.InsertAt(0, copy.get());
  return copy.release()->bitmap;
}

void ZTexturedState::ColorizeRectangle(const ZControl* control, ZColor& fill, ZColor& outline) const {
  if (control == nullptr) return;
  const ZColor tint = control->GetColorize();
  // A control colour with alpha 0 means no colourising, whatever the amounts say.
  if (tint.Alpha() == 0) return;
  if (colorChange.byColorize > 0) ColorizeTowards(fill, tint, colorChange.byColorize, colorChange);
  if (colorChange.rectByColorize > 0) ColorizeTowards(outline, tint, colorChange.rectByColorize, colorChange);
}

ZTexturedLayer* ZTexturedState::LayerFor(int64_t w, int64_t h) const {
  // A lone layer is used even when the target is smaller than its minimal size.
  if (layers.Count() == 1) return layers[0];
  // List order decides: with minimums 20 x 20 and then 1 x 1, a 50 x 50 target takes the first
  // layer and a 10 x 10 target the second. In the reverse order the larger layer would never be
  // chosen.
  for (ZTexturedLayer* candidate : layers)
    if (candidate->minW <= w && candidate->minH <= h) return candidate;
  return nullptr;
}

ZColor ZTexturedState::FaceColor(const ZControl* control) const {
  const int64_t w = control != nullptr ? control->Width() : 0;
  const int64_t h = control != nullptr ? control->Height() : 0;
  // Without a control the size is 0 x 0, which only a lone layer or one with minimums of 0 or less
  // accepts.
  ZTexturedLayer* layer = LayerFor(w, h);
  if (layer == nullptr || value != nullptr) return ZColor();
  const ZColor tint = control != nullptr ? control->GetColorize() : ZColor();
  const ZBitmap& bitmap =
      tint.Alpha() > 0 && colorChange.byColorize > 0 ? layer->ColorizedBitmap(tint, colorChange) : layer->bitmap;
  const int32_t bw = bitmap.Width();
  const int32_t bh = bitmap.Height();
  if (bw <= 0 || bh <= 0) return ZColor();
  // The corners keep their size; the middle is what a nine-part layout
  // stretches under the text.
  const int32_t hCorner = std::max(layer->hCorner, 0);
  const int32_t vCorner = std::max(layer->vCorner, 0);
  // Corners that would leave no middle are ignored on that axis. A width of 20 with corner 6
  // samples columns 6 to 13; with corner 10 it samples all 20.
  const int32_t x0 = 2 * hCorner < bw ? hCorner : 0;
  const int32_t y0 = 2 * vCorner < bh ? vCorner : 0;
  uint64_t red = 0, green = 0, blue = 0, cover = 0;
  for (int32_t y = y0; y < bh - y0; ++y)
    for (int32_t x = x0; x < bw - x0; ++x) {
      const ZColor p(bitmap.Pixel(x, y));
      // Weighting by alpha keeps the hidden colour of transparent pixels out of the mean. The sums
      // are 64-bit because about 66,000 opaque white pixels would already overflow 32 bits.
      red += uint64_t{p.Red()} * p.Alpha();
      green += uint64_t{p.Green()} * p.Alpha();
      blue += uint64_t{p.Blue()} * p.Alpha();
      cover += p.Alpha();
    }
  // Fully transparent pixels give no colour to average, and the divisions below need a nonzero
  // cover.
  if (cover == 0) return ZColor();
  const uint64_t count = static_cast<uint64_t>(bw - 2 * x0) * static_cast<uint64_t>(bh - 2 * y0);
  ZColor mean;
  mean.SetRGB(static_cast<uint8_t>(red / cover), static_cast<uint8_t>(green / cover),
              static_cast<uint8_t>(blue / cover));
  // Colour is divided by coverage but alpha by the pixel count: one opaque pixel of red 200 beside
  // a transparent one gives red 200 with alpha 127.
  mean.SetAlpha(static_cast<uint8_t>(cover / count));
  return mean;
}

void ZTexturedState::Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t alpha, bool layout) {
  // The rectangle includes its right and bottom edges, hence the 1: left 10 and right 19 are 10
  // pixels. Widening before the subtraction avoids overflow at extreme coordinates.
  const int64_t w = int64_t{rect.right} - rect.left + 1;
  const int64_t h = int64_t{rect.bottom} - rect.top + 1;
  ZTexturedLayer* layer = LayerFor(w, h);
  // When no layer fits, only the image is skipped; the generated rectangle below is still drawn.
  if (layer != nullptr) {
    const ZColor tint = control != nullptr ? control->GetColorize() : ZColor();
    const ZBitmap* bitmap = tint.Alpha() > 0 && colorChange.byColorize > 0
                                ? &layer->ColorizedBitmap(tint, colorChange)
                                : &layer->bitmap;
    const uint8_t drawAlpha = ScaleAlpha(rectangle.alpha, alpha);
    const auto mode = static_cast<ZDrawMode>(rectangle.op);
    const int32_t bw = bitmap->Width();
    const int32_t bh = bitmap->Height();
    const ZRect whole{0, 0, bw - 1, bh - 1};
    // A knob frame and a whole bitmap share this path, so the layer's corners apply within the
    // single frame.
    const auto nineParts = [&](ZRect source) {
      drawer.PaintBitmapLayout(rect, bitmap, source, ZPoint{layer->hCorner, layer->vCorner},
                               static_cast<ZBitmapFill>(layer->fill), static_cast<ZBitmapFill>(layer->hFill),
                               static_cast<ZBitmapFill>(layer->vFill), drawAlpha, mode, 1.0);
    };
    // Tested first because the strip branch divides by the bitmap width.
    if (bw <= 0 || bh <= 0) {
      // an empty bitmap draws nothing
    } else if (!layout) {
      drawer.DrawBitmapFitted(rect, bitmap, whole, 0, drawAlpha, mode);
    } else if (rotated != 0 && value != nullptr) {
      // Value 0 gives angle 0 and value 1 the full turn less twice the base angle, negated: a base
      // angle of 0.5 gives about -5.28 radians.
      drawer.RotatedBlt(rect, bitmap, whole, static_cast<float>((2.0 * baseAngle - kTwoPi) * *value), drawAlpha, mode);
    } else if (value != nullptr) {
      // Frames are squares stacked downwards, each as high as the strip is wide: 64 x 640 holds
      // 10.
      const int32_t frames = bh / bw;
      if (frames > 0) {
        // In a strip 64 wide, frame 3 covers rows 192 to 255.
        const int32_t top = bw * StripFrame(frames, *value);
        const ZRect frame{0, top, bw - 1, top + bw - 1};
        const double shown = *value;
        const double from = reference != nullptr ? *reference : 0.0;
        if (arc == 0) {
          nineParts(frame);
        } else if (from < kWholeArcLow && shown > kWholeArcHigh) {
          drawer.StretchBlt(rect, bitmap, frame, drawAlpha, mode);
        } else {
          // The arc leaves a gap of the base angle at both ends: for 0.5, value 0 lies at 0.5 and
          // value 1 at about 5.78, which is the full turn less 0.5.
          const double sweep = kTwoPi - 2.0 * baseAngle;
          drawer.StretchBltArc(rect, bitmap, frame, from * sweep + baseAngle, shown * sweep + baseAngle, drawAlpha,
                               mode);
        }
      }
    } else {
      nineParts(whole);
    }
  }

  ZColor fill = rectangle.color;
  ZColor outline = rectangle.rectangleColor;
  // Tested on the stored colours before colourising, so a control colour cannot make an absent
  // rectangle appear.
  if (fill.Alpha() == 0 && outline.Alpha() == 0) return;
  // Works on the local copies; the state's colours stay as loaded for other controls and later
  // paints.
  ColorizeRectangle(control, fill, outline);
  ZGeneratedRectangle r;
  // The border shrinks the rectangle on both sides and the offset then shifts it: 0 to 99 with
  // border 5 and offset 2 becomes 7 to 96.
  r.rect = ZRect{rect.left + rectangle.borderX + rectangle.offsetX, rect.top + rectangle.borderY + rectangle.offsetY,
                 rect.right - rectangle.borderX + rectangle.offsetX, rect.bottom - rectangle.borderY + rectangle.offsetY};
  // Both opacity tests need the unscaled alphas, so they come before the SetAlpha calls below.
  const bool opaqueFill = (fill.Alpha() + 1) * alpha == kOpaqueProduct;
  const bool opaqueOutline = (outline.Alpha() + 1) * alpha == kOpaqueProduct;
  outline.SetAlpha(ScaleAlpha(outline.Alpha(), alpha));
  fill.SetAlpha(ScaleAlpha(fill.Alpha(), alpha));
  r.borderColor = outline;
  r.fillColor = fill;
  // Derived after the alpha was scaled, so both ends of the gradient fade equally.
  r.fillColor2 = GradientEnd(fill, rectangle.gradient);
  r.lineWidth = rectangle.lineWidth;
  r.cornerSize = rectangle.cornerSize;
  r.gradientType = rectangle.gradientType;
  r.cornerType = rectangle.cornerType;
  if (rectangle.op == kDrawCopy) {
    // Over a layer, Copy stays Copy only where it is opaque.
    const bool overLayers = layers.Count() > 0;
    // A translucent fill in Copy mode would replace the image beneath it, so it is blended
    // instead; fill and outline are decided separately.
    r.fillMode = !overLayers || opaqueFill ? kDrawCopy : kDrawAlphaBlend;
    r.borderMode = !overLayers || opaqueOutline ? kDrawCopy : kDrawAlphaBlend;
  } else {
    r.fillMode = r.borderMode = static_cast<ZDrawMode>(rectangle.op);
  }
  drawer.PaintGeneratedRectangle(r);
}

int32_t ZTexturedElement::ChooseState(uint8_t stateFlags, uint8_t& alpha) const {
  const bool enabled = (stateFlags & 0x01) != 0;
  const bool focused = (stateFlags & 0x02) != 0;
  const bool hovered = (stateFlags & 0x04) != 0;
  const bool pressed = (stateFlags & 0x08) != 0;
  const auto defined = [this](int32_t look) { return states[look].defined != 0; };
  if (!enabled) {
    // The alpha belongs to the disabled condition even when the normal look stands in for a
    // missing disabled look.
    alpha = alphas[kDisabled];
    return defined(kDisabled) ? kDisabled : kNormal;
  }
  if (pressed) {
    // The alpha follows the flags, not the look finally returned: pressed and hovered without a
    // defined clicked-highlighted look shows the clicked look at the clicked-highlighted alpha.
    alpha = hovered ? alphas[kClickedHighlighted] : alphas[kClicked];
    if (hovered && defined(kClickedHighlighted)) return kClickedHighlighted;
    // With no clicked look either, control falls through to the focused and highlighted looks,
    // still at the clicked alpha.
    if (defined(kClicked)) return kClicked;
  } else {
    alpha = focused && hovered ? alphas[kFocusedHighlighted]
            : focused          ? alphas[kFocused]
            : hovered          ? alphas[kHighlighted]
                               : alphas[kNormal];
  }
  if (focused) {
    if (hovered && defined(kFocusedHighlighted)) return kFocusedHighlighted;
    if (defined(kFocused)) return kFocused;
  }
  // The normal look is the last resort and is returned without checking that it is defined.
  return hovered && defined(kHighlighted) ? kHighlighted : kNormal;
}

void ZTexturedElement::Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t stateFlags, bool layout) {
  uint8_t alpha = 255;
  const int32_t look = ChooseState(stateFlags, alpha);
  states[look].Paint(control, drawer, rect, alpha, layout);
}
