// The file-system side of ZFile: queries, changes, file times and starting
// programs and documents. Every system call gets the path as UTF-8; a
// failing one raises with errno's text, so errno is saved right after the
// call and restored just before the text is read.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZCharFold.h"
#include "core/ZDateTime.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "core/ZSystemInfo.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

using zplatform::ToSystemPath;

// --- failure messages

[[noreturn]] void Raise(const char* pattern, const ZString& path, int savedErrno) {
  ZFormatter message{ZString(pattern)};
  message.AddString(path);
  RaiseWithSystemError(message, savedErrno);
}

[[noreturn]] void Raise(const char* pattern, const ZString& first, const ZString& second, int savedErrno) {
  ZFormatter message{ZString(pattern)};
  message.AddString(first).AddString(second);
  RaiseWithSystemError(message, savedErrno);
}

constexpr const char* kDeleteFailed = "Could not delete file \"{0}\".";
constexpr const char* kCreatePathFailed = "Could not create path \"{0}\".";
constexpr const char* kRenameFailed = "Could not rename file \"{0}\" to \"{1}\".";
constexpr const char* kRemoveFailed = "Could not remove directory \"{0}\".";
constexpr const char* kExecuteFailed = "Could not execute file \"{0}\".";
// The opener itself failed to start (not installed): named, with what it
// was to open.
constexpr const char* kOpenerFailed = "Could not start \"{0}\" to open \"{1}\".";
constexpr const char* kOpener = "xdg-open";
// Two blanks after "of", as every caller has always matched it.
constexpr const char* kOpenForTimeFailed = "Cannot retrieve file time of  \"{0}\".";
constexpr const char* kReadTimeFailed = "Could not set system times to {0}.";
constexpr const char* kNotListable = "Could not read folder \"{0}\". There is no permission to list it.";
constexpr const char* kDanglingLink = "It is a link to \"{0}\", which does not exist.";
constexpr const char* kLinkToFile = "It is a link to \"{0}\", a file, not a folder.";
constexpr const char* kFileInPlace = "A file is in its place, not a folder.";
constexpr const char* kNoPermissionToCreate = "There is no permission to create it in \"{0}\".";

// What stands where a folder was to be made (the system's path), in words
// a user can act on: a link to nothing, a link to a file or a file in its
// place (the system says only "File exists"), or a parent folder that
// refuses new entries. Empty when it is none of these.
ZString WhyNoFolder(const std::string& bytes, int error) {
  struct stat entry {};
  if (error == EACCES) {
    const size_t slash = bytes.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : bytes.substr(0, slash);
    return ZFormatter(ZString(kNoPermissionToCreate)).AddString(zplatform::FromUtf8(parent)).Result();
  }
  if (lstat(bytes.c_str(), &entry) != 0) return ZString();
  if (S_ISLNK(entry.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t length = readlink(bytes.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<size_t>(length) : 0);
    struct stat named {};
    const bool leads = stat(bytes.c_str(), &named) == 0;
    if (leads && S_ISDIR(named.st_mode)) return ZString();
    return ZFormatter(ZString(leads ? kLinkToFile : kDanglingLink)).AddString(zplatform::FromUtf8(target)).Result();
  }
  return S_ISDIR(entry.st_mode) ? ZString() : ZString(kFileInPlace);
}

// --- file times

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Calendar fields in UTC to the second; false when the time has no
// calendar form the record can hold.
bool FillRecord(const statx_timestamp& stamp, ZDateTime& record) {
  const time_t seconds = static_cast<time_t>(stamp.tv_sec);
  tm fields{};
  if (!gmtime_r(&seconds, &fields)) return false;
  const long year = static_cast<long>(fields.tm_year) + 1900;
  if (year < INT16_MIN || year > INT16_MAX) {
    errno = EOVERFLOW;
    return false;
  }
  record.hour = static_cast<int8_t>(fields.tm_hour);
  record.minute = static_cast<int8_t>(fields.tm_min);
  record.second = static_cast<int8_t>(fields.tm_sec);
  record.microseconds = 0;
  record.year = static_cast<int16_t>(year);
  record.month = static_cast<int8_t>(fields.tm_mon + 1);
  record.day = static_cast<int8_t>(fields.tm_mday);
  return true;
}

// --- renaming without replacing

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// For file systems that refuse the no-replace flag: a file moves by a new
// link and the removal of the old name, which fails rather than replace; a
// folder cannot be linked, so its destination is tested first (a narrow
// race the system offers no way to close there). Returns 0 or an errno.
int MoveWithoutFlag(const std::string& from, const std::string& to) {
  struct stat source {};
  if (lstat(from.c_str(), &source) != 0) return errno;
  if (!S_ISDIR(source.st_mode)) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return 0;
      const int error = errno;
      unlink(to.c_str());
      return error;
    }
    if (errno == EEXIST) return EEXIST;
  }
  struct stat destination {};
  if (lstat(to.c_str(), &destination) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Returns 0 or an errno.
int MoveNoReplace(const std::string& from, const std::string& to, bool caseOrAccentOnly) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) error = MoveWithoutFlag(from, to);
  // A file system that ignores case sees the new spelling as the existing
  // entry itself; only then is the plain rename safe.
  if (error == EEXIST && caseOrAccentOnly && SameEntry(from, to))
    error = rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  return error;
}

