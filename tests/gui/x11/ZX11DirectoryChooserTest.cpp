// The directory chooser and the path edit as real windows over temporary
// folders: a second run of one settings name starts at the first's root
// and folder; the path edit opens the chooser on the folder its text names
// (not the last run's), writes the choice relative to its base ("" for the
// base, the full path without a base), and a Cancel leaves the text and
// posts nothing. Ok and Cancel are real clicks.
#include <gtest/gtest.h>

#include <X11/Xlib.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZEvent.h"
#include "gui/files/ZDirectoryDialog.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFavourites.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZPathEdit.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZWindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11DialogOwnerFixture.h"

namespace x11_directory_chooser_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

struct ChangeCounter : ZEventReceiver {
  void OnChanged(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class DirectoryChooser : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    for (const char* name : {"Samples/Drums", "Samples/Other", "Samples/Other/Deep"})
      fs::create_directories(files_.Path(name));
  }
  ZString In(const std::string& name) const { return zplatform::FromUtf8(files_.Path(name)); }
  static std::string U(const ZString& text) { return zplatform::ToUtf8(text); }
  static ZControl* Button(ZControl& modal, const char* name) {
    for (ZControl* child : modal.Children())
      if (U(child->Name()) == name) return child;
    return nullptr;
  }
  // Runs the script's steps inside `run`, then a real click on `button`
  // ("Ok" or "Cancel") of the chooser.
  void Script(ModalScript& script, std::function<void(ZDirectoryDialog&)> inside, const char* button) {
    script.Then([inside, this](ZControl& modal) {
      auto* dialog = dynamic_cast<ZDirectoryDialog*>(&modal);
      EXPECT_NE(dialog, nullptr);
      if (dialog != nullptr) {
        dialog->SetStyle(&style_);
        inside(*dialog);
      }
      return true;
    });
    script.Then(script.ClickUntilEnded([button](ZControl& modal) { return Button(modal, button); }));
    script.Start();
  }
  // The path edit's select button pressed (its click listener), the
  // chooser scripted; the changes the panel posted.
  int32_t Select(ZPathEdit& edit, std::function<void(ZDirectoryDialog&)> inside, const char* button) {
    ModalScript script(client_, *system_);
    Script(script, std::move(inside), button);
    ZGlobalPendingEvents().ExecuteAll();
    const int32_t before = changes_.count;
    edit.OnSelect(nullptr);
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_FALSE(script.WatchdogFired());
    return changes_.count - before;
  }
  void Watch(ZPathEdit& edit) { edit.Changed.AddListener(&changes_, &ChangeCounter::OnChanged); }

  testsupport::TempFolder files_;
  ChangeCounter changes_;
};

TEST_F(DirectoryChooser, ASecondRunOfTheSettingsNameStartsAtTheFirstRunsRootAndFolder) {
  {
    ZDirectoryDialog dialog(owner_.get(), ZString("Import"), ZString("Import all"), ZString(), true);
    EXPECT_EQ(U(dialog.Name()), "Directory_Import");
    ModalScript script(client_, *system_);
    Script(
        script,
        [this](ZDirectoryDialog& d) {
          d.Tree()->SetRoot(In("Samples"), true, true);
          d.Tree()->SelectPath(In("Samples/Other/Deep"), true);
        },
        "Ok");
    ASSERT_EQ(dialog.ShowModal(), 1);
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_EQ(U(dialog.Chosen()), files_.Path("Samples/Other/Deep"));
  }
  ZDirectoryDialog again(owner_.get(), ZString("Import"), ZString("Import all"), ZString(), true);
  std::string root;
  std::string chosen;
  ModalScript script(client_, *system_);
  Script(
      script,
      [&](ZDirectoryDialog& d) {
        root = U(d.Tree()->GetPath(nullptr));
        chosen = U(d.Chosen());
      },
      "Cancel");
  EXPECT_EQ(again.ShowModal(), 2);
  EXPECT_EQ(root, files_.Path("Samples"));
  EXPECT_EQ(chosen, files_.Path("Samples/Other/Deep"));
}

