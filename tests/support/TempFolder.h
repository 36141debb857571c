// A fresh temporary folder for one test, with the user's folders pointed
// into it so that no test ever touches a real user's files.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Whether every account may pass through each folder of the path, the
// last one included (its mode lets others search it).
inline bool EveryAccountReaches(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return false;
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    struct stat info {};
    if (stat(folder.substr(0, end).c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0)
      return false;
  }
  return true;
}

// Makes a new folder from a pattern ending in XXXXXX in the temporary
// folder (TMPDIR, else /tmp), and returns its path. A super-user's cases
// run their parts as an unprivileged account in such a folder
// (tests/support/ZUnprivileged.h), which that account must reach: a
// super-user's folder is searchable, not listable, by other accounts (mode
// 0711, as .ci/run's folder is), so that one made inside it stays
// reachable too; and where TMPDIR lies below a folder closed to other
// accounts (as mktemp -d makes one, mode 0700), it goes in the nearest
// folder above TMPDIR that every account passes through (/tmp, typically).
// Its maker removes it.
inline std::string MakeTempFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const bool superUser = geteuid() == 0;
  if (superUser && base[0] == '/') {
    std::string reachable = base;
    while (!reachable.empty() && !EveryAccountReaches(reachable)) reachable.erase(reachable.rfind('/'));
    if (!reachable.empty()) base = reachable;
  }
  std::string pattern = base + "/" + name;
  if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp ") + pattern + ": " + std::strerror(errno));
  if (superUser) chmod(pattern.c_str(), 0711);
  return pattern;
}

class TempFolder {
 public:
  TempFolder() : root_(MakeTempFolder("solmerion-test-XXXXXX")) {}
  ~TempFolder() {
    // FTW_PHYS: links inside are removed as links, never followed.
    nftw(
        root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Root() const { return root_; }
  // The native path of a name inside the folder.
  std::string Path(const std::string& relative) const { return relative.empty() ? root_ : root_ + "/" + relative; }

 private:
  std::string root_;
};

// ZFile::ResetSpecialFolders, where the program holds the framework's
// special folders (system/ZSpecialFolders.cpp), else null: a weak
// reference by its linker name, as some programs that use these scopes
// only load the framework as a host does (its own table is its own then),
// and a reference by name would not link there. It makes the program's
// direct calls weak references too, which the linker resolves all the same:
// the one file that defines it is the one every user of special folders
// links. The scope test in tests/system holds the name to the function.
extern "C++" void ForgetResolvedSpecialFolders() __asm__("_ZN5ZFile19ResetSpecialFoldersEv") __attribute__((weak));

// Points HOME, XDG_DATA_HOME, SOLMERION_SYSTEM_DATA and TMPDIR into a
// temporary folder (home, data, system, tmp; home is created), unsets the
// other XDG variables, and restores everything when it goes. The process
// resolves its special folders once and keeps them: the table is forgotten
// at both ends, so that what runs inside reads this folder and what runs
// after it no longer writes into a folder already removed (making it again,
// and leaving it behind in the temporary folder). Scopes may
// end in any order (two hosts' bindings closed first-made first, say): one
// that ends before a newer one hands what it saw to the newer, which
// restores it at its own end, and the environment stays the newest's until
// then; never the folders of a scope already gone. One thread makes and
// ends them.
class ScopedUserFolders {
 public:
  explicit ScopedUserFolders(const TempFolder& folder) {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    mkdir(folder.Path("home").c_str(), 0700);
    setenv("HOME", folder.Path("home").c_str(), 1);
    setenv("XDG_DATA_HOME", folder.Path("data").c_str(), 1);
    setenv("SOLMERION_SYSTEM_DATA", folder.Path("system").c_str(), 1);
    setenv("TMPDIR", folder.Path("tmp").c_str(), 1);
    Live().push_back(this);
    if (ForgetResolvedSpecialFolders) ForgetResolvedSpecialFolders();
  }
  ~ScopedUserFolders() {
    std::vector<ScopedUserFolders*>& live = Live();
    const auto self = std::find(live.begin(), live.end(), this);
    if (self != live.end() && self + 1 != live.end()) {
      // A newer scope is alive: it restores what this one saw.
      (*(self + 1))->saved_ = std::move(saved_);
      live.erase(self);
      return;
    }
    if (self != live.end()) live.erase(self);
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    if (ForgetResolvedSpecialFolders) ForgetResolvedSpecialFolders();
  }
  ScopedUserFolders(const ScopedUserFolders&) = delete;
  ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

 private:
  static std::vector<ScopedUserFolders*>& Live() {
    static std::vector<ScopedUserFolders*> live;
    return live;
  }
  static constexpr const char* kVariables[] = {
      "HOME",           "XDG_DATA_HOME",     "SOLMERION_SYSTEM_DATA", "TMPDIR",        "XDG_CONFIG_HOME",
      "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "XDG_DOWNLOAD_DIR",     "XDG_MUSIC_DIR", "XDG_VIDEOS_DIR",
      "XDG_PICTURES_DIR"};
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace testsupport
