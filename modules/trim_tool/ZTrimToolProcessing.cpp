// The block stages of the gain and trim module.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "plugin/ZChannelCopy.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"

namespace {

constexpr double kTiny = 1e-10;

// A math stage's amount over one block: from the last amount to the target
// in n equal steps (the target is reached at the next block's first
// sample), or constant. False when the amount is 0 throughout.
bool TakeAmount(double target, double& last, int32_t n, double& start, double& step) {
  if (std::fabs(target - last) >= kTiny) {
    start = last;
    step = (target - last) / n;
    last = target;
    return true;
  }
  start = target;
  step = 0.0;
  return std::fabs(target) >= kTiny;
}

}  // namespace

// The product's taps (positions neutral, input gain, channel volumes and
// pan neutral, all at rest; stereo, written apart from their inputs; no
// rarely used stage, so nothing runs between the gains and the inversion):
// the positions' copy, the gains and the pan leave each channel its input
// times the resting volume, and inversion and swap act on each sample
// alone. Each output is then one pass from its source channel (the
// volume's product or the copy) and the inversion in place, where the
// general road copies, multiplies, inverts and swaps in turn. The same
// values, in the same order per sample (a product, then a sign), so the
// same bits. Nothing among those steps keeps a state: the tests below read
// what the general road's steps would have found, and change nothing. The
// parameters' tests (seven values and mirrors, about 60 instructions) are
// made again only after a move of the module's parameters: the count is
// read before them, so a move while they run drops what they found.
[[gnu::always_inline]] inline bool ZTrimTool::PlainTap(const float* const* inputs, float* const* outputs,
                                                        float* volume) {
  if (ChannelCount != 2) return false;
  const float* l = inputs[0];
  const float* r = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];
  if (l == outL || l == outR || r == outL || r == outR || outL == outR) return false;
  const uint32_t moves = ProcessingMoves();
  if (plainTapKept_ && plainTapMoves_ == moves) {
    *volume = plainTapVolume_;
    return true;
  }
  const auto restsAt = [](const ZContinuousParameter<double>& p, double v) {
    const double x = p.Processing();
    return std::fabs(x - p.Mirror()) < kTiny && std::fabs(x - v) < kTiny;
  };
  double resting = 0.0;
  if (!(restsAt(PanoramaLeft, -1.0) && restsAt(PanoramaRight, 1.0) && restsAt(Panorama, 0.0) &&
        RestsAtUnity(Gain, 1.0) && RestsAtUnity(VolumeLeft, 1.0) && RestsAtUnity(VolumeRight, 1.0) &&
        Volume.RestingBlockGain(1.0, &resting))) {
    plainTapKept_ = false;
    return false;
  }
  *volume = static_cast<float>(resting);
  plainTapVolume_ = *volume;
  plainTapMoves_ = moves;
  plainTapKept_ = true;
  return true;
}

// The volume is the one PlainTap found: nothing between changes it. With
// delays (lines: how many channels have one on), each channel's block goes
// where the delay would have swapped it: the ring's run gives the output
// its delayed samples, and the block is formed in the run in their place
// (ZDelayLine::TakeRun), in one kernel call (zkernel::ExchangeScaled) that
// takes the bits of the pass, the inversion and the swap (about 40
// instructions a channel in place of three calls' 110), both channels in
// one call (zkernel::ExchangeScaledPair) where both have their runs (each
// line's run depends on that line alone, so both are taken first); a block
// that wraps the ring is formed in the output and delayed there.
[[gnu::always_inline]] inline void ZTrimTool::PlainTapPass(const float* const* inputs, float* const* outputs,
                                                           int32_t n, float volume, int32_t lines) {
  const bool swap = On(kSwapLeftRight);
  const bool invert[2] = {On(kInvertLeft), On(kInvertRight)};
  float* const runs[2] = {lines > 0 ? delays_[0].TakeRun(n) : nullptr, lines > 1 ? delays_[1].TakeRun(n) : nullptr};
  const int32_t from0 = swap ? 1 : 0;
  if (runs[0] != nullptr && runs[1] != nullptr) {
    zkernel::ExchangeScaledPair(runs[0], runs[1], inputs[from0], inputs[1 - from0], outputs[0], outputs[1], n, volume,
                                invert[from0], invert[1 - from0]);
    return;
  }
  for (int32_t c = 0; c < 2; ++c) {
    const int32_t from = swap ? 1 - c : c;
    if (float* run = runs[c]) {
      zkernel::ExchangeScaled(run, inputs[from], outputs[c], n, volume, invert[from]);
      continue;
    }
    if (volume != 1.0f)
      zkernel::Scale(outputs[c], inputs[from], n, volume);
    else
      zplugin::CopyIfDistinct(inputs[from], outputs[c], n);
    if (invert[from]) zkernel::NegateInPlace(outputs[c], n);
    if (c < lines) delays_[c].Process(outputs[c], n);
  }
}

