// The modulator's meter displays: what the block step hands to the
// follower's and the envelope's graph sources, and the graphs' set-up.
//
// Each block has a level source, an output source and an input source
// (LevelSource, ValueSource, RangeSource). The sources gate themselves on
// their graph's needs; the modulator only skips them all while no editor
// shows a graph.
#include <cmath>

#include "core/ZLock.h"
#include "gui/ZTimeGraph.h"
#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kMeterPiece = 64;

// The output and the first channel of the analysed audio. Cost: two
// gates, a 64-float fill and n / 64 meter calls when fed.
template <class Block>
void FeedOutputAndInput(Block& block, const float* const* channels, int32_t n, double h) {
  block.ValueSource.FeedConstant(0, static_cast<float>((h + 1.0) / 2.0), n);
  if (channels != nullptr) block.RangeSource.FeedChannels(channels, n, 1);
}

}  // namespace

void ZLFO::FeedFollowerMeters(const float* const* channels, int32_t n, double h) {
  if (Follower.Meters.Graph == nullptr || n < 1) return;
  const double level = FollowerLevel > 0.0 ? std::sqrt(FollowerLevel) : 0.0;
  Follower.LevelSource.FeedConstant(0, static_cast<float>(level), n);
  FeedOutputAndInput(Follower, channels, n, h);
}

void ZLFO::FeedEnvelopeOutput(const float* const* channels, int32_t n, double h) {
  if (Envelope.Meters.Graph == nullptr || n < 1) return;
  FeedOutputAndInput(Envelope, channels, n, h);
}

// The detection's buffer belongs to the equalizer and stays as it is; the
// roots go through the stack.
void ZLFO::FeedEnvelopeLevel(const float* level, int32_t n) {
  if (Envelope.Meters.Graph == nullptr || !Envelope.Meters.Active || level == nullptr) return;
  float piece[kMeterPiece];
  for (int32_t done = 0; done < n;) {
    const int32_t count = n - done < kMeterPiece ? n - done : kMeterPiece;
    for (int32_t i = 0; i < count; ++i) {
      const float a = level[done + i];
      piece[i] = a > 0.0f ? std::sqrt(a) : 0.0f;
    }
    Envelope.LevelSource.FeedSamples(0, piece, count);
    done += count;
  }
}

void ZLFO::FeedEnvelopeSilence(int32_t n) {
  if (Envelope.Meters.Graph == nullptr || n < 1) return;
  Envelope.LevelSource.FeedConstant(0, 0.0f, n);
}

// Off the audio thread, under the plug-in's lock. The graphs belong to the
// editor, whose contents are built and torn down under GUILock, so that
// lock keeps a graph alive while its meters are set up here (which may
// allocate).
void ZLFO::SetupMeterGraphs() {
  ZAudioPlugin& owner = Plugin();
  const double rate = owner.ProcessingRate();
  for (ZMetersLink* meters : {&Follower.Meters, &Envelope.Meters}) {
    meters->GraphLock = &owner.GUILock;
    ZLockRefGuard guard(owner.GUILock);
    if (meters->Graph == nullptr) continue;
    meters->Graph->SetWidth(1, rate);
    meters->Graph->Update();
  }
}
