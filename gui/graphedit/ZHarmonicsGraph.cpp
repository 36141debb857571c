/*
 * Draws harmonic bars and turns pointer input into edits of the bound float table. Four mapping
 * helpers convert between pixels and 0..1 units through the view's zoom, and since painting and
 * hit testing both use them, a click lands on the harmonic drawn there. An event first updates the
 * state of its pointer, then takes the drag or right-click path, and every edit ends in one store
 * step that writes the table, tells listeners and repaints. The graph owns its cached label masks,
 * while the table and the count belong to whoever binds them.
 */
#include "gui/graphedit/ZHarmonicsGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "graphics/ZVerticalTextMask.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZValueControl.h"
#include "gui/graphedit/ZDefaultValueMenu.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace harmonics_graph {

constexpr uint8_t kCtrl = 0x10;
constexpr int32_t kLabelMarginMetric = 5;
constexpr uint8_t kCentredText = 24;

// Null when the view is not a ZGraphEditor; callers then use the drawer's colours and raw event
// coordinates, and skip the repaint and the menu.
ZGraphEditor* Editor(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }
double Or(const double* v, double fallback) { return v != nullptr ? *v : fallback; }
// Without the cap an alpha of 256 would shift out of the 32-bit word and leave the colour fully
// transparent.
ZColor WithAlpha(ZColor c, uint32_t alpha) { return ZColor((c.Word() & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24)); }

}  // namespace harmonics_graph

using namespace harmonics_graph;

ZHarmonicsGraph::ZHarmonicsGraph() { flags |= kInteractive; }

ZHarmonicsGraph::~ZHarmonicsGraph() {
  if (labels_ != nullptr)
    for (Bucket& bucket : *labels_)
      for (auto& entry : bucket) delete entry.second;
  labels_.reset();
}

// Horizontal bars turn the axis round, because the zoom runs upwards while harmonic 0 sits at the
// top. With vertical bars, a plot from 0 to 200 and a zoom of 0.5..1, x = 100 gives 0.5 + 0.5 *
// 0.5 = 0.75. A plot without extent divides by 1 instead of 0.
double ZHarmonicsGraph::HarmonicUnit(ZGraphView& view, ZPoint p) const {
  if (Vertical()) {
    const double a = Or(view.zoomXStart, 0.0), b = Or(view.zoomXEnd, 1.0);
    return a + (p.x - view.plot.left) / static_cast<double>(std::max(1, view.plot.right - view.plot.left)) * (b - a);
  }
  const double a = Or(view.zoomYStart, 0.0), b = Or(view.zoomYEnd, 1.0);
  return 1.0 - (a + (view.plot.bottom - p.y) / static_cast<double>(std::max(1, view.plot.bottom - view.plot.top)) * (b - a));
}

// Works on the axis HarmonicUnit leaves free. The result can lie outside 0..1 when the pointer
// leaves the plot, so Drag clamps the value made from it.
double ZHarmonicsGraph::ValueUnit(ZGraphView& view, ZPoint p) const {
  if (!Vertical()) {
    const double a = Or(view.zoomXStart, 0.0), b = Or(view.zoomXEnd, 1.0);
    return a + (p.x - view.plot.left) / static_cast<double>(std::max(1, view.plot.right - view.plot.left)) * (b - a);
  }
  const double a = Or(view.zoomYStart, 0.0), b = Or(view.zoomYEnd, 1.0);
  return a + (view.plot.bottom - p.y) / static_cast<double>(std::max(1, view.plot.bottom - view.plot.top)) * (b - a);
}

int32_t ZHarmonicsGraph::HarmonicPixel(ZGraphView& view, double unit) const {
  if (Vertical()) {
    const double a = Or(view.zoomXStart, 0.0), b = Or(view.zoomXEnd, 1.0);
    return static_cast<int32_t>(view.plot.left + (unit - a) / (b - a) * (view.plot.right - view.plot.left));
  }
  const double a = Or(view.zoomYStart, 0.0), b = Or(view.zoomYEnd, 1.0);
  return static_cast<int32_t>(view.plot.bottom - (1.0 - unit - a) / (b - a) * (view.plot.bottom - view.plot.top));
}

int32_t ZHarmonicsGraph::ValuePixel(ZGraphView& view, double unit) const {
  if (!Vertical()) {
    const double a = Or(view.zoomXStart, 0.0), b = Or(view.zoomXEnd, 1.0);
    return static_cast<int32_t>(view.plot.left + (unit - a) / (b - a) * (view.plot.right - view.plot.left));
  }
  const double a = Or(view.zoomYStart, 0.0), b = Or(view.zoomYEnd, 1.0);
  return static_cast<int32_t>(view.plot.bottom - (unit - a) / (b - a) * (view.plot.bottom - view.plot.top));
}

