// What may lie where a reader expects a small file of its own (a setting,
// a window's state, a cache), planted there by a test: a FIFO with no
// writer, a link to a device, a folder, a file no one may read, a sparse
// file of 1 GiB and a link to itself. With them a watchdog that lets go a
// reader waiting in a FIFO's open, so that a reader that blocks again
// fails its case instead of holding the suite, and the bytes the process
// has read, to show that a file was refused before it was read.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/ZSanitizer.h"

namespace testsupport {

enum class PlantedKind { kFifo, kDevice, kFolder, kUnreadable, kHuge, kLinkLoop };

inline constexpr PlantedKind kPlantedKinds[] = {PlantedKind::kFifo,       PlantedKind::kDevice,
                                                PlantedKind::kFolder,     PlantedKind::kUnreadable,
                                                PlantedKind::kHuge,       PlantedKind::kLinkLoop};

inline constexpr int64_t kPlantedHugeBytes = int64_t{1} << 30;

inline const char* PlantedKindName(PlantedKind kind) {
  switch (kind) {
    case PlantedKind::kFifo:
      return "Fifo";
    case PlantedKind::kDevice:
      return "Device";
    case PlantedKind::kFolder:
      return "Folder";
    case PlantedKind::kUnreadable:
      return "Unreadable";
    case PlantedKind::kHuge:
      return "Huge";
    case PlantedKind::kLinkLoop:
      return "LinkLoop";
  }
  return "?";
}

// The kind at path, its folders made; an empty text when it was made, else
// what failed. The unreadable file holds a small document a reader would
// take: only its mode keeps the reader from it (a super-user reads it).
inline std::string Plant(PlantedKind kind, const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const auto failed = [&](const char* what) { return std::string(what) + " " + path + ": " + std::strerror(errno); };
  switch (kind) {
    case PlantedKind::kFifo:
      return mkfifo(path.c_str(), 0600) == 0 ? "" : failed("mkfifo");
    case PlantedKind::kDevice:
      return symlink("/dev/zero", path.c_str()) == 0 ? "" : failed("symlink");
    case PlantedKind::kFolder:
      return mkdir(path.c_str(), 0700) == 0 ? "" : failed("mkdir");
    case PlantedKind::kUnreadable:
      std::ofstream(path) << "<Configuration/>\n";
      return chmod(path.c_str(), 0) == 0 ? "" : failed("chmod");
    case PlantedKind::kHuge: {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return failed("open");
      const int result = ftruncate(fd, kPlantedHugeBytes);
      close(fd);
      return result == 0 ? "" : failed("ftruncate");
    }
    case PlantedKind::kLinkLoop:
      return symlink(std::filesystem::path(path).filename().c_str(), path.c_str()) == 0 ? "" : failed("symlink");
  }
  return "no such kind";
}

// What may stand in a fonts folder under a font's name and give no face:
// a plain text file, a dangling link and every planted kind. plant makes
// it at a path and returns what failed, or an empty text.
struct StrayFontFile {
  std::string kind;
  std::function<std::string(const std::string&)> plant;
};

inline std::vector<StrayFontFile> StrayFontFiles() {
  std::vector<StrayFontFile> strays = {
      {"text file",
       [](const std::string& path) {
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         std::ofstream(path) << "not a font\n";
         return std::string();
       }},
      {"dangling link",
       [](const std::string& path) {
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         return symlink("gone.ttf", path.c_str()) == 0 ? std::string() : std::string("symlink failed");
       }},
  };
  for (const PlantedKind kind : kPlantedKinds)
    strays.push_back({PlantedKindName(kind), [kind](const std::string& path) { return Plant(kind, path); }});
  return strays;
}

// Bytes this process has read through the system's read calls so far
// (rchar of /proc/self/io); -1 when it cannot be told.
inline int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Past its bound the watchdog opens the FIFOs it was given for writing,
// again and again until it goes: that lets an open waiting on one return
// (the FIFO then reads as empty), and Fired() tells the test it waited.
class FifoWatchdog {
 public:
  // Generous: a reader that opens without waiting returns at once; the
  // bound only tells a wait from a slow machine.
  static constexpr std::chrono::milliseconds kDefaultBound{kSanitized ? 20000 : 5000};

  explicit FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds bound = kDefaultBound)
      : fifos_(std::move(fifos)), thread_([this, bound] { Watch(bound); }) {}
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Whether a reader was found waiting on one of the FIFOs and let go.
  bool Fired() const { return fired_.load(); }

 private:
  void Watch(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, bound, [this] { return stop_; })) return;
    while (!stop_) {
      for (const std::string& fifo : fifos_) {
        // Succeeds only while a reader has the FIFO open or waits in its
        // open; closing at once gives that reader the end of the file.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          close(fd);
          fired_.store(true);
        }
      }
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
    }
  }

  std::vector<std::string> fifos_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace testsupport
