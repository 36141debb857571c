/*
 * Draws the channels of a sample buffer as traces, choosing between two paths by the number of
 * samples per time pixel. RenderWaveform fixes the axes once; DrawBars then reduces each time
 * pixel to a minimum and maximum, while DrawLines joins single samples through DrawWaveformLine.
 * Both paths take value positions from WaveformAxes::Position and write pixels through
 * WaveformBlend, so scaling, clamping and colour mixing are the same in either. Channels are drawn
 * in order, later ones blending over earlier ones.
 */
#include "graphics/ZWaveformRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "platform/vector/ZVectorStats.h"

namespace {

// Positions stay well inside int32, so the clip's products and the line
// steps never overflow, whatever the samples or the value range.
constexpr double kWaveformPositionLimit = 1073741824.0;  // 2^30

void WaveformBlend(uint32_t& pixel, uint32_t colour, int32_t weight, int32_t writeAlpha) {
  const uint32_t alpha = pixel >> 24;
  uint32_t result;
  if (alpha == 0) {
    result = (colour & 0x00FFFFFFu) | static_cast<uint32_t>(weight) << 24;
  } else if (weight == 0) {
    result = pixel;
  } else {
    result = pixel & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const int32_t own = static_cast<int32_t>(pixel >> shift & 0xFF);
      const int32_t mixed = (own + static_cast<int32_t>(colour >> shift & 0xFF)) / 2;
      // Own 100, colour 200 and weight 128 give mixed 150, then (150 * 128 + 100 * 127) / 256 =
      // 124.
      const int32_t v = weight == 255 ? mixed : (mixed * weight + own * (255 - weight)) / 256;
      result |= static_cast<uint32_t>(v) << shift;
    }
  }
  // This runs after every branch, weight 0 included, and takes the larger value, so drawing never
  // lowers a pixel's alpha.
  const uint32_t raised = std::max(result >> 24, static_cast<uint32_t>(writeAlpha));
  pixel = (result & 0x00FFFFFFu) | raised << 24;
}

// The geometry shared by both paths.
struct WaveformAxes {
  int32_t time = 0;   // T
  int32_t value = 0;  // V
  double top = 0.0;
  double k = 0.0;  // pixels per value unit
  int32_t scale = 0;

  // p(x), truncated toward zero, held within +-2^30; NaN counts as 0.
  int32_t Position(double x) const {
    // With 200 pixels for -1 to 1, k is 100 and x = 0.5 lands on 50. When top equals bottom, k is
    // infinite, and a sample right at the top gives 0 * infinity, a NaN, which the next line turns
    // into 0. The clamp has to precede the cast, since converting an out-of-range double to int32
    // is undefined.
    double p = std::trunc((top - WaveformScaled(std::isnan(x) ? 0.0 : x, scale)) * k);
    if (std::isnan(p)) p = 0.0;
    return static_cast<int32_t>(std::clamp(p, -kWaveformPositionLimit, kWaveformPositionLimit));
  }
};

// The minimum and maximum of samples [from, to) of a channel of length
// count; positions outside 0..count - 1 count as 0.
void ColumnRange(const float* samples, int64_t count, int64_t from, int64_t to, float& low, float& high) {
  const int64_t inFrom = std::clamp<int64_t>(from, 0, count);
  const int64_t inTo = std::clamp<int64_t>(to, 0, count);
  if (inTo > inFrom) {
    zvec::MinMax(samples + inFrom, static_cast<int32_t>(inTo - inFrom), &low, &high);
  } else {
    low = 0.0f;
    high = 0.0f;
  }
  // Any part of the range outside the buffer counts as zero samples, so zero must lie within the
  // result. With count 100, the range 95 to 105 reads samples 95 to 99 and then widens to include
  // 0.
  if (inFrom > from || inTo < to) {
    low = std::min(low, 0.0f);
    high = std::max(high, 0.0f);
  }
}

