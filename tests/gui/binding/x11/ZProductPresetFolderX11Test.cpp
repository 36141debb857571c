// The product's preset folder window as a user reaches it: the product's
// editor in a real X window (its own X server), its preset folder holding
// Bass, Pads and "@bass" with Init, Wide Pad and Pads/Soft written by the
// plug-in; a real click on the preset field opens "Presets", its picture
// as the server shows it, a second click closes it and a third opens a new
// one; a preset loaded through a real double click.
//
// Runs after the product editor's cases of this program (the file's name
// sorts after theirs): a preset loaded with an editor open was seen to
// reach the next product's editor in this process (its Width at the loaded
// value), which those cases' pictures would show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZPresetFolderWindow.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/standard/ZButton.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "params/multi/ZMultiParameter.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11TestInput.h"
#include "tests/support/ZX11UserInput.h"
#include "tests/support/ZX11WindowPictures.h"
#include "tests/support/ZX11WindowSettled.h"

namespace preset_folder_window_x11_test {
namespace {

namespace fs = std::filesystem;

constexpr int kParkX = 1270;
constexpr int kParkY = 1010;

std::string U(const ZString& text) { return zplatform::ToUtf8(text); }

class PresetFolderWindowX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    clock.emplace(*system);
    ZGuiSettings::OpenGLMode = 0;
    MoveTo(kParkX, kParkY);
    CustomPlugin& product = host.Product();
    folder = U(product.GetPresetFolder(ZString(), false));
    fs::create_directories(folder + "/Bass");
    fs::create_directories(folder + "/@bass");
    fs::create_directories(folder + "/Pads");
    product.SavePreset(ZString(), ZString("Init"), ZString());
    product.SavePreset(ZString(), ZString("Wide Pad"), ZString());
    product.SavePreset(ZString("Pads"), ZString("Soft"), ZString());
    product.GetCurrentPresetFolder(ZString()) = ZString();
    product.GetCurrentPresetName(ZString()) = ZString("Init");
    ASSERT_TRUE(product.CreateEditor());
    editor = dynamic_cast<ZPluginEditor*>(product.EditorWindow.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(product.SetEditorVisible(true));
    Drain();
    editor->ActivateWindow();
    Settle();
    for (const ZPluginEditor::Placement& p : editor->Placements())
      if (auto* found = dynamic_cast<ZPresetNameControl*>(p.control)) field = found;
    ASSERT_NE(field, nullptr);
  }
  void TearDown() override {
    clock.reset();
    Settle();
    if (client != nullptr) {
      XTestFakeMotionEvent(client, 0, kParkX, kParkY, CurrentTime);
      XSync(client, False);
    }
    if (host.Made()) {
      // The window goes before the editor that owns it.
      if (host.Product().PresetFolderWindow() != nullptr) host.Product().TogglePresetFolderWindow(field, ZString());
      if (host.Product().PresetFolderWindow() != nullptr) host.Product().TogglePresetFolderWindow(field, ZString());
      if (editor != nullptr) host.Product().SetEditorOpen(false);

      host.Product().DestroyPluginWindow();
    }
    if (client != nullptr) XCloseDisplay(client);
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  void Settle() {
    for (int32_t i = 0; i < 4; ++i) {
      Drain();
      ZWindows::Instance()->OnTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Drain();
  }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client, *system, x, y); }
  void Click(ZPoint at, bool twice = false) {
    MoveTo(at.x, at.y);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      XTestFakeButtonEvent(client, 1, True, CurrentTime);
      XTestFakeButtonEvent(client, 1, False, 20);
      Drain();
    }
    MoveTo(kParkX, kParkY);
    Settle();
  }
  // The middle of a control on the screen.
  ZPoint Middle(ZControl& control) {
    MoveTo(0, 0);
    const ZPoint origin = system->GetCursorPos(*control.Window());
    const ZRect r = control.RectInWindow();
    return ZPoint{(r.left + r.right) / 2 - origin.x, (r.top + r.bottom) / 2 - origin.y};
  }
  ZPresetFolderWindow* Window() { return dynamic_cast<ZPresetFolderWindow*>(host.Product().PresetFolderWindow()); }
  static std::vector<std::string> Items(ZTextListBox* list) {
    std::vector<std::string> names;
    for (int32_t i = 0; list != nullptr && i < list->Count(); ++i) names.push_back(U(list->ItemAt(i)->Text));
    return names;
  }

  ZUserInterfaceGuard ui;
  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  // The window system's clock, moved on where a case needs its times past.
  std::optional<testsupport::MovedWindowClock> clock;
  ZPluginEditor* editor = nullptr;
  ZPresetNameControl* field = nullptr;
  std::string folder;
};

TEST_F(PresetFolderWindowX11, AClickOnThePresetFieldOpensTheWindowTheNextClosesItTheThirdOpensANewOne) {
  const std::vector<::Window> before = testsupport::MappedWindows(client);
  Click(Middle(*field));
  ZPresetFolderWindow* window = Window();
  ASSERT_NE(window, nullptr) << "the click opens the window";
  EXPECT_EQ(U(window->Caption), "Presets");
  EXPECT_EQ(Items(window->FolderList()), (std::vector<std::string>{"Root", "Bass", "Pads"}));
  EXPECT_EQ(Items(window->PresetList()), (std::vector<std::string>{"Init", "Wide Pad"}));
  const ::Window shown = testsupport::NewWindow(client, before);
  ASSERT_NE(shown, 0u) << "a new window on the screen";
  testsupport::ExpectMatchesGolden(testsupport::CaptureWindow(client, shown), SOLMERION_GOLDEN_DIR,
                                   "preset-folder-window.png", 2);

  Click(Middle(*field));
  EXPECT_EQ(Window(), nullptr) << "the second click closes it";
  EXPECT_FALSE(testsupport::IsMapped(client, shown));
  // Away from the second click's point, so as not to be its double click,
  // and after the short time in which a window's hiding swallows clicks.
  clock->PastClickSuppression();
  const ZPoint middle = Middle(*field);
  Click(ZPoint{middle.x + 12, middle.y});
  ASSERT_NE(Window(), nullptr) << "the third opens a new one";
  EXPECT_NE(testsupport::NewWindow(client, before), 0u);
}

