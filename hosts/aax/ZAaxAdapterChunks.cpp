// The AAX adapter's chunks: the base's parameter chunk 'elck' and the
// plug-in's own state in 'Vorq'.
#include <cstring>

#include "core/ZBuffer.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxGuarded.h"
#include "plugin/ZAudioPlugin.h"

aax::Result ZAudioPluginAAXAdapter::CountChunks(int32_t* count) {
  ZHostCallGuard ui(LinkedPlugin());
  if (count == nullptr) return aax::kErrorNoObject;
  *count = baseChunkCount_ + 1;
  return aax::kResultOk;
}

aax::Result ZAudioPluginAAXAdapter::ChunkIdAt(int32_t index, uint32_t* id) {
  ZHostCallGuard ui(LinkedPlugin());
  if (id == nullptr) return aax::kErrorNoObject;
  if (index == baseChunkCount_) {
    *id = aax::kStateChunkId;
    return aax::kResultOk;
  }
  if (index >= 0 && index < baseChunkCount_) return EffectParameters::ChunkIdAt(index, id);
  *id = 0;
  return aax::kErrorNoSuchChunk;
}

// A save that fails part-way leaves the buffer empty: the host never gets a
// partial chunk as if it were the state.
bool ZAudioPluginAAXAdapter::SaveIntoBuffer() {
  chunkBuffer_.Clear();
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr || !plugin->SaveChunk(chunkBuffer_) || chunkBuffer_.GetSize() > UINT32_MAX) {
    chunkBuffer_.Clear();
    return false;
  }
  return true;
}

aax::Result ZAudioPluginAAXAdapter::GetChunkSize(uint32_t id, uint32_t* size) {
  ZHostCallGuard ui(LinkedPlugin());
  if (id != aax::kStateChunkId) return EffectParameters::GetChunkSize(id, size);
  return zaax::Guarded("ZAudioPluginAAXAdapter::GetChunkSize", [&] {
    if (size == nullptr) return aax::kErrorNoObject;
    if (!SaveIntoBuffer()) return aax::kErrorNoObject;
    *size = static_cast<uint32_t>(chunkBuffer_.GetSize());
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::FillChunk(uint32_t id, aax::ChunkHeader* chunk) {
  ZHostCallGuard ui(LinkedPlugin());
  if (id != aax::kStateChunkId) return EffectParameters::FillChunk(id, chunk);
  return zaax::Guarded("ZAudioPluginAAXAdapter::FillChunk", [&] {
    if (chunk == nullptr) return aax::kErrorNoObject;
    if (chunkBuffer_.GetSize() == 0 && !SaveIntoBuffer()) return aax::kErrorNoObject;
    const int64_t bytes = chunkBuffer_.GetSize();
    // The record holds as much as its size field says (the host made it
    // from the size it was told); a state that grew since is not cut short.
    if (bytes > static_cast<int64_t>(chunk->size)) {
      chunkBuffer_.Clear();
      return aax::kErrorNoObject;
    }
    chunkBuffer_.Seek(0, 0);
    chunk->size = static_cast<uint32_t>(bytes);
    chunkBuffer_.Read(aax::ChunkData(chunk), bytes);
    chunkBuffer_.Clear();
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::ApplyChunk(uint32_t id, const aax::ChunkHeader* chunk) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kSettle);
  if (id != aax::kStateChunkId) return EffectParameters::ApplyChunk(id, chunk);
  return zaax::Guarded("ZAudioPluginAAXAdapter::ApplyChunk", [&] {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr || chunk == nullptr) return aax::kErrorNoObject;
    ZBuffer bytes;
    bytes.Attach(aax::ChunkData(chunk), chunk->size);
    return plugin->LoadChunk(bytes) ? aax::kResultOk : aax::kErrorChunkRejected;
  });
}