void DrawBars(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int64_t first, int64_t n,
              const WaveformAxes& axes, const uint32_t colours[2]) {
  const ZRect clip = bitmap.GetClip();
  uint32_t* pixels = bitmap.Pixels();
  const int64_t stride = bitmap.Width();
  const int32_t T = axes.time;
  for (int32_t ch = 0; ch < buffer.ChannelCount(); ++ch) {
    const uint32_t colour = colours[ch & 1];
    const auto weight = static_cast<int32_t>(colour >> 24);
    const float* samples = buffer.Channel(ch);
    float previousLow = 0.0f;
    float previousHigh = 0.0f;
    int64_t consumed = 0;
    for (int32_t t = 0; t < T; ++t) {
      // Computing each end from t, not by adding a step, spreads the remainder and makes the last
      // end n + 1, so no sample is lost. For 250 samples on 100 pixels the ends are 2, 5, 7, 10:
      // bars of 2 and 3 samples in turn.
      const int64_t end = (int64_t{t} + 1) * (n + 1) / T;
      float low = 0.0f;
      float high = 0.0f;
      if (end > consumed) {
        ColumnRange(samples, buffer.Length(), first + consumed, first + end, low, high);
        // NaN fails both tests and lands on the bound.
        low = low >= -1.0f ? low : -1.0f;
        high = high <= 1.0f ? high : 1.0f;
      }
      consumed = end;
      // Stretches this bar until it touches the previous one. After a bar from 0.2 to 0.6, one
      // from -0.5 to -0.1 has its high raised to 0.2. The stretched values are carried on, and the
      // zero start makes the first bar reach 0.
      high = std::max(high, previousLow);
      low = std::min(low, previousHigh);
      previousLow = low;
      previousHigh = high;

      int32_t a;
      int32_t b;
      // The scales 1 to 4 depend on |x| alone, so a bar crossing zero cannot be mapped by its two
      // ends: -0.5 to 0.8 would cover only the magnitudes 0.5 to 0.8 and leave out the small ones
      // between.
      if (axes.scale < 1 || axes.scale > 4 || low >= 0.0f || high <= 0.0f) {
        a = axes.Position(low);
        b = axes.Position(high);
      } else {
        // Both signs on a magnitude scale: from the far end to the larger.
        a = axes.value - 1;
        b = axes.Position(std::max(-low, high));
      }
      // A larger value normally has the smaller position, so the ends usually arrive reversed.
      if (a > b) std::swap(a, b);
      if (vertical) {
        const int32_t y = T - 1 - t;
        // Clipped bars are skipped only here, after consumed and the previous range are updated,
        // so the clip rectangle cannot change the shape of the visible bars.
        if (y < clip.top || y > clip.bottom) continue;
        uint32_t* row = pixels + y * stride;
        for (int32_t x = std::max(a, clip.left); x <= std::min(b, clip.right); ++x)
          WaveformBlend(row[x], colour, weight, kWaveformWriteAlpha);
      } else {
        if (t < clip.left || t > clip.right) continue;
        for (int32_t y = std::max(a, clip.top); y <= std::min(b, clip.bottom); ++y)
          WaveformBlend(pixels[t + y * stride], colour, weight, kWaveformWriteAlpha);
      }
    }
  }
}

void DrawLines(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int64_t first, int64_t n,
               const WaveformAxes& axes, const uint32_t colours[2]) {
  const int32_t T = axes.time;
  for (int32_t ch = 0; ch < buffer.ChannelCount(); ++ch) {
    const uint32_t colour = colours[ch & 1];
    const float* samples = buffer.Channel(ch);
    auto sample = [&](int64_t i) { return i >= 0 && i < buffer.Length() ? samples[i] : 0.0f; };
    // A single sample has no spacing to divide by (perSample would be 1 / 0), so it becomes a
    // straight line over the whole time axis.
    if (n == 0) {
      const int32_t p = axes.Position(sample(first));
      const ZPoint from = vertical ? ZPoint{p, 0} : ZPoint{0, p};
      const ZPoint to = vertical ? ZPoint{p, T} : ZPoint{T, p};
      DrawWaveformLine(bitmap, from, to, colour, kWaveformWriteAlpha);
      bitmap.penX = to.x;
      bitmap.penY = to.y;
      continue;
    }
    // The trace starts at the middle of the value axis, so its first segment runs from there to
    // the first sample at the same end of the time axis.
    ZPoint pen = vertical ? ZPoint{axes.value / 2, T - 1} : ZPoint{0, axes.value / 2};
    const double perSample = 1.0 / static_cast<double>(n);
    for (int64_t i = 0; i <= n; ++i) {
      const int32_t p = axes.Position(sample(first + i));
      // Sample i sits at i * T / n: n = 4 and T = 100 give 0, 25, 50, 75 and 100. The last lies
      // one past the final column, and clipping cuts it off. The vertical form counts from n down,
      // so that time rises.
      const ZPoint point =
          vertical ? ZPoint{p, static_cast<int32_t>(static_cast<double>(n - i) * T * perSample)}
                   : ZPoint{static_cast<int32_t>(static_cast<double>(i) * T * perSample), p};
      // A segment without length would still blend its end point, tinting that pixel once more.
      if (point == pen) continue;
      DrawWaveformLine(bitmap, pen, point, colour, kWaveformWriteAlpha);
      pen = point;
    }
    bitmap.penX = pen.x;
    bitmap.penY = pen.y;
  }
}

}  // namespace

