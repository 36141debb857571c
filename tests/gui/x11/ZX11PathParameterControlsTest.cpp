// The three path-parameter controls bound to real parameters in a shown
// window over temporary folders: files dropped through XDND onto the
// selector (inside the root relative with the custom flag off; outside,
// and a sibling folder sharing the root's name as prefix, absolute with
// it on; a missing or filtered-out file nothing at all), the value shown
// after a preset load (a folder alone, or its folder and file), a
// favourite chosen with real keys from the selector's "Favourites" menu,
// and the window as its golden.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFavourites.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZPathParameterBox.h"
#include "gui/files/ZPathParameterControls.h"
#include "gui/files/ZPathParameterEdit.h"
#include "gui/files/ZPathParameterSelector.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZMenu.h"
#include "params/ZFileChoiceParameter.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11DialogOwnerFixture.h"
#include "tests/support/ZX11DropSource.h"

namespace x11_path_parameter_controls_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

struct ChangeCounter : ZEventReceiver {
  void OnChanged(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class PathParameterControls : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    for (const char* file : {"Samples/Drums/Kick.wav", "Samples/Drums/Snare.wav", "Samples/Drums/notes.txt",
                             "Samples/Loops/Break.wav", "SamplesOld/a.wav", "Outside/x.wav"}) {
      fs::create_directories(fs::path(files_.Path(file)).parent_path());
      std::ofstream(files_.Path(file)) << "RIFF";
    }
    filters_.Add(ZString("Wave files"), ZString("wav"));
    const ZString root = In("Samples");
    sample_.Init(nullptr, ZString("Sample"), ZString("Sample"), ZString(), ZString("Drums/Kick.wav"),
                 ZFileChoiceParameter::kFileList, &filters_);
    sample_.SetBaseFolder(root);
    folder_.Init(nullptr, ZString("Folder"), ZString("Folder"), ZString(), In("Samples/Loops"),
                 ZFileChoiceParameter::kFolderEdit, nullptr);
    folder_.SetBaseFolder(root);
    plain_.Init(nullptr, ZString("Name"), ZString("Name"), ZString(), ZString("Drums/Kick.wav"),
                ZFileChoiceParameter::kPlainEdit, nullptr);

    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Module"));
    window_->SetStyle(&style_);
    window_->AutoSaveState = false;
    window_->CentreOnScreen = false;
    for (ZFileChoiceParameter* p : {&sample_, &folder_, &plain_}) {
      ZControl* control = CreatePathParameterControl(*window_, *p);
      (new ZSideLayout(*window_, ZSideLayout::kTop))->AddControl(*control);
    }
    selector_ = dynamic_cast<ZPathParameterSelector*>(window_->Children()[0]);
    ASSERT_NE(selector_, nullptr);
    selector_->Changed.AddListener(&changes_, &ChangeCounter::OnChanged);
    window_->CreateWindow(nullptr, ZString("Module"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    window_->ShowNonModal();
    Drain();
  }
  void TearDown() override {
    window_.reset();
    X11DialogOwner::TearDown();
  }
  ZString In(const std::string& name) const { return zplatform::FromUtf8(files_.Path(name)); }
  static std::string U(const ZString& text) { return zplatform::ToUtf8(text); }
  void Settle() {
    Drain();
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
    window_->PerformLayout();
    Drain();
  }
  // A file dragged from another client and dropped over the selector's
  // file list: the changes the selector posted.
  int32_t Drop(const std::string& path) {
    const ZRect at = system_->GetWindowRect(*window_);
    ZControl& list = *selector_->List();
    const long x = at.left + list.PositionInWindow.x + list.Width() / 2;
    const long y = at.top + list.PositionInWindow.y + list.Height() / 2;
    testsupport::MoveMouseX11(client_, *system_, static_cast<int>(x), static_cast<int>(y));
    const int32_t before = changes_.count;
    testsupport::XdndSource source(client_);
    source.Drag(static_cast<Window>(system_->GetNativeWindow(*window_)), x, y, "file://" + path + "\r\n",
                [this] { Drain(); });
    Settle();
    return changes_.count - before;
  }
  void LoadPreset(ZFileChoiceParameter& p, const std::string& value, bool custom) {
    ZDataNode preset(ZString("preset"));
    preset.SetAttribute(ZHashedName("#"), ZVariant("1"));
    preset.SetAttribute(ZHashedName("#Sample"), ZVariant(zplatform::FromUtf8(value)));
    if (custom) preset.SetAttribute(ZHashedName("#SampleCustomPath"), ZVariant("1"));
    LoadParameters(preset, p);
  }

  testsupport::TempFolder files_;
  ZFileFilterList filters_;
  ZFileChoiceParameter sample_;
  ZFileChoiceParameter folder_;
  ZFileChoiceParameter plain_;
  std::unique_ptr<ZControl> window_;
  ZPathParameterSelector* selector_ = nullptr;
  ChangeCounter changes_;
};

TEST_F(PathParameterControls, DroppedFilesInsideTheRootAreRelativeAndOthersAbsoluteWithTheCustomFlag) {
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "Kick.wav") << "the value shown at the start";
  struct Case {
    const char* file;
    const char* value;  // null: the file's absolute path
    bool custom;
  };
  for (const Case& c : {Case{"Samples/Loops/Break.wav", "Loops/Break.wav", false}, Case{"Outside/x.wav", nullptr, true},
                        Case{"SamplesOld/a.wav", nullptr, true}, Case{"Samples/Drums/Snare.wav", "Drums/Snare.wav", false}}) {
    EXPECT_EQ(Drop(files_.Path(c.file)), 1) << c.file;
    EXPECT_EQ(U(sample_.Path()), c.value != nullptr ? std::string(c.value) : files_.Path(c.file)) << c.file;
    EXPECT_EQ(sample_.IsCustomPath(), c.custom) << c.file;
    EXPECT_EQ(selector_->CustomPathBox()->CheckState(), c.custom ? ZCheckBox::kOn : ZCheckBox::kOff) << c.file;
    EXPECT_EQ(U(selector_->Tree()->GetPath(nullptr)), c.custom ? "" : files_.Path("Samples"))
        << "with the custom flag the computer level";
    EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), fs::path(c.file).filename().string()) << c.file;
  }
  for (const char* refused : {"Samples/Drums/Missing.wav", "Samples/Drums/notes.txt"}) {
    EXPECT_EQ(Drop(files_.Path(refused)), 0) << refused;
    EXPECT_EQ(U(sample_.Path()), "Drums/Snare.wav") << refused;
    EXPECT_FALSE(sample_.IsCustomPath());
  }
}

