/*
 * Keeps spectrum frames as lines in a ring and draws them as a scrolling image. OnSpectrum fills
 * pending lines; Paint copies these into the ring at write_, has CreateBitmap render the rows and
 * blits the tiles from write_ onward. lock_ covers the pending lines, while the receiver touches
 * neither the ring nor the tiles nor write_. A lineCount_ of zero turns the receiver off and makes
 * the next Paint build everything.
 */
#include "analysis/display/ZSonogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/ZAnalyzerChannel.h"
#include "analysis/ZDisplayLevels.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZException.h"
#include "dsp/ZSmoother.h"
#include "graphics/ZClipGuard.h"

namespace {

constexpr double kChange = 1e-10;

// The negated test makes a NaN count as a change, where a plain comparison with >= would hide it.
bool Differs(double a, double b) { return !(std::fabs(a - b) < kChange); }

}  // namespace

ZSonogram::ZSonogram() {
  ColorValues = false;
  for (ZColor& c : colours_) c = ZColor(0xFFFFFFFFu);
}

ZSonogram::~ZSonogram() {
  if (Entry != nullptr) Entry->RemoveReceiver(this);
}

void ZSonogram::Listen(ZAnalyzerChannel* entry) {
  if (Entry != nullptr) Entry->RemoveReceiver(this);
  Entry = entry;
  if (Entry != nullptr) Entry->AddReceiver(this);
}

const ZColor* ZSonogram::Gradient() const {
  static const ZColor kDefault[5] = {
      ZColor(ZSpectrumAnalyzer::kDefaultGradient[0]), ZColor(ZSpectrumAnalyzer::kDefaultGradient[1]),
      ZColor(ZSpectrumAnalyzer::kDefaultGradient[2]), ZColor(ZSpectrumAnalyzer::kDefaultGradient[3]),
      ZColor(ZSpectrumAnalyzer::kDefaultGradient[4])};
  return Analyzer != nullptr ? Analyzer->ColorGradient : kDefault;
}

void ZSonogram::GetSpectrum(float* out) {
  if (Analyzer == nullptr || Entry == nullptr) {
    std::fill(out, out + kPoints, 0.0f);
    return;
  }
  Analyzer->RenderDisplaySpectrum(*Entry, out, Method, DeharmonizeLink != nullptr ? *DeharmonizeLink : 0.0);
}

// Audio thread, under the entry's lock: no allocation, no wait.
void ZSonogram::OnSpectrum(ZAnalyzerChannel& /*channel*/) {
  if (lineCount_.load(std::memory_order_acquire) <= 0) return;
  ZTryLockGuard hold(lock_);
  // The null test is needed even after the count check: Clear may have freed the lines between the
  // two.
  if (!hold.Held() || pending_ == nullptr || pendingCount_ >= kPendingLines) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  GetSpectrum(pending_.get() + static_cast<size_t>(pendingCount_) * kPoints);
  ++pendingCount_;
}

void ZSonogram::Clear() {
  ZLockGuard hold(&lock_);
  lineCount_.store(0, std::memory_order_release);
  lines_.clear();
  lines_.shrink_to_fit();
  tiles_.clear();
  tiles_.shrink_to_fit();
  pending_.reset();
  pendingCount_ = 0;
  write_ = rendered_ = 0;
}

void ZSonogram::SetLineCount(int32_t n) {
  const auto size = static_cast<size_t>(n);
  while (lines_.size() < size) {
    lines_.push_back(std::make_unique<float[]>(kPoints));
    std::fill(lines_.back().get(), lines_.back().get() + kPoints, 0.0f);
  }
  lines_.resize(size);
  // Rounds up to whole tiles: 100 rows give (100 + 63) / 64 = 2, the second one filled to row 35
  // only.
  const auto tiles = static_cast<size_t>((n + kTileRows - 1) / kTileRows);
  while (tiles_.size() < tiles) tiles_.push_back(std::make_unique<ZBitmap>());
  tiles_.resize(tiles);
}

void ZSonogram::CreateBitmap(ZGraphView& view, int32_t row, const Snapshot& now) {
  try {
    const int32_t width = now.width;
    ZBitmap& tile = *tiles_[static_cast<size_t>(row / kTileRows)];
    if (tile.Width() != width || tile.Height() != kTileRows) tile.SetSize(width, kTileRows);
    tile.SetChanged();
    // Works on copies, so the line in the ring stays as received and can be rendered again when
    // slope, gain or range change.
    std::memcpy(DisplaySpectrum, Line(row), sizeof DisplaySpectrum);
    if (Analyzer != nullptr) Analyzer->ApplyPrefilter(DisplaySpectrum);
    Links.Apply(DisplaySpectrum);
    std::memcpy(LevelBuffer, DisplaySpectrum, sizeof LevelBuffer);
    zdisplay::ConvertToDecibels(LevelBuffer);
    zdisplay::MapToLevels(LevelBuffer, now.floor);
    const zdisplay::SamplerChoice choice = zdisplay::ChooseSampler(now.minX, now.maxX, view.plot.left, view.plot.right);
    const ZColor* gradient = Gradient();
    const int32_t y = row % kTileRows;
    const int32_t span = std::max(view.plot.right - view.plot.left, 1);
    for (int32_t j = 0; j < width; ++j) {
      // A plot 101 pixels wide has a span of 100, so column 0 falls on minX and column 100 on
      // maxX.
      const double x = now.minX + (now.maxX - now.minX) * j / span;
      double v = 0.0;
      switch (choice.sampler) {
        case zdisplay::Sampler::kLinear:
          v = zdisplay::SampleLinear(LevelBuffer, x);
          break;
        case zdisplay::Sampler::kMaxPair:
          v = zdisplay::SampleMaxPair(LevelBuffer, x);
          break;
        default:
          v = zdisplay::SampleMaxWindow(LevelBuffer, x, choice.halfWidth);
      }
      tile.SetPixel(j, y, AnalyzerGradientColour(gradient, v).Word());
    }
    // Reached only by a row rendered to its end; an exception gives up this row alone and the
    // paint goes on.
    ++rowsRendered_;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("Sonogram::CreateBitmap");
  }
}

