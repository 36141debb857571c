// The multiband audio road of one sub-block: block gains, for every band its
// input stage, its band processor (a child plug-in's whole host-block road)
// with dry/wet, mute and bypass, the sum of the bands, the output gain, the
// optional master processor and the analyzer feeds. Also the phase-keeping
// road of a channel the channel mode leaves unprocessed.
//
// Per call one scratch block from the pool (sum, band input and band output
// buffers and the dry buffer of the compensated mix) and, for "Level", one
// for the level curve; pointer arrays on the stack; nothing allocated once
// the pool is warm.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "params/ZUnitValues.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"
#include "system/ZScratchBufferPool.h"

namespace {

// Equals 20 / ln(10), which turns a natural logarithm into decibels, so the vector logarithm below
// can match the log10 formula of the constant case.
constexpr double kNeperToDecibel = 8.685889638065037;
// Pointer slots of all buses (bus count x stride) the stack arrays hold.
constexpr int32_t kMaxSlots = 256;

// Tolerance for gains and amounts: differences under 1e-10 count as equal, which lets the callers
// skip work that would change nothing.
bool Differs(double a, double b) { return std::abs(a - b) >= 1e-10; }

// One dry/wet amount with its ramp: forced to 1 or 0, or the parameter's.
void ReadAmount(ZMBPreviousValue& ramp, double v, bool full, bool none, int32_t n, float& start, float& step,
                bool& ramping) {
  // If both switches are set, full wins. With neither, a change from 0.5 to 1.0 over 64 samples
  // gives start 0.5 and step 0.0078125; an unchanged value gives a zero step and no ramp.
  start = 0.0f, step = 0.0f, ramping = false;
  if (full) {
    start = 1.0f;
  } else if (!none) {
    double p = 0.0;
    if (ramp.Read(v, p)) {
      start = static_cast<float>(p);
      step = static_cast<float>((v - p) / n);
      ramping = true;
    } else {
      start = static_cast<float>(v);
    }
  }
}

}  // namespace

// Called once per sub-block before any band runs, so all bands share the same start and end
// values. Gains become linear factors here, while the dry/wet amounts stay as start plus step per
// sample.
ZMBBlockState ZAudioPluginMB::ReadBlockState(int32_t n) {
  ZMBBlockState state;
  state.inputGainStart = state.inputGainEnd = InputLevel;
  state.outputGainStart = state.outputGainEnd = OutputLevel;
  double p = 0.0, v = 0.0;
  if ((Features & kInputGain) != 0) {
    v = InputGain.Processing();
    // The result of Read is ignored, so this relies on p holding the previous value even when
    // nothing changed; start and end are then equal.
    InputGainRamp.Read(v, p);
    state.inputGainStart *= std::exp(p * kDecibelToLog);
    state.inputGainEnd *= std::exp(v * kDecibelToLog);
  }
  if ((Features & kOutputGain) != 0) {
    v = OutputGain.Processing();
    OutputGainRamp.Read(v, p);
    state.outputGainStart *= std::exp(p * kDecibelToLog);
    state.outputGainEnd *= std::exp(v * kDecibelToLog);
  }
  // The temporary gain pushes the input up and takes TempGainOutputFactor of it back at the
  // output. With 6 dB and a factor of 0.5, the input is multiplied by about 1.995 and the output
  // by about 0.708, which is -3 dB.
  if ((Features & kTempGain) != 0) {
    v = TempGain.Processing();
    TempGainRamp.Read(v, p);
    const double f = TempGainOutputFactor;
    state.inputGainStart *= std::exp(p * kDecibelToLog);
    state.inputGainEnd *= std::exp(v * kDecibelToLog);
    state.outputGainStart *= std::exp(-f * p * kDecibelToLog);
    state.outputGainEnd *= std::exp(-f * v * kDecibelToLog);
  }
  if ((Features & kDryWet) != 0) {
    ReadAmount(DryWetRamp, DryWet.Processing(), DryWet100, DryWet0, n, state.dryWetStart, state.dryWetStep,
               state.dryWetRamping);
    // Kept for the output gain mix, which needs the amount at the block's end as well as at its
    // start.
    state.dryWetEnd = static_cast<float>(n) * state.dryWetStep + state.dryWetStart;
    if ((Features & kSecondDryWet) != 0)
      ReadAmount(DryWet2Ramp, DryWet2.Processing(), DryWet2100, DryWet20, n, state.dry2Start, state.dry2Step,
                 state.dry2Ramping);
  }
  return state;
}

