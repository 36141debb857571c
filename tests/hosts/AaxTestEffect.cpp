/*
 * Implements an effect that keeps its own copy of each value in values and bypass, beside the
 * Parameter objects of the base, and processes audio from those copies. EffectInit registers the
 * parameters and the bypass packet and reads the host's formats, so it has to run before anything
 * else is useful. Host changes come in through the overridden update and set calls, while Send
 * carries a change out to the host and raises a counter that keeps the echo away from the copies.
 * InitFieldData leaves the instance pointer in the host's private block, and ProcessCallback reads
 * it back to find the effect for each record.
 */
#include "AaxTestEffect.h"

#include <cstring>
#include <memory>

#include "hosts/aax/AaxConstants.h"

namespace aaxtest {

using namespace aax;

// Every value starts at 0.25, which EffectInit also passes on as the parameter's default.
TestEffect::TestEffect(int32_t count) : values(static_cast<size_t>(count), 0.25) {}

// Turns a decimal identifier into an index into values, or -1 for null, empty, non-digit or
// out-of-range text. With three values "2" gives 2, while "12" and the bypass identifier give -1.
int32_t TestEffect::IndexOf(const char* id) const {
  if (!id || !*id) return -1;
  int32_t index = 0;
  for (const char* c = id; *c; ++c) {
    // The bound is tested before the multiplication, so index reaches at most 1000009 and cannot
    // overflow.
    if (*c < '0' || *c > '9' || index > 100000) return -1;
    index = index * 10 + (*c - '0');
  }
  return index < static_cast<int32_t>(values.size()) ? index : -1;
}

Result TestEffect::EffectInit() {
  Controller().GetSampleRate(&sampleRate);
  auto bypassParameter = std::make_unique<Parameter>(kBypassId, "Master Bypass", 0.0, true);
  bypassParameter->SetStateTexts({"bypass", "on"});
  Parameters().AddParameter(std::move(bypassParameter));
  for (size_t i = 0; i < values.size(); ++i) {
    auto p = std::make_unique<Parameter>(std::to_string(i), "Param " + std::to_string(i), values[i], true);
    // Parameter 1 is the one stepped parameter, so that tests have both kinds at hand.
    if (i == 1) {
      p->SetNumberOfSteps(5);
      p->SetType(kParameterDiscrete);
    }
    Parameters().AddParameter(std::move(p));
  }
  Packets().RegisterPacket(kBypassId, kFieldBypass, PacketHandler(SingleValuePacket));
  // Both start at kStemNone because a failed query leaves its argument untouched.
  StemFormat in = kStemNone;
  StemFormat out = kStemNone;
  Controller().GetInputStemFormat(&in);
  Controller().GetOutputStemFormat(&out);
  inputChannels = StemChannelCount(in);
  outputChannels = StemChannelCount(out);
  return Controller().SetSignalLatency(latency);
}

Result TestEffect::UpdateParameterNormalizedValue(const char* id, double value) {
  const Result base = EffectParameters::UpdateParameterNormalizedValue(id, value);
  // During a send the base has already seen the echoed value, but values and bypass are left as
  // Send set them.
  if (sending.load() > 0) return kResultOk;
  const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  if (id && std::strcmp(id, kBypassId) == 0) {
    bypass = v >= 0.5;
  } else if (const int32_t i = IndexOf(id); i >= 0) {
    values[static_cast<size_t>(i)] = v;
  }
  return base;
}

// Stores without calling the base, so no automation request goes to the host. An unknown
// identifier changes nothing and still answers kResultOk.
Result TestEffect::SetParameterNormalizedValue(const char* id, double value) {
  const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  if (id && std::strcmp(id, kBypassId) == 0) {
    bypass = v >= 0.5;
    return kResultOk;
  }
  if (Parameter* p = Parameters().GetParameterByID(id)) p->SetValueWithFloat(static_cast<float>(v));
  if (const int32_t i = IndexOf(id); i >= 0) values[static_cast<size_t>(i)] = v;
  return kResultOk;
}

// The index must be valid for values; it is not checked here.
Result TestEffect::Send(int32_t index, double value) {
  values[static_cast<size_t>(index)] = value;
  // A counter instead of a flag, so that overlapping sends keep the echo ignored until the last
  // one has finished.
  sending.fetch_add(1);
  // Names the base explicitly: the virtual call would end in the override above, which never asks
  // the host.
  const Result r = EffectParameters::SetParameterNormalizedValue(std::to_string(index).c_str(), value);
  sending.fetch_sub(1);
  return r;
}

Result TestEffect::InitFieldData(int32_t field, void* block, uint32_t size) {
  // The block must have room for a pointer; bytes beyond it are zeroed. Other fields are left as
  // they are.
  if (field == kFieldPrivate && block && size >= sizeof(TestEffect*)) {
    std::memset(block, 0, size);
    TestEffect* self = this;
    std::memcpy(block, &self, sizeof self);
  }
  return kResultOk;
}

Result TestEffect::CountChunks(int32_t* count) {
  const Result r = EffectParameters::CountChunks(count);
  if (r == kResultOk) *count += 1;
  return r;
}

Result TestEffect::ChunkIdAt(int32_t index, uint32_t* id) {
  // The index is fixed at 1, which relies on the base reporting exactly one chunk of its own at
  // index 0.
  if (index == 1 && id) {
    *id = kStateChunkId;
    return kResultOk;
  }
  return EffectParameters::ChunkIdAt(index, id);
}

Result TestEffect::GetChunkSize(uint32_t id, uint32_t* size) {
  if (id != kStateChunkId) return EffectParameters::GetChunkSize(id, size);
  *size = static_cast<uint32_t>(values.size() * sizeof(double));
  return kResultOk;
}

Result TestEffect::FillChunk(uint32_t id, ChunkHeader* chunk) {
  if (id != kStateChunkId) return EffectParameters::FillChunk(id, chunk);
  chunk->size = static_cast<uint32_t>(values.size() * sizeof(double));
  // The caller must have reserved the size that GetChunkSize gives behind the header, 24 bytes for
  // three values.
  std::memcpy(ChunkData(chunk), values.data(), chunk->size);
  return kResultOk;
}

Result TestEffect::ApplyChunk(uint32_t id, const ChunkHeader* chunk) {
  if (id != kStateChunkId) return EffectParameters::ApplyChunk(id, chunk);
  // Checked before copying, so a chunk made for another number of parameters leaves values
  // unchanged.
  if (chunk->size != values.size() * sizeof(double)) return kErrorChunkRejected;
  std::memcpy(values.data(), ChunkData(chunk), chunk->size);
  return kResultOk;
}

void TestEffect::ProcessCallback(const ContextRecord* first, const ContextRecord* last) {
  for (const ContextRecord* r = first; r != last; ++r) {
    TestEffect* effect = nullptr;
    // The block holds the bytes of the pointer and not the effect, hence the copy, which mirrors
    // InitFieldData.
    std::memcpy(&effect, ContextField<void>(*r, kFieldPrivate), sizeof effect);
    effect->Process(*r);
  }
}

void TestEffect::Process(ContextRecord record) {
  ++processed;
  const int32_t n = *ContextField<const int32_t>(record, kFieldLength);
  float* const* in = ContextField<float* const>(record, kFieldInput);
  float* const* out = ContextField<float* const>(record, kFieldOutput);
  const float gain = bypass ? 1.0f : static_cast<float>(values[0]);
  // Input is read with the output's channel index, so a non-null input needs at least as many
  // channels as the output. A null input gives silence.
  for (int32_t c = 0; c < outputChannels; ++c)
    for (int32_t i = 0; i < n; ++i) out[c][i] = in ? in[c][i] * gain : 0.0f;
  auto* midiIn = ContextField<const IMidiInputNode>(record, kFieldMidiIn);
  auto* midiOut = ContextField<IMidiOutputNode>(record, kFieldMidiOut);
  if (!midiIn || !midiOut) return;
  const MidiStream* stream = midiIn->GetNodeBuffer();
  for (uint32_t i = 0; i < stream->count; ++i) {
    // The stream is read-only, so the timestamp is moved on a copy.
    MidiPacket echo = stream->packets[i];
    echo.timestamp += 1;
    midiOut->PostPacket(echo);
  }
}

}  // namespace aaxtest
