/*
 * Builds and recognises the names of staging files and clears old ones out of a folder.
 * StagingName and IsStagingName must agree on the form, because RemoveStaleStagingFiles deletes by
 * that test, narrowed to regular files of the effective user that are old enough.
 */
#include "system/ZStagingFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "system/ZPlatformText.h"

namespace {

constexpr std::string_view kStagingMark = ".~";
constexpr size_t kStagingTagDigits = 8;

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

namespace zstaging {

std::string StagingName(std::string_view name, uint32_t tag) {
  static const char kHex[] = "0123456789abcdef";
  std::string staging = ".";
  staging.append(name);
  staging.append(kStagingMark);
  // Lowest digit first: name "a" with tag 0x1f gives ".a.~f1000000".
  for (size_t i = 0; i < kStagingTagDigits; ++i, tag >>= 4) staging.push_back(kHex[tag & 15]);
  return staging;
}

bool IsStagingName(std::string_view name) {
  // "." + at least one byte of the name + ".~" + the tag.
  if (name.size() < 1 + 1 + kStagingMark.size() + kStagingTagDigits || name[0] != '.') return false;
  // The size test above keeps these subtractions from wrapping; the shortest match has 12 bytes,
  // with the tag at 4 and the mark at 2.
  const size_t tagAt = name.size() - kStagingTagDigits;
  if (name.substr(tagAt - kStagingMark.size(), kStagingMark.size()) != kStagingMark) return false;
  for (size_t i = tagAt; i < name.size(); ++i)
    if (!IsLowerHexDigit(name[i])) return false;
  return true;
}

bool IsStagingName(const ZString& name) { return IsStagingName(std::string_view(zplatform::ToUtf8(name))); }

void RemoveStaleStagingFiles(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const uid_t self = geteuid();
  // The descriptor belongs to dir, so closedir ends it too.
  const int handle = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsStagingName(std::string_view(entry->d_name))) continue;
    // The entry itself, never what a link names: only a file of ours that
    // no running save still writes goes.
    struct stat info {};
    if (fstatat(handle, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != self) continue;
    // A modification time in the future gives a negative age, so that file stays.
    if (now.tv_sec - info.st_mtim.tv_sec < kStaleSeconds) continue;
    unlinkat(handle, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace zstaging
