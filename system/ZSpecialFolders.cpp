// The special-folder table, read from the environment once per process.
//
// The per-user folders follow the XDG rules: the base folders from their
// variables (a relative value is ignored), the user folders (documents,
// desktop and the others) from their variables or the user's
// user-dirs.dirs, each with its usual default under the home folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"

namespace {

constexpr const char* kBrand = "Dravenko";

struct SpecialFolderTable {
  ZCriticalSection lock;
  ZString entries[ZFile::kSpecialFolderCount];
  bool resolved = false;
};

SpecialFolderTable& Table() {
  static SpecialFolderTable table;
  return table;
}

// An environment variable's value; empty when unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

ZString Normalized(const std::string& bytes) {
  return bytes.empty() ? ZString() : ZFile::NormalizePath(zplatform::FromUtf8(bytes));
}

// An XDG variable counts only when it holds an absolute path.
ZString AbsoluteFromEnvironment(const char* name) {
  const std::string value = Environment(name);
  return !value.empty() && value[0] == '/' ? Normalized(value) : ZString();
}

ZString HomeFolder() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    // No HOME (a service, a stripped environment): the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  return Normalized(home);
}

ZString UnderHome(const ZString& home, const char* name) {
  return home.IsEmpty() ? ZString() : ZFile::JoinPath(home, ZString(name));
}

// The user folders that user-dirs.dirs names, as "XDG_..._DIR" and value.
struct UserDirs {
  std::vector<std::pair<std::string, std::string>> values;

  const std::string* Find(const std::string& key) const {
    for (const auto& entry : values)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
};

// Reads lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents": a value is
// quoted, begins with "$HOME" or '/', and may escape a character with '\'.
// Anything else is passed over, as the desktop's own tools do. The file is
// read as one from outside: a FIFO, a device or a file larger than any such
// list (ZFileStream::OpenRegularFile) counts as none, so the defaults hold.
UserDirs ReadUserDirs(const ZString& home) {
  UserDirs dirs;
  ZString folder;
  const ZString config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!config.IsEmpty())
    folder = config;
  else if (!home.IsEmpty())
    folder = ZFile::JoinPath(home, ZString(".config"));
  else
    return dirs;
  const ZString file = ZFile::JoinPath(folder, ZString("user-dirs.dirs"));
  std::string text;
  try {
    ZFileStream stream;
    text.resize(static_cast<size_t>(stream.OpenRegularFile(file, ZFileStream::kMaxConfigurationFileBytes)));
    text.resize(static_cast<size_t>(stream.Read(text.data(), static_cast<int64_t>(text.size()))));
  } catch (const ZException&) {
    return dirs;
  }
  const std::string homeBytes = zplatform::ToUtf8(home);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (std::strncmp(p, "XDG_", 4) != 0) continue;
    const char* equals = std::strchr(p, '=');
    if (!equals) continue;
    std::string key(p, static_cast<size_t>(equals - p));
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    p = equals + 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p++ != '"') continue;
    std::string value;
    if (std::strncmp(p, "$HOME", 5) == 0 && (p[5] == '/' || p[5] == '"')) {
      if (homeBytes.empty()) continue;
      value = homeBytes;
      p += 5;
    } else if (*p != '/') {
      continue;
    }
    bool closed = false;
    for (; *p; ++p) {
      if (*p == '"') {
        closed = true;
        break;
      }
      if (*p == '\\' && p[1]) ++p;
      value += *p;
    }
    if (closed) dirs.values.emplace_back(std::move(key), std::move(value));
  }
  return dirs;
}

// One XDG user folder: its variable, then user-dirs.dirs, then the default.
ZString UserFolder(const UserDirs& dirs, const ZString& home, const char* key, const char* fallback) {
  ZString folder = AbsoluteFromEnvironment(key);
  if (!folder.IsEmpty()) return folder;
  if (const std::string* value = dirs.Find(key)) return Normalized(*value);
  return UnderHome(home, fallback);
}

