// The X server every GUI test program runs against (tools/xvfb-test.sh):
// it is there, it is the test's own, and the runner ends it with the
// program, passes the program's status on and fails a server that cannot
// start, saying why.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ZBuiltFile.h"

namespace x_server_test {

namespace {

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

RunResult RunShell(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 512> chunk{};
  size_t n = 0;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// The value of "key=" on its own line of the output, or "".
std::string Field(const std::string& output, const std::string& key) {
  const size_t at = output.find(key + "=");
  if (at == std::string::npos) return "";
  const std::string rest = output.substr(at + key.size() + 1);
  return rest.substr(0, rest.find('\n'));
}

}  // namespace

TEST(XServerTest, TheProgramRunsAgainstAServerOfItsOwnWithTheRunnersScreen) {
  const char* name = std::getenv("DISPLAY");
  ASSERT_NE(name, nullptr);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << name;
  const int screen = DefaultScreen(display);
  EXPECT_EQ(DisplayWidth(display, screen), 1280);
  EXPECT_EQ(DisplayHeight(display, screen), 1024);
  EXPECT_EQ(DefaultDepth(display, screen), 24);
  XCloseDisplay(display);
  const char* threads = std::getenv("LP_NUM_THREADS");
  ASSERT_NE(threads, nullptr);
  EXPECT_STREQ(threads, "0");
}

// A nested run: a server of its own (another display), the program's status
// passed on, and that server ended once the runner is back. (Whether the
// display still answers proves nothing here: other test programs run beside
// this one, and the first of them to start a server takes the display just
// freed.)
TEST(XServerTest, TheRunnerEndsItsServerAndPassesTheProgramsStatusOn) {
  const RunResult run = RunShell(testsupport::BuiltFile(SOLMERION_XVFB_TEST) +
                                 " -- sh -c 'echo \"display=$DISPLAY\"; echo \"server=$SOLMERION_XVFB_SERVER\"; exit 3'");
  ASSERT_EQ(run.status, 3) << run.output;
  const std::string nested = Field(run.output, "display");
  ASSERT_EQ(nested.rfind(':', 0), 0u) << run.output;
  EXPECT_NE(nested, std::string(std::getenv("DISPLAY")));
  const long server = std::strtol(Field(run.output, "server").c_str(), nullptr, 10);
  ASSERT_GT(server, 0) << run.output;
  EXPECT_NE(::kill(static_cast<pid_t>(server), 0), 0) << "the server " << server << " of " << nested << " still runs";
}

TEST(XServerTest, AServerThatCannotStartFailsTheRunWithTheReason) {
  const RunResult run = RunShell(testsupport::BuiltFile(SOLMERION_XVFB_TEST) + " -no-such-server-option -- true");
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the X server did not start"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("no-such-server-option"), std::string::npos) << run.output;
}

}  // namespace x_server_test
