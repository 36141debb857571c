/*
 * Decides which axis marks get a caption without overlapping and turns the losers into bare grid
 * lines. LayoutLabels works in passes under the axis lock: it measures, places both ends, lets the
 * middle marks claim free room from coarse to fine, then copies the result out in plot
 * coordinates. The passes hand over through scratch fields in the marks themselves, so two layouts
 * of one axis must not overlap in time. Subdivide and LevelOf supply the spacing and importance
 * that decide this contest, and the front and back of the list have to be the axis ends.
 */
#include "gui/widgets/ZGraphAxis.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSamePixel = 1e-10;

// The index before which a mark at pixel p goes in a list sorted by pixel:
// before the first entry that is not smaller (within kSamePixel). Longer lists
// are halved, and a pixel not below the last one goes to the end.
size_t AxisInsertIndex(const std::vector<ZAxisLabel*>& list, double p) {
  const auto smaller = [](const ZAxisLabel* entry, double pixel) { return entry->pixel < pixel - kSamePixel; };
  if (list.size() > 8 && !(p < list.back()->pixel - kSamePixel)) return list.size();
  return static_cast<size_t>(std::lower_bound(list.begin(), list.end(), p, smaller) - list.begin());
}

}  // namespace

ZGraphAxis::ZGraphAxis(double min, double max, int32_t majorStep, const ZString& unit) {
  SetLinearRange(min, max, majorStep, unit);
}

// An n of 1000 is divided by 5 three times and gives 200, 40 and a step of 8. Below 10 the step is
// 1 and the marks between two majors are all of level 1, because v % 1 is 0.
void ZGraphAxis::Subdivide(int32_t n, int32_t& level1, int32_t& level2, int32_t& step) {
  if (n < 10) {
    level1 = level2 = step = 1;
    return;
  }
  struct Fixed {
    int32_t n, level1, level2, step;
  };
  static constexpr Fixed kFixed[] = {{10, 2, 1, 1},  {12, 2, 1, 1},   {20, 5, 1, 1},  {25, 5, 1, 1},
                                     {50, 10, 2, 1}, {60, 20, 5, 1},  {100, 20, 5, 1}, {180, 60, 10, 2}};
  for (const Fixed& f : kFixed) {
    if (f.n == n) {
      level1 = f.level1;
      level2 = f.level2;
      step = f.step;
      return;
    }
  }
  // Divided by the first of these that divides it; 0 when none does.
  const auto divide = [](int32_t v) {
    for (int32_t d : {5, 6, 8, 4, 9, 3, 2})
      if (v % d == 0) return v / d;
    return 0;
  };
  level1 = divide(n);
  if (level1 == 0) {
    // A number such as 11 has no divisor in the list, so it gets major marks alone.
    level1 = level2 = step = n;
    return;
  }
  level2 = divide(level1);
  if (level2 == 0) {
    // 14 gives 7, which divides no further: one mark halfway and nothing finer.
    level2 = step = level1;
    return;
  }
  step = divide(level2);
  if (step == 0) step = level2;
}

// Coarse steps are tested first because a multiple of the major step can also be one of a finer
// step. Negative v works as well, since a multiple leaves remainder 0 whatever its sign.
int32_t ZGraphAxis::LevelOf(int64_t v, int32_t major, int32_t level1, int32_t level2) {
  if (v % major == 0) return 0;
  if (v % level1 == 0) return 1;
  if (v % level2 == 0) return 2;
  return 3;
}

// Takes no lock itself, unlike AddLabel, so the builder that calls it has to hold the axis lock.
bool ZGraphAxis::Append(double value, const ZString& caption, int32_t level) {
  if (labels.size() >= kMaxMarks) return false;
  labels.push_back(std::make_unique<ZAxisLabel>(value, ZControlContentRef::FromString(caption, 24),
                                                static_cast<int8_t>(level)));
  return true;
}

bool ZGraphAxis::AddLabel(double value, const ZControlContentRef& caption) {
  ZLockGuard guard(&lock);
  if (labels.size() >= kMaxMarks) return false;
  labels.push_back(std::make_unique<ZAxisLabel>(value, caption, int8_t{0}));
  return true;
}

void ZGraphAxis::ClearLabels() {
  ZLockGuard guard(&lock);
  labels.clear();
}

