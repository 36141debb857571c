// The presets window as a user sees and drives it on a real X server: a
// real set file with a three-level tree and eight presets, the current one
// revealed with its information, the picture against its golden; typing
// "pad" into the search field (real keys) and the picture again; a preset
// dragged with the real mouse onto its own folder and onto the root, the
// set file showing each move; backup, restore, export and import through
// the real dialogs answered with real keys; files from another client are
// not taken.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "gui/presets/ZPresetsWindowMaker.h"
#include "gui/ZTimer.h"
#include "gui/standard/ZEdit.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZFileDialog.h"
#include "gui/windows/ZWindows.h"
#include "presets/ZPresetBackup.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZButtonTextRoom.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11TestInput.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11WindowPictures.h"
#include "tests/support/ZX11WindowSettled.h"

namespace x11_presets_window_test {

namespace {

constexpr int kParkX = 1270;
constexpr int kParkY = 1010;

std::string U(const ZString& text) { return zplatform::ToUtf8(text); }

class Owner final : public ZPresetOwner {};

const char* const kSet =
    "<ZADSRpresets><preset name=\"Init\"/>"
    "<Directory Name=\"Synth\">"
    "<Directory Name=\"Pads\"><preset name=\"Warm pad\" info=\"A slow, warm pad for quiet intros.\"/>"
    "<preset name=\"Glass pad\"/><preset name=\"Soft pad\" Favourite=\"1\"/></Directory>"
    "<Directory Name=\"Leads\"><preset name=\"Saw lead\"/></Directory></Directory>"
    "<Directory Name=\"Drums\"><preset name=\"Kick\"/><preset name=\"Snare\"/></Directory>"
    "<Directory Name=\"Bass\"><preset name=\"Deep bass\"/></Directory>"
    "</ZADSRpresets>";

class PresetsWindowX11 : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    manager_ = std::make_unique<ZPresetManager>();
    manager_->SetType(&owner_, ZString("ZADSR"), nullptr, ZString());
    ZFile::CreatePath(ZFile::ExtractFolder(manager_->GetSetFilePath()));
    std::ofstream(U(manager_->GetSetFilePath()), std::ios::binary) << kSet;
    manager_->ReloadSet();
    manager_->CurrentPreset().Path = ZString("Synth~Pads~Warm pad");
    window_ = std::make_unique<ZPresetsWindow>(*manager_, scope_->Module().OwnerWindow());
    window_->SetStyle(&style_);
    window_->AutoSaveState = false;
    window_->CentreOnScreen = false;
    window_->WindowPosition = ZPoint{40, 40};
    // The information unfolded, as a user opens it to read it.
    window_->InfoField()->SetCollapsed(false);
    window_->SetSize(640, 520);
    ZGuiPresetsWindowMaker::Instance().Show(*window_, scope_->Module().OwnerWindow());
    Settle();
  }
  void TearDown() override {
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, kParkX, kParkY, CurrentTime);
      XSync(client_, False);
    }
    window_.reset();
    manager_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) XCloseDisplay(client_);
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  // The GUI's ticks, run here: the deferred selection and text events.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
    }
    Drain();
  }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  ZPoint ScreenOf(const ZControl& control, ZPoint inControl) {
    const ZRect at = system_->GetWindowRect(*window_);
    return ZPoint{at.left + control.PositionInWindow.x + inControl.x, at.top + control.PositionInWindow.y + inControl.y};
  }
  ZPoint ListRow(int32_t index) {
    const ZRect r = window_->List()->GetItemRect(index);
    return ScreenOf(*window_->List(), ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  ZPoint TreeRow(const ZTreeNode* node) {
    ZRect r;
    EXPECT_GE(window_->Tree()->GetNodeRow(node, &r), 0);
    return ScreenOf(*window_->Tree(), ZPoint{r.left + 40, (r.top + r.bottom) / 2});
  }
  void Drag(ZPoint from, ZPoint to) {
    MoveTo(from.x, from.y);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    Drain();
    // The drag begins with a move over the pressed row, as a hand's does.
    MoveTo(from.x + 2, from.y);
    EXPECT_EQ(ZWindows::Instance()->DragSource, window_->List()) << "the row is dragged out";
    for (int step = 1; step <= 8; ++step)
      MoveTo(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    Drain();
    MoveTo(kParkX, kParkY);
    Settle();
  }
  ZBitmap Shot() {
    MoveTo(kParkX, kParkY);
    Settle();
    if (window_->SearchField()->CaretShown()) window_->SearchField()->OnBlinkTimer();
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    EXPECT_TRUE(system_->GetScreenshot(*window_, shot));
    return shot;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < window_->List()->Count(); ++i)
      names.push_back(U(window_->List()->ItemAt(i)->Caption.GetText()));
    return names;
  }
  // The presets' names of a folder of the set file on disk ("" the root).
  std::vector<std::string> InFile(const char* folder) {
    ZDataNode root;
    root.LoadFromFile(manager_->GetSetFilePath());
    const ZDataNode* node = &root;
    if (*folder != '\0') {
      ZDataNodeIterator walk;
      walk.Start(root);
      while (walk.Next())
        if (walk.Current()->GetAttributeText(ZHashedName("Name"), ZString()) == zplatform::FromUtf8(folder))
          node = walk.Current();
    }
    std::vector<std::string> names;
    ZSubItemIterator presets;
    presets.Start(*node, ZString("preset"));
    while (presets.Next()) names.push_back(U(presets.Current()->GetAttributeText(ZHashedName("name"), ZString())));
    return names;
  }
  ZTreeNode* Folder(const char* name) {
    ZDataNodeIterator walk;
    walk.Start(manager_->Document());
    while (walk.Next())
      if (walk.Current()->GetAttributeText(ZHashedName("Name"), ZString()) == zplatform::FromUtf8(name))
        return ZPresetFolderItem::FindByElement(window_->Tree()->Root, walk.Current());
    return nullptr;
  }

  // Text typed with real keys (the temporary folder's names: letters of
  // both cases, digits, '/', '.', '-' and '_').
  void TypeText(const std::string& text) {
    const KeyCode shiftCode = XKeysymToKeycode(client_, XK_Shift_L);
    for (const char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      const bool shift = upper || c == '_';
      const KeySym sym = c == '/'   ? XK_slash
                         : c == '.' ? XK_period
                         : c == '-' || c == '_' ? XK_minus
                         : upper    ? static_cast<KeySym>(c - 'A' + 'a')
                                    : static_cast<KeySym>(c);
      const KeyCode code = XKeysymToKeycode(client_, sym);
      if (shift) XTestFakeKeyEvent(client_, shiftCode, True, 5);
      XTestFakeKeyEvent(client_, code, True, 5);
      XTestFakeKeyEvent(client_, code, False, 5);
      if (shift) XTestFakeKeyEvent(client_, shiftCode, False, 5);
    }
    XFlush(client_);
  }
  // The two steps of a file in the real file dialog: its folder typed
  // into the path row and entered, then (save) its name typed into the
  // file name row and confirmed with Enter, or (open) the file selected in
  // the folder's list and Ok clicked.
  void ChooseFile(testsupport::ModalScript& script, const ZString& folder, const std::string& name) {
    script.Then([this, &script, folder](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr) return false;
      script.Click(*dialog->PathField());
      TypeText(U(folder));
      script.Key(XK_Return);
      return true;
    });
    script.Then([this, &script, folder, name](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr || dialog->GetFolder() != folder) return false;
      if (!dialog->IsSaveMode()) {
        ZFileListBox& list = *dialog->Selector()->List();
        list.SelectItem(list.FindByName(zplatform::FromUtf8(name)), false);
        script.Click(*dialog->OkButton());
        return true;
      }
      script.Click(*dialog->FileNameField());
      TypeText(name);
      script.Key(XK_Return);
      return true;
    });
  }
  // A step for the box with this caption: its keys.
  static testsupport::ModalScript::Step Box(testsupport::ModalScript& script, const char* caption,
                                            std::vector<KeySym> keys) {
    return [&script, caption, keys](ZControl& modal) {
      if (dynamic_cast<ZFileDialog*>(&modal) != nullptr || modal.GetCaption() != ZString(caption)) return false;
      for (const KeySym key : keys) script.Key(key, 20);
      return true;
    };
  }
  // A window command run with the script answering its dialogs to the end.
  void RunScripted(testsupport::ModalScript& script, void (ZPresetsWindow::*command)(ZControlNotice*)) {
    script.Start();
    (window_.get()->*command)(nullptr);
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_TRUE(script.Finished());
    Settle();
  }
  ZString SetFolder() const { return ZFile::ExtractFolder(manager_->GetSetFilePath()); }
  std::string InSetFolder(const char* name) { return U(ZFile::JoinPath(SetFolder(), ZString(name))); }
  std::string SetFileText() {
    std::ifstream in(U(manager_->GetSetFilePath()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The folder the commands work on, chosen as the tree's selection.
  void SelectFolder(const char* name) {
    window_->Tree()->SetCurrentNode(Folder(name), true);
    Settle();
    ASSERT_EQ(window_->SelectedFolder(), Folder(name)) << name;
  }

  Display* client_ = nullptr;
  Owner owner_;
  std::unique_ptr<ZPresetManager> manager_;
  std::unique_ptr<ZPresetsWindow> window_;
};

TEST_F(PresetsWindowX11, TheCurrentPresetIsShownWithItsFolderAndInformation) {
  EXPECT_EQ(window_->CurrentFolder(), Folder("Pads"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Warm pad", "Glass pad", "Soft pad"}));
  EXPECT_EQ(window_->List()->Current, 0);
  EXPECT_EQ(U(window_->InfoField()->Text()), "A slow, warm pad for quiet intros.");
  const ZBitmap shot = Shot();
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "presets-window.png", 2);
  // The rows under the tree and the list keep 4 pixels between their
  // buttons' texts, descenders and all, and the faces' edges (sized to the
  // bare text they are 18 pixels high and leave 1 to 3).
  const ZPresetsWindow& w = *window_;
  for (ZButton* button : {w.FolderAdd, w.FolderRename, w.FolderDelete, w.Export, w.Import, w.Load, w.PresetAdd,
                          w.PresetRename, w.Replace, w.PresetDelete, w.SubmitPreset, w.DownloadPresets}) {
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(U(button->Name()));
    EXPECT_GE(testsupport::ButtonTextRoom(shot, *button), 4);
  }
  // The search field's colour tints it without outlining it in red at
  // rest, which would read as a refused entry.
  const ZControl& search = *window_->SearchField();
  const ZPoint at = search.PositionInWindow;
  int32_t red = 0;
  for (int32_t y = at.y; y < at.y + search.Height(); ++y)
    for (int32_t x = at.x; x < at.x + search.Width(); ++x) {
      const uint32_t p = shot.Pixel(x, y);
      const int32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      red += r > g + 60 && r > b + 60 ? 1 : 0;
    }
  EXPECT_EQ(red, 0);
}

TEST_F(PresetsWindowX11, TypingASearchListsTheMatchesBelowTheFolderAndCountsThem) {
  window_->Tree()->SetCurrentNode(window_->Tree()->Root, true);
  Settle();
  window_->SearchField()->SetFocus();
  for (const KeySym key : {XK_p, XK_a, XK_d}) {
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, key), True, CurrentTime);
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, key), False, CurrentTime);
    Drain();
  }
  Settle();
  EXPECT_EQ(U(window_->SearchField()->Text()), "pad");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Warm pad", "Glass pad", "Soft pad"}));
  const ZPresetFolderItem* root = ZPresetFolderItem::Of(window_->Tree()->Root);
  EXPECT_NE(U(root->Content.GetText()).find("(3 of 8)"), std::string::npos) << U(root->Content.GetText());
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "presets-window-search.png", 2);
}