bool ZAudioPluginMB::EditorShowing() const {
  return (EditorWindow != nullptr || EmbeddedEditor != nullptr) && SharedState != nullptr && SharedState->editorOpen;
}

// Bands read their input from A and write to B, out or sum, depending on whether there is one
// band, a serial chain or a parallel set; result then points to whichever holds the finished
// signal for the output gain, the master and the outputs. Pointer arrays are indexed by bus *
// BusChannelStride + channel, while the sample buffers lie back to back. An unusable block size or
// layout returns early without writing the outputs.
void ZAudioPluginMB::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t nc = ChannelCount, S = BusChannelStride, I = InputBuses(), O = OutputBuses();
  if (n <= 0 || BandProcessors.empty() || I * S > kMaxSlots || O * S > kMaxSlots || nc > S) return;
  ZScopedScratchBuffer block;
  ZScopedScratchBuffer levelBlock;
  try {
    // The exchange takes the request and clears it in one step, so a request arriving during the
    // rebuild stays pending for the next block.
    if (CrossoverRebuildPending.exchange(false, std::memory_order_relaxed)) ReInitializeCrossover(false);
    const bool feeds = (Features & kFixedBands) == 0 && Analyzer != nullptr &&
                       (EditorShowing() || Analyzer->EnableWhenHidden);
    // With any bus count other than two, the main input also stands in for the side chain.
    if (feeds && I >= 1) FeedAnalyzerInput(inputs, I == 2 ? inputs + S : inputs, n);

    const ZMBBlockState state = ReadBlockState(n);
    // The band list is not empty here, so the upper bound is at least 1 and the clamp is valid.
    const int32_t N = std::clamp(BandCount, 1, BandProcessorCount());

    // The scratch block: sums (O buses), band inputs (I), band outputs (O,
    // with more than one band), then the dry buffer of the compensated mix.
    const int32_t buffers = nc * (O + I + (N > 1 ? O : 0));
    // The size is in bytes, 4 per float. With 2 channels, 1 output bus, 2 input buses, 3 bands and
    // n = 512, there are 8 buffers taking 16384 bytes, plus 4096 bytes at the end, where the dry
    // buffer begins.
    float* base = block.Acquire(8 * n + 4 * n * buffers);
    float* sum[kMaxSlots] = {};
    float* A[kMaxSlots] = {};
    float* B[kMaxSlots] = {};
    float* out[kMaxSlots] = {};
    float* next = base;
    for (int32_t bus = 0; bus < O; ++bus)
      for (int32_t c = 0; c < nc; ++c, next += n) sum[bus * S + c] = next;
    // The sum buffers come first and are contiguous, so one call clears them all. They must start
    // at zero because RunBand adds to them.
    zvec::Zero(base, n * nc * O);
    for (int32_t bus = 0; bus < I; ++bus)
      for (int32_t c = 0; c < nc; ++c, next += n) A[bus * S + c] = next;
    if (N > 1)
      for (int32_t bus = 0; bus < O; ++bus)
        for (int32_t c = 0; c < nc; ++c, next += n) B[bus * S + c] = next;
    dryBuffer_ = next;
    for (int32_t bus = 0; bus < O; ++bus)
      for (int32_t c = 0; c < nc; ++c) out[bus * S + c] = outputs[bus * S + c];

    // The level crossover's level curve (dB) from "Level crossover value".
    const float* curve = nullptr;
    if (CurrentCrossoverType == kCrossoverLevel) {
      SetupCrossover(kCrossoverLevel, true);
      float* levels = levelBlock.Acquire(4 * n);
      double p = 0.0;
      const double v = CrossoverLevelValue.Processing();
      // Both branches give the same curve: the value is squared, held at 1e-4 or above and
      // converted with 20 * log10. A value of 0.5 gives about -12 dB, and the floor is -80 dB. The
      // floor also keeps the logarithm away from zero.
      if (LevelValueRamp.Read(v, p)) {
        zkernel::FillRamp(levels, n, p, (v - p) / n);
        zvec::Square(levels, n);
        zvec::ThresholdBelow(1e-4f, levels, n);
        zvec::Log(levels, n);
        zvec::MultiplyConstant(static_cast<float>(kNeperToDecibel), levels, n);
      } else {
        const auto x = static_cast<float>(v);
        zvec::Set(static_cast<float>(20.0 * std::log10(std::max(x * x, 1e-4f))), levels, n);
      }
      curve = levels;
    }

    // The bands.
    float** result = B;
    const int32_t minBuses = std::min(I, O);
    // A single band writes straight to the outputs, or to the cleared sum buffers when a master
    // exists, so the master has a separate input.
    if (N == 1) {
      for (int32_t bus = 0; bus < O; ++bus)
        for (int32_t c = 0; c < nc; ++c) B[bus * S + c] = MasterProcessor ? sum[bus * S + c] : outputs[bus * S + c];
      ProcessBandInput(state, 0, inputs, A, n, curve);
      RunBand(state, 0, A, B, sum, n);
    } else if (CurrentCrossoverType == kCrossoverSerial) {
      // The chain works on its own copy of the input. Each band's output is copied back into A as
      // the next band's input, and the last result already lies in the outputs.
      for (int32_t bus = 0; bus < I; ++bus)
        for (int32_t c = 0; c < nc; ++c) zvec::Copy(inputs[bus * S + c], A[bus * S + c], n);
      for (int32_t b = 0; b < N; ++b) {
        ProcessBandInput(state, b, A, A, n, curve);
        RunBand(state, b, A, out, out, n);
        for (int32_t bus = 0; bus < minBuses; ++bus)
          for (int32_t c = 0; c < nc; ++c) zvec::Copy(out[bus * S + c], A[bus * S + c], n);
      }
      result = out;
    } else {
      // Every band starts from the same untouched inputs. The outputs are written only after the
      // last band, so the inputs survive even if a host passes the same buffers for both.
      for (int32_t b = 0; b < N; ++b) {
        ProcessBandInput(state, b, inputs, A, n, curve);
        RunBand(state, b, A, B, sum, n);
      }
      result = sum;
    }

    // The output gain, mixed towards 1 with the dry share when asked.
    const double outStart = state.outputGainStart, outEnd = state.outputGainEnd;
    if (Differs(outStart, 1.0) || Differs(outEnd, 1.0)) {
      double gStart = outStart, gEnd = outEnd;
      // The gain acts only on the wet share: an output gain of 2 with a dry/wet amount of 0.5
      // becomes 0.5 + 2 * 0.5 = 1.5.
      if ((Features & kDryWet) != 0 && MBDryWetAffectsOutputGain) {
        gStart = (1.0 - state.dryWetStart) + outStart * state.dryWetStart;
        gEnd = (1.0 - state.dryWetEnd) + outEnd * state.dryWetEnd;
      }
      const bool ramp = Differs(gEnd, gStart);
      const auto step = static_cast<float>((gEnd - gStart) / n);
      for (int32_t bus = 0; bus < O; ++bus)
        for (int32_t c = 0; c < nc; ++c) {
          float* x = result[bus * S + c];
          // A change too small per sample is applied as a constant gain. From 1.0 to 0.5 over 100
          // samples the step is -0.005, which takes the ramp.
          if (ramp && std::abs(step) >= 1e-10f)
            zkernel::MultiplyByRamp(x, x, n, gStart, step);
          else if (!ramp || Differs(gStart, 1.0))
            zvec::MultiplyConstant(static_cast<float>(gStart), x, n);
        }
    }

    // To the outputs, through the master processor when it runs.
    const bool copyOut = result != out && (N > 1 || MasterProcessor);
    // When the master is switched off, the branch below still has to copy, because a single band
    // wrote to the sum buffers. A serial chain needs no copy, and its master works in place on the
    // outputs.
    if (MasterProcessor && ((Options & kOptionMasterSwitch) == 0 || MasterEnabled)) {
      MasterProcessor->ProcessChildBlock(result, out, n, &Transport);
    } else if (copyOut) {
      for (int32_t bus = 0; bus < O; ++bus)
        for (int32_t c = 0; c < nc; ++c) zvec::Copy(result[bus * S + c], outputs[bus * S + c], n);
    }

    // Comes last so that the analyzer sees the signal after the output gain and the master.
    if (feeds && I >= 1) FeedAnalyzerOutput(outputs, n);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ProcessBasicPlugin");
  }
  // Outside the try block so that it also runs after an exception; the pointer refers to scratch
  // memory that is released when this method ends.
  dryBuffer_ = nullptr;
}

