// Styles shared by the GUI modules of a process: one object for equal
// settings, copy on write before a change, re-styling the windows, and the
// window fitting that shrinks a module's style until its editor fits the
// screen (the recording window system's 1920 x 1080 work area).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyleCreation.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleModuleScope.h"
#include "tests/support/ZTestBaseStyle.h"

namespace shared_styles_test {

namespace {

template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

void SetSettings(ZDataNode& node, const char* mainColor0) {
  node.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
  node.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString(mainColor0)));
}

ZTexturedStyle& Textured(ZStyles* style) { return *static_cast<ZTexturedStyle*>(style); }

// A window that records what re-styling asks of it; its height follows
// its style: the scale times `height`, or `neonHeight` under "Neon".
class StyledWindow : public ZControl {
 public:
  explicit StyledWindow(ZWindowsModule& module, int32_t height = 100, int32_t neonHeight = 100)
      : height_(height), neonHeight_(neonHeight) {
    SetModule(&module);
  }
  void ApplyStyle() override {
    ZControl::ApplyStyle();
    auto& style = Textured(GetStyle());
    const int32_t h = style.StyleName() == ZString("Neon") ? neonHeight_
                                                            : static_cast<int32_t>(height_ * style.GetScale() + 0.5);
    SetBounds(0, 0, 400, h);
  }
  void RefreshStyle() override {
    ++refreshes;
    if (failure == 1) throw ZException(ZString("re-styling failed"));
    if (failure == 2) throw std::runtime_error("re-styling broke");
    ApplyStyle();
    auto& style = Textured(GetStyle());
    steps.push_back(style.StyleName() == ZString("Neon") ? "Neon" : std::to_string(style.Resize()).substr(0, 3));
  }
  void UpdateLayout() override { ++layouts; }
  void PrepareStyleChange() override { ++releases; }

  int32_t refreshes = 0;
  int32_t layouts = 0;
  int32_t releases = 0;
  int32_t failure = 0;
  std::vector<std::string> steps;

 private:
  int32_t height_;
  int32_t neonHeight_;
};

}  // namespace

class ZSharedStyles : public testsupport::RobotoStyleFixture {};

TEST_F(ZSharedStyles, EqualSettingsShareOneStyleAndAChangeGetsItsOwnCopy) {
  testsupport::StyleModuleScope scope(false);
  ZWindowsModule second;
  second.StyleFolder = scope.Module().StyleFolder;
  ZWindows& gui = scope.Gui();
  ZDataNode settings;
  SetSettings(settings, "336699FF");
  ZStyles* first = gui.FindOrCreateStyle(&scope.Module(), settings);
  ZStyles* shared = gui.FindOrCreateStyle(&second, settings);
  ASSERT_EQ(first, shared);
  EXPECT_EQ(first->ReferenceCount(), 2);
  EXPECT_EQ(gui.Styles.Count(), 1);
  scope.Module().Style = first;
  second.Style = shared;

  StyledWindow window(scope.Module());
  window.RegisterWindow();
  ZStyles* own = gui.MakeStyleUnique(second.Style);
  second.Style = own;
  ASSERT_NE(own, first);
  EXPECT_EQ(first->ReferenceCount(), 1);
  EXPECT_EQ(own->ReferenceCount(), 1);
  EXPECT_EQ(gui.Styles.Count(), 2);
  EXPECT_EQ(window.releases, 1);  // it uses the style being copied
  EXPECT_EQ(Textured(own).MainColorAsRead(0), Textured(first).MainColorAsRead(0));

  // The copy changes; the other module's style answers as before.
  ZDataNode changed;
  SetSettings(changed, "CC0000FF");
  own->ApplySettings(changed);
  own->Initialize(&second);
  EXPECT_EQ(Textured(own).MainColorAsRead(0).Word(), 0xFFCC0000u);
  EXPECT_EQ(Textured(first).MainColorAsRead(0).Word(), 0xFF336699u);

  // Unique already: the same object, the same count; its windows still
  // drop their style state.
  EXPECT_EQ(gui.MakeStyleUnique(first), first);
  EXPECT_EQ(first->ReferenceCount(), 1);
  EXPECT_EQ(window.releases, 2);

  gui.UpdateStyle(first);
  EXPECT_EQ(window.refreshes, 1);
  gui.UpdateStyle(own);
  EXPECT_EQ(window.layouts, 1);
  window.UnregisterWindow();
  second.CloseZWindows();
  EXPECT_EQ(gui.Styles.Count(), 1);
}

TEST_F(ZSharedStyles, ReleasingAStyleNotListedRaisesAndDeletesNothing) {
  testsupport::StyleModuleScope scope(false);
  ZTexturedStyle loose;
  loose.AddReference();
  EXPECT_EQ(MessageOf([&] { scope.Gui().ReleaseStyle(&loose); }), "Index out of range.");
  EXPECT_EQ(loose.ReferenceCount(), 0);
}

