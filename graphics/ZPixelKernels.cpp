/*
 * Applies one draw mode to one pixel of a bitmap, or to a single colour. The named functions do no
 * arithmetic themselves: each fixes a mode as a template argument and calls one of three helpers,
 * for a weighted colour, a source pixel or a colour pair. The two pixel helpers find the target
 * word, run the zpixel blend on it and store the result in place. Nothing here checks coordinates
 * or clips, so callers must do that first.
 */
#include "graphics/ZPixelKernels.h"

namespace {

// The target's word at (x, y); the caller has clipped.
uint32_t& KernelTargetWord(ZBitmap& target, int32_t x, int32_t y) {
  // Rows follow each other without padding, so in a target 100 wide (3, 2) is word 203. An x of
  // 100 would silently hit the first pixel of the next row. y is widened before the multiplication
  // because row times width can pass the int32 range: 50000 * 50000 is 2500000000.
  return target.Pixels()[x + static_cast<int64_t>(y) * target.Width()];
}

// M is a compile-time value, so each instance holds the arithmetic of its mode alone. Copy cannot
// be instantiated: it would reach the static_assert in ChannelResult. An opaque colour passes the
// weight on exactly: alpha 255 with weight 128 gives opacity 128.
template <int32_t M>
void KernelSolid(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  uint32_t& word = KernelTargetWord(target, x, y);
  word = zpixel::BlendSolid<M>(word, colour, weight);
}

// The source pixel supplies both the colour and its own alpha, which the carrier's alpha scales
// down: 255 under a carrier of 128 gives opacity 128.
template <int32_t M>
void KernelSource(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  uint32_t& word = KernelTargetWord(target, x, y);
  word = zpixel::BlendSource<M>(word, carrier, source);
}

// Leaves the destination as the solid form would at weight 255, since ((a + 1) * 255) >> 8 equals
// a for any alpha from 0 to 255. That is why a is used directly, without Opacity.
template <int32_t M>
void KernelColourInto(ZColor& destination, ZColor& drawn) {
  const uint32_t d = destination.Word();
  const uint32_t a = drawn.Alpha();
  // Runs before the test for alpha 0, so drawn receives the HSV colour even when the destination
  // stays untouched. The masks keep drawn's own alpha whatever the conversion left in the top
  // byte.
  drawn.SetWord((drawn.Word() & zpixel::kAlphaMask) | (zpixel::HsvColour<M>(d, drawn.Word()) & zpixel::kColourMask));
  if (a == 0) return;
  const uint32_t n = drawn.Word();
  // Each Mix result fits 8 bits, so the shifted channels never overlap. For example, d 40 and n
  // 240 with a 64 give (40 * 191 + 240 * 64) >> 8 = 89.
  destination.SetWord((d & zpixel::kAlphaMask) | zpixel::Mix(zpixel::Byte(d, 16), zpixel::Byte(n, 16), a) << 16 |
                      zpixel::Mix(zpixel::Byte(d, 8), zpixel::Byte(n, 8), a) << 8 |
                      zpixel::Mix(zpixel::Byte(d, 0), zpixel::Byte(n, 0), a));
}

}  // namespace

