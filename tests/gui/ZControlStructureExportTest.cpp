// The structure dump of a control tree: the attributes in their order and
// only where they differ from the defaults, the descendant count, the
// layouts' lists, collapsed sizes, and the file in the temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlStructureExport.h"
#include "gui/controls/ZLayout.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace control_structure_export_test {

namespace {

using testsupport::Narrow;
using testsupport::NodeKeys;
using Keys = std::vector<std::string>;

// A missing attribute reads as a marker text, which sets it apart from one written with an empty
// value; the VisibleControl check on the control named free relies on that.
std::string Text(const ZDataNode& node, const char* key) {
  return Narrow(node.GetAttributeText(ZHashedName(key), ZString("<none>")));
}

// Resizable both ways, so that ResizableX and ResizableY stay away.
class Stretchy : public ZControl {
 public:
  using ZControl::ZControl;
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
};

// Places nothing: it only lists the controls it was given.
class Placing final : public ZLayout {
 public:
  void Place(ZControl& c) { AddControl(c); }
  ZRect Arrange(ZControl&, const ZRect& rect) override { return rect; }
};

TEST(ControlStructureExport, ADefaultLeafCarriesOnlyTheSevenAttributes) {
  Stretchy leaf(nullptr, ZString("leaf"));
  leaf.SetBounds(12, 40, 30, 20);
  ZDataNode node(ZString("ControlStructure"));
  leaf.ExportStructure(node);
  EXPECT_EQ(NodeKeys(node), (Keys{"ID", "SUBCONTROLS", "Pos", "MinSize", "Size", "TotalPos", "LayoutRatio"}));
  EXPECT_EQ(Text(node, "SUBCONTROLS"), "0");
  EXPECT_EQ(Text(node, "Pos"), "12,40");
  EXPECT_EQ(Text(node, "LayoutRatio"), "100,100");
}

TEST(ControlStructureExport, FlagsInOrderLayoutsChildrenAndCollapsedSize) {
  Stretchy window(nullptr, ZString("w"));
  window.SetBounds(0, 0, 400, 300);
  auto layout = std::make_unique<Placing>();
  // The window takes the unique_ptr below, so this plain pointer is the way to reach the layout
  // afterwards; it holds for as long as the window keeps the layout.
  Placing* placing = layout.get();
  window.AddLayout(std::move(layout));
  window.AddLayout(std::make_unique<Placing>());
  // The children live on the stack after their parent, so they are destroyed before it. The order
  // they are made in, a, free, b, is also the order of their control nodes in the dump.
  Stretchy a(&window, ZString("a"));
  Stretchy free(&window, ZString("free"));
  Stretchy b(&window, ZString("b"));
  // The order of these calls is the order of the names in the exported list. The control free is
  // left out: it must be missing from that list and still appear as a child node.
  placing->Place(a);
  placing->Place(b);
  a.SetBounds(10, 20, 200, 300);
  a.Collapsed = true;
  // A collapsed control is exported with this height in place of its own: bounds of 200 x 300 come
  // out as the Size "200,20".
  a.CollapsedHeight = 20;
  a.EnabledSubControls = false;
  a.HelpRoot = true;
  Stretchy inner(&a, ZString("inner"));
  // Positions are relative to the parent, and TotalPos adds them up: a at 10,20 plus 1,2 gives
  // "11,22".
  inner.SetBounds(1, 2, 3, 4);
  // Width 0 makes the control count as invisible although Shown is untouched, so Visible is
  // written and VisibleControl is not. With Shown off, as for the control named fixed, both are
  // written.
  free.SetBounds(0, 0, 0, 10);
  window.SetMainControl(&b);
  ZControl grown(&b, ZString("fixed"));  // resizable neither way
  grown.SetBounds(0, 0, 5, 5);
  grown.Shown = false;
  // Arranged (nothing measured): the positions in the window come from it.
  window.LayoutActive = true;
  window.MarkLayoutDirty();

  ZDataNode node(ZString("ControlStructure"));
  window.ExportStructure(node);
  // Descendants at every depth count: a, free and b, then inner inside a and fixed inside b.
  EXPECT_EQ(Text(node, "SUBCONTROLS"), "5");
  EXPECT_EQ(Text(node, "ClientLayout"), "b");
  EXPECT_EQ(NodeKeys(node), (Keys{"ID", "SUBCONTROLS", "Pos", "MinSize", "Size", "TotalPos", "LayoutRatio",
                                  "ClientLayout", "<layout>", "<layout>", "<control>", "<control>", "<control>"}));
  // Layout nodes come before control nodes, so the walk by Next() passes two layouts, then a, free
  // and b.
  const ZDataNode* first = node.SubItems().First();
  EXPECT_EQ(Narrow(first->Value().GetString()), "a, b, ");
  EXPECT_EQ(Narrow(first->Next()->Value().GetString()), "") << "a layout with no controls";

  const ZDataNode* an = first->Next()->Next();
  EXPECT_EQ(NodeKeys(*an), (Keys{"ID", "SUBCONTROLS", "HelpRoot", "EnabledSubControls", "Collapsed", "Pos",
                                 "MinSize", "Size", "TotalPos", "LayoutRatio", "<control>"}));
  EXPECT_EQ(Text(*an, "Size"), "200,20");
  EXPECT_EQ(Text(*an, "Collapsed"), "1");
  const ZDataNode* innerNode = an->SubItems().First();
  // Turning off EnabledSubControls leaves a without an Enabled attribute of its own; the effect
  // shows on the child as Enabled 0.
  EXPECT_EQ(Text(*innerNode, "Enabled"), "0") << "a parent without enabled sub-controls";
  EXPECT_EQ(Text(*innerNode, "TotalPos"), "11,22");

  const ZDataNode* freeNode = an->Next();
  EXPECT_EQ(Text(*freeNode, "Visible"), "0") << "width 0";
  EXPECT_EQ(Text(*freeNode, "VisibleControl"), "<none>");

  const ZDataNode* fixedNode = freeNode->Next()->SubItems().First();
  EXPECT_EQ(NodeKeys(*fixedNode), (Keys{"ID", "SUBCONTROLS", "Visible", "VisibleControl", "ResizableX",
                                        "ResizableY", "Pos", "MinSize", "Size", "TotalPos", "LayoutRatio"}));
}

TEST(ControlStructureExport, AnUnnamedWindowWritesItsFileIntoTheTemporaryFolder) {
  testsupport::RecordedWindowsScope windows;
  Stretchy window(windows.Root());
  window.SetBounds(0, 0, 100, 80);
  ZControl child(&window, ZString("child"));
  ExportControlStructure(window);
  const ZString path = GetUserTempFilePath(ZString("ControlStructure_IDNotDefined.xml"));
  EXPECT_NE(Narrow(path).find("!temp/ControlStructure_IDNotDefined.xml"), std::string::npos) << Narrow(path);
  // rfind with position 0 matches at the start or nowhere, so this tests that the path begins with
  // the scope's temporary folder.
  EXPECT_EQ(Narrow(path).rfind(windows.Scope().Temp().Root(), 0), 0u);
  ASSERT_TRUE(ZFile::FileExists(path));
  EXPECT_EQ(testsupport::FileBytes(Narrow(path)).rfind("<?xml", 0), 0u) << "XML text";
  ZDataNode back;
  back.LoadFromFile(path);
  EXPECT_EQ(Narrow(back.Name()), "ControlStructure");
  EXPECT_EQ(Text(back, "ID"), "IDNotDefined");
  EXPECT_EQ(Text(back, "SUBCONTROLS"), "1");
  ASSERT_NE(back.FindSubItem(ZString("control")), nullptr);
  EXPECT_EQ(Text(*back.FindSubItem(ZString("control")), "ID"), "child");
  EXPECT_EQ(windows.Scope().Gui().CursorOverride, -1) << "the wait cursor is cleared";
}

TEST(ControlStructureExport, TheCaptionTakesARightClickWithCtrlShiftAndTheKeysHeldThenDecide) {
  testsupport::RecordedWindowsScope windows;
  ZStyles* style = windows.Scope().Module().Style;
  ASSERT_NE(style, nullptr);
  ZControl window(windows.Root(), ZString("Dumped"));
  window.CaptionKind = 2;
  window.CreateWindow(nullptr, ZString("dumped"), 1, {10, 10}, {160, 80}, false);
  // The panel attached here becomes the window's first child. The clicks are sent to that panel
  // while click.control names the window.
  style->AttachCaptionPanel(&window);
  ASSERT_FALSE(window.Children().empty());
  ZControl* panel = window.Children().front();
  const ZString path = GetUserTempFilePath(ZString("ControlStructure_Dumped.xml"));
  ZControlEvent click;
  click.control = &window;
  click.type = ZControlEvent::kRightDown;
  // Ctrl and Alt without Shift are refused with 0; adding Shift makes the same click return 1,
  // which means it was taken.
  click.modifiers = ZControlEvent::kControlKey | ZControlEvent::kAltKey;
  EXPECT_EQ(ZControl::SendEvent(*panel, click, false), 0) << "Shift missing: not the tools' click";
  click.modifiers = ZControlEvent::kControlKey | ZControlEvent::kShiftKey | ZControlEvent::kAltKey;
  EXPECT_EQ(ZControl::SendEvent(*panel, click, false), 1);
  // The recorder holds no keys now: the tool reads the live keys, as it
  // must a tick after the click (tests/gui/x11/ZX11HelpToolsTest.cpp holds
  // them for real).
  EXPECT_FALSE(ZFile::FileExists(path));
  // Detached while the window still exists: the window is destroyed before the scope through which
  // the style was reached.
  style->DetachCaptionPanel(&window);
}

}  // namespace

}  // namespace control_structure_export_test
