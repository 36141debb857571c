/*
 * Answers a host's parameter and chunk calls from the registered parameters. A changed value is
 * stored first, then its packets are marked, and GeneratePackets posts them later. A set from the
 * plug-in or from a chunk also goes out to the host as a request, while an update from the host
 * ends here. Saving and restoring go through ChunkParser, with each normalized value filed under
 * its parameter's identifier.
 */
#include "hosts/aax/AaxEffectParameters.h"

#include <cstring>

#include "hosts/aax/AaxConstants.h"

namespace aax {

// The dispatcher is handed two other members; both are declared ahead of packets_ in the class, so
// they are constructed by then. Keep that order.
EffectParameters::EffectParameters() : packets_(parameters_, controller_) {}

EffectParameters::~EffectParameters() = default;

Result EffectParameters::Initialize(IController* controller, ITransport* transport) {
  controller_.Bind(controller);
  transport_.Bind(transport);
  // Both handles are bound by now, so an override of EffectInit can already call the host.
  return EffectInit();
}

Result EffectParameters::Uninitialize() {
  controller_.Bind(nullptr);
  transport_.Bind(nullptr);
  return kResultOk;
}

Result EffectParameters::HandleNotification(uint32_t, const void*, uint32_t) { return kResultOk; }

Result EffectParameters::GetParameterName(const char* id, String* name) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p || !name) return kErrorNoObject;
  name->Set(p->Name().c_str());
  return kResultOk;
}

Result EffectParameters::GetParameterNameOfLength(const char* id, String* name, int32_t length) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p || !name) return kErrorNoObject;
  // A zero or negative length gives an empty name; without this test a negative one would turn
  // into a huge size_t and keep the whole name.
  const size_t keep = length <= 0 ? 0 : static_cast<size_t>(length);
  name->Set(p->Name().substr(0, keep).c_str());
  return kResultOk;
}

Result EffectParameters::QueryDefaultNormalized(const char* id, double* value) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p || !value) return kErrorNoObject;
  *value = p->DefaultNormalized();
  return kResultOk;
}

Result EffectParameters::GetParameterStringFromValue(const char* id, double value, String* text, int32_t maxLength) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p || !text) return kErrorNoObject;
  text->Set(p->ValueText(value, maxLength).c_str());
  return kResultOk;
}

Result EffectParameters::GetParameterNormalizedValue(const char* id, double* value) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p || !value) return kErrorNoObject;
  *value = p->NormalizedValue();
  return kResultOk;
}

Result EffectParameters::SetParameterNormalizedValue(const char* id, double value) {
  Parameter* p = parameters_.GetParameterByID(id);
  if (!p) return kErrorNoObject;
  p->SetNormalizedValue(value);
  packets_.SetDirty(id);
  if (!p->Automatable()) return kResultOk;
  // Sends the value read back from the parameter rather than the argument, so the host is asked
  // for what was really stored.
  return controller_.PostSetValueRequest(id, p->NormalizedValue());
}

Result EffectParameters::SetParameterNormalizedRelative(const char* id, double delta) {
  const Parameter* p = parameters_.GetParameterByID(id);
  if (!p) return kErrorNoObject;
  // Goes through the virtual setter, so a subclass that overrides it sees relative changes too:
  // 0.5 with a delta of 0.25 arrives there as 0.75.
  return SetParameterNormalizedValue(id, p->NormalizedValue() + delta);
}

Result EffectParameters::UpdateParameterNormalizedValue(const char* id, double value) {
  Parameter* p = parameters_.GetParameterByID(id);
  if (!p) return kErrorNoObject;
  p->SetNormalizedValue(value);
  packets_.SetDirty(id);
  // No request is posted here: the host answers a set-value request with this very call, so
  // posting another could go round without end.
  return kResultOk;
}

Result EffectParameters::InitFieldData(int32_t, void* block, uint32_t size) {
  if (block) std::memset(block, 0, size);
  return kResultOk;
}

Result EffectParameters::CountChunks(int32_t* count) {
  if (!count) return kErrorNoObject;
  *count = 1;
  return kResultOk;
}

Result EffectParameters::ChunkIdAt(int32_t index, uint32_t* id) {
  if (!id) return kErrorNoObject;
  if (index != 0) {
    *id = 0;
    return kErrorNoSuchChunk;
  }
  *id = kBaseChunkId;
  return kResultOk;
}

void EffectParameters::FillBaseChunk(ChunkParser& parser) const {
  for (int32_t i = 0; i < parameters_.NumParameters(); ++i) {
    const Parameter* p = parameters_.GetParameter(i);
    // Filed by identifier, not by position, so a stored chunk still fits after parameters are
    // registered in another order.
    parser.AddDouble(p->Identifier(), p->NormalizedValue());
  }
}

Result EffectParameters::GetChunkSize(uint32_t id, uint32_t* size) {
  if (id != kBaseChunkId) return kErrorNoSuchChunk;
  if (!size) return kErrorNoObject;
  ChunkParser parser;
  // Every entry is a double, so the size depends on the identifiers alone. Values may change
  // between this call and FillChunk without altering it, but registering a parameter in between
  // would.
  FillBaseChunk(parser);
  *size = parser.DataSize();
  return kResultOk;
}

Result EffectParameters::FillChunk(uint32_t id, ChunkHeader* chunk) {
  if (id != kBaseChunkId) return kErrorNoSuchChunk;
  ChunkParser parser;
  FillBaseChunk(parser);
  return parser.WriteChunk(chunk);
}

Result EffectParameters::ApplyChunk(uint32_t id, const ChunkHeader* chunk) {
  if (id != kBaseChunkId) return kErrorNoSuchChunk;
  ChunkParser parser;
  // The whole chunk is parsed before the first set, so a damaged one can't leave the parameters
  // half restored.
  const Result parsed = parser.ParseChunk(chunk);
  if (parsed != kResultOk) return parsed;
  // Identifiers are copied first: a set may change the registrations.
  std::vector<std::string> ids;
  for (int32_t i = 0; i < parameters_.NumParameters(); ++i) ids.push_back(parameters_.GetParameter(i)->Identifier());
  for (const std::string& pid : ids) {
    double value = 0.0;
    // A parameter the chunk doesn't hold keeps its present value, and stored names that aren't
    // registered are passed over. The result of each set is not looked at, so one that fails
    // doesn't stop the rest.
    if (parser.FindDouble(pid, &value)) SetParameterNormalizedValue(pid.c_str(), value);
  }
  return kResultOk;
}

Result EffectParameters::EffectInit() { return kResultOk; }

Result EffectParameters::TouchParameter(const char* id) {
  // Tests the identifier here, so the host gets gesture requests only for registered parameters.
  if (!parameters_.GetParameterByID(id)) return kErrorNoObject;
  return controller_.PostTouchRequest(id);
}

Result EffectParameters::ReleaseParameter(const char* id) {
  if (!parameters_.GetParameterByID(id)) return kErrorNoObject;
  return controller_.PostReleaseRequest(id);
}

}  // namespace aax
