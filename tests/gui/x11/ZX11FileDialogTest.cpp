// The framework's file dialog as a real window over real files: its state
// file named after the caller's settings name, Cancel and Escape answering
// nothing and writing nothing, the one-pattern name forms, the overwrite
// question, the open dialog's need of a file and its double click, the
// filter button and its menu, the saved filter index, the hidden path row,
// the remembered folder and name, a name that would leave the folder,
// Locate, and the two dialogs as a user sees them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/ZFileChooser.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZFileDialog.h"
#include "gui/widgets/ZMenu.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11DialogOwnerFixture.h"

namespace x11_file_dialog_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
ZString Z(const std::string& s) { return zplatform::FromUtf8(s); }
std::string Text(const ZEdit& edit) {
  ZString text;
  edit.GetText(text);
  return U(text);
}

// A plain global, because the observer is set as a bare function pointer, which cannot capture a
// test's locals. It outlives a single test, so a test that reads it clears it first.
std::vector<std::string> g_opened;
void RecordOpened(const ZString& target) { g_opened.push_back(U(target)); }

}  // namespace

// Drives dialogs in two ways. A modal one goes through Run: the test queues steps on a ModalScript
// first, since ShowModal does not return until the dialog ends, and each step gets the control
// that is modal at that moment. A non-modal one goes through Show, after which the test calls the
// dialog directly and uses ClickRow or Settle to let input take effect. Steps built by Answer and
// OnDialog return false when another kind of control is modal, so an action never runs on the
// wrong window.
class FileDialog : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    // The two lists differ in more than length. The one pattern here makes the dialog show names
    // without their extension and add it back; the second filter of two_ has two patterns, where
    // names keep their extension and nothing is added.
    settings_.Add(ZString("Settings files"), ZString("settings"));
    two_.Add(ZString("Settings files"), ZString("settings"));
    two_.Add(ZString("Presets"), ZString("preset;bank"));
  }
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before a dialog lists the folder. An existing file of that name is replaced.
  void Make(const std::string& name) { std::ofstream(files_.Path(name)) << "x"; }
  ZString Root() const { return Z(files_.Root()); }
  // Sends one key for each character. The cast works because the keysyms of printable ASCII
  // characters equal their character codes, so 'x' is 0x78 in both. Keep the text to ASCII: a
  // UTF-8 byte of a longer character is no keysym of its own.
  static void Type(ModalScript& script, const std::string& text) {
    for (const char c : text)
      script.Key(c == '.' ? XK_period : c == '/' ? XK_slash : static_cast<KeySym>(c));
  }
  // The server's events taken and the posted events run (the test holds
  // the user-interface lock, so no tick runs them meanwhile).
  void Settle() {
    // Handling a server event can post an event, and running a posted event can cause new server
    // events, so one round may stop halfway through a click. A longer chain of such steps would
    // need more rounds than these three.
    for (int i = 0; i < 3; ++i) {
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
    }
  }
  // Shown beside the test, not modal, laid out and painted.
  void Show(ZFileDialog& dialog) {
    // Unlike Run, this switches off the automatic state saving and the centring. Tests that look
    // for a state file afterwards therefore have to go through Run.
    dialog.SetStyle(&style_);
    dialog.AutoSaveState = false;
    dialog.CentreOnScreen = false;
    dialog.ShowNonModal();
    Drain();
  }
  // A real click (or double click) on a row of the dialog's file list,
  // sent (a modal loop takes it) or sent and taken.
  void ClickRow(ZFileDialog& dialog, int32_t row, bool twice) {
    // For a dialog opened with Show. Inside a step of a modal run use SendRowClick alone, because
    // there the modal loop itself takes the events.
    SendRowClick(dialog, row, twice);
    Settle();
  }
  // Aims at the middle of the row by adding three offsets: the window's place on the screen, the
  // list's place in the window and the row's place in the list. With a window at x 100, a list at
  // 10 and a row from 0 to 200, the pointer goes to 210. Nothing is scrolled here, so the row must
  // already be in view.
  void SendRowClick(ZFileDialog& dialog, int32_t row, bool twice) {
    ZFileListBox& list = *dialog.Selector()->List();
    const ZRect r = list.GetItemRect(row);
    const ZRect at = system_->GetWindowRect(dialog);
    XTestFakeMotionEvent(client_, 0, at.left + list.PositionInWindow.x + (r.left + r.right) / 2,
                         at.top + list.PositionInWindow.y + (r.top + r.bottom) / 2, CurrentTime);
    // The last argument is a delay in milliseconds before the event. Each press comes 60 after the
    // event before it and each release 20 after its press, so the two presses of a double click
    // are 80 apart.
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      XTestFakeButtonEvent(client_, 1, True, 60);
      XTestFakeButtonEvent(client_, 1, False, 20);
    }
    // Xlib buffers requests. Without the flush the click could stay in this client's buffer while
    // the dialog waits for it.
    XFlush(client_);
  }
  // A step that reads the box now shown ("caption|text"; formatted text
  // reads empty) and presses one of its buttons.
  static ModalScript::Step Answer(ModalScript& script, std::string& text, int button) {
    // The step keeps references to the script and the text, so both must live until the run is
    // over; the button index is copied. The text is replaced, not appended to, and is taken before
    // the click that ends the box.
    return [&script, &text, button](ZControl& modal) {
      auto* box = dynamic_cast<ZMessageBox*>(&modal);
      if (box == nullptr) return false;
      ZString shown;
      box->MessageControl()->GetContentRef()->GetText(shown);
      text = U(box->Caption) + "|" + U(shown);
      script.Click(*box->Button(button));
      return true;
    };
  }
  // A step on the dialog itself.
  static ModalScript::Step OnDialog(std::function<void(ZFileDialog&)> act) {
    // The function is copied into the step, but whatever it captured by reference must still
    // outlive the run.
    return [act](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr) return false;
      act(*dialog);
      return true;
    };
  }
  // Starts the script before ShowModal, which blocks until a step has ended the dialog. The tests
  // read the result as 1 for confirmed and 2 for cancelled. A watchdog that fired is reported as a
  // failure of its own, so a stuck dialog is not mistaken for a cancelled one. The last Drain
  // takes the events still waiting, before the test opens another dialog.
  int32_t Run(ZFileDialog& dialog, ModalScript& script) {
    dialog.SetStyle(&style_);
    script.Start();
    const int32_t result = dialog.ShowModal();
    EXPECT_FALSE(script.WatchdogFired());
    Drain();
    return result;
  }

  // Dialogs get the address of a filter list, so the lists are members of the fixture and outlive
  // the dialogs made in a test.
  ZFileFilterList settings_;
  ZFileFilterList two_;
  testsupport::TempFolder files_;
};