// The count is read before the values (with acquire: a move written
// before it is seen), so a move while RequestedDelay runs leaves a count
// the next block does not find again. The time's processing value sits
// behind its own pointer and the rounding is a library call: on the usual
// block both stay off, for a compare of three values (about a dozen
// instructions fewer a trim, and the time's lines no longer fetched).
[[gnu::always_inline]] inline int32_t ZTrimTool::BlockDelay() {
  const uint32_t moves = ProcessingMovesBeforeReads();
  const int32_t samples = LoadShared(delaySamplesValue_);
  const double rate = ProcessingRate();
  if (blockDelayKept_ && blockDelayMoves_ == moves && blockDelaySamples_ == samples && blockDelayRate_ == rate)
    return blockDelay_;
  blockDelay_ = RequestedDelay();
  blockDelayMoves_ = moves;
  blockDelaySamples_ = samples;
  blockDelayRate_ = rate;
  blockDelayKept_ = true;
  return blockDelay_;
}

void ZTrimTool::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  if (n <= 0) return;
  const int32_t nc = ChannelCount;
  const bool playing = Transport.IsPlaying();
  if (On(playing ? kSilencePlaybackOn : kSilencePlaybackOff) || On(Offline ? kSilenceOffline : kSilenceOnline)) {
    ClearChannels(outputs, n);
    return;
  }
  // The rarely used switches (latency reported, DC blocker, RMS, envelope,
  // math, expression, coder) are each tested only when one of them is on.
  const bool rare = AnyRareSwitchOn();

  // The lines have room for the delay the settings asked for at set-up or
  // since (grown off this thread and taken in here), so the length set here
  // never allocates: a delay beyond the room keeps the lines' delay until
  // the larger rooms arrive. Set before the block's stages, which do not
  // read the lines, so that the plain road can form its blocks in them.
  bool delaying = false;
  const int32_t lines = std::min(nc, delays_.Count());
  if (On(kDelayEnabled) && !(rare && On(kDelayReportLatency)) && lines > 0) {
    roomOffer_.Take([this](int32_t c, ZAlignedArray<float>& room) {
      if (c < delays_.Count()) delays_[c].AdoptStorage(room);
    });
    int32_t d = BlockDelay();
    if (d > delays_[0].Capacity()) d = delays_[0].Delay();
    if (d > 0) {
      for (int32_t c = 0; c < lines; ++c) delays_[c].SetLength(d);
      delaying = true;
    }
  }

  // The plain road's test and pass inline (one frame, the volume found
  // once): about 40 instructions fewer a block than the two calls. The
  // pass runs the delays too.
  float volume = 1.0f;
  const bool plain = !rare && PlainTap(inputs, outputs, &volume);
  if (plain) {
    PlainTapPass(inputs, outputs, n, volume, delaying ? lines : 0);
  } else {
    ApplyChannelPositions(PanoramaLeft, PanoramaRight, inputs, outputs, n);
    ApplyGainInPlace(Volume, outputs, n, 1.0);
    ApplyGainInPlace(Gain, outputs, n, 1.0);
    ApplyGainMono(VolumeLeft, outputs[0], outputs[0], n, 1.0, false);
    if (nc >= 2) {
      ApplyGainMono(VolumeRight, outputs[1], outputs[1], n, 1.0, false);
      ApplyPanWithLaw(Panorama, PanoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], n);
    }
  }

  if (!plain) {
    if (rare && On(kDCBlocker)) RunDCBlocker(outputs, n);
    if (On(kInvertLeft)) zkernel::NegateInPlace(outputs[0], n);
    const bool swap = nc >= 2 && On(kSwapLeftRight);
    if (nc >= 2 && On(kInvertRight)) zkernel::NegateInPlace(outputs[1], n);
    if (swap) zkernel::SwapArrays(outputs[0], outputs[1], n);
  }
  // Each line's delay in place (a swap of the block with the ring).
  if (delaying && !plain)
    for (int32_t c = 0; c < lines; ++c) delays_[c].Process(outputs[c], n);
  if (!rare) {
    // At 0 with every switch off (no silencing in any transport state, no
    // delay, inversion or swap) the block was the copy: the mark lets a
    // host's plain road copy the next blocks without this call until a
    // parameter or switch moves.
    if (plain && volume == 1.0f && LoadShared(switchWords_[1]) == 0) KeepNeutralMark();
    return;
  }
  if (On(kRMSEnabled)) RunRMS(outputs, n);
  if (On(kEnvelopeEnabled)) RunEnvelope(outputs, n);
  if (On(kMathEnabled)) RunMath(outputs, n);
  if (On(kExpressionEnabled) && expression_ != nullptr) RunExpression(outputs, n);
  if (nc == 2 && On(kCoder)) RunCoder(outputs, n);
}