TEST_F(DirectoryChooser, ThePathEditOpensOnItsFolderAndWritesTheChoiceRelativeToItsBase) {
  ZPathEdit edit(owner_.get(), ZString("Folder"), In("Samples"));
  Watch(edit);
  EXPECT_EQ(U(edit.MainControl()->Name()), "path");
  EXPECT_EQ(Select(edit, [this](ZDirectoryDialog& d) { d.Tree()->SelectPath(In("Samples/Other/Deep"), true); }, "Ok"),
            1);
  EXPECT_EQ(U(edit.GetText()), "Other/Deep");

  // The edit's folder, not the one the last run stored.
  edit.SetText(ZString("Drums"));
  std::string opened;
  std::string caption;
  EXPECT_EQ(Select(
                edit,
                [&](ZDirectoryDialog& d) {
                  opened = U(d.Chosen());
                  caption = U(d.GetCaption());
                  d.Tree()->SelectPath(In("Samples"), true);
                },
                "Ok"),
            1);
  EXPECT_EQ(caption, "Select path");
  EXPECT_EQ(opened, files_.Path("Samples/Drums"));
  EXPECT_EQ(U(edit.GetText()), "") << "the base folder itself";

  edit.SetText(ZString("Drums"));
  EXPECT_EQ(Select(edit, [this](ZDirectoryDialog& d) { d.Tree()->SelectPath(In("Samples/Other"), true); }, "Cancel"),
            0)
      << "Cancel posts nothing";
  EXPECT_EQ(U(edit.GetText()), "Drums");
}

TEST_F(DirectoryChooser, WithoutABaseThePathEditTakesTheFullPathFromTheComputerLevel) {
  ZPathEdit edit(owner_.get(), ZString("Anywhere"), ZString());
  Watch(edit);
  edit.SetText(In("Samples/Other"));
  std::string opened;
  EXPECT_EQ(Select(
                edit,
                [&](ZDirectoryDialog& d) {
                  opened = U(d.Chosen());
                  d.Tree()->SelectPath(In("Samples/Drums"), true);
                },
                "Ok"),
            1);
  EXPECT_EQ(opened, files_.Path("Samples/Other")) << "the computer level finds a full path";
  EXPECT_EQ(U(edit.GetText()), files_.Path("Samples/Drums"));
}

