/*
 * Turns the zoomed part of a sample buffer into a cached bitmap and stretches that over the plot.
 * Paint calls Render, which returns early while the bitmap still fits and otherwise fills a job
 * and either draws at once or hands the job to a pool task. A finished task comes back through
 * OnRenderFinished, where its sequence number decides whether its picture is still wanted.
 */
#include "gui/graphedit/ZSampleGraph.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZFormatter.h"
#include "graphics/ZWaveformRenderTask.h"
#include "graphics/ZWaveformRenderer.h"
#include "gui/controls/ZControl.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZWorkerPool.h"

namespace {

// The first and last sample under the zoom fractions, inside the buffer.
void VisibleSamples(int32_t n, double zs, double ze, int32_t& first, int32_t& last) {
  // Gives a valid index for a buffer that is not empty: with n = 1000, 0.5 gives 500 and 1.0 gives
  // 1000, cut to 999. Negative and NaN fractions give 0.
  const auto at = [n](double f) {
    const double s = std::trunc(f * n);
    if (!(s > 0.0)) return 0;
    return static_cast<int32_t>(std::min(s, static_cast<double>(n - 1)));
  };
  first = at(zs);
  last = at(ze);
}

double ZoomOr(const double* value, double fallback) { return value != nullptr ? *value : fallback; }

}  // namespace

ZSampleGraph::ZSampleGraph() { alphaFactor = 0.75f; }

ZSampleGraph::~ZSampleGraph() {
  // The tasks read the source's samples and report to this graph, so they must have stopped before
  // they are deleted.
  CancelRenders();
  renderTasks_.DeleteAll(false, true);
  bitmap_.Free();
}

ZString ZSampleGraph::LengthText(int64_t samples, double rate) {
  const double ms = rate > 0.0 ? std::round(static_cast<double>(samples) * 1000.0 / rate) : 0.0;
  // The clamp keeps the cast within 64 bits. 66150 samples at 44100 are 1500 ms, split into 1 and
  // 500.
  const auto m = static_cast<int64_t>(std::clamp(ms, 0.0, 9.2e18));
  ZFormatter text(ZString("{0}.{1;03}"));
  text.AddInteger(m / 1000).AddInteger(m % 1000);
  return text.Result();
}

void ZSampleGraph::Render(ZGraphView& view, ZDrawer& drawer) {
  const int32_t w = view.plot.right - view.plot.left + 1, h = view.plot.bottom - view.plot.top + 1;
  if (Source == nullptr || w <= 0 || h <= 0) {
    bitmap_.Free();
    return;
  }
  const bool background = (sampleFlags & kRenderInBackground) != 0;
  if ((sampleFlags & kRenderRequested) == 0) {
    if (bitmap_.Width() == w && bitmap_.Height() == h) return;
    // The bitmap keeps its old size until the task ends, so without this test each paint would
    // start another render.
    if (background && pendingWidth_ == w && pendingHeight_ == h) return;
  }
  sampleFlags &= static_cast<uint8_t>(~kRenderRequested);

  ZWaveformRenderJob job;
  job.width = w;
  job.height = h;
  ZColor a = GetDrawColor(view, drawer);
  a.SetAlpha(255);
  ZColor b = a;
  uint8_t hue = 0, saturation = 0, value = 0;
  ZColor::ToHSV(a, hue, saturation, value);
  if (ownColor.Alpha() != 0) {
    // The cast wraps the hue round the colour circle: 230 + 40 = 270 becomes 14.
    ZColor::FromHSV(b, static_cast<uint8_t>(hue + 40), saturation, value);
    b.SetAlpha(255);
  } else {
    const uint8_t v = value < 65 ? 64 : value;
    ZColor::FromHSV(a, 0, 255, v);
    ZColor::FromHSV(b, 96, 255, v);
    a.SetAlpha(255);
    b.SetAlpha(255);
  }
  job.evenColour = a.Word();
  job.oddColour = b.Word();

  job.vertical = (sampleFlags & kVertical) != 0;
  // Time and level swap axes when vertical, so each takes the other's zoom.
  const double zs = ZoomOr(job.vertical ? view.zoomYStart : view.zoomXStart, 0.0);
  const double ze = ZoomOr(job.vertical ? view.zoomYEnd : view.zoomXEnd, 1.0);
  job.levelLow = ZoomOr(job.vertical ? view.zoomXStart : view.zoomYStart, 0.0);
  job.levelHigh = ZoomOr(job.vertical ? view.zoomXEnd : view.zoomYEnd, 1.0);
  VisibleSamples(Source->Length(), zs, ze, job.first, job.last);
  if (LevelMode == 0) {
    // Zoom fractions 0.25 and 0.75 become levels -0.5 and 0.5.
    job.levelLow = 2.0 * job.levelLow - 1.0;
    job.levelHigh = 2.0 * job.levelHigh - 1.0;
  }
  job.scale = LevelMode;
  job.rangeLow = LevelMin;
  job.rangeHigh = LevelMax;
  job.channel = Channel;
  if (Channel >= Source->ChannelCount()) {
    bitmap_.Free();
    return;
  }
  if (background) {
    StartBackgroundRender(job);
    return;
  }

  bitmap_.SetSize(w, h);
  bitmap_.Fill(ZColor(0x00FFFFFFu));
  // One channel through a buffer that refers to it alone.
  ZSampleBuffer single;
  const ZSampleBuffer* shown = Source;
  if (Channel >= 0) {
    float* const channel[1] = {const_cast<float*>(Source->Channel(Channel))};
    single.AttachChannels(channel, 1, Source->Length(), 0);
    single.SetSampleRate(Source->SampleRate());
    shown = &single;
  }
  if (shown->Length() > 0) {
    RenderWaveform(*shown, bitmap_, job.vertical, job.first, job.last, job.levelLow, job.levelHigh, job.evenColour,
                   job.oddColour, job.scale);
  }
  // Lets go of the borrowed channel before single is destroyed, since the samples belong to
  // Source.
  if (shown == &single) single.ReleaseArrays();
  bitmap_.SetChanged();
}