// y = K y1 + (x - x1) per stage, the stages in cascade over the whole
// channel. Cost: S multiply-adds per sample (double), serial per stage.
void ZTrimTool::RunDCBlocker(float* const* channels, int32_t n) {
  const int32_t stages = std::clamp(DCBlockerAttenuation.Get() + 1, 1, ZDCBlockerState::kMaxStages);
  const double quality = DCBlockerQuality.Processing();
  const double k = 0.995 + 0.004 * quality;
  const int32_t m = std::min(ChannelCount, static_cast<int32_t>(dcBlockers_.size()));
  for (int32_t c = 0; c < m; ++c) {
    ZDCBlockerState& s = dcBlockers_[static_cast<size_t>(c)];
    s.quality = quality;
    s.stages = stages;
    float* x = channels[c];
    for (int32_t stage = 0; stage < stages; ++stage) {
      double x1 = s.x1[stage];
      double y1 = s.y1[stage];
      for (int32_t i = 0; i < n; ++i) {
        const double in = x[i];
        y1 = k * y1 + (in - x1);
        x1 = in;
        x[i] = static_cast<float>(y1);
      }
      s.x1[stage] = x1;
      s.y1[stage] = y1;
    }
  }
}

// s = max(s h, w_new x^2 + w_old s); the sample becomes sqrt(s).
void ZTrimTool::RunRMS(float* const* channels, int32_t n) {
  const int32_t m = std::min(ChannelCount, static_cast<int32_t>(rmsStates_.size()));
  for (int32_t c = 0; c < m; ++c) {
    double s = rmsStates_[static_cast<size_t>(c)];
    float* x = channels[c];
    for (int32_t i = 0; i < n; ++i) {
      const float p = x[i] * x[i];
      s = std::max(s * rmsHold_, rmsNew_ * p + rmsOld_ * s);
      x[i] = static_cast<float>(std::sqrt(s));
    }
    rmsStates_[static_cast<size_t>(c)] = s;
  }
}

// e = x + (e - x) coefficient, release while e >= x, attack otherwise (a
// state that is not a number takes the attack); the sample becomes sqrt(e).
void ZTrimTool::RunEnvelope(float* const* channels, int32_t n) {
  const int32_t m = std::min(ChannelCount, static_cast<int32_t>(envelopeStates_.size()));
  for (int32_t c = 0; c < m; ++c) {
    float* x = channels[c];
    zvec::ThresholdBelow(1e-15f, x, n);
    double e = envelopeStates_[static_cast<size_t>(c)];
    for (int32_t i = 0; i < n; ++i) {
      const double v = x[i];
      e = v + (e - v) * (e >= v ? release_ : attack_);
      x[i] = static_cast<float>(std::sqrt(e));
    }
    envelopeStates_[static_cast<size_t>(c)] = e;
  }
}

