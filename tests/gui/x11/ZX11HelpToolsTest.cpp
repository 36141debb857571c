// The help and documenting tools on a real window of the textured style,
// driven through XTest: F1 over a knob opens the Help box (its golden),
// Ctrl+H over a label that uses its parent's help opens it for the group;
// Ctrl+Shift and a right click on the caption's Close button save numbered
// screenshots in the per-product folder (the smallest free number, 99
// again when all are taken; nothing for other keys; "Orvantic " removed
// from the name; a name leaving the folder and a blocked folder end in the
// error box); with Alt as well the control structure is written and
// replaced; the modifier query answers 0 for a window not on the screen.
#include <gtest/gtest.h>

// Before Xlib, whose macros (Status) would break the value headers.
#include "gui/standard/ZKnob.h"
#include "tests/support/ZShownValue.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControlStructureExport.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/help/ZScreenshots.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZStatic.h"
#include "gui/windows/ZGuiSettings.h"
#include "settings/ZSettingsNode.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_help_tools_test {

namespace fs = std::filesystem;
using testsupport::ModalScript;

// Sends XTest input from one X connection to a styled window served on another, and judges the
// outcome by the dialogs that open and the files that appear. The window holds a knob and a group
// with a label and two edits, each there for a help or export case. Name sets the product name
// from which the screenshot folder and file names are derived, so it comes before a shot.
// RightClickClose does one complete click with modifiers held, and a ModalScript started ahead of
// the input answers any box that opens.
class HelpTools : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    // A fatal assertion in the base's SetUp returns from that function alone, so this one has to
    // stop by itself before it uses scope_.
    if (HasFatalFailure()) return;
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Tools"));
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.SetCaption(ZString("Tools"), 2);
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    auto* column = new ZStackLayout(w, ZStackLayout::kVertical);
    knob_ = new ZKnob(&w, ZString("Width"), &value_, false);
    knob_->HelpText = ZString("Turns the <control>stereo width</control> of the signal.");
    knob_->MinimalClientSize = ZSize{60, 60};
    column->AddControl(*knob_);
    group_ = new ZPanel(&w, ZString("Group"), true);
    group_->HelpText = ZString("The depth settings.");
    auto* inner = new ZStackLayout(*group_, ZStackLayout::kVertical);
    label_ = new ZLabel(group_, ZString("Label"), ZControlContentRef::FromString(ZString("Depth"), 24));
    // The label gets no help text of its own, so Ctrl+H over it has to end at the group's.
    label_->UseParentHelp = true;
    inner->AddControl(*label_);
    auto* line = new ZEdit(group_, ZString("OneLine"), ZString("a"));
    line->HelpText = ZString("The depth in metres.");
    inner->AddControl(*line);
    auto* lines = new ZEdit(group_, ZString("Lines"), ZString("b"));
    // The one difference in kind from "OneLine"; the structure test compares what the two export.
    lines->EditFlags |= ZEdit::kMultiLine;
    inner->AddControl(*lines);
    column->AddControl(*group_);
    // No control takes the keys: Ctrl+H reaches the window (a focused edit
    // would take it).
    for (ZControl* c : {static_cast<ZControl*>(knob_), static_cast<ZControl*>(line), static_cast<ZControl*>(lines)})
      c->TabStop = false;
    w.CreateWindow(nullptr, ZString("Tools"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    // The style's caption panel with its buttons (the framework's styling
    // does not attach it by itself).
    style_.AttachCaptionPanel(&w);
    w.ShowNonModal();
    // X gives the input focus only to a viewable window, so the showing is worked off before the
    // activation.
    Drain();
    w.ActivateWindow();
    Drain();
  }
  void TearDown() override {
    // Key state belongs to the X server and outlives the window. A modifier left down by a test
    // that stopped early would otherwise act on the next one.
    for (const KeySym key : {XK_Control_L, XK_Shift_L, XK_Alt_L}) XTestFakeKeyEvent(client_, Code(key), False, 0);
    // The window goes while the base's style and module are still up.
    window_.reset();
    X11ClientGui::TearDown();
  }
  // XTest wants keycodes, which depend on the server's keyboard map.
  KeyCode Code(KeySym key) { return XKeysymToKeycode(client_, key); }
  ZPoint Centre(const ZControl& c) const {
    const ZRect at = system_->GetWindowRect(*c.Window());
    // Window origin, plus the control's place in the window, plus half its size: a control 60 wide
    // at 10 in a window at 60 has its centre at x = 100.
    return ZPoint{at.left + c.PositionInWindow.x + c.Width() / 2, at.top + c.PositionInWindow.y + c.Height() / 2};
  }
  ZControl* CaptionClose() const {
    // The button sits two levels down, in the panel that AttachCaptionPanel adds; without that
    // panel the answer is null.
    for (ZControl* part : window_->Children())
      if (part->Name() == ZString("CaptionPanel"))
        for (ZControl* button : part->Children())
          if (button->Name() == ZString("Close")) return button;
    return nullptr;
  }
  // Holds the keys, right-clicks the caption's Close button and lets the
  // system take the click while they are held: the server has the input
  // before the drain's round trip, and the click's notice, posted as the
  // release is taken, runs with the deferred events after it.
  void RightClickClose(std::initializer_list<KeySym> keys) {
    ZControl* close = CaptionClose();
    // Ends this helper only, and before a key goes down, so nothing stays pressed.
    ASSERT_NE(close, nullptr);
    const ZPoint at = Centre(*close);
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    for (const KeySym key : keys) XTestFakeKeyEvent(client_, Code(key), True, 0);
    // Button 3 is the right one in X.
    XTestFakeButtonEvent(client_, 3, True, 0);
    XTestFakeButtonEvent(client_, 3, False, 0);
    DrainWithEvents();
    for (const KeySym key : keys) XTestFakeKeyEvent(client_, Code(key), False, 0);
    // The releases are worked off as well, so the next click starts with no modifier held.
    Drain();
  }
  fs::path Folder(const char* name) const {
    // An empty name gives the root that holds the folders of the products.
    return fs::path(zplatform::ToUtf8(ZModule::GetDataPath_File_UserRoot(ZString("SCREENSHOTS")))) / name;
  }
  void Name(const char* dataFolderName) { scope_->Module().SetDataFolderName(ZString(dataFolderName)); }
  static std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
  ZBitmap Picture(ZControl& window) { return testsupport::ServerPicture(client_, *system_, window); }
  static ZString ScreenshotFolderNameFor(const char* name) { return ScreenshotFolderName(ZString(name)); }

  std::unique_ptr<ZControl> window_;
  testsupport::ShownValue value_{0.5, 0.0, "100 %"};
  // These three point to controls inside window_ and are not to be used once it is reset.
  ZKnob* knob_ = nullptr;
  ZPanel* group_ = nullptr;
  ZLabel* label_ = nullptr;
};