// --- starting processes

std::atomic<ZFile::OpenerObserver> gOpenerObserver{nullptr};

// Children started without waiting are reaped once they end, at the next
// start or the framework's next tick, so that a long-running host collects
// no zombies; no signal handler is installed (the host owns those) and no
// thread is left waiting.
class StartedProcesses {
 public:
  void Remember(pid_t pid) {
    std::lock_guard<std::mutex> guard(lock_);
    pids_.push_back(pid);
    waiting_.store(pids_.size(), std::memory_order_release);
  }
  void ReapFinished() {
    // The tick asks 40 times a second: nothing to take without a child.
    if (waiting_.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0; i < pids_.size();) {
      const pid_t result = waitpid(pids_[i], nullptr, WNOHANG);
      // 0: still running. -1: reaped by someone else (the host's own
      // handler), so nothing is left to collect.
      if (result == 0) {
        ++i;
      } else {
        pids_[i] = pids_.back();
        pids_.pop_back();
      }
    }
    waiting_.store(pids_.size(), std::memory_order_release);
  }

 private:
  std::mutex lock_;
  std::vector<pid_t> pids_;
  std::atomic<size_t> waiting_{0};
};

StartedProcesses& Started() {
  static StartedProcesses processes;
  return processes;
}

// Waits for the child's end: its exit code, 128 + the signal that ended it,
// or 0 when its status is lost to another reaper.
int64_t WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) break;
    if (errno != EINTR) return 0;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// Spawn settings undone on every way out.
