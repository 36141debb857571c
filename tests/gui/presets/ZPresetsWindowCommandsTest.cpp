// The presets window's commands on real set files, the answers of every
// dialog given by installed recorders and the set file read back after
// each command: stepping, favourites, rename, replace, delete, the
// information, reordering, adding (and cancelling), a failing save, the
// folder commands; and the sub-item list's name sort and move.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ZException.h"
#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetDialogs.h"
#include "settings/ZSettingsTree.h"
#include "tests/gui/presets/ZPresetsWindowTestSupport.h"

namespace presets_window_test::commands {

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// What the dialogs answer and what they were asked.
struct Answers {
  // False makes Text and NameAndInfo return false with their ZString arguments untouched, which is
  // how a test cancels a dialog. Question ignores it and answers with yes.
  bool confirm = true;
  std::string text;
  std::string info;
  bool keepInfo = false;
  bool yes = true;
  std::vector<std::string> asked;
  std::vector<std::string> errors;
  // Runs after the question is recorded and before it is answered, so a test can change the disk
  // while a command waits for its dialog.
  std::function<void()> during;
};
// The recorders are plain functions installed by address, so they reach the running test's answers
// through this pointer. It is set only from SetUp to TearDown of the fixture below.
Answers* answers = nullptr;

bool Text(ZControl*, const ZString& caption, ZString& text, bool) {
  answers->asked.push_back(U(caption) + ": " + U(text));
  if (answers->during) answers->during();
  if (!answers->confirm) return false;
  text = Z(answers->text);
  return true;
}
bool Question(ZControl*, const ZString& question, bool) {
  answers->asked.push_back(U(question));
  return answers->yes;
}
bool NameAndInfo(ZPluginEditorWindow*, const ZString& prompt, ZString& name, const ZString& caption, ZString& info) {
  answers->asked.push_back(U(prompt) + ": " + U(name) + " / " + U(caption) + ": " + U(info));
  if (answers->during) answers->during();
  if (!answers->confirm) return false;
  name = Z(answers->text);
  if (!answers->keepInfo) info = Z(answers->info);
  return true;
}
void Error(ZControl*, const ZString& message, const ZString&) { answers->errors.push_back(U(message)); }

class Commands : public PresetsWindowFixture {
 protected:
  void SetUp() override {
    PresetsWindowFixture::SetUp();
    answers = &given;
    ZPresetDialogs::Install(&Text, &Question);
    ZEditDialogWithInfo::Install(&NameAndInfo);
    ZMessageBox::Install(&Error);
  }
  // The base class closes down first, while the recorders and the pointer still work, so a dialog
  // raised in that time does not meet a null pointer. The pointer is cleared last for the same
  // reason.
  void TearDown() override {
    PresetsWindowFixture::TearDown();
    ZPresetDialogs::Install(nullptr, nullptr);
    ZEditDialogWithInfo::Install(nullptr);
    ZMessageBox::Install(nullptr);
    answers = nullptr;
  }
  // A test that calls this twice drops the first window before the second call, because the reload
  // replaces the document.
  ZPresetsWindow& OpenSet(const std::string& body) {
    WriteSet(body);
    manager.ReloadSet();
    return Open();
  }
  // The element of the file's preset with that name, read back.
  std::string FileAttribute(const char* preset, const char* attribute) {
    // Loads the file itself and not the manager's document, so a change made in memory but never
    // saved is not seen here. The first element with the name wins, and a missing attribute gives
    // another answer than an empty one.
    ZDataNode root;
    root.LoadFromFile(manager.GetSetFilePath());
    ZDataNodeIterator walk;
    walk.Start(root);
    while (walk.Next())
      if (U(walk.Current()->GetAttributeText(ZHashedName("name"), ZString())) == preset)
        return U(walk.Current()->GetAttributeText(ZHashedName(attribute), ZString("<none>")));
    return "<no preset>";
  }
  void SelectRow(int32_t row) { window->List()->SelectItem(row, false); }