TEST_F(PresetsWindowX11, APresetDraggedOntoAFolderMovesThereAndTheFileShowsIt) {
  // Onto its own folder: last.
  Drag(ListRow(0), TreeRow(Folder("Pads")));
  EXPECT_EQ(InFile("Pads"), (std::vector<std::string>{"Glass pad", "Soft pad", "Warm pad"}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Glass pad", "Soft pad", "Warm pad"}));
  EXPECT_EQ(window_->Tree()->CurrentNode, Folder("Pads")) << "the drag leaves the current folder selected";
  // Onto the root: after every root entry.
  Drag(ListRow(0), TreeRow(window_->Tree()->Root));
  EXPECT_EQ(InFile("Pads"), (std::vector<std::string>{"Soft pad", "Warm pad"}));
  EXPECT_EQ(InFile(""), (std::vector<std::string>{"Init", "Glass pad"}));
  ZDataNode root;
  root.LoadFromFile(manager_->GetSetFilePath());
  EXPECT_EQ(U(root.SubItems().Last()->GetAttributeText(ZHashedName("name"), ZString())), "Glass pad");
}

TEST_F(PresetsWindowX11, TheTreesCaptionButtonsCloseOpenAndSwitchAutoOpen) {
  const auto press = [&](const char* name) {
    ZControl* button = style_.GetCaptionButtonControl(window_->FindCaptionButton(ZString(name)));
    ASSERT_NE(button, nullptr) << name;
    const ZPoint at = ScreenOf(*button, ZPoint{button->Width() / 2, button->Height() / 2});
    MoveTo(at.x, at.y);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    XTestFakeButtonEvent(client_, 1, False, 20);
    Drain();
    MoveTo(kParkX, kParkY);
    Settle();
  };
  ZPresetFolderTree& tree = *window_->Tree();
  EXPECT_EQ(tree.VisibleNodeCount, 6);
  press("CloseAll");
  EXPECT_EQ(tree.VisibleNodeCount, 4) << "the root and its three folders";
  EXPECT_TRUE(tree.Root->IsOpen());
  press("OpenAll");
  EXPECT_EQ(tree.VisibleNodeCount, 6);
  ASSERT_FALSE(window_->IsAutoOpen());
  press("AutoOpen");
  EXPECT_TRUE(window_->IsAutoOpen());
  EXPECT_TRUE(tree.AutoOpen());
  EXPECT_TRUE(window_->FindCaptionButton(ZString("AutoOpen"))->Pressed);
}

// The menu is modal: a second client watches the screen for it, takes its
// picture and closes it with Escape, as a user would.
TEST_F(PresetsWindowX11, ThePresetsMenuShowsTheRootPresetsThenAddAndPresets) {
  ZBitmap menuPicture;
  std::atomic<bool> done{false};
  const std::vector<::Window> before = testsupport::MappedWindows(client_);
  testsupport::X11SettledWatch settled(*system_);
  std::thread watcher([&] {
    Display* eye = XOpenDisplay(nullptr);
    ::Window popup = 0;
    testsupport::WaitFor([&] { return (popup = testsupport::NewWindow(eye, before)) != 0; });
    if (popup != 0) {
      XTestFakeMotionEvent(eye, 0, kParkX, kParkY, CurrentTime);
      XSync(eye, False);
      // Painted with the pointer gone.
      settled.Look(popup);
      testsupport::WaitFor([&] { return settled.Settled(); });
      menuPicture = testsupport::CaptureWindow(eye, popup);
      XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, XK_Escape), True, 30);
      XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, XK_Escape), False, 10);
      XSync(eye, False);
    }
    XCloseDisplay(eye);
    done = true;
  });
  MoveTo(200, 200);
  const int32_t result = manager_->ShowPresetsMenu(*window_, window_.get());
  watcher.join();
  Settle();
  EXPECT_EQ(result, 0) << "closed without a choice";
  ASSERT_GT(menuPicture.Width(), 0) << "the menu opened";
  testsupport::ExpectMatchesGolden(menuPicture, SOLMERION_GOLDEN_DIR, "presets-menu.png", 2);
}

