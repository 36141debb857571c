// The set-up of a multiband plug-in and the figures it reports: latency,
// tail, sleep delay, largest block, input and output gain. Bands combine
// by sum for the "Serial" crossover and by maximum otherwise.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZException.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/multiband/ZAudioPluginMB.h"

// Set-up runs from the base plug-in down to the children and then derives what depends on them:
// crossover, ramps and gain buffers, delay lines, analyzer. The children get their settings before
// the delay lines are sized, because those lengths come from the band latencies. The reporting
// methods walk the bands up to the smaller of BandCount and the number of band processors, then
// add the master processor and the crossover's share. UpdateMaxBlockSize and PrepareBlock carry
// the children's block limits and side-chain needs back up to this plug-in.
void ZAudioPluginMB::Setup_Locked() {
  try {
    ZAudioPlugin::Setup_Locked();
    // Stays false until PrepareBlock has looked at the children and modulators for the first
    // block.
    SideChainSplit = false;
    for (const auto& band : BandProcessors) CopySetupToChild(*band, true);
    if (MasterProcessor) CopySetupToChild(*MasterProcessor, true);
    ReInitializeCrossover(true);
    if (CurrentCrossoverType == kCrossoverSpectrum || CurrentCrossoverType == kCrossoverTonalTransient)
      for (auto& crossover : SpectralCrossovers) crossover->ResetDetectors();
    PrepareProcessingState();
    InitMultiBandLatencyCompensation();
    SetupCrossoverAnalyzer();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::Setup_Locked");
  }
}

void ZAudioPluginMB::SetupCrossoverAnalyzer() {
  ZSpectrumAnalyzer& a = CrossoverAnalyzer;
  const bool sideChain = InputBuses() >= 2;
  a.Capabilities = static_cast<uint8_t>(ZSpectrumAnalyzer::kInputSources |
                                        (sideChain ? ZSpectrumAnalyzer::kSideChainSources : 0));
  // Its views show the analyzer's level range on their second level axis.
  a.ViewOptions = static_cast<uint8_t>((a.ViewOptions & ~ZSpectrumAnalyzer::kFirstLevelAxis) |
                                       ZSpectrumAnalyzer::kSecondLevelAxis);
  // The default source and Alpha are set by the first set-up only, so a later one keeps whatever
  // source is selected by then.
  if (!analyzerSourceChosen_) {
    a.Source = sideChain ? 3 : 2;
    a.Alpha = a.AlphaDefault = 0.3f;
    analyzerSourceChosen_ = true;
  }
  a.OwnerLock = &ProcessingLock();
  a.Update(CrossoverRate(), true);
}

void ZAudioPluginMB::ProcessUpdate() {
  // Only while the editor shows: a window or contents, and the host has it open.
  if (EditorWindow == nullptr && EmbeddedEditor == nullptr) return;
  try {
    ZAudioPlugin::ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ProcessUpdate");
  }
}

// A master without the switch option counts as in use whenever it exists; MasterEnabled matters
// only when the option is set.
bool ZAudioPluginMB::MasterInUse() const {
  return MasterProcessor && ((Options & kOptionMasterSwitch) == 0 || MasterEnabled);
}

// The delay a band's own processing adds in host samples, as the alignment
// of the bands compensates it: none for a bypassed band.
int32_t ZAudioPluginMB::BandLatency(int32_t band) const {
  const auto k = static_cast<size_t>(band);
  if (k < BandBypasses.size() && BandBypasses[k]->IsOn()) return 0;
  return Band(band).GetLatency();
}

// With bands of 64, 0 (bypassed) and 128 samples, a master of 32 and a crossover of 256, a serial
// chain reports 64 + 128 + 32 + 256 = 480, and the other types report 128 + 32 + 256 = 416.
int32_t ZAudioPluginMB::GetPluginLatency() const {
  const bool serial = CurrentCrossoverType == kCrossoverSerial;
  int32_t bands = 0;
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i)
    bands = serial ? bands + BandLatency(i) : std::max(bands, BandLatency(i));
  if (MasterInUse()) bands += MasterProcessor->GetLatency();
  return bands + CrossoverLatency;
}

// Combines like the latency, but asks each band directly, so a bypassed band still contributes its
// sleep tail.
int32_t ZAudioPluginMB::GetSleepTail() {
  const bool serial = CurrentCrossoverType == kCrossoverSerial;
  int32_t bands = 0;
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i) {
    const int32_t delay = Band(i).GetSleepTail();
    bands = serial ? bands + delay : std::max(bands, delay);
  }
  if (MasterInUse()) bands += MasterProcessor->GetSleepTail();
  return bands + CrossoverLatency;
}

int32_t ZAudioPluginMB::GetPluginTailSize() const {
  const bool serial = CurrentCrossoverType == kCrossoverSerial;
  int32_t tail = 0;
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i) {
    const int32_t band = Band(i).GetPluginTailSize();
    // A negative tail cannot be added or compared with the others, so one such band or master
    // makes the whole result -1.
    if (band < 0) return -1;
    tail = serial ? tail + band : std::max(tail, band);
  }
  if (MasterProcessor) {
    const int32_t master = MasterProcessor->GetPluginTailSize();
    if (master < 0) return -1;
    tail += master;
  }
  // A single band adds no crossover tail, whatever the type.
  if (BandCount >= 2) {
    switch (CurrentCrossoverType) {
      case kCrossoverAnalogLP:
      case kCrossoverLinearPhase:
      case kCrossoverHybrid:
      case kCrossoverSpectrum:
      case kCrossoverTonalTransient:
        // Scales with the crossover: a CrossoverLatency of 512 adds 1024 samples, on top of the
        // band and master tails.
        tail += 2 * CrossoverLatency;
        break;
      case kCrossoverAnalog:
        // A fixed allowance, independent of CrossoverLatency.
        tail += 4096;
        break;
      default:
        break;
    }
  }
  return tail;
}

