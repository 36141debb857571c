// A presets window over a real set file: a GUI module with a recording
// window system (no display) in a temporary HOME and XDG_DATA_HOME, a
// preset manager of the set "ZADSR" on an owner that captions presets
// without "name" by their "Level" and refuses presets whose "info" is
// "hidden" (the set keeps "name" and "info" outside the compact payload).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace presets_window_test {

inline ZString Z(const std::string& text) { return zplatform::FromUtf8(text); }
inline std::string U(const ZString& text) { return zplatform::ToUtf8(text); }

class CaptionOwner final : public ZPresetOwner {
 public:
  // Loads are recorded by the preset's name; saves write "Level".
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow*) override {
    loaded.push_back(U(node.GetAttributeText(ZHashedName("name"), ZString("<none>"))));
    return true;
  }
  bool SavePreset(ZDataNode& node, int32_t count, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override {
    if (!EditPresetInfo(node, count, parent, silent, name)) return false;
    node.SetAttribute(ZHashedName("Level"), ZVariant(ZString(level.c_str())));
    return true;
  }
  std::vector<std::string> loaded;
  std::string level = "0.5";

  bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) override {
    if (node.GetAttributeText(ZHashedName("info"), ZString()) == ZString("hidden")) return false;
    if (ZPresetOwner::GetPresetCaption(node, content, window)) return true;
    ZString text("L");
    text.Append(node.GetAttributeText(ZHashedName("Level"), ZString()));
    content = ZControlContentRef::FromString(text, 24);
    return true;
  }
};

class PresetsWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override { manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString()); }
  void TearDown() override {
    window.reset();
    manager.AdoptPresetsWindow(nullptr);
  }

  std::string SetPath() { return U(manager.GetSetFilePath()); }
  void WriteSet(const std::string& body) {
    ZFile::CreatePath(ZFile::ExtractFolder(manager.GetSetFilePath()));
    std::ofstream out(SetPath(), std::ios::binary | std::ios::trunc);
    out << "<ZADSRpresets>" << body << "</ZADSRpresets>";
  }
  std::string ReadSetBytes() {
    std::ifstream in(SetPath(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The window built over the owner window, laid out at a size.
  ZPresetsWindow& Open(int32_t width = 700, int32_t height = 500) {
    window = std::make_unique<ZPresetsWindow>(manager, windows.Root());
    window->AutoSaveState = false;
    window->SetSize(width, height);
    window->PerformLayout();
    window->Refresh();
    return *window;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    ZPresetListBox* list = window->List();
    for (int32_t i = 0; i < list->Count(); ++i) names.push_back(U(list->ItemAt(i)->Caption.GetText()));
    return names;
  }
  // The "name" of every preset of the set file as it is on disk now.
  std::vector<std::string> FileNames() {
    ZDataNode root;
    root.LoadFromFile(manager.GetSetFilePath());
    std::vector<std::string> names;
    ZDataNodeIterator walk;
    walk.Start(root);
    while (walk.Next())
      if (walk.Current()->Name() == ZString("preset"))
        names.push_back(U(walk.Current()->GetAttributeText(ZHashedName("name"), ZString("<none>"))));
    return names;
  }
  ZTreeNode* Folder(std::initializer_list<const char*> path) {
    ZTreeNode* node = window->Tree()->Root;
    for (const char* name : path) {
      ZTreeNode* next = nullptr;
      for (ZTreeNode* child : node->Children)
        if (U(child->CaptionText()) == name) next = child;
      if (next == nullptr) return nullptr;
      node = next;
    }
    return node;
  }
  void Select(ZTreeNode* node) {
    window->Tree()->SetCurrentNode(node, false);
    window->Refresh();
  }
  static std::vector<std::string> Children(const ZTreeNode* node) {
    std::vector<std::string> names;
    for (const ZTreeNode* child : node->Children) names.push_back(U(child->CaptionText()));
    return names;
  }
  static std::string CaptionOf(const ZTreeNode* node) {
    const ZPresetFolderItem* item = ZPresetFolderItem::Of(node);
    return item != nullptr ? U(item->Content.GetText()) : std::string("<none>");
  }

  testsupport::RecordedWindowsScope windows;
  CaptionOwner owner;
  ZPresetManager manager;
  std::unique_ptr<ZPresetsWindow> window;
};

}  // namespace presets_window_test
