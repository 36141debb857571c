/*
 * Renders one waveform job into the task's own bitmap, then posts a deferred event carrying the
 * job's sequence number. Prepare stores a copy of the job but only the address of the buffer,
 * Submit queues the task, and Execute draws. Prepare has to come first, because Execute reads both
 * fields without a lock.
 */
#include "graphics/ZWaveformRenderTask.h"

#include "graphics/ZWaveformRenderer.h"
#include "system/ZWorkerPool.h"

void ZWaveformRenderTask::Prepare(const ZWaveformRenderJob& job, const ZSampleBuffer& buffer) {
  job_ = job;
  buffer_ = &buffer;
}

void ZWaveformRenderTask::Execute(ZWorkerPool* /*pool*/, ZWorkerThread* /*worker*/) {
  if (buffer_ == nullptr || job_.width <= 0 || job_.height <= 0) return;
  picture_.SetSize(job_.width, job_.height);
  // Alpha 0 matters: the blend gives a transparent pixel the trace's colour outright instead of
  // mixing it with white.
  picture_.Fill(ZColor(0x00FFFFFFu));
  const ZSampleBuffer* shown = buffer_;
  if (job_.channel >= 0) {
    // A channel number the buffer lacks ends the run without Finished.
    if (job_.channel >= buffer_->ChannelCount()) return;
    float* const channel[1] = {const_cast<float*>(buffer_->Channel(job_.channel))};
    single_.AttachChannels(channel, 1, buffer_->Length(), 0);
    single_.SetSampleRate(buffer_->SampleRate());
    shown = &single_;
  }
  if (shown->Length() > 0 && !IsCancelled()) {
    RenderWaveform(*shown, picture_, job_.vertical, job_.first, job_.last, job_.levelLow, job_.levelHigh,
                   job_.evenColour, job_.oddColour, job_.scale);
  }
  if (shown == &single_) single_.ReleaseArrays();
  picture_.SetChanged();
  // A job cancelled while it ran is outdated: its picture is not offered.
  if (IsCancelled()) return;
  ZWaveformRenderDone done{nullptr, this, job_.sequence};
  Finished.ExecuteDeferred(&ZGlobalPendingEvents(), &done);
}

void RenderWaveformInBackground(ZWaveformRenderTask& task, const ZWaveformRenderJob& job, const ZSampleBuffer& buffer,
                                ZWorkerPool& pool) {
  task.Prepare(job, buffer);
  if (pool.ThreadCount() == 0) pool.SetThreadCount(-1);
  pool.Submit(&task, 1, false);
}
