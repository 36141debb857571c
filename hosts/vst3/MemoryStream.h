// A growable in-memory byte stream, for state handed to and taken from a
// component without a host.
//
//   read        copies up to numBytes from the position; 0 at the end
//   write       writes at the position, growing the stream; a position
//               past the end fills the gap with zeros
//   seek        from the start, the position or the end; a target before
//               the start is refused and the position stays
//   tell        the position
//   getStreamSize, setStreamSize (ISizeableStream): the byte count; the
//               position is not moved
//   Bytes, Size the contents
//
// Negative counts, a null buffer with a count and null out-pointers where
// a value must go answer kInvalidArgument; the optional count pointers of
// read, write and seek may be null. A failed allocation answers
// kOutOfMemory. Lookup: IBStream, ISizeableStream, then FObject's.
#pragma once

#include <vector>

#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3Stream.h"

namespace vst3 {

class MemoryStream : public FObject, public IBStream, public ISizeableStream {
 public:
  MemoryStream() = default;
  // Starts with a copy of the bytes, positioned at the start.
  MemoryStream(const void* bytes, int64 size);

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;
  tresult getStreamSize(int64& size) override;
  tresult setStreamSize(int64 size) override;

  const uint8* Bytes() const { return bytes_.data(); }
  int64 Size() const { return static_cast<int64>(bytes_.size()); }

  const char* ClassName() const override { return "MemoryStream"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 private:
  std::vector<uint8> bytes_;
  int64 position_ = 0;
};

}  // namespace vst3
