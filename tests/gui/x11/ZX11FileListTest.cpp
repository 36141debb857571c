// The file list's Rename and Delete on real files, answered through the
// real dialogs: a name typed with blanks around it is trimmed and gets the
// single pattern's extension, its item stays selected at its sorted place;
// a name with '/' is refused and the file stays; Delete answered No keeps
// the file, Yes deletes it; a file gone behind the list's back shows the
// file service's message and keeps its item.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZFileListBox.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZX11DialogOwnerFixture.h"

namespace x11_file_list_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

// Renames and deletes files in a temporary folder through the list's own dialogs, then compares
// the disk with the list. The rename and delete calls come back once their dialogs are answered,
// so a ModalScript is started first and plays the user from inside the call. InDialog covers a
// call with one dialog; where a second one follows, the test builds a script of several steps. Key
// and click input goes through client_, the fixture's X connection.
class FileList : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // Fill reads the folder.
    for (const char* name : {"Kick 01.wav", "Hat.wav", "Zap.wav"}) std::ofstream(files_.Path(name)) << "x";
    wav_.Add(ZString("Wave files"), ZString("wav"));
    list_ = new ZFileListBox(owner_.get(), ZString("Files"), false);
    list_->Fill(zplatform::FromUtf8(files_.Root()), &wav_);
  }
  std::string Selected() const { return zplatform::ToUtf8(list_->GetSelectedFileName()); }
  // Runs one step in the dialog the call opens.
  void InDialog(const std::function<void(ModalScript&, ZControl&)>& act, const std::function<void()>& call) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      act(script, modal);
      // True marks the step as done; a step that returns false is tried again.
      return true;
    });
    // Must come before call(), which holds this thread until the dialog has ended.
    script.Start();
    call();
    EXPECT_FALSE(script.WatchdogFired());
  }
  // Upper-case letters typed with Shift held.
  void Type(ModalScript& script, const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(client_, XK_Shift_L);
    for (const char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper) XTestFakeKeyEvent(client_, shift, True, 0);
      // A letter's keysym equals its ASCII code, and a capital is sent as Shift plus its small
      // letter: 'S' is 83 - 65 + 97 = 115, 's'. Shift is held for capitals alone, so other
      // characters must be reachable without it.
      script.Key(c == ' ' ? XK_space : c == '/' ? XK_slash : upper ? static_cast<KeySym>(c - 'A' + 'a') : static_cast<KeySym>(c));
      if (upper) XTestFakeKeyEvent(client_, shift, False, 0);
    }
    // XTest requests wait in the connection's buffer; this sends them without waiting for the
    // server.
    XFlush(client_);
  }

  testsupport::TempFolder files_;
  ZFileFilterList wav_;
  ZFileListBox* list_ = nullptr;
};

TEST_F(FileList, RenameTrimsAddsTheExtensionKeepsTheSelectionAndRefusesASlash) {
  list_->SelectItem(list_->FindByName(ZString("Kick 01.wav")), false);
  InDialog(
      [&](ModalScript& script, ZControl& modal) {
        auto& dialog = dynamic_cast<ZTextEditorWindow&>(modal);
        EXPECT_EQ(zplatform::ToUtf8(dialog.Text()), "Kick 01");
        EXPECT_EQ(zplatform::ToUtf8(dialog.Caption), "Rename file \"Kick 01\" to");
        // The typed text takes the place of "Kick 01"; trimmed and extended it becomes
        // "Snare.wav".
        Type(script, " Snare ");
        script.Key(XK_Return);
      },
      [&] { list_->OnRenameButton(); });
  EXPECT_TRUE(fs::exists(files_.Path("Snare.wav")));
  EXPECT_FALSE(fs::exists(files_.Path("Kick 01.wav")));
  EXPECT_EQ(Selected(), "Snare.wav");
  EXPECT_EQ(zplatform::ToUtf8(list_->GetSelectedItem()->Caption), "Snare");
  // "Kick 01" stood at index 1 too, so the name check above is what proves the new item is
  // selected.
  EXPECT_EQ(list_->Current, 1) << "Hat, Snare, Zap";

  std::string error;
  // One script spans both dialogs: the name editor, then the error box.
  ModalScript script(client_, *system_);
  script
      .Then([&](ZControl&) {
        Type(script, "x/y");
        script.Key(XK_Return);
        return true;
      })
      .Then([&](ZControl& modal) {
        auto* box = dynamic_cast<ZMessageBox*>(&modal);
        // The name editor may still be the modal window here; false makes the script try again
        // until the box is up.
        if (box == nullptr) return false;
        ZString text;
        box->MessageControl()->GetContentRef()->GetText(text);
        // Copied out because the box is gone by the time the text is checked.
        error = zplatform::ToUtf8(text);
        return true;
      })
      .Then(script.ClickUntilEnded([](ZControl& modal) -> ZControl* {
        auto* box = dynamic_cast<ZMessageBox*>(&modal);
        return box != nullptr ? box->Button(0) : nullptr;
      }));
  script.Start();
  list_->OnRenameButton();
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(error, "Invalid file name.");
  EXPECT_TRUE(fs::exists(files_.Path("Snare.wav"))) << "the file stays";
  // Had the slash been taken as a path, a folder "x" would be needed for the file.
  EXPECT_FALSE(fs::exists(files_.Path("x")));
}

TEST_F(FileList, DeleteAnsweredNoKeepsYesDeletesAndAFileGoneShowsTheMessage) {
  list_->SelectItem(list_->FindByName(ZString("Hat.wav")), false);
  // No comes first, so the second pass finds "Hat.wav" still there and selected. Button 0 is Yes,
  // button 1 is No.
  for (const bool yes : {false, true})
    InDialog([&](ModalScript& script, ZControl& modal) { script.Click(*dynamic_cast<ZMessageBox&>(modal).Button(yes ? 0 : 1)); },
             [&] { list_->DeleteSelectedFile(); });
  EXPECT_FALSE(fs::exists(files_.Path("Hat.wav")));
  EXPECT_EQ(list_->Count(), 2);
  EXPECT_EQ(list_->FindByName(ZString("Hat.wav")), -1);

  list_->SelectItem(list_->FindByName(ZString("Zap.wav")), false);
  // Removed on disk without refilling the list, so its item still stands and can be deleted.
  fs::remove(files_.Path("Zap.wav"));
  std::string error;
  ModalScript script(client_, *system_);
  script
      .Then([&](ZControl& modal) {
        script.Click(*dynamic_cast<ZMessageBox&>(modal).Button(0));
        return true;
      })
      .Then([&](ZControl& modal) {
        auto& box = dynamic_cast<ZMessageBox&>(modal);
        // The question is a ZMessageBox as well, so the type cannot tell the two apart; the
        // caption does.
        if (zplatform::ToUtf8(box.Caption) != "Error") return false;
        ZString text;
        box.MessageControl()->GetContentRef()->GetText(text);
        // Read before the click that closes the box.
        error = zplatform::ToUtf8(text);
        script.Click(*box.Button(0));
        return true;
      });
  script.Start();
  list_->DeleteSelectedFile();
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_NE(error.find("Could not delete file"), std::string::npos) << error;
  EXPECT_NE(list_->FindByName(ZString("Zap.wav")), -1) << "the item stays";
}

}  // namespace x11_file_list_test
