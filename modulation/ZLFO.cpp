/*
 * Builds and tears down a modulator. The constructor defines the parameters and connects detector
 * listeners that only raise a flag, while InitEnvelopeParameters runs as a separate, later step.
 */
#include "modulation/ZLFO.h"

#include <algorithm>

#include "analysis/ZEqualizer.h"
#include "params/multi/ZLinkListStore.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

ZLFOFollower::ZLFOFollower() {
  // Default and current value are set separately, so a new follower starts at its own default.
  Threshold.Value().SetDefault(1.0);
  Threshold.Value().SetValue(1.0);
}

ZLFO::ZLFO(ZAudioPlugin& plugin) : ZParameterGroup(plugin) {
  InitParameters();
  // The option is added to those already set, and before Init runs.
  Sync.Options = static_cast<uint8_t>(Sync.Options | ZTempoSync::kCountOption);
  Sync.Init(nullptr);
  Sync.UpdateRate();
  // Any number of moves between two blocks costs one detector set-up in the
  // next block.
  for (ZTimeParameter* p : {&Follower.Attack, &Follower.Release, &Follower.Hold, &Follower.RMSLength, &Follower.Delay})
    p->OnProcessingValue.AddListener(this, &ZLFO::OnFollowerDetectorChanged);
  for (ZTimeParameter* p : {&Envelope.Attack, &Envelope.Release, &Envelope.Hold, &Envelope.RMSLength})
    p->OnProcessingValue.AddListener(this, &ZLFO::OnEnvelopeDetectorChanged);
}

// The links go before the members they may name; the members then go in the
// reverse of their declaration.
ZLFO::~ZLFO() { Links().clear(); }

bool ZLFO::HasInputs() const { return Plugin().InputBuses() > 0; }

bool ZLFO::HasValidLinkTarget() const {
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (Link(i).Target() != nullptr) return true;
  return false;
}

void ZLFO::StoreLinkList(const ZStoreContext& context) { StoreModulatorLinkList(context, *this); }

void ZLFO::InitEnvelopeParameters() {
  // A version base of 0 is raised to 5, while 12 stays 12.
  ShapeVersionBase = std::max(ParameterVersionBase, kShapeVersionBase);
  // Clears bits 0, 2 and 3 and keeps the others, before Attach.
  Shape.FeatureBits = static_cast<uint8_t>(Shape.FeatureBits & ~0x0D);
  Shape.Attach(&Plugin(), &Signal, ZString(), Plugin().Description().automation);
  ZADSRParameters& adsr = Envelope.ADSRParameters;
  // Adds kOptional and removes kFurtherBlock without disturbing other options; these, the
  // visibility and the modulator are all in place before Init.
  adsr.SetOptions(static_cast<uint8_t>((adsr.Options() | ZADSRParameterGroup::kOptional) &
                                       ~ZADSRParameterGroup::kFurtherBlock));
  adsr.HostVisible = true;
  adsr.SetModulator(this);
  adsr.Init(&Plugin(), Envelope.ADSR, ZString());
}
