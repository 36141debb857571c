// The process-wide configuration flags are read once per process, by the
// first plug-in constructed. Read them here, before any test, from an empty
// temporary user folder: no test then depends on the developer's own
// configuration file or on which test happened to construct the first
// plug-in (tests that set a flag keep it).
#include <gtest/gtest.h>

#include "plugin/ZPluginConfiguration.h"
#include "tests/support/TempFolder.h"

namespace {

class PluginTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testsupport::TempFolder folder;
    testsupport::ScopedUserFolders userFolders(folder);
    ZPluginConfiguration::ReadGlobalFlags();
  }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new PluginTestEnvironment);

}  // namespace
