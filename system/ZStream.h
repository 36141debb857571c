// The framework's one byte-stream interface.
//
// Every file format, state chunk, preset and embedded document is read and
// written through a ZStream; every concrete stream (memory block, file,
// console, window of another stream, compression and hash filters)
// implements it. A stream implements only what it really can: the base
// either does the work through the stream's own primitives (zero fill, line
// reading, text writing, forward seeking) or raises a ZException naming the
// missing service, with code 1:
//   "Service \"return substream\" is not implemented."      GetSubStream
//   "Service \"write to stream\" is not implemented."       Write
//   "Service \"read from stream\" is not implemented."      Read
//   "Service \"get stream position\" is not implemented."   GetPosition
//   "Service \"flush stream\" is not implemented."          Flush
//   "Service \"end of stream test\" is not implemented."    IsEnd
//   "Service \"truncate stream\" is not implemented."       Truncate
//   "Service \"stream size detection\" is not implemented." GetSize
//   "Service \"backward seek in a stream\" is not implemented." (default Seek)
//
// Error codes of every stream: 0 a bad call (negative size, empty file
// name, early end of a compressed source, ...), 1 a missing service, 2 an
// invalid seek origin ("Invalid seek origin."), 256 input/output errors and
// damaged content, 257 a file or coder that cannot be opened, 258 a stream
// used before it was initialized.
//
// A stream has no lock; one thread uses it at a time. Streams allocate and
// call the system: never on the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

// Seek origins.
enum ZSeekOrigin : int32_t {
  kSeekStart = 0,
  kSeekCurrent = 1,
  kSeekEnd = 2,  // the offset is added to the size
};

// Result of ReadLineBuffer.
enum ZLineResult : uint8_t {
  kLineRead = 0,       // a line end was found, or the stream ended after stored bytes
  kLineBufferFull = 1, // the buffer filled first; the rest follows in the next call
  kLineStreamEnd = 2,  // the stream was already at its end; nothing stored
};

class ZStream {
 public:
  ZStream() = default;
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  virtual ~ZStream();

  // --- the operations a stream may implement

  // The stream this one wraps.
  virtual ZStream* GetSubStream();
  virtual void Write(const void* data, int64_t size);
  // Writes count zero bytes through Write, in pieces of at most 1024 bytes;
  // nothing for count <= 0.
  virtual void WriteZeros(int64_t count);
  // Returns the number of bytes read; fewer than asked at the end.
  virtual int64_t Read(void* buffer, int64_t size);
  // Reads one line of bytes into buffer (size bytes, at least 1), always
  // NUL-terminated. Carriage returns are dropped; a line feed (and in the
  // default a zero byte) ends the line and is consumed, not stored. The
  // default reads one byte at a time through Read.
  virtual ZLineResult ReadLineBuffer(char* buffer, int64_t size);
  // A borrowed 8-bit literal goes out as its bytes, any other text as
  // UTF-8 (surrogate pairs joined); no terminator.
  virtual void WriteText(const ZString& text);
  // WriteText, then carriage return and line feed.
  virtual void WriteLine(const ZString& text);
  // The default moves only forward, by reading and discarding; it stops
  // quietly at the end of the stream.
  virtual void Seek(int64_t offset, int32_t origin);
  virtual int64_t GetPosition();
  virtual void Flush();
  virtual bool IsEnd();
  // Cuts the stream at the current position.
  virtual void Truncate();
  virtual int64_t GetSize();
  // True in the base.
  virtual bool IsOpen();

  // --- services built on the operations above; they work on every stream

  // One line of 8-bit text (each byte a code unit by sign extension) into
  // line, cleared first. False only when the stream was at its end and
  // nothing was read.
  bool ReadTextLine(ZString& line);
  // As ReadTextLine; at the end raises "Could not load a line from
  // stream." (code 256).
  ZString ReadLine();
  // The rest of the stream (all of it when fromStart) as 8-bit text, each
  // zero byte read as a line feed.
  ZString ReadAllText(bool fromStart);
  // The rest of the stream (all of it when fromStart), each byte as two
  // upper-case hexadecimal digits.
  ZString ReadAllHex(bool fromStart);
  // Copies up to count bytes to target through one 64 KiB buffer; a read
  // that delivers less than a full buffer ends the copy. Returns the bytes
  // copied.
  int64_t CopyTo(ZStream& target, int64_t count);
  // Reads exactly size bytes, in as many reads as the stream needs, or
  // raises RaiseStreamReadError when it ends first; for readers of
  // fixed-size records.
  void ReadExactly(void* buffer, int64_t size);

  // "Could not read the required data from stream." (code 256): the report
  // of a reader that got fewer bytes than a record needs.
  [[noreturn]] static void RaiseStreamReadError();
  // The system's message text for the last error number (errno).
  static ZString ErrorText();
  // The same for a given error number.
  static ZString ErrorText(int errorNumber);

 protected:
  // Raises "Service \"<service>\" is not implemented." (code 1).
  [[noreturn]] static void RaiseNotImplemented(const char* service);
  // Raises "Invalid seek origin." (code 2).
  [[noreturn]] static void RaiseInvalidOrigin();
  // Where a seek lands in a stream of known size: the offset from the start
  // (origin 0), the position (1) or the size (2), held at the int64 limits
  // instead of overflowing, then clamped to 0..size. Other origins raise
  // RaiseInvalidOrigin.
  static int64_t ClampedSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size);
};