// The third name holds a ".." and a slash. Used unchanged in a path it would climb out of the
// state folder; here the slash becomes an underscore, giving "Window_File_.._Outside.winstate"
// beside the other two.
TEST_F(FileDialog, TwoSettingsNamesKeepSeparateStatesAndADotDotNameStaysInTheStateFolder) {
  std::string folder;
  for (const char* name : {"A", "B", "../Outside"}) {
    ZFileDialog dialog(owner_.get(), ZString(name), true, ZString("Save"), &settings_, Root());
    EXPECT_EQ(U(dialog.Name()), std::string("File_") + name);
    EXPECT_TRUE(dialog.IsSaveMode());
    EXPECT_EQ(dialog.Flags, ZFileDialog::kSaveMode | ZFileDialog::kAskOverwrite);
    const std::string path = U(dialog.GetStateFilePath());
    // The first name fixes the folder that the later names are compared with.
    if (folder.empty()) folder = fs::path(path).parent_path();
    // The state file does not exist yet, which weakly_canonical allows. It also resolves any ".."
    // in the path, so a name that climbed out would show a different parent here.
    EXPECT_EQ(fs::weakly_canonical(path).parent_path(), fs::weakly_canonical(folder)) << path;
    ModalScript script(client_, *system_);
    script.Then(OnDialog([&](ZFileDialog&) {
      Type(script, "x");
      script.Key(XK_Return);
    }));
    EXPECT_EQ(Run(dialog, script), 1) << name;
    EXPECT_TRUE(fs::exists(path)) << path;
  }
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_A.winstate"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_B.winstate"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_.._Outside.winstate"));
  EXPECT_TRUE(fs::is_empty(files_.Root())) << "confirming a name writes no file of its own";
}