// Backup through the real file dialog: the folder typed with real keys
// into the path row and entered, the name into the file name row and
// confirmed with Enter, the notice that follows closed with Enter.
TEST_F(PresetsWindowX11, BackupWritesTheFileTypedIntoTheRealDialog) {
  const ZString folder = SetFolder();
  const std::string target = U(ZFile::JoinPath(folder, ZString("all.presetbackup")));
  testsupport::ModalScript script(client_, *system_);
  ChooseFile(script, folder, "all");
  script.Then([&](ZControl& modal) {
    if (dynamic_cast<ZFileDialog*>(&modal) != nullptr) return false;
    script.Key(XK_Return);
    return true;
  });
  script.Start();
  window_->Backup(nullptr);
  EXPECT_FALSE(script.WatchdogFired());
  Settle();
  ASSERT_TRUE(ZFile::FileExists(zplatform::FromUtf8(target))) << target;
  EXPECT_GT(ZFile::GetFileSize(zplatform::FromUtf8(target)), 0);
}

// Restore through the real dialogs: the backup's folder typed, the file
// picked in its list and Ok clicked, Yes to the question, the notice
// closed; the set file is the backed-up one again and the tree shows it.
TEST_F(PresetsWindowX11, RestoreBringsTheBackedUpSetBackThroughTheRealDialogs) {
  const std::string backup = InSetFolder("all.presetbackup");
  ASSERT_EQ(BackupPresetSets(zplatform::FromUtf8(backup)), 1);
  const std::string before = SetFileText();
  std::ofstream(U(manager_->GetSetFilePath()), std::ios::binary) << "<ZADSRpresets><preset name=\"Only\"/></ZADSRpresets>";
  manager_->ReloadSet();
  window_->RebuildTree();
  Settle();
  ASSERT_EQ(Folder("Drums"), nullptr);
  testsupport::ModalScript script(client_, *system_);
  ChooseFile(script, SetFolder(), "all.presetbackup");
  script.Then(Box(script, "Question", {XK_Return}));
  script.Then(Box(script, "Information", {XK_Return}));
  RunScripted(script, &ZPresetsWindow::RestoreFromBackup);
  EXPECT_EQ(SetFileText(), before) << "the backed-up set file, byte for byte";
  EXPECT_NE(Folder("Drums"), nullptr) << "the tree rebuilt from it";
}

