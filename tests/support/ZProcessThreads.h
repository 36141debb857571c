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

// How often the process's threads of that name have woken from a wait so
// far (their voluntary context switches): a thread that sleeps between
// ticks has ticked at least as often more as this grows, less one.
inline int64_t ThreadWakes(const std::string& name) {
  int64_t wakes = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return wakes;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(task + "/comm");
    std::string line;
    if (!std::getline(comm, line) || line != name) continue;
    std::ifstream status(task + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
      if (line.rfind(key, 0) == 0) wakes += std::stoll(line.substr(key.size()));
  }
  closedir(tasks);
  return wakes;
}

}  // namespace testsupport
