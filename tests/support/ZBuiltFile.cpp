#include "tests/support/ZBuiltFile.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

std::string BuiltFile(const char* relative) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find the test program's folder: " + error.message());
  return (self.parent_path() / relative).string();
}

}  // namespace testsupport
