// Band-pass regions of the modular host: a module that splits one input
// into bands on distinct lanes, modules that each read and write one of
// those lanes in place, and the first later module whose inputs are exactly
// those lanes (the mixer). While the splitter's bands add up to its input,
// every module between passes unchanged and the mixer adds plainly, the
// mixer's output is the splitter's input within rounding, so the split is
// not worth computing: the splitter passes its input on band 0 and silence
// on the other bands, and the mixer adds that up to the input itself.
//
// Found at build time (user-interface thread, allocates) for regions whose
// band lanes other than the mixer's output nothing reads after the mixer:
// no later module, no output mix, no direct write into the host output, no
// feedback entry, no latency stage inside. Holds() decides per block on the
// audio thread from state already there (bypass flags, fades, parameter
// values), without a lock.
#include <algorithm>
#include <cstdint>

#include "plugin/modular/ZAudioPluginModular.h"

namespace {

using ZBandPassProcessor = ZAudioPluginModular::Processor;

bool HasLane(const std::vector<int32_t>& lanes, int32_t lane) {
  return std::find(lanes.begin(), lanes.end(), lane) != lanes.end();
}

bool WritesHostOutput(const ZBandPassProcessor& p) {
  return std::any_of(p.OutputIndex.begin(), p.OutputIndex.end(), [](int32_t i) { return i >= 0; });
}

bool TouchesLanes(const ZBandPassProcessor& p, const std::vector<int32_t>& lanes, int32_t stride) {
  for (int32_t lane : p.InputLanes)
    if (HasLane(lanes, lane)) return true;
  for (int32_t lane : p.OutputLanes)
    if (HasLane(lanes, lane / std::max(stride, 1))) return true;
  return false;
}

// One lane read (a side input may read it again) and written in place,
// nothing else.
bool InPlaceOnOneLane(const ZBandPassProcessor& p, int32_t stride) {
  if (p.Inputs < 1 || p.Outputs != 1 || p.Latency || p.Slot->FeedbackChannel >= 0 || p.Slot->SkipWhenBypassed != 0)
    return false;
  if (WritesHostOutput(p)) return false;
  if (std::any_of(p.InputIndex.begin(), p.InputIndex.end(), [](int32_t i) { return i >= 0; })) return false;
  for (int32_t lane : p.InputLanes)
    if (lane != p.InputLanes[0]) return false;
  return p.InputLanes[0] * std::max(stride, 1) == p.OutputLanes[0];
}

bool SameLaneSet(std::vector<int32_t> a, std::vector<int32_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace

bool ZAudioPluginModular::BandPassRegion::Holds() const {
  const ZAudioPlugin& split = *Splitter->Slot->Module;
  const ZAudioPlugin& mix = *Mixer->Slot->Module;
  // Slot meters that fill show the bands; with the host's meters off the
  // slots keep their first (filling) mark, which means nothing then.
  const bool meters = (Splitter->Host->FXOptions & kMetersOn) != 0;
  if (meters && (Splitter->Slot->MetersFilling() || Mixer->Slot->MetersFilling())) return false;
  // Cheapest refusal first: while the bands do something one of their
  // modules is not bypassed, found with a load or two a module; the
  // mixer's test reads every input's switches and values.
  for (const Processor* p : Between)
    if (p->Slot->Mute != 0 || !p->Slot->Module->PassesNextBlockUnchanged()) return false;
  if (!split.ProcessesNextBlockFully() || !mix.ProcessesNextBlockFully()) return false;
  return split.SplitSumsToInput() && mix.SumsInputsPlainly();
}

void ZAudioPluginModular::FindBandPassRegions() {
  bandPassRegions_.clear();
  const int32_t stride = std::max(BusChannelStride, 1);
  const size_t count = static_cast<size_t>(RunListLength());
  // A splitter that leaves a region splits from its next block on (the
  // build holds the processing lock, so no block runs meanwhile).
  for (const Processor& entry : Entries()) entry.Slot->Module->PassBandsThrough = false;
  for (size_t s = 0; s < count; ++s) {
    Processor& split = runList_[s];
    if (split.Inputs != 1 || split.Outputs < 2 || split.Latency || split.Slot->FeedbackChannel >= 0 ||
        WritesHostOutput(split))
      continue;
    std::vector<int32_t> bands;
    for (int32_t lane : split.OutputLanes) bands.push_back(lane / stride);
    std::vector<int32_t> sorted = bands;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;

    auto region = std::make_unique<BandPassRegion>();
    region->Splitter = &split;
    size_t m = s + 1;
    bool valid = true;
    for (; m < count; ++m) {
      const Processor& p = runList_[m];
      if (p.Inputs == split.Outputs && p.Outputs >= 1 && SameLaneSet(p.InputLanes, bands)) break;
      if (!TouchesLanes(p, bands, stride)) {
        if (p.Latency) valid = false;
      } else if (InPlaceOnOneLane(p, stride)) {
        region->Between.push_back(&p);
      } else {
        valid = false;
      }
      if (!valid) break;
    }
    if (!valid || m >= count) continue;
    const Processor& mixer = runList_[m];
    if (mixer.Latency || mixer.Slot->FeedbackChannel >= 0) continue;
    region->Mixer = &mixer;

    // The band lanes the mixer does not write must be read by nothing after.
    std::vector<int32_t> dropped;
    for (int32_t lane : bands) {
      bool written = false;
      for (int32_t out : mixer.OutputLanes) written = written || out / stride == lane;
      if (!written) dropped.push_back(lane);
    }
    bool readLater = false;
    for (size_t k = m + 1; k < count && !readLater; ++k)
      for (int32_t lane : runList_[k].InputLanes) readLater = readLater || HasLane(dropped, lane);
    for (const OutputMix& mix : outputMixes_) readLater = readLater || HasLane(dropped, mix.Lane);
    if (readLater) continue;

    split.PassRegion = region.get();
    bandPassRegions_.push_back(std::move(region));
  }
}