// The tree's favourites menu chosen with real keys while the chooser is
// shown: a deleted favourite asks (a real click on No keeps it), an
// existing one resets the tree to the computer level and selects it.
TEST_F(DirectoryChooser, AChosenFavouriteIsShownAndADeletedOneIsKeptOnNo) {
  std::ofstream(U(FavouritePathsFile()), std::ios::binary)
      << "<FavouritePaths><Path>" << files_.Path("Samples/Drums") << "</Path><Path>/gone/Loops</Path></FavouritePaths>";
  ZDirectoryDialog dialog(owner_.get(), ZString("Favourites"), ZString("Select path"), In("Samples"), true);
  dialog.SetStyle(&style_);
  dialog.AutoSaveState = false;
  dialog.ShowNonModal();
  Drain();
  ZDirectoryTree& tree = *dialog.Tree();
  // Down to the entry from the menu's first one, then Return.
  const auto choose = [&](int32_t entry) {
    tree.OnFavouritesButton(nullptr);
    Drain();
    auto* menu = dynamic_cast<ZMenu*>(tree.ButtonMenu.get());
    ASSERT_NE(menu, nullptr);
    ModalScript keysIn(client_, *system_);
    for (int32_t at = std::max(menu->Current, 0); at < entry; ++at) keysIn.Key(XK_Down, 30);
    keysIn.Key(XK_Return, 30);
    EXPECT_TRUE(testsupport::WaitFor([&] {
      Drain();
      return !system_->IsWindowVisible(*menu);
    })) << "Return left the menu open";
  };
  std::string question;
  ModalScript script(client_, *system_);
  script
      .Then([&](ZControl& modal) {
        auto* box = dynamic_cast<ZMessageBox*>(&modal);
        if (box == nullptr) return false;
        ZString text;
        box->MessageControl()->GetContentRef()->GetText(text);
        question = U(text);
        return true;
      })
      .Then(script.ClickUntilEnded([](ZControl& modal) -> ZControl* {
        auto* box = dynamic_cast<ZMessageBox*>(&modal);
        return box != nullptr ? box->Button(1) : nullptr;
      }));
  script.Start();
  // "/gone/Loops" sorts first.
  choose(0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(question, "Directory '/gone/Loops' doesn't exist. Do you want to remove it from the favourites?");
  ZStringArray kept;
  LoadFavouritePaths(kept);
  EXPECT_EQ(kept.Count(), 2) << "No keeps it";
  EXPECT_EQ(U(tree.GetPath(nullptr)), files_.Path("Samples")) << "nothing shown";

  choose(1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(U(tree.GetPath(nullptr)).empty()) << "the computer level";
  EXPECT_EQ(U(dialog.Chosen()), files_.Path("Samples/Drums"));
}

// At the computer level the tree's own "Favourites" button, clicked for
// real, opens the menu; "Add" chosen with the keys stores the root's empty
// path (nothing selected), shown first in the next menu.
TEST_F(DirectoryChooser, TheTreesFavouritesButtonOpensTheMenuAndAddStoresTheComputerLevel) {
  testsupport::MovedWindowClock clock(*system_);
  ZDirectoryDialog dialog(owner_.get(), ZString("Computer"), ZString("Select path"), ZString(), true);
  dialog.SetStyle(&style_);
  dialog.AutoSaveState = false;
  dialog.ShowNonModal();
  Drain();
  ZDirectoryTree& tree = *dialog.Tree();
  ZControl* button = Button(tree, "Favourites");
  ASSERT_NE(button, nullptr);
  const auto press = [&] {
    const ZRect at = system_->GetWindowRect(dialog);
    testsupport::MoveMouseX11(client_, *system_, at.left + button->PositionInWindow.x + button->Width() / 2,
                              at.top + button->PositionInWindow.y + button->Height() / 2);
    XTestFakeButtonEvent(client_, 1, True, 20);
    XTestFakeButtonEvent(client_, 1, False, 20);
    testsupport::WaitFor([&] {
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
      return tree.ButtonMenu != nullptr;
    });
    Drain();
    return dynamic_cast<ZMenu*>(tree.ButtonMenu.get());
  };
  ZMenu* menu = press();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(system_->IsWindowVisible(*menu));
  ASSERT_EQ(menu->Count(), 2) << "no file: the two actions";
  ModalScript keys(client_, *system_);
  keys.Key(XK_Return, 30);  // the first entry: Add
  EXPECT_TRUE(testsupport::WaitFor([&] {
    Drain();
    return !system_->IsWindowVisible(*menu);
  })) << "Return left the menu open";
  ZGlobalPendingEvents().ExecuteAll();
  ZStringArray stored;
  LoadFavouritePaths(stored);
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_TRUE(stored[0].IsEmpty());
  // Pressed again past the clicks a closing pop-up suppresses.
  clock.PastClickSuppression();
  tree.ButtonMenu.reset();
  menu = press();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Count(), 4) << "the empty favourite, a line, the two actions";
  menu->Cancel();
  Drain();
}

// What the user sees: the chooser over a small folder tree with the
// favourites menu open at the pointer (two favourites, a line, the two
// actions), the server's picture of the screen where both windows lie.
TEST_F(DirectoryChooser, ShowsWithItsFavouritesMenuAsItsGolden) {
  std::ofstream(U(FavouritePathsFile()), std::ios::binary)
      << "<FavouritePaths><Path>/Library/Samples</Path><Path>/Library/Loops</Path></FavouritePaths>";
  ZDirectoryDialog dialog(owner_.get(), ZString("Look"), ZString("Select path"), In("Samples"), true);
  dialog.SetStyle(&style_);
  dialog.AutoSaveState = false;
  dialog.CentreOnScreen = false;
  dialog.PerformLayout();
  dialog.ShowNonModal();
  Drain();
  const ZRect at = system_->GetWindowRect(dialog);
  testsupport::MoveMouseX11(client_, *system_, at.left + 90, at.top + 70);
  ZDirectoryTree& tree = *dialog.Tree();
  tree.OnFavouritesButton(nullptr);
  Drain();
  auto* menu = dynamic_cast<ZMenu*>(tree.ButtonMenu.get());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Count(), 5);
  ZString first;
  menu->ItemAt(0)->Caption.GetText(first);
  EXPECT_EQ(U(first), "/Library/Loops") << "sorted";
  ASSERT_TRUE(system_->IsWindowVisible(*menu));
  XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
  Drain();
  for (ZControl* window : {static_cast<ZControl*>(&dialog), static_cast<ZControl*>(menu)}) {
    system_->InvalidateRect(*window, ZRect{0, 0, window->Width() - 1, window->Height() - 1});
    system_->UpdateWindow(*window);
  }
  XSync(system_->Display(), False);
  const ZRect m = system_->GetWindowRect(*menu);
  const int left = std::min(at.left, m.left);
  const int top = std::min(at.top, m.top);
  const int width = std::max(at.right, m.right) - left + 1;
  const int height = std::max(at.bottom, m.bottom) - top + 1;
  XImage* image = XGetImage(client_, DefaultRootWindow(client_), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  ZBitmap shot(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      shot.SetPixel(x, y, 0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
  XDestroyImage(image);
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "directory-chooser.png", 2);
  menu->Cancel();
  Drain();
}

}  // namespace x11_directory_chooser_test
