// The sonogram of a sample buffer drawn into a bitmap: channel 0 as a
// time-frequency picture, one pixel column (vertical: row) per moment of
// the sample range, one pixel per point of a logarithmic frequency axis
// from 20 Hz to 20 kHz, coloured from a five-stop gradient by level.
//
// Each moment is one Hann-windowed frame of N samples around its centre
// sample, N about 85 ms of the rate (4096 at 48 kHz; 64 to 65536), whose
// magnitudes, scaled by 1 / (window sum) so that a sine of amplitude A
// shows A / 2, are mapped onto 1024 log-spaced points and turned into dB:
//
//   v = (20 log10(clamp(m, 10^(a/20), 10^(b/20))) - a) / (b - a)
//
// with a the level floor and b = max(a + 1, level top); the shown part
// low..high of the axis (fractions of it) is spread over the pixels, and
// g = clamp(5 v, 0, 4) picks and blends two neighbouring stops.
//
// Render splits the time pixels over jobs on the framework's first worker
// pool and waits for them: user-interface thread only, never from a pool
// task. Each job owns its transform, window, frequency mapping and work
// area, set up on the calling thread and rebuilt only when the frame size
// changes; jobs read the buffer and write only their own time pixels, so
// no lock is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ZBitmap;
class ZSampleBuffer;
class ZSonogramJob;

class ZSonogramRenderer {
 public:
  static constexpr int32_t kStopCount = 5;
  static constexpr int32_t kPointCount = 1024;  // points of the frequency axis
  static constexpr double kLowHz = 20.0;
  static constexpr double kHighHz = 20000.0;
  static constexpr int32_t kMinFrameSize = 64;
  static constexpr int32_t kMaxFrameSize = 65536;

  // jobCount 0: max(1, hardware threads - 1), or 1 below 3 hardware
  // threads; any other count is used as given (at least 1).
  explicit ZSonogramRenderer(int32_t jobCount = 0);
  ~ZSonogramRenderer();
  ZSonogramRenderer(const ZSonogramRenderer&) = delete;
  ZSonogramRenderer& operator=(const ZSonogramRenderer&) = delete;

  // A bitmap without 32-bit pixels raises "Bitmap is not initialized.". An
  // empty buffer, or one whose rate is not a finite positive number (an
  // AIFF's all-zero rate), leaves the bitmap transparent. Pixels are
  // written, not blended.
  void Render(const ZSampleBuffer& buffer, ZBitmap& bitmap);

  // The ideal frame size: the nearest integer to rate × 0.08533333333333333.
  static int64_t IdealFrameSize(double rate);
  // The power of two nearest the ideal size (the smallest not below it, or
  // its half when that is nearer), held within 64..65536.
  static int32_t FrameSize(double rate);

  // How often a job's transform, window and mapping were built for a new
  // frame size, over all jobs.
  int32_t FrameSetupCount() const;
  int32_t JobCount() const { return static_cast<int32_t>(jobs_.size()); }

  // The settings; read by the jobs while Render waits.
  bool vertical = false;
  int32_t firstSample = 0;
  int32_t lastSample = 2147483647;
  double low = 0.0;  // the shown part of the frequency axis, as fractions of it
  double high = 1.0;
  // The owner sets the level range before each render; these are the
  // graph view's.
  double levelFloor = -140.0;
  double levelTop = 0.0;
  uint32_t stops[kStopCount] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};

 private:
  void MakeJobs();

  int32_t requestedJobs_;
  std::vector<std::unique_ptr<ZSonogramJob>> jobs_;
};
