// The plug-in's common block work for processor modules: channel copies,
// gain ramps, pan, positions, width and level meters. Every operation that
// follows a parameter ramps across the block when the parameter moved since
// the last block, applies the constant otherwise and only copies when the
// constant is neutral.
//
// Audio thread: no lock, no allocation (the position passes keep an
// aliased right input on the stack, in runs of 1024 samples), no throw.
// Cost: one kernel pass per channel (copy, multiply or ramp) or per stereo
// pair; the meters a few compares (a power of the decay only when the
// block length changes).
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "dsp/ZDspConstants.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "params/ZUnitValues.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZConstantGainPass.h"

namespace {

constexpr double kNeperToDecibel = 8.685889638065037;    // 20 / ln(10)
constexpr double kSixDecibelNepers = 0.6907755278982137;  // 6 dB
constexpr int32_t kRun = 1024;

// The block ramp's mirror and the clamped processing-and-value write of a
// continuous parameter, which only processing touches.
struct ZProcessingAccess : ZContinuousParameter<double> {
  static double& Mirror(ZContinuousParameter<double>& p) { return p.*(&ZProcessingAccess::mirror_); }
  static void Write(ZContinuousParameter<double>& p, double v) { (p.*(&ZProcessingAccess::ApplyScaledValue))(v); }
};

double Limit(double v, double lo, double hi) { return std::max(std::min(v, hi), lo); }

// The pan ramp from p0 that covers the movement diff in n samples without
// leaving [-1, 1].
double PanStep(double p0, double diff, int32_t n) {
  return (diff > 0.0 ? std::min(1.0 - p0, diff) : std::max(-1.0 - p0, diff)) / n;
}

// A moved parameter ramps from its mirror (which then takes the value);
// one that rests stays at its value.
bool TakeMovement(ZContinuousParameter<double>& p, int32_t n, double& start, double& step) {
  const double v = p.Processing();
  double& mirror = ZProcessingAccess::Mirror(p);
  if (std::fabs(v - mirror) >= zdsp::kTiny) {
    start = mirror;
    step = (v - mirror) / n;
    mirror = v;
    return true;
  }
  start = v;
  step = 0.0;
  return false;
}

// A gain's block ramp: the kept answer at rest, else the kind's own.
inline void TakeGainRamp(ZValueParameter& gain, int32_t n, double scale, double& start, double& step) {
  if (!gain.RestingBlockGain(scale, &start)) gain.GetBlockRamp(n, &start, &step, scale);
}

// Channels through a gain ramp (start, then step a sample), into their
// outputs or added to them: a ramp that does not move is a constant, a
// constant 1 a copy (none in place), a constant 0 added nothing. The choice
// depends on the ramp alone, so it is taken once for every channel. Inlined
// into the gain operations: about fifty of them a host block in the
// product, most at unity in place, where the call and the tests repeated
// per channel were the whole cost.
inline void GainPass(const float* const* inputs, float* const* outputs, int32_t n, int32_t channels, double start,
                     double step, bool accumulate) {
  if (n <= 0 || channels <= 0) return;
  const float s = static_cast<float>(start);
  const float d = static_cast<float>(step);
  if (!(std::fabs(d) >= zdsp::kTiny)) {
    zplugin::ConstantGainPass(inputs, outputs, n, channels, s, accumulate);
    return;
  }
  int32_t c = 0;
  if (accumulate)
    for (; c < channels; ++c) zkernel::AddScaledByRamp(outputs[c], inputs[c], n, s, d);
  else
    for (; c < channels; ++c) zkernel::MultiplyByRamp(outputs[c], inputs[c], n, s, d);
}

// ApplyChannelPositions' passes for a pair not at its neutral positions:
// each input placed by its position (ramping when moved) and the two added,
// in runs of kRun. Its own function, so that the neutral copy takes no
// frame for the kept block.
[[gnu::noinline]] void PlaceChannels(const float* const* inputs, float* const* outputs, int32_t n, bool moved,
                                     double a, double da, double b, double db) {
  // The first pass writes both outputs before the second reads the right
  // input: an output that is the right input would feed the left source
  // back in. Such a right input is kept on the stack, run by run.
  float* outL = outputs[0];
  float* outR = outputs[1];
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  const bool aliased = inR == outL || inR == outR;
  alignas(32) float kept[kRun];
  for (int32_t done = 0; done < n; done += kRun) {
    const int32_t len = std::min(kRun, n - done);
    const float* right = inR + done;
    if (aliased) {
      zvec::Copy(right, kept, len);
      right = kept;
    }
    if (!moved) {
      zkernel::PanStereo(outL + done, outR + done, inL + done, inL + done, len, 0.5f, static_cast<float>(a), false,
                         nullptr);
      zkernel::PanStereo(outL + done, outR + done, right, right, len, 0.5f, static_cast<float>(b), true, nullptr);
    } else {
      zkernel::PanStereoRamped(outL + done, outR + done, inL + done, inL + done, len, 0.5f, 0.0f,
                               static_cast<float>(a + done * da), static_cast<float>(da), false, nullptr);
      zkernel::PanStereoRamped(outL + done, outR + done, right, right, len, 0.5f, 0.0f,
                               static_cast<float>(b + done * db), static_cast<float>(db), true, nullptr);
    }
  }
}

// The write clamps to the meter's range (the maximum first, then the
// minimum, a value not a number passing), so no clamp is needed before it.
void FinishMeter(ZContinuousParameter<double>& meter, double v) {
  ZProcessingAccess::Write(meter, v);
  meter.NotifyValueChanged();
}

}  // namespace

