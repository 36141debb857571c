// The process's standard input and output as a stream.
//
// Reads come from standard input, writes go to standard output through the
// runtime library's buffered streams, so they interleave in order with
// everything else the process prints. Texts go out as UTF-8; WriteLine ends
// a line with a line feed alone. The stream does not own the handles: its
// destructor and Close only forget them.
#pragma once

#include <cstdint>

#include "system/ZFileStream.h"

class ZConsoleStream : public ZFileStream {
 public:
  ZConsoleStream();
  ~ZConsoleStream() override;

  // The bytes as they are.
  void Write(const void* data, int64_t size) override;
  // Up to size bytes, fewer only at the end of input.
  int64_t Read(void* buffer, int64_t size) override;
  // One line of at most size - 1 bytes, its line feed and a carriage return
  // before it cut off; a longer line comes in pieces, each as kLineRead.
  // kLineStreamEnd at the end of input.
  ZLineResult ReadLineBuffer(char* buffer, int64_t size) override;
  void WriteText(const ZString& text) override;
  // The text and a single line feed.
  void WriteLine(const ZString& text) override;
  // Seeks and positions standard input; on a terminal or pipe a seek
  // raises and the position is -1.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
};