class SpawnSetup {
 public:
  SpawnSetup() {
    actionsReady_ = posix_spawn_file_actions_init(&actions_) == 0;
    attributesReady_ = posix_spawnattr_init(&attributes_) == 0;
  }
  ~SpawnSetup() {
    if (actionsReady_) posix_spawn_file_actions_destroy(&actions_);
    if (attributesReady_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or an errno.
  int Prepare(const std::string& workFolder) {
    if (!actionsReady_ || !attributesReady_) return ENOMEM;
    int error = 0;
    // The child alone changes folder: the host's current folder is shared
    // by all its threads and stays as it is.
    if (!workFolder.empty()) error = posix_spawn_file_actions_addchdir_np(&actions_, workFolder.c_str());
    // The host's open files (sockets, devices, documents) are no business
    // of the child.
    if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    // Signals blocked or ignored by the host's thread would be inherited.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    if (error == 0) error = posix_spawnattr_setsigmask(&attributes_, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes_, &all);
    if (error == 0) error = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return error;
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  bool actionsReady_ = false;
  bool attributesReady_ = false;
};

// Starts argv[0] (searched on the PATH when it holds no '/') with the
// argument vector as it is; no shell sees it. Returns 0 or an errno.
int Spawn(const std::vector<std::string>& arguments, const std::string& workFolder, pid_t& pid) {
  SpawnSetup setup;
  int error = setup.Prepare(workFolder);
  if (error != 0) return error;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return posix_spawnp(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
}

// Collects a started child: its exit code with wait; else it is left to
// run and reaped later.
int64_t Finish(pid_t pid, bool wait) {
  if (wait) return WaitForExit(pid);
  Started().Remember(pid);
  return pid;
}

// Appends the units as UTF-8 bytes of the argument vector; false (errno
// EINVAL) for a text holding a NUL, which would cut the argument short.
bool AddArgument(std::vector<std::string>& arguments, const ZString& text) {
  std::string bytes;
  if (!ToSystemPath(text, bytes)) return false;
  arguments.push_back(std::move(bytes));
  return true;
}

bool StartsWithNoCase(const ZString& text, const char* prefix) {
  for (int32_t i = 0; prefix[i]; ++i)
    if (i >= text.Length() || ZCharLowerAscii(text.At(i)) != static_cast<char16_t>(prefix[i])) return false;
  return true;
}

// The direct start failed because the path names no program (a document,
// a folder, nothing at all), not for want of resources.
bool IsNoProgram(int error) {
  return error == EACCES || error == ENOEXEC || error == ENOENT || error == ENOTDIR || error == EISDIR ||
         error == EPERM;
}

// What the desktop's opener may be given by Execute: something that exists
// here, or an address for a handler. Anything else fails as the system's
// open would, at once and with a message.
bool OpenerTakes(const ZString& target) {
  if (target.IsEmpty()) return false;
  return ZFile::FileExists(target) || ZFile::IsWebAddress(target) || StartsWithNoCase(target, "mailto:");
}

// Hands one target to xdg-open: 0 or, with wait, the opener's exit code.
int64_t StartOpener(const ZString& target, const std::string& workFolder, bool wait) {
  if (ZFile::OpenerObserver observer = gOpenerObserver.load(std::memory_order_acquire)) {
    observer(target);
    return 0;
  }
  std::vector<std::string> arguments{kOpener};
  if (!AddArgument(arguments, target)) Raise(kExecuteFailed, target, errno);
  pid_t pid = 0;
  const int error = Spawn(arguments, workFolder, pid);
  if (error != 0) Raise(kOpenerFailed, ZString(kOpener), target, error);
  if (wait) return WaitForExit(pid);
  Started().Remember(pid);
  return 0;
}

void AppendPercentEncoded(ZString& out, const ZString& text, bool keepAt) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  for (const char c : zplatform::ToUtf8(text)) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~' || (keepAt && b == '@');
    if (unreserved) {
      encoded.push_back(b);
    } else {
      encoded.push_back(u'%');
      encoded.push_back(static_cast<char16_t>(kHex[b >> 4]));
      encoded.push_back(static_cast<char16_t>(kHex[b & 15]));
    }
  }
  out.Append(ZString(std::u16string_view(encoded)));
}

}  // namespace

// --- tests and queries

bool ZFile::FileExists(const ZString& path) {
  if (path.IsEmpty()) return true;
  std::string bytes;
  struct stat info {};
  return ToSystemPath(path, bytes) && lstat(bytes.c_str(), &info) == 0;
}

bool ZFile::DirectoryExists(const ZString& path) {
  if (path.IsEmpty()) return true;
  std::string bytes;
  struct stat info {};
  return ToSystemPath(path, bytes) && stat(bytes.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ZFile::DirectoryAvailable(const ZString& path) {
  if (path.IsEmpty()) return true;
  std::string bytes;
  struct statvfs volume {};
  // A folder on a mount that no longer answers (a lost network share)
  // fails the volume query.
  return ToSystemPath(path, bytes) && statvfs(bytes.c_str(), &volume) == 0 && DirectoryExists(path);
}

bool ZFile::IsHiddenEntry(const ZString& folder, const ZString& name) {
  if (folder.Length() < 2 && !(folder == "/")) return false;
  if (name.IsEmpty() || name.At(0) == u'.') return true;
  // The system keeps no hidden mark beyond the leading dot; an entry that
  // cannot even be looked at is not shown.
  return !FileExists(JoinPath(folder, name));
}

bool ZFile::GetFileTime(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite, ZDateTime* lastAccess) {
  std::string bytes;
  if (!ToSystemPath(path, bytes)) Raise(kOpenForTimeFailed, path, errno);
  // Non-blocking, so that a pipe without a writer does not hold the caller.
  const FileDescriptor file(open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) Raise(kOpenForTimeFailed, path, errno);

  struct statx info {};
  if (statx(file.Get(), "", AT_EMPTY_PATH, STATX_MTIME | STATX_ATIME | STATX_BTIME, &info) != 0)
    Raise(kReadTimeFailed, path, errno);
  const statx_timestamp& born = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
  if ((creation && !FillRecord(born, *creation)) || (lastWrite && !FillRecord(info.stx_mtime, *lastWrite)) ||
      (lastAccess && !FillRecord(info.stx_atime, *lastAccess)))
    Raise(kReadTimeFailed, path, errno);
  return true;
}

void ZFile::GetDrives(ZStringArray& drives) { drives.Add(NormalizePath(ZString("/"))); }

// --- changes

void ZFile::Delete(const ZString& path) {
  std::string bytes;
  // Removing a name needs no write permission on the file itself, so a
  // read-only file goes without changing its mode first.
  if (!ToSystemPath(path, bytes) || unlink(bytes.c_str()) != 0) Raise(kDeleteFailed, path, errno);
}

void ZFile::CreateDirectory(const ZString& path) {
  if (DirectoryExists(path)) return;
  std::string bytes;
  if (ToSystemPath(path, bytes) && mkdir(bytes.c_str(), 0777) == 0) return;
  const int error = errno;
  // Someone else may have made it in the meantime.
  if (error == EEXIST && DirectoryExists(path)) return;
  const ZString cause = error == EEXIST || error == EACCES ? WhyNoFolder(bytes, error) : ZString();
  if (cause.IsEmpty()) Raise(kCreatePathFailed, path, error);
  ZString message = ZFormatter(ZString(kCreatePathFailed)).AddString(path).Result();
  message.Append(ZString(" "));
  message.Append(cause);
  throw ZException(message);
}

void ZFile::RequireListableFolder(const ZString& path) {
  std::string bytes;
  if (!ToSystemPath(path, bytes) || access(bytes.c_str(), R_OK | X_OK) == 0 || errno != EACCES) return;
  throw ZException(ZFormatter(ZString(kNotListable)).AddString(path).Result());
}

void ZFile::CreatePath(const ZString& path) {
  if (DirectoryExists(path)) return;
  for (int32_t i = 0; i < path.Length(); ++i)
    if (path.At(i) == u'/') CreateDirectory(path.Mid(0, i));
  CreateDirectory(path);
  if (!DirectoryExists(path)) Raise(kCreatePathFailed, path, errno);
}

void ZFile::Rename(const ZString& oldPath, const ZString& newPath) {
  if (oldPath == newPath) return;
  std::string from;
  std::string to;
  if (!ToSystemPath(oldPath, from) || !ToSystemPath(newPath, to)) Raise(kRenameFailed, oldPath, newPath, errno);
  const bool caseOrAccentOnly = oldPath.CompareNoCase(0, newPath, 0, ZString::kWhole) == 0;
  const int error = MoveNoReplace(from, to, caseOrAccentOnly);
  if (error != 0) Raise(kRenameFailed, oldPath, newPath, error);
}

void ZFile::RemoveDirectory(const ZString& path) {
  std::string bytes;
  if (!ToSystemPath(path, bytes) || rmdir(bytes.c_str()) != 0) Raise(kRemoveFailed, path, errno);
}

void ZFile::SetCurrentDirectory(const ZString& path) {
  std::string bytes;
  if (ToSystemPath(path, bytes) && chdir(bytes.c_str()) != 0) {
    // The outcome is deliberately not looked at.
  }
}

// --- starting things

int64_t ZFile::Execute(const ZString& path, const ZStringArray* args, const ZString& workFolder, bool wait,
                       bool shellOnly) {
  Started().ReapFinished();
  std::string folder;
  if (!workFolder.IsEmpty()) {
    // Checked here, so that a program whose start fails only for its folder
    // is not then handed to the opener as a document.
    if (!ToSystemPath(workFolder, folder)) Raise(kExecuteFailed, path, errno);
    errno = 0;
    if (!DirectoryExists(workFolder)) Raise(kExecuteFailed, path, errno != 0 ? errno : ENOTDIR);
  }

  int error = ENOENT;
  if (!shellOnly && !path.IsEmpty()) {
    std::vector<std::string> arguments;
    bool valid = AddArgument(arguments, path);
    for (int32_t i = 0; valid && args && i < args->Count(); ++i) valid = AddArgument(arguments, (*args)[i]);
    pid_t pid = 0;
    error = valid ? Spawn(arguments, folder, pid) : errno;
    if (error == 0) return Finish(pid, wait);
  }
  // No program: a document, a folder or an address goes to the desktop's
  // opener, which takes a single target and no arguments.
  if (!IsNoProgram(error) || !OpenerTakes(path)) Raise(kExecuteFailed, path, error);
  return StartOpener(path, folder, wait);
}

bool ZFile::IsWebAddress(const ZString& address) {
  const int32_t prefix = StartsWithNoCase(address, "https://") ? 8 : (StartsWithNoCase(address, "http://") ? 7 : 0);
  if (prefix == 0 || address.Length() == prefix) return false;
  for (int32_t i = prefix; i < address.Length(); ++i) {
    const char16_t c = address.At(i);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

ZString ZFile::MakeMailAddress(const ZString& address, const ZString& subject) {
  ZString mail("mailto:");
  AppendPercentEncoded(mail, address, true);
  if (!subject.IsEmpty()) {
    mail.Append(ZString("?subject="));
    AppendPercentEncoded(mail, subject, false);
  }
  return mail;
}

void ZFile::ExecuteWWW(const ZString& address) {
  try {
    // Only a web address: any other text might name a program or a
    // document that the opener would start.
    if (!IsWebAddress(address)) return;
    Started().ReapFinished();
    StartOpener(address, std::string(), false);
  } catch (const ZException&) {
    // The caller has nothing to do about a missing browser.
  } catch (...) {
    ZReportSystemException("ZFile::ExecuteWWW");
  }
}

void ZFile::ExecuteMail(const ZString& address, const ZString& subject) {
  try {
    const ZString mail = MakeMailAddress(address, subject);
    Started().ReapFinished();
    StartOpener(mail, std::string(), false);
  } catch (const ZException&) {
    // As for web addresses: a missing mail handler is not the caller's fault.
  } catch (...) {
    ZReportSystemException("ZFile::ExecuteMail");
  }
}

void ZFile::ReapStartedPrograms() { Started().ReapFinished(); }

void ZFile::SetOpenerObserver(OpenerObserver observer) { gOpenerObserver.store(observer, std::memory_order_release); }
