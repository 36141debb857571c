// The directory tree in a real window with its buttons, pressed through
// XTest, the dialogs they open answered through XTest while they run:
// Create trims its name, makes sub-folders and takes an existing name
// without error, and refuses names that leave the root; Rename onto an
// existing name shows the file service's message; Delete answered No
// keeps the folder, Yes deletes it (a link inside to an outside folder
// leaves that folder) and posts one change event; the Drives menu lists
// "/" once and makes it the root, the Root place brings the computer
// level back. And the pictures of a decorated three-level tree with check
// boxes and of the computer level with its places and buttons.
//
// The golden helper before Xlib, whose None macro would rename the test
// framework's type.
#include "tests/support/ZGoldenImage.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileIcons.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZMenu.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZButtonTextRoom.h"
#include "tests/support/ZX11DialogOwnerFixture.h"
#include "tests/support/ZX11ModalScript.h"

namespace x11_directory_tree_test {

using testsupport::ModalScript;

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

struct Counter : ZEventReceiver {
  void On(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class X11DirectoryTree : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    for (const char* name : {"a", "b", "c", "c/inner"}) mkdir(temp_.Path(name).c_str(), 0755);
  }
  void TearDown() override {
    window_.reset();
    X11DialogOwner::TearDown();
  }
  // A shown window holding a tree over root with its buttons.
  ZDirectoryTree& Show(const ZString& root, bool decorations = false, bool checks = false) {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Folders"));
    window_->SetStyle(&style_);
    window_->AutoSaveState = false;
    window_->CentreOnScreen = false;
    window_->CaptionKind = 2;
    window_->CreateWindow(nullptr, ZString("Folders"), 0, ZPoint{300, 60}, ZSize{0, 0}, false);
    tree_ = new ZDirectoryTree(window_.get(), ZString("tree"), root, decorations);
    tree_->MinimalClientSize = ZSize{300, 220};
    tree_->SetItemChecks(checks);
    tree_->CreateButtons();
    window_->SetMainControl(tree_);
    window_->ShowNonModal();
    Drain();
    return *tree_;
  }
  ZControl* Button(const char* name) {
    for (ZControl* child : tree_->Children())
      if (child->Name() == ZString(name)) return child;
    return nullptr;
  }
  // Presses a button of the tree for real and runs the loop (with the
  // script acting in the dialogs it opens) until done or 10 s passed.
  bool Press(const char* name, ModalScript& script, const std::function<bool()>& done) {
    ZControl* button = Button(name);
    EXPECT_NE(button, nullptr) << name;
    if (button == nullptr) return false;
    script.Start();
    // After a dialog or menu the first click may only give the window back
    // its activation: clicked again until something answered.
    auto clicked = std::chrono::steady_clock::time_point{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (script.Seen() == nullptr && std::chrono::steady_clock::now() - clicked > std::chrono::milliseconds(700)) {
        script.Click(*button);
        clicked = std::chrono::steady_clock::now();
      }
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
      if (script.Finished() && done()) return true;
    }
    ADD_FAILURE() << name << ": script " << (script.Finished() ? "finished" : "waiting") << ", saw "
                  << (script.Seen() != nullptr ? U(script.Seen()->Name()) : std::string("no window"));
    return false;
  }
  static void Type(ModalScript& script, const std::string& text) {
    for (const char c : text) script.Key(c == '/' ? XK_slash : c == '.' ? XK_period : static_cast<KeySym>(c));
  }
  // A step: the name typed over the dialog's text, then Enter.
  static ModalScript::Step Answer(ModalScript& script, const std::string& text) {
    return [&script, text](ZControl& modal) {
      EXPECT_EQ(U(modal.Name()), "EditDialog");
      Type(script, text);
      script.Key(XK_Return);
      return true;
    };
  }
  // A step: a message box with the text, closed with Enter.
  static ModalScript::Step Box(ModalScript& script, std::string* text) {
    return [&script, text](ZControl& modal) {
      // The dialog before it may still be taking the keys typed into it.
      auto* box = dynamic_cast<ZMessageBox*>(&modal);
      if (box == nullptr) return false;
      if (box->MessageControl() != nullptr) *text = U(box->MessageControl()->GetContentRef()->GetText());
      script.Key(XK_Return);
      return true;
    };
  }
  bool Exists(const std::string& relative) const {
    struct stat info {};
    return stat(temp_.Path(relative).c_str(), &info) == 0;
  }
  ZString In(const std::string& relative) const { return zplatform::FromUtf8(temp_.Path(relative)); }
  std::string Selected() const { return U(tree_->GetRelativePath(tree_->SelectedItem())); }

