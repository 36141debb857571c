#include "system/ZFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "system/ZFileStreamMessages.h"
#include "system/ZPlatformText.h"
#include "system/ZStagingFiles.h"

namespace {

constexpr const char* kOpenFailed =
    "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".";
constexpr const char* kCreateFileFailed =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.\nError: \"{1}\".";
constexpr const char* kReadFailed = "Error reading from file \"{0}\", error \"{1}\".";
constexpr const char* kTooLarge = "File \"{0}\" is {1} bytes, larger than the {2} bytes it may hold.";
using zfilestream::kSeekFailed;
using zfilestream::kWriteFailed;

constexpr int64_t kCacheBytes = 65536;

// Longest part of the target's name kept in the hidden file's name, so
// that it stays within the system's name limit.
constexpr size_t kMaxNameInStaging = 200;

uint32_t NextStagingTag() {
  static std::atomic<uint32_t> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(getpid()) << 16) ^
         (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B9u);
}

// Creates the hidden file beside target, returning its handle (or -1 with
// errno set) and its name in staging.
int CreateBeside(const std::string& target, std::string& staging) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return -1;
  }
  if (name.size() > kMaxNameInStaging) name.resize(kMaxNameInStaging);
  // What an interrupted save into this folder left goes first, so that no
  // number of crashes piles them up.
  zstaging::RemoveStaleStagingFiles(folder);
  for (int attempt = 0; attempt < 64; ++attempt) {
    staging = folder + zstaging::StagingName(name, NextStagingTag());
    const int fd = open(staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

ZFileStream::ZFileStream(const ZString& path, int32_t flags) { Open(path, flags); }

ZFileStream::ZFileStream(int readHandle, int writeHandle)
    : readHandle_(readHandle), writeHandle_(writeHandle), ownsHandles_(false) {}

ZFileStream::~ZFileStream() {
  // Unwinding past a stream that is still being created means its writer
  // gave up: the half-written file must not replace the old one.
  if (std::uncaught_exceptions() > uncaughtAtOpen_) writeFailed_ = true;
  try {
    CloseHandles();
  } catch (...) {
  }
}

void ZFileStream::RequireOpen() const {
  if (readHandle_ < 0 && writeHandle_ < 0)
    throw ZException(ZString("File stream is not initialized."), kErrorNotInitialized);
}

void ZFileStream::RaiseFileError(const char* pattern, int errorNumber) const {
  ZFormatter message{ZString(pattern)};
  message.AddString(path_);
  message.AddString(ErrorText(errorNumber));
  throw ZException(message.Result(), kErrorReadWrite);
}

int64_t ZFileStream::Open(const ZString& path, int32_t flags) {
  Close();
  if (!path.IsEmpty()) path_ = path;
  if (path_.IsEmpty()) throw ZException(ZString("Empty filename cannot be created. This is an internal error."));
  const bool create = (flags & kCreate) != 0;
  std::string native;
  int fd = -1;
  std::string staging;
  bool irregular = false;
  if (zplatform::ToSystemPath(path_, native)) {
    if (!(flags & kWrite)) {
      if (flags & kRead)
        fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      else
        errno = EINVAL;  // no mode to open with
    } else if (create) {
      fd = CreateBeside(native, staging);
    } else {
      fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }
    // Only a regular file is a file to read or write in place: a FIFO, a
    // device, a socket or a folder is refused before a byte moves. The
    // created staging file is ours and regular.
    struct stat info {};
    if (fd >= 0 && !create) {
      irregular = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
      if (irregular) {
        close(fd);
        fd = -1;
      }
    }
  }
  if (fd < 0) {
    const int error = errno;
    ZFormatter message{ZString(create ? kCreateFileFailed : kOpenFailed)};
    message.AddString(path_);
    message.AddString(irregular ? ZString("Not a regular file") : ErrorText(error));
    throw ZException(message.Result(), kErrorOpenCreate);
  }
  readHandle_ = fd;
  writeHandle_ = fd;
  ownsHandles_ = true;
  position_ = 0;
  DropCache();
  writeFailed_ = false;
  uncaughtAtOpen_ = std::uncaught_exceptions();
  if (create) {
    targetPath_ = native;
    stagingPath_ = staging;
  }
  sizeAtOpen_ = GetSize();
  return sizeAtOpen_;
}

int64_t ZFileStream::OpenRegularFile(const ZString& path, int64_t maxBytes) {
  const int64_t size = Open(path, kRead);
  if (size > maxBytes) {
    Close();
    throw ZException(ZFormatter(ZString(kTooLarge)).AddString(path_).AddInteger(size).AddInteger(maxBytes).Result(),
                     kErrorOpenCreate);
  }
  return size;
}

void ZFileStream::Close() { CloseHandles(); }

void ZFileStream::CloseHandles() {
  int error = 0;
  if (ownsHandles_) {
    const bool staged = !stagingPath_.empty();
    const bool keep = staged && !writeFailed_;
    // The new contents reach the disk before their name replaces the old
    // file, so a crash leaves either the old file or the whole new one.
    if (keep && writeHandle_ >= 0 && fsync(writeHandle_) != 0) error = errno;
    if (readHandle_ >= 0 && close(readHandle_) != 0 && keep && error == 0) error = errno;
    if (writeHandle_ >= 0 && writeHandle_ != readHandle_ && close(writeHandle_) != 0 && keep && error == 0)
      error = errno;
    if (staged) {
      if (keep && error == 0 && rename(stagingPath_.c_str(), targetPath_.c_str()) != 0) error = errno;
      if (!keep || error != 0) unlink(stagingPath_.c_str());
    }
  }
  readHandle_ = -1;
  writeHandle_ = -1;
  stagingPath_.clear();
  targetPath_.clear();
  writeFailed_ = false;
  DropCache();
  if (error != 0) RaiseFileError(kWriteFailed, error);
}

int64_t ZFileStream::ReadAt(unsigned char* out, int64_t size, int64_t offset) {
  int64_t done = 0;
  while (done < size) {
    const ssize_t n = pread(readHandle_, out + done, static_cast<size_t>(size - done), offset + done);
    if (n > 0) {
      done += n;
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      RaiseFileError(kReadFailed, errno);
    }
  }
  return done;
}

int64_t ZFileStream::Read(void* buffer, int64_t size) {
  RequireOpen();
  if (size < 0) throw ZException(ZString("Trying to read a block of negative size."));
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < size) {
    const int64_t inCache = cacheStart_ + cacheLength_ - position_;
    if (cacheLength_ > 0 && position_ >= cacheStart_ && inCache > 0) {
      const int64_t n = size - done < inCache ? size - done : inCache;
      std::memcpy(out + done, cache_.get() + (position_ - cacheStart_), static_cast<size_t>(n));
      done += n;
      position_ += n;
      continue;
    }
    if (size - done >= kCacheBytes) {
      const int64_t n = ReadAt(out + done, size - done, position_);
      done += n;
      position_ += n;
      break;
    }
    if (!cache_) cache_.reset(new unsigned char[kCacheBytes]);
    DropCache();
    const int64_t n = ReadAt(cache_.get(), kCacheBytes, position_);
    if (n == 0) break;
    cacheStart_ = position_;
    cacheLength_ = n;
  }
  return done;
}

void ZFileStream::Write(const void* data, int64_t size) {
  RequireOpen();
  if (size <= 0) return;
  DropCache();
  const auto* in = static_cast<const unsigned char*>(data);
  int64_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(writeHandle_, in + done, static_cast<size_t>(size - done), position_);
    if (n > 0) {
      done += n;
      position_ += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      writeFailed_ = true;
      RaiseFileError(kWriteFailed, n < 0 ? errno : EIO);
    }
  }
}

