// Stream-backed source and sink of the text codecs.
#include "system/ZCodecLines.h"

#include "system/ZStream.h"

ZReadBuffer::ZReadBuffer(ZStream& stream, int32_t blockSize) : ZCodecSource(blockSize), stream_(&stream) {}

int64_t ZReadBuffer::ReadBytes(void* data, int64_t size) { return stream_->Read(data, size); }

ZWriteBuffer::ZWriteBuffer(ZStream& stream, int32_t blockSize) : ZCodecSink(blockSize), stream_(&stream) {}

void ZWriteBuffer::WriteBytes(const void* data, int64_t size) { stream_->Write(data, size); }
