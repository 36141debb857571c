#include "system/ZMemoryMappedFile.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "system/ZPlatformText.h"

namespace {

[[noreturn]] void RaiseMappingError(const char* pattern, const ZString& path) {
  throw ZException::FromFormatter(ZString(), ZFormatter(ZString(pattern)).AddString(path), kErrorGeneral);
}

}  // namespace

ZMemoryMappedFile::~ZMemoryMappedFile() { Close(); }

void ZMemoryMappedFile::Open(const ZString& path) {
  Close();
  path_ = path;
  std::string systemPath;
  // Non-blocking: opening a FIFO for reading would otherwise wait for a
  // writer. A path with a NUL is refused like a missing file.
  if (zplatform::ToSystemPath(path, systemPath)) fd_ = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) RaiseMappingError("Could not open file {0} for mapping.", path);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) RaiseMappingError("Could not retrieve size of file {0} for mapping.", path);
  // Folders, FIFOs, devices and sockets have no bytes to map.
  if (!S_ISREG(info.st_mode)) RaiseMappingError("Could not open file {0} for mapping.", path);
  size_ = static_cast<int64_t>(info.st_size);
  if (size_ <= 0) RaiseMappingError("Could not create file mapping for {0}.", path);
  void* view = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
  if (view == MAP_FAILED) RaiseMappingError("Could not map file {0} to memory.", path);
  view_ = static_cast<const uint8_t*>(view);
}

void ZMemoryMappedFile::Close() {
  if (view_ != nullptr) ::munmap(const_cast<uint8_t*>(view_), static_cast<size_t>(size_));
  view_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = ZString();
}

int64_t ZMemoryMappedFile::Read(void* buffer, int64_t size) {
  if (size < 0) throw ZException(ZString("Trying to read a block of negative size."), kErrorGeneral);
  // Close keeps the size and the position, so the view decides.
  if (view_ == nullptr) return 0;
  const int64_t count = size < size_ - position_ ? size : size_ - position_;
  if (count <= 0) return 0;
  std::memcpy(buffer, view_ + position_, static_cast<size_t>(count));
  position_ += count;
  return count;
}

void ZMemoryMappedFile::Seek(int64_t offset, int32_t origin) {
  position_ = ClampedSeekTarget(offset, origin, position_, size_);
}
