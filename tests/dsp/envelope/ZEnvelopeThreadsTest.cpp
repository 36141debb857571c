// One thread edits an envelope under its reader/writer lock while another
// compiles and evaluates it, as an editor and the audio thread do: every
// compiled curve shows one whole edited state.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "system/ZReadWriteLock.h"

namespace envelope_threads_test {

namespace {

constexpr int32_t kPoints = 16;
constexpr int32_t kEdits = 400;

// Edit k, point by point in place: every point to level k, the points
// spread by k and their shapes cycling, so that a compile that saw half an
// edit would show two levels.
void Edit(ZEnvelope& envelope, int32_t k) {
  while (envelope.Count() < kPoints) envelope.AddPoint(ZEnvelopePoint(0, 0, 0));
  const double level = static_cast<double>(k) / kEdits;
  for (int32_t i = 0; i < kPoints; ++i) {
    ZEnvelopePoint& point = envelope.Point(i);
    point.x = static_cast<double>(i) / (kPoints - 1 + (k % 3));
    point.y = level;
    point.c = 0.25 * ((i + k) % 5) - 0.5;
    point.Type = (i + k) % 6;
    point.SmoothX1 = (k % 2) * 0.5;
  }
  envelope.Changed();
}

}  // namespace

TEST(ZEnvelopeThreads, CompilesSeeWholeEdits) {
  ZReadWriteLock lock;
  ZEnvelope envelope;
  envelope.Lock = &lock;
  {
    ZLockGuard guard(&lock, true, 1);
    Edit(envelope, 0);
  }
  std::atomic<bool> done{false};
  std::atomic<int32_t> compiles{0};
  std::thread editor([&] {
    for (int32_t k = 1; k <= kEdits; ++k) {
      {
        ZLockGuard guard(&lock, true, 1);
        Edit(envelope, k);
      }
      // Let the other thread compile now and then, so that the two meet.
      while (compiles.load() < k / 8) std::this_thread::yield();
    }
    done.store(true);
  });

  ZEnvelopeCurve curve;
  int32_t rebuilds = 0;
  int32_t torn = 0;
  double last = -1.0;
  float xs[64];
  float ys[64];
  for (int i = 0; i < 64; ++i) xs[i] = static_cast<float>(i) / 63.0f;
  for (;;) {
    const bool finished = done.load();
    if (curve.Compile(envelope, false, false)) ++rebuilds;
    compiles.fetch_add(1);
    const double level = curve.Evaluate(0.0);
    curve.EvaluateArray(ys, xs, 64);
    for (float y : ys)
      if (std::fabs(y - level) > 1e-6) ++torn;
    EXPECT_GE(level, last);  // edits only ever raise the level
    last = level;
    if (finished) break;
  }
  editor.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(rebuilds, 1);
  EXPECT_DOUBLE_EQ(last, 1.0);
}

}  // namespace envelope_threads_test
