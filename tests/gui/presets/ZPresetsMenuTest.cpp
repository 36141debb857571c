// The presets menu of a "Presets" caption button over real set files: its
// entries (the first 100 root presets, then "Add" and "Presets"), what a
// choice does, and a preset that went between building and choosing. The
// menu is a recorder installed as the menu maker.
#include <gtest/gtest.h>

#include <functional>

#include "core/ZException.h"
#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZPopupMenu.h"
#include "tests/gui/presets/ZPresetsWindowTestSupport.h"

namespace presets_window_test::menu {

namespace {

struct Entry {
  std::string caption;
  int32_t icon;
  int64_t id;
};
// Kept outside the menu, because the menu is made and released behind ShowPresetsMenu while the
// tests read the entries afterwards. Only SetUp clears the list, so a second opening in one test
// appends to it.
std::vector<Entry> entries;
// Stands for the user's choice and returns the id of the chosen entry; when empty, the menu closes
// with -1, as if nothing was chosen.
std::function<int64_t()> choose;

class RecordedMenu final : public ZPopupMenu {
 public:
  void AddItem(const ZString& caption, const ZString&, int32_t icon, int64_t id) override {
    entries.push_back({U(caption), icon, id});
  }
  // Captions with content go into the same list as plain ones, so the order of the entries holds
  // whichever call added them.
  void AddContentItem(const ZControlContentRef& caption, const ZString&, int32_t icon, int64_t id, bool) override {
    entries.push_back({U(caption.GetText()), icon, id});
  }
  // Separators are left out, so the indices in the tests count real entries only.
  void AddSeparator() override {}
  // The choice runs after the menu was filled, which lets a test change the document between
  // building and choosing.
  int64_t RunModal() override { return choose ? choose() : -1; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return static_cast<int32_t>(entries.size()); }
  void Show() override {}
};

std::unique_ptr<ZPopupMenu> MakeRecorded(ZControl&) { return std::make_unique<RecordedMenu>(); }

std::vector<std::string> proposed;
// Notes the proposed name and returns false, so no test waits for a real dialog.
bool Propose(ZPluginEditorWindow*, const ZString&, ZString& name, const ZString&, ZString&) {
  proposed.push_back(U(name));
  return false;
}

class PresetsMenu : public PresetsWindowFixture {
 protected:
  void SetUp() override {
    PresetsWindowFixture::SetUp();
    // These are globals that outlive a test; without the reset, entries and choices of the
    // previous test would leak into this one.
    entries.clear();
    proposed.clear();
    choose = nullptr;
    ZPopupMenu::InstallMaker(&MakeRecorded);
    ZEditDialogWithInfo::Install(&Propose);
  }
  void TearDown() override {
    // The next GUI start installs the menus' own maker again.
    ZPopupMenu::InstallMaker(nullptr);
    ZEditDialogWithInfo::Install(nullptr);
    PresetsWindowFixture::TearDown();
  }
  // The result is 1 when the presets window is to be shown and 0 otherwise.
  int32_t Show() { return manager.ShowPresetsMenu(*windows.Root(), nullptr); }
};

TEST_F(PresetsMenu, TheFirstHundredRootPresetsThenAddAndPresets) {
  // The folder comes first in the set, so its preset would show up as the first entry if folders
  // were searched.
  std::string body = "<Directory Name=\"F\"><preset name=\"inside\"/></Directory>";
  for (int i = 0; i < 150; ++i) body += "<preset name=\"p" + std::to_string(i) + "\"/>";
  WriteSet(body);
  manager.ReloadSet();
  EXPECT_EQ(Show(), 0);
  ASSERT_EQ(entries.size(), 102u);
  EXPECT_EQ(entries[0].caption, "p0");
  EXPECT_EQ(entries[99].caption, "p99");
  // A preset's id is its place in the list, 0 to 99, far below the ids of the two fixed entries.
  EXPECT_EQ(entries[99].id, 99);
  EXPECT_EQ(entries[100].caption, "Add");
  EXPECT_EQ(entries[100].id, 100000);
  EXPECT_EQ(entries[100].icon, 12);
  EXPECT_EQ(entries[101].caption, "Presets");
  EXPECT_EQ(entries[101].id, 100001);
  EXPECT_EQ(entries[101].icon, 111);
}

TEST_F(PresetsMenu, PresetsInFoldersOnlyGiveTheTwoEntriesAndPresetsAsksForTheWindow) {
  WriteSet("<Directory Name=\"F\"><preset name=\"inside\"/></Directory>");
  manager.ReloadSet();
  choose = [] { return int64_t{100001}; };
  EXPECT_EQ(Show(), 1) << "the window is to be shown";
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].caption, "Add");
}

TEST_F(PresetsMenu, AChosenPresetIsAppliedWithoutBecomingCurrent) {
  // The middle preset has no name on purpose; its Level of 1 becomes the caption L1.
  WriteSet("<preset name=\"a\"/><preset Level=\"1\"/><preset name=\"c\"/>");
  manager.ReloadSet();
  manager.CurrentPreset().Path = Z("a");
  choose = [] { return int64_t{1}; };
  EXPECT_EQ(Show(), 0);
  // Index 1 lies in the first opening's entries; the second opening will append its own five
  // behind them.
  EXPECT_EQ(entries[1].caption, "L1") << "a preset without a name listed with the owner's caption";
  EXPECT_EQ(owner.loaded, (std::vector<std::string>{"<none>"}));
  choose = [] { return int64_t{2}; };
  EXPECT_EQ(Show(), 0);
  EXPECT_EQ(owner.loaded.back(), "c");
  EXPECT_EQ(U(manager.CurrentPreset().Path), "a") << "Previous and Next step from the current preset still";
}

TEST_F(PresetsMenu, AddProposesTheFirstNameAndAVanishedPresetIsReported) {
  // No set was written in this test, so the first free name is proposed.
  manager.ReloadSet();
  choose = [] { return int64_t{100000}; };
  EXPECT_EQ(Show(), 0);
  EXPECT_EQ(proposed, (std::vector<std::string>{"Preset 1"}));

  WriteSet("<preset name=\"a\"/><preset name=\"b\"/>");
  manager.ReloadSet();
  // Empties the document while the menu is open: id 1 was valid when the entries were built and
  // finds nothing when it is applied.
  choose = [this] {
    manager.Document().ClearSubItems();
    return int64_t{1};
  };
  try {
    Show();
    // Reached only if no exception came; the catch below then checks the message as well as the
    // type.
    ADD_FAILURE() << "the preset is gone";
  } catch (const ZException& e) {
    EXPECT_EQ(U(e.Message()), "Preset hasn't been found.");
  }
}

}  // namespace

}  // namespace presets_window_test::menu
