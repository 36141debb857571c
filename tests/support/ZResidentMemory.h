// The process's resident memory, to show that memory a load took went back
// to the system.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace testsupport {

// Resident bytes of this process now (the second field of
// /proc/self/statm, in pages); 0 when it cannot be read.
inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace testsupport
