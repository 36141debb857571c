// The builders of axis marks: linear ranges with a unit, percent and
// integer ranges, step numbers, time ranges, and the fixed axes.
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZValueText.h"
#include "gui/widgets/ZGraphAxis.h"

namespace {

constexpr double kWholeTolerance = 1e-10;

ZString Number(int64_t v) { return FormatInteger(v, 10, 0, u' '); }

ZString WithSuffix(int64_t v, const char* suffix) {
  ZString text = Number(v);
  text.Append(ZString(suffix));
  return text;
}

bool NearInteger(double v) { return std::fabs(v - std::nearbyint(v)) <= kWholeTolerance; }

// Casting a double outside the target's range is undefined, so the value is limited first: 3e9
// becomes 2147483647. fmin also turns a NaN into the upper limit.
int32_t ClampToInt32(double v) {
  return static_cast<int32_t>(std::fmax(-2147483647.0, std::fmin(2147483647.0, v)));
}

}  // namespace

void ZGraphAxis::SetLinearRange(double min, double max, int32_t majorStep, const ZString& unit) {
  ZLockGuard guard(&lock, false);
  labels.clear();
  // The negated compare also catches a NaN limit, which leaves the axis without labels.
  if (!(min < max - kWholeTolerance) || majorStep <= 0) return;
  double first = std::nearbyint(min);
  // Moves a negative start up to a multiple of the major step so that the marks meet 0: from -50
  // with a step of 20 the remainder is -10 and the first mark -40. Steps of 20 from -50 itself
  // would pass from -10 to 10.
  if (first < 0.0 && std::nearbyint(max) >= 0.0) first -= std::fmod(first, majorStep);
  const double last = std::nearbyint(max);
  ZString suffix;
  if (!unit.IsEmpty()) {
    suffix = ZString(" ");
    suffix.Append(unit);
  }
  int32_t level1 = 1, level2 = 1, step = 1;
  Subdivide(majorStep, level1, level2, step);
  for (double v = first; v <= last; v += step) {
    ZString caption = Number(static_cast<int64_t>(v));
    caption.Append(suffix);
    // Positions are measured from the unrounded limits: between 2.6 and 12.6 the mark 3 lies at
    // 0.04.
    if (!Append((v - min) / (max - min), caption, LevelOf(static_cast<int64_t>(v), majorStep, level1, level2)))
      break;
  }
}

void ZGraphAxis::SetIntegers(int32_t first, int32_t last, int32_t majorStep, const char* suffix,
                             bool stepNumbers) {
  ZLockGuard guard(&lock, false);
  labels.clear();
  if (first >= last || majorStep <= 0) return;
  int32_t level1 = 1, level2 = 1, step = 1;
  Subdivide(majorStep, level1, level2, step);
  // Taken in double because last - first can exceed an int32_t.
  const double span = static_cast<double>(last) - first;
  // The counter has 64 bits so that stepping past a last of 2147483647 does not overflow.
  for (int64_t v = first; stepNumbers ? v < last : v <= last; v += step) {
    if (!Append(static_cast<double>(v - first) / span, WithSuffix(v, suffix), LevelOf(v, majorStep, level1, level2)))
      return;
  }
  // Closes the final step without a caption: 1 to 5 by ones gives 1, 2, 3 and 4 at 0, 0.25, 0.5
  // and 0.75, and this mark at 1.
  if (stepNumbers) Append(1.0, ZString(), 0);
}

void ZGraphAxis::SetPercentRange(int32_t first, int32_t last, int32_t majorStep) {
  SetIntegers(first, last, majorStep, "%", false);
}

void ZGraphAxis::SetIntegerRange(int32_t first, int32_t last, int32_t majorStep) {
  SetIntegers(first, last, majorStep, "", false);
}

void ZGraphAxis::SetStepNumbers(int32_t first, int32_t end, int32_t majorStep) {
  SetIntegers(first, end, majorStep, "", true);
}

