/*
 * Drives a graph editor through its public methods and fields, without a window, and checks what
 * it tells the graphs it holds. Probe graphs propose a range, save a marker and count the calls
 * they get, so a test can see which of them the editor reached. Editor state travels from the
 * zoomers through OnZoomerChanged into the zoom values, which the graphs read through pointers,
 * and on into a bound record that can be stored. Layout is explicit: plot and mapping are right
 * only after UpdatePlotLayout. The last tests cover help text, the element creator and the text
 * formatters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZValueText.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/graphedit/ZGraphEditorCreator.h"
#include "gui/graphedit/ZGraphFormatters.h"
#include "gui/graphedit/ZGraphLayerControl.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/windows/ZGuiSettings.h"
#include "params/ZHistoryGraph.h"
#include "settings/ZGraphZoom.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace graph_editor_test {
namespace {

std::string Text(const ZString& s) { return zplatform::ToUtf8(s); }

// A graph that proposes a range, writes a state and counts what the editor
// tells it.
class ProbeGraph : public ZGraph {
 public:
  // Giving each graph its own xHigh lets a test tell from XMax alone which graph set the range.
  explicit ProbeGraph(double xHigh = 1.0, uint8_t startFlags = kDefaultFlags) : xHigh_(xHigh) {
    flags = startFlags;
  }
  // The outputs are x low, x high, y low, y high, in that order.
  void GetDefaultRange(double& a, double& b, double& c, double& d) const override {
    a = -1.0;
    b = xHigh_;
    c = -2.0;
    d = 2.0;
  }
  void OnEditorChanged(ZGraphView&) override { ++changes; }
  bool SaveState(ZDataNode& node) override {
    node.SetAttribute(ZHashedName("saved"), ZVariant(1));
    return true;
  }
  // Counts the call without reading the node, so a test learns whether the editor found a sub-item
  // for this graph, not what was in it.
  void LoadState(ZDataNode&) override { ++loads; }

  int32_t changes = 0;
  int32_t loads = 0;

 private:
  double xHigh_;
};

// root is declared before editor because the constructor hands its address to the new child. Tests
// declare this struct ahead of their stack graphs, so the graphs are destroyed first and leave an
// editor that still exists.
struct Editor {
  Editor() : editor(new ZGraphEditor(&root, ZString("Graph"))) {}
  ZControl root;
  ZGraphEditor* editor;  // a child of root
};

TEST(ZGraphEditor, ANewEditorShowsLabelsZoomersGridsAndAxisLines) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  // The mask 0x7C keeps bits 2 to 6. The value 0x3C has bits 2 to 5 set, so bit 6 must be clear,
  // while bits 0, 1 and 7 are not checked.
  EXPECT_EQ(g.ViewFlags & 0x7C, 0x3C);  // both zoomers, X and left labels
  EXPECT_EQ(g.DecorationFlags, 0x0F);   // both grids, axis lines
  ASSERT_NE(g.ZoomerX(), nullptr);
  ASSERT_NE(g.ZoomerY(), nullptr);
  EXPECT_TRUE(g.ZoomerX()->Name() == "ZoomerX");
  EXPECT_TRUE(g.ZoomerY()->Name() == "ZoomerY");
  EXPECT_EQ(g.ControlType, 5);
  ZString out;
  EXPECT_EQ(Text(g.FormatX(out, 0.5)), Text(FormatPercent(0.5)));
  EXPECT_EQ(Text(g.FormatReadout(out, 0.5, 0.25)), Text(FormatPercent(0.5)) + "\n" + Text(FormatPercent(0.25)));
}

TEST(ZGraphEditor, GraphsRangesLayerControlsAndDeletion) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  // The mode is a static setting shared with other tests, so the old value is kept here and put
  // back at the end.
  const int32_t mode = ZGuiSettings::OpenGLMode.load();
  ZGuiSettings::OpenGLMode = 0;
  // On the heap because it is deleted halfway through the test, while the editor and the other
  // graphs live on.
  auto* a = new ProbeGraph(5.0, ZGraph::kDefaultFlags | ZGraph::kHasLayerControl);
  ProbeGraph b(9.0), c(7.0);
  g.AddGraph(a, 1);
  g.AddGraph(&b, 1);
  g.AddGraph(&c, 0);
  EXPECT_EQ(g.XMin, -1.0);
  // b proposes 9 and c proposes 7, so 5 shows that neither replaced the range of a.
  EXPECT_EQ(g.XMax, 5.0) << "only the first graph's range";
  EXPECT_EQ(g.YMax, 2.0);
  // One notification after three additions: adding b and c did not tell a again.
  EXPECT_EQ(a->changes, 1);
  ASSERT_NE(a->layerControl, nullptr);
  EXPECT_EQ(b.layerControl, nullptr);
  EXPECT_EQ(a->layerControl->Parent(), &g);
  // Taken before the deletion, because the count also includes the editor's own children, such as
  // the zoomers.
  const size_t children = g.Children().size();
  delete a;
  // Deleting a graph takes it out of the editor's list, and the rest keep their order.
  EXPECT_EQ(g.Graphs(), (std::vector<ZGraph*>{&b, &c}));
  EXPECT_EQ(g.Children().size(), children - 1) << "its layer control went with it";

  ZGuiSettings::OpenGLMode = 1;
  ProbeGraph gpu(1.0, ZGraph::kDefaultFlags | ZGraph::kHasLayerControl);
  g.AddGraph(&gpu, 0);
  EXPECT_EQ(gpu.layerControl, nullptr) << "painted directly by the GPU drawer";
  ZGuiSettings::OpenGLMode = mode;
}

TEST(ZGraphEditor, NullFormattersRestoreTheDefaults) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  ZString out;
  g.SetXFormatter(&FormatLoudnessUnits);
  g.SetLeftFormatter(&FormatLoudnessUnits);
  g.SetReadoutFormatter(&FormatAnalyzerReadout);
  // FormatY goes through the left formatter, and -3.456 is rounded to two decimals.
  EXPECT_EQ(Text(g.FormatY(out, -3.456)), "-3.46 LU");
  g.SetXFormatter(nullptr);
  g.SetLeftFormatter(nullptr);
  g.SetRightFormatter(nullptr);
  g.SetReadoutFormatter(nullptr);
  EXPECT_EQ(Text(g.FormatX(out, 0.5)), Text(FormatPercent(0.5)));
  EXPECT_EQ(Text(g.FormatY(out, 0.5)), Text(FormatPercent(0.5)));
  EXPECT_EQ(Text(g.FormatRight(out, 0.5)), Text(FormatPercent(0.5)));
  EXPECT_EQ(Text(g.FormatReadout(out, 0.5, 0.5)), Text(FormatPercent(0.5)) + "\n" + Text(FormatPercent(0.5)));
}

TEST(ZGraphEditor, MarginsPlotAndMinimalSize) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  g.ClientRect = ZRect{10, 20, 109, 119};
  g.ViewFlags |= ZGraphEditor::kRightLabels;
  g.UpdatePlotLayout();
  // With both label columns on, the margins are 41 at each side, 5 at the top and 17 at the
  // bottom, so the plot is 51, 25, 68, 102.
  EXPECT_EQ(g.plot.left, 10 + 41);
  EXPECT_EQ(g.plot.right, 109 - 41);
  EXPECT_EQ(g.plot.top, 25);
  EXPECT_EQ(g.plot.bottom, 119 - 17);
  // The frame is the plot grown by 2 on each side: 51 - 2 = 49 and 68 + 2 = 70. The layer
  // rectangle below shares its left and bottom edges but reaches the client area's top and right
  // edges.
  EXPECT_EQ(g.FrameRect, (ZRect{49, 23, 70, 104}));
  EXPECT_EQ(g.LayerRect, (ZRect{49, 20, 109, 104}));

  g.HideZoomAndLabels();
  g.UpdatePlotLayout();
  EXPECT_EQ(g.plot, g.ClientRect);
  EXPECT_FALSE(g.ZoomerX()->Shown);
  EXPECT_FALSE(g.ZoomerY()->Shown);
  int32_t w = 0, h = 0;
  g.GetContentSize(w, h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 30);
}

TEST(ZGraphEditor, TheZoomersSetTheZoomAndABoundRecordKeepsIt) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  ProbeGraph graph;
  g.AddGraph(&graph, 0);
  // The last two numbers are a start and a size, not a start and an end. A start of 0.25 and a
  // size of 0.5 is centred, so it gives 0.25 to 0.75 whichever way the axis runs.
  g.ZoomerY()->SetRange(0.0, 1.0, 0.25, 0.5, false);
  g.ZoomerX()->SetRange(0.0, 1.0, 0.1, 0.2, false);
  const int32_t before = graph.changes;
  // A single call with no zoomer named takes over both axes.
  g.OnZoomerChanged(nullptr);
  EXPECT_DOUBLE_EQ(g.YStart.Get(), 0.25);
  EXPECT_DOUBLE_EQ(g.YEnd.Get(), 0.75);
  EXPECT_DOUBLE_EQ(g.XStart.Get(), 0.1);
  // 0.1 + 0.2 is not exactly 0.3 in doubles, hence the tolerance.
  EXPECT_NEAR(g.XEnd.Get(), 0.3, 1e-12);
  EXPECT_GT(graph.changes, before);
  EXPECT_DOUBLE_EQ(*g.zoomYEnd, 0.75) << "the graphs read the same zoom";

  ZGraphZoom zoom;
  zoom.MinX = 0.5;
  zoom.MaxX = 0.75;
  zoom.LX = true;
  // Binding makes the record's values the current zoom at once, and its LX flag locks the X
  // zoomer.
  g.BindZoomState(zoom);
  EXPECT_DOUBLE_EQ(g.XStart.Get(), 0.5);
  EXPECT_DOUBLE_EQ(*g.zoomXEnd, 0.75);
  EXPECT_TRUE(g.ZoomerX()->IsLocked());
  // This off-centre range shows that the Y zoomer runs from the top: start 0 and size 0.5 give
  // MinY = 1 - 0.5 = 0.5 and MaxY = 1 - 0 = 1. The result lands in the bound record.
  g.ZoomerY()->SetRange(0.0, 1.0, 0.0, 0.5, false);
  g.OnZoomerChanged(nullptr);
  EXPECT_DOUBLE_EQ(zoom.MinY, 0.5);
  EXPECT_DOUBLE_EQ(zoom.MaxY, 1.0);

  // The record through a real state file and back.
  ZDataNode root;
  zoom.Store(ZStoreContext{ZStoreContext::kSaving, &root}, ZString("Zoom"));
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "/graph-zoom-state.xml";
  ASSERT_NO_THROW(root.SaveToFile(ZString(path.c_str()), false));
  ZDataNode loaded;
  loaded.LoadFromFile(ZString(path.c_str()));
  ZGraphZoom back;
  // The same Store call reads instead of writes when the context lacks kSaving.
  back.Store(ZStoreContext{0, &loaded}, ZString("Zoom"));
  EXPECT_DOUBLE_EQ(back.MinX, 0.5);
  EXPECT_DOUBLE_EQ(back.MaxX, 0.75);
  EXPECT_DOUBLE_EQ(back.MinY, 0.5);
  EXPECT_TRUE(back.LX);
  ZGraphZoom defaults;
  ZDataNode empty;
  defaults.Store(ZStoreContext{ZStoreContext::kSaving, &empty}, ZString("Zoom"));
  EXPECT_FALSE(empty.HasSubItem(ZString("Zoom"))) << "a default zoom leaves no sub-item";
}

TEST(ZGraphEditor, StateOfThreeGraphs) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  ProbeGraph graphs[3];
  for (ProbeGraph& graph : graphs) g.AddGraph(&graph, 0);
  ZDataNode node;
  EXPECT_TRUE(g.SaveState(node));
  for (const char* name : {"graph0", "graph1", "graph2"}) EXPECT_TRUE(node.HasSubItem(ZString(name))) << name;
  // Removing the middle item shows that loading goes by the number in the name: graph2 still
  // reaches the third graph and does not move up to the second.
  node.RemoveSubItems(ZString("graph1"));
  g.LoadState(node);
  EXPECT_EQ(graphs[0].loads, 1);
  EXPECT_EQ(graphs[1].loads, 0) << "its sub-item is missing";
  EXPECT_EQ(graphs[2].loads, 1);
}

TEST(ZGraphEditor, AHistoryGraphMapsOntoThePlot) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  ZHistoryGraph history;
  g.AddGraph(&history, 0);
  g.ClientRect = ZRect{0, 0, 99, 59};
  g.HideZoomAndLabels();
  g.UpdatePlotLayout();
  // The mapping is computed from the plot, so the layout has to be updated first. y0 lands on the
  // bottom edge, 59, and y1 on the top edge, 0, because pixels count downwards.
  history.UpdateMapping(g);
  EXPECT_DOUBLE_EQ(history.mapping.MapX(history.x0), 0.0);
  EXPECT_DOUBLE_EQ(history.mapping.MapX(history.x1), 99.0);
  EXPECT_DOUBLE_EQ(history.mapping.MapY(history.y0), 59.0);
  EXPECT_DOUBLE_EQ(history.mapping.MapY(history.y1), 0.0);
}

// A graph with help of its own, counting the requests.
class HelpGraph : public ZGraph {
 public:
  // Keeps the pointer and copies no text, so the title must outlive the graph; the tests pass
  // literals.
  explicit HelpGraph(const char* title) : title_(title) { flags = kDefaultFlags; }
  // Fills the same attributes the editor uses for its own help. In the joined text, controlname
  // becomes the header, control the text after it, and each controlitem a list entry.
  void ExportHelpInfo(ZDataNode& help) override {
    ++asked;
    help.SetAttribute(ZHashedName("controlname"), ZVariant(ZString(title_)));
    help.SetAttribute(ZHashedName("control"), ZVariant(ZString("Shows a curve.")));
    help.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString("Drag a point."));
  }
  int32_t asked = 0;

 private:
  const char* title_;
};

TEST(ZGraphEditor, HelpJoinsTheVisibleGraphsHelp) {
  Editor e;
  ZGraphEditor& g = *e.editor;
  HelpGraph shown("Curve"), hidden("Hidden");
  hidden.SetVisible(false);
  g.AddGraph(&shown, 0);
  g.AddGraph(&hidden, 0);
  ZDataNode help;
  g.ExportHelpInfo(help);
  // The visible graph also sets controlname and control, so these two checks show that its answers
  // did not overwrite the editor's.
  EXPECT_EQ(Text(help.GetAttributeText(ZHashedName("controlname"), ZString())), "Graph editor");
  EXPECT_EQ(Text(help.GetAttributeText(ZHashedName("control"), ZString())),
            "Graph editor will show and edit one or more graphs.");
  int32_t items = 0;
  // Adds 1 for each sub-item with the matching name. A total of 4 also shows that the graph's own
  // item went into the info text and not into this list.
  for (ZDataNode* sub = help.SubItems().First(); sub != nullptr; sub = sub->Next()) items += sub->Name() == "controlitem";
  EXPECT_EQ(items, 4) << "the zoomers, the wheel, the zoom rectangle and the scroll drag";
  const std::string info = Text(help.GetAttributeText(ZHashedName("info"), ZString()));
  EXPECT_NE(info.find("<header1>Curve</header1>Shows a curve.<li>Drag a point.</li>"), std::string::npos) << info;
  EXPECT_EQ(info.find("Hidden"), std::string::npos);
  EXPECT_EQ(hidden.asked, 0) << "a graph that is not visible is not asked";
  EXPECT_EQ(shown.asked, 1);
}

// The "grapheditor" element makes an envelope editor with a graph editor
// view, usable at once: enabled, over its own envelope, a straight line
// from 0 to 1 across its range.
TEST(ZGraphEditor, TheElementBuildsAnEnabledEnvelopeEditorOverALine) {
  ZControl parent;
  ZControl* made = graph_creators::GraphEditor(parent);
  auto* editor = dynamic_cast<ZEnvelopeEditor*>(made);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(made->Parent(), &parent);
  EXPECT_EQ(made->ControlType, ZEnvelopeEditor::kDisplayType);
  EXPECT_TRUE(made->IsEnabled()) << "made without an envelope, then enabled";
  ASSERT_NE(editor->View(), nullptr);
  // The view is cast to ZControl to reach its parent, which must be the envelope editor and not
  // the outer control.
  EXPECT_EQ(dynamic_cast<ZControl*>(editor->View())->Parent(), made);
  const ZEnvelope* line = editor->Envelope();
  ASSERT_NE(line, nullptr);
  // An ASSERT, because the lines below index both points.
  ASSERT_EQ(line->Points.Count(), 2);
  EXPECT_DOUBLE_EQ(line->Points[0]->x, line->MinX);
  EXPECT_DOUBLE_EQ(line->Points[0]->y, 0.0);
  EXPECT_DOUBLE_EQ(line->Points[1]->x, line->MaxX);
  EXPECT_DOUBLE_EQ(line->Points[1]->y, 1.0);
}

TEST(ZGraphFormatters, Texts) {
  Editor e;
  ZString out;
  EXPECT_EQ(Text(FormatLoudnessUnits(out, *e.editor, -3.456)), "-3.46 LU");
  EXPECT_EQ(Text(FormatSquaredDecibels(out, *e.editor, 0.0)), "silence");
  // At 1 a squared value and a plain one are the same number, so both formatters must agree.
  EXPECT_EQ(Text(FormatSquaredDecibels(out, *e.editor, 1.0)), Text(FormatDecibels(1.0)));
  EXPECT_EQ(Text(FormatPercentValue(out, *e.editor, 0.25)), Text(FormatPercent(0.25)));
  // The X value 3.0 must read as 1000 Hz, which fits a base-10 exponent: 10 to the power 3. The
  // second value is the level.
  const double point[2] = {3.0, 0.5};
  const std::string readout = Text(FormatAnalyzerReadout(out, *e.editor, point));
  const std::string hz = Text(FormatFrequency(1000.0));
  // Comparing one character more than the frequency includes the line break, so a longer first
  // line cannot pass. The next check takes what follows the last break, and lines in between are
  // left open.
  EXPECT_EQ(readout.substr(0, hz.size() + 1), hz + "\n");
  EXPECT_EQ(readout.substr(readout.rfind('\n') + 1), Text(FormatPercent(0.5)));
}

}  // namespace
}  // namespace graph_editor_test
