// One worker task of ZSonogramRenderer: the time pixels first..end - 1 of
// one render. Prepare (on the rendering thread) sizes everything; Execute
// (on a pool thread) only computes: per time pixel one windowed frame, one
// real FFT, the magnitudes, the log-frequency mapping, one dB pass and one
// column of gradient colours. No allocation, no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/ZResampleBuffer.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZWindowFunction.h"
#include "system/ZWorkerTask.h"

class ZBitmap;
class ZSampleBuffer;
class ZSonogramRenderer;

class ZSonogramJob : public ZWorkerTask {
 public:
  // Sets the job up for one render of those time pixels: the frame size's
  // transform, window and mapping (rebuilt only when it changed), and the
  // per-pixel positions of the frequency axis. Allocates.
  void Prepare(const ZSonogramRenderer& renderer, const ZSampleBuffer& buffer, ZBitmap& bitmap, int32_t firstPixel,
               int32_t endPixel);
  void Execute(ZWorkerPool* pool, ZWorkerThread* worker) override;
  // Renders the prepared pixels on the calling thread.
  void RenderPixels();

  int32_t FrameSetups() const { return frameSetups_; }

 private:
  void AnalyseFrame(int64_t centre);
  uint32_t ColourAt(int32_t j) const;

  const ZSonogramRenderer* renderer_ = nullptr;
  const ZSampleBuffer* buffer_ = nullptr;
  ZBitmap* bitmap_ = nullptr;
  int32_t firstPixel_ = 0;
  int32_t endPixel_ = 0;

  int32_t frameSize_ = 0;
  int32_t frameSetups_ = 0;
  ZFFT fft_;
  ZWindowFunction window_;
  ZResampleBuffer mapper_;
  std::vector<float> frame_;       // N samples, then the spectrum in place
  std::vector<float> magnitudes_;  // N / 2 + 1 bins
  std::vector<float> levels_;      // the 1024 points as 0..1, and the last once more
  // Per frequency pixel: the point below it and the fraction towards the next.
  std::vector<int32_t> pointIndex_;
  std::vector<double> pointFraction_;
};
