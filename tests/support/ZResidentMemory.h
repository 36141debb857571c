// The process's resident memory, to show that memory a load took went back
// to the system.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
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
