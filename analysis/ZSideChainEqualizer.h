// The side-chain equalizer: the model with its bands designed, its settings
// store and its per-channel processing. Update rebuilds, under Lock, the cut
// filters and then either the listen band-pass or the sections of every
// enabled, unmuted band among bands 0 .. BandCount() - 1.
//
// Audio thread (from the processing when NeedsUpdate is set) or any thread
// holding no other lock of the owner: one Design per section, no allocation
// within the reserved section storage.
//
// Stored form (Store): the bands as "point" items of "Graph", the graph
// areas under "Areas", "AutoListenEnabled" and, when the cut filters are
// bound, "HighPassF"/"HighPassType" and "LowPassF"/"LowPassType".
#pragma once

#include "analysis/ZGraphAreaList.h"
#include "analysis/ZSideChainEqBandParameters.h"
#include "analysis/ZSideChainEqBase.h"
#include "params/ZParameterBase.h"

class ZHashedName;
struct ZStoreContext;

// The per-channel state of the side-chain equalizer (ZSideChainEqState).
using ZSideChainEqState = ZEqualizerCore;

class ZSideChainEqualizer : public ZSideChainEqBase {
 public:
  void Update() override;

  // Bidirectional settings store on the equalizer's node. Loading rebuilds
  // the bands first, so a document holds every band it keeps.
  void Store(const ZStoreContext& context);
  // The band points of the "Graph" node: writing replaces its sub-items;
  // reading loads band k from the k-th "point", disables the bands left
  // over and clamps every band into the frequency and gain range.
  void StoreGraph(const ZStoreContext& context);
  // Makes the band list match BandCount() with the default layout, when
  // force is set or the count differs; then snaps every band and binds the
  // band parameters to the bands.
  void ResetBands(bool force);
  // One group of band parameters per band (BandParameters), named inside
  // the prefix when it is not empty. User-interface thread; allocates.
  void CreateBandParameters(const ZString& prefix);
  // Group i onto the fields of band i, for every group.
  void BindBandParameters() { BandParameters.Bind(); }
  // A band parameter was set: NeedsUpdate, then BandChanged posted deferred
  // on the global pending list under the global lock, when it has a
  // listener and no payload of it waits. Any thread; no allocation once
  // the event's queue holds one payload.
  void OnBandParameterEdited(ZParameterBase& parameter);
  // Copies every band's target values into its processing values.
  void SnapBands();

  // Sizes a channel's state for the most sections BandCount() bands yield,
  // so that Process never allocates for it. Allocates; not the audio thread.
  void PrepareState(ZSideChainEqState& state) const;

  // One channel's block through the designed sections (in series, or in
  // parallel when ParallelAllowed and ParallelMode != 0), then the low-cut
  // and high-cut cascades. input may be output. Cost: per sample and
  // section about 5 multiplies and adds; no allocation once the state is
  // prepared. Audio thread, with Update serialised by the owner.
  void Process(int32_t channel, ZSideChainEqState& state, const float* input, float* output, int32_t count);

  ZGraphAreaList Areas;
  bool BandsOn = true;  // band sections run at all
  // Fired deferred on band-parameter edits; the payload's sender is the
  // parameter, its extra the equalizer.
  ZEvent<ZParameterEventPayload> BandChanged;
  ZSideChainEqBandParameterList BandParameters;

 private:
  // Samples per pass of the parallel road's stack buffers.
  static constexpr int32_t kChunk = 1024;

  int32_t MostSections() const;
  void SetThreeBandLayout();
  static void SetDefaultBand(ZEqBand& band, int32_t index, int32_t count);
  void StoreCut(const ZStoreContext& context, ZLogHertzValue* frequency, ZListParameter* slope,
                const ZHashedName& frequencyKey, const ZHashedName& typeKey, const ZKeywordTable& names,
                double defaultX);
  void ProcessParallel(int32_t channel, ZSideChainEqState& state, const float* input, float* output, int32_t count);
};
