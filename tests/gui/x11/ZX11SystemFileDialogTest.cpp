// The one-call file services on real files, driven through the real
// dialogs: the save dialog answers the typed path, asks before it
// overwrites (No keeps the dialog, Yes answers), refuses a name that
// leaves the folder and answers nothing for Cancel; the open dialog needs
// an existing file; LoadAudioFileWithDialog opens "File_LoadAudio"
// captioned "Load audio file", loads a real WAV and names a corrupt file
// in the error box.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/files/ZSystemFileDialog.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZButtonTextRoom.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11DialogOwnerFixture.h"

namespace x11_system_file_dialog_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

namespace {

// A mono 16-bit WAV of `frames` frames at 48 kHz.
void WriteWav(const std::string& path, int frames) {
  std::vector<uint8_t> b;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  id("RIFF");
  u32(36 + 2 * static_cast<uint32_t>(frames));
  id("WAVE");
  id("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(48000);
  u32(96000);
  u16(2);
  u16(16);
  id("data");
  u32(2 * static_cast<uint32_t>(frames));
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i * 100));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

class SystemFileDialog : public testsupport::X11DialogOwner {
 protected:
  static std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
  static void Type(ModalScript& script, const std::string& text) {
    for (const char c : text)
      script.Key(c == '.' ? XK_period : c == '/' ? XK_slash : static_cast<KeySym>(c));
  }
  // A step that puts the dialog in the folder and types the name.
  ModalScript::Step TypeIn(ModalScript& script, const std::string& name) {
    return [this, &script, name](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr) return false;
      // The computer level's tree: the folder typed into the path row.
      dialog->PathField()->SetText(zplatform::FromUtf8(files_.Root()));
      dialog->OnPathEntered();
      Type(script, name);
      script.Key(XK_Return);
      return true;
    };
  }
  // A step that goes to the folder (open dialogs: also selects the file)
  // and presses Ok.
  ModalScript::Step Pick(ModalScript& script, const std::string& name, const std::string& folder = "") {
    return [this, &script, name, folder](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr) return false;
      dialog->PathField()->SetText(zplatform::FromUtf8(folder.empty() ? files_.Root() : files_.Path(folder)));
      dialog->OnPathEntered();
      ZFileListBox& list = *dialog->Selector()->List();
      if (!name.empty()) list.SelectItem(list.FindByName(zplatform::FromUtf8(name)), false);
      script.Click(*dialog->OkButton());
      return true;
    };
  }
  // A step that reads the box now shown ("caption|text"; a formatted
  // message has no plain text) and presses one of its buttons.
  ModalScript::Step Answer(ModalScript& script, std::string& text, int button) {
    return [&script, &text, button](ZControl& modal) {
      auto* box = dynamic_cast<ZMessageBox*>(&modal);
      if (box == nullptr) return false;
      ZString shown;
      box->MessageControl()->GetContentRef()->GetText(shown);
      text = zplatform::ToUtf8(box->Caption) + "|" + zplatform::ToUtf8(shown);
      script.Click(*box->Button(button));
      return true;
    };
  }
  ZString Ask(ModalScript& script, bool save) {
    script.Start();
    const ZString path = ShowSystemFileDialog(owner_.get(), save, ZString("Save screenshot"), &png_);
    EXPECT_FALSE(script.WatchdogFired());
    return path;
  }
  void SetUp() override {
    X11DialogOwner::SetUp();
    png_.Add(ZString("PNG files"), ZString("png"));
  }

  testsupport::TempFolder files_;
  ZFileFilterList png_;
};

TEST_F(SystemFileDialog, SaveAnswersTheTypedPathAsksBeforeOverwritingAndRefusesANameOutsideTheFolder) {
  {
    ModalScript script(client_, *system_);
    script.Then(TypeIn(script, "shot"));
    EXPECT_EQ(U(Ask(script, true)), files_.Path("shot.png"));
  }
  std::ofstream(files_.Path("shot.png")) << "x";
  {
    std::string question, second;
    ModalScript script(client_, *system_);
    script.Then(TypeIn(script, "shot")).Then(Answer(script, question, 1));
    // No: the dialog is there again; Yes the second time.
    script.Then([&](ZControl& modal) {
      if (dynamic_cast<ZFileDialog*>(&modal) == nullptr) return false;
      script.Key(XK_Return);
      return true;
    });
    script.Then(Answer(script, second, 0));
    EXPECT_EQ(U(Ask(script, true)), files_.Path("shot.png"));
    EXPECT_EQ(question, "Question|") << "the overwrite question";
  }
  {
    std::string error;
    ModalScript script(client_, *system_);
    script.Then(TypeIn(script, "../../x")).Then(Answer(script, error, 0)).Then([&](ZControl& modal) {
      if (dynamic_cast<ZFileDialog*>(&modal) == nullptr) return false;
      script.Key(XK_Escape);
      return true;
    });
    EXPECT_TRUE(Ask(script, true).IsEmpty()) << "cancelled after the refusal";
    EXPECT_EQ(error, "Error|Invalid file name.");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(files_.Root()), fs::directory_iterator()), 1) << "nothing written";
}

