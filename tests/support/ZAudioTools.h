// The command-line audio tools that make test files (lame, sox, flac),
// started without a shell with their output silenced. A tool that is
// missing or fails is reported with the Debian package that provides it,
// so the test fails saying what to install, by hand too: these cases hold
// the readers against the tools' files and have nothing to test without
// them. Header only.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/ZMissingPackage.h"

extern char** environ;

namespace testsupport {

// Runs the tool (arguments[0], found on the PATH) and waits for it. Returns
// "" when it ran and exited 0, else a message naming the package.
inline std::string RunAudioTool(const std::vector<std::string>& arguments, const std::string& package) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  const std::string install = "install the Debian package " + package + " (tools/install-deps.sh)";
  if (spawned != 0) return MissingPackageText(package, "the tool " + arguments[0] + " is not on the PATH");
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return "could not wait for " + arguments[0];
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return arguments[0] + " failed (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
           "); " + install;
  return "";
}

}  // namespace testsupport