// A holds the band's input after its input stage and B receives its output. Only several
// non-serial bands use sum; in the other cases the caller reads B directly.
void ZAudioPluginMB::RunBand(const ZMBBlockState& state, int32_t b, float** A, float** B, float** sum, int32_t n) {
  const int32_t nc = ChannelCount, S = BusChannelStride, I = InputBuses(), O = OutputBuses();
  const int32_t minBuses = std::min(I, O);
  const auto k = static_cast<size_t>(b);
  const bool bypassed = BandBypasses[k]->IsOn();
  const bool serial = CurrentCrossoverType == kCrossoverSerial && BandCount > 1;
  if (!bypassed) {
    Band(b).ProcessChildBlock(A, B, n, &Transport);
    if ((Features & kDryWet) != 0) MixDryWet(state, b, A, B, n);
  } else if (serial) {
    // A bypassed band of the chain hands its input on.
    for (int32_t bus = 0; bus < minBuses; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::Copy(A[bus * S + c], B[bus * S + c], n);
  }
  // Serial bands leave before the mute test, so mute has no effect in a chain.
  if (serial) return;
  const bool muted = BandMutes[k]->IsOn();
  if (BandCount > 1) {
    // A muted band has already been processed by now, unless bypassed; it just adds nothing to the
    // sum.
    if (muted) return;
    // A bypassed band contributes its input in place of its output, and only for buses that have
    // an input.
    const int32_t buses = bypassed ? minBuses : O;
    float* const* from = bypassed ? A : B;
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::Add(from[bus * S + c], sum[bus * S + c], n);
    return;
  }
  // With one band, B is the final buffer, so silence and bypass must be written out rather than
  // left out of a sum.
  if (muted) {
    for (int32_t bus = 0; bus < O; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::Zero(B[bus * S + c], n);
  } else if (bypassed) {
    for (int32_t bus = 0; bus < minBuses; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::Copy(A[bus * S + c], B[bus * S + c], n);
  }
}

// B = dry share of A (or of A delayed by the band's latency) + wet share of
// B, for every channel with a band input.
void ZAudioPluginMB::MixDryWet(const ZMBBlockState& state, int32_t b, float* const* A, float* const* B, int32_t n) {
  const int32_t nc = ChannelCount, S = BusChannelStride, O = OutputBuses();
  const int32_t buses = std::min(InputBuses(), O);
  const double w = state.dryWetStart, s = state.dryWetStep, d = state.dry2Start, t = state.dry2Step;
  const bool second = (Features & kSecondDryWet) != 0;
  // InitMultiBandLatencyCompensation clears the dry delays when no band has latency, so the count
  // test then falls through to the undelayed mix.
  const bool compensated = (Options & kOptionAlignLatency) != 0 && b < DryDelays.Count() &&
                           CurrentCrossoverType != kCrossoverSerial && dryBuffer_ != nullptr;
  const bool ramped = std::abs(s) >= 1e-10 || (second && std::abs(t) >= 1e-10);
  // Without the second amount the dry share is the complement of the wet one: 0.25 wet gives 0.75
  // dry, and its step runs opposite. With it, dry and wet move independently.
  const double dryStart = second ? d : 1.0 - w, dryStep = second ? t : -s;
  auto mix = [&](const float* dry, float* wet) {
    if (ramped)
      zkernel::WeightedSumRamped(wet, dry, wet, n, dryStart, dryStep, w, s);
    else
      zkernel::WeightedSum(wet, dry, wet, n, static_cast<float>(dryStart), static_cast<float>(w));
  };
  if (compensated) {
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < nc && bus * nc + c < DryDelays.LineCount(b); ++c) {
        DryDelays.Line(b, bus * nc + c).ProcessToOutput(A[bus * S + c], dryBuffer_, n);
        mix(dryBuffer_, B[bus * S + c]);
      }
    return;
  }
  if (!second) {
    // A steady amount of 1 leaves the band's output as it is, so the whole mix can be skipped.
    if (!state.dryWetRamping && !Differs(w, 1.0)) return;
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < nc; ++c) mix(A[bus * S + c], B[bus * S + c]);
    return;
  }
  if (state.dryWetRamping || state.dry2Ramping) {
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < nc; ++c) mix(A[bus * S + c], B[bus * S + c]);
    return;
  }
  // With both amounts steady, wet scaling and dry addition are separate steps, and either is
  // skipped when it would change nothing.
  if (Differs(w, 1.0))
    for (int32_t bus = 0; bus < O; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::MultiplyConstant(static_cast<float>(w), B[bus * S + c], n);
  if (std::abs(d) >= 1e-10)
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < nc; ++c) zkernel::AddScaled(B[bus * S + c], A[bus * S + c], n, static_cast<float>(d));
}