// A folder exported and imported into another through the real dialogs:
// the export's folder and name typed; the import's file picked, "Add"
// chosen (two focus moves left from the default Cancel), the information
// text dismissed, the notice closed.
TEST_F(PresetsWindowX11, AFolderExportedAndImportedBesideAnothersPresetsThroughTheRealDialogs) {
  const std::string exported = InSetFolder("drums.zpresets");
  SelectFolder("Drums");
  {
    testsupport::ModalScript script(client_, *system_);
    ChooseFile(script, SetFolder(), "drums");  // the filter's extension added
    RunScripted(script, &ZPresetsWindow::OnExport);
  }
  ASSERT_TRUE(ZFile::FileExists(zplatform::FromUtf8(exported))) << exported;

  SelectFolder("Bass");
  {
    testsupport::ModalScript script(client_, *system_);
    ChooseFile(script, SetFolder(), "drums.zpresets");
    script.Then(Box(script, "Question", {XK_Left, XK_Left, XK_Return}));
    script.Then(Box(script, "Add text to information", {XK_Escape}));
    script.Then(Box(script, "Information", {XK_Return}));
    RunScripted(script, &ZPresetsWindow::OnImport);
  }
  EXPECT_EQ(InFile("Bass"), (std::vector<std::string>{"Deep bass", "Kick", "Snare"}));
  EXPECT_EQ(InFile("Drums"), (std::vector<std::string>{"Kick", "Snare"}));
  SelectFolder("Bass");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Deep bass", "Kick", "Snare"})) << "the rebuilt tree's folder";
}

