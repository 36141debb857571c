/*
 * Designs the equalizer's bands, listen filter and cuts into filter sections and runs audio blocks
 * through them, one channel at a time. Update fills records 0 to SectionCount - 1, and Process
 * applies them with the matching filter states from the caller's ZSideChainEqState. PrepareState
 * gives that state its capacity beforehand, so block processing need not grow it. Loading puts the
 * bands at their defaults, reads the stored ones over them and then snaps them, because the design
 * reads the current frequency, gain and width rather than the edited ones.
 */
#include "analysis/ZSideChainEqualizer.h"

#include <algorithm>
#include <cstring>

#include "analysis/ZEqBandItemName.h"
#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "params/ZListParameter.h"
#include "params/ZLogHertzValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"

namespace {

const ZString kGraphName("Graph");
const ZString kAreasName("Areas");
const ZHashedName kAutoListenKey("AutoListenEnabled");
const ZHashedName kHighPassFKey("HighPassF");
const ZHashedName kHighPassTypeKey("HighPassType");
const ZHashedName kLowPassFKey("LowPassF");
const ZHashedName kLowPassTypeKey("LowPassType");

// The three-band layout: a low shelf at 200 Hz, a bell between and a high
// shelf at 10 kHz, all disabled.
constexpr double kThreeBandLowX = 2.3010299956639813;
constexpr double kThreeBandHighX = 4.0;
constexpr double kThreeBandWidth = 0.9;

constexpr double kMinGainScale = 1e-10;
constexpr double kListenRateLimit = 0.499;

}  // namespace

void ZSideChainEqualizer::Update() {
  // Without a rate no section can be designed, so the earlier sections and their count stay in
  // force.
  if (SampleRate < 1.0) return;
  ZLockGuard guard(Lock);
  UpdateCutFilters();
  SectionCount = 0;

  int32_t first = 0;
  int32_t last = BandCount() - 1;
  if (IsListeningToBand()) {
    const int32_t band = ListenBand > last ? last : ListenBand;
    // Listening narrows the range to one band: with four bands, a ListenBand of 9 designs band 3.
    // If the band list is empty, the clamp below sets last to -1 and the loop does not run.
    first = last = band < 0 ? 0 : band;
  }
  // A band list shorter than the band count designs the bands it has.
  if (last > Bands.Count() - 1) last = Bands.Count() - 1;

  bool difference = false;
  if (ListenBandPass) {
    if (Sections.Count() < 1) Sections.SetCount(1, false);
    ZEqSection& record = Sections[0];
    // Record 0 may still hold a band's section from an earlier design.
    ZClearSectionDesign(record.Section);
    // At 48000 Hz the centre frequency stops at 23952 Hz, just below Nyquist.
    const double limit = kListenRateLimit * SampleRate;
    const double frequency = ListenFrequency < limit ? ListenFrequency : limit;
    record.Section.Design(ZFilterSectionType::BandPass, 0.0, frequency, SampleRate,
                          ZEqBand::QualityOfWidth(ListenWidth));
    record.Left = 1;
    record.Right = 1;
    SectionCount = 1;
  } else if (GainScale - kMinGainScale > 0.0) {
    for (int32_t i = first; i <= last; ++i) {
      const ZEqBand& band = Bands[i];
      // This holds for a listened band too: if it is disabled or muted, no section results, and as
      // the cuts are off while listening, Process passes the input through.
      if (!band.Enabled || band.Mute) continue;
      if (ChannelCount >= 2 && (!band.L || !band.R)) difference = true;
      DesignBand(band, Sections, SectionCount, GainScale);
    }
  }
  GraphChanged.store(true);
  StereoDifference = difference;
  MarkChanged();
}

void ZSideChainEqualizer::SnapBands() {
  // DesignBand takes frequency, gain and width from the current values, so edits not copied here
  // would not reach the next design.
  for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].CopyToCurrent();
}

void ZSideChainEqualizer::ResetBands(bool force) {
  const int32_t count = BandCount();
  // With equal counts and no force the bands keep their settings and are only snapped and bound
  // again; a differing count sets them all up anew.
  if (force || Bands.Count() != count) {
    while (Bands.Count() < count) Bands.Add(new ZEqBand());
    Bands.Truncate(count);
    if (count == 3) {
      SetThreeBandLayout();
    } else {
      for (int32_t j = 0; j < count; ++j) SetDefaultBand(Bands[j], j, count);
      if (count >= 1) {
        Bands[0].Type = static_cast<int32_t>(ZEqBandType::LowShelf);
        // A single band is both first and last, so it ends up as the high shelf.
        Bands[count - 1].Type = static_cast<int32_t>(ZEqBandType::HighShelf);
      }
    }
  }
  SnapBands();
  // The parameters point at fields of the bands, so they must be bound again after bands were
  // added or removed.
  BindBandParameters();
}

