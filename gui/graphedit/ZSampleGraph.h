// A sample buffer drawn as a waveform in a graph editor: the visible part
// of the buffer (the editor's zoom along time, the level zoom along the
// other axis) is rendered into a bitmap of the plot's size once per change
// of size or content, and every paint stretches that bitmap over the plot.
// Optionally the buffer's length is labelled in seconds ("1.000").
//
// Flags: 0x01 vertical (time along Y, level along X), 0x02 render
// requested (set by every change of the editor), 0x04 render in the
// background, 0x08 show the length label.
//
// In the background (0x04) a render goes to a task of the worker pool
// (RenderPool, else the framework's first pool); the paints meanwhile
// stretch the previous picture, and when the new one is ready the graph
// takes it over on the user-interface thread and invalidates its editor.
// A newer request cancels the older renders; SetSource and the destructor
// cancel them and wait until none is running, so a buffer handed to
// SetSource may go once SetSource returns with another one.
//
// Colours: even channels in A, odd ones in B. An own colour gives A and B
// its hue raised by 40 (of 255); the style colour gives red and green at
// its value (at least 64). The source is not owned and must outlive the
// graph or be replaced first (through SetSource while background renders
// may run). User-interface thread.
#pragma once

#include <cstdint>
#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "gui/ZGraph.h"

class ZSampleBuffer;
class ZWaveformRenderTask;
class ZWorkerPool;
struct ZWaveformRenderDone;
struct ZWaveformRenderJob;

class ZSampleGraph : public ZGraph {
 public:
  static constexpr uint8_t kVertical = 0x01;
  static constexpr uint8_t kRenderRequested = 0x02;
  static constexpr uint8_t kRenderInBackground = 0x04;
  static constexpr uint8_t kShowLength = 0x08;

  ZSampleGraph();
  // Cancels the background renders and waits for the running ones, then
  // releases the render tasks (each slot cleared before its task goes, so
  // nothing can reach a deleted one), their list, the picture, the base.
  ~ZSampleGraph() override;

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  void OnEditorChanged(ZGraphView& /*view*/) override { sampleFlags |= kRenderRequested; }
  // Renders the visible samples into the bitmap when the plot's size
  // changed or a render was requested; frees it without anything to show.
  void Render(ZGraphView& view, ZDrawer& drawer);
  // "{seconds}.{milliseconds, three digits}" of n samples at the rate.
  static ZString LengthText(int64_t samples, double rate);

  const ZBitmap& Bitmap() const { return bitmap_; }

  // A new buffer (or none): outdated renders cancelled and waited for, the
  // picture freed and a render requested.
  void SetSource(const ZSampleBuffer* source);
  // Cancels every background render and returns once none runs.
  void CancelRenders();
  // Background renders queued or running.
  int32_t RendersUnderWay() const;

  const ZSampleBuffer* Source = nullptr;
  uint8_t sampleFlags = kRenderRequested;
  double LevelMin = -140.0, LevelMax = 0.0;  // for background renders
  int32_t LabelFont = 4;
  // 0: the level zoom fractions are mapped onto -1..+1; else passed on as
  // they are, with the mode as the waveform's value scale.
  int32_t LevelMode = 0;
  int32_t Channel = -1;  // -1: every channel
  ZWorkerPool* RenderPool = nullptr;

 private:
  void StartBackgroundRender(ZWaveformRenderJob& job);
  void OnRenderFinished(ZWaveformRenderDone* done);

  ZBitmap bitmap_;
  ZPointerArray<ZWaveformRenderTask> renderTasks_;
  uint64_t renderSequence_ = 0;
  // The size of the picture the latest background request draws (0: none
  // is outstanding), so that paints meanwhile do not ask again.
  int32_t pendingWidth_ = 0, pendingHeight_ = 0;
};
