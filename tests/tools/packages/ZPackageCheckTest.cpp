// The package check of tools/test.sh (tools/check-packages.py) on a build
// of its own: a program that includes libpng's header, links libpng and
// opens FFTW by name, built with ninja in a temporary folder, checked
// against package lists that hold all it needs or leave one package out
// (the compiler's among them); the same program built against a header
// that no package holds, as a hand-installed library's would be; and the
// table of what the tests and scripts start (a script of the fixture's
// that runs sox and openbox), checked against lists without them and
// against a file that only a non-first alternative of a dependency holds,
// which apt never installs on a fresh machine.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZShellCommand.h"

namespace package_check_test {

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

using Outcome = testsupport::ShellOutcome;
using testsupport::RunShellCommand;

}  // namespace

// The fixture's two builds: "packaged" reads only packaged files,
// "by-hand" also a header from a folder outside the source and the build,
// which no package holds.
class PackageCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<testsupport::TempFolder>();
    for (const char* name : {"src", "local", "packaged", "by-hand"}) mkdir(folder_->Path(name).c_str(), 0755);
    Write(folder_->Path("src/main.cpp"),
          "#include <dlfcn.h>\n"
          "#include <png.h>\n"
          "#ifdef BY_HAND\n"
          "#include \"by_hand.h\"\n"
          "#endif\n"
          "int main() {\n"
          "  void* fftw = dlopen(\"libfftw3.so.3\", RTLD_NOW);\n"
          "  return png_access_version_number() > 0 && fftw != nullptr ? 0 : 1;\n"
          "}\n");
    Write(folder_->Path("local/by_hand.h"), "inline int ByHand() { return 0; }\n");
    Write(folder_->Path("src/run-tools.sh"), "sox -n out.wav synth 1 sine 440\nopenbox --version\n");
    Write(folder_->Path("no-tools"), "");
    Write(folder_->Path("tools"),
          "sox      /usr/bin/sox      run-tools.sh\n"
          "openbox  /usr/bin/openbox  run-tools.sh  # a comment\n");
    // init-system-helpers depends on "usrmerge | usr-is-merged": apt
    // installs the first, so the second's files are on no fresh machine.
    // And a row whose file is not on the machine.
    Write(folder_->Path("alternative"),
          "init-system-helpers  /usr/share/doc/usr-is-merged/copyright  run-tools.sh\n"
          "sox                  /usr/bin/no-such-sox-program            run-tools.sh\n");
    for (const char* build : {"packaged", "by-hand"}) {
      const std::string flags = std::string(build) == "by-hand" ? "-DBY_HAND -I" + folder_->Path("local") : "";
      Write(folder_->Path(std::string(build) + "/build.ninja"),
            "rule cxx\n"
            "  command = c++ " + flags + " -MD -MF $out.d -c $in -o $out\n"
            "  depfile = $out.d\n"
            "  deps = gcc\n"
            "rule link\n"
            "  command = c++ $in -o $out -lpng16\n"
            "build main.o: cxx ../src/main.cpp\n"
            "build main: link main.o\n");
      built_ = built_ && RunShellCommand("ninja -C '" + folder_->Path(build) + "'").status == 0;
    }
  }
  static void TearDownTestSuite() { folder_.reset(); }

  // The check with a table of the fixture's ("no-tools": an empty one).
  static Outcome Check(const std::string& build, const std::string& packages, const std::string& table = "no-tools") {
    return RunShellCommand("python3 '" + testsupport::BuiltFile(SOLMERION_PACKAGE_CHECK) + "' --source '" + folder_->Path("src") +
                      "' --packages '" + packages + "' --provides '" + folder_->Path(table) + "' '" + folder_->Path(build) +
                      "'");
  }

  static std::unique_ptr<testsupport::TempFolder> folder_;
  static bool built_;
};

std::unique_ptr<testsupport::TempFolder> PackageCheckTest::folder_;
bool PackageCheckTest::built_ = true;

namespace {

struct ListCase {
  const char* build;
  const char* packages;
  const char* table;
  bool passes;
  // Texts the check's report must hold: the package and the file that
  // needed it.
  std::vector<const char*> named;
};

}  // namespace

TEST_F(PackageCheckTest, FailsNamingEachPackageTheListLeavesOut) {
  ASSERT_TRUE(built_) << "the fixture did not build";
  const ListCase cases[] = {
      {"packaged", "g++ libpng-dev libfftw3-dev", "no-tools", true, {}},
      // The header read and the library the program loads.
      {"packaged", "g++ libfftw3-dev", "no-tools", false, {"libpng-dev is neither", "/usr/include/png.h", "libpng16-16 is neither"}},
      // A library the code opens by name, and the file that names it.
      {"packaged", "g++ libpng-dev", "no-tools", false, {"libfftw3-double3 is neither", "libfftw3.so.3", "main.cpp"}},
      // The compiler's own programs and libraries: the assembler it runs,
      // the C++ library it links in.
      {"packaged", "libpng-dev libfftw3-dev", "no-tools", false, {"binutils is neither", "/usr/bin/as", "libstdc++"}},
      // A file from outside the checkout that no package holds.
      {"by-hand", "g++ libpng-dev libfftw3-dev", "no-tools", false, {"by_hand.h", "belongs to no Debian package"}},
      // The programs a script starts: each package the list leaves out,
      // named with the script.
      {"packaged", "g++ libpng-dev libfftw3-dev sox openbox", "tools", true, {}},
      {"packaged", "g++ libpng-dev libfftw3-dev openbox", "tools", false, {"sox is neither", "/usr/bin/sox", "run-tools.sh"}},
      {"packaged", "g++ libpng-dev libfftw3-dev sox", "tools", false, {"openbox is neither", "/usr/bin/openbox", "run-tools.sh"}},
      // A file only a non-first alternative holds (usr-is-merged, where
      // apt takes usrmerge), though the package depending on it is listed;
      // and a table's file that is not on the machine.
      {"packaged", "g++ libpng-dev libfftw3-dev init-system-helpers sox", "alternative", false,
       {"usr-is-merged is neither", "/usr/share/doc/usr-is-merged/copyright", "run-tools.sh",
        "/usr/bin/no-such-sox-program", "missing on this machine: install sox"}},
  };
  // Side by side: each check spends its seconds in apt's simulated install.
  constexpr size_t kCases = sizeof cases / sizeof cases[0];
  Outcome outcomes[kCases];
  std::vector<std::thread> checks;
  for (size_t i = 0; i < kCases; ++i)
    checks.emplace_back([&, i] { outcomes[i] = Check(cases[i].build, cases[i].packages, cases[i].table); });
  for (std::thread& check : checks) check.join();
  for (size_t i = 0; i < kCases; ++i) {
    const ListCase& c = cases[i];
    const Outcome& outcome = outcomes[i];
    SCOPED_TRACE(std::string(c.build) + ": " + c.packages + ", table " + c.table);
    EXPECT_EQ(outcome.status, c.passes ? 0 : 1) << outcome.output;
    for (const char* text : c.named) EXPECT_NE(outcome.output.find(text), std::string::npos) << text << "\n" << outcome.output;
    if (c.passes) {
      EXPECT_EQ(outcome.output.find("neither"), std::string::npos) << outcome.output;
    }
  }
}

}  // namespace package_check_test
