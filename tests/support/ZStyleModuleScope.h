// A GUI module in a temporary HOME (GuiModuleScope) with the recording
// window system, the fonts the style needs, a style folder holding the
// built-in library as "Neon.zstyle", and the framework's resources with or
// without the built-in library (emptied again when the scope goes).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/styles/ZBuiltInStyle.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"
#include "tests/support/ZTestBaseStyle.h"

namespace testsupport {

// The built-in style library as a library object of its own.
inline ZResourceLibrary* NewBuiltInStyleLibrary() {
  const std::vector<uint8_t> bytes = BuiltInStyleLibraryBytes();
  auto library = std::make_unique<ZResourceLibrary>();
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  library->LoadFromStream(stream);
  return library.release();
}

// The built-in style library written as a style file.
inline void WriteBuiltInStyleFile(const std::string& path) {
  ZTexturedStyle writer;
  writer.SetResources(NewBuiltInStyleLibrary());
  ZFileStream out(zplatform::FromUtf8(path), ZFileStream::kWrite | ZFileStream::kCreate);
  writer.SaveResources(out);
  out.Close();
}

// Lives inside a font fixture's test (RobotoStyleFixture).
class StyleModuleScope {
 public:
  explicit StyleModuleScope(bool builtInResources) : scope_(MakeTmpDir()) {
    system_ = new RecordingWindowSystem();
    scope_->Gui().EnsureWindowSystem(system_);
    styleFolder_ = scope_->Temp().Path("styles");
    std::filesystem::create_directories(styleFolder_);
    WriteBuiltInStyleFile(styleFolder_ + "/Neon.zstyle");
    scope_->Module().StyleFolder = zplatform::FromUtf8(styleFolder_);
    ZFrameworkResources().ReleaseContent();
    if (builtInResources) {
      const ZBuiltInBlock block = ZBuiltInResourceLibrary();
      ZFrameworkResources().AttachMemory(block.data, block.size);
    }
  }
  ~StyleModuleScope() { ZFrameworkResources().ReleaseContent(); }
  StyleModuleScope(const StyleModuleScope&) = delete;
  StyleModuleScope& operator=(const StyleModuleScope&) = delete;

  ZWindowsModule& Module() { return scope_->Module(); }
  ZWindows& Gui() { return scope_->Gui(); }
  RecordingWindowSystem& System() { return *system_; }
  const std::string& StyleFolder() const { return styleFolder_; }
  std::string Root() const { return scope_->Temp().Root(); }
  // Every file of that name below the temporary folder.
  std::vector<std::string> FilesNamed(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
      if (entry.path().filename() == name) found.push_back(entry.path().string());
    return found;
  }

 private:
  // The font fixture points TMPDIR at a folder it does not make.
  static std::unique_ptr<GuiModuleScope> MakeTmpDir() {
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    return std::make_unique<GuiModuleScope>();
  }

  std::unique_ptr<GuiModuleScope> scope_;
  RecordingWindowSystem* system_ = nullptr;  // owned by the singleton
  std::string styleFolder_;
};

}  // namespace testsupport
