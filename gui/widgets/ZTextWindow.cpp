/*
 * Paints level bars as bands of a value range and works out the colour of each zone of a bar. A
 * paint draws the track, has the enabled items fetch their current limits, then lets each one
 * paint itself: an item splits its span at its thresholds and hands the parts back to PaintBar,
 * which turns range values into pixels. Items are held as plain pointers, so an owner takes an
 * item out with RemoveItem before destroying it.
 */
#include "gui/widgets/ZTextWindow.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyles.h"
#include "params/ZTimeGraphItem.h"

namespace {

// Wider spans are no bar but arithmetic gone wrong (a huge range or scale).
constexpr int32_t kMaximumSpan = 9999;

// The shade of segmented bars: the largest channel 32 nearer the middle,
// black as grey 32; the alpha kept.
ZColor BarShade(ZColor c) {
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  if (m == 0) return ZColor::FromRGBA(32, 32, 32, c.Alpha());
  // The largest channel moves by 32 and the others keep their ratio to it: (200, 100, 0) gives
  // factor 168 and (168, 84, 0), while (100, 50, 0) gives 132 and (132, 66, 0). No channel exceeds
  // m, so no result exceeds 223.
  const int32_t factor = m >= 128 ? m - 32 : m + 32;
  const auto scaled = [&](int32_t v) { return static_cast<uint8_t>(v * factor / m); };
  return ZColor::FromRGBA(scaled(c.Red()), scaled(c.Green()), scaled(c.Blue()), c.Alpha());
}

ZColor BarAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

}  // namespace

ZLevelBar& ZLevelBar::operator=(const ZLevelBar& other) {
  if (this == &other) return *this;
  enabled = other.enabled;
  low = other.low;
  high = other.high;
  lowStorage = other.lowStorage;
  highStorage = other.highStorage;
  // A source that points at the other bar's own storage is turned to this bar's storage; copied as
  // it is, it would follow the other bar and dangle once that is gone. A source elsewhere stays
  // shared by both.
  lowSource = other.lowSource == &other.lowStorage ? &lowStorage : other.lowSource;
  highSource = other.highSource == &other.highStorage ? &highStorage : other.highSource;
  band = other.band;
  exactColors = other.exactColors;
  return *this;
}

void ZLevelBar::Update() {
  // An attached band takes precedence: the two sources are not read then.
  if (band != nullptr) {
    low = band->start.load(std::memory_order_relaxed);
    high = band->end.load(std::memory_order_relaxed);
    return;
  }
  low = *lowSource;
  high = *highSource;
}

void ZTwoZoneLevelBar::Update() {
  ZLevelBar::Update();
  // Without a band the threshold keeps the value its owner set.
  if (band != nullptr) threshold = band->boundary.load(std::memory_order_relaxed);
}

ZColor ZLevelBar::ZoneColor(ZTextWindow& window, ZDrawer& drawer, int32_t number, uint32_t modifier) const {
  if (exactColors) return ZColor(modifier);
  ZColor c = drawer.GetColor(number);
  if (number == 1) {
    if (ZStyles* style = window.GetStyle(); style != nullptr) style->GetBarMeterColor(c, &window);
  }
  const uint32_t m = modifier >> 24;
  // The modifier's top byte is a strength and its lower three replace the colour: alpha 200 with
  // strength 127 gives 200 x 128 / 256 = 100, and 255 keeps the alpha. A top byte of 0 leaves the
  // colour alone, whatever the lower bytes hold.
  if (m != 0) c = ZColor((modifier & 0x00FFFFFFu) | static_cast<uint32_t>(c.Alpha() * (m + 1) / 256) << 24);
  return c;
}

void ZTwoZoneLevelBar::Paint(ZTextWindow& window, ZDrawer& drawer) {
  // A bar that starts above the threshold gets from > to here, which PaintBar drops. With low 0,
  // high 0.8 and threshold 0.5 the zones are 0..0.5 and 0.5..0.8.
  window.PaintBar(drawer, low, std::min(threshold, high), ZoneColor(window, drawer, colorNumbers[0], modifiers[0]));
  if (high > threshold)
    window.PaintBar(drawer, std::max(low, threshold), high,
                    ZoneColor(window, drawer, colorNumbers[1], modifiers[1]));
}