TEST_F(PresetFolderWindowX11, ADoubleClickOnAPresetLoadsIt) {
  ZMultiParameter& width = dynamic_cast<ZMultiParameter&>(*host.Product().MultiParameterList[0]);
  width.LoadValue(0.2);
  host.Product().SavePreset(ZString("Pads"), ZString("Narrow"), ZString());
  width.LoadValue(0.9);
  host.Product().GetCurrentPresetFolder(ZString()) = ZString();
  host.Product().GetCurrentPresetName(ZString()) = ZString("Init");
  Click(Middle(*field));
  ZPresetFolderWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // Pads, then Narrow, its first preset, with a double click.
  window->FolderList()->SelectItem(2, true);
  Settle();
  ASSERT_EQ(Items(window->PresetList()), (std::vector<std::string>{"Narrow", "Soft"}));
  ZTextListBox& list = *window->PresetList();
  const ZRect row = list.GetItemRect(0);
  MoveTo(0, 0);
  const ZPoint origin = system->GetCursorPos(*window);
  const ZPoint at{list.PositionInWindow.x + (row.left + row.right) / 2 - origin.x,
                  list.PositionInWindow.y + (row.top + row.bottom) / 2 - origin.y};
  Click(at, true);
  EXPECT_NEAR(width.GetValue(), 0.2, 1e-9) << "the file's value";
  EXPECT_EQ(U(host.Product().GetCurrentPresetFolder(ZString())), "Pads");
  EXPECT_EQ(U(host.Product().GetCurrentPresetName(ZString())), "Narrow");
}

// The preset the list shows as chosen is the one the user clicked, also
// after Replace refills the list; a folder that does not hold the current
// preset shows none chosen until a click.
TEST_F(PresetFolderWindowX11, ThePresetClickedIsTheOneHighlighted) {
  Click(Middle(*field));
  ZPresetFolderWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // Root's presets (an earlier case may have left another folder chosen).
  window->FolderList()->SelectItem(0, true);
  Settle();
  ZTextListBox& list = *window->PresetList();
  ASSERT_EQ(Items(&list), (std::vector<std::string>{"Init", "Wide Pad"}));
  MoveTo(0, 0);
  const ZPoint origin = system->GetCursorPos(*window);
  // A point of a row in the window, and on the screen.
  const auto inRow = [&](int32_t row) {
    const ZRect r = list.GetItemRect(row);
    return ZPoint{list.PositionInWindow.x + r.left + 4, list.PositionInWindow.y + (r.top + r.bottom) / 2};
  };
  const auto onScreen = [&](ZPoint p) { return ZPoint{p.x - origin.x, p.y - origin.y}; };
  const auto rows = [&] {
    ZBitmap picture;
    system->InvalidateRect(*window, ZRect{0, 0, window->Width() - 1, window->Height() - 1});
    Drain();
    EXPECT_TRUE(system->GetScreenshot(*window, picture));
    return std::vector<uint32_t>{picture.Pixel(inRow(0).x, inRow(0).y), picture.Pixel(inRow(1).x, inRow(1).y)};
  };
  const std::vector<uint32_t> first = rows();
  const uint32_t highlight = first[0], plain = first[1];
  ASSERT_NE(highlight, plain) << "the current preset, Init, is highlighted at first";

  Click(onScreen(inRow(1)));
  EXPECT_EQ(rows(), (std::vector<uint32_t>{plain, highlight})) << "Wide Pad, clicked, takes the highlight";
  EXPECT_EQ(U(host.Product().GetCurrentPresetName(ZString())), "Init") << "a click loads nothing";

  // Replace, and Enter (Yes) in its question, as a second client sees it.
  ZButton* replace = nullptr;
  for (ZControl* child : list.Children())
    if (U(child->Name()) == "Replace") replace = dynamic_cast<ZButton*>(child);
  ASSERT_NE(replace, nullptr);
  const std::vector<::Window> before = testsupport::MappedWindows(client);
  testsupport::X11SettledWatch settled(*system);
  std::thread answer([&] {
    Display* eye = XOpenDisplay(nullptr);
    ::Window question = 0;
    testsupport::WaitFor([&] { return (question = testsupport::NewWindow(eye, before)) != 0; });
    // The question painted and given the keys, as a user sees it first.
    settled.Look(question);
    testsupport::WaitFor([&] { return settled.Settled() && testsupport::KeyboardFocusIn(eye, question); });
    XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, XK_Return), True, 0);
    XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, XK_Return), False, 10);
    XSync(eye, False);
    XCloseDisplay(eye);
  });
  Click(Middle(*replace));
  answer.join();
  Settle();
  EXPECT_EQ(rows(), (std::vector<uint32_t>{plain, highlight})) << "Wide Pad, replaced, keeps it";

  // Pads holds neither the current preset nor a clicked one.
  window->FolderList()->SelectItem(2, true);
  Settle();
  ASSERT_GE(list.Count(), 1);
  EXPECT_EQ(list.Current, -1);
  EXPECT_EQ(rows()[0], plain) << "no preset of Pads is highlighted";
}

}  // namespace
}  // namespace preset_folder_window_x11_test