// Both passes use the same settings name, so the one check after the loop covers the key and the
// button: a state file written by either would still be there.
TEST_F(FileDialog, EscapeAndCancelAnswerNothingAndWriteNothing) {
  std::string state;
  for (const bool click : {false, true}) {
    ZFileDialog dialog(owner_.get(), ZString("Cancelled"), true, ZString("Save"), &settings_, Root());
    state = U(dialog.GetStateFilePath());
    ModalScript script(client_, *system_);
    // A name is filled in first, so that cancelling has something to throw away.
    script.Then(OnDialog([&](ZFileDialog& d) {
      d.FileNameField()->SetText(ZString("gone"));
      if (!click) script.Key(XK_Escape);
    }));
    // The unchecked casts rely on the file dialog being the modal control. The step before has
    // already made sure of that, and nothing it does opens another window.
    if (click) script.Then(script.ClickUntilEnded([](ZControl& modal) {
      return static_cast<ZControl*>(static_cast<ZFileDialog&>(modal).CancelButton());
    }));
    EXPECT_EQ(Run(dialog, script), 2);
    EXPECT_FALSE(dialog.IsPlatformWindowVisible());
  }
  EXPECT_FALSE(fs::exists(state)) << "a cancelled run keeps no state";
  EXPECT_TRUE(fs::is_empty(files_.Root()));
}

// Covers both directions: a file chosen in the list loses its extension in the field, and
// GetFileName puts it back. A bare typed name gets the extension even if it already ends in it, so
// "c.settings" becomes "c.settings.settings". A full path typed as the name is treated
// differently, as a later test shows.
TEST_F(FileDialog, OnePatternNamesShowWithoutTheExtensionAndGetItBack) {
  Make("a.settings");
  ZFileDialog dialog(owner_.get(), ZString("Forms"), true, ZString("Save"), &settings_, Root());
  Show(dialog);
  EXPECT_EQ(dialog.FilterButton(), nullptr) << "one filter: no filter button";
  ClickRow(dialog, 0, false);
  EXPECT_EQ(Text(*dialog.FileNameField()), "a") << "chosen in the list";
  EXPECT_EQ(U(dialog.GetFileName()), "a.settings");
  for (const auto& [typed, name] : std::vector<std::pair<const char*, const char*>>{
           {"b", "b.settings"}, {"c.settings", "c.settings.settings"}}) {
    dialog.FileNameField()->SetText(ZString(typed));
    EXPECT_EQ(U(dialog.GetFileName()), name);
  }
  EXPECT_EQ(U(dialog.GetPath()), files_.Path("c.settings.settings"));
  dialog.CloseWindow();
}

// Four steps in a fixed order: Return on an existing name, No, Return again, Yes. The second
// question shows that No brought the user back to a working dialog, and that the earlier answer is
// not remembered.
TEST_F(FileDialog, SavingOverAFileAsksNoKeepsTheDialogYesEndsIt) {
  Make("a.settings");
  ZFileDialog dialog(owner_.get(), ZString("Overwrite"), true, ZString("Save"), &settings_, Root());
  std::string first, second;
  ModalScript script(client_, *system_);
  script.Then(OnDialog([&](ZFileDialog& d) {
    d.FileNameField()->SetText(ZString("a"));
    script.Key(XK_Return);
  }));
  // Button 1 is No and button 0 is Yes.
  script.Then(Answer(script, first, 1));
  // The field still holds "a", so Return alone asks the question again.
  script.Then(OnDialog([&](ZFileDialog&) { script.Key(XK_Return); }));
  script.Then(Answer(script, second, 0));
  EXPECT_EQ(Run(dialog, script), 1);
  EXPECT_EQ(first, "Question|") << "the formatted question, No pressed";
  EXPECT_EQ(second, "Question|");
  EXPECT_EQ(U(dialog.GetPath()), files_.Path("a.settings"));
}