void Resolve(ZString (&entry)[ZFile::kSpecialFolderCount]) {
  const ZString home = HomeFolder();

  ZString commonData = Normalized(Environment("SOLMERION_SYSTEM_DATA"));
  if (commonData.IsEmpty()) commonData = ZString("/usr/local/share");
  ZString userData = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (userData.IsEmpty()) userData = UnderHome(home, ".local/share");

  const UserDirs dirs = ReadUserDirs(home);

  entry[ZFile::kMachineDataFolder] = ZFile::JoinPath(commonData, ZString(kBrand));
  if (!userData.IsEmpty()) entry[ZFile::kUserDataFolder] = ZFile::JoinPath(userData, ZString(kBrand));
  entry[ZFile::kHomeFolder] = home;
  entry[ZFile::kDocumentsFolder] = UserFolder(dirs, home, "XDG_DOCUMENTS_DIR", "Documents");
  // Linux has no documents folder shared by all users.
  entry[ZFile::kCommonDocumentsFolder] = entry[ZFile::kDocumentsFolder];
  entry[ZFile::kProgramsFolder] = ZString("/opt");
  entry[ZFile::kCommonProgramPartsFolder] = ZString("/usr/local/lib");
  entry[ZFile::kCommonMenuFolder] = ZString("/usr/share/applications");
  entry[ZFile::kCommonMenuProgramsFolder] = ZString("/usr/share/applications");
  if (!userData.IsEmpty()) {
    entry[ZFile::kMenuFolder] = ZFile::JoinPath(userData, ZString("applications"));
    entry[ZFile::kMenuProgramsFolder] = entry[ZFile::kMenuFolder];
  }
  entry[ZFile::kDesktopFolder] = UserFolder(dirs, home, "XDG_DESKTOP_DIR", "Desktop");
  entry[ZFile::kMachineLibraryFolder] = ZFile::JoinPath(commonData, ZString("Dravenko/LIB"));
  entry[ZFile::kFontsFolder] = ZString("/usr/share/fonts");
  entry[ZFile::kDownloadsFolder] = UserFolder(dirs, home, "XDG_DOWNLOAD_DIR", "Downloads");
  entry[ZFile::kMusicFolder] = UserFolder(dirs, home, "XDG_MUSIC_DIR", "Music");
  entry[ZFile::kVideosFolder] = UserFolder(dirs, home, "XDG_VIDEOS_DIR", "Videos");
  entry[ZFile::kPicturesFolder] = UserFolder(dirs, home, "XDG_PICTURES_DIR", "Pictures");

  ZString temporary = Normalized(Environment("TMPDIR"));
  entry[ZFile::kTemporaryFolder] = temporary.IsEmpty() ? ZString("/tmp") : temporary;

  // Without a per-user root there is no scratch folder either, rather than
  // a "!temp" folder made wherever the process happens to be.
  const ZString root = ZFile::GetSpecialFolder(ZFile::kUserDataFolder);
  if (!root.IsEmpty()) entry[ZFile::kUserScratchFolder] = ZFile::JoinPath(root, ZString("!temp"));
}

}  // namespace

ZString ZFile::GetSpecialFolder(int32_t index) {
  if (index < 0 || index >= kSpecialFolderCount) return ZString();
  SpecialFolderTable& table = Table();
  ZString folder;
  {
    ZLockRefGuard guard(table.lock);
    if (!table.resolved) {
      // Marked first: a resolution that fails half-way keeps what it
      // reached and is not tried again, and the inner request for the
      // per-user root finds the table resolved.
      table.resolved = true;
      Resolve(table.entries);
    }
    folder = table.entries[index];
  }
  if (index == kUserScratchFolder) CreatePath(folder);
  return folder;
}

void ZFile::ResetSpecialFolders() {
  SpecialFolderTable& table = Table();
  ZLockRefGuard guard(table.lock);
  for (ZString& entry : table.entries) entry = ZString();
  table.resolved = false;
}
