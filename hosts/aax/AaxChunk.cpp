/*
 * Stores named numbers in the data part of a chunk and reads them back. AddDouble and AddInt32
 * append to one list in call order, and WriteChunk lays that list out packed, without padding.
 * ParseChunk walks the same layout with a bounds check ahead of every read. DataSize and
 * WriteChunk must agree byte for byte, because the host allocates the record from the first and
 * the second fills it unchecked.
 */
#include "hosts/aax/AaxChunk.h"

#include <cstring>

namespace aax {

void ChunkRecord::Resize(uint32_t dataBytes) {
  const size_t bytes = sizeof(ChunkHeader) + dataBytes;
  // Rounds up to whole 8-byte words: 10 data bytes make 66 with the header, so 9 words (72 bytes).
  // assign also zeroes the old content and may move the storage, so earlier Header and Data
  // pointers don't survive a Resize.
  words_.assign((bytes + 7) / 8, 0);
  Header()->size = dataBytes;
}

void ChunkParser::Add(const std::string& name, Type type, double real, int32_t integer) {
  // The 255-byte limit lets the name's length fit the single byte WriteChunk gives it.
  values_.push_back(Value{name.substr(0, 255), type, real, integer});
}

void ChunkParser::AddDouble(const std::string& name, double value) { Add(name, kDouble, value, 0); }
void ChunkParser::AddInt32(const std::string& name, int32_t value) { Add(name, kInt32, 0.0, value); }

bool ChunkParser::FindDouble(const std::string& name, double* value) const {
  for (const Value& v : values_)
    if (v.type == kDouble && v.name == name) {
      if (value) *value = v.real;
      return true;
    }
  return false;
}

bool ChunkParser::FindInt32(const std::string& name, int32_t* value) const {
  for (const Value& v : values_)
    if (v.type == kInt32 && v.name == name) {
      if (value) *value = v.integer;
      return true;
    }
  return false;
}

namespace {

// The hosts this layer serves are little-endian, like the stored form.
template <class T>
void Put(uint8_t*& out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}

template <class T>
bool Take(const uint8_t*& in, const uint8_t* end, T& value) {
  // Compares the bytes left instead of advancing first, so in never passes end.
  if (static_cast<size_t>(end - in) < sizeof value) return false;
  std::memcpy(&value, in, sizeof value);
  in += sizeof value;
  return true;
}

}  // namespace

uint32_t ChunkParser::DataSize() const {
  size_t bytes = sizeof(int32_t);
  // One double named "gain" needs 4 + 2 + 4 + 8 = 18 bytes.
  for (const Value& v : values_) bytes += 2 + v.name.size() + (v.type == kDouble ? sizeof(double) : sizeof(int32_t));
  return static_cast<uint32_t>(bytes);
}

Result ChunkParser::WriteChunk(ChunkHeader* chunk) const {
  if (!chunk) return kErrorNoObject;
  chunk->size = DataSize();
  uint8_t* out = ChunkData(chunk);
  Put(out, static_cast<int32_t>(values_.size()));
  for (const Value& v : values_) {
    Put(out, static_cast<uint8_t>(v.type));
    Put(out, static_cast<uint8_t>(v.name.size()));
    std::memcpy(out, v.name.data(), v.name.size());
    out += v.name.size();
    if (v.type == kDouble) {
      Put(out, v.real);
    } else {
      Put(out, v.integer);
    }
  }
  return kResultOk;
}

Result ChunkParser::ParseChunk(const ChunkHeader* chunk) {
  if (!chunk) return kErrorNoObject;
  const uint8_t* in = ChunkData(chunk);
  const uint8_t* end = in + chunk->size;
  int32_t count = 0;
  if (!Take(in, end, count) || count < 0) return kErrorChunkRejected;
  std::vector<Value> parsed;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t type = 0;
    uint8_t length = 0;
    if (!Take(in, end, type) || !Take(in, end, length)) return kErrorChunkRejected;
    if (type != kDouble && type != kInt32) return kErrorChunkRejected;
    // The length byte comes from the data, so it is checked before the string is built from it.
    if (static_cast<size_t>(end - in) < length) return kErrorChunkRejected;
    Value v{std::string(reinterpret_cast<const char*>(in), length), static_cast<Type>(type), 0.0, 0};
    in += length;
    const bool ok = v.type == kDouble ? Take(in, end, v.real) : Take(in, end, v.integer);
    if (!ok) return kErrorChunkRejected;
    parsed.push_back(std::move(v));
  }
  // Reached only when every value was read, which is how a rejected chunk leaves the old list
  // intact.
  values_ = std::move(parsed);
  return kResultOk;
}

}  // namespace aax
