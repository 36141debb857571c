/*
 * Computes and paints one range of a sonogram's time pixels. Preparation stores the inputs, sizes
 * the buffers and works out where each frequency pixel reads the level axis. Rendering then takes
 * each time pixel in turn: it analyses the samples around that moment into levels and turns these
 * into one line of colours. The level buffer is overwritten for every time pixel, so colours must
 * be read before the next analysis, and one job can't render on two threads at once.
 */
#include "graphics/ZSonogramJob.h"

#include <algorithm>
#include <cmath>

#include "audiofile/ZSampleBuffer.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSonogramRenderer.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"

namespace {

constexpr double kSonogramDbPerNeper = 8.68588924407959;  // 20 / ln 10
// Keeps zero out of the logarithm; as a level it is -300 dB.
constexpr float kSonogramLevelFloor = 1e-15f;

// (upper * t + lower * (255 - t)) / 256 per byte, truncated.
uint32_t SonogramMix(uint32_t lower, uint32_t upper, int32_t t) {
  // The weights add up to 255 but the divisor is 256, so equal bytes of 200 mix to 199. Exact
  // stops are therefore returned by the caller without mixing.
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const auto lo = static_cast<int32_t>(lower >> shift & 0xFF);
    const auto hi = static_cast<int32_t>(upper >> shift & 0xFF);
    out |= static_cast<uint32_t>((hi * t + lo * (255 - t)) / 256) << shift;
  }
  return out;
}

}  // namespace

void ZSonogramJob::Prepare(const ZSonogramRenderer& renderer, const ZSampleBuffer& buffer, ZBitmap& bitmap,
                           int32_t firstPixel, int32_t endPixel) {
  // Only addresses are kept, so all three objects must outlive the rendering.
  renderer_ = &renderer;
  buffer_ = &buffer;
  bitmap_ = &bitmap;
  firstPixel_ = firstPixel;
  endPixel_ = endPixel;
  const double rate = buffer.SampleRate();
  const int32_t n = ZSonogramRenderer::FrameSize(rate);
  // A render at an unchanged frame size reuses the transform, window and work buffers.
  if (n != frameSize_) {
    frameSize_ = n;
    ++frameSetups_;
    fft_.SetSize(n);
    window_.Ensure(n, ZWindowFunction::kHann, false);
    frame_.assign(static_cast<size_t>(n), 0.0f);
    magnitudes_.assign(static_cast<size_t>(n / 2 + 1), 0.0f);
    levels_.assign(ZSonogramRenderer::kPointCount + 1, 0.0f);
  }
  // Rebuilds only when the size or the rate changed.
  mapper_.SetSpectrum(n, ZSonogramRenderer::kPointCount, rate, ZSonogramRenderer::kLowHz, ZSonogramRenderer::kHighHz);

  // Where each frequency pixel reads the axis: the same for every moment.
  const int32_t f = renderer.vertical ? bitmap.Width() : bitmap.Height();
  // Sized on every call, because the number of frequency pixels follows the bitmap and not the
  // frame size.
  pointIndex_.resize(static_cast<size_t>(f));
  pointFraction_.resize(static_cast<size_t>(f));
  const double span = (renderer.high - renderer.low) * ZSonogramRenderer::kPointCount;
  for (int32_t j = 0; j < f; ++j) {
    double q = span * j * (1.0 / f) + renderer.low * ZSonogramRenderer::kPointCount;
    // NaN is replaced first because clamp would let it through and its conversion to an integer is
    // undefined. The upper limit keeps the point after m inside levels_. With low 0, high 1 and
    // 300 pixels, pixel 100 reads 341.33: point 341, fraction 0.33.
    q = std::isnan(q) ? 0.0 : std::clamp(q, 0.0, static_cast<double>(ZSonogramRenderer::kPointCount - 1));
    const auto m = static_cast<int32_t>(q);
    pointIndex_[static_cast<size_t>(j)] = m;
    pointFraction_[static_cast<size_t>(j)] = q - m;
  }
}

void ZSonogramJob::Execute(ZWorkerPool*, ZWorkerThread*) { RenderPixels(); }

