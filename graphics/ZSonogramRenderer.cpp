/*
 * Renders a sonogram by sharing the bitmap's time pixels among worker jobs and waiting for them.
 * Jobs are made at the first render that needs them and kept, so later renders reuse their
 * buffers. Every job is prepared on the calling thread before the first is submitted.
 */
#include "graphics/ZSonogramRenderer.h"

#include <algorithm>
#include <cmath>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZSystemInfo.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSonogramJob.h"
#include "system/ZFrameworkWorkerPools.h"

namespace {

// About 85 ms of samples (4096 at 48 kHz).
constexpr double kSonogramFrameSeconds = 0.08533333333333333;

}  // namespace

ZSonogramRenderer::ZSonogramRenderer(int32_t jobCount) : requestedJobs_(jobCount) {}

ZSonogramRenderer::~ZSonogramRenderer() = default;

int64_t ZSonogramRenderer::IdealFrameSize(double rate) {
  // Held far above every frame size first, so the conversion is defined.
  return std::llround(std::clamp(rate * kSonogramFrameSeconds, 0.0, 1e9));
}

// Picks the power of two nearest the ideal length, the smaller on a tie, then applies the limits.
// At 44100 Hz the ideal 3763 gives 4096; at 32000 Hz 2731 gives 2048.
int32_t ZSonogramRenderer::FrameSize(double rate) {
  const int64_t ideal = IdealFrameSize(rate);
  int64_t p = ideal;
  if (ideal > 2) {
    p = 1;
    while (p < ideal) p <<= 1;
  }
  const int64_t n = std::llabs(p - ideal) < std::llabs(p / 2 - ideal) ? p : p / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(n, kMinFrameSize, kMaxFrameSize));
}

int32_t ZSonogramRenderer::FrameSetupCount() const {
  int32_t count = 0;
  for (const auto& job : jobs_) count += job->FrameSetups();
  return count;
}

void ZSonogramRenderer::MakeJobs() {
  int32_t count = requestedJobs_;
  if (count < 1) {
    const int32_t threads = GetHardwareConcurrency();
    // Leaves one thread free: 8 threads give 7 jobs.
    count = threads < 3 ? 1 : std::max(1, threads - 1);
  }
  ZFrameworkWorkerPools::First().SetThreadCount(-1);
  for (int32_t k = 0; k < count; ++k) jobs_.push_back(std::make_unique<ZSonogramJob>());
}

void ZSonogramRenderer::Render(const ZSampleBuffer& buffer, ZBitmap& bitmap) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Pixels() == nullptr)
    throw ZException(ZString("Bitmap is not initialized."));
  const double rate = buffer.SampleRate();
  if (buffer.Length() < 1 || buffer.ChannelCount() < 1 || !std::isfinite(rate) || rate <= 0.0) {
    bitmap.Fill(ZColor(0));
    return;
  }
  const int32_t timeExtent = vertical ? bitmap.Height() : bitmap.Width();
  if (jobs_.empty()) MakeJobs();
  // Never more jobs than time pixels, so no range is empty. Ten pixels over three jobs split into
  // 0-2, 3-5 and 6-9.
  const int32_t used = std::min(static_cast<int32_t>(jobs_.size()), timeExtent);
  for (int32_t k = 0; k < used; ++k)
    jobs_[static_cast<size_t>(k)]->Prepare(*this, buffer, bitmap, static_cast<int32_t>(int64_t{k} * timeExtent / used),
                                           static_cast<int32_t>(int64_t{k + 1} * timeExtent / used));
  ZWorkerPool& pool = ZFrameworkWorkerPools::First();
  for (int32_t k = 0; k < used; ++k) pool.Submit(jobs_[static_cast<size_t>(k)].get(), 0, false);
  // The jobs hold pointers to the buffer and bitmap, so returning earlier would let the caller
  // release them while in use.
  for (int32_t k = 0; k < used; ++k) jobs_[static_cast<size_t>(k)]->Wait(false);
  bitmap.SetChanged();
}