void ZGraphAxis::SetTimeRange(double start, double end, double step, double labelEnd) {
  ZLockGuard guard(&lock, false);
  labels.clear();
  if (!(start < end) || !(step > 0.0)) return;
  // Times in whole milliseconds are counted as such, which lets the marks be subdivided and given
  // levels. The test of the step's size is needed because a step of 1e-14 s passes as close to the
  // integer 0.
  if (NearInteger(end * 1000.0) && NearInteger(start * 1000.0) && NearInteger(step * 1000.0) &&
      std::nearbyint(step * 1000.0) >= 1.0) {
    const double s = std::nearbyint(start * 1000.0);
    const int32_t n = ClampToInt32(std::nearbyint(step * 1000.0));
    int32_t level1 = 1, level2 = 1, mstep = 1;
    Subdivide(n, level1, level2, mstep);
    // A given labelEnd replaces end as position 1 and as the limit of the marks. end still decides
    // the caption format: the milliseconds flag is set up to 10 s.
    const double e = (labelEnd == kNoLabelEnd ? end : labelEnd) * 1000.0;
    const bool milliseconds = std::nearbyint(end * 1000.0) < 10001.0;
    const double stop = std::nearbyint(e);
    for (double v = s; v <= stop; v += mstep) {
      const int32_t ms = ClampToInt32(v);
      if (!Append((v - s) / (e - s), FormatDuration(ms, milliseconds), LevelOf(ms, n, level1, level2))) return;
    }
    return;
  }
  // Takes times that are no whole milliseconds, such as a step of 1/3 s: the marks are not
  // subdivided, all have level 0, and their captions are rounded, the first step from 0 to 333 ms.
  // t gathers rounding error, so a mark due exactly at end can be missed.
  for (double t = start; t <= end; t += step) {
    if (!Append((t - start) / (end - start), FormatDuration(ClampToInt32(std::round(t * 1000.0)), true), 0)) return;
  }
}

ZFrequencyAxis::ZFrequencyAxis(int32_t low, int32_t high) {
  ZLockGuard guard(&lock, false);
  // The logarithms below need low above 0, and their difference is a divisor, so the limits must
  // differ.
  if (low <= 0 || high <= low) return;
  struct Mark {
    double hz;
    ZString caption;
    int32_t level;
  };
  // The table: 1 to 9.5 by halves in each of four decades (1, 2 and 5
  // major, the other wholes medium, the halves minor), then 10k to 20k.
  std::vector<Mark> table;
  table.reserve(77);
  for (int32_t decade = 0; decade < 4; ++decade) {
    const double factor = std::pow(10.0, decade);
    // Stops at 9.5 because 10 is the next decade's 1, so no frequency comes twice.
    for (int32_t half = 2; half < 20; ++half) {
      const bool whole = half % 2 == 0;
      const int32_t m = half / 2;
      ZString caption;
      if (decade == 3) {
        caption = WithSuffix(m, whole ? "k" : ".5k");
      } else if (decade == 0 && !whole) {
        caption = WithSuffix(m, ".5");
      } else {
        // Multiplying before dividing keeps the half: 7 with a factor of 100 gives 7 x 5 x 100 /
        // 10 = 350. With a factor of 1 it would be cut to 3, hence the branch above.
        caption = Number(static_cast<int64_t>(half) * 5 * static_cast<int64_t>(factor) / 10);
      }
      const int32_t level = !whole ? 2 : (m == 1 || m == 2 || m == 5) ? 0 : 1;
      table.push_back({half * 0.5 * factor, caption, level});
    }
  }
  const struct {
    double hz;
    const char* caption;
    int32_t level;
  } kTop[] = {{10000, "10k", 0}, {12000, "12k", 2}, {15000, "15k", 2}, {18000, "18k", 2}, {20000, "20k", 0}};
  for (const auto& t : kTop) table.push_back({t.hz, ZString(t.caption), t.level});

  // Equal ratios take equal lengths: between 20 and 20000, 200 lies at ln 10 / ln 1000 = 1/3.
  const double c = std::log(static_cast<double>(low));
  const double d = std::log(static_cast<double>(high));
  size_t i = 0;
  while (i < table.size() && std::nearbyint(table[i].hz) < low) ++i;
  // The table rises throughout, so the first mark beyond high ends the work.
  for (; i < table.size() && !(std::nearbyint(table[i].hz) > high); ++i) {
    labels.push_back(std::make_unique<ZAxisLabel>((std::log(table[i].hz) - c) / (d - c),
                                                  ZControlContentRef::FromText(table[i].caption, 24),
                                                  static_cast<int8_t>(table[i].level)));
  }
}

