// Stream-backed source and sink of the text codecs.
#include "system/ZCodecLines.h"

#include <cstring>

#include "core/ZUTF8.h"
#include "system/ZStream.h"

ZReadBuffer::ZReadBuffer(ZStream& stream, int32_t blockSize) : ZCodecSource(blockSize), stream_(&stream) {}

int64_t ZReadBuffer::ReadBytes(void* data, int64_t size) { return stream_->Read(data, size); }

ZWriteBuffer::ZWriteBuffer(ZStream& stream, int32_t blockSize) : ZCodecSink(blockSize), stream_(&stream) {}

void ZWriteBuffer::WriteBytes(const void* data, int64_t size) { stream_->Write(data, size); }

void ZWriteBuffer::WriteUTF8(const ZString& text, bool terminate) {
  // Declared outside the branch because bytes points into it until the end of the method.
  ZBuffer converted;
  const void* bytes;
  int64_t count;
  if (text.IsLiteral()) {
    bytes = text.Data8();
    // The extra byte is read from just behind the literal's characters.
    count = text.Length() + (terminate ? 1 : 0);
  } else {
    converted = ConvertToUTF8(text, terminate);
    bytes = converted.Data();
    count = converted.Size();
  }
  if (count <= 0) return;
  // With a block of 1024 and 1000 pending, 23 bytes are collected and 24 are not.
  if (pending + count < BlockSize()) {
    std::memcpy(BlockData() + pending, bytes, static_cast<size_t>(count));
    pending += static_cast<int32_t>(count);
    return;
  }
  // Pending bytes must go first to keep the output in order.
  FlushPending();
  stream_->Write(bytes, count);
}
