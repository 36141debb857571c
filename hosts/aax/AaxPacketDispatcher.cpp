/*
 * Turns changed parameters into context-field packets. Registering and SetDirty only mark entries;
 * Dispatch later looks the parameter up by identifier, runs the entry's handler and posts the
 * bytes through the controller.
 */
#include "hosts/aax/AaxPacketDispatcher.h"

#include <cstring>
#include <utility>

namespace aax {

Result SingleValuePacket(const Parameter& parameter, Packet& packet) {
  const float value = static_cast<float>(parameter.NormalizedValue());
  std::memcpy(packet.data, &value, sizeof value);
  packet.size = sizeof value;
  return kResultOk;
}

Result PacketDispatcher::RegisterPacket(const char* parameterId, int32_t field, PacketHandler handler) {
  if (!parameterId) return kErrorNoObject;
  entries_.push_back(Entry{parameterId, field, std::move(handler), true});
  return kResultOk;
}

void PacketDispatcher::SetDirty(const char* parameterId) {
  if (!parameterId) return;
  for (Entry& e : entries_)
    if (e.id == parameterId) e.dirty = true;
}

Result PacketDispatcher::Dispatch() {
  Result first = kResultOk;
  for (Entry& e : entries_) {
    if (!e.dirty) continue;
    const Parameter* parameter = parameters_.GetParameterByID(e.id.c_str());
    Result result = kErrorNoObject;
    if (parameter) {
      Packet packet;
      packet.field = e.field;
      result = e.handler.Generate(*parameter, packet);
      // A packet is posted only when the handler succeeded, so a half-made payload never reaches
      // the host.
      if (result == kResultOk) result = controller_.PostPacket(e.field, packet.data, packet.size);
    }
    // The mark clears only after an accepted post. A failed entry is tried again on the next
    // Dispatch and does not hold up the entries after it.
    if (result == kResultOk) {
      e.dirty = false;
    } else if (first == kResultOk) {
      first = result;
    }
  }
  return first;
}

}  // namespace aax