TEST_F(HelpTools, FOneOverAKnobShowsItsHelpBoxAndCtrlHOverALabelTheGroups) {
  ModalScript script(client_, *system_);
  ZBitmap shot;
  script.Then([&](ZControl& modal) {
    auto& box = dynamic_cast<ZMessageBox&>(modal);
    EXPECT_EQ(U(box.Caption), "Help");
    // The box belongs to the window under the pointer.
    EXPECT_EQ(box.OwnerOfWindow, window_.get());
    EXPECT_TRUE((*box.MessageControl()->GetContentRef())->IsFormatted());
    // Takes the pointer off the box, so that no hover effect gets into the picture; the sync makes
    // the server apply the move before the capture.
    XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
    XSync(client_, False);
    shot = Picture(modal);
    script.Click(*box.Button(0));
    return true;
  });
  const ZPoint at = Centre(*knob_);
  // Help goes to the control under the pointer, so the pointer has to be there before the key.
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  script.Start();
  XTestFakeKeyEvent(client_, Code(XK_F1), True, 0);
  XTestFakeKeyEvent(client_, Code(XK_F1), False, 0);
  // The box opens, is answered and closes inside this call.
  Drain();
  // If no box had opened, the script's step would still be waiting.
  EXPECT_TRUE(script.Finished()) << "F1 opened the box";
  EXPECT_FALSE(script.WatchdogFired());
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "help-knob.png", 2);

  // The first script has run its step, so the second box gets a script of its own.
  ModalScript again(client_, *system_);
  again.Then([&](ZControl& modal) {
    auto& box = dynamic_cast<ZMessageBox&>(modal);
    EXPECT_EQ(U(box.Caption), "Help");
    again.Click(*box.Button(0));
    return true;
  });
  const ZPoint on = Centre(*label_);
  testsupport::MoveMouseX11(client_, *system_, on.x, on.y);
  again.Start();
  // Ctrl stays down until the key has been read: the keys' modifiers are
  // the live ones.
  XTestFakeKeyEvent(client_, Code(XK_Control_L), True, 0);
  XTestFakeKeyEvent(client_, Code(XK_h), True, 0);
  // Makes sure the server has both presses before the window system reads them.
  XSync(client_, False);
  Drain();
  XTestFakeKeyEvent(client_, Code(XK_h), False, 0);
  XTestFakeKeyEvent(client_, Code(XK_Control_L), False, 0);
  Drain();
  EXPECT_TRUE(again.Finished()) << "Ctrl+H opened the group's box";
  EXPECT_FALSE(again.WatchdogFired());
}

