/*
 * Bus keeps what audio and event buses share, and the subclasses supply the channel count through
 * a virtual call. BusList sends its lookups by index through At, which holds the range check, then
 * adds its own media type and direction to what the bus reports.
 */
#include "hosts/vst3/Bus.h"

#include <cstring>

#include "hosts/vst3/Vst3String.h"

namespace vst3 {

Bus::Bus(const TChar* name, BusType busType, int32 flags) : busType_(busType), flags_(flags) {
  CopyString16(name_, 128, name);
}

Bus::~Bus() = default;

void Bus::SetName(const TChar* name) { CopyString16(name_, 128, name); }

void Bus::GetInfo(BusInfo& info) const {
  info.channelCount = GetChannelCount();
  std::memcpy(info.name, name_, sizeof name_);
  info.busType = busType_;
  info.flags = static_cast<uint32>(flags_);
}

AudioBus::AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement)
    : Bus(name, busType, flags), arrangement_(arrangement) {}

EventBus::EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount)
    : Bus(name, busType, flags), channelCount_(channelCount) {}

Bus* BusList::Add(std::unique_ptr<Bus> bus) {
  if (!bus) return nullptr;
  // The vector holds pointers, so a bus stays at its address when the vector grows. The returned
  // pointer is borrowed and ends with RemoveAll or the list.
  buses_.push_back(std::move(bus));
  return buses_.back().get();
}

Bus* BusList::At(int32 index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return buses_[static_cast<size_t>(index)].get();
}

tresult BusList::GetBusInfo(int32 index, BusInfo& info) const {
  const Bus* bus = At(index);
  // A bad index leaves info unwritten.
  if (bus == nullptr) return kResultFalse;
  info.mediaType = type_;
  info.direction = direction_;
  bus->GetInfo(info);
  return kResultTrue;
}

tresult BusList::ActivateBus(int32 index, bool state) {
  Bus* bus = At(index);
  if (bus == nullptr) return kResultFalse;
  bus->SetActive(state);
  return kResultTrue;
}

}  // namespace vst3
