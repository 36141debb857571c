#include "analysis/display/ZAnalyzerGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/ZDisplayLevels.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZFilledCurve.h"
#include "core/ZValueText.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZFont.h"
#include "gui/graphedit/ZGraphBoxes.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

constexpr float kSmallest = 1e-10f;
constexpr double kLevelFloorWithoutAnalyzer = -80.0;
constexpr int32_t kMaxPeaks = 4;
constexpr int32_t kStripHeight = 10;

float Largest(const float* v) { return *std::max_element(v, v + ZAnalyzerGraph::kPoints); }

// The pixels of the view's visible X range, or false for a view that
// would divide by zero.
bool Paintable(const ZGraphView& view, const ZGraphMapping& m) {
  return view.plot.right > view.plot.left && view.plot.bottom >= view.plot.top && std::isfinite(m.xPixelsPerUnit) &&
         std::isfinite(m.xUnitsPerPixel) && m.xPixelsPerUnit != 0.0;
}

struct Peak {
  int32_t index;
  float level;
};

// Stable, highest first; a later peak moves ahead only when higher by more
// than 1e-10, so equal levels keep their index order.
void SortPeaksDescending(std::vector<Peak>& peaks) {
  std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.level - b.level > kSmallest; });
}

}  // namespace

// The gradient colour of a level (0..1) between G0..G4.
ZColor AnalyzerGradientColour(const ZColor* g, double v) {
  const double s = std::clamp(5.0 * v, 0.0, 4.0);
  const int32_t i = std::min(static_cast<int32_t>(std::floor(s)), 3);
  const auto t = static_cast<uint32_t>(std::lround((s - i) * 255.0));
  if (t == 255) return g[i + 1];
  if (t == 0) return g[i];
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (g[i].Word() >> shift) & 0xFF, b = (g[i + 1].Word() >> shift) & 0xFF;
    out |= (((b * t + a * (255 - t)) >> 8) & 0xFF) << shift;
  }
  return ZColor(out);
}

// --- the base

ZAnalyzerGraph::ZAnalyzerGraph() {
  flags = kDefaultFlags;
  styleColorIndex = 1;
  ownColor = ZColor(0x00FFFFFFu);
  alphaFactor = 1.0f;
}

void ZAnalyzerGraph::Normalize() {
  if (NormalizeLink == nullptr || !*NormalizeLink) return;
  const bool together = CommonMaximum != nullptr && (UseCommonMaximum == nullptr || *UseCommonMaximum);
  const float m = together ? *CommonMaximum : Largest(DisplaySpectrum);
  const float divisor = std::max(m, 0.0001f);
  for (float& v : DisplaySpectrum) v /= divisor;
}

float ZAnalyzerGraph::Refresh() {
  if (Decay != nullptr) {
    float scratch[kPoints] = {};
    GetSpectrum(scratch);
    if (Analyzer != nullptr) Analyzer->ApplyPrefilter(scratch);
    // A stored Decay outside 0..1 (or not a number, kept as loaded) holds as
    // its nearest valid value; not a number as the default 0.
    const double decay = std::isfinite(*Decay) ? std::clamp(*Decay, 0.0, 1.0) : 0.0;
    const float fall = std::sqrt(static_cast<float>(decay));
    for (int32_t k = 0; k < kPoints; ++k) Hold[k] = std::max(Hold[k] * fall, scratch[k]);
    std::memcpy(DisplaySpectrum, Hold, sizeof DisplaySpectrum);
  } else {
    GetSpectrum(DisplaySpectrum);
    if (Analyzer != nullptr) Analyzer->ApplyPrefilter(DisplaySpectrum);
  }
  Shape();
  currentMaximum_ = Largest(DisplaySpectrum);
  return currentMaximum_;
}

// --- the curves

ZAnalyzerCurve::ZAnalyzerCurve() { flags &= static_cast<uint8_t>(~kFollowZoomY); }

double ZAnalyzerCurve::Sample(double x) const {
  switch (static_cast<zdisplay::Sampler>(sampler_)) {
    case zdisplay::Sampler::kLinear:
      return zdisplay::SampleLinear(LevelBuffer, x);
    case zdisplay::Sampler::kMaxPair:
      return zdisplay::SampleMaxPair(LevelBuffer, x);
    default:
      return zdisplay::SampleMaxWindow(LevelBuffer, x, halfWidth_);
  }
}

