// The file selector over real folders in a temporary folder, without a
// window: a filter change keeps the selected file, an unavailable folder
// disables and empties the list, the root is compared ignoring case, GoTo
// takes the deepest existing folder, a missing root is made, dropped paths
// select the first one's folder and file while enabled, the state restores
// the folder before the file, and the element builds the computer level.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/standard/ZSplitter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"

namespace file_selector_test {

namespace fs = std::filesystem;

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
ZString Z(const std::string& s) { return zplatform::FromUtf8(s); }

}  // namespace

// Members are destroyed in reverse order: the selector goes first, then its parent window, the
// filter lists it was given, the folder on disk and last the user-interface guard.
class FileSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    // create_directory makes a single level, so "Drums" has to come before "Drums/Kicks".
    for (const char* folder : {"Drums", "Drums/Kicks", "Pads"}) fs::create_directory(temp_.Path(folder));
    for (const char* file : {"Kick 01.wav", "Kick 02.aif", "notes.txt", "Drums/Kicks/Hard.wav", "Drums/Snare.wav"})
      std::ofstream(temp_.Path(file)) << "x";
    wav_.Add(ZString("Wave files"), ZString("wav"));
    // One entry with two patterns. The number of patterns matters: with a single one the list
    // leaves the extension out of its captions. The root's three files show as one, two or three
    // rows under wav_, wavAif_ and no filter.
    wavAif_.Add(ZString("Audio files"), ZString("wav;aif"));
  }
  // The new selector is built before the old one is deleted, and both have the same parent for
  // that moment. References from an earlier call are dead afterwards.
  ZFileSelector& Make(const ZString& root, const ZFileFilterList* filters, uint16_t flags = ZFileSelector::kDefaultFlags) {
    selector_ = std::make_unique<ZFileSelector>(&window_, ZString("fileselector"), root, filters, flags);
    return *selector_;
  }
  ZString Root() const { return Z(temp_.Root()); }
  // The texts as shown, which may lack the extension; Selected() returns the real file name. The
  // same row can give "Kick 01" here and "Kick 01.wav" there.
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    ZFileListBox& list = *selector_->List();
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(U(list.ItemAt(i)->Caption));
    return out;
  }
  // Relative to the root, so an empty text means that the root itself is selected.
  std::string Folder() const { return U(selector_->Tree()->GetItemRelativePath(selector_->Tree()->SelectedItem())); }
  std::string Selected() const { return U(selector_->List()->GetSelectedFileName()); }

  // The test is the user-interface thread of the controls it makes.
  ZUserInterfaceGuard ui_;
  testsupport::TempFolder temp_;
  ZFileFilterList wav_;
  ZFileFilterList wavAif_;
  ZControl window_;
  std::unique_ptr<ZFileSelector> selector_;
};

TEST_F(FileSelector, IsTheTreeBesideTheListInASplitter) {
  ZFileSelector& s = Make(Root(), &wav_);
  EXPECT_EQ(U(s.Tree()->Name()), "DirectoryTree");
  EXPECT_EQ(U(s.List()->Name()), "FileList");
  EXPECT_EQ(U(s.Splitter()->Name()), "splitter");
  EXPECT_EQ(s.MainControl(), s.Splitter());
  EXPECT_TRUE(s.AcceptsFiles);
  EXPECT_TRUE(window_.AcceptsFiles) << "every control up to the window takes files";
  EXPECT_FALSE(s.RootChosenByUser());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Kick 01"})) << "the root's files, one pattern";
  EXPECT_EQ(s.Tree()->MinVisibleRows, ZFileSelector::kMinimumRows);
  ZDataNode help;
  s.ExportHelpInfo(help);
  EXPECT_EQ(U(help.GetAttributeText(ZHashedName("controlname"), ZString())), "File selector");
  // rfind with position 0 can match at the very start alone, so this tests how the text begins.
  EXPECT_EQ(U(help.GetAttributeText(ZHashedName("control"), ZString())).rfind("File selector contains a directory tree", 0), 0u);
  // 62 is 0x3E and contains both 0x10 and 0x20. With 0x20 a single pattern turns the pictures off;
  // two patterns, or 0x10 alone, keep them.
  EXPECT_FALSE(s.List()->Pictures()) << "62 with one pattern: no pictures";
  // Replaces the selector, so s must not be used from here on.
  EXPECT_TRUE(Make(Root(), &wavAif_).List()->Pictures());
  EXPECT_TRUE(Make(Root(), &wavAif_, 0x10).List()->Pictures());
  EXPECT_TRUE(Make(Root(), &wav_, 0x10).List()->Pictures()) << "without 0x20 one pattern keeps them";
}

TEST_F(FileSelector, AFilterChangeKeepsTheSelectedFileAndAHiddenOneClampsTheIndex) {
  ZFileSelector& s = Make(Root(), &wav_);
  ASSERT_EQ(Selected(), "Kick 01.wav");
  // The selection has to be carried over by file name, since the caption changes from "Kick 01" to
  // "Kick 01.wav".
  s.SetFilters(&wavAif_);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Kick 01.wav", "Kick 02.aif"}));
  EXPECT_EQ(Selected(), "Kick 01.wav") << "still selected, now with its extension";
  // Index 1 is "Kick 02.aif", which the next filter hides. One row is left, so the index becomes
  // 0.
  s.List()->SelectItem(1, false);
  s.SetFilters(&wav_);
  EXPECT_EQ(s.List()->Current, 0) << "the hidden file's index clamped";
  s.SetFilters(nullptr);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Kick 01.wav", "Kick 02.aif", "notes.txt"}));
  EXPECT_EQ(Selected(), "Kick 01.wav");
}

