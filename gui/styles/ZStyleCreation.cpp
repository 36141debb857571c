// Style creation for a GUI module and the style settings file.
#include "gui/styles/ZStyleCreation.h"

#include <memory>

#include "core/ZException.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZFile.h"
#include "system/ZModule.h"

namespace {

constexpr const char* kStyleSettingsFile = "StyleSettingsV13.cfg";
constexpr const char* kNoStyleText =
    "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
    "reinstalling the software and/or operating system.";

// Turns a missing singleton into an exception, so callers can work with a plain reference.
// CreateStyle calls this outside its try blocks, which means this error reaches the caller and is
// not swallowed by the fallbacks.
ZWindows& RequireGui() {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) throw ZException(ZString("The GUI singleton is gone."));
  return *gui;
}

// The module's style from the built-in library; raises, with the module
// left without a style, when any step fails.
void CreateBuiltInStyle(ZWindowsModule& module, ZWindows& gui, ZDataNode* settings) {
  try {
    ZResource& resource = ZFrameworkResources().GetResource(ZString("zstyle"));
    auto library = std::make_unique<ZResourceLibrary>();
    library->LoadFromStream(resource.OpenStream());
    auto made = std::make_unique<ZTexturedStyle>();
    ZTexturedStyle* style = made.get();
    style->SetOwnerModule(&module);
    style->SetStyleFolder(module.StyleFolder);
    gui.AddStyle(style);
    // From here on the catch block below gives the style back through ReleaseStyle, so the
    // unique_ptr must let go; otherwise leaving the scope after a later failure would delete the
    // object as well.
    made.release();
    module.Style = style;
    style->SetResources(library.release());
    // The library now belongs to the style and is reached through it. Merging before Initialize
    // means that Initialize already finds the caller's settings in the sheet.
    if (settings != nullptr) style->GetResources().MergeFrom(*settings);
    style->Initialize(&module);
  } catch (const ZException&) {
    // A failure after the assignment leaves module.Style on a half-built style. The pointer is
    // cleared before the release, so the module never refers to a style that is being let go, and
    // the rethrow sends CreateStyle to its fallbacks.
    if (ZStyles* style = module.Style) {
      module.Style = nullptr;
      gui.ReleaseStyle(style);
    }
    throw;
  }
}

}  // namespace

void CreateStyle(ZWindowsModule& module, ZDataNode* settings) {
  ZWindows& gui = RequireGui();
  try {
    CreateBuiltInStyle(module, gui, settings);
    return;
  } catch (const ZException&) {
  }
  ZDataNode loaded;
  try {
    if (module.LoadStyleSettings(loaded) && settings != nullptr) loaded.MergeFrom(*settings);
    module.Style = gui.FindOrCreateStyle(&module, loaded);
    module.SaveStyleSettingsAfterInit = false;
  } catch (const ZException&) {
    // The third attempt takes the caller's node or, without one, whatever the second attempt left
    // in loaded. Its exception is dropped because the null test below reports the overall failure.
    module.StyleSettingsFileInUse = -1;
    try {
      module.Style = gui.FindOrCreateStyle(&module, settings != nullptr ? *settings : loaded);
    } catch (const ZException&) {
    }
  }
  if (module.Style == nullptr) throw ZException(ZString(kNoStyleText));
}

void SaveStyleSettings(ZWindowsModule& module, int32_t fileChoice) {
  ZDataNode document;
  module.StoreStyleConfiguration(document);
  // Any negative choice defers to the module's preference; after that 0 means the shared file and
  // any other value, such as 2, the module's own.
  if (fileChoice < 0) fileChoice = module.PreferOwnStyleSettings ? 1 : 0;
  document.SaveXmlToFile(GetStyleSettingsPath(module, fileChoice != 0), false);
}

// Gives the path without checking that the file exists. The shared branch creates a missing
// folder, so even a caller that just wants the name can change the disk.
ZString GetStyleSettingsPath(ZWindowsModule& module, bool own) {
  ZString folder;
  if (own) {
    folder = ZModule::GetDataPath_User(module.DataFolderName(), false);
  } else {
    folder = ZFile::GetSpecialFolder(ZFile::kUserDataFolder);
    if (!ZFile::DirectoryExists(folder)) ZFile::CreatePath(folder);
  }
  return ZFile::JoinPath(folder, ZString(kStyleSettingsFile));
}
