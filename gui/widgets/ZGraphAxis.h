// The marks along one side of a graph and their layout for a plot and a
// visible (zoomed) part of the axis. The axis does not paint: the graph that
// owns it asks it on every paint for a layout record (the captions that
// fit, each with its box, and grid lines without caption) and draws that.
//
// A mark has a position 0..1 along the whole axis, an importance level 0
// (always shown) to 3 (only when zoomed in far) and a caption. Layout shows
// level 0 alone unless zoomed to a span of at most 0.5, levels up to 1 from
// there, 2 at most 0.25 and all four at most 0.1; the first mark stands for
// the axis start and the last for its end and are always placed (begin-
// and end-aligned); the middle marks follow level by level in list order,
// so the first of two overlapping marks wins. A mark that does not fit, and
// every mark of the level above the shown ones, becomes a grid line (when
// zoomed only inside [0, 1) of the visible part).
//
// Builders (gui/widgets/ZAxisScales.cpp) replace the whole list. A build
// stops at kMaxMarks marks and keeps what it built: a time range of hours
// at millisecond steps would otherwise take a paint's worth of memory for
// each mark.
//
// Each axis has its own critical section; builders and LayoutLabels hold it
// for their whole run, tried once: when another thread holds it they raise
// "Could not acquire lock." before anything changes. Axes belong to the
// user-interface side; no audio thread takes these locks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "gui/ZControlContent.h"

struct ZAxisLabel {
  ZAxisLabel(double position, const ZControlContentRef& caption, int8_t importance)
      : content(caption), value(position), level(importance) {}

  ZControlContentRef content;
  double pixel = 0.0;            // scratch: centre of the mark in plot pixels
  double value;                  // 0 = axis start, 1 = end
  double visibleFraction = 0.0;  // scratch: position within the visible part
  int32_t extent = 0;            // scratch: caption width (horizontal) or height
  int32_t left = 0, top = 0, right = -1, bottom = -1;  // scratch: caption box, inclusive
  int8_t level;
};

struct ZAxisGridLine {
  double pixel;
  double value;
};

// The caller's scratch: filled by LayoutLabels, drawn, then cleared.
struct ZAxisLayout {
  // Placed copies, from the axis start (for a vertical axis from the
  // bottom); each shares its caption with its mark.
  std::vector<std::unique_ptr<ZAxisLabel>> labels;
  std::vector<ZAxisGridLine> gridLines;

  void Clear() {
    gridLines.clear();
    gridLines.shrink_to_fit();
    labels.clear();
  }
};

struct ZAxisLayoutOptions {
  int32_t spacing = 0;     // least gap in pixels between two caption boxes
  bool showTexts = true;   // false: every extent 0, nothing measured
};

class ZGraphAxis {
 public:
  static constexpr int32_t kHorizontal = 1;
  static constexpr size_t kMaxMarks = 100000;
  static constexpr double kNoLabelEnd = 1.7e308;

  // Builds a linear range (SetLinearRange).
  ZGraphAxis(double min, double max, int32_t majorStep, const ZString& unit);
  ZGraphAxis(const ZGraphAxis&) = delete;
  ZGraphAxis& operator=(const ZGraphAxis&) = delete;
  virtual ~ZGraphAxis() = default;

  // Lays the marks out for the plot (inclusive) and the visible part
  // [visibleStart, visibleEnd] of the axis; orientation kHorizontal runs
  // left to right, anything else bottom to top. Captions are measured with
  // the drawer (its style's fonts and scale); a font number other than -1
  // is first written into each measured caption. Placed copies are added
  // to out.labels, out.gridLines replaced. False (nothing added) without
  // marks; else true when the visible span is at least 0.2 or at least 4
  // marks touch the plot span.
  virtual bool LayoutLabels(ZDrawer& measurer, const ZRect& plot, int32_t orientation, ZAxisLayout& out,
                            const ZAxisLayoutOptions& options, double visibleStart, double visibleEnd,
                            int32_t fontNumber);

  // The levels below a major step n: a mark at integer v is level 0 when v
  // is a multiple of n, 1 of level1, 2 of level2, else 3; builders emit a
  // mark every step.
  static void Subdivide(int32_t n, int32_t& level1, int32_t& level2, int32_t& step);

  // Builders (gui/widgets/ZAxisScales.cpp). Integer builders need
  // first < last (first < end) and a positive major step.
  void SetLinearRange(double min, double max, int32_t majorStep, const ZString& unit);
  void SetPercentRange(int32_t first, int32_t last, int32_t majorStep);
  void SetIntegerRange(int32_t first, int32_t last, int32_t majorStep);
  void SetStepNumbers(int32_t first, int32_t end, int32_t majorStep);
  // Seconds; labelEnd kNoLabelEnd for none.
  void SetTimeRange(double start, double end, double step, double labelEnd = kNoLabelEnd);

  // One mark of level 0 at value (0 the axis start, 1 its end), under the
  // axis lock; false once the cap is reached.
  bool AddLabel(double value, const ZControlContentRef& caption);
  // Every mark removed, under the axis lock.
  void ClearLabels();

  std::vector<std::unique_ptr<ZAxisLabel>> labels;  // in build order
  ZCriticalSection lock;

 protected:
  ZGraphAxis() = default;  // empty; derived axes build in their constructors

  // Appends a mark unless the cap is reached; false once it is.
  bool Append(double value, const ZString& caption, int32_t level);
  // The level of integer v under a major step and its subdivision.
  static int32_t LevelOf(int64_t v, int32_t major, int32_t level1, int32_t level2);

 private:
  void SetIntegers(int32_t first, int32_t last, int32_t majorStep, const char* suffix, bool stepNumbers);
};

// Logarithmic frequency marks between low and high Hz from a fixed table
// of 77 (1 Hz to 20 kHz).
class ZFrequencyAxis : public ZGraphAxis {
 public:
  ZFrequencyAxis(int32_t low, int32_t high);
};

// Decibels from -120 to the top level on a square-root amplitude scale,
// after a "silence" mark at 0; multiples of 6 dB major, odd ones of 3 dB
// medium.
class ZLevelAxis : public ZGraphAxis {
 public:
  explicit ZLevelAxis(int32_t topDecibels);
};

// Decibels from -90 to the top level on a linear amplitude scale, after a
// "silence" mark; each 24 dB below the top is one level less important.
class ZAmplitudeAxis : public ZGraphAxis {
 public:
  explicit ZAmplitudeAxis(int32_t topDecibels);
};

// Four bars of four beats over the whole axis (17 marks).
class ZBarsAxis : public ZGraphAxis {
 public:
  ZBarsAxis();
};

// Stands in for one of nine preset axes chosen by scale (1 to 9: percent
// 0..100 and -100..100, levels, -48..48, -80..0, -40..0 dB, and three
// loudness ranges); each is built on first use and kept. Scale 0 or any
// other lays nothing out and answers false. No lock of its own: its owner
// sets the scale on the user-interface thread.
class ZScaleAxis : public ZGraphAxis {
 public:
  static constexpr int32_t kScales = 9;

  ZScaleAxis() = default;
  ~ZScaleAxis() override = default;  // the axes go last to first

  bool LayoutLabels(ZDrawer& measurer, const ZRect& plot, int32_t orientation, ZAxisLayout& out,
                    const ZAxisLayoutOptions& options, double visibleStart, double visibleEnd,
                    int32_t fontNumber) override;

  int32_t scale = 0;

 private:
  std::unique_ptr<ZGraphAxis> axes_[kScales];
};