  Answers given;
};

TEST_F(Commands, StepsWrapLoadAndFollowTheSharedGenerator) {
  OpenSet("<preset name=\"a\"/><preset name=\"b\"/><preset name=\"c\"/>");
  ZPresetListBox& list = *window->List();
  list.Current = -1;
  window->OnNextPreset(nullptr);
  EXPECT_EQ(list.Current, 0) << "from no selection Next takes row 0";
  // With three rows n - 2 is 1, so this start does not lead to the last row, 2.
  list.Current = -1;
  window->OnPreviousPreset(nullptr);
  EXPECT_EQ(list.Current, 1) << "from no selection Previous takes row n - 2";
  window->OnNextPreset(nullptr);
  window->OnNextPreset(nullptr);
  EXPECT_EQ(list.Current, 0) << "Next on the last row wraps";
  window->OnPreviousPreset(nullptr);
  EXPECT_EQ(list.Current, 2) << "Previous on the first row wraps";
  EXPECT_EQ(owner.loaded, (Names{"a", "b", "c", "a", "c"}));
  EXPECT_EQ(U(manager.CurrentPreset().Path), "c") << "the loaded preset is current";
  EXPECT_TRUE(window->PresetLoaded);

  // Random: x <- (x * 25214903917 + 11) mod 2^48, row = (x >> 16) mod n.
  ZRandomState::Set(12345);
  // The product plus 11 is 311277988855376, above 2^48, so the mask takes effect and leaves
  // 29803012144720. Shifted right by 16 that is 454757875, and modulo 3 it gives row 1.
  const uint64_t x = (uint64_t{12345} * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
  const auto predicted = static_cast<int32_t>(static_cast<uint32_t>(x >> 16) % 3u);
  owner.loaded.clear();
  window->OnRandomPreset(nullptr);
  EXPECT_EQ(list.Current, predicted);
  // The same row picked again is loaded again.
  for (int i = 0; i < 20 && owner.loaded.size() < 3; ++i) {
    const int32_t before = list.Current;
    window->OnRandomPreset(nullptr);
    // At least one more pick is made before the loop can end. If that pick repeats the row, the
    // count reaches two only when the repeated row was loaded again.
    if (list.Current == before) break;
  }
  EXPECT_GE(owner.loaded.size(), 2u);

  // With one row Previous stays on it.
  window.reset();
  OpenSet("<preset name=\"only\"/>");
  // With one row n - 2 would be -1, which is no row, so the step has to end on 0.
  window->List()->Current = -1;
  window->OnPreviousPreset(nullptr);
  EXPECT_EQ(window->List()->Current, 0);
}

TEST_F(Commands, AnEmptyListStepsNowhereAndNoSelectionDoesNothing) {
  OpenSet("<Directory Name=\"A\"/><preset name=\"a\"/>");
  Select(Folder({"A"}));
  // One signature for all these handlers lets a loop call them through member pointers. With no
  // row to work on, each has to return before it loads anything or opens a dialog.
  for (auto step : {&ZPresetsWindow::OnNextPreset, &ZPresetsWindow::OnPreviousPreset, &ZPresetsWindow::OnRandomPreset,
                    &ZPresetsWindow::OnLoad, &ZPresetsWindow::OnFavourite, &ZPresetsWindow::OnRenamePreset,
                    &ZPresetsWindow::OnReplacePreset, &ZPresetsWindow::OnDeletePreset, &ZPresetsWindow::OnEditInfo,
                    &ZPresetsWindow::OnSubmitPreset})
    (window.get()->*step)(nullptr);
  EXPECT_TRUE(owner.loaded.empty());
  EXPECT_TRUE(given.asked.empty());
  EXPECT_TRUE(given.errors.empty());
}

TEST_F(Commands, EditsReachTheFile) {
  OpenSet("<preset name=\"a\" info=\"first\"/><preset name=\"b\" info=\"second\" Favourite=\"1\"/>"
          "<preset name=\"c\"/>");
  SelectRow(0);
  window->OnFavourite(nullptr);
  EXPECT_EQ(FileAttribute("a", "Favourite"), "1");
  SelectRow(0);
  window->OnFavourite(nullptr);
  EXPECT_EQ(FileAttribute("a", "Favourite"), "<none>") << "twice: no attribute";

  // Rename: an emptied information keeps the old one.
  SelectRow(0);
  given.text = "alpha";
  given.info = "";
  window->OnRenamePreset(nullptr);
  EXPECT_EQ(given.asked.back(), "Rename preset: a / Information: first");
  EXPECT_EQ(FileAttribute("alpha", "info"), "first");
  // Edit to an empty text writes "".
  SelectRow(0);
  given.text = "";
  window->OnEditInfo(nullptr);
  EXPECT_EQ(given.asked.back(), "Edit preset information: first");
  EXPECT_EQ(FileAttribute("alpha", "info"), "");

  // Replace keeps the favourite, name and information; the settings new.
  owner.level = "0.9";
  SelectRow(1);
  window->OnReplacePreset(nullptr);
  EXPECT_EQ(given.asked.back(), "Are you sure you want to replace the selected preset <cred>b</cred> ?");
  EXPECT_EQ(FileAttribute("b", "Favourite"), "1");
  EXPECT_EQ(FileAttribute("b", "info"), "second");
  // After the reload the document holds what is on disk, so the settings checked below are the
  // saved ones. presets[1] is b, the second preset in document order.
  manager.ReloadSet();
  std::vector<ZDataNode*> presets;
  ZPresetManager::CollectPresets(manager.Document(), presets, true);
  ZDataNode settings;
  ZPresetManager::GetPresetSettings(*presets[1], settings);
  EXPECT_EQ(U(settings.GetAttributeText(ZHashedName("Level"), ZString())), "0.9");
  EXPECT_EQ(U(manager.CurrentPreset().Path), "b");

  // Delete answered No changes nothing; Yes removes the element.
  window.reset();
  // The reload above replaced the document, so a fresh window is opened whose rows belong to the
  // new one.
  Open();
  const std::string before = ReadSetBytes();
  SelectRow(2);
  given.yes = false;
  window->OnDeletePreset(nullptr);
  EXPECT_EQ(given.asked.back(), "Are you sure you want to delete the selected preset <cred>c</cred> ?");
  EXPECT_EQ(ReadSetBytes(), before);
  given.yes = true;
  // The row is not selected again, so this also needs the refused delete to have kept row 2
  // selected.
  window->OnDeletePreset(nullptr);
  EXPECT_EQ(FileNames(), (Names{"alpha", "b"}));
  EXPECT_EQ(Listed(), (Names{"alpha", "b"}));
}

TEST_F(Commands, ReplaceInASetWithoutNamesWritesNoNameOrInformation) {
  OpenSet("<preset Level=\"1\"/><preset Level=\"2\"/>");
  ASSERT_FALSE(window->NamedPresets());
  SelectRow(0);
  window->OnReplacePreset(nullptr);
  EXPECT_EQ(given.asked.back(), "Are you sure you want to replace the selected preset?");
  EXPECT_EQ(FileNames(), (Names{"<none>", "<none>"}));
  ZDataNode root;
  root.LoadFromFile(manager.GetSetFilePath());
  EXPECT_FALSE(root.SubItems().First()->HasAttribute(ZHashedName("info")));
}

TEST_F(Commands, AddEndsTheWindowAndACancelledAddLeavesTheFileAsItWas) {
  OpenSet("<Directory Name=\"Pads\"><preset name=\"p\"/></Directory>");
  Select(Folder({"Pads"}));
  const std::string before = ReadSetBytes();
  given.confirm = false;
  window->OnAddPreset(nullptr);
  EXPECT_EQ(ReadSetBytes(), before);
  EXPECT_EQ(Listed(), (Names{"p"}));
  given.confirm = true;
  given.text = "new";
  given.info = "made here";
  SelectRow(0);
  window->OnAddPreset(nullptr);
  EXPECT_EQ(given.asked.back(), "Enter the name of the new preset: p / Information: ");
  EXPECT_EQ(FileNames(), (Names{"p", "new"}));
  EXPECT_EQ(FileAttribute("new", "info"), "made here");
  EXPECT_EQ(U(manager.CurrentPreset().Path), "Pads~new");
  EXPECT_EQ(window->ModalResult, 2) << "the window ends";
}

TEST_F(Commands, ADragWithinAFolderWithSubFoldersMovesTheRightElement) {
  OpenSet("<Directory Name=\"F\"><preset name=\"a\"/><Directory Name=\"sub1\"/><preset name=\"b\"/>"
          "<Directory Name=\"sub2\"/><preset name=\"c\"/></Directory>");
  Select(Folder({"F"}));
  ZControlNotice moved;
  // x is the row moved and y the row it goes to, counted over presets alone. Row 2 is c, but among
  // the folder's elements index 2 is b, because sub1 counts there too; rows used as element
  // indexes would give another order.
  moved.x = 0;
  moved.y = 2;
  window->OnPresetMoved(&moved);
  EXPECT_EQ(FileNames(), (Names{"b", "c", "a"}));
  ZDataNode root;
  root.LoadFromFile(manager.GetSetFilePath());
  const ZDataNode* f = root.SubItems().First();
  EXPECT_EQ(U(f->SubItems().First()->Name()), "Directory") << "folders first after the sort";
  EXPECT_EQ(Listed(), (Names{"b", "c", "a"}));
}

TEST_F(Commands, AFailingSaveShowsTheMessageAndTheWindowShowsTheFileAgain) {
  OpenSet("<preset name=\"a\"/><preset name=\"b\"/>");
  const std::string path = SetPath();
  const std::string before = ReadSetBytes();
  // The set's place taken by a folder while the dialog is open: nothing
  // can be written there.
  given.during = [&] {
    fs::rename(path, path + ".kept");
    fs::create_directory(path);
  };
  given.text = "renamed";
  SelectRow(0);
  window->OnRenamePreset(nullptr);
  ASSERT_EQ(given.errors.size(), 1u);
  EXPECT_FALSE(given.errors[0].empty());
  // The window reads the path again after the failure, so the name "renamed", which never reached
  // the disk, must not stay on show.
  EXPECT_EQ(window->Tree()->Root->ChildCount(), 0);
  EXPECT_EQ(Listed(), Names{}) << "what the file's place holds now: nothing readable";
  // fs::remove takes away only an empty directory and throws otherwise, so this also fails if
  // something was left inside.
  fs::remove(path);
  fs::rename(path + ".kept", path);
  EXPECT_EQ(ReadSetBytes(), before) << "the file itself untouched";
}

TEST_F(Commands, FoldersAreMadeRenamedAndDeleted) {
  OpenSet("<preset name=\"top\"/><Directory Name=\"Pads\"><preset name=\"p1\"/><preset name=\"p2\"/>"
          "<Directory Name=\"Inner\"><preset name=\"p3\"/></Directory></Directory>");
  // Unchanged initial text: "New folder " with its blank; twice.
  given.text = "New folder ";
  window->OnAddFolder(nullptr);
  EXPECT_EQ(given.asked.back(), "Enter the name of the new folder: New folder ");
  // A new folder becomes the current one, so without going back to the root the second would be
  // made inside the first.
  Select(window->Tree()->Root);
  window->OnAddFolder(nullptr);
  // Added folders stand at the end in the order they were made; a freshly built tree would sort
  // them before Pads.
  EXPECT_EQ(Children(window->Tree()->Root), (Names{"Pads", "New folder ", "New folder "}));
  ZDataNode root;
  root.LoadFromFile(manager.GetSetFilePath());
  EXPECT_EQ(U(root.SubItems().Last()->GetAttributeText(ZHashedName("Name"), ZString())), "New folder ")
      << "after the presets in the document";

  // A folder among presets comes after them.
  Select(Folder({"Pads"}));
  given.text = "Made";
  window->OnAddFolder(nullptr);
  EXPECT_EQ(window->CurrentFolder(), Folder({"Pads", "Made"}));
  root.LoadFromFile(manager.GetSetFilePath());
  EXPECT_EQ(U(root.SubItems().At(1)->SubItems().Last()->GetAttributeText(ZHashedName("Name"), ZString())), "Made");

  // Rename.
  Select(Folder({"Pads", "Inner"}));
  given.text = "Deep";
  window->OnRenameFolder(nullptr);
  EXPECT_EQ(given.asked.back(), "Enter the new name of the folder: Inner");
  EXPECT_NE(Folder({"Pads", "Deep"}), nullptr);

  // Delete: No keeps it, Yes removes its presets and selects the parent.
  Select(Folder({"Pads"}));
  given.yes = false;
  window->OnDeleteFolder(nullptr);
  EXPECT_EQ(FileNames(), (Names{"top", "p1", "p2", "p3"}));
  given.yes = true;
  window->OnDeleteFolder(nullptr);
  EXPECT_EQ(given.asked.back(),
            "Are you sure you want to delete the selected folder <cred>Pads</cred> including all its presets and "
            "sub-folders?");
  EXPECT_EQ(FileNames(), (Names{"top"}));
  EXPECT_EQ(window->CurrentFolder(), window->Tree()->Root);
  EXPECT_EQ(Listed(), (Names{"top"}));
  // The root is never deleted.
  const size_t asked = given.asked.size();
  window->OnDeleteFolder(nullptr);
  EXPECT_EQ(given.asked.size(), asked);
}

TEST_F(Commands, AFolderNameWithMarkupShowsLiterallyInTheQuestion) {
  // The name read from the file holds a tag and a pair of braces. The question has to escape the
  // tag, or it would act as mark-up like the question's own colour tag, and the braces have to
  // survive the filling in of the text.
  OpenSet("<Directory Name=\"&lt;b&gt;{0}\"/>");
  Select(Folder({"<b>{0}"}));
  given.yes = false;
  window->OnDeleteFolder(nullptr);
  EXPECT_EQ(given.asked.back(),
            "Are you sure you want to delete the selected folder <cred>&lt;b&gt;{0}</cred> including all its presets "
            "and sub-folders?");
}

TEST(SubItemList, SortByNameAndMoveItem) {
  ZDataNode root(ZString("root"));
  for (const char* name : {"preset", "Directory", "PRESET", "directory", "preset"}) {
    ZDataNode* node = root.AppendSubItem(ZString(name));
    // n is the count after appending, so the elements carry 1 to 5 in the order they were made.
    node->SetAttribute(ZHashedName("n"), ZVariant(Z(std::to_string(root.SubItems().Count()))));
  }
  const auto order = [&] {
    std::string out;
    for (const ZDataNode* n = root.SubItems().First(); n != nullptr; n = n->Next())
      out += U(n->GetAttributeText(ZHashedName("n"), ZString()));
    return out;
  };
  // The two directories are 2 and 4, the three presets 1, 3 and 5; each group keeps its order.
  root.SortSubItemsByName();
  EXPECT_EQ(order(), "24135") << "stable, case ignored";
  struct Case {
    int32_t from;
    int32_t to;
    const char* after;
  };
  // The cases build on each other, starting from 24135. The target index counts after the element
  // is taken out: 0 to 2 takes out 2, leaving 4135, and puts it at index 2, giving 41235. A target
  // below 0 means the front and one past the end the back, while a source out of range, 7, changes
  // nothing.
  for (const Case c : {Case{0, 2, "41235"}, Case{4, -1, "54123"}, Case{1, 9, "51234"}, Case{2, 2, "51234"},
                       Case{0, 3, "12354"}, Case{7, 0, "12354"}}) {
    root.MoveSubItem(c.from, c.to);
    EXPECT_EQ(order(), c.after) << c.from << " -> " << c.to;
    EXPECT_EQ(root.SubItems().Count(), 5);
  }
  // order() follows only the Next links, so the outer ends of the chain are checked here.
  EXPECT_EQ(root.SubItems().Last()->Next(), nullptr);
  EXPECT_EQ(root.SubItems().First()->Previous(), nullptr);
}

}  // namespace

}  // namespace presets_window_test::commands
