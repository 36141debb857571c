// A sample buffer drawn as a waveform in a graph editor: the visible part
// of the buffer (the editor's zoom along time, the level zoom along the
// other axis) is rendered into a bitmap of the plot's size once per change
// of size or content, and every paint stretches that bitmap over the plot.
// Optionally the buffer's length is labelled in seconds ("1.000").
//
// Flags: 0x01 vertical (time along Y, level along X), 0x02 render
// requested (set by every change of the editor), 0x04 render in the
// background, 0x08 show the length label. The background renderer is not
// here yet: with 0x04 the render runs on the painting thread as without it.
//
// Colours: even channels in A, odd ones in B. An own colour gives A and B
// its hue raised by 40 (of 255); the style colour gives red and green at
// its value (at least 64). The source is not owned and must outlive the
// graph or be replaced first. User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "gui/ZGraph.h"

class ZSampleBuffer;

class ZSampleGraph : public ZGraph {
 public:
  static constexpr uint8_t kVertical = 0x01;
  static constexpr uint8_t kRenderRequested = 0x02;
  static constexpr uint8_t kRenderInBackground = 0x04;
  static constexpr uint8_t kShowLength = 0x08;

  ZSampleGraph();

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  void OnEditorChanged(ZGraphView& /*view*/) override { sampleFlags |= kRenderRequested; }
  // Renders the visible samples into the bitmap when the plot's size
  // changed or a render was requested; frees it without anything to show.
  void Render(ZGraphView& view, ZDrawer& drawer);
  // "{seconds}.{milliseconds, three digits}" of n samples at the rate.
  static ZString LengthText(int64_t samples, double rate);

  const ZBitmap& Bitmap() const { return bitmap_; }

  const ZSampleBuffer* Source = nullptr;
  uint8_t sampleFlags = kRenderRequested;
  double LevelMin = -140.0, LevelMax = 0.0;  // for background renders
  int32_t LabelFont = 4;
  // 0: the level zoom fractions are mapped onto -1..+1; else passed on as
  // they are, with the mode as the waveform's value scale.
  int32_t LevelMode = 0;
  int32_t Channel = -1;  // -1: every channel

 private:
  ZBitmap bitmap_;
};