int32_t ZAudioPlugin::CopyChannels(const float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t channels = ChannelCount;
  zplugin::CopyChannelsIfDistinct(inputs, outputs, channels, n);
  return channels;
}

void ZAudioPlugin::ClearChannels(float* const* channels, int32_t n) {
  for (int32_t c = 0; c < ChannelCount; ++c) zvec::Zero(channels[c], n);
}

void ZAudioPlugin::ApplyGainRampToChannel(const float* input, float* output, int32_t n, float start, float step,
                                          bool accumulate) {
  GainPass(&input, &output, n, 1, start, step, accumulate);
}

void ZAudioPlugin::ApplyGain(ZValueParameter& gain, const float* const* inputs, float* const* outputs, int32_t n,
                             double scale, bool accumulate) {
  double start = 0.0, step = 0.0;
  TakeGainRamp(gain, n, scale, start, step);
  GainPass(inputs, outputs, n, ChannelCount, start, step, accumulate);
}

void ZAudioPlugin::ApplyGainMonoPass(ZValueParameter& gain, const float* input, float* output, int32_t n,
                                     double scale, bool accumulate) {
  double start = 0.0, step = 0.0;
  TakeGainRamp(gain, n, scale, start, step);
  GainPass(&input, &output, n, 1, start, step, accumulate);
}

namespace {

// ApplyGainAndPan's pair when the pan moves, sits off the centre or the
// gain does not rest: out of line, so that the usual block's road below
// keeps no frame for the ramp's answers.
[[gnu::noinline]] void GainAndPanPair(ZValueParameter& gain, ZContinuousParameter<double>& pan,
                                      const float* const* inputs, float* const* outputs, int32_t n, double scale,
                                      double panOffset, bool accumulate) {
  const double e = pan.Processing();
  double& mirror = ZProcessingAccess::Mirror(pan);
  const double diff = e - mirror;
  double start = 0.0, step = 0.0;
  if (std::fabs(diff) >= zdsp::kTiny) {
    const double m = mirror;
    mirror = e;
    if (!gain.RestingBlockGain(scale, &start)) gain.GetBlockRamp(n, &start, &step, scale);
    const double p0 = Limit(m + panOffset, -1.0, 1.0);
    zkernel::PanStereoRamped(outputs[0], outputs[1], inputs[0], inputs[1], n, static_cast<float>(start),
                             static_cast<float>(step), static_cast<float>(p0),
                             static_cast<float>(PanStep(p0, diff, n)), accumulate, nullptr);
    return;
  }
  const double p = Limit(e + panOffset, -1.0, 1.0);
  if (std::fabs(p) < zdsp::kTiny) {
    // ApplyGain's work for the pair, here: a centred pan is most of them.
    TakeGainRamp(gain, n, scale, start, step);
    GainPass(inputs, outputs, n, 2, start, step, accumulate);
    return;
  }
  if (gain.RestingBlockGain(scale, &start) || !gain.GetBlockRamp(n, &start, &step, scale))
    zkernel::PanStereo(outputs[0], outputs[1], inputs[0], inputs[1], n, static_cast<float>(start),
                       static_cast<float>(p), accumulate, nullptr);
  else
    zkernel::PanStereoRamped(outputs[0], outputs[1], inputs[0], inputs[1], n, static_cast<float>(start),
                             static_cast<float>(step), static_cast<float>(p), 0.0f, accumulate, nullptr);
}

// ApplyGainAndPan's test of its constant road (RestingGainAndPan).
[[gnu::always_inline]] inline bool RestsCentred(const ZValueParameter& gain, const ZContinuousParameter<double>& pan,
                                                double scale, double panOffset, double* start) {
  const double e = pan.Processing();
  return !(std::fabs(e - pan.Mirror()) >= zdsp::kTiny) && std::fabs(Limit(e + panOffset, -1.0, 1.0)) < zdsp::kTiny &&
         gain.RestingBlockGain(scale, start);
}

}  // namespace

