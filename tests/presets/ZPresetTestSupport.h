// A preset owner that records what the manager asks of it, and a fixture
// with a temporary home and machine root for real set files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace preset_test_support {

inline ZString Z(const std::string& text) { return zplatform::FromUtf8(text); }
inline std::string U(const ZString& text) { return zplatform::ToUtf8(text); }

inline std::string Attr(const ZDataNode& node, const char* name) {
  return U(node.GetAttributeText(ZHashedName(name), ZString("<none>")));
}

// Loads keep a copy of the tree with the root flags it had at the call.
class ZRecordingOwner : public ZPresetOwner {
 public:
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override {
    (void)parent;
    auto copy = std::make_unique<ZDataNode>();
    copy->Assign(node);
    const ZDataNode* top = &node;
    while (top->Parent() != nullptr) top = top->Parent();
    flags.push_back(top->Flags());
    loads.push_back(std::move(copy));
    if (raise) throw ZException(ZString("Owner refused."));
    return accept;
  }
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override {
    if (!EditPresetInfo(node, presetCount, parent, silent, name)) return false;
    node.SetAttribute(ZHashedName("Level"), ZVariant(Z(level)));
    return true;
  }
  void AfterRandomize() override { ++afterRandomize; }

  std::string LastName() const { return loads.empty() ? "<no load>" : Attr(*loads.back(), "name"); }

  std::vector<std::unique_ptr<ZDataNode>> loads;
  std::vector<uint8_t> flags;
  std::string level = "0.5";
  bool accept = true;
  bool raise = false;
  int afterRandomize = 0;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A set of ZADSR in a fresh home; the manager is set up on the recording
// owner. Folders are reset around it, since the data roots are resolved
// once per process.
class ZPresetSetFixture : public ::testing::Test {
 protected:
  ZPresetSetFixture() : folders_(temp_) {
    ZFile::ResetSpecialFolders();
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
  }
  ~ZPresetSetFixture() override { ZFile::ResetSpecialFolders(); }

  std::string UserRoot() const { return temp_.Path("data/Dravenko"); }
  std::string MachineRoot() const { return temp_.Path("system/Dravenko"); }
  std::string SetPath() const { return UserRoot() + "/ZADSR.presets"; }
  void MakeRoots() const {
    ZFile::CreatePath(Z(UserRoot()));
    ZFile::CreatePath(Z(MachineRoot()));
  }
  // The set file written as XML with the given body inside the root.
  void WriteSet(const std::string& body) const {
    MakeRoots();
    WriteText(SetPath(), "<ZADSRpresets>" + body + "</ZADSRpresets>");
  }
  std::vector<ZDataNode*> List() {
    std::vector<ZDataNode*> list;
    ZPresetManager::CollectPresets(manager.Document(), list, true);
    return list;
  }

  testsupport::TempFolder temp_;
  testsupport::ScopedUserFolders folders_;

 public:
  ZRecordingOwner owner;
  ZPresetManager manager;
};

// Five presets a to e at the top level.
inline std::string FivePresets() {
  std::string body;
  for (char c = 'a'; c <= 'e'; ++c) body += std::string("<preset name=\"") + c + "\" Level=\"" + c + "\"/>";
  return body;
}

}  // namespace preset_test_support