int32_t ZHarmonicsGraph::HarmonicAt(ZGraphView& view, ZPoint p) const {
  const int32_t n = Count != nullptr ? *Count : 0;
  if (n < 1) return -1;
  // Of 4 harmonics, unit 0.75 is harmonic 3, while the far edge at 1.0 gives 4 and so -1.
  const double h = std::trunc(n * HarmonicUnit(view, p));
  return h < 0.0 || h >= n ? -1 : static_cast<int32_t>(h);
}

ZString ZHarmonicsGraph::LabelOf(int32_t index) {
  if (index == 0) return ZString("Fundamental");
  const uint32_t k = static_cast<uint32_t>(index) + 1u;
  // Index -1 would wrap to k = 0 and pass the power-of-two test, so negative indices are refused
  // separately. Index 7 gives k = 8 and three halvings, hence "+3 oct"; index 5 gives k = 6 and no
  // label.
  if (index < 0 || (k & (k - 1u)) != 0) return ZString();
  int32_t octave = 0;
  for (uint32_t v = k; v > 1u; v >>= 1u) ++octave;
  return ZFormatter(ZString("{0+} oct")).AddInteger(octave).Result();
}

int32_t ZHarmonicsGraph::CachedLabels() const {
  int32_t n = 0;
  if (labels_ != nullptr)
    for (const Bucket& bucket : *labels_) n += static_cast<int32_t>(bucket.size());
  return n;
}

ZHarmonicLabelMask* ZHarmonicsGraph::Label(int32_t index, const ZString& text, ZDrawer& drawer) {
  if (labels_ == nullptr) labels_ = std::make_unique<std::array<Bucket, 32>>();
  // The low five bits pick the bucket, and each bucket stays sorted by index for the binary
  // search. Indices 31, 63, 127 and 255 all share bucket 31.
  Bucket& bucket = (*labels_)[static_cast<size_t>(index & 31)];
  auto at = std::lower_bound(bucket.begin(), bucket.end(), index,
                             [](const std::pair<int32_t, ZHarmonicLabelMask*>& e, int32_t i) { return e.first < i; });
  if (at == bucket.end() || at->first != index) at = bucket.insert(at, {index, new ZHarmonicLabelMask()});
  ZHarmonicLabelMask* label = at->second;
  const bool same = label->Text.Length() == text.Length() && label->Mask.Width() > 0 &&
                    label->Text.CompareNoCase(0, text, 0, text.Length()) == 0;
  if (!same) {
    ZFont* font = drawer.GetFont(-1);
    // The new entry stays in the cache; as long as its mask has no width the test above fails, so
    // the next paint tries again.
    if (font == nullptr) return nullptr;
    ZRenderVerticalTextMask(*font, text, label->Mask, true);
    label->Text = text;
    ++rendered_;
  }
  return label;
}

void ZHarmonicsGraph::PaintLabel(ZGraphView& view, ZDrawer& drawer, int32_t index, ZRect band, ZColor bar) {
  const ZString text = LabelOf(index);
  if (text.IsEmpty()) return;
  // The weights add up to 65535, so 2^23 lies at about half brightness: grey 128 gives 8388480 and
  // white text, grey 129 gives black text.
  const uint32_t luminance = 19595u * bar.Red() + 38469u * bar.Green() + 7471u * bar.Blue();
  const ZColor color((luminance >= (1u << 23) ? 0x000000u : 0xFFFFFFu) | uint32_t{bar.Alpha()} << 24);
  const int32_t margin = drawer.GetMetric(kLabelMarginMetric);
  ZRect rect = band;
  if (Vertical()) {
    rect.top = view.plot.top + margin;
    rect.bottom = view.plot.bottom - margin;
    ZHarmonicLabelMask* label = Label(index, text, drawer);
    if (label == nullptr || label->Mask.Width() < 1) return;
    drawer.DrawMaskFitted(rect, &label->Mask, ZRect{0, 0, label->Mask.Width() - 1, label->Mask.Height() - 1}, 0x10,
                          color, kDrawAlphaBlend);
  } else {
    rect.left = view.plot.left + margin;
    rect.right = view.plot.right - margin;
    drawer.AlignedTextOut(drawer.GetFont(-1), rect, text, kCentredText, color, kDrawAlphaBlend);
  }
}

void ZHarmonicsGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  const int32_t n = Count != nullptr ? *Count : 0;
  if (n < 1 || Values == nullptr) return;
  const double span = Vertical() ? Or(view.zoomXEnd, 1.0) - Or(view.zoomXStart, 0.0)
                                 : Or(view.zoomYEnd, 1.0) - Or(view.zoomYStart, 0.0);
  const int32_t extent = Vertical() ? view.plot.right - view.plot.left : view.plot.bottom - view.plot.top;
  // 256 harmonics on 200 pixels get 0.78 pixels each and nothing is painted; zoomed to half the
  // axis they get 1.56 and the bars appear.
  if (extent / span / n < 1.0) return;
  const ZRect inner{view.plot.left + 1, view.plot.top + 1, view.plot.right - 1, view.plot.bottom - 1};
  const ZRect saved = drawer.GetClipRect();
  const ZRect area = ZRect::Intersect(saved, inner);
  if (area.left > area.right || area.top > area.bottom) return;
  drawer.SetClipRect(area);
  ZGraphEditor* editor = Editor(view);
  const auto style = [&](int32_t k) { return editor != nullptr ? editor->GetStyleColor(k) : drawer.GetColor(k); };
  const ZColor barStyle = style(BarColor), octave = style(OctaveColor);
  const uint32_t barAlpha = ((barStyle.Alpha() + 1u) * Opacity) / 256u;
  const ZColor bar = WithAlpha(barStyle, barAlpha);
  ZColor octaveBar = bar;
  const uint32_t a2 = octave.Alpha();
  // An octave colour with alpha below 3 leaves the octave bars in the plain bar colour. At alpha
  // 255 the weight is 70, so a channel of 100 mixed with 200 becomes (185 * 100 + 70 * 200) / 256
  // = 126.
  if (a2 >= 3) {
    const uint32_t w = (a2 * 70u + 70u) / 256u;
    const auto mix = [w](uint32_t b, uint32_t o) { return ((255u - w) * b + w * o) / 256u; };
    octaveBar = ZColor(mix(bar.Red(), octave.Red()) << 16 | mix(bar.Green(), octave.Green()) << 8 |
                       mix(bar.Blue(), octave.Blue()) | barAlpha << 24);
  }
  const ZColor column = WithAlpha(octave, ((a2 + 1u) * 100u) / 256u);
  const double range = Maximum - Minimum;
  const auto unitOf = [&](double v) { return range != 0.0 ? (v - Minimum) / range : 0.0; };
  const int32_t base = ValuePixel(view, unitOf(DefaultValue));
  for (int32_t i = 0; i < n; ++i) {
    const bool isOctave = ((static_cast<uint32_t>(i) + 1u) & static_cast<uint32_t>(i)) == 0;
    const int32_t p0 = HarmonicPixel(view, static_cast<double>(i) / n);
    const int32_t p1 = HarmonicPixel(view, static_cast<double>(i + 1) / n);
    // Neighbours share a boundary position, so hi stops one short of it: 4 harmonics on 200 pixels
    // from 0 put harmonic 1 on 50..99 and harmonic 2 on 100..149.
    int32_t lo = std::min(p0, p1), hi = std::max(p0, p1) - 1;
    const ZRect band = Vertical() ? ZRect{lo, view.plot.top, hi, view.plot.bottom}
                                  : ZRect{view.plot.left, lo, view.plot.right, hi};
    if (isOctave) drawer.FillRectangle(ZRect::Intersect(band, area), column, kDrawAlphaBlend);
    ZColor color = isOctave ? octaveBar : bar;
    // From an alpha of 220, harmonic 0 gets 172, harmonic 1 gets 155, harmonic 2 gets 86 and
    // harmonic 5 gets 69.
    if ((BarFlags & kFullAlpha) == 0)
      color = WithAlpha(color, ((color.Alpha() + 1u) * (80u + (i % 2 == 0 ? 20u : 0u) + (isOctave ? 100u : 0u))) / 256u);
    if (hi - lo + 1 >= 3) {
      ++lo;
      --hi;
    }
    const int32_t top = ValuePixel(view, unitOf(Values[i]));
    // The bar may run either way from the default. Both ends are included, so a value equal to the
    // default still shows as a line one pixel thick.
    ZRect rect = Vertical() ? ZRect{lo, std::min(top, base), hi, std::max(top, base)}
                            : ZRect{std::min(top, base), lo, std::max(top, base), hi};
    rect = ZRect::Intersect(rect, area);
    if (rect.left <= rect.right && rect.top <= rect.bottom) drawer.FillRectangle(rect, color, kDrawAlphaBlend);
    PaintLabel(view, drawer, i, band, color);
  }
  drawer.SetClipRect(saved);
}

// Callers must have checked the index and the table. The value is written before Changed fires, so
// listeners read the new one.
void ZHarmonicsGraph::Store(ZGraphView& view, int32_t index, double value) {
  Values[index] = static_cast<float>(value);
  ZHarmonicsGraphChange change{nullptr, this, index};
  Changed.ExecuteImmediately(&change);
  if (ZGraphEditor* editor = Editor(view)) editor->Invalidate();
}