void ZSideChainEqualizer::CreateBandParameters(const ZString& prefix) { BandParameters.Create(*this, prefix); }

void ZSideChainEqualizer::OnBandParameterEdited(ZParameterBase& parameter) {
  NeedsUpdate.store(true);
  // The pending check and the queueing must share one hold of the lock, or two edits could both
  // find nothing waiting. The waiting payload names the first parameter edited, not later ones.
  ZGlobalLock lock;
  // However often a band moves before the next tick, one payload waits.
  if (BandChanged.ListenerCount() > 0 && BandChanged.PendingCount() == 0) {
    ZParameterEventPayload payload{nullptr, &parameter, this};
    BandChanged.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
  }
}

void ZSideChainEqualizer::SetThreeBandLayout() {
  const int32_t types[3] = {static_cast<int32_t>(ZEqBandType::LowShelf), static_cast<int32_t>(ZEqBandType::Peak),
                            static_cast<int32_t>(ZEqBandType::HighShelf)};
  // X is log10 Hz, so the middle value, about 3.1505, is the geometric mean of 200 Hz and 10 kHz:
  // about 1414 Hz.
  const double x[3] = {kThreeBandLowX, 0.5 * kThreeBandLowX + 2.0, kThreeBandHighX};
  const double y[3] = {-3.0, 3.0, -3.0};
  for (int32_t j = 0; j < 3; ++j) {
    ZEqBand& band = Bands[j];
    band.Enabled = false;
    band.Width = kThreeBandWidth;
    band.Type = types[j];
    band.X = x[j];
    band.Y = y[j];
  }
}

void ZSideChainEqualizer::SetDefaultBand(ZEqBand& band, int32_t j, int32_t count) {
  band.Width = ZEqBand::kDefaultWidth;
  band.Type = static_cast<int32_t>(ZEqBandType::Peak);
  // Depth 0 ends the harmonic series after the band's own section, although every harmonic is
  // switched on.
  band.HarmonicsDepth = 0.0;
  band.HarmonicsMaxCount = ZEqBand::kHarmonics;
  band.HarmonicsSemitones = 12.0;
  for (bool& on : band.HarmonicOn) on = true;
  band.HarmonicsLinear = false;
  band.L = band.R = true;
  band.Mute = false;
  band.Y = 0.0;
  band.Enabled = j == count / 2;
  // Spreads the bands evenly in log frequency, leaving both range ends free: five bands lie 0.5
  // apart, at about 63, 200, 632, 2000 and 6325 Hz, and only band 2 at 632 Hz starts enabled.
  band.X = kMinX + (j + 1) * (kMaxX - kMinX) / (count + 1);
}

void ZSideChainEqualizer::StoreGraph(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Saving again into the same node would otherwise append a second set of points.
    node.ClearSubItems();
    for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].Store(context.Nested(node.AppendSubItem(zanalysis::kPointName)));
    return;
  }
  int32_t loaded = 0;
  ZSubItemIterator items;
  items.Start(node, zanalysis::kPointName);
  while (loaded < Bands.Count() && items.Next()) Bands[loaded++].Store(context.Nested(items.Current()));
  // Stored points beyond the band count are ignored; bands without a stored point are switched
  // off.
  for (int32_t i = loaded; i < Bands.Count(); ++i) Bands[i].Enabled = false;
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    ZEqBand& band = Bands[i];
    band.X = std::clamp(band.X, kMinX, kMaxX);
    band.Y = std::clamp(band.Y, kMinY, kMaxY);
  }
}

void ZSideChainEqualizer::StoreCut(const ZStoreContext& context, ZLogHertzValue* frequency, ZListParameter* slope,
                                   const ZHashedName& frequencyKey, const ZHashedName& typeKey,
                                   const ZKeywordTable& names, double defaultX) {
  if (!frequency) return;
  double x = frequency->Value();
  StoreDouble(context, frequencyKey, x, defaultX);
  if (!context.IsSaving()) frequency->SetValue(x);
  if (!slope) return;
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // The slope is stored as its word, so index 3 of the high-pass list is written as "HP 24". On
    // loading, an unknown word gives the default slope, and a missing attribute leaves the slope
    // unchanged.
    node.SetAttribute(typeKey, ZVariant(names.Word(std::clamp(slope->Get(), 0, kSlopeCount - 1))));
  } else if (node.HasAttribute(typeKey)) {
    slope->Value().StoreRaw(names.FindOr(node.GetAttributeText(typeKey, ZString()), kDefaultSlope));
  }
}