void ZAudioPluginMB::WakeUp() {
  ZAudioPlugin::WakeUp();
  // The children are asked only while the base class leaves the plug-in armed. The first child
  // found unarmed clears the flag and ends the walk, so SleepArmed stays true only if every child
  // asked agrees.
  if (!SleepArmed) return;
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i) {
    Band(i).WakeUp();
    if (!Band(i).SleepArmed) {
      SleepArmed = false;
      return;
    }
  }
  if (MasterInUse()) {
    MasterProcessor->WakeUp();
    if (!MasterProcessor->SleepArmed) SleepArmed = false;
  }
}

// The smallest limit wins: with 1024 here and bands configured for 256 and 512, the result is 256.
// The base call comes first because it supplies the starting value that is narrowed here.
void ZAudioPluginMB::UpdateMaxBlockSize() {
  ZAudioPlugin::UpdateMaxBlockSize();
  int32_t size = EffectiveMaxBlockSize;
  if (MasterProcessor) size = std::min(size, MasterProcessor->ConfiguredMaxBlockSize);
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i)
    size = std::min(size, Band(i).ConfiguredMaxBlockSize);
  // The lower bound of 1 keeps a child that reports 0 from producing an empty block size.
  EffectiveMaxBlockSize = std::max(size, 1);
}

void ZAudioPluginMB::PrepareBlock(int32_t samples) {
  // Runs before the block so that a band bypassed or changed since the last one already has
  // matching delay lengths.
  InitMultiBandLatencyCompensation();
  ZAudioPlugin::PrepareBlock(samples);
  bool split = false;
  if (InputBuses() >= 2) {
    // One reader is enough: the master, a running modulator that uses the side chain, or a band
    // reading more than one bus. Modulators count only while the modulation loop is active. With a
    // single input bus the answer is always false.
    split = MasterInUse() && MasterProcessor->InputBusesRead > 1;
    if (!split && Loop.ModulationActive)
      for (const auto& modulator : ModulatorList)
        if (modulator->IsRunning() && modulator->UsesSideChain()) split = true;
    for (int32_t i = 0; i < BandCount && i < BandProcessorCount() && !split; ++i)
      split = Band(i).InputBusesRead > 1;
  }
  SideChainSplit = split;
}

// Works from the parameter's set value rather than the processing value used by ReadBlockState,
// and leaves the temporary gain out. At 20 dB the factor is 10.
float ZAudioPluginMB::GetInputGain() {
  if ((Features & kInputGain) == 0) return InputLevel;
  return InputLevel * static_cast<float>(std::pow(10.0, InputGain.Value().Value() / 20.0));
}

float ZAudioPluginMB::GetOutputGain() {
  if ((Features & kOutputGain) == 0) return OutputLevel;
  return OutputLevel * static_cast<float>(std::pow(10.0, OutputGain.Value().Value() / 20.0));
}

// The previous-block values start at the current processing values (no
// ramp into the first block), and the gain buffers hold the longest block a
// band processor reports. Set-up only: it allocates.
void ZAudioPluginMB::PrepareProcessingState() {
  for (auto [ramp, parameter] : {std::pair{&InputGainRamp, &InputGain}, std::pair{&OutputGainRamp, &OutputGain},
                                 std::pair{&TempGainRamp, &TempGain}})
    ramp->previous = parameter->Processing();
  DryWetRamp.previous = DryWet.Processing();
  DryWet2Ramp.previous = DryWet2.Processing();
  LevelValueRamp.previous = CrossoverLevelValue.Processing();
  BandGainRamps.resize(BandGains.size());
  BandPanRamps.resize(BandPans.size());
  for (size_t i = 0; i < BandGains.size(); ++i) BandGainRamps[i].previous = BandGains[i]->Processing();
  for (size_t i = 0; i < BandPans.size(); ++i) BandPanRamps[i].previous = BandPans[i]->Processing();

  // Curves may arrive at a child's oversampled length. With blocks of 512 and a largest factor of
  // 4, each buffer needs 2048 samples; FeedGainReductionMeter gives up on a buffer shorter than
  // its curve.
  int32_t factor = 1;
  for (const auto& band : BandProcessors) factor = std::max(factor, band->OversamplingFactor);
  const auto capacity = static_cast<size_t>(std::max(EffectiveMaxBlockSize, MaxSubBlockLength) * factor);
  GainBuffers.resize(static_cast<size_t>(std::max(std::min(ChannelCount, GainReductionChannelLimit), 0)));
  // Only a buffer that is too short is replaced, and it starts at 1, which means no reduction.
  for (auto& buffer : GainBuffers)
    if (buffer.size() < capacity) buffer.assign(capacity, 1.0f);
}
