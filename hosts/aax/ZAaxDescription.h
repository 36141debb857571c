// How the effect describes itself to an AAX host when the host registers
// the plug-in: one component per supported channel layout, each with its
// context fields, property map and processing procedure.
//
//   ZAAXPluginInformation   the 18-byte record that
//                   ZAAXDispatchGetPluginInformation fills (little-endian:
//                   input buses, output buses, smallest and largest
//                   channel count per bus, receives MIDI, sends MIDI)
//   ZAAXField       the numbered fields of a processing context record
//   ZAAXEffectDefinition  what the module describes: names, the numbers
//                   of its property maps (the product's by default), the
//                   two creators, the processing procedure and where the
//                   information record comes from
//   ZAAXDescribeEffects(collection, definition)
//                   0, or kErrorNoObject when the collection gives no
//                   effect descriptor (nothing is added then)
//   ZAAXDescribeEffect(descriptor, information, definition)
//                   the name, the two creators and every component
//   ZAAXDescribeComponent(descriptor, information, inputs, outputs,
//                   offset, ambisonic, definition)
//                   one component; nothing when the descriptor gives none
//   ZAAXComponentOffset(n)  n(n+1)/2 - 1, the offset of the (n, n) pair
//
// Runs on the host's registration thread; the add calls' results are not
// examined.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxDescription.h"

struct __attribute__((packed)) ZAAXPluginInformation {
  int32_t InputBuses = 0;
  int32_t OutputBuses = 0;
  int32_t MinChannels = 0;
  int32_t MaxChannels = 0;
  uint8_t ReceivesMIDI = 0;
  uint8_t SendsMIDI = 0;
};

static_assert(sizeof(ZAAXPluginInformation) == 18);
static_assert(offsetof(ZAAXPluginInformation, MaxChannels) == 12);
static_assert(offsetof(ZAAXPluginInformation, ReceivesMIDI) == 16);
static_assert(offsetof(ZAAXPluginInformation, SendsMIDI) == 17);

enum ZAAXField : int32_t {
  kZAAXFieldInput = 0,
  kZAAXFieldSideChain = 1,
  kZAAXFieldOutput = 2,
  kZAAXFieldLength = 3,
  kZAAXFieldBypass = 4,
  kZAAXFieldMIDIIn = 5,
  kZAAXFieldMIDIOut = 6,
  kZAAXFieldPrivate = 7,
  kZAAXFieldCount = 8,
};

inline constexpr int32_t kZAAXAmbisonicOffset = 36;

struct ZAAXEffectDefinition {
  // Effect identifier, effect and package name, and the MIDI input node's
  // name; the output node adds " Out".
  const char* name = "Solmerion";
  const char* manufacturer = "Dravenko";
  uint32_t packageVersion = 0x10500;
  uint32_t manufacturerId = aax::kManufacturerId;
  uint32_t productId = aax::kProductId;
  // Each component adds its offset to both.
  uint32_t pluginIdBase = aax::kManufacturerId;
  uint32_t secondIdBase = 0x32353F2B;

  aax::EffectParametersCreator createEffect = nullptr;
  aax::EffectGUICreator createGUI = nullptr;
  aax::ProcessProc process = nullptr;
  // Fills the information record the components are chosen from.
  void (*information)(ZAAXPluginInformation& record) = nullptr;
};

constexpr int32_t ZAAXComponentOffset(int32_t n) { return n * (n + 1) / 2 - 1; }

aax::Result ZAAXDescribeEffects(aax::ICollection* collection, const ZAAXEffectDefinition& definition);
void ZAAXDescribeEffect(aax::IEffectDescriptor* descriptor, const ZAAXPluginInformation& information,
                        const ZAAXEffectDefinition& definition);
void ZAAXDescribeComponent(aax::IEffectDescriptor* descriptor, const ZAAXPluginInformation& information,
                           int32_t inputs, int32_t outputs, int32_t offset, bool ambisonic,
                           const ZAAXEffectDefinition& definition);