void ZSideChainEqualizer::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (!context.IsSaving()) {
    // Makes the band list as long as the band count before reading, so the unforced reset further
    // down finds equal counts and keeps what was loaded.
    ResetBands(true);
    for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].Enabled = false;
  }
  StoreGraph(context.Nested(node.ProvideSubItem(kGraphName)));
  Areas.Store(context.Nested(node.ProvideSubItem(kAreasName)));
  ResetBands(false);
  StoreBool(context, kAutoListenKey, AutoListenEnabled, false);
  StoreCut(context, HighPassFrequency.get(), HighPassSlope.get(), kHighPassFKey, kHighPassTypeKey,
           HighPassSlopeNames(), kMinX);
  StoreCut(context, LowPassFrequency.get(), LowPassSlope.get(), kLowPassFKey, kLowPassTypeKey, LowPassSlopeNames(),
           kMaxX);
  if (!context.IsSaving()) SnapBands();
}

// Must match what ReserveSections reserves: five bands give 5 * 17 + 1 = 86.
int32_t ZSideChainEqualizer::MostSections() const { return BandCount() * kSectionsPerBand + 1; }

void ZSideChainEqualizer::PrepareState(ZSideChainEqState& state) const {
  // Only the capacity grows here; the number of states in use is set by Process.
  if (state.Sections.Capacity() < MostSections()) state.Sections.SetCapacity(MostSections());
}

// The state holds exactly the first n section states in use; states beyond
// n are zeroed so a later, longer design starts from silence. Growing within
// the prepared capacity allocates nothing.
static void SizeSectionStates(ZSideChainEqState& state, int32_t n) {
  const int32_t have = state.Sections.Count();
  if (have < n) {
    state.Sections.SetCount(n);
  } else if (have > n) {
    // The count is not reduced: with five states held and two needed, states 2 to 4 are zeroed on
    // each block and the count stays five.
    std::memset(static_cast<void*>(state.Sections.Data() + n), 0,
                static_cast<size_t>(have - n) * sizeof(ZFilterSectionState));
  }
}

void ZSideChainEqualizer::Process(int32_t channel, ZSideChainEqState& state, const float* input, float* output,
                                  int32_t count) {
  if (count <= 0) return;
  const int32_t n = SectionCount;
  SizeSectionStates(state, n);
  // Points at the newest signal: the input until a stage has written, then the output, which later
  // stages filter in place.
  const float* current = input;
  if (BandsOn && n >= 1) {
    // The exact opposite of the serial test in DesignBand, which folds harmonics for parallel use
    // only; the two must change together.
    if (ParallelAllowed && ParallelMode != 0) {
      ProcessParallel(channel, state, input, output, count);
      current = output;
    } else {
      for (int32_t i = 0; i < n; ++i) {
        ZEqSection& record = Sections[i];
        if (!record.IsOn(channel)) continue;
        zkernel::ProcessFilterSectionFloat(&record.Section, &state.Sections[i], current, output, count);
        current = output;
      }
    }
  }
  if (LowCutActive) {
    zkernel::ProcessFilterCascade(LowCut.Sections, state.LowCut, LowCut.Count, current, output, count, true);
    current = output;
  }
  if (HighCutActive) {
    zkernel::ProcessFilterCascade(HighCut.Sections, state.HighCut, HighCut.Count, current, output, count, true);
    current = output;
  }
  // Reached with current still at the input when no stage ran; processing in place then needs no
  // copy.
  if (current != output) std::memcpy(output, current, static_cast<size_t>(count) * sizeof(float));
}

// Parallel bands: every section filters the block input; a section off for
// the channel contributes the input. The sum is averaged unless ParallelMode
// is 2. Runs in chunks through two stack buffers, so no block is too long.
void ZSideChainEqualizer::ProcessParallel(int32_t channel, ZSideChainEqState& state, const float* input,
                                          float* output, int32_t count) {
  alignas(32) float filtered[kChunk];
  alignas(32) float sum[kChunk];
  const int32_t n = SectionCount;
  // Process calls this only with at least one section, so n is not zero. With four sections the
  // scale is 0.25, so sections that are all off give back the input.
  const float scale = ParallelMode == 2 ? 1.0f : 1.0f / static_cast<float>(n);
  // The section states carry over from chunk to chunk, so splitting a block does not break the
  // filters' continuity.
  for (int32_t done = 0; done < count; done += kChunk) {
    const int32_t m = std::min(kChunk, count - done);
    const float* in = input + done;
    std::memset(sum, 0, static_cast<size_t>(m) * sizeof(float));
    for (int32_t i = 0; i < n; ++i) {
      ZEqSection& record = Sections[i];
      const float* part = in;
      if (record.IsOn(channel)) {
        zkernel::ProcessFilterSectionFloat(&record.Section, &state.Sections[i], in, filtered, m);
        part = filtered;
      }
      for (int32_t k = 0; k < m; ++k) sum[k] += part[k];
    }
    // Written only after every section has read this chunk, so output may be the same buffer as
    // input.
    float* out = output + done;
    for (int32_t k = 0; k < m; ++k) out[k] = sum[k] * scale;
  }
}