void BlendPixelAlphaBlend(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawAlphaBlend>(colour, target, x, y, weight);
}
// The two branches meet in the middle: s 100 gives 100 both at d 127 and at d 128.
void BlendPixelCombine(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawCombine>(colour, target, x, y, weight);
}
void BlendPixelModulate(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawModulate>(colour, target, x, y, weight);
}
void BlendPixelScreen(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawScreen>(colour, target, x, y, weight);
}
// Dark targets lean to Modulate and bright ones to Screen: d 64 with s 128 weighs 32 against 160
// and gives 63. ScreenModulate swaps the weights and gives 127.
void BlendPixelModulateScreen(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawModulateScreen>(colour, target, x, y, weight);
}
void BlendPixelScreenModulate(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawScreenModulate>(colour, target, x, y, weight);
}
void BlendPixelColor(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawColor>(colour, target, x, y, weight);
}
void BlendPixelColorWithSaturation(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawColorWithSaturation>(colour, target, x, y, weight);
}
void BlendPixelColorMulSaturation(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawColorMulSaturation>(colour, target, x, y, weight);
}
void BlendPixelCopyS(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawCopyS>(colour, target, x, y, weight);
}
void BlendPixelCopyV(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawCopyV>(colour, target, x, y, weight);
}
// Opacity accumulates in the target: alpha 100 drawn over with A 128 becomes 228, and alpha 200
// stops at 255.
void BlendPixelOverlay(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawOverlay>(colour, target, x, y, weight);
}
// Only the colour's alpha matters, its channels do not: at full opacity 200 becomes 55.
void BlendPixelInvert(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawInvert>(colour, target, x, y, weight);
}
void BlendPixelAdd(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawAdd>(colour, target, x, y, weight);
}
void BlendPixelSubtract(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawSubtract>(colour, target, x, y, weight);
}
void BlendPixelAverage(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawAverage>(colour, target, x, y, weight);
}
void BlendPixelMin(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawMin>(colour, target, x, y, weight);
}
void BlendPixelMax(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawMax>(colour, target, x, y, weight);
}
// Scaling by the brightest channel keeps the channels' proportions: 100, 50, 0 raised to a maximum
// of 163 becomes 163, 81, 0.
void BlendPixelLighten(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawLighten>(colour, target, x, y, weight);
}
void BlendPixelDarken(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawDarken>(colour, target, x, y, weight);
}
void BlendPixelDifference(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawDifference>(colour, target, x, y, weight);
}
// A drawn channel of 255 changes nothing, while 0 multiplies the distance from 127 by 17, so 130
// becomes 178.
void BlendPixelIncContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawIncContrast>(colour, target, x, y, weight);
}
void BlendPixelDecContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawDecContrast>(colour, target, x, y, weight);
}
// k 255 is handled apart because the divisor 255 - k would be 0. With k 127, a channel of 100
// becomes 25500 / 128 = 199.
void BlendPixelLightenByContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawLightenByContrast>(colour, target, x, y, weight);
}
void BlendPixelDarkenByContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight) {
  KernelSolid<kDrawDarkenByContrast>(colour, target, x, y, weight);
}

void BlendSourcePixelCombine(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawCombine>(carrier, target, x, y, source);
}
void BlendSourcePixelModulate(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawModulate>(carrier, target, x, y, source);
}
void BlendSourcePixelScreen(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawScreen>(carrier, target, x, y, source);
}
void BlendSourcePixelModulateScreen(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawModulateScreen>(carrier, target, x, y, source);
}
void BlendSourcePixelScreenModulate(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawScreenModulate>(carrier, target, x, y, source);
}
void BlendSourcePixelColor(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawColor>(carrier, target, x, y, source);
}
void BlendSourcePixelColorWithSaturation(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawColorWithSaturation>(carrier, target, x, y, source);
}
void BlendSourcePixelColorMulSaturation(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawColorMulSaturation>(carrier, target, x, y, source);
}
void BlendSourcePixelAverage(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawAverage>(carrier, target, x, y, source);
}
// The difference is one-sided: source 200 over 50 gives 150, but 50 over 200 gives 0.
void BlendSourcePixelDifference(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawDifference>(carrier, target, x, y, source);
}
void BlendSourcePixelIncContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawIncContrast>(carrier, target, x, y, source);
}
void BlendSourcePixelDecContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawDecContrast>(carrier, target, x, y, source);
}
void BlendSourcePixelDarkenByContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source) {
  KernelSource<kDrawDarkenByContrast>(carrier, target, x, y, source);
}

// Both arguments are written, so the pair must not be given a colour that is needed again as
// drawn.
void BlendColorCopyS(ZColor& destination, ZColor& drawn) { KernelColourInto<kDrawCopyS>(destination, drawn); }
void BlendColorCopyV(ZColor& destination, ZColor& drawn) { KernelColourInto<kDrawCopyV>(destination, drawn); }
