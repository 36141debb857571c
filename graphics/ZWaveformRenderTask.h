// Waveforms rendered on a worker pool: a task renders one job into a
// bitmap of its own and tells the user-interface thread when the picture is
// ready, so that a long buffer (minutes of audio, a min/max pass over every
// sample) never holds up painting.
//
// The picture goes into the task's bitmap, never into one that is being
// shown: the owner takes it over (copies it) on the user-interface thread
// when Finished is delivered, or after Wait. The buffer is read on the
// worker while the task is queued or running, so the owner keeps it alive
// and unchanged until the task is idle again (Cancel, then Wait).
//
// Finished fires deferred on the global pending list (run by the GUI's
// tick) once per completed render; a render cancelled before or while it
// ran fires nothing. Its payload names the task and the job's sequence
// number, so that an owner that has asked for a newer picture meanwhile
// can tell a stale one.
#pragma once

#include <cstdint>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "system/ZWorkerTask.h"

class ZWaveformRenderTask;
class ZWorkerPool;

// What one background render draws (RenderWaveform's arguments) and the
// size of the picture. The level range is the display's decibel range,
// handed on with the job for the owner's later use; the picture itself
// follows levelLow and levelHigh as a foreground render does.
struct ZWaveformRenderJob {
  bool vertical = false;
  int32_t first = 0, last = 0;
  double levelLow = -1.0, levelHigh = 1.0;
  double rangeLow = -140.0, rangeHigh = 0.0;
  uint32_t evenColour = 0xFFFF0000u, oddColour = 0xFF00FF00u;
  int32_t scale = 0;
  int32_t width = 0, height = 0;
  // -1: every channel of the buffer; else only this one.
  int32_t channel = -1;
  uint64_t sequence = 0;
};

struct ZWaveformRenderDone {
  ZPendingEventList* list;
  ZWaveformRenderTask* sender;
  uint64_t sequence;
};

class ZWaveformRenderTask : public ZWorkerTask {
 public:
  // The job and its buffer, for the next run. Only while the task is idle.
  void Prepare(const ZWaveformRenderJob& job, const ZSampleBuffer& buffer);
  const ZWaveformRenderJob& Job() const { return job_; }
  // The last completed picture; read while the task is idle.
  const ZBitmap& Picture() const { return picture_; }

  // Worker thread: sizes and clears the picture and renders into it.
  void Execute(ZWorkerPool* pool, ZWorkerThread* worker) override;

  ZEvent<ZWaveformRenderDone> Finished;

 private:
  ZWaveformRenderJob job_;
  const ZSampleBuffer* buffer_ = nullptr;
  ZSampleBuffer single_;  // refers to the one channel of a channel job
  ZBitmap picture_;
};

// Prepares the idle task with the job and queues it on the pool (queue 1),
// giving the pool its workers first when it has none.
void RenderWaveformInBackground(ZWaveformRenderTask& task, const ZWaveformRenderJob& job, const ZSampleBuffer& buffer,
                                ZWorkerPool& pool);
