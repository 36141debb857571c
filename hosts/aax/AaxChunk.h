// Chunks: blocks of state that the host stores with a session.
//
// ChunkHeader is the host's chunk record: a 56-byte header (size, version,
// four identifiers, a 32-byte name) followed at ChunkData by `size` bytes.
// The host allocates the record from the size it was told just before, so
// a writer may fill that many bytes.
//
// ChunkRecord (a host's storage for one record): Resize(data bytes) makes
// room and sets the size field; Header, Data, Bytes.
//
// ChunkParser: named values (double or int32) in a chunk's data.
//   AddDouble, AddInt32   append; a name of more than 255 bytes is cut
//   FindDouble, FindInt32 the first value of that name and type; false
//                         when there is none (the out-value unchanged)
//   DataSize              the bytes WriteChunk will fill
//   WriteChunk            sets the record's size field and data
//   ParseChunk            replaces the values with the record's; damaged
//                         or truncated data answers kErrorChunkRejected
//                         and keeps the values there were
// Data form: int32 count, then per value: uint8 type (1 double, 2 int32),
// uint8 name length, the name bytes, the value (8 or 4 bytes), all
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/aax/AaxTypes.h"

namespace aax {

struct ChunkHeader {
  uint32_t size;
  int32_t version;
  uint32_t manufacturerId;
  uint32_t productId;
  uint32_t pluginId;
  uint32_t chunkId;
  char name[32];
};

static_assert(sizeof(ChunkHeader) == 56);
static_assert(offsetof(ChunkHeader, chunkId) == 20);
static_assert(offsetof(ChunkHeader, name) == 24);

inline uint8_t* ChunkData(ChunkHeader* chunk) { return reinterpret_cast<uint8_t*>(chunk) + sizeof(ChunkHeader); }
inline const uint8_t* ChunkData(const ChunkHeader* chunk) {
  return reinterpret_cast<const uint8_t*>(chunk) + sizeof(ChunkHeader);
}

class ChunkRecord {
 public:
  ChunkRecord() { Resize(0); }
  void Resize(uint32_t dataBytes);
  ChunkHeader* Header() { return reinterpret_cast<ChunkHeader*>(words_.data()); }
  const ChunkHeader* Header() const { return reinterpret_cast<const ChunkHeader*>(words_.data()); }
  uint8_t* Data() { return ChunkData(Header()); }

 private:
  std::vector<uint64_t> words_;  // 8-byte aligned, as hosts hand records
};

class ChunkParser {
 public:
  void Clear() { values_.clear(); }
  void AddDouble(const std::string& name, double value);
  void AddInt32(const std::string& name, int32_t value);
  bool FindDouble(const std::string& name, double* value) const;
  bool FindInt32(const std::string& name, int32_t* value) const;
  int32_t NumValues() const { return static_cast<int32_t>(values_.size()); }

  uint32_t DataSize() const;
  Result WriteChunk(ChunkHeader* chunk) const;
  Result ParseChunk(const ChunkHeader* chunk);

 private:
  enum Type : uint8_t { kDouble = 1, kInt32 = 2 };
  struct Value {
    std::string name;
    Type type;
    double real;
    int32_t integer;
  };
  void Add(const std::string& name, Type type, double real, int32_t integer);

  std::vector<Value> values_;
};

}  // namespace aax
