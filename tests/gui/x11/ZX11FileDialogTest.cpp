// The framework's file dialog as a real window: its state file named after
// the caller's settings name (separate for two names, inside the state
// folder for a name with "../"), Escape and Cancel answering no path and
// writing nothing, and a typed name confirmed with Enter answering the
// folder and the name joined, on a later run also through the file chooser.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/ZFileChooser.h"
#include "gui/standard/ZEdit.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_file_dialog_test {

namespace fs = std::filesystem;

class FileDialog : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    filters_.Add(ZString("Settings files"), ZString("settings"));
  }
  void TearDown() override {
    X11StyledGui::TearDown();
    if (client_ != nullptr) XCloseDisplay(client_);
  }
  ZControl* Owner() { return scope_->Module().OwnerWindow(); }
  // Keys delayed on the server, so they arrive while the modal loop runs;
  // an Escape at the end ends a run the keys failed to end.
  void QueueKeys(const std::vector<KeySym>& keys) {
    unsigned long delay = 300;
    for (const KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(client_, key);
      XTestFakeKeyEvent(client_, code, True, delay);
      XTestFakeKeyEvent(client_, code, False, 20);
      delay = 20;
    }
    XFlush(client_);
  }
  static std::vector<KeySym> Typed(const std::string& text, KeySym last) {
    std::vector<KeySym> keys;
    for (const char c : text) keys.push_back(c == '.' ? XK_period : static_cast<KeySym>(c));
    keys.push_back(last);
    return keys;
  }
  int32_t Run(ZFileDialog& dialog, const std::vector<KeySym>& keys) {
    dialog.SetStyle(&style_);
    QueueKeys(keys);
    const int32_t result = dialog.ShowModal();
    testsupport::DrainX11(client_, *system_);
    return result;
  }
  static std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

  Display* client_ = nullptr;
  ZFileFilterList filters_;
  testsupport::TempFolder files_;
};

TEST_F(FileDialog, TwoSettingsNamesKeepSeparateStatesAndADotDotNameStaysInTheStateFolder) {
  std::string folder;
  for (const char* name : {"A", "B", "../Outside"}) {
    ZFileDialog dialog(Owner(), ZString(name), true, ZString("Save"), &filters_,
                       zplatform::FromUtf8(files_.Root()));
    EXPECT_EQ(Utf8(dialog.Name()), std::string("File_") + name);
    EXPECT_TRUE(dialog.IsSaveMode());
    EXPECT_EQ(dialog.Flags & ZFileDialog::kAlwaysSet, ZFileDialog::kAlwaysSet);
    const std::string path = Utf8(dialog.GetStateFilePath());
    if (folder.empty()) folder = fs::path(path).parent_path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder)) << path;
    EXPECT_EQ(fs::weakly_canonical(path).parent_path(), fs::weakly_canonical(folder)) << path;
    EXPECT_EQ(Run(dialog, Typed("x", XK_Return)), 1) << name;
    EXPECT_TRUE(fs::exists(path)) << path;
  }
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_A.winstate"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_B.winstate"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "Window_File_.._Outside.winstate"));
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "Outside.winstate"));
  EXPECT_TRUE(fs::is_empty(files_.Root())) << "confirming a name writes no file of its own";
}

TEST_F(FileDialog, CancelAnswersNoPathAndWritesNothing) {
  std::string state;
  {
    ZFileDialog dialog(Owner(), ZString("Cancelled"), false, ZString("Open"), &filters_,
                       zplatform::FromUtf8(files_.Root()));
    state = Utf8(dialog.GetStateFilePath());
    EXPECT_EQ(Run(dialog, Typed("gone.settings", XK_Escape)), 2);
  }
  EXPECT_FALSE(fs::exists(state)) << "a cancelled run keeps no state";
  {
    // A real click on Cancel, with a name typed.
    ZFileDialog dialog(Owner(), ZString("Cancelled"), false, ZString("Open"), &filters_,
                       zplatform::FromUtf8(files_.Root()));
    dialog.SetStyle(&style_);
    dialog.CentreOnScreen = false;
    dialog.ShowNonModal();
    testsupport::DrainX11(client_, *system_);
    dialog.FileNameField()->SetText(ZString("gone.settings"));
    ZControl* cancel = nullptr;
    for (ZControl* child : dialog.Children())
      if (Utf8(child->Name()) == "Cancel") cancel = child;
    ASSERT_NE(cancel, nullptr);
    const ZRect at = system_->GetWindowRect(dialog);
    testsupport::MoveMouseX11(client_, *system_, at.left + cancel->PositionInWindow.x + cancel->Width() / 2,
                              at.top + cancel->PositionInWindow.y + cancel->Height() / 2);
    EXPECT_NE(cancel->GetStyleState() & 0x04, 0) << "the mouse is over Cancel";
    XTestFakeButtonEvent(client_, 1, True, 200);
    XTestFakeButtonEvent(client_, 1, False, 20);
    // Ends a run the click failed to end.
    QueueKeys({XK_Escape});
    EXPECT_EQ(dialog.ShowModal(), 2);
    testsupport::DrainX11(client_, *system_);
    EXPECT_FALSE(dialog.IsPlatformWindowVisible());
  }
  EXPECT_FALSE(fs::exists(state));
  EXPECT_TRUE(fs::is_empty(files_.Root()));
}