TEST_F(HelpTools, CtrlShiftAndARightClickOnCloseSaveNumberedScreenshotsOfTheWindow) {
  // "Orvantic " is dropped from the name, which leaves "Solmerion" for both the folder and the
  // files.
  Name("Orvantic Solmerion");
  const fs::path folder = Folder("Solmerion");
  // The zero is fixed text, so this fits one-digit numbers: 2 gives "Solmerion02.png", while 12
  // would give "Solmerion012.png".
  const auto shotPath = [&](int n) { return folder / ("Solmerion0" + std::to_string(n) + ".png"); };
  RightClickClose({XK_Control_L, XK_Shift_L});
  ASSERT_TRUE(fs::exists(shotPath(0))) << shotPath(0);
  ZBitmap saved;
  saved.LoadPNGFile(zplatform::FromUtf8(shotPath(0).string()));
  ZBitmap captured;
  // A second capture of the unchanged window serves as the reference for the saved file.
  ASSERT_TRUE(system_->GetScreenshot(*window_, captured));
  ASSERT_EQ(saved.Width(), window_->Width());
  ASSERT_EQ(saved.Height(), window_->Height());
  int64_t differing = 0, transparent = 0;
  for (int y = 0; y < saved.Height(); ++y)
    for (int x = 0; x < saved.Width(); ++x) {
      // The capture's alpha is forced to opaque before the comparison, so 0x00336699 counts as
      // equal to a saved 0xFF336699. Differences are summed up to give one figure instead of a
      // failure per pixel.
      differing += saved.Pixel(x, y) != (captured.Pixel(x, y) | 0xFF000000u) ? 1 : 0;
      transparent += (saved.Pixel(x, y) >> 24) != 0xFF ? 1 : 0;
    }
  EXPECT_EQ(differing, 0) << "the window's capture";
  EXPECT_EQ(transparent, 0);
  RightClickClose({XK_Control_L, XK_Shift_L});
  RightClickClose({XK_Control_L, XK_Shift_L});
  EXPECT_TRUE(fs::exists(shotPath(2)));
  // Leaves 01 and 02 taken with a gap at 00; numbering by the highest file or by the count would
  // not fill it.
  fs::remove(shotPath(0));
  RightClickClose({XK_Control_L, XK_Shift_L});
  EXPECT_TRUE(fs::exists(shotPath(0))) << "the smallest free number";
  EXPECT_FALSE(fs::exists(shotPath(3)));

  // Other keys write nothing.
  for (const auto& keys : {std::initializer_list<KeySym>{XK_Control_L}, std::initializer_list<KeySym>{XK_Shift_L},
                           std::initializer_list<KeySym>{XK_Alt_L, XK_Shift_L}})
    RightClickClose(keys);
  // 00 to 02 are taken, so a shot made by one of these key sets would have become 03.
  EXPECT_FALSE(fs::exists(shotPath(3)));

  // All hundred taken: 99 again.
  for (int n = 3; n < 100; ++n) std::ofstream(folder / ((n < 10 ? "Solmerion0" : "Solmerion") + std::to_string(n) + ".png")) << "x";
  // The loop above filled 03 to 99 with files of one byte, so no number is free.
  RightClickClose({XK_Control_L, XK_Shift_L});
  // More than one byte means a picture replaced the filler; 98 keeping its single byte shows that
  // the neighbour was left alone.
  EXPECT_GT(fs::file_size(folder / "Solmerion99.png"), 1u) << "number 99 written again";
  EXPECT_EQ(fs::file_size(folder / "Solmerion98.png"), 1u);
}

