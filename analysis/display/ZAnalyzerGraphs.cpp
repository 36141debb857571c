/*
 * Refreshes, scales and paints the analyzer's curves. Refresh fills DisplaySpectrum with linear
 * values; Paint normalizes them in place, copies them to LevelBuffer as 0..1 levels and picks the
 * sampler, which the strip, the line, the bars and the label placing then read through Sample.
 * Because of that shared state the private painting steps depend on Paint having run its
 * preparation first. Peak labels are placed against the same rows the line is drawn through, so a
 * change to one must be made to the other.
 */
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
constexpr int32_t kMaxPeaks = ZAnalyzerCurve::kMaxPeakLabels;
constexpr int32_t kStripHeight = 10;

float Largest(const float* v) { return *std::max_element(v, v + ZAnalyzerGraph::kPoints); }

// The pixels of the view's visible X range, or false for a view that
// would divide by zero.
bool Paintable(const ZGraphView& view, const ZGraphMapping& m) {
  // The right edge must lie beyond the left because the strip and the peak positions divide by
  // their difference; a plot one row high is still accepted.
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
  // Levels from 0.8 up all show the last colour. A level of 0.5 gives s = 2.5, i = 2 and t = 128,
  // about half way from g[2] to g[3].
  const double s = std::clamp(5.0 * v, 0.0, 4.0);
  const int32_t i = std::min(static_cast<int32_t>(std::floor(s)), 3);
  const auto t = static_cast<uint32_t>(std::lround((s - i) * 255.0));
  // The blend below divides by 256 although its weights add up to 255, so a full byte of 255 would
  // come out as 254; returning the end colours directly keeps them exact.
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

// Works in place, so a Refresh belongs between two paints: with a common maximum of 0.5, a second
// pass would double the levels again.
void ZAnalyzerGraph::Normalize() {
  if (NormalizeLink == nullptr || !*NormalizeLink) return;
  const bool together = CommonMaximum != nullptr && (UseCommonMaximum == nullptr || *UseCommonMaximum);
  const float m = together ? *CommonMaximum : Largest(DisplaySpectrum);
  // The lower bound avoids dividing silence by zero and limits the boost: a largest value of
  // 0.00005 is raised to 0.5, not to 1.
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
    // Decay 0.25 gives a factor of 0.5, so a held 0.8 meeting a new 0.3 becomes 0.4. Decay 0 shows
    // the newest spectrum, and 1 never falls.
    const float fall = std::sqrt(static_cast<float>(decay));
    for (int32_t k = 0; k < kPoints; ++k) Hold[k] = std::max(Hold[k] * fall, scratch[k]);
    // Hold stays unshaped: Shape and Normalize change the copy, otherwise slope and gain would be
    // applied again to held values at each refresh.
    std::memcpy(DisplaySpectrum, Hold, sizeof DisplaySpectrum);
  } else {
    GetSpectrum(DisplaySpectrum);
    if (Analyzer != nullptr) Analyzer->ApplyPrefilter(DisplaySpectrum);
  }
  Shape();
  // Measured after shaping but before Normalize, so it is the value a curve is divided by when it
  // uses its own maximum.
  currentMaximum_ = Largest(DisplaySpectrum);
  return currentMaximum_;
}

// --- the curves

ZAnalyzerCurve::ZAnalyzerCurve() { flags &= static_cast<uint8_t>(~kFollowZoomY); }