void ZHarmonicsGraph::ResetHarmonic(ZGraphView& view, int32_t index) {
  const int32_t n = Count != nullptr ? *Count : 0;
  if (index < 0 || index >= n || Values == nullptr) return;
  Store(view, index, DefaultValue);
}

bool ZHarmonicsGraph::Drag(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers) {
  const int32_t under = HarmonicAt(view, p);
  const double range = Maximum - Minimum;
  if ((modifiers & kCtrl) != 0) {
    // The capture lasts until the next left press or a focus loss, so a fine drag stays on its bar
    // even when the pointer wanders off it.
    if (state.captured < 0) state.captured = under;
    if (state.captured < 0) return false;
    const int32_t d = Vertical() ? reference_.y - p.y : p.x - reference_.x;
    if (d == 0) return true;
    // Over a range of -1..1 a move of 10 pixels adds 10 * 0.001 * 2 = 0.02 to the stored value,
    // and Steps is not applied. std::clamp needs Minimum not above Maximum.
    const double value = std::clamp(Values[state.captured] + d * 0.001 * range, Minimum, Maximum);
    // Distances are measured from reference_, so the pointer returns there after each step;
    // otherwise the next move would count the same pixels again.
    if (ZGraphEditor* editor = Editor(view)) reference_ = editor->SetMousePosition(reference_);
    Store(view, state.captured, value);
    return true;
  }
  if (under < 0) return false;
  double value = std::clamp(Minimum + ValueUnit(view, p) * range, Minimum, Maximum);
  // With 5 steps over -1..1, a value of 0.3 lies at level 2.6, rounds to 3 and becomes 0.5. A
  // single step would divide by 0.
  if (Steps >= 2 && range != 0.0)
    value = std::rint((value - Minimum) * (Steps - 1) / range) * range / (Steps - 1) + Minimum;
  Store(view, under, value);
  return true;
}

void ZHarmonicsGraph::RightAction(ZGraphView& view, const ZControlEvent& event, int32_t index) {
  if (index < 0) return;
  // The comparison works as an exclusive or: with the option off a reset click resets and other
  // clicks open the menu, and with it on the two change places.
  if (ZValueControl::IsResetClick(event) != RightClickResets) {
    ResetHarmonic(view, index);
    return;
  }
  if (ZGraphEditor* editor = Editor(view); editor != nullptr && RunDefaultValueMenu(*editor) == 1)
    ResetHarmonic(view, index);
}

bool ZHarmonicsGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  const int32_t n = Count != nullptr ? *Count : 0;
  if (n < 1 || Values == nullptr) return false;
  if (event.touch < 0 || event.touch >= kPointerCount) return false;
  ZGraphEditor* editor = Editor(view);
  const ZPoint p = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  PointerState& state = pointers_[event.touch];
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      state.leftDrag = true;
      state.captured = -1;
      reference_ = p;
      return Drag(view, state, p, event.modifiers);
    case ZControlEvent::kLeftUp: {
      const bool was = state.leftDrag;
      state.leftDrag = false;
      return was;
    }
    case ZControlEvent::kRightDown:
      state.rightButton = true;
      RightAction(view, event, HarmonicAt(view, p));
      return true;
    case ZControlEvent::kRightUp: {
      const bool was = state.rightButton;
      state.rightButton = false;
      return was;
    }
    case ZControlEvent::kRightDoubleClick:
      RightAction(view, event, HarmonicAt(view, p));
      return true;
    // A left drag wins when both buttons are held. With only the right button down, each move runs
    // the right action on the harmonic now under the pointer, so a reset can be swept over several
    // bars.
    case ZControlEvent::kMove:
      if (state.leftDrag) return Drag(view, state, p, event.modifiers);
      if (!state.rightButton) return false;
      RightAction(view, event, HarmonicAt(view, p));
      return true;
    case ZControlEvent::kFocusLost:
      // Every pointer is cleared, so a drag whose release never arrives does not resume with the
      // next move.
      for (PointerState& s : pointers_) s = PointerState{};
      return false;
    default:
      return false;
  }
}

int32_t ZHarmonicsGraph::GetCursorAt(ZGraphView& view, ZPoint /*point*/) {
  if (!pointers_[0].leftDrag && !pointers_[0].rightButton) return 0;
  ZGraphEditor* editor = Editor(view);
  const uint8_t keys = editor != nullptr ? editor->GetKeyModifiers() : 0;
  return (keys & kCtrl) != 0 ? kCursorFine : kCursorDrag;
}