TEST_F(HelpTools, TheProductNameLosesOrvanticAndAFolderThatCannotBeWrittenEndsInTheErrorBox) {
  EXPECT_EQ(U(ScreenshotFolderNameFor("orvantic Width")), "Width");
  // Case does not matter and each occurrence goes together with its blank: three are removed here,
  // and the blank after "Deep" stays.
  EXPECT_EQ(U(ScreenshotFolderNameFor("ORVANTIC orvantic Deep Orvantic ")), "Deep ");
  Name("orvantic Width");
  RightClickClose({XK_Control_L, XK_Shift_L});
  EXPECT_TRUE(fs::exists(Folder("Width") / "Width00.png"));

  // Refused names and a folder blocked by a file: the error box, nothing
  // written, the window still answers.
  for (const char* name : {"..", "Orvantic ", "a/b"}) {
    // The first name would climb out of the root, the second is empty once "Orvantic " is removed,
    // and the third would reach two levels down.
    Name(name);
    ModalScript script(client_, *system_);
    // Declared inside the loop, so a message from the previous name cannot satisfy the check.
    std::string shown;
    script.Then([&](ZControl& modal) {
      auto& box = dynamic_cast<ZMessageBox&>(modal);
      EXPECT_EQ(U(box.Caption), "Error");
      ZString text;
      box.MessageControl()->GetContentRef()->GetText(text);
      shown = U(text);
      script.Click(*box.Button(0));
      return true;
    });
    script.Start();
    // Called directly, without keys or a click; it returns after the script has closed the error
    // box.
    SaveWindowScreenshot(*window_);
    EXPECT_FALSE(script.WatchdogFired()) << name;
    EXPECT_NE(shown.find("not a valid folder name"), std::string::npos) << name << ": " << shown;
  }
  // "Width" comes from the successful shot above. This check has to precede the "Blocked" file,
  // which is put into the same root.
  const fs::path root = Folder("");
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_EQ(entry.path().filename(), "Width") << "nothing written outside the product's folder";

  Name("Blocked");
  // A regular file under this name keeps a folder from being created there.
  std::ofstream(Folder("Blocked")) << "a file where the folder goes";
  ModalScript script(client_, *system_);
  std::string shown;
  script.Then([&](ZControl& modal) {
    auto& box = dynamic_cast<ZMessageBox&>(modal);
    ZString text;
    box.MessageControl()->GetContentRef()->GetText(text);
    shown = U(text);
    script.Click(*box.Button(0));
    return true;
  });
  script.Start();
  SaveWindowScreenshot(*window_);
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_FALSE(shown.empty()) << "the file service's message";
  // The file in the way must not have been replaced by a folder.
  EXPECT_TRUE(fs::is_regular_file(Folder("Blocked")));
  EXPECT_TRUE(system_->IsWindowVisible(*window_));
  // The error box blocked its owner while it was open; closing it has to give the input back.
  EXPECT_TRUE(window_->IsInputAllowed()) << "the window stays usable";
}

