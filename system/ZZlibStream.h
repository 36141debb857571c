// A filter stream in the zlib format (RFC 1950: two-byte header, deflate
// data, Adler-32 trailer; 15-bit window, memory level 8, default strategy).
//
// A compressing stream deflates what is written to it into the inner
// stream; a decompressing one inflates what it reads from the inner stream.
// The filter holds a pointer to the inner stream, never its bytes, and
// neither owns nor closes it.
//
// Writing: Open(inner, true, quality), optionally scramble = true, Write...,
// Finish, then Close or destroy. Reading: Open(inner, false, quality),
// optionally scramble = true, Read... until it returns less than asked or
// IsEnd, then Close or destroy.
//
// With scramble on, every compressed piece passes through ScrambleBytes on
// its way to or from the inner stream, under one running state per object
// that starts at kScramblerInitialState on construction (Open keeps it), so
// data written with scramble on must be read with scramble on.
//
// Buffers live in the object: after Open nothing allocates. One thread at a
// time.
//
// Errors:
//   "Could not initialize deflating." / "Could not initialize inflating." (257)
//   "Source compressed stream has invalid content." (256 damaged data;
//       0 when the compressed data stops before its end)
//   "ZLIB stream has not been terminated." (256) Close before Finish
//   "Data could not be compressed." (256) Write on a stream that is not
//       compressing (unattached, decompressing or finished)
#pragma once

#include <cstdint>

#include "system/ZByteScrambler.h"
#include "system/ZStream.h"

class ZZlibStream : public ZStream {
 public:
  static constexpr int32_t kBufferBytes = 4096;

  // Unattached: no inner stream, no coder, scramble off.
  ZZlibStream();
  // Releases the coder without raising (an unfinished compressing stream is
  // dropped) and forgets the inner stream.
  ~ZZlibStream() override;

  // Closes first (which raises for an unfinished compressing stream), then
  // attaches inner and makes the coder at level LevelFromQuality(quality).
  // A null inner leaves the stream unattached. A failed initialisation
  // raises and leaves the stream unattached.
  void Open(ZStream* inner, bool compress, int32_t quality);
  // Completes the compressed data and ends the coder; once, after the last
  // Write. Does nothing on a stream that is not compressing.
  virtual void Finish();
  // Ends a decompressing coder and detaches. A compressing stream that was
  // not finished raises "ZLIB stream has not been terminated." and stays
  // attached. Nothing happens on an unattached stream.
  virtual void Close();

  // (quality - 1) / 10, truncated toward zero, clamped to 0..9: quality 100
  // gives 9, 50 gives 4, 10 and below give 0 (stored without compressing).
  static int32_t LevelFromQuality(int32_t quality);

  // The inner stream (null when unattached).
  ZStream* GetSubStream() override;
  // Deflates size bytes; nothing for size <= 0.
  void Write(const void* data, int64_t size) override;
  // Inflates up to size bytes; fewer (possibly 0) once the end of the
  // compressed data is met. Returns 0 on a stream that is not decompressing.
  int64_t Read(void* buffer, int64_t size) override;
  // Uncompressed bytes written or delivered since Open.
  int64_t GetPosition() override;
  // Flushes the inner stream; the coder keeps what it holds.
  void Flush() override;
  // True once reading met the end of the compressed data.
  bool IsEnd() override;
  bool IsOpen() override;

  // Set right after Open, before the first Read or Write.
  bool scramble = false;

 private:
  struct Coder;

  void ReleaseCoder() noexcept;
  // Passes the produced part of the write buffer to the inner stream.
  void EmitOutput(uint32_t bytes);

  bool compress_ = false;
  ZStream* inner_ = nullptr;
  Coder* coder_ = nullptr;
  int64_t total_ = 0;
  bool end_ = false;
  uint8_t runningState_ = kScramblerInitialState;
  uint8_t readBuffer_[kBufferBytes];
  uint8_t writeBuffer_[kBufferBytes];
};