ZLevelAxis::ZLevelAxis(int32_t topDecibels) {
  ZLockGuard guard(&lock, false);
  // The formula below never gives 0 for a finite level, so silence has a mark of its own.
  Append(0.0, ZString("silence"), 0);
  for (int32_t d = -120; d <= topDecibels; ++d) {
    const int32_t rest = std::abs(d) % 6;
    // The root widens the quiet end: 40 dB below the top exp gives about 0.01, and the mark lies
    // at 0.1. The level is 0 for -12, 1 for -9 and 2 for -10.
    Append(std::sqrt(std::exp((d - topDecibels) * 0.11512925464970228)), WithSuffix(d, " dB"),
           rest == 0 ? 0 : rest == 3 ? 1 : 2);
  }
}

ZAmplitudeAxis::ZAmplitudeAxis(int32_t topDecibels) {
  ZLockGuard guard(&lock, false);
  Append(0.0, ZString("silence"), 0);
  // No root is taken here, so 20 dB below the top already lies at 0.1. Levels go by the distance
  // from the top: 0 to 23 dB give 0, 24 to 47 dB give 1.
  for (int32_t d = -90; d <= topDecibels; ++d)
    Append(std::pow(10.0, (d - topDecibels) / 20.0), WithSuffix(d, " dB"),
           std::min(std::abs(topDecibels - d) / 24, 100));
}

ZBarsAxis::ZBarsAxis() {
  ZLockGuard guard(&lock, false);
  for (int32_t bar = 1; bar <= 4; ++bar) {
    const double at = (bar - 1) * 0.25;
    Append(at, Number(bar), 0);
    // Beat 1 is the bar's own mark. Beat 2 of bar 3 lies at 0.5 + 0.0625 = 0.5625 and reads 3.2.
    for (int32_t beat = 2; beat <= 4; ++beat) {
      ZString caption = Number(bar);
      caption.Append(ZString("."));
      caption.Append(Number(beat));
      Append(at + (beat - 1) * 0.0625, caption, 1);
    }
  }
  Append(1.0, ZString(), 0);
}

bool ZScaleAxis::LayoutLabels(ZDrawer& measurer, const ZRect& plot, int32_t orientation, ZAxisLayout& out,
                              const ZAxisLayoutOptions& options, double visibleStart, double visibleEnd,
                              int32_t fontNumber) {
  if (scale < 1 || scale > kScales) return false;
  std::unique_ptr<ZGraphAxis>& axis = axes_[scale - 1];
  // An axis is built when its scale is first laid out and then kept for later calls.
  if (axis == nullptr) {
    switch (scale) {
      case 1:
        // The range given here is only a start: SetPercentRange clears the labels and builds its
        // own.
        axis = std::make_unique<ZGraphAxis>(0.0, 1.0, 1, ZString());
        axis->SetPercentRange(0, 100, 20);
        break;
      case 2:
        axis = std::make_unique<ZGraphAxis>(0.0, 1.0, 1, ZString());
        axis->SetPercentRange(-100, 100, 20);
        break;
      case 3: axis = std::make_unique<ZLevelAxis>(0); break;
      case 4: axis = std::make_unique<ZGraphAxis>(-48.0, 48.0, 6, ZString("dB")); break;
      case 5: axis = std::make_unique<ZGraphAxis>(-80.0, 0.0, 10, ZString("dB")); break;
      case 6: axis = std::make_unique<ZGraphAxis>(-40.0, 0.0, 10, ZString("dB")); break;
      case 7: axis = std::make_unique<ZGraphAxis>(-18.0, 9.0, 3, ZString("LU")); break;
      case 8: axis = std::make_unique<ZGraphAxis>(-36.0, 18.0, 6, ZString("LU")); break;
      default: axis = std::make_unique<ZGraphAxis>(-54.0, 27.0, 9, ZString("LU")); break;
    }
  }
  return axis->LayoutLabels(measurer, plot, orientation, out, options, visibleStart, visibleEnd, fontNumber);
}