bool ZGraphAxis::LayoutLabels(ZDrawer& measurer, const ZRect& plot, int32_t orientation, ZAxisLayout& out,
                              const ZAxisLayoutOptions& options, double visibleStart, double visibleEnd,
                              int32_t fontNumber) {
  ZLockGuard guard(&lock, false);
  const size_t count = labels.size();
  if (count == 0) return false;
  const bool horizontal = orientation == kHorizontal;

  const bool zoomed = std::fabs(visibleStart) >= kSamePixel || std::fabs(visibleEnd - 1.0) >= kSamePixel;
  double start = 0.0, scale = 1.0;
  int32_t highest = 0;
  if (zoomed) {
    const double span = visibleEnd - visibleStart;
    start = visibleStart;
    // A view from 0.25 to 0.5 has scale 4 and shows levels up to 2; a mark at 0.375 then lands at
    // (0.375 - 0.25) * 4 = 0.5, the middle of the plot.
    scale = 1.0 / span;
    highest = span > 0.5 ? 0 : span > 0.25 ? 1 : span > 0.1 ? 2 : 3;
  }

  for (const auto& mark : labels) {
    if (mark->level > highest) continue;
    if (!options.showTexts) {
      mark->extent = 0;
      continue;
    }
    // The number stays in the mark, so a later call with -1 measures with this font again.
    if (fontNumber != -1) mark->content.Edit().fontIndex = fontNumber;
    int32_t width = 0, height = 0;
    if (mark->content) mark->content->GetSize(mark->content, measurer, width, height);
    mark->extent = horizontal ? width : height;
  }

  // A vertical axis is laid out upwards from 0 at the plot's bottom and flipped while copying,
  // which spares the placing code a second case.
  const double a0 = horizontal ? plot.left : 0.0;
  const double a1 = horizontal ? plot.right : static_cast<double>(plot.bottom - plot.top);
  const auto pixelOf = [&](double fraction) { return fraction * (a1 - a0) + a0; };
  // Scratch box start and end along the axis live in left and right.
  const auto setBox = [](ZAxisLabel& mark, int32_t boxStart) {
    mark.left = boxStart;
    mark.right = boxStart + mark.extent - 1;
  };
  const auto touches = [&](const ZAxisLabel& mark) { return mark.right >= a0 && mark.left <= a1; };

  std::vector<ZAxisLabel*> placed;
  placed.reserve(std::min<size_t>(count, 64));
  int32_t visible = 0;

  ZAxisLabel& first = *labels.front();
  first.visibleFraction = (0.0 - start) * scale;
  first.pixel = pixelOf(first.visibleFraction);
  setBox(first, static_cast<int32_t>(first.pixel));
  placed.push_back(&first);
  if (touches(first)) ++visible;
  if (count >= 2) {
    ZAxisLabel& last = *labels.back();
    last.visibleFraction = (1.0 - start) * scale;
    last.pixel = pixelOf(last.visibleFraction);
    // End-aligned: with pixel 99 and an extent of 20 the box covers 80 to 99.
    setBox(last, static_cast<int32_t>(last.pixel) - last.extent + 1);
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(AxisInsertIndex(placed, last.pixel)), &last);
    if (touches(last)) ++visible;
  }

  std::vector<const ZAxisLabel*> unplaced;
  const auto gridIfShown = [&](const ZAxisLabel& mark, double fraction) {
    if (!zoomed || (fraction >= 0.0 && fraction < 1.0)) unplaced.push_back(&mark);
  };
  for (int32_t level = 0; level <= highest; ++level) {
    for (size_t i = 1; i + 1 < count; ++i) {
      ZAxisLabel& mark = *labels[i];
      if (mark.level != level) continue;
      mark.visibleFraction = (mark.value - start) * scale;
      mark.pixel = pixelOf(mark.visibleFraction);
      setBox(mark, static_cast<int32_t>(mark.pixel) - mark.extent / 2);
      if (!touches(mark)) continue;
      // Counted before the test for room, so a mark that ends as a grid line still counts towards
      // the returned answer.
      ++visible;
      // The neighbours: the last entry with a smaller pixel and the one
      // after it, clamped so that both exist.
      const size_t at = AxisInsertIndex(placed, mark.pixel);
      size_t left = at == 0 ? 0 : at - 1;
      // A middle mark needs at least three marks, and then both ends are already placed, so size()
      // - 2 cannot wrap around.
      left = std::min(left, placed.size() - 2);
      const ZAxisLabel& before = *placed[left];
      const ZAxisLabel& after = *placed[left + 1];
      // With a spacing of 4 and a left neighbour ending at pixel 40, the box may start at 44.
      if (mark.left >= before.right + options.spacing && mark.right <= after.left - options.spacing) {
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), &mark);
      } else {
        gridIfShown(mark, mark.visibleFraction);
      }
    }
  }
  if (highest < 3) {
    for (size_t i = 1; i + 1 < count; ++i) {
      const ZAxisLabel& mark = *labels[i];
      // The passes above skipped this level, so its visibleFraction is stale and the fraction is
      // computed afresh.
      if (mark.level == highest + 1) gridIfShown(mark, (mark.value - start) * scale);
    }
  }

  out.labels.reserve(out.labels.size() + placed.size());
  for (const ZAxisLabel* mark : placed) {
    // Copies, because the next layout overwrites the scratch fields of the marks once the lock is
    // free.
    auto copy = std::make_unique<ZAxisLabel>(*mark);
    if (horizontal) {
      copy->top = plot.top;
      copy->bottom = plot.bottom;
    } else {
      // With the plot's bottom at 109, a mark 30 pixels up goes to 79. The box end farther along
      // the axis becomes the top.
      copy->pixel = plot.bottom - mark->pixel;
      copy->top = plot.bottom - mark->right;
      copy->bottom = plot.bottom - mark->left;
      copy->left = plot.left;
      copy->right = plot.right;
    }
    out.labels.push_back(std::move(copy));
  }
  out.gridLines.clear();
  out.gridLines.reserve(unplaced.size());
  for (const ZAxisLabel* mark : unplaced) {
    const double along = (mark->value - start) * scale * (a1 - a0);
    out.gridLines.push_back({horizontal ? along + a0 : plot.bottom - a0 - along, mark->value});
  }
  return visibleEnd - visibleStart >= 0.2 || visible >= 4;
}