void ZThreeZoneLevelBar::Paint(ZTextWindow& window, ZDrawer& drawer) {
  const double t1 = thresholds[0], t2 = thresholds[1];
  window.PaintBar(drawer, low, std::min(t1, high), ZoneColor(window, drawer, colorNumbers[0], modifiers[0]));
  if (high > t1)
    window.PaintBar(drawer, std::max(low, t1), std::min(high, t2),
                    ZoneColor(window, drawer, colorNumbers[1], modifiers[1]));
  if (high > t2)
    window.PaintBar(drawer, std::max(low, t2), high, ZoneColor(window, drawer, colorNumbers[2], modifiers[2]));
}

ZTextWindow::ZTextWindow(ZControl* parent, const ZString& name, bool withTextButton, bool buttonAtRight,
                         int32_t buttonElement, int32_t buttonWidth, int32_t buttonHeight)
    : ZControl(parent, name) {
  // The framework has no style element per control: the button takes the
  // style's look for its type.
  (void)buttonElement;
  ControlType = 1;
  if (!withTextButton) return;
  textButton_ = new ZButton(this, ZString("text"), ZControlContentRef::FromString(ZString(" "), 24));
  textButton_->SetButtonBackground(false);
  textButton_->LayoutRatioX = 0;
  textButton_->LayoutRatioY = 0;
  ZSideLayout* side = nullptr;
  if (buttonAtRight) {
    textButton_->MinimalClientSize.cx = buttonWidth;
    side = new ZSideLayout(*this, ZSideLayout::kRight);
  } else {
    textButton_->MinimalClientSize.cy = buttonHeight;
    side = new ZSideLayout(*this, ZSideLayout::kBottom);
  }
  side->AddControl(*textButton_);
  textButton_->ClickEvent.AddListener(this, &ZTextWindow::OnTextClick);
}

ZTextWindow::~ZTextWindow() = default;

void ZTextWindow::OnTextClick(ZControlNotice* notice) { Clicked.ExecuteImmediately(notice); }

// Takes out each entry equal to the pointer; one that is not in the list changes nothing. The
// pointer is compared, not followed.
void ZTextWindow::RemoveItem(ZLevelBar* item) { items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end()); }

void ZTextWindow::GetContentSize(int32_t& width, int32_t& height) {
  width = kMinimumSide;
  height = kMinimumSide;
}

bool ZTextWindow::IsHorizontal() const {
  if (orientation == 0) return Width() > Height();
  return orientation == 1;
}

void ZTextWindow::PaintContent(ZControlDrawer& drawer) {
  const ZColor first = drawer.GetColor(1);
  const int32_t trackValue = drawer.GetMetric(kMetricBarMeterBackgroundAlpha);
  const int32_t a = first.Alpha();
  // With alpha 255 and no style value the track gets 256 / 8 = 32. PaintBar then applies its own
  // alpha rule on top: a continuous track without a style value there ends at 33 x 200 / 256 = 25.
  PaintBar(drawer, rangeMin, rangeMax, BarAlpha(first, trackValue > 0 ? (trackValue & 255) * (a + 1) / 256 : (a + 1) / 8));
  // Updates finish before the first item paints. Items paint in the order they were added, so a
  // later one lies over an earlier one.
  for (ZLevelBar* item : items_)
    if (item->enabled) item->Update();
  for (ZLevelBar* item : items_)
    if (item->enabled) item->Paint(*this, drawer);
}

