// Identifiers and numbered constants that the plug-in and an AAX host
// agree on.
//
//   identity            manufacturer 'DRVK', product 'Solm', the plug-in's
//                       state chunk 'Vorq', the base's parameter chunk
//                       'elck'
//   procedures          0 creates the effect-parameters object, 1 the GUI
//   properties          the numbered entries of a component's property map
//   ports, MIDI nodes   data-in port and MIDI node types
//   notifications       track name changed, offline processing on and off
//   view containers     3 wraps a Windows window handle
//   transport           ticks per quarter note
#pragma once

#include <cstdint>

#include "hosts/aax/AaxTypes.h"

namespace aax {

inline constexpr uint32_t kManufacturerId = FourChar("DRVK");
inline constexpr uint32_t kProductId = FourChar("Solm");
inline constexpr uint32_t kStateChunkId = FourChar("Vorq");
inline constexpr uint32_t kBaseChunkId = FourChar("elck");

enum ProcId : int32_t {
  kProcEffectParameters = 0,
  kProcEffectGUI = 1,
};

// Property map entries. Properties 60, 304 and 308 are set to 1 by the
// description; what a host reads into them is its own business.
enum PropertyId : uint32_t {
  kPropertyManufacturerId = 11,
  kPropertyProductId = 12,
  kPropertyPluginId = 13,
  kPropertySecondPluginId = 14,
  kPropertyInputStemFormat = 51,
  kPropertyOutputStemFormat = 52,
  kPropertyFlag60 = 60,
  kPropertyFlag304 = 304,
  kPropertyFlag308 = 308,
};

// Port type 1 keeps only the newest packet, which the host hands to every
// processing call until a newer one arrives.
enum DataInPortType : int32_t {
  kPortQueued = 0,
  kPortLatestValue = 1,
};

enum MidiNodeType : int32_t {
  kMidiNodeInput = 0,
  kMidiNodeOutput = 1,
};

inline constexpr uint32_t kMidiAllChannels = 0xFFFFu;

inline constexpr uint32_t kNotificationTrackName = FourChar("AXtn");
inline constexpr uint32_t kNotificationOfflineStart = FourChar("AXof");
inline constexpr uint32_t kNotificationOfflineEnd = FourChar("AXox");

enum ViewContainerType : int32_t {
  kViewContainerNone = 0,
  kViewContainerWindowHandle = 3,
};

inline constexpr int64_t kTicksPerQuarter = 960000;

}  // namespace aax