// The screenshot's dialog shows the whole computer: a full path given as
// the name, and Enter, saves there whatever folder the tree shows.
TEST_F(SystemFileDialog, AFullPathTypedAsTheNameIsAnsweredAsTyped) {
  fs::create_directories(files_.Path("deep/er"));
  ModalScript script(client_, *system_);
  script.Then([&](ZControl& modal) {
    auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
    if (dialog == nullptr) return false;
    dialog->FileNameField()->SetText(zplatform::FromUtf8(files_.Path("deep/er/shot")));
    script.Key(XK_Return);
    return true;
  });
  EXPECT_EQ(U(Ask(script, true)), files_.Path("deep/er/shot.png"));
}

TEST_F(SystemFileDialog, OpenNeedsAnExistingFile) {
  std::ofstream(files_.Path("there.png")) << "x";
  std::string info;
  ModalScript script(client_, *system_);
  // A folder without a file of the filter: nothing to open.
  fs::create_directory(files_.Path("empty"));
  script.Then(Pick(script, "", "empty")).Then(Answer(script, info, 0)).Then(Pick(script, "there.png"));
  EXPECT_EQ(U(Ask(script, false)), files_.Path("there.png"));
  EXPECT_EQ(info, "Information|You have to select a file.");
}

TEST_F(SystemFileDialog, LoadAudioLoadsARealWaveAndNamesACorruptFileInTheErrorBox) {
  WriteWav(files_.Path("tone.wav"), 480);
  std::ofstream(files_.Path("broken.wav")) << "not a wave file";
  for (const bool corrupt : {false, true}) {
    const std::string name = corrupt ? "broken.wav" : "tone.wav";
    std::string error;
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
      if (dialog == nullptr) return false;
      EXPECT_EQ(U(dialog->Name()), "File_LoadAudio");
      EXPECT_EQ(U(dialog->Caption), "Load audio file");
      EXPECT_EQ(dialog->Selector()->SelectorFlags(), 62);
      ZFileListBox& list = *dialog->Selector()->List();
      list.SelectItem(list.FindByName(zplatform::FromUtf8(name)), false);
      script.Click(*dialog->OkButton());
      return true;
    });
    if (corrupt) script.Then(Answer(script, error, 0));
    script.Start();
    ZSampleBuffer buffer;
    ZString chosen;
    const bool loaded = LoadAudioFileWithDialog(owner_.get(), buffer, ZString(), ZString(), &chosen,
                                                zplatform::FromUtf8(files_.Root()));
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_EQ(loaded, !corrupt);
    EXPECT_EQ(U(chosen), files_.Path(name)) << "set before loading";
    if (corrupt) {
      EXPECT_EQ(error, "Error|Error loading file \"" + files_.Path(name) + "\".");
    } else {
      EXPECT_EQ(buffer.Length(), 480);
      EXPECT_EQ(buffer.SampleRate(), 48000.0);
      EXPECT_EQ(U(buffer.Name()), files_.Path(name));
    }
  }
}

TEST_F(SystemFileDialog, TheLoadAudioDialogShowsAsItsGolden) {
  for (const char* name : {"Kick 01.wav", "Kick 02.wav", "Snare.wav"}) WriteWav(files_.Path(name), 48);
  // Folders beside the files, as a user's sample folder has them: the tree
  // shows its root with the branches below it.
  for (const char* name : {"Loops", "One shots"}) fs::create_directory(files_.Path(name));
  ZBitmap shot;
  ModalScript script(client_, *system_);
  script.Then([&](ZControl& modal) {
    if (dynamic_cast<ZFileDialog*>(&modal) == nullptr) return false;
    XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
    shot = Picture(modal);
    // The tree's and the file list's buttons keep 5 pixels between their
    // texts and their faces' edges (sized to the bare text they leave 3).
    std::vector<ZControl*> pending{&modal};
    int32_t buttons = 0;
    while (!pending.empty()) {
      ZControl* control = pending.back();
      pending.pop_back();
      for (ZControl* child : control->Children()) pending.push_back(child);
      const std::string name = U(control->Name());
      if (name != "create" && name != "rename" && name != "delete") continue;
      SCOPED_TRACE(name);
      ++buttons;
      EXPECT_GE(testsupport::ButtonTextRoom(shot, *control), 5);
    }
    EXPECT_EQ(buttons, 5) << "Create, Rename and Delete of the tree, Rename and Delete of the list";
    script.Key(XK_Escape);
    return true;
  });
  script.Start();
  ZSampleBuffer buffer;
  EXPECT_FALSE(LoadAudioFileWithDialog(owner_.get(), buffer, ZString(), ZString(), nullptr,
                                       zplatform::FromUtf8(files_.Root())));
  EXPECT_FALSE(script.WatchdogFired());
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "file-dialog-load-audio.png", 2);
}

}  // namespace x11_system_file_dialog_test
