#include "gui/graphedit/ZSampleGraph.h"

#include <algorithm>
#include <cmath>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZFormatter.h"
#include "graphics/ZWaveformRenderer.h"

namespace {

// The first and last sample under the zoom fractions, inside the buffer.
void VisibleSamples(int32_t n, double zs, double ze, int32_t& first, int32_t& last) {
  const auto at = [n](double f) {
    const double s = std::trunc(f * n);
    if (!(s > 0.0)) return 0;
    return static_cast<int32_t>(std::min(s, static_cast<double>(n - 1)));
  };
  first = at(zs);
  last = at(ze);
}

double ZoomOr(const double* value, double fallback) { return value != nullptr ? *value : fallback; }

}  // namespace

ZSampleGraph::ZSampleGraph() { alphaFactor = 0.75f; }

ZString ZSampleGraph::LengthText(int64_t samples, double rate) {
  const double ms = rate > 0.0 ? std::round(static_cast<double>(samples) * 1000.0 / rate) : 0.0;
  const auto m = static_cast<int64_t>(std::clamp(ms, 0.0, 9.2e18));
  ZFormatter text(ZString("{0}.{1;03}"));
  text.AddInteger(m / 1000).AddInteger(m % 1000);
  return text.Result();
}

void ZSampleGraph::Render(ZGraphView& view, ZDrawer& drawer) {
  const int32_t w = view.plot.right - view.plot.left + 1, h = view.plot.bottom - view.plot.top + 1;
  if (Source == nullptr || w <= 0 || h <= 0) {
    bitmap_.Free();
    return;
  }
  if ((sampleFlags & kRenderRequested) == 0 && bitmap_.Width() == w && bitmap_.Height() == h) return;
  sampleFlags &= static_cast<uint8_t>(~kRenderRequested);
  bitmap_.SetSize(w, h);
  bitmap_.Fill(ZColor(0x00FFFFFFu));

  ZColor a = GetDrawColor(view, drawer);
  a.SetAlpha(255);
  ZColor b = a;
  uint8_t hue = 0, saturation = 0, value = 0;
  ZColor::ToHSV(a, hue, saturation, value);
  if (ownColor.Alpha() != 0) {
    ZColor::FromHSV(b, static_cast<uint8_t>(hue + 40), saturation, value);
    b.SetAlpha(255);
  } else {
    const uint8_t v = value < 65 ? 64 : value;
    ZColor::FromHSV(a, 0, 255, v);
    ZColor::FromHSV(b, 96, 255, v);
    a.SetAlpha(255);
    b.SetAlpha(255);
  }

  const bool vertical = (sampleFlags & kVertical) != 0;
  const double zs = ZoomOr(vertical ? view.zoomYStart : view.zoomXStart, 0.0);
  const double ze = ZoomOr(vertical ? view.zoomYEnd : view.zoomXEnd, 1.0);
  double lo = ZoomOr(vertical ? view.zoomXStart : view.zoomYStart, 0.0);
  double hi = ZoomOr(vertical ? view.zoomXEnd : view.zoomYEnd, 1.0);
  const int32_t n = Source->Length();
  int32_t first = 0, last = 0;
  VisibleSamples(n, zs, ze, first, last);

  // One channel through a buffer that refers to it alone.
  ZSampleBuffer single;
  const ZSampleBuffer* shown = Source;
  if (Channel >= 0) {
    if (Channel >= Source->ChannelCount()) {
      bitmap_.Free();
      return;
    }
    float* const channel[1] = {const_cast<float*>(Source->Channel(Channel))};
    single.AttachChannels(channel, 1, n, 0);
    single.SetSampleRate(Source->SampleRate());
    shown = &single;
  }
  if (LevelMode == 0) {
    lo = 2.0 * lo - 1.0;
    hi = 2.0 * hi - 1.0;
  }
  if (n > 0) RenderWaveform(*shown, bitmap_, vertical, first, last, lo, hi, a.Word(), b.Word(), LevelMode);
  if (shown == &single) single.ReleaseArrays();
  bitmap_.SetChanged();
}

void ZSampleGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Source == nullptr) return;
  Render(view, drawer);
  if (bitmap_.Width() <= 0) return;
  const ZColor colour = GetDrawColor(view, drawer);
  drawer.StretchBlt(view.plot, &bitmap_, ZRect{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1}, colour.Alpha(),
                    kDrawAlphaBlend);
  if ((sampleFlags & kShowLength) != 0) {
    ZColor text = colour;
    text.SetAlpha(255);
    drawer.DrawAlignedText(drawer.GetFont(LabelFont), view.plot,
                           LengthText(Source->Length(), Source->SampleRate()), 2, text, kDrawAlphaBlend);
  }
}