  // Made before the GUI's scope, which points TMPDIR at a folder of its
  // own.
  testsupport::TempFolder temp_;
  testsupport::TempFolder outside_;
  std::unique_ptr<ZControl> window_;
  ZDirectoryTree* tree_ = nullptr;
};

TEST_F(X11DirectoryTree, CreateTrimsMakesSubFoldersTakesAnExistingNameAndRefusesEscapes) {
  Show(zplatform::FromUtf8(temp_.Root()));
  struct Case {
    const char* typed;
    const char* selected;  // after the press
    const char* error;     // the box shown, "" for none
  };
  const Case cases[] = {
      {"  new ", "new", ""},
      {"x/y", "x/y", ""},
      {"new", "new", ""},
      {"../zdt-escape", "", "Invalid directory name."},
      {"/zdt-escape", "", "Invalid directory name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tree_->SetCurrentNode(nullptr, false);
    ModalScript script(client_, *system_);
    std::string shown;
    script.Then(Answer(script, c.typed));
    if (*c.error != '\0') script.Then(Box(script, &shown));
    ASSERT_TRUE(Press("create", script, [&] { return *c.error == '\0' || !shown.empty(); }));
    EXPECT_FALSE(script.WatchdogFired()) << "no box but the ones expected";
    EXPECT_EQ(shown, c.error);
    if (*c.selected != '\0') {
      EXPECT_EQ(Selected(), c.selected);
    }
  }
  EXPECT_TRUE(Exists("new"));
  EXPECT_TRUE(Exists("x/y"));
  EXPECT_FALSE(Exists("../zdt-escape")) << "nothing outside the root";
}

TEST_F(X11DirectoryTree, RenameOntoAnExistingNameShowsTheFileServicesMessage) {
  Show(zplatform::FromUtf8(temp_.Root()));
  tree_->SelectPath(In("a"), false);
  ModalScript script(client_, *system_);
  std::string shown;
  script.Then(Answer(script, "c")).Then(Box(script, &shown));
  ASSERT_TRUE(Press("rename", script, [&] { return !shown.empty(); }));
  // The file service's message, with the system's reason after it.
  EXPECT_EQ(shown.rfind("Could not rename file \"" + temp_.Path("a") + "\" to \"" + temp_.Path("c") + "\".", 0), 0u)
      << shown;
  EXPECT_TRUE(Exists("a"));
  EXPECT_TRUE(Exists("c/inner"));
  EXPECT_EQ(U(tree_->SelectedItem()->Name), "a");

  ModalScript again(client_, *system_);
  again.Then(Answer(again, "d"));
  ASSERT_TRUE(Press("rename", again, [&] { return Exists("d"); }));
  EXPECT_FALSE(Exists("a"));
  EXPECT_EQ(U(tree_->SelectedItem()->Name), "d");
}

TEST_F(X11DirectoryTree, DeleteAnsweredNoKeepsTheFolderAndYesDeletesItButNotWhatALinkNames) {
  testsupport::TempFolder& outside = outside_;
  mkdir(outside.Path("kept").c_str(), 0755);
  ASSERT_EQ(symlink(outside.Path("kept").c_str(), temp_.Path("c/link").c_str()), 0);
  Show(zplatform::FromUtf8(temp_.Root()));
  Counter changed;
  tree_->SelectionChanged.AddListener(&changed, &Counter::On);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    tree_->SelectPath(In("c"), false);
    ZGlobalPendingEvents().ExecuteAll();
    changed.count = 0;
    ModalScript script(client_, *system_);
    bool asked = false;
    script.Then([&](ZControl& modal) {
      auto* box = dynamic_cast<ZMessageBox*>(&modal);
      if (box == nullptr) return false;
      EXPECT_EQ(U(box->Caption), "Question");
      asked = true;
      script.Click(*box->Button(yes ? 0 : 1));
      return true;
    });
    ASSERT_TRUE(Press("delete", script, [&] { return asked && (!yes || !Exists("c")); }));
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(Exists("c"), !yes);
    EXPECT_EQ(changed.count, yes ? 1 : 0);
  }
  struct stat info {};
  EXPECT_EQ(stat(outside.Path("kept").c_str(), &info), 0) << "the link went as a link";
  EXPECT_EQ(Selected(), "b") << "the row above";
}

TEST_F(X11DirectoryTree, TheDrivesMenuListsTheRootOnceAndTheRootPlaceComesBack) {
  Show(ZString());
  EXPECT_EQ(U(tree_->RootCaption.GetText()), "Root");
  ModalScript none(client_, *system_);
  ASSERT_TRUE(Press("Drives", none, [&] { return tree_->ButtonMenu != nullptr; }));
  auto* menu = dynamic_cast<ZMenu*>(tree_->ButtonMenu.get());
  ASSERT_NE(menu, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!menu->IsPlatformWindowVisible() && std::chrono::steady_clock::now() < deadline) Drain();
  ASSERT_TRUE(menu->IsPlatformWindowVisible());
  ASSERT_EQ(menu->Count(), 1);
  EXPECT_EQ(U(menu->ItemAt(0)->Caption.GetText()), "/");
  // The entry clicked where the menu shows it.
  const ZRect at = system_->GetWindowRect(*menu);
  const ZRect row = menu->GetItemRect(0);
  testsupport::MoveMouseX11(client_, *system_, at.left + row.left + 10, at.top + row.top + row.Height() / 2);
  XTestFakeButtonEvent(client_, 1, True, 0);
  XTestFakeButtonEvent(client_, 1, False, 20);
  XFlush(client_);
  const auto chosen = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (U(tree_->RootCaption.GetText()) != "/" && std::chrono::steady_clock::now() < chosen) {
    Drain();
    ZGlobalPendingEvents().ExecuteAll();
  }
  EXPECT_EQ(U(tree_->RootCaption.GetText()), "/");
  EXPECT_EQ(U(tree_->GetPath(nullptr)), "/");

  ModalScript place(client_, *system_);
  ASSERT_TRUE(Press("Root", place, [&] { return U(tree_->RootCaption.GetText()) == "Root"; }));
  EXPECT_TRUE(tree_->GetPath(nullptr).IsEmpty());
}

TEST_F(X11DirectoryTree, ADecoratedThreeLevelTreeWithCheckBoxes) {
  for (const char* name : {"a/one", "a/one/deep", "a/two", "b/three"}) mkdir(temp_.Path(name).c_str(), 0755);
  ZFileIcons::ClearCache();
  ZDirectoryTree& tree = Show(zplatform::FromUtf8(temp_.Root()), true, true);
  tree.SelectPath(In("a/one/deep"), false);
  tree.SelectPath(In("b/three"), false);
  tree.SelectPath(In("a/two"), false);
  tree.FindItem(ZString("a/one"))->SetCheckState(1);
  tree.FindItem(ZString("a/one/deep"))->SetCheckState(1);
  tree.FindItem(ZString("b/three"))->SetCheckState(1);
  // The pointer away from the buttons, so none shows its hover.
  testsupport::MoveMouseX11(client_, *system_, 1200, 1000);
  Drain();
  testsupport::ExpectMatchesGolden(Picture(*window_), SOLMERION_GOLDEN_DIR, "directory-tree-checks.png", 2);
  ZFileIcons::ClearCache();
}

TEST_F(X11DirectoryTree, TheComputerLevelWithItsPlacesAndButtons) {
  // The places below the module's temporary home ("home"), made so they
  // list; the special folders read again.
  const std::string home = std::getenv("HOME");
  for (const char* place : {"Desktop", "Documents", "Downloads"}) mkdir((home + "/" + place).c_str(), 0755);
  ZFile::ResetSpecialFolders();
  ZFileIcons::ClearCache();
  ZDirectoryTree& tree = Show(ZString(), true);
  tree.SelectPath(ZString(), false);
  testsupport::MoveMouseX11(client_, *system_, 1200, 1000);
  Drain();
  std::string rows;
  for (ZTreeNode* n = tree.FirstShownNode(); n != nullptr; n = tree.NextNode(n))
    rows += U(tree.GetNodeContent(n).GetText()) + "|";
  EXPECT_EQ(rows, "Root|/|home|Desktop|Documents|Downloads|") << "/, then the places by their full paths";
  const ZBitmap picture = Picture(*window_);
  // Every button's text, and the icons above "Drives" and "Favourites",
  // keep 5 pixels clear of the face's edges (buttons sized to their bare
  // content leave 3).
  for (const char* name :
       {"create", "rename", "delete", "Root", "Home", "Desktop", "Documents", "Downloads", "Drives", "Favourites"}) {
    SCOPED_TRACE(name);
    ZControl* button = Button(name);
    ASSERT_NE(button, nullptr);
    EXPECT_GE(testsupport::ButtonTextRoom(picture, *button), 5);
  }
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "directory-tree-places.png", 2);
  ZFileIcons::ClearCache();
}

}  // namespace x11_directory_tree_test