TEST_F(PathParameterControls, APresetsValueShowsAtTheNextLayoutAsAFolderOrAFolderAndFile) {
  LoadPreset(sample_, "Loops", false);
  Settle();
  EXPECT_EQ(U(selector_->Tree()->GetPath(selector_->Tree()->SelectedItem())), files_.Path("Samples/Loops"));
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "") << "a folder alone";
  LoadPreset(sample_, files_.Path("Outside/x.wav"), true);
  Settle();
  EXPECT_EQ(U(selector_->Tree()->GetPath(selector_->Tree()->SelectedItem())), files_.Path("Outside"));
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "x.wav");
  EXPECT_EQ(selector_->CustomPathBox()->CheckState(), ZCheckBox::kOn);
  EXPECT_EQ(U(sample_.Path()), files_.Path("Outside/x.wav")) << "showing writes nothing back";
  EXPECT_EQ(changes_.count, 0);

  // The user's choice in the list is written back relative to the root.
  LoadPreset(sample_, "Drums/Kick.wav", false);
  Settle();
  selector_->List()->SelectItem(selector_->List()->FindByName(ZString("Snare.wav")), true);
  Settle();
  EXPECT_EQ(U(sample_.Path()), "Drums/Snare.wav");
}

TEST_F(PathParameterControls, AFavouriteChosenFromTheSelectorsMenuSetsTheValueAndTheFlag) {
  std::ofstream(U(ZFavouriteDirectories::FileOf(scope_->Module())))
      << "<FavoriteDirectories><Dir Path=\"Loops/Break.wav\" Global=\"0\"/><Dir Path=\""
      << files_.Path("Outside/x.wav") << "\" Global=\"1\"/></FavoriteDirectories>";
  std::string shown;
  ModalScript script(client_, *system_);
  script.Then([&](ZControl& modal) {
    auto* menu = dynamic_cast<ZMenu*>(&modal);
    if (menu == nullptr) return false;
    EXPECT_EQ(U(menu->Name()), "FavoriteDirectoriesMenu");
    // The second favourite.
    script.Key(XK_Down);
    script.Key(XK_Return);
    return true;
  });
  script.Start();
  ASSERT_NE(selector_->Module(), nullptr);
  // A real click on the button; its listener runs the menu, and Enter's
  // release after the choice does not click the button again.
  ZControl& button = *selector_->FavouritesButton();
  const ZRect at = system_->GetWindowRect(*window_);
  testsupport::MoveMouseX11(client_, *system_, at.left + button.PositionInWindow.x + button.Width() / 2,
                            at.top + button.PositionInWindow.y + button.Height() / 2);
  XTestFakeButtonEvent(client_, 1, True, 20);
  XTestFakeButtonEvent(client_, 1, False, 20);
  for (int i = 0; i < 20 && !script.Finished(); ++i) Settle();
  Settle();
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(U(sample_.Path()), files_.Path("Outside/x.wav"));
  EXPECT_TRUE(sample_.IsCustomPath());
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "x.wav");
}

// "Custom path" clicked keeps the chosen file: on, the value becomes its
// absolute path at the computer level; off again, relative to the root.
TEST_F(PathParameterControls, TheCustomPathBoxSwitchesBetweenTheRelativeAndTheAbsoluteValue) {
  const auto click = [this](ZControl& control) {
    const ZRect at = system_->GetWindowRect(*window_);
    testsupport::MoveMouseX11(client_, *system_, at.left + control.PositionInWindow.x + 10,
                              at.top + control.PositionInWindow.y + control.Height() / 2);
    XTestFakeButtonEvent(client_, 1, True, 20);
    XTestFakeButtonEvent(client_, 1, False, 20);
    Settle();
  };
  click(*selector_->CustomPathBox());
  EXPECT_TRUE(sample_.IsCustomPath());
  EXPECT_EQ(U(sample_.Path()), files_.Path("Samples/Drums/Kick.wav"));
  EXPECT_TRUE(U(selector_->Tree()->GetPath(nullptr)).empty());
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "Kick.wav");
  click(*selector_->CustomPathBox());
  EXPECT_FALSE(sample_.IsCustomPath());
  EXPECT_EQ(U(sample_.Path()), "Drums/Kick.wav");
  EXPECT_EQ(U(selector_->Tree()->GetPath(nullptr)), files_.Path("Samples"));
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "Kick.wav");
}

// What the user sees: the selector with "Custom path" and "Favourites", the
// folder box with its select button and the plain edit, over fixed names.
TEST_F(PathParameterControls, ShowAsTheirGolden) {
  XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
  Settle();
  testsupport::ExpectMatchesGolden(Picture(*window_), SOLMERION_GOLDEN_DIR, "path-parameter-controls.png", 2);
}

}  // namespace x11_path_parameter_controls_test