TEST_F(ZSharedStyles, AFailingCopyLeavesEveryCountAsItWas) {
  testsupport::StyleModuleScope scope(false);
  ZWindows& gui = scope.Gui();
  ZDataNode settings;
  SetSettings(settings, "336699FF");
  ZStyles* style = gui.FindOrCreateStyle(&scope.Module(), settings);
  gui.FindOrCreateStyle(&scope.Module(), settings);
  ASSERT_EQ(style->ReferenceCount(), 2);
  std::filesystem::remove(scope.StyleFolder() + "/Neon.zstyle");
  EXPECT_NE(MessageOf([&] { gui.MakeStyleUnique(style); }), "");
  EXPECT_EQ(style->ReferenceCount(), 2);
  ASSERT_EQ(gui.Styles.Count(), 1);
  EXPECT_EQ(gui.Styles[0], style);
  gui.ReleaseStyle(style);
  gui.ReleaseStyle(style);
  EXPECT_EQ(gui.Styles.Count(), 0);
}

TEST_F(ZSharedStyles, AFailingWindowEndsReStylingButTheMessagePumpPermitReturns) {
  testsupport::StyleModuleScope scope(true);
  scope.Module().InitGUI(nullptr, nullptr, nullptr);
  for (const int32_t failure : {1, 2}) {
    StyledWindow failing(scope.Module()), after(scope.Module());
    failing.failure = failure;
    failing.RegisterWindow();
    after.RegisterWindow();
    const int32_t permit = ZWindows::MessagePumpPermit.load();
    scope.Gui().UpdateStyle(scope.Module().Style);
    EXPECT_EQ(ZWindows::MessagePumpPermit.load(), permit) << failure;
    EXPECT_EQ(failing.refreshes, 1);
    EXPECT_EQ(after.refreshes, 0);  // the pass ended at the failure
    failing.UnregisterWindow();
    after.UnregisterWindow();
  }
}

TEST_F(ZSharedStyles, AWindowThatFitsLeavesTheStyleAlone) {
  testsupport::StyleModuleScope scope(true);
  ZDataNode settings;
  settings.SetAttribute(ZHashedName("Resize"), ZVariant(1.4));
  scope.Module().InitGUI(&settings, nullptr, nullptr);
  ZStyles* before = scope.Module().Style;
  StyledWindow window(scope.Module(), 700);
  EXPECT_TRUE(scope.Module().EnsureWindowFitsTheScreen(window, true, 0, 50));
  EXPECT_EQ(scope.Module().Style, before);
  EXPECT_DOUBLE_EQ(Textured(before).Resize(), 1.4);
  EXPECT_TRUE(window.steps.empty());
  EXPECT_TRUE(scope.FilesNamed("StyleSettingsV13.cfg").empty());
}

TEST_F(ZSharedStyles, WindowFittingShrinksTheBuiltInStyleStepByStepThenTriesNeon) {
  struct Case {
    double primaryScale;
    const char* resize;
    int32_t height;  // at scale 1
    int32_t neonHeight;
    bool fits;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      // 1.4 x 1040 + 50 is too tall; 1.2 and 1.0 still are; "Neon" fits
      {1.0, "1.4", 1040, 700, true, {"1.2", "1.0", "Neon"}},
      // a monitor of scale 1.5 or more goes down to 0.6 first
      {2.0, "1.0", 1800, 700, true, {"0.8", "0.6", "Neon"}},
      {1.0, "1.2", 1000, 1000, true, {"1.0"}},
      // too tall even under "Neon": false, nothing saved, "Neon" kept
      {1.0, "1.0", 2000, 2000, false, {"Neon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.primaryScale << " " << c.resize << " " << c.height);
    testsupport::StyleModuleScope scope(true);
    scope.System().PrimaryScale = c.primaryScale;
    ZDataNode settings;
    settings.SetAttribute(ZHashedName("Resize"), ZVariant(ZString(c.resize)));
    scope.Module().InitGUI(&settings, nullptr, nullptr);
    StyledWindow window(scope.Module(), c.height, c.neonHeight);
    EXPECT_EQ(scope.Module().EnsureWindowFitsTheScreen(window, true, 0, 50), c.fits);
    EXPECT_EQ(window.steps, c.steps);
    auto& style = Textured(scope.Module().Style);
    EXPECT_TRUE(style.ResourcesHandedOver());
    const bool neon = c.steps.back() == "Neon";
    EXPECT_EQ(style.StyleName() == ZString("Neon"), neon);
    EXPECT_EQ(scope.FilesNamed("StyleSettingsV13.cfg").size(), c.fits ? 1u : 0u);
    if (c.fits) {
      ZDataNode saved;
      saved.LoadFromFile(GetStyleSettingsPath(scope.Module(), true));
      EXPECT_EQ(saved.GetAttributeText(ZHashedName("Style"), ZString()) == ZString("Neon"), neon);
    }
  }
}

}  // namespace shared_styles_test
