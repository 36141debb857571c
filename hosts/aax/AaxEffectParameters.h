// The base of an effect's parameter object: the object a host creates
// through procedure 0 and talks to for parameters, chunks, notifications
// and set-up. A plug-in derives from it and overrides the host calls it
// answers itself; the base's handling is what an override falls back on.
//
// Host side:
//   Initialize(controller, transport)  binds both (either may be null; its
//                     calls then answer kErrorNoObject) and runs
//                     EffectInit, answering its result
//   Uninitialize      unbinds both
//   GeneratePackets   posts the changed registered packets (PacketDispatcher)
//   the virtual calls below, in the host interface's order
//
// Base handling of the virtual calls (an unknown identifier answers
// kErrorNoObject and leaves out-values unchanged):
//   HandleNotification            0, nothing done
//   GetParameterName              the registered name
//   GetParameterNameOfLength      the name cut to length bytes
//   QueryDefaultNormalized        the registered default
//   GetParameterStringFromValue   Parameter::ValueText
//   GetParameterNormalizedValue   the stored value
//   SetParameterNormalizedValue   stores the value (clamped), marks its
//                     packets changed and, for an automatable parameter,
//                     asks the host to set it (the host answers with
//                     UpdateParameterNormalizedValue); answers that request
//   SetParameterNormalizedRelative  current value + delta, through
//                     SetParameterNormalizedValue
//   UpdateParameterNormalizedValue  the host's settled value: stored
//                     (clamped), packets marked changed
//   InitFieldData     zeroes the block (a null block is left alone)
//   CountChunks       1: the base's chunk 'elck' of every registered value
//   ChunkIdAt         index 0 'elck'; any other 0 and kErrorNoSuchChunk
//   GetChunkSize, FillChunk, ApplyChunk   'elck' only, others
//                     kErrorNoSuchChunk; ApplyChunk hands each stored value
//                     of a registered parameter to
//                     SetParameterNormalizedValue, and a damaged chunk
//                     answers kErrorChunkRejected with nothing changed
//   EffectInit        0
//
// Plug-in side: TouchParameter and ReleaseParameter (the host's gesture
// requests, kErrorNoObject for an unknown identifier), Controller,
// Transport, Parameters, Packets.
//
// All calls but the transport's come on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxChunk.h"
#include "hosts/aax/AaxController.h"
#include "hosts/aax/AaxPacketDispatcher.h"
#include "hosts/aax/AaxParameterManager.h"
#include "hosts/aax/AaxString.h"
#include "hosts/aax/AaxTypes.h"

namespace aax {

class EffectParameters {
 public:
  EffectParameters();
  virtual ~EffectParameters();
  EffectParameters(const EffectParameters&) = delete;
  EffectParameters& operator=(const EffectParameters&) = delete;

  Result Initialize(IController* controller, ITransport* transport);
  Result Uninitialize();
  Result GeneratePackets() { return packets_.Dispatch(); }

  virtual Result HandleNotification(uint32_t type, const void* data, uint32_t size);
  virtual Result GetParameterName(const char* id, String* name);
  virtual Result GetParameterNameOfLength(const char* id, String* name, int32_t length);
  virtual Result QueryDefaultNormalized(const char* id, double* value);
  virtual Result GetParameterStringFromValue(const char* id, double value, String* text, int32_t maxLength);
  virtual Result GetParameterNormalizedValue(const char* id, double* value);
  virtual Result SetParameterNormalizedValue(const char* id, double value);
  virtual Result SetParameterNormalizedRelative(const char* id, double delta);
  virtual Result UpdateParameterNormalizedValue(const char* id, double value);
  virtual Result InitFieldData(int32_t field, void* block, uint32_t size);
  virtual Result CountChunks(int32_t* count);
  virtual Result ChunkIdAt(int32_t index, uint32_t* id);
  virtual Result GetChunkSize(uint32_t id, uint32_t* size);
  virtual Result FillChunk(uint32_t id, ChunkHeader* chunk);
  virtual Result ApplyChunk(uint32_t id, const ChunkHeader* chunk);
  virtual Result EffectInit();

  Result TouchParameter(const char* id);
  Result ReleaseParameter(const char* id);

  HostController& Controller() { return controller_; }
  HostTransport& Transport() { return transport_; }
  ParameterManager& Parameters() { return parameters_; }
  PacketDispatcher& Packets() { return packets_; }

 private:
  void FillBaseChunk(ChunkParser& parser) const;

  HostController controller_;
  HostTransport transport_;
  ParameterManager parameters_;
  PacketDispatcher packets_;
};

}  // namespace aax
