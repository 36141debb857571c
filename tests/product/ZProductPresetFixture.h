// A product instance attached to a recording host, with the user's folders
// and the machine data root in a temporary folder and the special-folder
// table read afresh for them; helpers for the preset files below it.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZPluginDescription.h"
#include "presets/ZDataDocument.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/plugin/ZRecordingHost.h"
#include "tests/support/TempFolder.h"

class PresetFixture : public ::testing::Test {
 protected:
  using Edit = std::function<void(ZDataDocument&)>;

  void SetUp() override { Make(nullptr); }
  void TearDown() override {
    host.ReleasePlugin();
    ZSetMessageSink(nullptr);
    ZFile::ResetSpecialFolders();
  }

  // A new product whose descriptor gets the edits before it initialises.
  void Make(const Edit& edit) {
    host.ReleasePlugin();
    ZFile::ResetSpecialFolders();
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    CustomPlugin* product = NewProduct(description);
    if (edit) edit(product->Document());
    host.AttachPlugin(product, ZString("VST3"));
    plugin = product;
    plugin->SetUndoRecording(true);
    Messages().clear();
    ZSetMessageSink([](const ZString& text) { Messages().push_back(zplatform::ToUtf8(text)); });
  }

  // The product Make makes; a fixture may make a kind of its own.
  virtual CustomPlugin* NewProduct(const ZPluginDescription& description) { return new CustomPlugin(description); }

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }

  ZMultiParameter& Macro(int32_t i) const {
    return static_cast<ZMultiParameter&>(*plugin->MultiParameterList[static_cast<size_t>(i)]);
  }
  double MacroValue(int32_t i) const { return plugin->MultiParameterList[static_cast<size_t>(i)]->GetValue(); }
  std::vector<double> MacroValues(int32_t n = 8) const {
    std::vector<double> values;
    for (int32_t i = 0; i < n; ++i) values.push_back(MacroValue(i));
    return values;
  }
  void SetMacros(const std::vector<double>& values) const {
    for (size_t i = 0; i < values.size(); ++i) plugin->MultiParameterList[i]->LoadValue(values[i]);
  }
  int32_t UndoSteps() const { return plugin->UndoHistory().Count(); }
  int32_t UndoSnapshots() const {
    int32_t n = 0;
    for (int32_t i = 0; i < plugin->UndoHistory().Count(); ++i) n += plugin->UndoHistory().At(i)->IsSnapshot() ? 1 : 0;
    return n;
  }

  // Native paths: the user's and the machine-wide product folders.
  std::string User(const std::string& relative = "") const {
    const std::string base = folder.Path("home/Documents/Dravenko/Solmerion");
    return relative.empty() ? base : base + "/" + relative;
  }
  std::string Machine(const std::string& relative = "") const {
    const std::string base = folder.Path("system/Dravenko/Documents/Dravenko/Solmerion");
    return relative.empty() ? base : base + "/" + relative;
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A preset file holding the given macro attributes ("1" -> "0.25").
  static void WritePreset(const std::string& path, const std::map<std::string, std::string>& attributes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset";
    for (const auto& [key, value] : attributes) text += " " + key + "=\"" + value + "\"";
    WriteText(path, text + "/>\n");
  }
  static ZDataNode* ReadPreset(const std::string& path, ZDataNode& node) {
    node.LoadFromFile(zplatform::FromUtf8(path));
    return &node;
  }
  // Every entry below a folder (links not followed) with its kind, size and
  // content: what a test compares before and after to see nothing written.
  static std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      const fs::file_status status = it->symlink_status();
      std::string what = std::to_string(static_cast<int>(status.type()));
      if (fs::is_regular_file(status)) what += ":" + ReadText(it->path().string());
      if (fs::is_symlink(status)) what += ">" + fs::read_symlink(it->path()).string();
      entries[it->path().string()] = what;
    }
    return entries;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZRecordingHost host;
  CustomPlugin* plugin = nullptr;
};

inline ZString Z(const char* text) { return ZString(text); }

// The message of the ZException a call raises ("" when it raises none).
template <typename Call>
std::string RaisedMessage(Call call) {
  try {
    call();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return std::string();
}