void ZAnalyzerCurve::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (!Paintable(view, mapping)) return;
  Normalize();
  std::memcpy(LevelBuffer, DisplaySpectrum, sizeof LevelBuffer);
  zdisplay::ConvertToDecibels(LevelBuffer);
  double floor = kLevelFloorWithoutAnalyzer;
  if (Analyzer != nullptr) floor = Analyzer->DisplayState().levelFloor;
  if (!(floor < 0.0)) floor = kLevelFloorWithoutAnalyzer;
  zdisplay::MapToLevels(LevelBuffer, floor);

  const double minX = (view.plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (view.plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const zdisplay::SamplerChoice choice = zdisplay::ChooseSampler(minX, maxX, view.plot.left, view.plot.right);
  sampler_ = static_cast<int32_t>(choice.sampler);
  halfWidth_ = choice.halfWidth;

  const int32_t viewType = Links.viewType != nullptr ? *Links.viewType : 0;
  BarCount = viewType == 1 ? 30 : (viewType == 2 ? 10 : 0);
  const ZColor colour = GetDrawColor(view, drawer);
  if (viewType == 0 && Analyzer != nullptr) {
    if (Peaks) PaintPeaks(view, drawer, colour);
    if (ColorValues || ColorValuesFill) PaintStrip(view, drawer, colour);
  }
  PaintCurve(view, drawer, colour);
}

void ZAnalyzerCurve::PaintPeaks(ZGraphView& view, ZDrawer& drawer, ZColor colour) {
  const float m = Largest(LevelBuffer);
  if (m <= kSmallest) return;
  const float threshold = 0.1f * m;
  std::vector<Peak> peaks;
  for (int32_t i = 2; i <= kPoints - 3; ++i) {
    const float v = LevelBuffer[i] - kSmallest;
    if (v > threshold && v > LevelBuffer[i - 2] && v > LevelBuffer[i - 1] && v > LevelBuffer[i + 1] &&
        v > LevelBuffer[i + 2])
      peaks.push_back(Peak{i, LevelBuffer[i]});
  }
  SortPeaksDescending(peaks);
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(peaks.size()), kMaxPeaks);
  const uint32_t luma = (colour.Red() * 19595u + colour.Green() * 38469u + colour.Blue() * 7471u) >> 16;
  const uint32_t grey = luma >= 128 ? 0u : 255u;
  const ZRect& plot = view.plot;
  const double minX = (plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  ZGraphEditor* editor = dynamic_cast<ZGraphEditor*>(&view);
  ZFont* font = drawer.GetFont(0);
  for (int32_t k = count - 1; k >= 0; --k) {
    const int32_t i = peaks[static_cast<size_t>(k)].index;
    const double em = std::exp(LevelBuffer[i - 1]), e0 = std::exp(LevelBuffer[i]), ep = std::exp(LevelBuffer[i + 1]);
    // log10 of the display points' frequencies, 20 Hz x 1000^(k / 1023).
    const auto logOf = [](int32_t k) { return std::log10(20.0) + 3.0 * k / (kPoints - 1); };
    const double lm = logOf(i - 1), l0 = logOf(i), lp = logOf(i + 1);
    const double den = ep + em - 2.0 * e0;
    const double g = std::fabs(den / 2.0) >= 1e-10 ? (em - e0 - den / 2.0) / den : 0.0;
    const double f = std::pow(10.0, l0 + g * (g >= 0.0 ? lp - l0 : l0 - lm));
    if (!(f >= 20.0 && f <= 20000.0)) continue;
    const auto x = static_cast<int32_t>(plot.left + (plot.right - plot.left) *
                                                        (std::log10(f) / 3.0 - 0.4336766652213271 - minX) / (maxX - minX));
    const auto y = static_cast<int32_t>(plot.bottom + (plot.bottom - plot.top) * (0.0 - LevelBuffer[i]) / 1.0);
    if (x < plot.left || x > plot.right || y < plot.top || y > plot.bottom) continue;
    const uint32_t rank = static_cast<uint32_t>((k * 225 - 1) & 0xFF);
    const auto alpha = static_cast<uint8_t>((rank * (colour.Alpha() + 1u)) >> 8);
    ZColor mark(0xFF000000u | grey << 16 | grey << 8 | grey);
    mark.SetAlpha(alpha);
    ZColor text(0xFF000000u | (255 - grey) << 16 | (255 - grey) << 8 | (255 - grey));
    text.SetAlpha(alpha);
    ZString label = FormatFrequency(f);
    label.Append(ZString("\n"));
    label.Append(FormatNote(f));
    const ZTextSize size = font != nullptr ? font->GetTextSize(label) : ZTextSize{};
    ZRect box = editor != nullptr ? editor->PlaceBoxNear(ZPoint{x, y - 20}, size.width + 4, size.height + 4, true, true)
                                  : ZRect{x, y - 20 - size.height - 4, x + size.width + 4, y - 20};
    drawer.FillCircle(ZPoint{x, y}, 2, mark, kDrawAlphaBlend);
    ZPen pen;
    pen.color = mark;
    const int32_t edge = x < box.left ? box.left : box.right;
    const int32_t middle = (box.top + box.bottom) / 2;
    drawer.LineToF();
    drawer.LineTo(ZPoint{edge, middle}, pen);
    drawer.LineTo(ZPoint{(edge + x) / 2, middle}, pen);
    drawer.LineTo(ZPoint{x, y}, pen);
    drawer.LineToF();
    DrawTextBox(drawer, label, text, mark, font, box);
  }
}

void ZAnalyzerCurve::PaintStrip(ZGraphView& view, ZDrawer& drawer, ZColor colour) {
  const ZRect& plot = view.plot;
  const int32_t h = drawer.ScaleX(kStripHeight);
  const int32_t bottom = plot.bottom - StripIndex * h;
  const int32_t top = ColorValuesFill ? plot.top - 1 : bottom - h;
  const uint32_t stripAlpha = ColorValuesFill ? colour.Alpha() / 2u : colour.Alpha();
  const ZColor* gradient = Analyzer->ColorGradient;
  const double minX = (plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  for (int32_t x = plot.left; x <= plot.right; ++x) {
    const double at = minX + (maxX - minX) * (x - plot.left) / (plot.right - plot.left);
    ZColor c = AnalyzerGradientColour(gradient, Sample(at));
    c.SetAlpha(static_cast<uint8_t>(((c.Alpha() + 1u) * stripAlpha) >> 8));
    drawer.FillRectangle(ZRect{x, top, x, bottom}, c, kDrawAlphaBlend);
  }
}

void ZAnalyzerCurve::PaintCurve(ZGraphView& view, ZDrawer& drawer, ZColor colour) {
  const ZRect area = ZRect::Intersect(drawer.GetClipRect(), view.plot);
  if (area.IsEmpty()) return;
  ZClipGuard clip(drawer, area, false);
  const double baseline = (0.0 + mapping.offsetY) * mapping.yPixelsPerUnit + mapping.originY;
  const auto baseRow = static_cast<int32_t>(std::lround(baseline));
  const auto rowOf = [this](double v) {
    return (std::min(1.0, std::max(0.0, v)) + mapping.offsetY) * mapping.yPixelsPerUnit + mapping.originY;
  };
  if (BarCount > 0) {
    ZColor bottom = colour;
    bottom.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1u) * 100u) >> 8));
    auto left = static_cast<int32_t>(mapping.offsetX * mapping.xPixelsPerUnit + mapping.originX);
    for (int32_t i = 1; i <= BarCount; ++i) {
      const auto right = static_cast<int32_t>((static_cast<double>(i) / BarCount + mapping.offsetX) *
                                                  mapping.xPixelsPerUnit + mapping.originX);
      const auto top = static_cast<int32_t>(rowOf(Sample((i - 0.5) / BarCount)));
      drawer.FillRectangleGradient(ZRect{left, top, right, baseRow}, colour, bottom, 0, kDrawAlphaBlend);
      left = right + 2;
    }
    return;
  }
  const int32_t columns = area.right - area.left + 1;
  Points.SetCount(columns);
  for (int32_t i = 0; i < columns; ++i) {
    const int32_t c = area.left + i;
    const double x = (c - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
    Points[i] = ZPointF{static_cast<double>(c), rowOf(Sample(x))};
  }
  PaintFilledCurve(drawer, Points, baseRow, colour, FillAlpha, LineAlpha, LineWidth);
}

// --- the spectra

void ZAnalyzerChannelCurve::GetSpectrum(float* out) {
  if (Analyzer == nullptr || Entry == nullptr) {
    std::fill(out, out + kPoints, 0.0f);
    return;
  }
  Analyzer->RenderDisplaySpectrum(*Entry, out, Method, DeharmonizeLink != nullptr ? *DeharmonizeLink : 0.0);
}

void ZAnalyzerComparisonCurve::GetSpectrum(float* out) {
  if (Comparison == nullptr) {
    std::fill(out, out + kPoints, 0.0f);
    return;
  }
  std::memcpy(out, Comparison, sizeof(float) * kPoints);
}