void ZFileStream::Seek(int64_t offset, int32_t origin) {
  RequireOpen();
  int64_t base;
  switch (origin) {
    case kSeekStart:
      base = 0;
      break;
    case kSeekCurrent:
      base = position_;
      break;
    case kSeekEnd:
      base = GetSize();
      break;
    default:
      RaiseFileError(kSeekFailed, EINVAL);
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) RaiseFileError(kSeekFailed, EOVERFLOW);
  if (target < 0) RaiseFileError(kSeekFailed, EINVAL);
  position_ = target;
}

int64_t ZFileStream::GetPosition() {
  RequireOpen();
  return position_;
}

void ZFileStream::Flush() { RequireOpen(); }

bool ZFileStream::IsEnd() { return GetPosition() >= sizeAtOpen_; }

void ZFileStream::Truncate() {
  RequireOpen();
  const int64_t length = GetPosition();
  DropCache();
  while (ftruncate(writeHandle_, length) != 0) {
    if (errno == EINTR) continue;
    writeFailed_ = true;
    RaiseFileError(kWriteFailed, errno);
  }
}

int64_t ZFileStream::GetSize() {
  RequireOpen();
  struct stat info {};
  const int fd = readHandle_ >= 0 ? readHandle_ : writeHandle_;
  if (fstat(fd, &info) != 0) RaiseFileError(kSeekFailed, errno);
  return static_cast<int64_t>(info.st_size);
}