void ZSonogram::Paint(ZGraphView& view, ZDrawer& drawer) {
  const ZRect& plot = view.plot;
  const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
  // A single column has no X range. Returning here leaves the pending lines queued for a later
  // paint.
  if (width <= 1 || height <= 0) return;
  Snapshot now;
  now.slope = Links.slope != nullptr ? *Links.slope : 0.0;
  now.gain = Links.gain != nullptr ? *Links.gain : 0.0;
  now.smoother = 0.0;  // never smoothed
  now.minX = (plot.left - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  now.maxX = (plot.right - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  if (!std::isfinite(now.minX) || !std::isfinite(now.maxX) || !(now.maxX > now.minX)) return;
  now.floor = Analyzer != nullptr ? Analyzer->DisplayState().levelFloor : -80.0;
  if (!(now.floor < 0.0)) now.floor = -80.0;
  now.width = width;

  const int32_t count = LineCount();
  int32_t moved = 0;
  {
    ZLockGuard hold(&lock_);
    if (pending_ == nullptr) {
      // Sized here, on the user-interface thread, so that the receiver
      // never allocates.
      pending_ = std::make_unique<float[]>(static_cast<size_t>(kPendingLines) * kPoints);
      pendingCount_ = 0;
    }
    // Rendering waits until the lock is released, so that the receiver finds it held for a shorter
    // time. With count 300 and write_ at 299, two lines go to rows 299 and 0.
    for (int32_t p = 0; p < pendingCount_ && count > 0; ++p) {
      std::memcpy(lines_[static_cast<size_t>(write_)].get(), pending_.get() + static_cast<size_t>(p) * kPoints,
                  sizeof(float) * kPoints);
      write_ = (write_ + 1) % count;
      ++moved;
    }
    pendingCount_ = 0;
  }
  // The rows written since the last paint; more lines than rows renew
  // every row (the ring went round).
  const int32_t fresh = std::min(moved, count);
  // Adding count keeps the dividend from going negative: with count 400, five fresh lines and
  // write_ at 2, the rows are 397, 398, 399, 0 and 1. The old snapshot_ matches the rows already
  // in the tiles; after a change the full pass below renders them all again.
  for (int32_t k = 0; k < fresh; ++k) CreateBitmap(view, (write_ - fresh + k + count) % count, snapshot_);
  rendered_ = write_;

  const ZColor* gradient = Gradient();
  bool changed = height != count || width != snapshot_.width || Differs(now.slope, snapshot_.slope) ||
                 Differs(now.gain, snapshot_.gain) || Differs(now.smoother, snapshot_.smoother) ||
                 Differs(now.minX, snapshot_.minX) || Differs(now.maxX, snapshot_.maxX) ||
                 Differs(now.floor, snapshot_.floor);
  for (int32_t i = 0; i < 5; ++i) changed = changed || gradient[i].Word() != colours_[i].Word();
  if (changed) {
    for (int32_t i = 0; i < 5; ++i) colours_[i] = gradient[i];
    snapshot_ = now;
    if (height != count) {
      write_ = rendered_ = 0;
      SetLineCount(height);
      lineCount_.store(height, std::memory_order_release);
    }
    for (int32_t row = 0; row < height; ++row) CreateBitmap(view, row, snapshot_);
  }

  const ZColor style = drawer.GetColor(1);
  // Adding 1 before the division lets full opacity through unchanged: 256 * 255 / 256 = 255, while
  // an alphaFactor of 0.5 gives 128 * 255 / 256 = 127.
  const auto alpha = static_cast<uint8_t>(((static_cast<int32_t>(alphaFactor * 255.0f) + 1) * style.Alpha()) / 256);
  const ZRect area = ZRect::Intersect(plot, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  ZClipGuard clip(drawer, area, false);
  int32_t y = plot.top;
  const auto run = [&](int32_t from, int32_t to) {  // ring rows from..to - 1
    for (int32_t row = from; row < to;) {
      // Cuts the run at tile borders: rows 50 to 149 become 50..63, 64..127 and 128..149, each
      // blitted from row % 64 of its tile.
      const int32_t end = std::min(to, (row / kTileRows + 1) * kTileRows);
      drawer.BitBlt(ZRect{plot.left, y, plot.right, y + (end - row) - 1}, tiles_[static_cast<size_t>(row / kTileRows)].get(),
                    ZPoint{0, row % kTileRows}, alpha, kDrawAlphaBlend);
      y += end - row;
      row = end;
    }
  };
  // write_ is the row to be overwritten next and so holds the oldest line; the second run adds the
  // newer rows below, and is empty when write_ is 0.
  run(write_, height);
  run(0, write_);
}
