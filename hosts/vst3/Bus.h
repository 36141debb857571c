// Buses of a component and the lists that hold them by media type and
// direction.
//
//   Bus        name (cut to 127 units), bus type, flags and the active flag
//              (every bus starts inactive); GetInfo fills name, bus type,
//              flags and channel count
//   AudioBus   a bus whose channels are its speaker arrangement's set bits
//   EventBus   a bus with a fixed number of MIDI channels
//   BusList    the buses of one media type and direction in the order added
//     Add          takes ownership and answers the bus
//     At           null out of range
//     RemoveAll    destroys every bus
//     GetBusInfo   the bus's information with the list's media type and
//                  direction; kResultFalse out of range
//     ActivateBus  sets the active flag; kResultFalse out of range
//
// Used on the thread that drives the component, while processing is off.
#pragma once

#include <memory>
#include <vector>

#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"

namespace vst3 {

class Bus {
 public:
  Bus(const TChar* name, BusType busType, int32 flags);
  virtual ~Bus();

  const TChar* GetName() const { return name_; }
  void SetName(const TChar* name);
  BusType GetBusType() const { return busType_; }
  int32 GetFlags() const { return flags_; }
  bool IsActive() const { return active_; }
  void SetActive(bool state) { active_ = state; }

  virtual int32 GetChannelCount() const = 0;
  // Fills everything but the media type and direction, which the list knows.
  void GetInfo(BusInfo& info) const;

 private:
  String128 name_;
  BusType busType_;
  int32 flags_;
  bool active_ = false;
};

class AudioBus : public Bus {
 public:
  AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement);

  SpeakerArrangement GetArrangement() const { return arrangement_; }
  void SetArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }
  int32 GetChannelCount() const override { return SpeakerArr::getChannelCount(arrangement_); }

 private:
  SpeakerArrangement arrangement_;
};

class EventBus : public Bus {
 public:
  EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount);

  int32 GetChannelCount() const override { return channelCount_; }
  void SetChannelCount(int32 channelCount) { channelCount_ = channelCount; }

 private:
  int32 channelCount_;
};

class BusList {
 public:
  BusList(MediaType type, BusDirection direction) : type_(type), direction_(direction) {}

  MediaType GetType() const { return type_; }
  BusDirection GetDirection() const { return direction_; }

  Bus* Add(std::unique_ptr<Bus> bus);
  int32 Count() const { return static_cast<int32>(buses_.size()); }
  Bus* At(int32 index) const;
  void RemoveAll() { buses_.clear(); }

  tresult GetBusInfo(int32 index, BusInfo& info) const;
  tresult ActivateBus(int32 index, bool state);

 private:
  MediaType type_;
  BusDirection direction_;
  std::vector<std::unique_ptr<Bus>> buses_;
};

}  // namespace vst3