// Only the analog type with at least two bands filters the channel, in place and with the state
// kept for that channel: index 0 for false, 1 for true. In all other cases the buffer passes
// unchanged.
void ZAudioPluginMB::ProcessBypassed(float* buffer, int32_t n, bool channel) {
  try {
    if (BandCount < 2 || CurrentCrossoverType != kCrossoverAnalog) return;
    const int32_t index = channel ? 1 : 0;
    if (static_cast<size_t>(index) >= AnalogStates.size()) return;
    AnalogCrossover.ProcessBypassedChannel(*AnalogStates[static_cast<size_t>(index)], index, buffer, buffer, n);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ProcessBypassed");
  }
}

// --- the analyzer feeds: the analyzer's gate and routing table, the input
// and side-chain rows before processing, the output rows after it

void ZAudioPluginMB::FeedAnalyzerInput(const float* const* main, const float* const* sideChain, int32_t n) {
  ZSpectrumAnalyzer& a = *Analyzer;
  // The gate is tested before taking the lock, so a closed analyzer costs the audio thread no
  // locking.
  if (!a.FeedOpen()) return;
  ZLockRefGuard guard(a.DataLock);
  const int32_t nc = ChannelCount;
  // Modes 0 to 2 feed one signal with index -1; modes 3 to 5 feed a pair with indices 0 and 1.
  // Modes 3 and 5 are completed by FeedAnalyzerOutput, and mode 1 has nothing to feed here.
  switch (ZSpectrumAnalyzer::FeedMode(a.Capabilities, a.Source.load(std::memory_order_relaxed))) {
    case 0:
      a.Feed(main, n, nc, -1);
      break;
    case 2:
      a.Feed(sideChain, n, nc, -1);
      break;
    case 3:
      a.Feed(main, n, nc, 0);
      break;
    case 4:
      a.Feed(main, n, nc, 0);
      a.Feed(sideChain, n, nc, 1);
      break;
    case 5:
      a.Feed(sideChain, n, nc, 1);
      break;
    default:
      break;
  }
}

void ZAudioPluginMB::FeedAnalyzerOutput(const float* const* outputs, int32_t n) {
  ZSpectrumAnalyzer& a = *Analyzer;
  if (!a.FeedOpen()) return;
  ZLockRefGuard guard(a.DataLock);
  const int32_t nc = ChannelCount;
  // Supplies the other half of the pairs: in mode 3 the output takes index 1 beside the main
  // input, and in mode 5 index 0 beside the side chain. Modes 0, 2 and 4 were fully served before
  // processing.
  switch (ZSpectrumAnalyzer::FeedMode(a.Capabilities, a.Source.load(std::memory_order_relaxed))) {
    case 1:
      a.Feed(outputs, n, nc, -1);
      break;
    case 3:
      a.Feed(outputs, n, nc, 1);
      break;
    case 5:
      a.Feed(outputs, n, nc, 0);
      break;
    default:
      break;
  }
}
