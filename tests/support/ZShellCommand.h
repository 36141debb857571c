// A command run through the shell with its output (standard output and
// error together) and exit status, for the tests that drive the project's
// scripts and programs as a user's shell does. Header only.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct ShellOutcome {
  int status = -1;  // the exit status; -1 when it did not exit (a signal) or could not start
  std::string output;
};

inline ShellOutcome RunShellCommand(const std::string& command) {
  ShellOutcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace testsupport
