// The processor component and its bus records.
//
//   IComponent   (after IPluginBase) getControllerClassId, setIoMode,
//                getBusCount, getBusInfo, getRoutingInfo, activateBus,
//                setActive, setState, getState
//   BusInfo      media type, direction, channel count, name, bus type, flags
//   RoutingInfo  media type, bus index, channel (-1 = all)
//   MediaTypes, BusDirections, BusTypes, IoModes
//
// Main buses come before aux buses; every bus starts inactive and the host
// should activate those flagged kDefaultActive.
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3PluginBase.h"

namespace vst3 {

class IBStream;

enum MediaTypes : int32 { kAudio = 0, kEvent = 1, kNumMediaTypes = 2 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };

  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;  // an event bus: its number of MIDI channels
  String128 name;
  BusType busType;
  uint32 flags;
};
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, direction) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12);
static_assert(offsetof(RoutingInfo, busIndex) == 4);
static_assert(offsetof(RoutingInfo, channel) == 8);

class IComponent : public IPluginBase {
 public:
  static constexpr Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};

  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
};

}  // namespace vst3
