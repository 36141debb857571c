// What a case does when the machine lacks something a Debian package of
// tools/install-deps.sh provides (a program, a font, a locale, a feature of
// the X server): it names the package, and under tools/test.sh (which sets
// SOLMERION_REQUIRE_PACKAGES=1) it fails, so that the suite passes only
// where every case has really run; a program started by hand skips with the
// same text. What the processor lacks is no package: those cases skip as
// before. Header only.
//
//   if (!testsupport::ProgramOnPath("flac"))
//     SOLMERION_SKIP_WITHOUT_PACKAGE("flac", "the flac tool is not on the PATH") << more;
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Whether this run must have every package (tools/test.sh, .ci/run).
inline bool PackagesRequired() {
  const char* value = std::getenv("SOLMERION_REQUIRE_PACKAGES");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// What is missing and the package that provides it.
inline std::string MissingPackageText(const std::string& package, const std::string& what) {
  return what + ": install the Debian package " + package + " (tools/install-deps.sh)";
}
// The same as a case's skip or failure says it.
inline std::string MissingPackageCaseText(const std::string& package, const std::string& what) {
  return MissingPackageText(package, what) +
         (PackagesRequired() ? "" : "; skipped (tools/test.sh sets SOLMERION_REQUIRE_PACKAGES=1 and fails here)");
}

inline ::testing::TestPartResult::Type MissingPackageOutcome() {
  return PackagesRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

// The executable file of that name in the first folder of the PATH that
// holds one, as a spawn through the PATH finds it; "" when none does.
inline std::string ProgramPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string file = folder + "/" + name;
    struct stat info {};
    if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) return file;
    start = end + 1;
  }
  return "";
}
inline bool ProgramOnPath(const std::string& name) { return !ProgramPath(name).empty(); }

}  // namespace testsupport

// Ends the case as a skip or, under tools/test.sh, as a failure, naming the
// package; more text may follow with <<.
#define SOLMERION_SKIP_WITHOUT_PACKAGE(package, what) \
  return GTEST_MESSAGE_(::testsupport::MissingPackageCaseText(package, what).c_str(), \
                        ::testsupport::MissingPackageOutcome())