// x is on the 0..1 grid. The sampler and its half width are those of the last Paint, chosen for
// that view's density.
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
  // The conversion runs on a copy, which leaves DisplaySpectrum in linear values.
  std::memcpy(LevelBuffer, DisplaySpectrum, sizeof LevelBuffer);
  zdisplay::ConvertToDecibels(LevelBuffer);
  double floor = kLevelFloorWithoutAnalyzer;
  if (Analyzer != nullptr) floor = Analyzer->DisplayState().levelFloor;
  // The negated test also catches NaN; a floor of 0 dB or more would leave no range to map to
  // 0..1.
  if (!(floor < 0.0)) floor = kLevelFloorWithoutAnalyzer;
  zdisplay::MapToLevels(LevelBuffer, floor);

  // The inverse of the mapping: column to grid position, for the plot's two edge columns.
  const double minX = (view.plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (view.plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const zdisplay::SamplerChoice choice = zdisplay::ChooseSampler(minX, maxX, view.plot.left, view.plot.right);
  sampler_ = static_cast<int32_t>(choice.sampler);
  halfWidth_ = choice.halfWidth;

  const int32_t viewType = Links.viewType != nullptr ? *Links.viewType : 0;
  // Set anew at each paint from the linked view type. The counts must match those
  // ZSpectrumLinks::Apply flattens the spectrum with, or a bar would be sampled across two groups.
  BarCount = viewType == 1 ? 30 : (viewType == 2 ? 10 : 0);
  const ZColor colour = GetDrawColor(view, drawer);
  // Peaks and strip come before the curve, which is therefore drawn over them. PaintStrip reads
  // the analyzer's gradient without a check of its own and relies on this condition.
  if (viewType == 0 && Analyzer != nullptr) {
    if (Peaks) PaintPeaks(view, drawer, colour);
    if (ColorValues || ColorValuesFill) PaintStrip(view, drawer, colour);
  }
  PaintCurve(view, drawer, colour);
}

// Levels are held to 0..1 before mapping, so anything above 0 dB stays on the row of level 1.
double ZAnalyzerCurve::RowAt(int32_t column) const {
  const double x = (column - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  return (std::min(1.0, std::max(0.0, Sample(x))) + mapping.offsetY) * mapping.yPixelsPerUnit + mapping.originY;
}

// Greedy placing in order of height: a label, once placed, is not moved again, and later ones must
// avoid it. Boxes come in holding just their size and leave holding their position.
void ZAnalyzerCurve::PlacePeakLabels(ZGraphView& view, ZDrawer& drawer, PeakLabel* labels, int32_t count) {
  const ZRect& plot = view.plot;
  const int32_t columns = plot.right - plot.left + 1;
  if (columns <= 0) return;
  ZGraphEditor* editor = dynamic_cast<ZGraphEditor*>(&view);
  const int32_t o = drawer.ScaleX(20);
  // The line is LineWidth wide (scaled from 2 on), drawn between the rows
  // of neighbouring columns; a box clear of it keeps one pixel more, and
  // two pixels from another box.
  const int32_t width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
  // For a line two pixels wide this is 2: one for half the line, one to spare.
  const int32_t pad = width / 2 + 1;
  constexpr int32_t kBoxGap = 2;
  rows_.resize(static_cast<size_t>(columns));
  // One entry more than there are columns: entry i counts the blocked columns before i, so a span
  // is free when the counts at its two ends are equal. With columns 3 and 4 blocked, entries 5 and
  // 9 both hold 2, and columns 5 to 8 are free.
  blocked_.resize(static_cast<size_t>(columns) + 1);
  for (int32_t i = 0; i < columns; ++i) rows_[static_cast<size_t>(i)] = RowAt(plot.left + i);
  const auto meets = [](const ZRect& a, const ZRect& b, int32_t gap) {
    // Edges are inclusive: with a gap of 2, a box ending at column 10 meets one starting at 12 but
    // not one starting at 13.
    return a.left <= b.right + gap && b.left <= a.right + gap && a.top <= b.bottom + gap && b.top <= a.bottom + gap;
  };
  // The blocked columns of a band of rows h high from top, as running
  // counts: the curve's line, and the boxes of the first `placed` labels.
  const auto band = [&](int32_t top, int32_t h, int32_t placed) {
    const int32_t bandTop = top - pad, bandBottom = top + h - 1 + pad;
    int32_t run = 0;
    for (int32_t i = 0; i < columns; ++i) {
      const double a = rows_[static_cast<size_t>(i)];
      const double b = i + 1 < columns ? rows_[static_cast<size_t>(i + 1)] : a;
      // Tests the whole stretch between two neighbouring rows, not just its ends: a steep line
      // from row 40 to row 90 blocks a band of 58 to 77 though neither end lies in it.
      bool stop = std::max(a, b) >= bandTop && std::min(a, b) <= bandBottom;
      const ZRect column{plot.left + i, top, plot.left + i, top + h - 1};
      for (int32_t j = 0; j < placed && !stop; ++j) stop = meets(column, labels[j].box, kBoxGap);
      // Stored before the count is raised, so that the entry leaves out its own column.
      blocked_[static_cast<size_t>(i)] = run;
      run += stop ? 1 : 0;
    }
    blocked_[static_cast<size_t>(columns)] = run;
  };
  // Whether a box w wide starting at column l is clear in the last band.
  const auto clear = [&](int32_t l, int32_t w) {
    // The span is the box widened by the pad, plus one column on the left, because the line's
    // stretch starting there reaches into the next column. Clamping makes columns outside the plot
    // count as free.
    const int32_t from = std::clamp(l - plot.left - pad - 1, 0, columns);
    const int32_t to = std::clamp(l - plot.left + w + pad, 0, columns);
    return blocked_[static_cast<size_t>(to)] == blocked_[static_cast<size_t>(from)];
  };
  // Where the graph view puts each box near its peak, and whether the line
  // leaves that place clear: a higher peak's label keeps off such a place
  // where it can, so that the lower peak's label stays there.
  ZRect near[kMaxPeakLabels];
  bool nearClear[kMaxPeakLabels] = {};
  for (int32_t k = 0; k < count; ++k) {
    const int32_t w = labels[k].box.right - labels[k].box.left + 1, h = labels[k].box.bottom - labels[k].box.top + 1;
    const ZPoint p = labels[k].peak;
    near[k] = editor != nullptr ? editor->PlaceBoxNear(ZPoint{p.x, p.y - 20}, w, h, true, true)
                                : ZRect{p.x, p.y - 20 - h, p.x + w, p.y - 20};
    // Tested against the line alone, since no label has been placed yet.
    band(near[k].top, h, 0);
    nearClear[k] = clear(near[k].left, w);
  }
  for (int32_t k = 0; k < count; ++k) {
    const int32_t w = labels[k].box.right - labels[k].box.left + 1, h = labels[k].box.bottom - labels[k].box.top + 1;
    const ZPoint p = labels[k].peak;
    // A box wider than the plot gets the plot's left edge, which also keeps the clamps' limits in
    // order.
    const int32_t lastLeft = std::max(plot.left, plot.right - w + 1);
    const int32_t right = std::clamp(p.x + o, plot.left, lastLeft), left = std::clamp(p.x - o - w, plot.left, lastLeft);
    // What covering a lower label's own clear place costs, or lying under
    // the curve (on its fill rather than above it).
    const int32_t kept = h + w;
    // Turns a place into a cost, the lowest winning. For a box 40 wide and 20 high the surcharge
    // is 60, so a place 50 away under the curve (110) loses to one 100 away above it.
    const auto score = [&](const ZRect& box, int32_t distance) {
      // Just the lower peaks are looked at here; boxes of the higher ones are already blocked in
      // the band.
      for (int32_t j = k + 1; j < count; ++j)
        if (nearClear[j] && meets(box, near[j], kBoxGap)) distance += kept;
      // A smaller row is higher on screen: one column where the line runs above the box is enough
      // to count it as under the curve, and the surcharge is added once.
      for (int32_t c = std::max(box.left, plot.left); c <= std::min(box.right, plot.right); ++c)
        if (rows_[static_cast<size_t>(c - plot.left)] < box.top) {
          distance += kept;
          break;
        }
      return distance;
    };
    // clear answers for the last band computed, so band must be called again whenever the top row
    // or the number of placed labels changes.
    band(near[k].top, h, k);
    ZRect best = near[k];
    // -1 means that no clear place is known yet. A preferred place that is clear and costs 0 ends
    // the search before it starts.
    int32_t bestScore = clear(near[k].left, w) ? score(near[k], 0) : -1;
    // Rows tried: below the peak's row and above it, then further up and
    // down in steps of a quarter of the box, up to the plot's edges. A
    // place scores how far it lies from those two rows and from the
    // nearer side's own start; the right side wins a tie.
    // A row beyond the plot's top or bottom edge is tried once, at the edge.
    const int32_t step = std::max(2, h / 4);
    const int32_t lastTop = std::max(plot.top, plot.bottom - h + 1);
    bool atTop = false, atBottom = false;
    // A score is never below shift + d, so once a place is found, rows and columns at that
    // distance or beyond cannot beat it and both loops may stop.
    for (int32_t shift = 0; shift <= plot.bottom - plot.top + h && (bestScore < 0 || shift < bestScore); shift += step) {
      const int32_t tops[2] = {shift == 0 ? p.y : p.y + shift, p.y - h - shift};
      for (int32_t top : tops) {
        if (top <= plot.top) {
          if (atTop) continue;
          atTop = true;
          top = plot.top;
        } else if (top >= lastTop) {
          if (atBottom) continue;
          atBottom = true;
          top = lastTop;
        }
        band(top, h, k);
        // Moves outwards from both starting columns at once, so nearer places are met first within
        // a row.
        for (int32_t d = 0; d <= columns && (bestScore < 0 || shift + d < bestScore); ++d)
          for (const int32_t l : {right + d, right - d, left - d, left + d}) {
            if (l < plot.left || l > lastLeft || !clear(l, w)) continue;
            const ZRect box{l, top, l + w - 1, top + h - 1};
            const int32_t s = score(box, shift + d);
            // Strictly lower, so the first of equal places stays; this is what gives the right
            // side its ties.
            if (bestScore < 0 || s < bestScore) {
              bestScore = s;
              best = box;
            }
          }
      }
    }
    // Still the view's own place when nothing clear was found, even if it overlaps.
    labels[k].box = best;
  }
}

void ZAnalyzerCurve::PaintPeaks(ZGraphView& view, ZDrawer& drawer, ZColor colour) {
  const float m = Largest(LevelBuffer);
  if (m <= kSmallest) return;
  // Peaks at or below a tenth of the highest level are not labelled.
  const float threshold = 0.1f * m;
  std::vector<Peak> peaks;
  // The two points at either end are left out because a peak is compared with two neighbours on
  // both sides. The comparison is strict, so a flat top of equal values yields no peak.
  for (int32_t i = 2; i <= kPoints - 3; ++i) {
    const float v = LevelBuffer[i] - kSmallest;
    if (v > threshold && v > LevelBuffer[i - 2] && v > LevelBuffer[i - 1] && v > LevelBuffer[i + 1] &&
        v > LevelBuffer[i + 2])
      peaks.push_back(Peak{i, LevelBuffer[i]});
  }
  SortPeaksDescending(peaks);
  // Cut to four before the checks below: a peak dropped for lying outside the view is not replaced
  // by the fifth.
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(peaks.size()), kMaxPeaks);
  // Weighted brightness of the curve's colour: a light curve gets black marks with white text, a
  // dark one the reverse.
  const uint32_t luma = (colour.Red() * 19595u + colour.Green() * 38469u + colour.Blue() * 7471u) >> 16;
  const uint32_t grey = luma >= 128 ? 0u : 255u;
  const ZRect& plot = view.plot;
  const double minX = (plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  ZFont* font = drawer.GetFont(0);
  // Where each label goes is decided for all of them first (the highest
  // peak's choice counting most); they are drawn from the lowest peak up,
  // so that the highest lies on top.
  struct Shown {
    int32_t rank;
    ZString text;
  };
  Shown shown[kMaxPeaks];
  PeakLabelCount = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = peaks[static_cast<size_t>(k)].index;
    const double em = std::exp(LevelBuffer[i - 1]), e0 = std::exp(LevelBuffer[i]), ep = std::exp(LevelBuffer[i + 1]);
    // log10 of the display points' frequencies, 20 Hz x 1000^(k / 1023).
    const auto logOf = [](int32_t k) { return std::log10(20.0) + 3.0 * k / (kPoints - 1); };
    const double lm = logOf(i - 1), l0 = logOf(i), lp = logOf(i + 1);
    // Vertex of the parabola through the three values, as a fraction of the spacing of the points.
    // Values 1.0, 1.5 and 1.2 give den = -0.8 and g = 0.125, an eighth of a step towards the
    // higher neighbour. Equal neighbours give 0, and a nearly flat triple skips the division.
    const double den = ep + em - 2.0 * e0;
    const double g = std::fabs(den / 2.0) >= 1e-10 ? (em - e0 - den / 2.0) / den : 0.0;
    const double f = std::pow(10.0, l0 + g * (g >= 0.0 ? lp - l0 : l0 - lm));
    if (!(f >= 20.0 && f <= 20000.0)) continue;
    // The subtracted constant is log10(20) / 3, which brings the frequency back to the 0..1 grid:
    // 200 Hz lands at 1/3.
    const auto x = static_cast<int32_t>(plot.left + (plot.right - plot.left) *
                                                        (std::log10(f) / 3.0 - 0.4336766652213271 - minX) / (maxX - minX));
    // Level 0 is the plot's bottom row and level 1 its top; a level above 1 falls outside and is
    // skipped below.
    const auto y = static_cast<int32_t>(plot.bottom + (plot.bottom - plot.top) * (0.0 - LevelBuffer[i]) / 1.0);
    if (x < plot.left || x > plot.right || y < plot.top || y > plot.bottom) continue;
    ZString label = FormatFrequency(f);
    label.Append(ZString("\n"));
    label.Append(FormatNote(f));
    const ZTextSize size = font != nullptr ? font->GetTextSize(label) : ZTextSize{};
    // The rank is kept beside the text because skipped peaks make the label's index differ from
    // its place in the order.
    shown[PeakLabelCount] = Shown{k, label};
    PeakLabels[PeakLabelCount] = PeakLabel{ZRect{0, 0, size.width + 3, size.height + 3}, ZPoint{x, y}};
    ++PeakLabelCount;
  }
  PlacePeakLabels(view, drawer, PeakLabels, PeakLabelCount);
  for (int32_t n = PeakLabelCount - 1; n >= 0; --n) {
    const int32_t k = shown[n].rank;
    const int32_t x = PeakLabels[n].peak.x, y = PeakLabels[n].peak.y;
    const ZString& label = shown[n].text;
    const ZRect box = PeakLabels[n].box;
    // Fades the lower peaks: ranks 0 to 3 give 255, 224, 193 and 162, which is then scaled by the
    // curve's own alpha.
    const uint32_t rank = static_cast<uint32_t>((k * 225 - 1) & 0xFF);
    const auto alpha = static_cast<uint8_t>((rank * (colour.Alpha() + 1u)) >> 8);
    ZColor mark(0xFF000000u | grey << 16 | grey << 8 | grey);
    mark.SetAlpha(alpha);
    ZColor text(0xFF000000u | (255 - grey) << 16 | (255 - grey) << 8 | (255 - grey));
    text.SetAlpha(alpha);
    drawer.FillCircle(ZPoint{x, y}, 2, mark, kDrawAlphaBlend);
    ZPen pen;
    pen.color = mark;
    // The connecting line meets the left edge of a box to the right of the peak, otherwise the
    // right edge, at the box's middle row.
    const int32_t edge = x < box.left ? box.left : box.right;
    const int32_t middle = (box.top + box.bottom) / 2;
    drawer.LineToF();
    drawer.LineTo(ZPoint{edge, middle}, pen);
    drawer.LineTo(ZPoint{(edge + x) / 2, middle}, pen);
    drawer.LineTo(ZPoint{x, y}, pen);
    drawer.LineToF();
    ZRect drawn = box;
    DrawTextBox(drawer, label, text, mark, font, drawn);
  }
}

void ZAnalyzerCurve::PaintStrip(ZGraphView& view, ZDrawer& drawer, ZColor colour) {
  const ZRect& plot = view.plot;
  const int32_t h = drawer.ScaleX(kStripHeight);
  // Strips stack upwards from the bottom: with a height of 10, index 2 ends 20 rows above the
  // plot's bottom edge.
  const int32_t bottom = plot.bottom - StripIndex * h;
  const int32_t top = ColorValuesFill ? plot.top - 1 : bottom - h;
  // The filled form reaches up to the plot's top, and gets half the alpha.
  const uint32_t stripAlpha = ColorValuesFill ? colour.Alpha() / 2u : colour.Alpha();
  const ZColor* gradient = Analyzer->ColorGradient;
  const double minX = (plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double maxX = (plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  for (int32_t x = plot.left; x <= plot.right; ++x) {
    // The first column gives minX and the last maxX exactly; Paint has already ruled out equal
    // edges.
    const double at = minX + (maxX - minX) * (x - plot.left) / (plot.right - plot.left);
    ZColor c = AnalyzerGradientColour(gradient, Sample(at));
    // The added 1 makes a full alpha of 255 neutral: 256 x stripAlpha >> 8 is stripAlpha.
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
  // Bars are laid out over the whole 0..1 grid, leaving the clip to cut off what lies outside the
  // repainted area.
  if (BarCount > 0) {
    ZColor bottom = colour;
    bottom.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1u) * 100u) >> 8));
    auto left = static_cast<int32_t>(mapping.offsetX * mapping.xPixelsPerUnit + mapping.originX);
    for (int32_t i = 1; i <= BarCount; ++i) {
      const auto right = static_cast<int32_t>((static_cast<double>(i) / BarCount + mapping.offsetX) *
                                                  mapping.xPixelsPerUnit + mapping.originX);
      // One sample at the bar's centre stands for the bar, since the shaping has already set its
      // points to their maximum: the first of ten reads x = 0.05, near point 51 of 0 to 101.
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
    // The same RowAt that PlacePeakLabels keeps the boxes clear of.
    Points[i] = ZPointF{static_cast<double>(c), RowAt(c)};
  }
  PaintFilledCurve(drawer, Points, baseRow, colour, FillAlpha, LineAlpha, LineWidth);
}

// --- the spectra

void ZAnalyzerChannelCurve::GetSpectrum(float* out) {
  // An unlinked curve becomes silence rather than keeping stale values, as out must be filled
  // completely for the prefilter and shaping that follow.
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
  // Reads 1024 floats, so the linked block must be at least that long and stay alive while linked.
  std::memcpy(out, Comparison, sizeof(float) * kPoints);
}
