// The product editor's window, headless: the background from a picture
// file in a temporary folder, the placed controls at the scaled layout
// rectangles, the size constraint, the host's size reports and the host
// keyboard rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/editor/ZPluginEditor.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace plugin_editor_window_test {
namespace {

class EditorWindow : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  }
  void TearDown() override {
    editor.reset();
    PresetFixture::TearDown();
  }
  // A picture of that size as a registered image.
  void AddPicture(const char* name, int32_t width, int32_t height) {
    ZBitmap bitmap(width, height);
    bitmap.Fill(ZColor(0xFF203040u));
    const ZString path = zplatform::FromUtf8(folder.Path(std::string(name) + ".png"));
    bitmap.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString(name), entry);
  }

  ZImageRegistry registry;
  std::unique_ptr<ZPluginEditor> editor;
};

TEST_F(EditorWindow, ANonResizableEditorIsItsPictureAtTheZoomAndScalesItsControls) {
  AddPicture("wide", 1000, 600);
  editor->LoadBackground(ZString("wide"), &registry);
  plugin->EditorResizable = false;
  editor->ZoomX = editor->ZoomY = 0.5;
  auto* control = new ZControl(editor.get(), ZString("1"));
  double scale[2] = {0.0, 0.0};
  editor->AddPlacement(*control, &scale[0], &scale[1], ZRect{100, 50, 199, 149});
  editor->SetBounds(0, 0, 320, 200);
  editor->PerformLayout();
  EXPECT_EQ(editor->Width(), 500);
  EXPECT_EQ(editor->Height(), 300);
  EXPECT_EQ(control->Position().x, 50);
  EXPECT_EQ(control->Position().y, 25);
  EXPECT_EQ(control->Width(), 50);
  EXPECT_EQ(control->Height(), 50);
  EXPECT_EQ(scale[0], 0.5);
  EXPECT_EQ(scale[1], 0.5);
  // The stored size is the one the pass found; the next pass sees 500.
  editor->PerformLayout();
  EXPECT_EQ(plugin->StoredEditorSize.width, 500);
  EXPECT_EQ(plugin->StoredEditorSize.height, 300);
}

TEST_F(EditorWindow, AResizableEditorScalesByItsWidthRoundingTiesToEven) {
  AddPicture("plugin", 1200, 1200);
  editor->LoadBackground(ZString("plugin"), &registry);
  plugin->EditorResizable = true;
  auto* control = new ZControl(editor.get(), ZString("1"));
  double scale[2] = {0.0, 0.0};
  // The product's Width knob: (223, 785), 155 x 155 in layout pixels;
  // at half size 111.5, 392.5 and 77.5 round to the even neighbour.
  editor->AddPlacement(*control, &scale[0], &scale[1], ZRect{223, 785, 377, 939});
  struct Case {
    int32_t size;
    ZPoint at;
    int32_t side;
  };
  for (const Case& c : {Case{600, {112, 392}, 78}, Case{900, {167, 589}, 116}}) {
    SCOPED_TRACE(c.size);
    editor->SetBounds(0, 0, c.size, c.size);
    editor->PerformLayout();
    EXPECT_EQ(control->Position().x, c.at.x);
    EXPECT_EQ(control->Position().y, c.at.y);
    EXPECT_EQ(control->Width(), c.side);
    EXPECT_EQ(scale[0], c.size / 1200.0);
  }
}

TEST_F(EditorWindow, ConstrainSizeKeepsThePicturesAspectWithoutOverflow) {
  int32_t w = 800, h = 500;
  editor->ConstrainSize(w, h);
  EXPECT_EQ(w, 800) << "no background: unchanged";
  AddPicture("tall", 600, 1000);
  AddPicture("wide", 1000, 600);
  editor->LoadBackground(ZString("tall"), &registry);
  editor->ConstrainSize(w, h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 500);
  editor->LoadBackground(ZString("wide"), &registry);
  w = 800, h = 500;
  editor->ConstrainSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 480);
  // A host's huge proposal: 32-bit products would overflow.
  w = 100000000, h = 100;
  editor->ConstrainSize(w, h);
  EXPECT_EQ(h, 60000000);
}

TEST_F(EditorWindow, AMissingBackgroundIsAnErrorAndAnEmptyEditorHasNoPicture) {
  try {
    editor->LoadBackground(ZString("nothing"), &registry);
    FAIL() << "no error";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Main image is not available.");
  }
  EXPECT_TRUE(editor->Background().IsEmpty());
  EXPECT_EQ(editor->ReferenceSize().cx, 0);
  int32_t bits = 0;
  editor->GetResizableDirections(bits);
  EXPECT_EQ(bits, 3);
  // As the plug-in prepares its editor window: headless, no platform
  // window, and the preparation lays it out all the same.
  ZPluginEditorWindow& window = *editor;
  EXPECT_FALSE(window.HasPlatformWindow());
  editor->SetBounds(0, 0, 300, 200);
  window.SetFocus();
  window.BuildFocusRing();
  window.UpdateLayout();
  window.Refresh();
  EXPECT_EQ(editor->Width(), 300);
}

TEST_F(EditorWindow, TheSameSizeTwiceIsReportedOnce) {
  host.calls.clear();
  editor->ReportSize(600, 600);
  editor->ReportSize(600, 600);
  editor->ReportSize(900, 900);
  const auto calls = host.CallsOf(ZRecordingHost::kEditorSize);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].row, 600);
  EXPECT_EQ(calls[1].row, 900);
}

TEST_F(EditorWindow, TheHostKeyboardRuleMatchesReasonButNoEmptyName) {
  struct Case {
    const char* name;
    bool takes;
  };
  for (const Case& c : {Case{"Reason", true}, Case{"REASON Studio", true}, Case{"Rea", true}, Case{"", false},
                        Case{"Reaper", false}, Case{"Bitwig", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZPluginWindow::HostTakesKeyboard(ZString(c.name)), c.takes);
  }
}

}  // namespace
}  // namespace plugin_editor_window_test
