// The codecs' line reading and buffered writing over a stream.
//
//   ZReadBuffer   the source of ZCodec::ReadLine and ZCodec::ReadHeader: a
//                 block (1024 bytes unless told) refilled with ZStream::Read
//   ZWriteBuffer  the sink of ZCodec::WriteText, WriteLine and WriteHeader:
//                 a block handed to ZStream::Write when it holds its size
//                 less one byte (less two for UTF-16)
//
// Neither owns its stream. Whatever the stream raises passes through: a
// failing read is never taken for the end of the data, so a truncated or
// unreadable file cannot load as a complete one. Each buffer belongs to one
// caller at a time; both allocate their block, so not for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZCodec.h"

class ZStream;

class ZReadBuffer final : public ZCodecSource {
 public:
  static constexpr int32_t kDefaultBlockSize = 1024;

  explicit ZReadBuffer(ZStream& stream, int32_t blockSize = kDefaultBlockSize);

  int64_t ReadBytes(void* data, int64_t size) override;
  ZStream& Stream() const { return *stream_; }

 private:
  ZStream* stream_;
};

class ZWriteBuffer final : public ZCodecSink {
 public:
  static constexpr int32_t kDefaultBlockSize = 1024;

  explicit ZWriteBuffer(ZStream& stream, int32_t blockSize = kDefaultBlockSize);

  void WriteBytes(const void* data, int64_t size) override;
  // A text as bytes, for the document writers: a borrowed 8-bit literal as
  // its own bytes, any other text as UTF-8; with terminate a NUL follows.
  // Bytes that keep pending below the block's size are collected; others
  // go straight to the stream after the pending ones.
  void WriteUTF8(const ZString& text, bool terminate);
  // Hands the pending bytes to the stream (not ZStream::Flush). The owner
  // calls it at the end: destroying the buffer discards what is pending,
  // since a destructor cannot report a failing write.
  void Flush() { FlushPending(); }
  ZStream& Stream() const { return *stream_; }

 private:
  ZStream* stream_;
};
