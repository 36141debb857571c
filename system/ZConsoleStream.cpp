/*
 * Presents standard input and output as one stream: reading, seeking and the position act on
 * stdin, writing and flushing on stdout. The transfers here use the C library's buffered calls and
 * not the two descriptors given to the base, so they keep their order with other stdio users.
 * Written bytes may wait in stdout's buffer until Flush.
 */
#include "system/ZConsoleStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZUTF8.h"
#include "system/ZFileStreamMessages.h"

namespace {

using zfilestream::kSeekFailed;
using zfilestream::kWriteFailed;

}  // namespace

ZConsoleStream::ZConsoleStream() : ZFileStream(STDIN_FILENO, STDOUT_FILENO) {
  // Redirected from a file, standard input has a size like any file.
  struct stat info {};
  // For a pipe or terminal st_size tells nothing about the input's length, so sizeAtOpen_ keeps
  // the base's value.
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) sizeAtOpen_ = static_cast<int64_t>(info.st_size);
}

ZConsoleStream::~ZConsoleStream() = default;

void ZConsoleStream::Write(const void* data, int64_t size) {
  RequireOpen();
  if (size <= 0) return;
  if (std::fwrite(data, 1, static_cast<size_t>(size), stdout) != static_cast<size_t>(size))
    RaiseFileError(kWriteFailed, errno);
}

int64_t ZConsoleStream::Read(void* buffer, int64_t size) {
  RequireOpen();
  if (size <= 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(size), stdin));
}

ZLineResult ZConsoleStream::ReadLineBuffer(char* buffer, int64_t size) {
  RequireOpen();
  // One byte holds just the terminator, so nothing is consumed from stdin; with size 0 the buffer
  // is not touched.
  if (size < 2) {
    if (size > 0) buffer[0] = 0;
    return kLineBufferFull;
  }
  // fgets takes an int, so larger sizes are capped.
  const int room = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  if (!std::fgets(buffer, room, stdin)) {
    buffer[0] = 0;
    return kLineStreamEnd;
  }
  size_t n = std::strlen(buffer);
  // The line feed goes first to expose a carriage return before it: "ab\r\n" shrinks from 4 to 3
  // to 2 characters.
  if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = 0;
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = 0;
  return kLineRead;
}

void ZConsoleStream::WriteText(const ZString& text) {
  // Converted without a terminator, so no NUL reaches the output.
  const ZBuffer bytes = ConvertToUTF8(text, false);
  Write(bytes.Data(), bytes.Size());
}

void ZConsoleStream::WriteLine(const ZString& text) {
  WriteText(text);
  Write("\n", 1);
}

void ZConsoleStream::Seek(int64_t offset, int32_t origin) {
  RequireOpen();
  // An origin other than the three known ones maps to -1 and raises with EINVAL before stdin is
  // moved.
  const int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) RaiseFileError(kSeekFailed, EINVAL);
  if (fseeko(stdin, static_cast<off_t>(offset), whence) != 0) RaiseFileError(kSeekFailed, errno);
}

int64_t ZConsoleStream::GetPosition() {
  RequireOpen();
  return static_cast<int64_t>(ftello(stdin));
}

void ZConsoleStream::Flush() {
  RequireOpen();
  if (std::fflush(stdout) != 0) RaiseFileError(kWriteFailed, errno);
}