// The refusal comes as an error box over the dialog. Once the box is answered, the dialog is modal
// again with the typed name untouched, and it takes Escape to end the run, hence the result 2.
TEST_F(FileDialog, ANameThatWouldLeaveTheFolderIsRefusedAndNothingIsWritten) {
  ZFileDialog dialog(owner_.get(), ZString("Outside"), true, ZString("Save"), &settings_, Root());
  std::string error;
  ModalScript script(client_, *system_);
  script.Then(OnDialog([&](ZFileDialog&) {
    Type(script, "../../x");
    script.Key(XK_Return);
  }));
  script.Then(Answer(script, error, 0));
  script.Then(OnDialog([&](ZFileDialog& d) {
    EXPECT_EQ(Text(*d.FileNameField()), "../../x") << "the dialog stays with the name";
    script.Key(XK_Escape);
  }));
  EXPECT_EQ(Run(dialog, script), 2);
  EXPECT_EQ(error, "Error|Invalid file name.");
  EXPECT_TRUE(fs::is_empty(files_.Root()));
  // This is where the name would have led: two levels above the root, with the filter's extension
  // added.
  EXPECT_FALSE(fs::exists(fs::path(files_.Root()).parent_path().parent_path() / "x.settings"));
}

// A full path typed as the name is its folder and name, wherever the tree
// holds that folder; a path the tree cannot go to is no file name.
TEST_F(FileDialog, AFullPathTypedAsTheNameIsThatFolderAndName) {
  fs::create_directories(files_.Path("sub"));
  // The parent of the tree's root. It exists on disk, but the tree starts below it and cannot go
  // there.
  const std::string outside = fs::path(files_.Root()).parent_path().string();
  // The first three are accepted, and a path that already ends in ".settings" does not get the
  // extension twice. The last three are refused for different reasons: the folder does not exist,
  // no name follows the slash, and the folder lies outside the tree.
  const struct {
    std::string typed;
    const char* path;  // the answer, in the files' folder; null: refused
  } cases[] = {
      {files_.Path("sub/shot"), "sub/shot.settings"},
      {files_.Path("sub/shot.settings"), "sub/shot.settings"},
      {files_.Path("top"), "top.settings"},
      {files_.Path("missing/shot"), nullptr},
      {files_.Path("sub/"), nullptr},
      {outside + "/shot", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ZFileDialog dialog(owner_.get(), ZString("Typed"), true, ZString("Save"), &settings_, Root());
    std::string error;
    ModalScript script(client_, *system_);
    script.Then(OnDialog([&](ZFileDialog& d) {
      d.FileNameField()->SetText(Z(c.typed));
      script.Key(XK_Return);
    }));
    // A refused path adds two steps: answer the error box, then leave the dialog with Escape.
    // Without them the run would have no step left to end it.
    if (c.path == nullptr) {
      script.Then(Answer(script, error, 0));
      script.Then(OnDialog([&](ZFileDialog& d) {
        EXPECT_EQ(Text(*d.FileNameField()), c.typed) << "the dialog stays with the name";
        script.Key(XK_Escape);
      }));
    }
    const int32_t result = Run(dialog, script);
    if (c.path == nullptr) {
      EXPECT_EQ(result, 2);
      EXPECT_EQ(error, "Error|Invalid file name.");
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(U(dialog.GetPath()), files_.Path(c.path));
    EXPECT_EQ(U(dialog.GetFolder()), fs::path(files_.Path(c.path)).parent_path().string()) << "the tree went there";
    // After the path is accepted, the field holds only the name without its extension:
    // "sub/shot.settings" leaves "shot".
    EXPECT_EQ(Text(*dialog.FileNameField()), fs::path(c.path).stem().string());
  }
  EXPECT_FALSE(fs::exists(outside + "/shot.settings"));
}

// A name typed where the tree shows no folder (the computer level of a
// fresh home) is saved in the user's documents folder, or in the home
// where there is none: never in the working folder, here elsewhere.
TEST_F(FileDialog, ABareNameAtTheComputerLevelGoesToTheDocumentsFolderNeverTheWorkingFolder) {
  const testsupport::TempFolder& user = files_;
  const fs::path before = fs::current_path();
  {
    // The inner block ends the life of this object before the second ResetSpecialFolders call. The
    // folders are thus looked up afresh once under the test's home and once more after it is gone.
    testsupport::ScopedUserFolders folders(user);
    ZFile::ResetSpecialFolders();
    fs::create_directory(files_.Path("work"));
    // An empty folder as the working folder makes a path built relative to it differ from both
    // expected answers.
    fs::current_path(files_.Path("work"));
    // The pass without Documents has to come first, because the folder made for the second pass
    // stays on disk.
    for (const bool documents : {false, true}) {
      SCOPED_TRACE(documents ? "with Documents" : "without Documents");
      if (documents) fs::create_directory(user.Path("home/Documents"));
      ZFileDialog dialog(owner_.get(), ZString("Bare"), true, ZString("Save settings"), &settings_, ZString());
      ModalScript script(client_, *system_);
      script.Then(OnDialog([&](ZFileDialog& d) {
        d.FileNameField()->SetText(Z("mysettings"));
        script.Key(XK_Return);
      }));
      EXPECT_EQ(Run(dialog, script), 1);
      EXPECT_EQ(U(dialog.GetPath()),
                user.Path(documents ? "home/Documents/mysettings.settings" : "home/mysettings.settings"));
    }
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder it points into goes away.
    fs::current_path(before);
  }
  ZFile::ResetSpecialFolders();
  EXPECT_TRUE(fs::is_empty(files_.Path("work")));
}

// OK with only a folder selected brings up an information box and leaves the dialog open. The next
// step returns to the root and double-clicks the file, which ends the run with 1 without OK being
// pressed again.
TEST_F(FileDialog, AnOpenDialogNeedsAFileAndADoubleClickOnOneEndsIt) {
  Make("a.settings");
  fs::create_directory(files_.Path("sub"));
  ZFileDialog dialog(owner_.get(), ZString("Open"), false, ZString("Open"), &settings_, Root());
  EXPECT_EQ(dialog.FileNameField(), nullptr);
  std::string info;
  ModalScript script(client_, *system_);
  script.Then(OnDialog([&](ZFileDialog& d) {
    // The folder "sub" in the tree and no file.
    d.GoToFolder(ZString("sub"), false);
    script.Click(*d.OkButton());
  }));
  script.Then(Answer(script, info, 0));
  script.Then(OnDialog([&](ZFileDialog& d) {
    EXPECT_EQ(Text(*d.PathField()), "sub");
    d.GoToFolder(ZString(""), false);
    // The list must hold the root's file again before the click is aimed, because SendRowClick
    // reads the row's rectangle at once. Row 0 is then "a.settings".
    d.Selector()->Tree()->SetCurrentNode(d.Selector()->Tree()->RootItem(), false);
    d.Selector()->Refresh(ZString());
    SendRowClick(d, 0, true);
  }));
  EXPECT_EQ(Run(dialog, script), 1);
  EXPECT_EQ(info, "Information|You have to select a file.");
  EXPECT_EQ(U(dialog.GetPath()), files_.Path("a.settings"));
}

// The menu runs its own modal loop, so its step is queued and the script started before the button
// is clicked. Settle then delivers the click, and the step picks the second entry while the menu
// is up.
TEST_F(FileDialog, TwoFiltersGetAButtonWhoseMenuRefiltersKeepingTheName) {
  Make("a.settings");
  Make("b.preset");
  ZFileDialog dialog(owner_.get(), ZString("Filters"), true, ZString("Save"), &two_, Root());
  Show(dialog);
  ASSERT_NE(dialog.FilterButton(), nullptr);
  const auto buttonText = [&] { return U(dialog.FilterButton()->GetContentRef()->GetText()); };
  EXPECT_EQ(buttonText(), "Settings files (settings)");
  // The patterns were added as "preset;bank" but are shown in sorted order.
  EXPECT_EQ(U(dialog.GetFilterText(1)), "Presets (bank;preset)");
  dialog.FileNameField()->SetText(ZString("kept"));
  std::vector<std::string> entries;
  ModalScript script(client_, *system_);
  script.Then([&](ZControl& modal) {
    auto* menu = dynamic_cast<ZMenu*>(&modal);
    if (menu == nullptr) return false;
    for (int32_t i = 0; i < menu->Count(); ++i) entries.push_back(U(menu->ItemAt(i)->Caption.GetText()));
    menu->SelectItem(1, false);
    menu->ChooseCurrentItem();
    return true;
  });
  script.Start();
  script.Click(*dialog.FilterButton());
  Settle();
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(entries, (std::vector<std::string>{"Settings files (settings)", "Presets (bank;preset)"}));
  EXPECT_EQ(dialog.CurrentFilter(), 1);
  EXPECT_EQ(buttonText(), "Presets (bank;preset)");
  EXPECT_EQ(U(dialog.Selector()->List()->ItemAt(0)->Caption), "b.preset") << "two patterns: extensions shown";
  EXPECT_EQ(dialog.Selector()->List()->Count(), 1);
  EXPECT_EQ(U(dialog.GetFileName()), "kept") << "the typed name stays; two patterns add nothing";

  // A stored index outside the list is ignored, one inside it chosen.
  for (const auto& [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {0, 0}, {-1, 0}, {1, 1}}) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("filterindex"), ZVariant(stored));
    dialog.LoadState(node);
    EXPECT_EQ(dialog.CurrentFilter(), expected) << stored;
  }
  dialog.CloseWindow();
}

