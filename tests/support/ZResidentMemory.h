// The process's resident memory, to show that memory a load took went back
// to the system.
#pragma once

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOLMERION_RESIDENT_UNMEASURABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOLMERION_RESIDENT_UNMEASURABLE 1
#endif
#endif

namespace testsupport {

// The sanitizers keep freed memory in quarantine and their shadow of
// unmapped memory resident, so what a test gives back does not show there.
#ifdef SOLMERION_RESIDENT_UNMEASURABLE
constexpr bool kResidentMemoryShowsReleases = false;
#else
constexpr bool kResidentMemoryShowsReleases = true;
#endif

// Resident bytes of this process now (the second field of
// /proc/self/statm, in pages); 0 when it cannot be read.
inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// Resident bytes once the allocator has handed its free heap back:
// glibc raises its threshold for mapping large blocks each time one is
// freed, so a later block of that size comes from the heap and stays
// resident after its free until a trim. What this measures is memory still
// in use, not the allocator's history.
inline int64_t LiveResidentBytes() {
  malloc_trim(0);
  return ResidentBytes();
}

// Resident bytes of this process not backed by a file (statm's resident
// less its shared field): the heap, thread stacks, a library's written
// data. The kernel may drop file-backed pages (the libraries' code) at any
// moment when the machine is short of memory, which can make the whole
// resident size shrink by megabytes while a test measures; what a module
// keeps after its unload is anonymous memory. 0 when it cannot be read.
inline int64_t AnonymousResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  int64_t shared = 0;
  if (!(statm >> size >> resident >> shared)) return 0;
  return (resident - shared) * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// Anonymous resident bytes (private, writable, backed by no file) outside
// the allocator's thread arenas. A thread arena is a heap mapping aligned to
// its 64 MiB reservation; after a trim it still holds its top chunk
// resident (the trim gives back only the main arena's top), and how much
// of it a cycle of loads left there depends on which arena each thread was
// handed, which a busy machine's timing decides: 0.3 to 3 MiB, run to run,
// over the same work. What those arenas hold in use shows exactly in
// mallinfo2's in-use count instead; this counts everything else (the main
// heap, thread stacks, mappings of their own such as a record pool's
// blocks, libraries' written data). A mapping elsewhere that happens to
// begin on a 64 MiB boundary is left out too. 0 when smaps cannot be read.
inline int64_t AnonymousResidentBytesOutsideThreadArenas() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool counted = false;
  int64_t kib = 0;
  while (std::getline(smaps, line)) {
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[8] = {};
    unsigned long offset = 0;
    char device[16] = {};
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %15s %lu", &start, &end, permissions, &offset, device, &inode) == 6) {
      constexpr unsigned long kArenaAlignment = 64ul << 20;
      counted = inode == 0 && std::string(permissions) == "rw-p" && (start & (kArenaAlignment - 1)) != 0;
      continue;
    }
    if (counted && line.rfind("Rss:", 0) == 0) kib += std::atoll(line.c_str() + 4);
  }
  return kib * 1024;
}

// Open descriptors of this process (entries of /proc/self/fd, the
// listing's own included); -1 when it cannot be read.
inline int32_t OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int32_t count = 0;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  closedir(folder);
  return count;
}

}  // namespace testsupport

namespace testsupport {

// The peak resident size (VmHWM) measured from here on: the kernel resets
// it to the current resident size. False when it cannot.
inline bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// The peak resident bytes since the last reset (VmHWM); 0 when unknown.
inline int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

}  // namespace testsupport
