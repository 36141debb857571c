// The product editor's "Save screenshot" as a user reaches it: the main
// menu's entry opens the framework's file dialog over the editor in a real
// X window (its own X server); a folder typed into the path row and a name
// without extension write a real PNG there, which reads back at the
// editor's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/standard/ZEdit.h"
#include "gui/widgets/ZFileDialog.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "system/ZPlatformText.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/TempFolder.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11TestInput.h"

namespace product_screenshot_x11_test {

namespace fs = std::filesystem;

class ProductScreenshotX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    // The environment names the temporary folder; it is made by its users.
    if (const char* tmp = std::getenv("TMPDIR")) fs::create_directories(tmp);
    shots = std::make_unique<testsupport::TempFolder>();
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    ZGuiSettings::OpenGLMode = 0;
    ASSERT_TRUE(host.Product().CreateEditor());
    editor = dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(host.Product().SetEditorVisible(true));
    testsupport::DrainX11(client, *system);
  }
  void TearDown() override {
    if (client != nullptr) testsupport::DrainX11(client, *system);
    if (host.Made()) {
      if (editor != nullptr) host.Product().SetEditorOpen(false);
      host.Product().DestroyPluginWindow();
    }
    if (client != nullptr) XCloseDisplay(client);
  }

  ZUserInterfaceGuard ui;
  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  ZPluginEditor* editor = nullptr;
  std::unique_ptr<testsupport::TempFolder> shots;
};

TEST_F(ProductScreenshotX11, TheMenusSaveScreenshotWritesARealPngWhereChosen) {
  testsupport::ModalScript script(client, *system);
  std::string caption;
  script.Then([&](ZControl& modal) {
    auto* dialog = dynamic_cast<ZFileDialog*>(&modal);
    if (dialog == nullptr) return false;
    caption = zplatform::ToUtf8(dialog->Caption);
    dialog->PathField()->SetText(zplatform::FromUtf8(shots->Root()));
    dialog->OnPathEntered();
    dialog->FileNameField()->SetText(ZString("shot"));
    script.Key(XK_Return);
    return true;
  });
  script.Start();
  editor->CarryOutMainMenu(210);
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(caption, "Save screenshot");
  const std::string path = shots->Path("shot.png");
  ASSERT_TRUE(fs::exists(path));
  ZBitmap picture;
  picture.LoadPNGFile(zplatform::FromUtf8(path));
  EXPECT_EQ(picture.Width(), editor->Width());
  EXPECT_EQ(picture.Height(), editor->Height());
}

}  // namespace product_screenshot_x11_test
