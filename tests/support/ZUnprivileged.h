// Where a test needs a file's mode to bind the process (a folder it may
// not list, a file it may not read), a super-user is no use: no mode
// refuses it. Such a test runs its part on an unprivileged account: in a
// child process that takes the test's folder and then drops to "nobody"
// for good, before it calls the code under test. The parent waits for the
// child and fails where the child failed. An ordinary account runs the
// part in place, as modes bind it already.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

// The unprivileged account ("nobody", group "nogroup" on Debian).
constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;

// Whether no file's mode binds this process.
inline bool IsSuperUser() { return geteuid() == 0; }

namespace unprivileged_detail {
inline uid_t treeUid = 0;
inline gid_t treeGid = 0;
}  // namespace unprivileged_detail

// Gives a folder and everything in it (links as links, never followed) to
// an account, so that a dropped process owns it as the test's own account
// would.
inline bool GiveTree(const std::string& root, uid_t uid, gid_t gid) {
  unprivileged_detail::treeUid = uid;
  unprivileged_detail::treeGid = gid;
  return nftw(
             root.c_str(),
             [](const char* path, const struct stat*, int, FTW*) {
               return lchown(path, unprivileged_detail::treeUid, unprivileged_detail::treeGid);
             },
             16, FTW_PHYS) == 0;
}

// Drops this process to an account for good (real, effective and saved
// ids, no supplementary groups); false where a step failed or the process
// could take its privileges back.
inline bool DropTo(uid_t uid, gid_t gid) {
  if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) return false;
  return geteuid() == uid && getegid() == gid && setresuid(0, 0, 0) != 0;
}

// The failed results the current test holds so far.
inline int FailedPartsOfThisTest() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return 0;
  int failed = 0;
  for (int i = 0; i < test->result()->total_part_count(); ++i)
    if (test->result()->GetTestPartResult(i).failed()) ++failed;
  return failed;
}

// Runs part where modes bind: in place for an ordinary account; for a
// super-user in a forked child that gives folder (which holds all the part
// touches) to the unprivileged account and drops to it. The child's
// failures are printed as they happen and fail the test in the parent; the
// child's changes to memory are its own, its changes to files remain. A
// child still running after the bound is killed and fails the test.
inline void RunWhereModesBind(const std::string& folder, const std::function<void()>& part,
                              std::chrono::seconds bound = std::chrono::seconds(120)) {
  if (!IsSuperUser()) {
    part();
    return;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
  if (child == 0) {
    int code = 0;
    const int before = FailedPartsOfThisTest();
    if (!GiveTree(folder, kUnprivilegedUid, kUnprivilegedGid)) {
      ADD_FAILURE() << "could not give " << folder << " to uid " << kUnprivilegedUid << ": " << std::strerror(errno);
      code = 2;
    } else if (!DropTo(kUnprivilegedUid, kUnprivilegedGid)) {
      ADD_FAILURE() << "could not drop to uid " << kUnprivilegedUid << ": " << std::strerror(errno);
      code = 2;
    } else if (access(folder.c_str(), X_OK) != 0) {
      ADD_FAILURE() << "uid " << kUnprivilegedUid << " cannot reach " << folder << " (a folder above it is closed): "
                    << std::strerror(errno);
      code = 2;
    } else {
      // An exception must not leave the child to run the rest of the
      // program's tests as a second copy of it.
      try {
        part();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the part threw: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "the part threw";
      }
      if (FailedPartsOfThisTest() != before) code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers: they belong to the parent (the leak check among them).
    _exit(code);
  }
  const auto end = std::chrono::steady_clock::now() + bound;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the part run as uid " << kUnprivilegedUid << " was still running after " << bound.count()
                  << " s and was killed";
    return;
  }
  ASSERT_EQ(ended, child) << "waitpid: " << std::strerror(errno);
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the part run as uid " << kUnprivilegedUid << " ended by signal " << WTERMSIG(status);
  } else if (WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the part run as uid " << kUnprivilegedUid << " failed (above)";
  }
}

}  // namespace testsupport