double WaveformScaled(double x, int32_t scale) {
  switch (scale) {
    case kWaveformAbs:
      return std::fabs(x);
    case kWaveformSquare:
      return x * x;
    case kWaveformLog80:
      // The threshold is where the formula itself reaches about 0, so the curve has no visible
      // jump there. A sample of 0.001 gives 0.25 here and 0.5 on the 120 dB scale.
      return std::fabs(x) >= static_cast<double>(1e-4f) ? 1.0 + std::log10(std::fabs(x)) / 4.0 : 0.0;
    case kWaveformLog120:
      return std::fabs(x) >= static_cast<double>(1e-6f) ? 1.0 + std::log10(std::fabs(x)) / 6.0 : 0.0;
    default:
      return x;
  }
}

void RenderWaveform(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                    double bottomValue, double topValue, uint32_t evenColour, uint32_t oddColour, int32_t scale) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Pixels() == nullptr)
    throw ZException(ZString("Bitmap is not initialized."));
  if (buffer.Length() < 1) return;
  WaveformAxes axes;
  axes.time = vertical ? bitmap.Height() : bitmap.Width();
  axes.value = vertical ? bitmap.Width() : bitmap.Height();
  axes.top = topValue;
  axes.k = axes.value / (topValue - bottomValue);
  axes.scale = scale;
  const uint32_t colours[2] = {evenColour, oddColour};
  const int64_t n = int64_t{last} - first;
  // n is one less than the number of samples. On 800 time pixels, samples 0 to 800 are drawn as
  // bars and 0 to 799 as lines; a last before first draws nothing.
  if (n >= axes.time)
    DrawBars(buffer, bitmap, vertical, first, n, axes, colours);
  else if (n >= 0)
    DrawLines(buffer, bitmap, vertical, first, n, axes, colours);
  bitmap.SetChanged();
}

void DrawWaveformLine(ZBitmap& bitmap, ZPoint from, ZPoint to, uint32_t colour, uint8_t writeAlpha) {
  const ZRect clip = bitmap.GetClip();
  if (!clip.ClipLine(from, to)) return;
  uint32_t* pixels = bitmap.Pixels();
  const int64_t stride = bitmap.Width();
  const auto A = static_cast<int32_t>(colour >> 24);
  const int32_t W = writeAlpha;
  // The test per pixel is still needed after clipping the segment, because the minor neighbour can
  // fall just outside the rectangle.
  auto blend = [&](int32_t x, int32_t y, int32_t weight, int32_t w) {
    if (clip.Contains(x, y)) WaveformBlend(pixels[x + y * stride], colour, weight, w);
  };
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  const int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int32_t sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const int64_t ax = std::llabs(dx);
  const int64_t ay = std::llabs(dy);
  // The distance to the exact line in 1/256 pixel (f), split between the
  // pixel on the major step and its neighbour one minor step towards the
  // line.
  auto split = [&](int32_t x, int32_t y, int64_t e, int64_t major, int32_t nx, int32_t ny) {
    const auto f = static_cast<int32_t>(256 * (major + e) / (2 * major));
    const int32_t c = std::abs(f);
    if (c <= 254) blend(x, y, ((A + 1) * (255 - c)) / 256, ((W + 1) * (255 - c)) / 256);
    if (f > 0) blend(x + nx, y + ny, ((A + 1) * c) / 256, ((W + 1) * c) / 256);
    if (f < 0) blend(x - nx, y - ny, ((A + 1) * c) / 256, ((W + 1) * c) / 256);
  };
  int32_t x = from.x;
  int32_t y = from.y;
  if (ay < ax) {
    const int32_t minor = sy != 0 ? sy : 1;
    int64_t e = -ax;
    for (; x != to.x; x += sx) {
      split(x, y, e, ax, 0, minor);
      e += 2 * ay;
      if (e >= 0) {
        e -= 2 * ax;
        y += minor;
      }
    }
  } else {
    // Equal extents and a segment without length come here too. For the latter the loop never
    // runs, so split never divides by a zero major.
    const int32_t minor = sx != 0 ? sx : 1;
    int64_t e = -ay;
    for (; y != to.y; y += sy) {
      split(x, y, e, ay, minor, 0);
      e += 2 * ax;
      if (e >= 0) {
        e -= 2 * ay;
        x += minor;
      }
    }
  }
  blend(to.x, to.y, (A * 255 + 255) / 256, (W * 255 + 255) / 256);
  bitmap.SetChanged();
}
