// Feeds arbitrary bytes to the restore as a backup file, restoring into a
// temporary data root beside a sentinel file outside it. Afterwards the
// root holds only bare set-file names and the sentinel is unchanged. Any
// outcome but a count or a ZException is a fault.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>

#include "core/ZException.h"
#include "presets/ZPresetBackup.h"
#include "system/ZPlatformText.h"

namespace {

struct ZRestorePlace {
  ZRestorePlace() {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-preset-restore-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    root = folder + "/root";
    backup = folder + "/in.presetbackup";
    sentinel = folder + "/sentinel.presets";
    if (mkdir(root.c_str(), 0700) != 0) std::abort();
    Write(sentinel, "sentinel");
    // Small caps keep a crafted backup from spending the run on the disk.
    ZPresetRestoreLimits::Set(64, int64_t{4} << 20);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
  std::string folder;
  std::string root;
  std::string backup;
  std::string sentinel;
};

ZRestorePlace& Place() {
  static ZRestorePlace place;
  return place;
}

// Checks the root, then empties it for the next input.
void CheckAndEmpty(const std::string& root) {
  DIR* dir = opendir(root.c_str());
  if (dir == nullptr) std::abort();
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = root + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) std::abort();
    if (!IsPresetSetFileName(zplatform::FromUtf8(name))) std::abort();
    unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZRestorePlace& place = Place();
  ZRestorePlace::Write(place.backup, std::string(reinterpret_cast<const char*>(data), size));
  try {
    const int32_t count = RestorePresetSetsInto(zplatform::FromUtf8(place.root), zplatform::FromUtf8(place.backup));
    if (count < 0) std::abort();
  } catch (const ZException&) {
  }
  CheckAndEmpty(place.root);
  FILE* file = std::fopen(place.sentinel.c_str(), "rb");
  char bytes[16] = {};
  const size_t got = file ? std::fread(bytes, 1, sizeof bytes, file) : 0;
  if (file) std::fclose(file);
  if (got != 8 || std::memcmp(bytes, "sentinel", 8) != 0) std::abort();
  return 0;
}
