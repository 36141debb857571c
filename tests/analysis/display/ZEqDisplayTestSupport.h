// What the equalizer display's tests share: a headless graph editor of a
// given client size, a mouse event sent to one item, and the change a
// side-chain filter makes to a sine, measured on a processing thread of
// its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "analysis/ZSideChainFilter.h"
#include "gui/ZGraph.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "tests/support/ZSignal.h"

namespace eqdisplaytest {

// A graph editor without a window; the root deletes it.
struct HeadlessEditor {
  explicit HeadlessEditor(ZRect client = ZRect{0, 0, 600, 300}) : editor(new ZGraphEditor(&root, ZString("Equalizer"))) {
    editor->ClientRect = client;
    editor->UpdatePlotLayout();
  }
  ZControl root;
  ZGraphEditor* editor;
};

inline bool Send(ZGraph& graph, ZGraphView& view, int32_t type, ZPoint p, uint8_t modifiers = 0, int32_t value = 0,
                 int32_t touch = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = p.x;
  e.y = p.y;
  e.modifiers = modifiers;
  e.value = value;
  e.touch = touch;
  return graph.OnEvent(view, e);
}

// dB from a sine of `hz` to the filter's output, over the second half of
// one second at 48 kHz, processed in 480-sample blocks on another thread.
inline double DetectorChangeDb(ZSideChainFilter& filter, double hz) {
  const std::vector<float> sine = testsupport::Sine(48000, hz, 48000.0, 0.5);
  std::vector<float> out(sine.size());
  std::thread audio([&] {
    ZSideChainFilterState state;
    filter.ConfigureState(state);
    for (size_t at = 0; at < sine.size(); at += 480) filter.Process(state, sine.data() + at, out.data() + at, 480, true);
  });
  audio.join();
  const auto rms = [](const float* x, int32_t n) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / n);
  };
  return 20.0 * std::log10(rms(out.data() + 24000, 24000) / rms(sine.data() + 24000, 24000));
}

}  // namespace eqdisplaytest