void ZTrimTool::RunMath(float* const* channels, int32_t n) {
  const int32_t nc = ChannelCount;
  double start = 0.0, step = 0.0;
  if (TakeAmount(Add.Processing(), Add.LastApplied(), n, start, step)) {
    for (int32_t c = 0; c < nc; ++c) {
      if (step == 0.0) {
        zvec::AddConstant(static_cast<float>(start), channels[c], n);
        continue;
      }
      float* x = channels[c];
      for (int32_t i = 0; i < n; ++i) x[i] = static_cast<float>(x[i] + (start + i * step));
    }
  }
  const int32_t base = std::clamp(Base.Get(), 0, 2);
  if (TakeAmount(Exp.Processing(), Exp.LastApplied(), n, start, step)) {
    const double b = base == 0 ? 2.0 : (base == 1 ? M_E : 10.0);
    for (int32_t c = 0; c < nc; ++c) {
      float* x = channels[c];
      for (int32_t i = 0; i < n; ++i) {
        const double v = x[i];
        x[i] = static_cast<float>(v + (std::pow(b, v) - v) * (start + i * step));
      }
    }
  }
  if (TakeAmount(Log.Processing(), Log.LastApplied(), n, start, step)) {
    const double k = base == 0 ? 1.0 / M_LN2 : (base == 1 ? 1.0 : 1.0 / M_LN10);
    for (int32_t c = 0; c < nc; ++c) {
      float* x = channels[c];
      for (int32_t i = 0; i < n; ++i) {
        const double v = x[i];
        x[i] = static_cast<float>(v + (std::log(std::max(v, 1e-20)) * k - v) * (start + i * step));
      }
    }
  }
}

// One tree walk per sample; the output is limited to -1..1 (not a number
// gives +1), the histories keep the input and the unlimited result.
void ZTrimTool::RunExpression(float* const* channels, int32_t n) {
  const ZExpressionNode& tree = *expression_;
  const double p1 = Param1.Processing();
  const double p2 = Param2.Processing();
  const int32_t m = std::min(ChannelCount, static_cast<int32_t>(varSets_.size()));
  for (int32_t c = 0; c < m; ++c) {
    VariableSet& v = varSets_[static_cast<size_t>(c)];
    double* const* s = v.slot;
    *s[kP1] = p1;
    *s[kP2] = p2;
    float* x = channels[c];
    for (int32_t i = 0; i < n; ++i) {
      *s[kX] = x[i];
      const double r = tree.Evaluate(*v.set);
      x[i] = std::isnan(r) ? 1.0f : static_cast<float>(std::clamp(r, -1.0, 1.0));
      *s[kX4] = *s[kX3];
      *s[kX3] = *s[kX2];
      *s[kX2] = *s[kX1];
      *s[kX1] = *s[kX];
      *s[kY4] = *s[kY3];
      *s[kY3] = *s[kY2];
      *s[kY2] = *s[kY1];
      *s[kY1] = r;
      *s[kN] += 1.0;
    }
  }
}

void ZTrimTool::RunCoder(float* const* channels, int32_t n) {
  float* l = channels[0];
  float* r = channels[1];
  switch (CoderMode.Get()) {
    case 0:
      zkernel::SumDifferenceHalf(l, r, l, r, n);
      break;
    case 1:
      zkernel::SumDifference(l, r, l, r, n);
      break;
    case 2:
      zkernel::SumDifferenceHalf(l, r, l, r, n);
      zvec::Copy(l, r, n);
      break;
    case 3:
      zkernel::SumDifferenceHalf(l, r, l, r, n);
      zvec::Copy(r, l, n);
      break;
    case 4:
      zvec::Copy(l, r, n);
      break;
    case 5:
      zvec::Copy(r, l, n);
      break;
    default:
      break;
  }
}