// The usual pair, a centred pan at rest and a resting gain, takes
// GainPass's constant road here (its step is 0), with no frame for a ramp.
// A pan that is not a number is not centred (the pair's own test), so it
// keeps the pan's road.
void ZAudioPlugin::ApplyGainAndPan(ZValueParameter& gain, ZContinuousParameter<double>& pan,
                                   const float* const* inputs, float* const* outputs, int32_t n, double scale,
                                   double panOffset, bool accumulate) {
  if (ChannelCount != 2) {
    ApplyGain(gain, inputs, outputs, n, scale, accumulate);
    return;
  }
  if (n <= 0) return;
  double start = 0.0;
  if (!RestsCentred(gain, pan, scale, panOffset, &start)) {
    GainAndPanPair(gain, pan, inputs, outputs, n, scale, panOffset, accumulate);
    return;
  }
  GainPass(inputs, outputs, n, 2, start, 0.0, accumulate);
}

bool ZAudioPlugin::RestingGainAndPan(const ZValueParameter& gain, const ZContinuousParameter<double>& pan,
                                     double scale, double panOffset, double* start) {
  return RestsCentred(gain, pan, scale, panOffset, start);
}

void ZAudioPlugin::ApplyPan(ZContinuousParameter<double>& pan, const float* leftIn, const float* rightIn,
                            float* leftOut, float* rightOut, int32_t n) {
  if (n <= 0) return;
  const double c = pan.Processing();
  double& mirror = ZProcessingAccess::Mirror(pan);
  const double diff = c - mirror;
  if (std::fabs(diff) >= zdsp::kTiny) {
    const double p0 = Limit(mirror, -1.0, 1.0);
    mirror = c;
    zkernel::PanStereoRamped(leftOut, rightOut, leftIn, rightIn, n, 1.0f, 0.0f, static_cast<float>(p0),
                             static_cast<float>(PanStep(p0, diff, n)), false, nullptr);
    return;
  }
  const double p = Limit(c, -1.0, 1.0);
  if (std::fabs(p) >= zdsp::kTiny) {
    zkernel::PanStereo(leftOut, rightOut, leftIn, rightIn, n, 1.0f, static_cast<float>(p), false, nullptr);
    return;
  }
  zplugin::CopyIfDistinct(leftIn, leftOut, n);
  zplugin::CopyIfDistinct(rightIn, rightOut, n);
}

void ZAudioPlugin::ApplyPanWithLaw(ZContinuousParameter<double>& pan, ZContinuousParameter<double>& lawDB,
                                   const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                                   int32_t n) {
  if (n <= 0) return;
  // A pan at rest at the centre copies whatever the law (every road below
  // ends in the same copies then, the mirror untouched): decided before the
  // law's exponential.
  const double c = pan.Processing();
  double& mirror = ZProcessingAccess::Mirror(pan);
  const double diff = c - mirror;
  if (std::fabs(diff) < zdsp::kTiny && std::fabs(Limit(c, -1.0, 1.0)) < zdsp::kTiny) {
    zplugin::CopyIfDistinct(leftIn, leftOut, n);
    zplugin::CopyIfDistinct(rightIn, rightOut, n);
    return;
  }
  // The 6 dB law (the default) is the plain pan. Its exponent is within
  // 0.99e-5 of 0, where e^x is within 1e-5 of 1 whatever its rounding: the
  // same choice as the exponential's test, without the exponential.
  const double x = lawDB.Processing() * kDecibelToLog - kSixDecibelNepers;
  if (std::fabs(x) < 0.99e-5) {
    ApplyPan(pan, leftIn, rightIn, leftOut, rightOut, n);
    return;
  }
  const double k = std::exp(x);
  if (std::fabs(k - 1.0) < 1e-5) {
    ApplyPan(pan, leftIn, rightIn, leftOut, rightOut, n);
    return;
  }
  const float law = static_cast<float>(k);
  if (std::fabs(diff) >= zdsp::kTiny) {
    const double p0 = Limit(mirror, -1.0, 1.0);
    mirror = c;
    zkernel::PanStereoLawRamped(leftOut, rightOut, leftIn, rightIn, n, 1.0f, 0.0f, static_cast<float>(p0),
                                static_cast<float>(PanStep(p0, diff, n)), law, 0.0f, false, nullptr);
    return;
  }
  const double p = Limit(c, -1.0, 1.0);
  if (std::fabs(p) >= zdsp::kTiny) {
    zkernel::PanStereoLaw(leftOut, rightOut, leftIn, rightIn, n, 1.0f, static_cast<float>(p), law, false, nullptr);
    return;
  }
  zplugin::CopyIfDistinct(leftIn, leftOut, n);
  zplugin::CopyIfDistinct(rightIn, rightOut, n);
}

