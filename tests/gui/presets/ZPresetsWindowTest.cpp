// The presets window over real set files, without a display: the list
// fillers (renaming duplicates and saving, search, sorting, sets without
// names), the folder items, the window's button rules, the folder captions
// with their counts, the tree's saved view, revealing the current preset,
// moving a preset onto a folder, opening and closing through the manager,
// and sets that cannot be shown or read.
#include <gtest/gtest.h>

#include "core/ZException.h"
#include "gui/ZMessageBox.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "tests/gui/presets/ZPresetsWindowTestSupport.h"

namespace presets_window_test::window {

namespace {

using Names = std::vector<std::string>;

// The names go into the XML text unescaped, so they must not hold characters such as an ampersand
// or a double quote.
std::string Presets(const Names& names) {
  std::string body;
  for (const std::string& name : names) body += "<preset name=\"" + name + "\"/>";
  return body;
}

// The recorder is a plain function, so its messages are kept at namespace level. They outlast a
// test, which is why DamagedSets clears them in SetUp.
std::vector<std::string> shownErrors;
void RecordError(ZControl*, const ZString& message, const ZString&) { shownErrors.push_back(U(message)); }

class Fillers : public PresetsWindowFixture {};

TEST_F(Fillers, RepairDuplicateNamesOnlyInAFlatListingAndSaveThem) {
  struct Case {
    const char* what;
    std::string body;
    Names listed;
    Names inFile;
  };
  // The first holder of a name keeps it and later ones move on, ignoring case: "pad" becomes "pad
  // A", and the next "Pad" becomes "Pad B" as A is taken. A closing capital is advanced, as Pad B
  // to Pad C, but after Z a blank and A are added. The first empty name stays empty in the file
  // and is only listed as "Unnamed preset". In the last case the middle x is renamed to x A though
  // it is not listed, so the third gets B.
  const Case cases[] = {
      {"ignoring case, next letter", Presets({"Pad", "pad", "Pad"}), {"Pad", "pad A", "Pad B"},
       {"Pad", "pad A", "Pad B"}},
      {"empty names", Presets({"", "", "", "", ""}),
       {"Unnamed preset", "X", "Y", "Z", "Z A"}, {"", "X", "Y", "Z", "Z A"}},
      {"Z and lower case get a blank and A, B becomes C", Presets({"Zed Z", "Zed Z", "low", "low", "Pad B", "Pad B"}),
       {"Zed Z", "Zed Z A", "low", "low A", "Pad B", "Pad C"}, {"Zed Z", "Zed Z A", "low", "low A", "Pad B", "Pad C"}},
      {"a preset not listed still takes part", "<preset name=\"x\"/><preset name=\"x\" info=\"hidden\"/><preset name=\"x\"/>",
       {"x", "x B"}, {"x", "x A", "x B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(c.body);
    manager.ReloadSet();
    Open();
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(FileNames(), c.inFile) << "the renamed presets are saved at once";
    window.reset();
  }
}

TEST_F(Fillers, SearchAutoOpenAndNamelessSetsRenameNothing) {
  // With a search text duplicates stay and nothing is written.
  WriteSet("<Directory Name=\"Pads\">" + Presets({"Pad", "Pad"}) + "</Directory>");
  manager.ReloadSet();
  // Taken before the window opens, so a save during opening would show up as well.
  const std::string before = ReadSetBytes();
  Open();
  window->SearchField()->SetText(Z("pad"));
  window->Refresh();
  // Both rows come from Pads although the root is selected, since a search also looks below the
  // current folder.
  EXPECT_EQ(Listed(), (Names{"Pad", "Pad"}));
  EXPECT_EQ(ReadSetBytes(), before);
  window.reset();

  // Auto-open (20 folders) at the root: the flat listing renames nothing.
  std::string folders;
  for (int i = 0; i < 20; ++i) folders += "<Directory Name=\"F" + std::to_string(i) + "\"/>";
  WriteSet(Presets({"Dup", "Dup"}) + folders);
  manager.ReloadSet();
  const std::string twenty = ReadSetBytes();
  Open();
  ASSERT_TRUE(window->IsAutoOpen());
  EXPECT_EQ(Listed(), (Names{"Dup", "Dup"}));
  EXPECT_EQ(ReadSetBytes(), twenty);
  window.reset();

  // A set without names lists every preset by its caption; no renaming.
  WriteSet("<preset Level=\"1\"/><preset Level=\"1\"/><preset name=\"named\"/>");
  manager.ReloadSet();
  const std::string nameless = ReadSetBytes();
  Open();
  // The first preset decides: it has no name, so the named third one does not change the answer.
  EXPECT_FALSE(window->NamedPresets());
  EXPECT_EQ(Listed(), (Names{"L1", "L1", "named"}));
  EXPECT_EQ(ReadSetBytes(), nameless);
}

TEST_F(Fillers, SortedViewAndFavouritesOnly) {
  WriteSet("<preset name=\"c\"/><preset name=\"a\" Favourite=\"1\"/><preset name=\"B\"/>");
  manager.ReloadSet();
  Open();
  EXPECT_EQ(Listed(), (Names{"c", "a", "B"}));
  window->SortedView = true;
  window->Refresh();
  // Case is ignored here; by character code B would come before a. SortedView is a plain field, so
  // Refresh is called to fill the list by it.
  EXPECT_EQ(Listed(), (Names{"a", "B", "c"}));
  window->FavouritesOnly = true;
  window->Refresh();
  EXPECT_EQ(Listed(), (Names{"a"}));
  const ZControlContentRef& heart = window->List()->ItemAt(0)->Caption;
  EXPECT_NE(heart->flags & ZControlContent::kHasIcon, 0) << "a favourite carries the heart";
}

class FolderItems : public PresetsWindowFixture {};

TEST_F(FolderItems, SortedByNameWithoutRandomizerFoldersAtAnyDepth) {
  WriteSet(
      "<Directory Name=\"zeta\"><Directory Name=\"RANDOMIZER multi\"><Directory Name=\"deep\"/></Directory>"
      "<Directory Name=\"inner\"/></Directory>"
      "<Directory Name=\"Alpha\"/><Directory Name=\"Randomizer\"/><Directory Name=\"beta\"/>"
      "<Directory Name=\"b\"/><Directory Name=\"B\"/>");
  manager.ReloadSet();
  Open();
  // Folders whose name starts with "randomizer" in any case are left out together with what is
  // below them, so deep is missing too.
  EXPECT_EQ(Children(window->Tree()->Root), (Names{"Alpha", "b", "B", "beta", "zeta"}))
      << "case ignored, equal names in document order";
  EXPECT_EQ(Children(Folder({"zeta"})), (Names{"inner"}));
  const ZTreeNode* alpha = Folder({"Alpha"});
  EXPECT_EQ(alpha->Previous, nullptr);
  EXPECT_EQ(U(alpha->Next->CaptionText()), "b");
  EXPECT_EQ(Folder({"zeta"})->Next, nullptr);
}

TEST_F(FolderItems, ADirectoryWithoutNameLeavesNoWindowBehind) {
  // The nameless directory lies inside a valid one, so the whole set is refused for a fault below
  // the first level.
  WriteSet("<Directory Name=\"ok\"><Directory/></Directory>");
  manager.ReloadSet();
  try {
    manager.ShowPresetsWindow(windows.Root());
    ADD_FAILURE() << "the set cannot be shown";
  } catch (const ZException& e) {
    EXPECT_EQ(U(e.Message()), "Could not find required attribute (Name).");
  }
  // A window left registered would make the next ShowPresetsWindow close it instead of opening
  // one.
  EXPECT_EQ(manager.PresetsWindow(), nullptr);
}

TEST_F(FolderItems, APresetMovedOntoAFolderGoesLastAndTheSetIsSaved) {
  WriteSet("<preset name=\"top\"/><Directory Name=\"Pads\"><preset name=\"soft\"/><preset name=\"warm\"/>"
           "</Directory><preset name=\"end\"/>");
  manager.ReloadSet();
  Open();
  // Onto its own folder: listed last.
  Select(Folder({"Pads"}));
  window->List()->SelectItem(0, false);
  window->MovePresetToFolder(Folder({"Pads"}));
  window->AfterPresetDrag();
  EXPECT_EQ(Listed(), (Names{"warm", "soft"}));
  EXPECT_EQ(FileNames(), (Names{"top", "warm", "soft", "end"}));
  // Onto the root: after every root entry.
  window->List()->SelectItem(0, false);
  // Row 0 is now warm. It leaves Pads and goes behind end, the last element of the root.
  window->MovePresetToFolder(window->Tree()->Root);
  window->AfterPresetDrag();
  EXPECT_EQ(FileNames(), (Names{"top", "soft", "end", "warm"}));
  EXPECT_EQ(window->CurrentFolder(), Folder({"Pads"})) << "the current folder stays after the drag";
  // Nothing without a folder.
  window->List()->SelectItem(0, false);
  window->MovePresetToFolder(nullptr);
  EXPECT_EQ(FileNames(), (Names{"top", "soft", "end", "warm"}));
}

class WindowRules : public PresetsWindowFixture {};

TEST_F(WindowRules, ControlsFollowTheSet) {
  // 38 folders at two levels: auto-open.
  std::string nineteen;
  // 19 folders with one inside each make 38. The first level alone has 19, too few for auto-open,
  // so the deeper level has to count.
  for (int i = 0; i < 19; ++i) nineteen += "<Directory Name=\"F" + std::to_string(i) + "\"><Directory Name=\"in\"/></Directory>";
  std::string justNineteen;
  for (int i = 0; i < 19; ++i) justNineteen += "<Directory Name=\"F" + std::to_string(i) + "\"/>";
  struct Case {
    const char* what;
    std::string body;
    bool named;
    bool autoOpen;
    bool loadEnabled;
  };
  // The three flags are named, autoOpen and loadEnabled. A set without presets counts as one
  // without names. 19 folders stay just below the auto-open limit, which the filler test above
  // reaches with 20.
  const Case cases[] = {
      {"no presets", "<Directory Name=\"A\"/>", false, false, false},
      {"first preset unnamed", "<preset Level=\"1\"/><preset name=\"b\"/>", false, false, true},
      {"named", "<preset name=\"a\"/>", true, false, true},
      {"19 folders", justNineteen + "<preset name=\"a\"/>", true, false, true},
      {"20 folders and more", nineteen + "<preset name=\"a\"/>", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(c.body);
    manager.ReloadSet();
    ZPresetsWindow& w = Open();
    EXPECT_EQ(w.NamedPresets(), c.named);
    EXPECT_EQ(w.IsAutoOpen(), c.autoOpen);
    // These buttons exist only for a set with names; in the other sets they are not made at all,
    // rather than disabled.
    for (const char* name : {"Favourite", "ShowFavourite", "Sort"})
      EXPECT_EQ(w.FindCaptionButton(ZString(name)) != nullptr, c.named) << name;
    for (const char* name : {"RandomPreset", "Previous", "Next", "AutoOpen", "OpenAll", "CloseAll", "Backup"})
      EXPECT_NE(w.FindCaptionButton(ZString(name)), nullptr) << name;
    EXPECT_EQ(w.PresetRename != nullptr, c.named);
    EXPECT_EQ(w.SearchField() != nullptr, c.named);
    EXPECT_EQ(w.InfoField() != nullptr, c.named);
    for (ZButton* b : {w.Load, w.PresetAdd, w.Replace, w.PresetDelete, w.SubmitPreset}) ASSERT_NE(b, nullptr);
    // The root is current after opening, and its list is empty only in the first case, so only
    // there the commands on a preset are disabled. PresetAdd needs no row and stays enabled.
    for (ZButton* b : {w.Load, w.Replace, w.PresetDelete, w.SubmitPreset}) EXPECT_EQ(b->IsEnabled(), c.loadEnabled);
    EXPECT_TRUE(w.PresetAdd->IsEnabled());
    EXPECT_FALSE(w.FolderRename->IsEnabled()) << "the root is selected";
    if (c.autoOpen) {
      for (const ZTreeNode* child : w.Tree()->Root->Children) EXPECT_FALSE(child->IsOpen());
    }
    window.reset();
  }
}

TEST_F(WindowRules, TheOnlineExchangeFolderBelowTheRootTakesNoNewFolderOrImport) {
  WriteSet("<Directory Name=\"online EXCHANGE\"><preset name=\"a\"/></Directory><Directory Name=\"Other\"/>");
  manager.ReloadSet();
  ZPresetsWindow& w = Open();
  EXPECT_TRUE(w.FolderAdd->IsEnabled());
  EXPECT_TRUE(w.Import->IsEnabled());
  // The folder's name is matched without regard to case. Only new folders and imports are barred:
  // it can still be renamed and its preset loaded.
  Select(Folder({"online EXCHANGE"}));
  EXPECT_FALSE(w.FolderAdd->IsEnabled());
  EXPECT_FALSE(w.Import->IsEnabled());
  EXPECT_TRUE(w.FolderRename->IsEnabled());
  EXPECT_TRUE(w.Load->IsEnabled());
  Select(Folder({"Other"}));
  EXPECT_TRUE(w.FolderAdd->IsEnabled());
  EXPECT_FALSE(w.Load->IsEnabled()) << "an empty list";
}

class Search : public PresetsWindowFixture {};

TEST_F(Search, WordsMustAllOccurAlternativesEitherAndCountsShowMatches) {
  WriteSet(
      "<Directory Name=\"Pads\"><preset name=\"Warm pad\"/><preset name=\"Cold pad\"/>"
      "<Directory Name=\"Deep\"><preset name=\"Glass\" info=\"a warm pad\"/></Directory></Directory>"
      "<Directory Name=\"Bass\"><preset name=\"Warm bass\"/></Directory>"
      "<Directory Name=\"&lt;b&gt;x{0}\"/>"
      "<Directory Name=\"Randomizer\"><preset name=\"r\"/></Directory>");
  manager.ReloadSet();
  ZPresetsWindow& w = Open();
  const std::string tail = " <alpha value=120><i>(";
  // Warm pad, Cold pad, Glass and Warm bass make 4; r in Randomizer is not counted.
  EXPECT_EQ(CaptionOf(w.Tree()->Root), "<p singleline=1>Root" + tail + "4)") << "the randomizer left out";
  EXPECT_EQ(CaptionOf(Folder({"Pads"})), "<p singleline=1>Pads" + tail + "3)");
  EXPECT_EQ(CaptionOf(Folder({"<b>x{0}"})), "<p singleline=1>&lt;b&gt;x{0}" + tail + "0)")
      << "a name's mark-up and braces stay text";

  // Both words must occur, in any order, and the information counts as well as the name: Glass
  // matches through "a warm pad", while Cold pad lacks warm and Warm bass lacks pad.
  w.SearchField()->SetText(Z("pad warm"));
  w.Refresh();
  EXPECT_EQ(Listed(), (Names{"Warm pad", "Glass"})) << "below the selected folder, name or information";
  EXPECT_EQ(CaptionOf(Folder({"Pads"})), "<p singleline=1>Pads" + tail + "2 of 3)");
  EXPECT_EQ(CaptionOf(Folder({"Bass"})), "<p singleline=1>Bass" + tail + "0 of 1)");
  w.SearchField()->SetText(Z("pad|warm"));
  w.Refresh();
  // Warm bass now matches through warm alone. The rows follow the document, where Pads stands
  // before Bass, not the sorted tree.
  EXPECT_EQ(Listed(), (Names{"Warm pad", "Cold pad", "Glass", "Warm bass"}));
  // No Refresh follows, so the command itself has to bring the list and the counts up to date.
  w.OnClearSearch(nullptr);
  EXPECT_EQ(Listed(), (Names{})) << "the root's own presets again";
  EXPECT_EQ(CaptionOf(Folder({"Pads"})), "<p singleline=1>Pads" + tail + "3)");
}

class TreeState : public PresetsWindowFixture {};

TEST_F(TreeState, TheSelectionIsSavedAsAPathAndRestoredAsFarAsItExists) {
  WriteSet("<Directory Name=\"Synth\"><Directory Name=\"Pads\"><preset name=\"p\"/></Directory></Directory>");
  manager.ReloadSet();
  Open();
  Select(Folder({"Synth", "Pads"}));
  ZDataNode state(ZString("tree"));
  window->Tree()->SaveState(state);
  ZDataNode* selected = state.FindSubItem(ZString("selected"));
  ASSERT_NE(selected, nullptr);
  Names path;
  ZSubItemIterator items;
  items.Start(*selected, ZString("item"));
  while (items.Next()) path.push_back(U(items.Current()->GetAttributeText(ZHashedName("id"), ZString())));
  EXPECT_EQ(path, (Names{"Synth", "Pads"}));

  // After Pads got another name the restore stops at Synth.
  ZDataNode* synth = manager.Document().FindSubItem(ZString("Directory"));
  // The name is changed in the document without the window's commands, so the tree is rebuilt
  // afterwards to take it in.
  synth->FindSubItem(ZString("Directory"))->SetAttribute(ZHashedName("Name"), ZVariant(Z("Strings")));
  window->RebuildTree();
  EXPECT_EQ(window->CurrentFolder(), window->Tree()->Root) << "a rebuild selects the root";
  // Synth is found, Pads is not, so the restore ends at the last folder that exists and not at the
  // root.
  window->Tree()->LoadState(state);
  EXPECT_EQ(window->Tree()->CurrentNode, Folder({"Synth"}));
}

TEST_F(TreeState, ASetWithoutFoldersShowsOnlyTheRootAndCloseAllKeepsItOpen) {
  WriteSet(Presets({"a", "b"}));
  manager.ReloadSet();
  Open();
  ZPresetFolderTree& tree = *window->Tree();
  for (int32_t key : {34, 35, 40}) {
    ZControlEvent e;
    e.type = ZControlEvent::kKeyDown;
    e.keyCode = key;
    tree.OnEvent(e);
    EXPECT_EQ(tree.CurrentNode, tree.Root) << key;
  }
  EXPECT_EQ(tree.VisibleNodeCount, 1);
  window->OnCloseAll(nullptr);
  EXPECT_TRUE(tree.Root->IsOpen());
}

TEST_F(TreeState, CloseAllHidesDeeperFoldersAndOpenAllShowsThem) {
  WriteSet("<Directory Name=\"A\"><Directory Name=\"A1\"><Directory Name=\"A2\"/></Directory></Directory>"
           "<Directory Name=\"B\"/>");
  manager.ReloadSet();
  Open();
  ZPresetFolderTree& tree = *window->Tree();
  EXPECT_EQ(tree.VisibleNodeCount, 5);
  window->OnCloseAll(nullptr);
  EXPECT_EQ(tree.VisibleNodeCount, 3) << "the root and the first level";
  window->OnOpenAll(nullptr);
  EXPECT_EQ(tree.VisibleNodeCount, 5);
}

class Opening : public PresetsWindowFixture {};

TEST_F(Opening, TheManagerOpensClosesAndOpensANewWindow) {
  WriteSet(Presets({"a"}));
  manager.ReloadSet();
  manager.ShowPresetsWindow(windows.Root());
  ZPluginEditorWindow* first = manager.PresetsWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(dynamic_cast<ZControl*>(first)->IsPlatformWindowVisible());
  // The call works as a switch: it closes an open window and otherwise opens one. first is not
  // used from here on, since the manager has let go of that window.
  manager.ShowPresetsWindow(windows.Root());
  EXPECT_EQ(manager.PresetsWindow(), nullptr) << "the second call closes it";
  manager.ShowPresetsWindow(windows.Root());
  EXPECT_NE(manager.PresetsWindow(), nullptr) << "the third opens a new one";
}

TEST_F(Opening, RevealingSelectsTheFolderOpensClosedOnesAndKeepsAVisibleRow) {
  std::string body = "<preset name=\"top\"/>";
  // The leading zero makes the order by name the order by number, and Z sorts last, so its row
  // comes after the root and 30 other folders.
  for (int i = 0; i < 30; ++i) body += "<Directory Name=\"F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\"/>";
  body += "<Directory Name=\"Z\"><Directory Name=\"Inner\"><preset name=\"deep\"/></Directory></Directory>";
  WriteSet(body);
  manager.ReloadSet();
  ZPresetsWindow& w = Open(700, 400);
  ZPresetFolderTree& tree = *w.Tree();
  ZDataNode* top = manager.Document().FindSubItem(ZString("preset"));
  w.RevealPreset(top);
  EXPECT_EQ(tree.CurrentNode, tree.Root);
  EXPECT_EQ(U(w.List()->SelectedPreset()->GetAttributeText(ZHashedName("name"), ZString())), "top");

  ZTreeNode* inner = Folder({"Z", "Inner"});
  Folder({"Z"})->SetFlag(ZTreeNode::kOpen, false);
  tree.Refresh();
  // Checks the starting point: with Z closed, Inner has no shown row, which the negative index
  // tells. Otherwise the reveal below would prove nothing about opening Z.
  ASSERT_LT(tree.ShownIndex(inner), 0);
  ZDataNode* deep = ZPresetFolderItem::FolderOf(inner)->FindSubItem(ZString("preset"));
  w.RevealPreset(deep);
  EXPECT_EQ(tree.CurrentNode, inner);
  EXPECT_TRUE(Folder({"Z"})->IsOpen());
  // The difference is the row's place in the visible part, which has to lie from 0 to RowsVisible
  // - 1.
  EXPECT_GE(tree.ShownIndex(inner) - tree.FirstVisibleIndex, 0);
  EXPECT_LT(tree.ShownIndex(inner) - tree.FirstVisibleIndex, tree.RowsVisible) << "the folder's row in view";
  // Compared as pointers: the list holds the document's own nodes, not copies, and the document
  // was not reloaded in between.
  EXPECT_EQ(w.List()->SelectedPreset(), deep);

  // A folder already in view does not move it.
  const int32_t first = tree.FirstVisibleIndex;
  tree.ScrollToItem(inner);
  EXPECT_EQ(tree.FirstVisibleIndex, first);
}

TEST_F(Opening, TheCurrentPresetWinsOverTheSavedFolder) {
  WriteSet("<Directory Name=\"A\"><preset name=\"a\"/></Directory><Directory Name=\"B\"><preset name=\"b\"/>"
           "</Directory>");
  manager.ReloadSet();
  Open();
  Select(Folder({"A"}));
  ZDataNode state(ZString("Presets_ZADSR"));
  window->SaveState(state);
  window.reset();
  // The path names folder and preset joined by "~", so the current preset lies in B while the
  // saved state still points to A.
  manager.CurrentPreset().Path = Z("B~b");
  Open();
  window->LoadState(state);
  EXPECT_EQ(window->CurrentFolder(), Folder({"B"}));
  EXPECT_EQ(Listed(), (Names{"b"}));
  EXPECT_EQ(window->List()->Current, 0);
}

class DamagedSets : public PresetsWindowFixture {
 protected:
  void SetUp() override {
    PresetsWindowFixture::SetUp();
    shownErrors.clear();
    ZMessageBox::Install(&RecordError);
  }
  void TearDown() override {
    PresetsWindowFixture::TearDown();
    ZMessageBox::Install(nullptr);
  }
};

TEST_F(DamagedSets, AnUnreadableSetIsNamedOnOpeningAndMovedAsideBeforeASave) {
  // No set was written before, and an ofstream makes no folders, so the set's folder is made by
  // hand.
  ZFile::CreatePath(ZFile::ExtractFolder(manager.GetSetFilePath()));
  std::string bytes;
  // A fixed formula gives the same bytes on each run, starting with 13 and 252. As 7919 is odd,
  // each block of 256 bytes holds every byte value once, so zero bytes and control characters
  // occur too.
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
  {
    // The inner block closes the stream, so the bytes are written out before the manager reads
    // them.
    std::ofstream out(SetPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  manager.ShowPresetsWindow(windows.Root());
  ASSERT_NE(manager.PresetsWindow(), nullptr) << "the window opens on the empty set";
  ASSERT_EQ(shownErrors.size(), 1u);
  // Only the start of the message is compared; the reason that follows the colon is left open.
  EXPECT_EQ(shownErrors[0].rfind("The preset file \"" + SetPath() + "\" could not be read: ", 0), 0u) << shownErrors[0];
  EXPECT_FALSE(U(manager.SetFileProblem()).empty());

  // A new folder, saved: the old bytes kept beside it, the set holding only
  // the folder.
  manager.Document().AppendSubItem(ZString("Directory"))->SetAttribute(ZHashedName("Name"), ZVariant(Z("New")));
  // Saving has to move the damaged file aside first, since writing in its place would destroy the
  // only copy of the old bytes.
  manager.SaveSet();
  EXPECT_EQ(U(manager.MovedDamagedFile()), SetPath() + ".damaged");
  std::ifstream kept(SetPath() + ".damaged", std::ios::binary);
  std::stringstream keptBytes;
  keptBytes << kept.rdbuf();
  EXPECT_EQ(keptBytes.str(), bytes);
  ZDataNode saved;
  saved.LoadFromFile(manager.GetSetFilePath());
  ASSERT_EQ(saved.SubItems().Count(), 1);
  EXPECT_EQ(U(saved.SubItems().First()->GetAttributeText(ZHashedName("Name"), ZString())), "New");

  // A second damaged file takes the next free name.
  {
    std::ofstream out(SetPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The reload lets the manager find the new damage, and the save then moves the file. The name
  // ending in .damaged is taken, so the next one is .damaged2, and the first copy stays.
  manager.ReloadSet();
  manager.SaveSet();
  EXPECT_EQ(U(manager.MovedDamagedFile()), SetPath() + ".damaged2");
  EXPECT_TRUE(ZFile::FileExists(Z(SetPath() + ".damaged")));
}

TEST_F(DamagedSets, AMissingOrReadableSetIsHandledAsBefore) {
  manager.ShowPresetsWindow(windows.Root());
  EXPECT_TRUE(shownErrors.empty()) << "a missing file is an empty set";
  manager.ShowPresetsWindow(windows.Root());
  WriteSet(Presets({"a"}));
  manager.ReloadSet();
  EXPECT_TRUE(U(manager.SetFileProblem()).empty());
  manager.SaveSet();
  EXPECT_TRUE(U(manager.MovedDamagedFile()).empty());
  EXPECT_FALSE(ZFile::FileExists(Z(SetPath() + ".damaged")));
}

}  // namespace

}  // namespace presets_window_test::window