// The two parts are hidden in different ways: the path field still exists and is only not shown,
// while the Locate button is not created, so code using LocateButton must allow for null. The flag
// is also taken out before the options reach the selector.
TEST_F(FileDialog, FlagSixtyFourHidesThePathRowAndLocate) {
  ZFileDialog hidden(owner_.get(), ZString("Hidden"), false, ZString("Open"), &settings_, Root(),
                     ZFileDialog::kDefaultOptions | ZFileDialog::kHidePathRow);
  EXPECT_FALSE(hidden.PathField()->Shown);
  EXPECT_EQ(hidden.LocateButton(), nullptr);
  EXPECT_EQ(hidden.Selector()->SelectorFlags(), ZFileDialog::kDefaultOptions);
  ZFileDialog shown(owner_.get(), ZString("Shown"), false, ZString("Open"), &settings_, Root());
  EXPECT_TRUE(shown.PathField()->Shown);
  EXPECT_NE(shown.LocateButton(), nullptr);
}

// The first dialog is confirmed and destroyed before the second is made, so the folder and the
// name can only come from the saved state. A path typed with a backslash is accepted and reads
// back as "deep/er".
TEST_F(FileDialog, ReopeningWithTheSameNameReturnsToTheLastFolderAndName) {
  fs::create_directories(files_.Path("deep/er"));
  {
    ZFileDialog dialog(owner_.get(), ZString("Again"), true, ZString("Save"), &settings_, Root());
    ModalScript script(client_, *system_);
    script.Then(OnDialog([&](ZFileDialog& d) {
      d.PathField()->SetText(ZString("deep\\er"));
      d.OnPathEntered();
      d.FileNameField()->SetText(ZString("mine"));
      script.Key(XK_Return);
    }));
    EXPECT_EQ(Run(dialog, script), 1);
    EXPECT_EQ(U(dialog.GetPath()), files_.Path("deep/er/mine.settings"));
  }
  ZFileDialog again(owner_.get(), ZString("Again"), true, ZString("Save"), &settings_, Root());
  std::string folder, name;
  ModalScript script(client_, *system_);
  // The fields are read while the dialog is open, after its state has been restored, and Escape
  // then ends the run.
  script.Then(OnDialog([&](ZFileDialog& d) {
    folder = Text(*d.PathField());
    name = Text(*d.FileNameField());
    script.Key(XK_Escape);
  }));
  EXPECT_EQ(Run(again, script), 2);
  EXPECT_EQ(folder, "deep/er");
  EXPECT_EQ(name, "mine");
}