// The frame around one centre sample into levels_ (0 at the floor, 1 at
// the top). Samples outside the buffer count as 0.
void ZSonogramJob::AnalyseFrame(int64_t centre) {
  const int32_t n = frameSize_;
  float* frame = frame_.data();
  std::fill(frame, frame + n, 0.0f);
  // May be negative near the beginning. For centre 100 and n 4096 it is -1948, so sample 0 lands
  // at frame position 1948 and the zeros before it remain.
  const int64_t start = centre - n / 2;
  const int64_t from = std::max<int64_t>(start, 0);
  const int64_t to = std::min<int64_t>(centre + n / 2 - 1, buffer_->Length());
  // The test also covers a centre so far outside the buffer that the range is empty or reversed.
  if (to > from) std::copy(buffer_->Channel(0) + from, buffer_->Channel(0) + to, frame + (from - start));

  zvec::Multiply(window_.Samples(), frame, n);
  fft_.Forward(frame);
  // Perm layout: Re(0), Re(N/2), then Re(k), Im(k) for k = 1 .. N/2 - 1.
  float* m = magnitudes_.data();
  // These two bins are purely real and share the first pair of slots, so they can't go through the
  // loop below.
  m[0] = std::fabs(frame[0]);
  m[n / 2] = std::fabs(frame[1]);
  for (int32_t k = 1; k < n / 2; ++k) m[k] = std::sqrt(frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1]);
  const float sum = window_.Sum();
  if (std::fabs(sum - 1.0) >= 1e-10) zvec::MultiplyConstant(1.0f / sum, m, n / 2);

  const ZSonogramRenderer& r = *renderer_;
  const double a = r.levelFloor;
  // At least 1 dB above the floor, so the division by b - a below stays finite even if the two
  // settings are equal or reversed.
  const double b = std::max(a + 1.0, r.levelTop);
  float* v = levels_.data();
  mapper_.Process(m, v, false, false);
  const int32_t points = ZSonogramRenderer::kPointCount;
  // Limiting before the logarithm is what holds the result within 0 to 1. With a = -100 and b = 0,
  // a magnitude of 0.01 becomes -40 dB and then (-40 + 100) / 100 = 0.6.
  zkernel::ClampRange(v, v, points, static_cast<float>(std::pow(10.0, a / 20.0)), static_cast<float>(std::pow(10.0, b / 20.0)));
  zvec::ThresholdBelow(kSonogramLevelFloor, v, points);
  zvec::Log(v, points);
  zvec::MultiplyConstant(static_cast<float>(kSonogramDbPerNeper), v, points);
  zkernel::OffsetThenScale(v, v, points, static_cast<float>(-a), static_cast<float>(1.0 / (b - a)));
  // Lets the interpolation at the last point read a neighbour.
  v[points] = v[points - 1];
}

uint32_t ZSonogramJob::ColourAt(int32_t j) const {
  const int32_t m = pointIndex_[static_cast<size_t>(j)];
  const double level = levels_[static_cast<size_t>(m)] +
                       (static_cast<double>(levels_[static_cast<size_t>(m) + 1]) - levels_[static_cast<size_t>(m)]) *
                           pointFraction_[static_cast<size_t>(j)];
  // A level range of NaN gives NaN levels: those show the first stop.
  double g = std::isnan(level) ? 0.0 : level * 5.0;
  g = std::clamp(g, 0.0, 4.0);
  // Held to 3 so that k + 1 is still a stop when g is 4; t is then 255.
  const int32_t k = std::min(static_cast<int32_t>(g), 3);
  const auto t = static_cast<int32_t>(std::lround((g - k) * 255.0));
  const uint32_t* stops = renderer_->stops;
  if (t >= 255) return stops[k + 1];
  if (t <= 0) return stops[k];
  return SonogramMix(stops[k], stops[k + 1], t);
}

void ZSonogramJob::RenderPixels() {
  const ZSonogramRenderer& r = *renderer_;
  ZBitmap& bitmap = *bitmap_;
  const int32_t height = bitmap.Height();
  const int32_t timeExtent = r.vertical ? height : bitmap.Width();
  const int32_t f = static_cast<int32_t>(pointIndex_.size());
  // With one time pixel the step is undefined: the centre is the first sample.
  const double step = timeExtent > 1 ? (static_cast<double>(r.lastSample) - r.firstSample) * (1.0 / (timeExtent - 1)) : 0.0;
  for (int32_t i = firstPixel_; i < endPixel_; ++i) {
    AnalyseFrame(int64_t{r.firstSample} + std::llround(i * step));
    for (int32_t j = 0; j < f; ++j) {
      // Vertical pictures start at row height - 1 and run towards row 0, with frequency along x;
      // otherwise time runs along x and the lowest frequency is in row height - 1.
      if (r.vertical)
        bitmap.SetPixel(j, height - 1 - i, ColourAt(j));
      else
        bitmap.SetPixel(i, height - 1 - j, ColourAt(j));
    }
  }
}
