// Window state files: what a window writes ("WindowPos" in pixels,
// "WindowSize" in design units, "maximized", "collapsed", children by name)
// and how it comes back (fitted into the work area, maximised again, old
// "x;y" texts), the file under the per-user folder with a safe name, and
// damaged files that change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace window_state_file_test {

namespace {

using testsupport::RecordingWindowSystem;

// A style at zoom 2 (nothing else of it is asked).
class ZoomTwoStyle final : public ZTexturedStyle {
 public:
  double GetScale() override { return 2.0; }
};

class Resetting : public ZControl {
 public:
  using ZControl::ZControl;
  void ResetState() override { ++resets; }
  int resets = 0;
};

std::string Text(const ZDataNode& node, const char* key) {
  return testsupport::Narrow(node.GetAttributeText(ZHashedName(key), ZString("<none>")));
}

class WindowStateFile : public ::testing::Test {
 protected:
  ZControl* Root() { return windows_.Root(); }
  RecordingWindowSystem& System() { return windows_.System(); }
  testsupport::RecordedWindowsScope windows_;
};

TEST_F(WindowStateFile, PositionInPixelsSizeInDesignUnitsAndBackAgain) {
  ZoomTwoStyle style;
  ZControl window(Root(), ZString("Zoomed"));
  window.CreateWindow(nullptr, ZString("z"), 1, {0, 0}, {0, 0}, false);
  window.SetStyle(&style);
  window.SetBounds(0, 0, 640, 480);
  window.WindowPosition = {100, 80};
  ZDataNode node(ZString("ControlState"));
  EXPECT_TRUE(window.SaveState(node));
  EXPECT_EQ(Text(node, "WindowPos"), "100,80");
  EXPECT_EQ(Text(node, "WindowSize"), "320,240");
  EXPECT_EQ(Text(node, "maximized"), "<none>");

  window.SetBounds(0, 0, 50, 50);
  window.WindowPosition = {0, 0};
  window.LoadState(node);
  EXPECT_EQ(window.WindowPosition.x, 100);
  EXPECT_EQ(window.WindowPosition.y, 80);
  EXPECT_EQ(window.Width(), 640);
  EXPECT_EQ(window.Height(), 480);
  EXPECT_TRUE(window.WindowPositionRestored);
  window.SetStyle(nullptr);
}

TEST_F(WindowStateFile, LoadingFitsReadsOldTextsAndMovesWithoutASize) {
  const ZRect area = RecordingWindowSystem::WorkArea();
  struct Case {
    const char* what;
    const char* pos;
    const char* size;  // null: absent
    ZPoint at;
    ZSize sized;
  };
  const Case cases[] = {
      {"semicolons of older files", "10;20", "200,100", {10, 20}, {200, 100}},
      {"no size: only moved", "30,40", nullptr, {30, 40}, {300, 200}},
      {"beyond the right edge: pulled in", "1900,10", "200,100", {area.right - 199, 10}, {200, 100}},
      {"before the left edge", "-500,10", "200,100", {0, 10}, {200, 100}},
      {"larger than the screen: limited", "0,0", "3000,2000", {0, 0}, {1920, 1080}},
      {"unreadable: zeros", "x,y", "200,100", {0, 0}, {200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZControl window(Root(), ZString("Fitted"));
    // Resizable: measuring it (before the size is read) keeps its size.
    window.AutodetectResizableDirections = false;
    window.SetBounds(0, 0, 300, 200);
    window.WindowPosition = {7, 7};
    ZDataNode node(ZString("ControlState"));
    node.SetAttribute(ZHashedName("WindowPos"), ZVariant(c.pos));
    if (c.size != nullptr) node.SetAttribute(ZHashedName("WindowSize"), ZVariant(c.size));
    window.LoadState(node);
    EXPECT_EQ(window.WindowPosition.x, c.at.x);
    EXPECT_EQ(window.WindowPosition.y, c.at.y);
    EXPECT_EQ(window.Width(), c.sized.cx);
    EXPECT_EQ(window.Height(), c.sized.cy);
  }
}

TEST_F(WindowStateFile, MaximisedAndPositionSavingOff) {
  ZControl window(Root(), ZString("Big"));
  window.CaptionButtonFlags = ZControl::kMaximizeButton;
  window.CreateWindow(nullptr, ZString("big"), 1, {10, 10}, {400, 300}, false);
  window.SaveWindowPosition = false;
  System().MaximizeWindow(window);
  ZDataNode node(ZString("ControlState"));
  EXPECT_FALSE(window.SaveState(node)) << "the size alone keeps nothing";
  EXPECT_EQ(Text(node, "WindowPos"), "<none>");
  EXPECT_EQ(Text(node, "WindowSize"), "400,300");
  EXPECT_EQ(Text(node, "maximized"), "1");

  // Loaded again: maximised, without restoring a position.
  System().RestoreWindow(window);
  window.SaveWindowPosition = true;
  node.SetAttribute(ZHashedName("WindowPos"), ZVariant("900,900"));
  System().windowCalls.clear();
  window.LoadState(node);
  EXPECT_TRUE(window.IsMaximized());
  EXPECT_EQ(window.WindowPosition.x, 10);
  EXPECT_TRUE(window.WindowPositionRestored);

  // A window that cannot be maximised takes the position instead.
  ZControl fixed(Root(), ZString("Fixed"));
  fixed.CaptionButtonFlags = 0;
  fixed.SetBounds(0, 0, 100, 100);
  fixed.LoadState(node);
  EXPECT_EQ(fixed.WindowPosition.x, 900);
}

TEST_F(WindowStateFile, ChildrenByNameCollapsedAndReset) {
  ZControl window(Root(), ZString("Tree"));
  window.SaveWindowPosition = false;
  window.SaveWindowSize = false;
  ZControl a(&window, ZString("a"));
  a.Collapsable = true;
  a.Collapsed = true;
  ZControl twin1(&window);  // both "IDNotDefined": one sub-node
  ZControl twin2(&window);
  twin1.Collapsable = true;
  twin2.Collapsable = true;
  twin2.Collapsed = true;
  ZControl unnamed(&window, ZString(""));
  unnamed.Collapsable = true;
  ZControl silent(&window, ZString("silent"));
  ZDataNode node(ZString("ControlState"));
  EXPECT_TRUE(window.SaveState(node));
  ASSERT_NE(node.FindSubItem(ZString("a")), nullptr);
  EXPECT_EQ(Text(*node.FindSubItem(ZString("a")), "collapsed"), "1");
  EXPECT_EQ(testsupport::NodeKeys(node), (std::vector<std::string>{"<a>", "<IDNotDefined>"}))
      << "one IDNotDefined; silent kept nothing";
  EXPECT_EQ(Text(*node.FindSubItem(ZString("IDNotDefined")), "collapsed"), "1") << "the second twin wrote last";

  // A collapsable child whose node has no "collapsed" opens; a child
  // without a node resets.
  node.FindSubItem(ZString("a"))->RemoveAttribute(ZHashedName("collapsed"));
  Resetting fresh(&window, ZString("fresh"));
  window.LoadState(node);
  EXPECT_FALSE(a.IsCollapsed());
  EXPECT_TRUE(twin1.IsCollapsed());
  EXPECT_EQ(fresh.resets, 1);
}

TEST_F(WindowStateFile, TheFileComesBackAndDamagedFilesChangeNothing) {
  {
    ZControl window(Root(), ZString("Saved"));
    window.CreateWindow(nullptr, ZString("saved"), 1, {120, 90}, {320, 240}, false);
    ASSERT_EQ(window.SaveStateFile(), 0);
    EXPECT_TRUE(ZFile::FileExists(window.GetStateFilePath()));
    const std::string path = testsupport::Narrow(window.GetStateFilePath());
    EXPECT_NE(path.find("/Window_Saved.winstate"), std::string::npos) << path;
    EXPECT_EQ(path.rfind(windows_.Scope().Temp().Root(), 0), 0u) << "inside the temporary HOME";
  }
  ZControl again(Root(), ZString("Saved"));
  again.SetBounds(0, 0, 20, 20);
  again.LoadWindowStateFile();
  EXPECT_TRUE(again.WindowStateLoaded);
  EXPECT_EQ(again.WindowPosition.x, 120);
  EXPECT_EQ(again.WindowPosition.y, 90);
  EXPECT_EQ(again.Width(), 320);
  EXPECT_EQ(again.Height(), 240);

  // Truncated, random bytes, missing: the window stays; the next save
  // writes a good file.
  const std::string path = testsupport::Narrow(again.GetStateFilePath());
  const std::string good = testsupport::FileBytes(path);
  ASSERT_GT(good.size(), 8u);
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("\x93\x01\xff\x7f garbage \x00\x12", 16)}) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bad; }
    ZControl window(Root(), ZString("Saved"));
    window.SetBounds(0, 0, 55, 44);
    window.WindowPosition = {3, 4};
    window.LoadWindowStateFile();
    EXPECT_EQ(window.WindowPosition.x, 3);
    EXPECT_EQ(window.Width(), 55);
    EXPECT_EQ(window.Height(), 44);
    ASSERT_EQ(window.SaveStateFile(), 0);
    ZDataNode back;
    back.LoadFromFile(testsupport::Wide(path));
    EXPECT_EQ(Text(back, "WindowPos"), "3,4");
  }
}

TEST_F(WindowStateFile, ANameWithSeparatorsStaysInsideTheUserFolder) {
  ZControl window(Root(), ZString("../x"));
  const std::string path = testsupport::Narrow(window.GetStateFilePath());
  EXPECT_NE(path.find("/Window_.._x.winstate"), std::string::npos) << path;
  ASSERT_EQ(window.SaveStateFile(), 0);
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  const std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_NE(stat((folder + "/../x.winstate").c_str(), &info), 0);
  EXPECT_NE(stat((folder + "/../Window_").c_str(), &info), 0);

  ZControl nul(Root(), ZString(std::u16string_view(u"a\0b\\c", 5)));
  EXPECT_NE(testsupport::Narrow(nul.GetStateFilePath()).find("/Window_a_b_c.winstate"), std::string::npos);
}

}  // namespace

}  // namespace window_state_file_test