// An empty root argument leaves the choice of root to the user, so the root is saved and restored.
// A root given by the caller is not written to the state, and the caller's argument decides again
// next time.
TEST_F(FileDialog, ARootTheUserChoseIsRememberedAndAGivenOneIsNot) {
  fs::create_directory(files_.Path("sub"));
  {
    ZFileDialog dialog(owner_.get(), ZString("Places"), true, ZString("Save"), &settings_, ZString());
    EXPECT_TRUE(dialog.Selector()->RootChosenByUser());
    ModalScript script(client_, *system_);
    script.Then(OnDialog([&](ZFileDialog& d) {
      // As a place button makes a folder the root.
      d.Selector()->Tree()->SetRoot(Root(), true, true);
      d.GoToFolder(ZString("sub"), false);
      d.FileNameField()->SetText(ZString("n"));
      script.Key(XK_Return);
    }));
    EXPECT_EQ(Run(dialog, script), 1);
    ZDataNode node;
    dialog.SaveState(node);
    // The place is stored in two parts, the root in full and the folder relative to it: here the
    // temporary folder and "sub". The file name is stored with its extension, although the field
    // shows only "n".
    EXPECT_EQ(U(node.GetAttributeText(ZHashedName("RootPath"), ZString())), files_.Root());
    EXPECT_EQ(U(node.GetAttributeText(ZHashedName("Path"), ZString())), "sub");
    EXPECT_EQ(U(node.GetAttributeText(ZHashedName("FileName"), ZString())), "n.settings");
    EXPECT_FALSE(node.HasAttribute(ZHashedName("filterindex"))) << "one filter";
  }
  ZFileDialog again(owner_.get(), ZString("Places"), true, ZString("Save"), &settings_, ZString());
  std::string root, folder;
  ModalScript script(client_, *system_);
  script.Then(OnDialog([&](ZFileDialog& d) {
    root = U(d.Selector()->Tree()->GetItemPath(d.Selector()->Tree()->RootItem()));
    folder = U(d.GetFolder());
    script.Key(XK_Escape);
  }));
  EXPECT_EQ(Run(again, script), 2);
  EXPECT_EQ(root, files_.Root());
  EXPECT_EQ(folder, files_.Path("sub"));

  // This list has two filters, so the filter index is saved here, unlike in the one-filter case
  // above.
  ZFileDialog given(owner_.get(), ZString("Given"), true, ZString("Save"), &two_, Root());
  ZDataNode node;
  given.SaveState(node);
  EXPECT_FALSE(node.HasAttribute(ZHashedName("RootPath")));
  EXPECT_TRUE(node.HasAttribute(ZHashedName("filterindex")));
  EXPECT_NE(node.FindSubItem(ZString("Selector")), nullptr);
  EXPECT_NE(node.FindSubItem(ZString("Custom")), nullptr);
}