void ZAudioPlugin::ApplyChannelPositions(ZContinuousParameter<double>& left, ZContinuousParameter<double>& right,
                                         const float* const* inputs, float* const* outputs, int32_t n) {
  if (ChannelCount != 2) {
    CopyChannels(inputs, outputs, n);
    return;
  }
  if (n <= 0) return;
  double a = 0.0, da = 0.0, b = 0.0, db = 0.0;
  const bool leftMoved = TakeMovement(left, n, a, da);
  const bool rightMoved = TakeMovement(right, n, b, db);
  const bool moved = leftMoved || rightMoved;
  if (!moved && std::fabs(a + 1.0) < zdsp::kTiny && std::fabs(b - 1.0) < zdsp::kTiny) {
    zplugin::CopyIfDistinct(inputs[0], outputs[0], n);
    zplugin::CopyIfDistinct(inputs[1], outputs[1], n);
    return;
  }
  PlaceChannels(inputs, outputs, n, moved, a, da, b, db);
}

void ZAudioPlugin::ApplyStereoWidth(ZContinuousParameter<double>& width, float* const* channels, int32_t n,
                                    bool normalise) {
  if (ChannelCount < 2 || n <= 0) return;
  float* l = channels[0];
  float* r = channels[1];
  const double v = width.Processing();
  double& mirror = ZProcessingAccess::Mirror(width);
  if (std::fabs(v - mirror) >= zdsp::kTiny) {
    const double m = mirror;
    mirror = v;
    zkernel::StereoWidthRamped(l, r, l, r, n, m + 1.0, (v - m) / n, normalise);
  } else if (std::fabs(v) >= zdsp::kTiny) {
    zkernel::StereoWidth(l, r, l, r, n, static_cast<float>(v + 1.0), normalise);
  }
}

namespace {

// FinishMeter where the meter's owner is most likely the plug-in given (a
// module's own meters, a slot's in its host): the notice reaches that
// owner's queue inline. Cost: the write, a compare, the thread mark and
// the queue's test, about 30 instructions in place of three calls and an
// indirect one.
inline void FinishMeter(ZAudioPluginBase& likely, ZContinuousParameter<double>& meter, double v) {
  ZProcessingAccess::Write(meter, v);
  likely.NotifyOwnedChange(meter);
}

// The largest magnitude of the channels present, one by one (the
// stereo pair's one pass is its caller's). Out of line: rare.
[[gnu::noinline]] float PeakOfChannels(const float* const* channels, int32_t samples, int32_t channelCount) {
  float peak = 0.0f;
  if (samples > 0)
    for (int32_t c = 0; c < channelCount; ++c)
      if (channels[c] != nullptr) peak = std::max(peak, zvec::MaxAbs(channels[c], samples));
  return peak;
}

// What the falling decibel meter takes from a linear peak. A peak
// p = m 2^e (m in [1, 2)) has e + m - 1 = b / 2^52 - 1023 for its bits b,
// and ln m <= ln 2 (m - 1) + g on [1, 2], g = -ln ln 2 - 1 + ln 2 < 0.0597
// (the largest gap of the chord, at m = 1 / ln 2), so
// ln p <= ln 2 (b / 2^52 - 1023) + 0.0597: a line in the bits, within
// 0.52 dB of the logarithm. Below it less a margin far above the rounding
// of either side (1e-6 dB against about 1e-12) the peak's decibels cannot
// pass the fallen value, which the meter then takes as it would from the
// logarithm. A peak not a number or infinite takes the logarithm. Cost: a
// conversion, a multiply-add and a compare in place of a logarithm on most
// blocks of a falling meter.
inline double FallFromPeak(double fallen, double peak) {
  constexpr double kLn2 = 0.6931471805599453;
  constexpr double kPerBit = kNeperToDecibel * kLn2 / 4503599627370496.0;  // 2^52
  constexpr double kOffset = kNeperToDecibel * (0.0597 - 1023.0 * kLn2) + 1e-6;
  const double p = std::max(peak, 1e-10);
  if (p < HUGE_VAL && static_cast<double>(std::bit_cast<int64_t>(p)) * kPerBit + kOffset < fallen) return fallen;
  return std::max(fallen, kNeperToDecibel * std::log(p));
}

}  // namespace

