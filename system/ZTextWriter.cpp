#include "system/ZTextWriter.h"

ZTextWriter::ZTextWriter(ZStream& stream, const ZCodec& codec) : buffer_(stream), codec_(&codec) {}

ZTextWriter::~ZTextWriter() {
  try {
    buffer_.Flush();
  } catch (...) {
    // A destructor cannot report it; see Flush.
  }
}