TEST_F(HelpTools, CtrlShiftAltWritesTheControlStructureAndReplacesItAndKeysNeedAWindowOnScreen) {
  const fs::path path = zplatform::ToUtf8(GetUserTempFilePath(ZString("ControlStructure_Tools.xml")));
  // Clears what an earlier run may have left, so that the file's existence proves the first click
  // wrote it.
  fs::remove(path);
  RightClickClose({XK_Control_L, XK_Shift_L, XK_Alt_L});
  ASSERT_TRUE(fs::exists(path));
  // Closed at the end of the statement, so the text is on disk before the second click.
  std::ofstream(path) << "stale";
  RightClickClose({XK_Control_L, XK_Shift_L, XK_Alt_L});
  std::ifstream in(path);
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("stale"), std::string::npos) << "replaced";
  EXPECT_NE(text.find("ControlStructure"), std::string::npos);

  ZDataNode node(ZString("ControlStructure"));
  // Exports into a node in memory, so the attributes can be checked without parsing the file.
  window_->ExportStructure(node);
  // Searches depth first, a node before its children, and gives null when no node has the ID. It
  // is a std::function because the lambda has to call itself by name.
  const std::function<ZDataNode*(ZDataNode&, const char*)> find = [&](ZDataNode& at, const char* id) -> ZDataNode* {
    for (ZDataNode* c = at.SubItems().First(); c != nullptr; c = c->Next()) {
      // GetAttribute takes no name: it reads the attribute that HasAttribute has just found, so
      // the order of the two matters.
      if (c->HasAttribute(ZHashedName("ID")) && c->GetAttribute().GetString() == ZString(id)) return c;
      if (ZDataNode* deeper = find(*c, id)) return deeper;
    }
    return nullptr;
  };
  ZDataNode* one = find(node, "OneLine");
  ZDataNode* many = find(node, "Lines");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(many, nullptr);
  // Also selects the attribute that the next line reads; another lookup on this node in between
  // would change what is compared.
  ASSERT_TRUE(one->HasAttribute(ZHashedName("ResizableY")));
  EXPECT_EQ(U(one->GetAttribute().GetString()), "0");
  EXPECT_FALSE(one->HasAttribute(ZHashedName("ResizableX")));
  EXPECT_FALSE(many->HasAttribute(ZHashedName("ResizableX")));
  // The edit with several lines exports neither attribute, while the single-line one marks its
  // height as fixed.
  EXPECT_FALSE(many->HasAttribute(ZHashedName("ResizableY")));

  ZControl unshown(scope_->Module().OwnerWindow(), ZString("Unshown"));
  // A child of a window that is never created, so there is no platform window to ask for the keys.
  auto* inside = new ZControl(&unshown, ZString("Inside"));
  XTestFakeKeyEvent(client_, Code(XK_Control_L), True, 0);
  // The press must have reached the server before the window system asks it for the key state.
  XSync(client_, False);
  EXPECT_EQ(inside->GetKeyModifiers(), 0) << "no platform window";
  // The same held Ctrl is seen through the shown window, which proves that the 0 above comes from
  // the missing window and not from a lost key press.
  EXPECT_EQ(knob_->GetKeyModifiers(), 0x10);
  XTestFakeKeyEvent(client_, Code(XK_Control_L), False, 0);
  XSync(client_, False);
}

}  // namespace x11_help_tools_test
