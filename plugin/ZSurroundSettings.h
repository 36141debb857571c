// Which channels take part in the surround and ambisonics channel modes,
// their output gains and the ambisonics order.
//
//   SetChannelCount  sizes both arrays (new channels enabled, gain 1); the
//                    plug-in calls it when it creates its sub-objects
//   Store            bidirectional on the context's node; never resizes
//   SaveToPreset     writes the settings into a preset node of their own
//   LoadFromPreset   reads them back from such a node
//
// Stored form: "SurroundChannelsEnable" (one "1"/"0" per channel, written
// when a channel is off), "AmbisonicsOrder" (when not 0) and a sub-item
// "SurroundVolume" with a "Channel<i>" attribute per gain that is not 1
// (the sub-item is removed when empty). Older documents hold a gain as a
// sub-item "Channel<i>" with a "value" attribute; both forms are read.
//
// User-interface thread, under the plug-in's locks while a state is stored.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZDataNode;
struct ZStoreContext;

class ZSurroundSettings {
 public:
  static constexpr int32_t kMaxAmbisonicsOrder = 6;

  ZSurroundSettings() = default;
  virtual ~ZSurroundSettings() = default;

  void SetChannelCount(int32_t count);
  int32_t ChannelCount() const { return static_cast<int32_t>(ChannelEnabled.size()); }

  virtual void Store(const ZStoreContext& context);
  void SaveToPreset(ZDataNode& preset);
  void LoadFromPreset(ZDataNode& preset);
  // The text a preset list shows for a preset node: its "name" attribute,
  // "Unnamed preset" when that is empty or missing.
  static ZString PresetDisplayName(const ZDataNode& preset);
  // The ambisonics order brought into 0..6 for the set-up (a stored order
  // is read unchanged).
  int32_t ValidAmbisonicsOrder() const;

  std::vector<uint8_t> ChannelEnabled;
  std::vector<double> ChannelGain;
  int32_t AmbisonicsOrder = 0;
};