// Only the first round goes to the folder through the path field. The second types just a name, so
// the answer "other.settings" in the same folder shows that the folder was remembered between two
// separate Choose calls.
TEST_F(FileDialog, TheChooserRemembersTheFolderOfItsComputerLevelTree) {
  ZControl owner(owner_.get(), ZString("Editor"));
  owner.SetStyle(&style_);
  owner.AutoSaveState = false;
  owner.CreateWindow(nullptr, ZString("Editor"), 0, {40, 40}, {200, 120}, false);
  owner.ShowNonModal();
  Drain();
  for (const char* typed : {"first", "other"}) {
    ModalScript script(client_, *system_);
    script.Then(OnDialog([&, typed](ZFileDialog& d) {
      if (std::string(typed) == "first") {
        d.PathField()->SetText(Root());
        d.OnPathEntered();
      }
      d.FileNameField()->SetText(Z(typed));
      script.Key(XK_Return);
    }));
    // Choose makes its own dialog, so Run cannot be used; starting the script and checking the
    // watchdog are done here instead.
    script.Start();
    const std::optional<ZChosenFile> chosen =
        ZFileChooser::Choose(&owner, true, ZString("Save settings"), ZString("SaveSettings"), settings_);
    EXPECT_FALSE(script.WatchdogFired());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(U(chosen->Path()), files_.Path(std::string(typed) + ".settings"));
  }
  // Choose only answers a path. Creating the file is left to the caller.
  EXPECT_TRUE(fs::is_empty(files_.Root()));
}

