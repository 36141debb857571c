// The set-up every host test of the modal windows shares: the case's home
// as the working folder (what a file dialog saves without a folder chosen,
// a random input's screenshot say, lands there, never beside the build),
// the drawer the module's settings choose, a client connection to the
// test's X server whose errors are counted (the host's: the module's own
// go to its handler, which hands any other connection's on to this one),
// and the probed bundle loaded as a host loads it. The fixture goes back
// to `workingFolder` and closes `client` as it ends. Header only.
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZX11UserInput.h"
#include "tools/vst3host/ZVst3HostModule.h"

namespace modalhost {

inline void OpenProbedModule(testsupport::TempFolder& folder, const std::string& gpuSettings,
                             std::string& workingFolder, Display*& client, zvst3host::ZVst3HostModule& module) {
  char* here = getcwd(nullptr, 0);
  if (here != nullptr) {
    workingFolder = here;
    std::free(here);
  }
  ASSERT_EQ(chdir(folder.Path("home").c_str()), 0);
  ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
  std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << gpuSettings;
  client = XOpenDisplay(nullptr);
  ASSERT_NE(client, nullptr);
  XSetErrorHandler(&testsupport::CountClientXError);
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
}

}  // namespace modalhost
