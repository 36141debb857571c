// The threads of this process as /proc lists them: the tests that show a
// component adds no thread, or takes its threads with it, count them here.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

// The names ("comm") of the process's threads; a thread that ended since
// the listing has no name left to read and is left out.
inline std::vector<std::string> ProcessThreadNames() {
  std::vector<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return names;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.push_back(name);
  }
  closedir(tasks);
  return names;
}

inline int32_t ProcessThreadCount() { return static_cast<int32_t>(ProcessThreadNames().size()); }

}  // namespace testsupport
