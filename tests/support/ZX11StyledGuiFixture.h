// The set-up of a test of windows the textured style paints on a real X
// server (tools/xvfb-test.sh): a GUI module in a temporary HOME, the
// Roboto fonts in a font folder of the test's own, the GUI started on the
// X11 window system and a textured style holding the built-in style
// library. The test is the host's user-interface thread: it holds the lock
// every call into the window system needs.
//
// A test's own TearDown destroys its windows first, then calls this one:
// the fonts and the module go after every window that uses them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZTestFonts.h"

namespace testsupport {

class X11StyledGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's folders first, the fonts' private machine folder inside
    // the temporary folder they name (made here; the scope leaves it to
    // its users).
    scope_ = std::make_unique<GuiModuleScope>();
    std::filesystem::create_directories(std::getenv("TMPDIR"));
    fonts_ = std::make_unique<FontMachine>();
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}) fonts_->Install(file);
    fonts_->StartEngine();
    scope_->Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_->Gui().WindowSystem());
    ASSERT_NE(system_, nullptr) << "the GUI runs on the X11 window system";
    LoadStyleLibrary(style_, BuiltInStyleLibraryBytes());
    style_.Initialize(nullptr);
  }
  void TearDown() override {
    fonts_.reset();
    scope_.reset();
  }

  ZUserInterfaceGuard ui_;
  std::unique_ptr<GuiModuleScope> scope_;
  std::unique_ptr<FontMachine> fonts_;
  ZX11WindowSystem* system_ = nullptr;
  ZTexturedStyle style_;
};

}  // namespace testsupport
