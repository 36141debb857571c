// The analyzer's sonogram: the recent history of method 0 of channel entry
// 0 as a scrolling image, one pixel row per level-0 analysis frame, the
// newest at the bottom of the plot, each pixel's level through the
// analyzer's five gradient colours (g = clamp(5 v, 0, 4) between G[i] and
// G[i + 1], channel blend >> 8).
//
// The ring holds one line of 1024 display values per pixel row of the
// plot and renders each line once into a row of a 64-row bitmap tile; a
// paint moves the lines received since the last paint into the ring,
// renders only those rows, and blits the tiles oldest to newest. All rows
// are rendered again when the size, the visible X range, a gradient
// colour, slope, gain, smoother width or the level floor changed (by 1e-10
// or more); a changed view type reaches only new rows.
//
// The receiver runs on the audio thread inside the channel entry's lock:
// it only tries the sonogram's lock and copies the frame into one of 256
// pending lines that the user-interface thread allocated when it first
// sized the ring (and Clear frees); a frame that finds the lock held or no
// line free is dropped (counted). Nothing is received before the first
// paint or after Clear. Refresh returns 0; it is never shaped by the
// smoother. User-interface thread otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/ZSpectrumReceiver.h"
#include "analysis/display/ZAnalyzerGraphs.h"
#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "graphics/ZBitmap.h"

class ZAnalyzerChannel;

class ZSonogram : public ZAnalyzerGraph, public ZSpectrumReceiver {
 public:
  static constexpr int32_t kTileRows = 64;
  static constexpr int32_t kPendingLines = 256;

  ZSonogram();
  // Leaves its channel entry's receivers first.
  ~ZSonogram() override;

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  void Shape() override {}
  void Normalize() override {}
  float Refresh() override { return 0.0f; }
  void GetSpectrum(float* out) override;
  void OnSpectrum(ZAnalyzerChannel& channel) override;

  // Registers with the entry whose level-0 frames it shows.
  void Listen(ZAnalyzerChannel* entry);
  // Frees the ring, the tiles and the pending lines; nothing is received
  // until the next paint sizes the ring again.
  void Clear();

  int32_t LineCount() const { return lineCount_.load(std::memory_order_acquire); }
  int32_t TileCount() const { return static_cast<int32_t>(tiles_.size()); }
  // Ring row r's line, and the row of the oldest line (the top of the image).
  const float* Line(int32_t row) const { return lines_[static_cast<size_t>(row)].get(); }
  int32_t Oldest() const { return write_; }
  int64_t RowsRendered() const { return rowsRendered_; }
  int64_t FramesDropped() const { return dropped_.load(std::memory_order_relaxed); }
  // The waits for the sonogram's lock of the thread ZLockWaits watches.
  const ZLockWaits& LockWaits() const { return lock_.Waits(); }

  ZAnalyzerChannel* Entry = nullptr;
  int32_t Method = 0;

 private:
  struct Snapshot {
    double slope = 0.0, gain = 0.0, smoother = 0.0, minX = 0.0, maxX = 0.0, floor = 0.0;
    int32_t width = 0;
  };
  void SetLineCount(int32_t n);
  // The analyzer's colours, the default ones without an analyzer.
  const ZColor* Gradient() const;
  void CreateBitmap(ZGraphView& view, int32_t row, const Snapshot& now);

  std::vector<std::unique_ptr<float[]>> lines_;
  std::vector<std::unique_ptr<ZBitmap>> tiles_;
  std::atomic<int32_t> lineCount_{0};
  int32_t write_ = 0;
  int32_t rendered_ = 0;
  mutable ZCountingCriticalSection lock_;
  std::unique_ptr<float[]> pending_;  // kPendingLines lines of kPoints, under lock_
  int32_t pendingCount_ = 0;          // under lock_
  std::atomic<int64_t> dropped_{0};
  Snapshot snapshot_;
  ZColor colours_[5];
  int64_t rowsRendered_ = 0;
};
