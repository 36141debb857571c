// One GUI module made through the module registry as a host's instance
// makes it, in a temporary HOME with the GUI settings at their start-up
// values; gone with the scope. Tests of the window system reach the GUI
// singleton through it.
#pragma once

#include <gtest/gtest.h>

#include "gui/styles/ZBuiltInStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "system/ZFile.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZModuleRegistry.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

class GuiModuleScope {
 public:
  GuiModuleScope() : folders_(temp_) {
    ZFile::ResetSpecialFolders();
    ZGuiSettings::ResetToStartUp();
    ZModuleRegistry::SetModuleCreator(&Create);
    module_ = static_cast<ZWindowsModule*>(ZModuleAcquireReference(ZString("guiScopeModule")));
    AttachBuiltInStyle();
  }
  ~GuiModuleScope() {
    ZModuleDecRef(module_);
    if (attachedBuiltInStyle_) ZFrameworkResources().ReleaseContent();
    ZModuleRegistry::SetModuleCreator(nullptr);
    ZGuiSettings::ResetToStartUp();
    ZFile::ResetSpecialFolders();
  }
  GuiModuleScope(const GuiModuleScope&) = delete;
  GuiModuleScope& operator=(const GuiModuleScope&) = delete;

  ZWindowsModule& Module() { return *module_; }
  ZWindows& Gui() { return *ZWindows::Instance(); }
  const TempFolder& Temp() const { return temp_; }

 private:
  static ZModule* Create(const ZString&) { return new ZWindowsModule(); }

  // InitGUI gives the module a style: from the built-in style library, as
  // the product registers it, unless the framework's resources hold one.
  void AttachBuiltInStyle() {
    if (ZFrameworkResources().HasResource(ZString("zstyle"))) return;
    const ZBuiltInBlock block = ZBuiltInResourceLibrary();
    ZFrameworkResources().AttachMemory(block.data, block.size);
    attachedBuiltInStyle_ = true;
  }
  bool attachedBuiltInStyle_ = false;

  TempFolder temp_;
  ScopedUserFolders folders_;
  ZWindowsModule* module_ = nullptr;
};

}  // namespace testsupport
