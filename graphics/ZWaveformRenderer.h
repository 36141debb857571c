// Waveforms of a sample buffer drawn into a bitmap: one trace per channel,
// all channels over each other, even channels in one colour and odd ones
// in another.
//
// With more samples than time pixels, each time pixel gets a bar from the
// lowest to the highest value of its samples (joined to the previous bar,
// so that a steep edge stays connected); otherwise the samples are joined
// by anti-aliased lines. Time runs left to right, or (vertical) bottom to
// top; the value axis has the top value at y = 0 (x = 0 when vertical):
//
//   k = V / (top - bottom),  p(x) = trunc((top - scale(x)) * k)
//
// with T the time extent and V the value extent of the bitmap in pixels.
// Positions are computed in double and held within +-2^30 (a NaN position
// counts as 0), so any sample, NaN and huge ones included, and even a top
// equal to the bottom draw a clipped picture. Samples outside the buffer
// count as 0; the geometry of the requested range stays.
//
// The waveform blend of colour (R, G, B) with weight a into a pixel: a
// transparent pixel becomes (R, G, B, a); otherwise a = 255 halves each
// of r, g, b towards the colour, ((own + colour) / 2), and 0 < a < 255
// gives (((own + colour) / 2) * a + own * (255 - a)) / 256, integers
// truncated. Then the pixel's alpha becomes at least w.
//
// Runs on the calling thread (the GUI thread); allocates nothing. Cost: one
// min/max pass over the samples of each bar, and one blend a pixel drawn.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

class ZBitmap;
class ZSampleBuffer;

// The value scales of RenderWaveform: display values from samples.
enum ZWaveformScale : int32_t {
  kWaveformLinear = 0,  // x (also every value outside 1..4)
  kWaveformAbs = 1,     // |x|
  kWaveformSquare = 2,  // x * x
  kWaveformLog80 = 3,   // 1 + log10|x| / 4 from |x| >= 1e-4, else 0: 80 dB onto 0..1
  kWaveformLog120 = 4,  // 1 + log10|x| / 6 from |x| >= 1e-6, else 0: 120 dB onto 0..1
};

// The alpha a waveform raises the pixels it draws to.
constexpr uint8_t kWaveformWriteAlpha = 240;

// Samples first..last (inclusive) of every channel into the bitmap, in
// 0xAARRGGBB colours; the bitmap's clip rectangle bounds the drawing and
// its pen is left at the last point of the line path. A bitmap without
// 32-bit pixels raises "Bitmap is not initialized."; an empty buffer draws
// nothing.
void RenderWaveform(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                    double bottomValue, double topValue, uint32_t evenColour, uint32_t oddColour, int32_t scale);

// One anti-aliased segment in the waveform blend, clipped to the bitmap's
// clip rectangle: the pixels along the major axis with weights from the
// distance to the exact line, their minor neighbours with the rest, the end
// point at full weight ((A * 255 + 255) / 256). writeAlpha is w for a
// full-weight pixel and shrinks with the weight as the colour's alpha does.
void DrawWaveformLine(ZBitmap& bitmap, ZPoint from, ZPoint to, uint32_t colour, uint8_t writeAlpha);

// The display value of a sample on a scale.
double WaveformScaled(double x, int32_t scale);
