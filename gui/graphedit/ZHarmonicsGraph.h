// The signal generator editor's harmonics bar graphs, "Magnitudes" and
// "Phases" (the editor's first form called the class ZHarmonicsBarGraph):
// one bar a harmonic over a float table the editor binds (the generator's
// edited levels or phases, 256 entries) and a harmonic count.
//
// Harmonic i of n covers i / n .. (i + 1) / n of the harmonic axis; a value
// v sits at (v - minimum) / (maximum - minimum) of the value axis, both
// through the view's zoom. Flag kHarmonicsAlongX: vertical bars (else
// horizontal bars with harmonic 0 at the top); kFullAlpha: bars keep the
// bar colour's alpha (else (a + 1) * (80, + 20 even, + 100 octave) / 256).
//
// Painting: octaves (i + 1 a power of two) first fill their column in the
// octave colour at (a2 + 1) * 100 / 256 and their bar is the bar colour
// mixed towards the octave colour; bars run from the default to the value,
// one pixel narrower on each side when at least 3 pixels wide; nothing
// when a harmonic is narrower than a pixel. Labels: "Fundamental" on 0,
// "{0+} oct" on the octaves, black or white by the bar's luminance;
// vertical labels are quarter-turned masks cached per harmonic and
// rendered again only when the text differs ignoring case.
//
// Mouse (pointers 0..15, others ignored): a left drag sets the harmonic
// under the pointer to the value there (snapped to steps levels when there
// are 2 or more); with Ctrl the first harmonic met is captured and moves by
// 0.001 of the range a pixel, the pointer put back. A right click resets
// (Ctrl alone, the framework's option turning the rule round) or opens
// "Default value" / "Help". Every edit is stored as a float, fires Changed
// at once and repaints. User-interface thread only: the generator reads
// the committed copy of the table, never this one while it is dragged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZGraph.h"
#include "gui/widgets/ZGraphAxis.h"

// Changed: the harmonic that changed.
struct ZHarmonicsGraphChange {
  ZPendingEventList* list;
  void* sender;
  int32_t index;
};

// A rendered vertical label and the text it was rendered from.
struct ZHarmonicLabelMask {
  ZAlphaMask Mask;
  ZString Text;
};

class ZHarmonicsGraph : public ZGraph {
 public:
  static constexpr uint8_t kHarmonicsAlongX = 0x01;
  static constexpr uint8_t kFullAlpha = 0x02;
  static constexpr int32_t kPointerCount = 16;
  static constexpr int32_t kCursorFine = 13;
  static constexpr int32_t kCursorDrag = 6;

  struct PointerState {
    bool leftDrag = false;
    bool rightButton = false;
    int32_t captured = -1;
  };

  ZHarmonicsGraph();
  ~ZHarmonicsGraph() override;

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;
  void ResetHarmonic(ZGraphView& view, int32_t index);

  // The harmonic under a view point, -1 for none.
  int32_t HarmonicAt(ZGraphView& view, ZPoint p) const;
  // "Fundamental", "+k oct" for harmonic 2^k - 1, else empty.
  static ZString LabelOf(int32_t index);
  const PointerState& Pointer(int32_t n) const { return pointers_[n]; }
  int32_t CachedLabels() const;
  int32_t RenderedLabels() const { return rendered_; }

  float* Values = nullptr;
  int32_t* Count = nullptr;
  double Minimum = 0.0;
  double Maximum = 1.0;
  double DefaultValue = 0.0;
  int32_t Steps = 1;
  int32_t BarColor = 1;
  int32_t OctaveColor = 4;
  uint8_t Opacity = 220;
  uint8_t BarFlags = kHarmonicsAlongX | kFullAlpha;
  // The framework's right-click option: a plain right click resets.
  bool RightClickResets = false;
  ZEvent<ZHarmonicsGraphChange> Changed;

 private:
  using Bucket = std::vector<std::pair<int32_t, ZHarmonicLabelMask*>>;
  bool Vertical() const { return (BarFlags & kHarmonicsAlongX) != 0; }
  // Unit positions along the harmonic and value axes, and back to pixels.
  double HarmonicUnit(ZGraphView& view, ZPoint p) const;
  double ValueUnit(ZGraphView& view, ZPoint p) const;
  int32_t HarmonicPixel(ZGraphView& view, double unit) const;
  int32_t ValuePixel(ZGraphView& view, double unit) const;
  void Store(ZGraphView& view, int32_t index, double value);
  bool Drag(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers);
  void RightAction(ZGraphView& view, const ZControlEvent& event, int32_t index);
  ZHarmonicLabelMask* Label(int32_t index, const ZString& text, ZDrawer& drawer);
  void PaintLabel(ZGraphView& view, ZDrawer& drawer, int32_t index, ZRect band, ZColor bar);

  PointerState pointers_[kPointerCount];
  ZPoint reference_{0, 0};
  std::unique_ptr<std::array<Bucket, 32>> labels_;  // made on first use
  int32_t rendered_ = 0;
};

// The editor's two harmonics graphs and their shared axis; destroyed axis,
// phases, magnitudes (the reverse of this order).
struct ZHarmonicsParts {
  ZHarmonicsParts() : Axis(0.0, 1.0, 1, ZString()) {}
  ZHarmonicsGraph Magnitudes;
  ZHarmonicsGraph Phases;
  ZGraphAxis Axis;
};
