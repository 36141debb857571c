// Packets: how parameter values reach the processing context. A packet
// registered for a parameter is made by its handler whenever the parameter
// changed, and posted through the controller to the context field it names;
// the host then hands the field's newest packet to each processing call.
//
//   Packet              up to 8 payload bytes for one context field
//   PacketHandler       wraps a generator; one without a generator
//                       answers kErrorNoObject and makes nothing
//   SingleValuePacket   the generator for a 4-byte port: the parameter's
//                       normalized value as a 32-bit float
//   PacketDispatcher    RegisterPacket(parameter id, field, handler)
//                       (a null id is refused with kErrorNoObject; a new
//                       registration starts changed, so the first Dispatch
//                       posts it); SetDirty(id) marks every registration
//                       of the parameter; Dispatch makes and posts the
//                       changed ones in registration order and answers the
//                       first failure (a failed one stays changed)
//
// Registration and dispatch run on the host's user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/aax/AaxController.h"
#include "hosts/aax/AaxParameterManager.h"
#include "hosts/aax/AaxTypes.h"

namespace aax {

struct Packet {
  int32_t field = 0;
  uint32_t size = 0;
  alignas(8) uint8_t data[8] = {};
};

class PacketHandler {
 public:
  using Generator = std::function<Result(const Parameter& parameter, Packet& packet)>;

  PacketHandler() = default;
  explicit PacketHandler(Generator generator) : generator_(std::move(generator)) {}

  Result Generate(const Parameter& parameter, Packet& packet) const {
    return generator_ ? generator_(parameter, packet) : kErrorNoObject;
  }

 private:
  Generator generator_;
};

Result SingleValuePacket(const Parameter& parameter, Packet& packet);

class PacketDispatcher {
 public:
  PacketDispatcher(const ParameterManager& parameters, HostController& controller)
      : parameters_(parameters), controller_(controller) {}

  Result RegisterPacket(const char* parameterId, int32_t field, PacketHandler handler);
  void SetDirty(const char* parameterId);
  Result Dispatch();
  int32_t NumRegistrations() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    std::string id;
    int32_t field;
    PacketHandler handler;
    bool dirty;
  };

  const ParameterManager& parameters_;
  HostController& controller_;
  std::vector<Entry> entries_;
};

}  // namespace aax
