// Text written through a codec into a stream, buffered in a 1024-byte block.
#pragma once

#include "core/ZCodec.h"
#include "core/ZString.h"
#include "system/ZCodecLines.h"

class ZStream;

class ZTextWriter {
 public:
  ZTextWriter(ZStream& stream, const ZCodec& codec);
  // Hands the pending bytes to the stream. A failing write cannot be
  // reported from here and is dropped: writers that must know call Flush.
  ~ZTextWriter();
  ZTextWriter(const ZTextWriter&) = delete;
  ZTextWriter& operator=(const ZTextWriter&) = delete;

  void Write(const ZString& text) { codec_->WriteText(buffer_, text); }
  // The text and a line feed.
  void WriteLine(const ZString& text) { codec_->WriteLine(buffer_, text); }
  // Hands the pending bytes to the stream; raises what the stream raises.
  void Flush() { buffer_.Flush(); }

  ZStream& Stream() const { return buffer_.Stream(); }

 private:
  ZWriteBuffer buffer_;
  const ZCodec* codec_;
};