// Opened from inside a dialog's run, the presets window is shown as a
// dialog beside it without a loop of its own (the call returns while the
// dialog still runs); opened beside a plain window, as a plain window.
TEST_F(PresetsWindowX11, BesideADialogTheWindowIsShownAsOneWithoutALoopOfItsOwn) {
  window_.reset();
  ZControl dialog(scope_->Module().OwnerWindow(), ZString("Dialog"));
  dialog.SetStyle(&style_);
  dialog.CreateWindow(nullptr, ZString("Dialog"), 0, ZPoint{760, 60}, ZSize{240, 120}, false);
  auto* owner = new ZControl(&dialog, ZString("Owner"));
  struct Opener final : ZTimerTarget {
    void OnTimer() override {
      timer->Stop();
      manager->ShowPresetsWindow(owner);
      auto* shown = dynamic_cast<ZControl*>(manager->PresetsWindow());
      opened = shown != nullptr && shown->IsPlatformWindowVisible();
      asDialog = shown != nullptr && shown->ShownNonModally && shown->Running && shown->ModalResult == 0;
      dialogStillRuns = dialog->Modal;
      dialog->EndModal(7);
    }
    ZTimer* timer = nullptr;
    ZPresetManager* manager = nullptr;
    ZControl* owner = nullptr;
    ZControl* dialog = nullptr;
    bool opened = false, asDialog = false, dialogStillRuns = false;
  } opener;
  ZTimer timer(opener);
  opener.timer = &timer;
  opener.manager = manager_.get();
  opener.owner = owner;
  opener.dialog = &dialog;
  timer.Start(30);
  EXPECT_EQ(dialog.ShowModal(), 7);
  EXPECT_TRUE(opener.opened);
  EXPECT_TRUE(opener.asDialog) << "dialog flags set, modal result cleared";
  EXPECT_TRUE(opener.dialogStillRuns) << "no loop of its own: the call came back inside the dialog's run";

  // Beside a window that is no dialog it opens as a plain window (one
  // still shown is closed by the same command first).
  dialog.ShowWindow();
  Settle();
  if (auto* shown = dynamic_cast<ZControl*>(manager_->PresetsWindow()); shown != nullptr && shown->IsPlatformWindowVisible()) {
    manager_->ShowPresetsWindow(owner);
    EXPECT_EQ(manager_->PresetsWindow(), nullptr) << "the command toggles the window";
  }
  manager_->ShowPresetsWindow(owner);
  auto* plain = dynamic_cast<ZControl*>(manager_->PresetsWindow());
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->ShownNonModally);
  EXPECT_TRUE(plain->IsPlatformWindowVisible());
  manager_->ShowPresetsWindow(owner);
}

TEST_F(PresetsWindowX11, FilesFromAnotherClientAreNotTaken) {
  XSync(system_->Display(), False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  XGetWindowProperty(client_, static_cast<::Window>(system_->GetNativeWindow(*window_)),
                     XInternAtom(client_, "XdndAware", False), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                     &value);
  EXPECT_EQ(count, 0u) << "the window does not announce itself as a drop target";
  if (value != nullptr) XFree(value);
  std::ifstream in(U(manager_->GetSetFilePath()), std::ios::binary);
  std::stringstream before;
  before << in.rdbuf();
  EXPECT_FALSE(window_->DropFiles({manager_->GetSetFilePath()}));
  std::ifstream again(U(manager_->GetSetFilePath()), std::ios::binary);
  std::stringstream after_;
  after_ << again.rdbuf();
  EXPECT_EQ(after_.str(), before.str());
}

}  // namespace

}  // namespace x11_presets_window_test