TEST_F(FileDialog, LocateHandsTheSelectedFolderToTheOpener) {
  fs::create_directory(files_.Path("sub"));
  ZFileDialog dialog(owner_.get(), ZString("Locate"), false, ZString("Open"), &settings_, Root());
  Show(dialog);
  dialog.GoToFolder(ZString("sub"), false);
  g_opened.clear();
  ZFile::SetOpenerObserver(&RecordOpened);
  // This script is never started. It serves only to click the button, and Settle delivers the
  // click.
  ModalScript script(client_, *system_);
  script.Click(*dialog.LocateButton());
  Settle();
  // The observer is process-wide and is removed before the check, so later tests do not record
  // into the list.
  ZFile::SetOpenerObserver(nullptr);
  EXPECT_EQ(g_opened, (std::vector<std::string>{files_.Path("sub")}));
  dialog.CloseWindow();
}

// The module's default owner window counts as no owner, while a real control is kept as the owner
// of the dialog's window.
TEST_F(FileDialog, OwnedByTheOwnersWindowOrByNoneForTheDefaultOwnerWindow) {
  ZFileDialog unowned(scope_->Module().OwnerWindow(), ZString("Unowned"), false, ZString("Open"), &settings_,
                      Root());
  EXPECT_EQ(unowned.OwnerOfWindow, nullptr);
  EXPECT_FALSE(unowned.IsSaveMode());
  ZFileDialog owned(owner_.get(), ZString("Owned"), false, ZString("Open"), &settings_, Root());
  EXPECT_EQ(owned.OwnerOfWindow, owner_.get());
}

TEST_F(FileDialog, TheSaveDialogShowsAsItsGolden) {
  // Sorting by characters would put "Drums 10" before "Drums 2", so this pair makes the picture
  // depend on how numbers in names are ordered.
  for (const char* name : {"Bass.settings", "Bells.settings", "Choir.settings", "Drums 2.settings",
                           "Drums 10.settings", "Keys.settings", "Lead.settings", "Pad.settings"})
    Make(name);
  fs::create_directory(files_.Path("Factory"));
  fs::create_directory(files_.Path("User"));
  ZFileDialog dialog(owner_.get(), ZString("Look"), true, ZString("Save settings"), &two_, Root(),
                     ZFileDialog::kDefaultOptions | ZFileDialog::kHidePathRow);
  dialog.SetFileName(ZString("Choir.settings"), false);
  Show(dialog);
  EXPECT_GE(dialog.Width(), 600) << "at least 600 wide, on the window size grid";
  // The pointer rests wherever the last input left it. A fixed spot keeps any hover drawing the
  // same from run to run.
  XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
  Drain();
  // The caret blinks: the picture is taken in its shown phase.
  if (!dialog.FileNameField()->CaretShown()) dialog.FileNameField()->OnBlinkTimer();
  testsupport::ExpectMatchesGolden(Picture(dialog), SOLMERION_GOLDEN_DIR, "file-dialog-save.png", 2);
  dialog.CloseWindow();
}

}  // namespace x11_file_dialog_test