void ZTextWindow::PaintBar(ZDrawer& drawer, double from, double to, ZColor color) {
  // Drops reversed and empty bands and those narrower than 1e-6; a peak marker of 1e-5 passes.
  if (from > to - 0.000001) return;
  const double span = rangeMax - rangeMin;
  double f = (from - rangeMin) / span, t = (to - rangeMin) / span;
  // Written as negated comparisons so that a NaN, as 0 / 0 from an empty range gives, is refused
  // too; it would pass the plain form and reach lround.
  if (!(f - 1e-10 <= 1) || !(t > 1e-10)) return;
  f = std::clamp(f, 0.0, 1.0);
  t = std::clamp(t, 0.0, 1.0);

  int32_t s = segmentSize > 0 ? segmentSize : drawer.GetMetric(kMetricBarMeterLineSize);
  // A drawer without a style has no interface scale (0): the size stays.
  if (s > 1) s = std::max(drawer.ScaleX(s), drawer.ScaleX(1) > 0 ? 1 : s);
  // The size divides the side length below, so it must not be 0.
  if (s < 1) s = 1;

  const int32_t valueAlpha = drawer.GetMetric(kMetricBarMeterAlpha);
  if (valueAlpha > 0)
    color = BarAlpha(color, (valueAlpha & 255) * (color.Alpha() + 1) / 256);
  else if (s == 1)
    color = BarAlpha(color, (color.Alpha() + 1) * 200 / 256);
  const ZColor shade = BarShade(color);

  const ZRect r = ClientRect;
  // Both ends are painted: a peak marker 1e-5 wide still shows one line.
  if (IsHorizontal()) {
    // Both ends snap to whole segments counted from the left: 100 pixels with s 4 give n = 25, and
    // f = 0.5 rounds 12.5 up to 13, which is pixel 52.
    const int32_t n = (r.right - r.left) / s;
    const int32_t x0 = r.left + static_cast<int32_t>(std::lround(f * n)) * s;
    const int32_t x1 = r.left + static_cast<int32_t>(std::lround(t * n)) * s;
    if (x1 - x0 > kMaximumSpan) return;
    if (s == 1) {
      drawer.FillRectangle(ZRect{x0, r.top, x1, r.bottom}, color, kDrawAlphaBlend);
    } else if (s == 2) {
      for (int32_t x = x0; x <= x1; x += 2) drawer.FillRectangle(ZRect{x, r.top, x, r.bottom}, color, kDrawAlphaBlend);
    } else {
      for (int32_t x = x0; x <= x1; x += s)
        drawer.FillRectangleGradient(ZRect{x, r.top, x + s - 2, r.bottom}, color, shade, 1, kDrawAlphaBlend);
    }
    return;
  }
  const int32_t n = (r.bottom - r.top) / s;
  // Segments count upward from the bottom, so y1, the end of the larger value, is the upper one
  // and the loops run from it down to y0.
  const int32_t y0 = r.bottom - static_cast<int32_t>(std::lround(f * n)) * s;
  const int32_t y1 = r.bottom - static_cast<int32_t>(std::lround(t * n)) * s;
  if (y0 - y1 > kMaximumSpan) return;
  if (s == 1) {
    drawer.FillRectangle(ZRect{r.left, y1, r.right, y0}, color, kDrawAlphaBlend);
  } else if (s == 2) {
    for (int32_t y = y1; y <= y0; y += 2) drawer.FillRectangle(ZRect{r.left, y, r.right, y}, color, kDrawAlphaBlend);
  } else if (s == 4) {
    for (int32_t y = y1; y <= y0; y += 4) {
      drawer.FillRectangle(ZRect{r.left, y - 2, r.right, y - 2}, shade, kDrawAlphaBlend);
      drawer.FillRectangle(ZRect{r.left, y - 1, r.right, y - 1}, color, kDrawAlphaBlend);
      drawer.FillRectangle(ZRect{r.left, y, r.right, y}, shade, kDrawAlphaBlend);
    }
  } else {
    for (int32_t y = y1; y <= y0; y += s)
      drawer.FillRectangleGradient(ZRect{r.left, y - s + 2, r.right, y}, color, shade, 0, kDrawAlphaBlend);
  }
}