TEST_F(FileDialog, ATypedNameAndOkAnswerTheJoinedPathAndTheChooserOpensInTheRememberedFolder) {
  const ZString root = zplatform::FromUtf8(files_.Root());
  {
    ZFileDialog dialog(Owner(), ZString("SaveSettings"), true, ZString("Save settings"), &filters_, root);
    EXPECT_EQ(Run(dialog, Typed("mine.settings", XK_Return)), 1);
    EXPECT_EQ(Utf8(dialog.GetFileName()), "mine.settings");
    EXPECT_EQ(Utf8(dialog.GetPath()), files_.Path("mine.settings"));
  }
  // The chooser's dialog of the same name opens in the folder last shown.
  ZControl owner(Owner(), ZString("Editor"));
  owner.SetStyle(&style_);
  owner.AutoSaveState = false;
  owner.CreateWindow(nullptr, ZString("Editor"), 0, {40, 40}, {200, 120}, false);
  owner.ShowNonModal();
  testsupport::DrainX11(client_, *system_);
  QueueKeys(Typed("other.settings", XK_Return));
  const std::optional<ZChosenFile> chosen =
      ZFileChooser::Choose(&owner, false, ZString("Load settings"), ZString("SaveSettings"), filters_);
  testsupport::DrainX11(client_, *system_);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(Utf8(chosen->Path()), files_.Path("other.settings"));
  QueueKeys({XK_Escape});
  EXPECT_FALSE(ZFileChooser::Choose(&owner, false, ZString("Load settings"), ZString("SaveSettings"), filters_));
  EXPECT_TRUE(fs::is_empty(files_.Root()));
}

TEST_F(FileDialog, OwnedByTheOwnersWindowOrByNoneForTheDefaultOwnerWindow) {
  ZFileDialog unowned(Owner(), ZString("Unowned"), false, ZString("Open"), &filters_, ZString());
  EXPECT_EQ(unowned.OwnerOfWindow, nullptr);
  EXPECT_FALSE(unowned.IsSaveMode());
  ZControl owner(Owner(), ZString("Editor"));
  owner.AutoSaveState = false;
  owner.CreateWindow(nullptr, ZString("Editor"), 0, {40, 40}, {200, 120}, false);
  ZFileDialog owned(&owner, ZString("Owned"), false, ZString("Open"), &filters_, ZString());
  EXPECT_EQ(owned.OwnerOfWindow, &owner);
}

TEST_F(FileDialog, ShowsAsItsGolden) {
  ZFileDialog dialog(Owner(), ZString("Look"), true, ZString("Save settings"), &filters_,
                     ZString("/home/solmerion/Presets/Bass.settings"));
  dialog.SetStyle(&style_);
  dialog.AutoSaveState = false;
  dialog.CentreOnScreen = false;
  dialog.PerformLayout();
  dialog.ShowNonModal();
  testsupport::DrainX11(client_, *system_);
  XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  // The caret blinks: the picture is taken in its shown phase.
  if (!dialog.FileNameField()->CaretShown()) dialog.FileNameField()->OnBlinkTimer();
  ZBitmap shot;
  system_->InvalidateRect(dialog, ZRect{0, 0, dialog.Width() - 1, dialog.Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(dialog, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-3-file-dialog.png", 2);
}

}  // namespace x11_file_dialog_test
