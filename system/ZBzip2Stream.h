// A filter stream in the bzip2 format.
//
// A compressing stream compresses what is written to it into the inner
// stream (block size from the quality as for the zlib stream, work factor
// 30); a decompressing one decompresses what it reads from the inner stream
// (normal, not small, memory mode). The filter holds a pointer to the inner
// stream, never its bytes, and neither owns nor closes it.
//
// Writing: Open(inner, true, quality), Write..., Finish, then Close or
// destroy. Reading: Open(inner, false, quality), Read... until it returns
// less than asked or IsEnd, then Close or destroy.
//
// Buffers live in the object (4096 bytes for input, 16384 for output): after
// Open nothing allocates. One thread at a time.
//
// Errors:
//   "Could not initialize deflating." / "Could not initialize inflating."
//       (257); a quality of 10 or less gives block size 0, which bzip2
//       rejects, so such a compressing Open raises
//   "Source compressed stream has invalid content." (256 damaged data;
//       0 when the compressed data stops before its end)
//   "Data could not be compressed." (256 while writing, 0 while finishing;
//       256 also for Write on a stream that is not compressing)
//   "BZIP2 stream has not been terminated." (256) Close before Finish
#pragma once

#include <cstdint>

#include "system/ZStream.h"

class ZBzip2Stream : public ZStream {
 public:
  static constexpr int32_t kReadBufferBytes = 4096;
  static constexpr int32_t kWriteBufferBytes = 16384;

  // Unattached: no inner stream, no coder.
  ZBzip2Stream();
  // Releases the coder without raising (an unfinished compressing stream is
  // dropped) and forgets the inner stream.
  ~ZBzip2Stream() override;

  // Closes first (which raises for an unfinished compressing stream), then
  // attaches inner and makes the coder with block size
  // ZZlibStream::LevelFromQuality(quality). A null inner leaves the stream
  // unattached; a failed initialisation raises and leaves it unattached.
  void Open(ZStream* inner, bool compress, int32_t quality);
  // Completes the compressed data and ends the coder; once, after the last
  // Write. Does nothing on a stream that is not compressing.
  virtual void Finish();
  // Ends a decompressing coder and detaches. A compressing stream that was
  // not finished raises "BZIP2 stream has not been terminated." and stays
  // attached. Nothing happens on an unattached stream.
  virtual void Close();

  // The inner stream (null when unattached).
  ZStream* GetSubStream() override;
  // Compresses size bytes; nothing for size <= 0.
  void Write(const void* data, int64_t size) override;
  // Decompresses up to size bytes; fewer (possibly 0) once the end of the
  // compressed data is met. Returns 0 on a stream that is not decompressing.
  int64_t Read(void* buffer, int64_t size) override;
  // Uncompressed bytes written or delivered since Open.
  int64_t GetPosition() override;
  // Flushes the inner stream; the coder keeps what it holds.
  void Flush() override;
  // True once reading met the end of the compressed data.
  bool IsEnd() override;
  bool IsOpen() override;

 private:
  struct Coder;

  void ReleaseCoder() noexcept;
  // Passes the produced part of the write buffer to the inner stream.
  void EmitOutput(uint32_t bytes);

  bool compress_ = false;
  ZStream* inner_ = nullptr;
  Coder* coder_ = nullptr;
  uint8_t readBuffer_[kReadBufferBytes];
  uint8_t writeBuffer_[kWriteBufferBytes];
  int64_t total_ = 0;
  bool end_ = false;
};