double ZAudioPlugin::MeterDecayOver(int32_t samples) {
  const double decay = MeterDecayPerSample();
  if (samples != meterPowerSamples_ || decay != meterPowerDecay_) {
    meterPowerSamples_ = samples;
    meterPowerDecay_ = decay;
    meterPower_ = std::pow(decay, samples);
  }
  return meterPower_;
}

void ZAudioPlugin::SetMeterParameter(ZContinuousParameter<double>& meter, double v) { FinishMeter(meter, v); }

void ZAudioPlugin::UpdateMeterParameter(ZContinuousParameter<double>& meter, double input, int32_t samples) {
  const double held = meter.Part().Value() * MeterDecayOver(samples);
  FinishMeter(*this, meter, std::max(held, input));
}

void ZAudioPlugin::UpdateMeterParameterFall(ZContinuousParameter<double>& meter, double input, int32_t samples) {
  const double fallen = meter.Part().Value() - samples * MeterFallPerSample();
  FinishMeter(*this, meter, std::max(fallen, input));
}

void ZAudioPlugin::UpdateMeterParameterFallFromPeak(ZContinuousParameter<double>& meter, double peak,
                                                    int32_t samples) {
  const double fallen = meter.Part().Value() - samples * MeterFallPerSample();
  FinishMeter(*this, meter, FallFromPeak(fallen, peak));
}

// The peak: the largest magnitude of the channels (a stereo pair's in one
// pass of the kernel table's pair kernel: the AVX2 build where the
// processor runs it, about 35 instructions at 32 frames where the vector
// library's SSE pass took about 90). Then UpdateMeterParameter and UpdateMeterParameterFallFromPeak,
// in that order, each only where given. Where owner holds the meters given
// and queues on this thread (asked once, for both), each notice goes
// straight into its queue, as NotifyValueChanged would put it there. Cost
// beside the peak's pass: about 110 instructions for both meters and their
// notices, about 50 for the linear one alone (no logarithm).
void ZAudioPlugin::UpdatePeakMeterPair(ZAudioPluginBase& owner, ZContinuousParameter<double>* linear,
                                       ZContinuousParameter<double>* decibels, const float* const* channels,
                                       int32_t samples, int32_t channelCount) {
  const float peak = channelCount == 2 && channels[1] != nullptr
                         ? zkernel::MaxAbsPair(channels[0], channels[1], samples)
                         : PeakOfChannels(channels, samples, channelCount);
  const ZParameterHost* const host = &owner;
  const bool queue = (linear == nullptr || linear->Owner() == host) &&
                     (decibels == nullptr || decibels->Owner() == host) && owner.QueuesChangeNotices();
  if (linear != nullptr) {
    float root = std::sqrt(peak);
    if (root < FLT_MIN) root = 0.0f;
    const double held = linear->Part().Value() * MeterDecayOver(samples);
    ZProcessingAccess::Write(*linear, std::max(held, static_cast<double>(root)));
    if (queue) owner.QueueChangeNoticeOnThread(*linear);
    else linear->NotifyValueChanged();
  }
  if (decibels != nullptr) {
    const double fallen = decibels->Part().Value() - samples * MeterFallPerSample();
    ZProcessingAccess::Write(*decibels, FallFromPeak(fallen, peak));
    if (queue) owner.QueueChangeNoticeOnThread(*decibels);
    else decibels->NotifyValueChanged();
  }
}

void ZAudioPlugin::UpdateGainReductionMeter(ZContinuousParameter<double>& meter, double input, int32_t samples) {
  const double shown = std::exp(meter.Part().Value() * kDecibelToLog);
  const double depth = std::max((1.0 - shown) * MeterDecayOver(samples), 1.0 - input);
  FinishMeter(*this, meter, std::log(std::max(1.0 - depth, 1e-10)) * kNeperToDecibel);
}