TEST_F(FileSelector, AnUnavailableFolderDisablesAndEmptiesTheListUntilARefreshFindsItAgain) {
  ZFileSelector& s = Make(Root(), nullptr);
  s.GoTo(ZString("Pads"), ZString());
  std::ofstream(temp_.Path("Pads/Warm.wav")) << "x";
  // The file was written after the folder had been listed; the refresh reads the folder again and
  // selects the name it is given.
  s.Refresh(ZString("Warm.wav"));
  EXPECT_TRUE(s.List()->IsEnabled());
  EXPECT_EQ(Selected(), "Warm.wav");
  fs::remove_all(temp_.Path("Pads"));
  s.Refresh(ZString());
  EXPECT_FALSE(s.List()->IsEnabled());
  EXPECT_EQ(s.List()->Count(), 0);
  // Keeping the lost folder selected is what lets a later refresh find it once it exists again.
  EXPECT_EQ(Folder(), "Pads") << "the tree is unchanged";
  fs::create_directory(temp_.Path("Pads"));
  s.Refresh(ZString());
  EXPECT_TRUE(s.List()->IsEnabled());
}

TEST_F(FileSelector, RootsCompareIgnoringCaseGoToTakesTheDeepestFolderAndAMissingRootIsMade) {
  ZFileSelector& s = Make(Root(), &wav_);
  ZDirectoryItem* root = s.Tree()->RootItem();
  std::string upper = temp_.Root();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Comparing the root item's address tells an untouched tree from one rebuilt with the same
  // folders.
  s.SetRootPath(Z(upper), false);
  EXPECT_EQ(s.Tree()->RootItem(), root) << "the same root in other case changes nothing";

  s.GoTo(ZString("Drums/Kicks/Gone/Deeper"), ZString("Hard.wav"));
  EXPECT_EQ(Folder(), "Drums/Kicks") << "the deepest existing folder";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Hard"}));
  EXPECT_EQ(Selected(), "Hard.wav");
  s.SelectPath(Z(temp_.Path("Drums/Snare.wav")));
  EXPECT_EQ(Folder(), "Drums");
  EXPECT_EQ(Selected(), "Snare.wav");
  // The path counts from the root, not from the selected folder, which is "Drums" at this point.
  s.SelectFile(ZString("Drums/Kicks/Hard.wav"));
  EXPECT_EQ(Folder(), "Drums/Kicks");
  s.SelectPath(Z(temp_.Path("Pads")));
  EXPECT_EQ(Folder(), "Pads");

  const std::string missing = temp_.Path("new/root");
  // Neither "new" nor "root" exists, so two levels are made. The new folder is available but
  // empty: an enabled list with no rows.
  ZFileSelector& made = Make(Z(missing), &wav_);
  EXPECT_TRUE(fs::is_directory(missing));
  EXPECT_TRUE(made.List()->IsEnabled());
  EXPECT_EQ(made.List()->Count(), 0);
}

TEST_F(FileSelector, DroppedPathsSelectTheFirstOnesFolderAndFileWhileEnabled) {
  ZFileSelector& s = Make(Root(), &wav_);
  EXPECT_FALSE(s.AcceptFiles({}));
  // The three files lie in different folders, so the folder and file selected show which path was
  // taken.
  EXPECT_TRUE(s.AcceptFiles({Z(temp_.Path("Drums/Kicks/Hard.wav")), Z(temp_.Path("Drums/Snare.wav")),
                             Z(temp_.Path("Kick 01.wav"))}));
  EXPECT_EQ(Folder(), "Drums/Kicks");
  EXPECT_EQ(Selected(), "Hard.wav");
  // Disables the parent, not the selector: a disabled control further up is enough to refuse the
  // drop.
  window_.SetEnabled(false);
  EXPECT_FALSE(s.AcceptFiles({Z(temp_.Path("Kick 01.wav"))})) << "the window above is disabled";
  EXPECT_EQ(Folder(), "Drums/Kicks");
}

TEST_F(FileSelector, TheStateRestoresTheFolderBeforeTheFile) {
  ZDataNode saved;
  {
    ZFileSelector& s = Make(Root(), &wav_);
    s.GoTo(ZString("Drums"), ZString("Snare.wav"));
    s.SaveState(saved);
  }
  ZFileSelector& s = Make(Root(), &wav_);
  // Makes sure that the new selector starts at the root, so "Drums" below can come from the state
  // alone.
  ASSERT_EQ(Folder(), "");
  // The file can be selected only in the list of its own folder: the root's list has no
  // "Snare.wav", so the tree must be restored first.
  s.LoadState(saved);
  EXPECT_EQ(Folder(), "Drums");
  EXPECT_EQ(Selected(), "Snare.wav");
  EXPECT_TRUE(s.List()->EnableSaveState);
  EXPECT_TRUE(s.Tree()->EnableSaveState);
}

TEST_F(FileSelector, TheElementIsTheComputerLevelWithFlagsSixtyTwo) {
  ZControl* made = CreateFileSelector(window_);
  auto* s = dynamic_cast<ZFileSelector*>(made);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SelectorFlags(), 62);
  EXPECT_TRUE(s->RootChosenByUser());
  EXPECT_EQ(s->Filters(), nullptr);
  EXPECT_EQ(U(s->Tree()->GetItemPath(s->Tree()->RootItem())), "");
  // The test deletes the control itself, while its parent window still exists; s points to the
  // same object.
  delete made;
}

}  // namespace file_selector_test
