// A small effect built on the AAX layer the way the plug-in's adapter uses
// it: a bypass parameter and `count` continuous parameters named "0", "1",
// ...; a bypass packet on context field 4; its own state chunk 'Vorq'; the
// instance pointer in the private data of field 7; a processing procedure
// that applies parameter 0 as a gain and echoes incoming MIDI one sample
// later.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/aax/AaxDescription.h"
#include "hosts/aax/AaxEffectParameters.h"
#include "hosts/aax/AaxMidi.h"

namespace aaxtest {

inline constexpr const char* kBypassId = "MasterBypassID";

enum Field : int32_t {
  kFieldInput = 0,
  kFieldSideChain = 1,
  kFieldOutput = 2,
  kFieldLength = 3,
  kFieldBypass = 4,
  kFieldMidiIn = 5,
  kFieldMidiOut = 6,
  kFieldPrivate = 7,
  kFieldCount = 8,
};

class TestEffect : public aax::EffectParameters {
 public:
  explicit TestEffect(int32_t count = 3);

  aax::Result EffectInit() override;
  aax::Result UpdateParameterNormalizedValue(const char* id, double value) override;
  aax::Result SetParameterNormalizedValue(const char* id, double value) override;
  aax::Result InitFieldData(int32_t field, void* block, uint32_t size) override;
  aax::Result CountChunks(int32_t* count) override;
  aax::Result ChunkIdAt(int32_t index, uint32_t* id) override;
  aax::Result GetChunkSize(uint32_t id, uint32_t* size) override;
  aax::Result FillChunk(uint32_t id, aax::ChunkHeader* chunk) override;
  aax::Result ApplyChunk(uint32_t id, const aax::ChunkHeader* chunk) override;

  // The plug-in side's automation send: its own value first, then the
  // host, with the echo ignored while the send runs.
  aax::Result Send(int32_t index, double value);

  static void ProcessCallback(const aax::ContextRecord* first, const aax::ContextRecord* last);
  void Process(aax::ContextRecord record);

  std::vector<double> values;
  bool bypass = false;
  float sampleRate = 0.0f;
  int32_t inputChannels = 0;
  int32_t outputChannels = 0;
  int32_t latency = 64;
  int32_t processed = 0;
  std::atomic<int32_t> sending{0};

 private:
  int32_t IndexOf(const char* id) const;
};

}  // namespace aaxtest
