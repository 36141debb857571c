// A stream over a file of the file system.
//
// Paths are framework texts; they reach the system as UTF-8. Reading and
// writing go through the system's positioned calls (pread/pwrite) at a
// 64-bit position the stream keeps; reads are served through a 64 KiB
// read-ahead block, so byte-wise line reading does not cost a system call
// per byte. Writes reach the system at once; Flush has nothing to do
// beyond checking that the stream is open.
//
// Creating (kWrite | kCreate) never destroys an existing file before the
// new one is complete: the new contents are written to a hidden file beside
// it in the same folder (".<name>.~<random>", system/ZStagingFiles.h),
// which Close syncs to disk and renames over the path in one step; the
// create first removes the stale ones a killed save left in that folder. Until then the old file stays as
// it was. The new file is thrown away, and the old one kept, when a write
// or truncation failed, or when the stream is destroyed by the unwinding of
// an exception raised after it was opened. A folder that cannot take the
// hidden file (no write permission) refuses the create at Open, also when
// the old file itself is writable.
//
// Failures, each naming the path and the system's error text:
//   257 "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\"."
//   257 "File \"{0}\" could not be created. Make sure there is no write-protected
//        file already existing.\nError: \"{1}\"." (when the create bit is set)
//   257 "File \"{0}\" is {1} bytes, larger than the {2} bytes it may hold."
//        (OpenRegularFile: the file, its size, the bound)
//   256 "Error reading from file \"{0}\", error \"{1}\"."
//   256 "Error writing to file \"{0}\", error \"{1}\"." (also a failed commit at Close)
//   256 "Error performing seek \"{0}\", error \"{1}\"." (negative target, unknown origin)
//   258 "File stream is not initialized." (any I/O without an open file)
//     0 "Empty filename cannot be created. This is an internal error."
// A failure leaves the stream as it was: an open file stays open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZString.h"
#include "system/ZStream.h"

class ZFileStream : public ZStream {
 public:
  // Open flags.
  enum OpenFlags : int32_t {
    // Without kWrite: reading, and only a regular file opens. The file is
    // opened non-blocking, so a FIFO without a writer does not hold the
    // caller, and anything but a regular file (FIFO, device, socket,
    // folder) fails as a missing file does, with the error text "Not a
    // regular file", before a byte is read. There is no other way to open
    // for reading: readers of files they did not write themselves take
    // OpenRegularFile, which also bounds the size.
    kRead = 1,
    kWrite = 2,   // read and write an existing regular file
    kCreate = 4,  // with kWrite: a new, empty file replacing any old one
  };

  // The bound for the small files a program keeps in the user's folders
  // (its settings, window states and configuration, the desktop's
  // user-dirs.dirs): they hold a few KiB, so a larger one is damage, and
  // reading it would hold the caller for seconds.
  static constexpr int64_t kMaxConfigurationFileBytes = int64_t{1} << 20;

  ZFileStream() = default;
  // Opens at once; raises as Open.
  ZFileStream(const ZString& path, int32_t flags);
  // Closes as Close does, but never raises: a commit that fails here is
  // lost, so writers that must know call Close themselves.
  ~ZFileStream() override;

  // Closes any open file first. An empty path reopens the stored one.
  // Without kWrite the file is opened for reading (flags without kRead
  // either fail like a missing file). Returns the file's size.
  int64_t Open(const ZString& path, int32_t flags);
  // The one road for reading a file: opens it as kRead does (never waits,
  // only a regular file) and refuses one larger than maxBytes
  // at once, from its size, before a byte is read; the stream is closed
  // then. Returns the size.
  int64_t OpenRegularFile(const ZString& path, int64_t maxBytes);
  // Closes the file; a created file is committed (see above). Nothing for
  // a closed stream.
  virtual void Close();

  const ZString& Path() const { return path_; }
  // The size measured at Open; writes do not change it.
  int64_t SizeAtOpen() const { return sizeAtOpen_; }

  // Nothing for size <= 0.
  void Write(const void* data, int64_t size) override;
  // Fewer bytes than asked only at the end of the file. Raises "Trying to
  // read a block of negative size." (code 0) for size < 0.
  int64_t Read(void* buffer, int64_t size) override;
  // A target beyond the end is allowed; a later write fills the gap with
  // zeros.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  // The position has reached the size measured at Open.
  bool IsEnd() override;
  // Sets the file's length to the position.
  void Truncate() override;
  int64_t GetSize() override;
  bool IsOpen() override { return readHandle_ >= 0 || writeHandle_ >= 0; }

 protected:
  // Over two handles that belong to someone else (the console).
  ZFileStream(int readHandle, int writeHandle);

  // Raises "File stream is not initialized." (code 258) without a handle.
  void RequireOpen() const;
  [[noreturn]] void RaiseFileError(const char* pattern, int errorNumber) const;

  int readHandle_ = -1;
  int writeHandle_ = -1;
  bool ownsHandles_ = true;
  int64_t sizeAtOpen_ = 0;

 private:
  void CloseHandles();
  void DropCache() { cacheLength_ = 0; }
  // Reads up to size bytes at offset straight from the file, until the end.
  int64_t ReadAt(unsigned char* out, int64_t size, int64_t offset);

  ZString path_;
  int64_t position_ = 0;

  // The hidden file being written beside the target; both empty unless a
  // create is in progress.
  std::string targetPath_;
  std::string stagingPath_;
  bool writeFailed_ = false;
  int uncaughtAtOpen_ = 0;

  std::unique_ptr<unsigned char[]> cache_;
  int64_t cacheStart_ = 0;
  int64_t cacheLength_ = 0;
};
