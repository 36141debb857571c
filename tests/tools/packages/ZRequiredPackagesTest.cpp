// How the suite fails where a package's program is missing: the built
// audio-file test program's cases that run sox and flac, run as
// tools/test.sh runs a program (SOLMERION_REQUIRE_PACKAGES=1, its JSON
// report in a results folder) and counted by the suite's closing line
// (tools/count-tests.py), on a PATH that holds only the tools kept. With a
// tool hidden the run fails naming its package and the case that needed
// it; with every tool it passes; by hand (the variable unset) the flac case
// skips and the count says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZShellCommand.h"

namespace required_packages_test {
namespace {

#if defined(SOLMERION_AUDIOFILE_TESTS) && defined(SOLMERION_COUNT_TESTS)

// One case of sox's files and the flac tool's decode.
constexpr const char* kCases = "ToolFiles.SoxsExtensibleWavLoadsAsThePlainOne:"
                               "ZSampleBufferFLAC.TheFlacToolDecodesAWrittenFileToTheSameIntegers";

struct RunCase {
  const char* hidden;  // the tool left off the PATH, or ""
  bool required;       // SOLMERION_REQUIRE_PACKAGES=1, as tools/test.sh sets it
  bool passes;
  std::vector<const char*> named;  // texts the run's output holds
};

TEST(RequiredPackages, AHiddenToolFailsTheSuitesRunNamingItsPackage) {
  const std::string python = testsupport::ProgramPath("python3");
  ASSERT_FALSE(python.empty()) << "python3 runs the suite's count";
  const RunCase cases[] = {
      {"", true, true, {"2 passed, 0 failed (test cases of 1 programs)"}},
      {"sox",
       true,
       false,
       {"install the Debian package sox", "FAILED audiofile_tests: ToolFiles.SoxsExtensibleWavLoadsAsThePlainOne"}},
      {"flac",
       true,
       false,
       {"install the Debian package flac",
        "FAILED audiofile_tests: ZSampleBufferFLAC.TheFlacToolDecodesAWrittenFileToTheSameIntegers"}},
      // By hand: the flac case skips, counted as skipped.
      {"flac", false, true, {"install the Debian package flac", "1 passed, 0 failed, 1 skipped"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(std::string("hidden: ") + c.hidden + (c.required ? ", required" : ", by hand"));
    testsupport::TempFolder folder;
    ASSERT_EQ(mkdir(folder.Path("bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.Path("results").c_str(), 0755), 0);
    for (const std::string tool : {"sox", "flac"}) {
      if (tool == c.hidden) continue;
      const std::string found = testsupport::ProgramPath(tool);
      ASSERT_FALSE(found.empty()) << testsupport::MissingPackageText(tool, tool + " is not on the PATH");
      ASSERT_EQ(symlink(found.c_str(), folder.Path("bin/" + tool).c_str()), 0);
    }
    // The program's own report in the results folder, never the suite's.
    const testsupport::ShellOutcome outcome = testsupport::RunShellCommand("PATH='" + folder.Path("bin") + "' SOLMERION_REQUIRE_PACKAGES=" + (c.required ? "1" : "0") +
                 " GTEST_OUTPUT='json:" + folder.Path("results/audiofile_tests.json") + "' '" +
                 testsupport::BuiltFile(SOLMERION_AUDIOFILE_TESTS) + "' --gtest_filter='" + kCases + "'; '" + python +
                 "' '" + testsupport::BuiltFile(SOLMERION_COUNT_TESTS) + "' '" + folder.Path("results") + "'");
    EXPECT_EQ(outcome.status, c.passes ? 0 : 1) << outcome.output;
    for (const char* text : c.named) EXPECT_NE(outcome.output.find(text), std::string::npos) << text << "\n" << outcome.output;
  }
}

#endif

}  // namespace
}  // namespace required_packages_test