void ZSampleGraph::StartBackgroundRender(ZWaveformRenderJob& job) {
  // Whatever is under way draws an outdated picture now.
  ZWaveformRenderTask* idle = nullptr;
  // One idle task is kept for reuse, so the list grows only when every task is still busy.
  for (int32_t i = 0; i < renderTasks_.Count(); ++i) {
    ZWaveformRenderTask* const task = renderTasks_[i];
    if (task->State() == ZWorkerTask::kIdle) {
      if (idle == nullptr) idle = task;
    } else {
      task->Cancel();
    }
  }
  if (idle == nullptr) {
    auto task = std::make_unique<ZWaveformRenderTask>();
    renderTasks_.Add(task.get());
    idle = task.release();
    idle->Finished.AddListener(this, &ZSampleGraph::OnRenderFinished);
  }
  job.sequence = ++renderSequence_;
  pendingWidth_ = job.width;
  pendingHeight_ = job.height;
  RenderWaveformInBackground(*idle, job, *Source,
                             RenderPool != nullptr ? *RenderPool : ZFrameworkWorkerPools::First());
}

void ZSampleGraph::OnRenderFinished(ZWaveformRenderDone* done) {
  // Only the latest request's picture is shown; its task fired as the last
  // thing it did, so the picture is complete.
  if (done->sequence != renderSequence_) return;
  bitmap_.Assign(done->sender->Picture());
  bitmap_.SetChanged();
  pendingWidth_ = pendingHeight_ = 0;
  if (auto* editor = dynamic_cast<ZControl*>(view)) editor->Invalidate();
}

void ZSampleGraph::CancelRenders() {
  // All are cancelled before the first wait, so that they wind down together and not one after
  // another.
  for (int32_t i = 0; i < renderTasks_.Count(); ++i) renderTasks_[i]->Cancel();
  for (int32_t i = 0; i < renderTasks_.Count(); ++i) renderTasks_[i]->Wait(false);
  // Pictures still on their way are outdated.
  ++renderSequence_;
  pendingWidth_ = pendingHeight_ = 0;
}

int32_t ZSampleGraph::RendersUnderWay() const {
  int32_t n = 0;
  for (int32_t i = 0; i < renderTasks_.Count(); ++i) n += renderTasks_[i]->State() != ZWorkerTask::kIdle ? 1 : 0;
  return n;
}

void ZSampleGraph::SetSource(const ZSampleBuffer* source) {
  // Must come before the pointer changes: after it no task reads the old buffer, which the caller
  // may then delete.
  CancelRenders();
  Source = source;
  bitmap_.Free();
  sampleFlags |= kRenderRequested;
}

void ZSampleGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Source == nullptr) return;
  Render(view, drawer);
  // In the background the first picture may not have arrived yet.
  if (bitmap_.Width() <= 0) return;
  const ZColor colour = GetDrawColor(view, drawer);
  drawer.StretchBlt(view.plot, &bitmap_, ZRect{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1}, colour.Alpha(),
                    kDrawAlphaBlend);
  if ((sampleFlags & kShowLength) != 0) {
    ZColor text = colour;
    text.SetAlpha(255);
    drawer.DrawAlignedText(drawer.GetFont(LabelFont), view.plot,
                           LengthText(Source->Length(), Source->SampleRate()), 2, text, kDrawAlphaBlend);
  }
}
