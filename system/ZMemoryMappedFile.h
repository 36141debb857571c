// A whole file mapped read-only into memory, served as a stream and as a
// plain view (address and size) that readers parse in place: the large
// resource library reads its definition and entries this way instead of
// copying a backup file into memory.
//
// Open maps the file: open (read only, close-on-exec, non-blocking, so that
// a FIFO never stalls the caller), fstat, mmap. Its failures raise
// ZException with code 0 and the path unquoted, without the system's text:
//   "Could not open file {0} for mapping."         missing, unreadable, or
//                                                  not a regular file
//   "Could not retrieve size of file {0} for mapping."
//   "Could not create file mapping for {0}."        an empty file
//   "Could not map file {0} to memory."
// What was obtained before a failure stays until Close or destruction.
//
// Close unmaps and closes the file; the size and the position stay as they
// were. Read delivers nothing while no view is mapped.
//
// The system keeps no share lock: a file that another process truncates
// while it is mapped makes an access to the lost pages fault (SIGBUS). The
// mapped files here are the framework's own backups, written once.
//
// One thread uses an object at a time. Not for the audio thread (Open and
// Close call the system).
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "system/ZStream.h"

class ZMemoryMappedFile : public ZStream {
 public:
  ZMemoryMappedFile() = default;
  ~ZMemoryMappedFile() override;

  // Closes, then maps the whole file; raises as above.
  void Open(const ZString& path);
  // Releases the view and the file; safe when nothing is open.
  void Close();

  // The first mapped byte (null when nothing is mapped) and the file's size;
  // the bytes stay valid until Close, the next Open or destruction.
  const uint8_t* View() const { return view_; }
  int64_t Size() const { return size_; }
  // The file last opened; empty when closed.
  const ZString& Path() const { return path_; }

  // --- stream operations; Write, Flush, Truncate and GetSubStream are the
  //     base's, which raise their service messages

  // Copies min(size, file size - position) bytes from the view; 0 at the end
  // and while nothing is mapped. Raises "Trying to read a block of negative
  // size." (code 0) for size < 0.
  int64_t Read(void* buffer, int64_t size) override;
  // Origin 0, 1 (from the position) or 2 (from the size); the result is
  // clamped to 0..size. Any other origin raises "Invalid seek origin."
  // (code 2).
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  bool IsEnd() override { return position_ >= size_; }
  int64_t GetSize() override { return size_; }
  // True while a view is mapped.
  bool IsOpen() override { return view_ != nullptr; }

 private:
  ZString path_;
  int fd_ = -1;
  const uint8_t* view_ = nullptr;
  int64_t size_ = 0;
  int64_t position_ = 0;
};
