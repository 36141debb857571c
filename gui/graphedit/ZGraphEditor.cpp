/*
 * Keeps the graphs, the two zoom bars and the plot rectangle in step. A zoom bar's change is
 * copied into the zoom ends, the layout is derived from these ends and the flags, and each graph
 * is then told through OnEditorChanged. The layout also writes the ends back to the bars, so new
 * values must reach the ends before it runs. Saved state, help and manual pages are gathered from
 * the control first or last and from the graphs in list order, and a graph's place in that list
 * names its saved state.
 */
#include "gui/graphedit/ZGraphEditor.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZOffsetDrawer.h"
#include "gui/controls/ZCornerLayout.h"
#include "gui/graphedit/ZGraphLayerControl.h"
#include "gui/help/ZManualWriter.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZGuiSettings.h"
#include "settings/ZGraphZoom.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr int32_t kZoomButtons = ZZoomScrollBar::kAllButtons;
constexpr double kZoomerMinimumVisible = 1e-8;
constexpr int32_t kBottomSide = 7;  // the corner layout's targets
constexpr int32_t kRightSide = 6;

// Gives "graph0" for index 0. The name depends on position alone, so graphs must be added in the
// same order before loading as before saving to get their own state back.
ZString GraphNodeName(size_t index) {
  ZString name("graph");
  name.Append(FormatInteger(static_cast<int64_t>(index), 10, 0, u' '));
  return name;
}

}  // namespace

void ZGraphEditorBase::Unfold() {
  ZControl::Unfold();
  ZControlNotice notice;
  notice.control = this;
  ExpandEvent.ExecuteImmediately(&notice);
}

void ZGraphEditorBase::AddToManual(ZManualWriter* writer) {
  ZGraphManualNotice notice;
  notice.control = this;
  notice.writer = writer;
  ManualEvent.ExecuteImmediately(&notice);
}

ZGraphEditor::ZGraphEditor(ZControl* parent, const ZString& name) : ZGraphEditorBase(parent, name) {
  ControlType = 5;  // "display"
  // Edges are inclusive, so a right edge of -1 is an empty rectangle until the first layout.
  plot = ZRect{0, 0, -1, -1};
  auto* corners = new ZCornerLayout(*this);
  zoomerX_ = new ZZoomScrollBar(this, ZString("ZoomerX"), 1, 0.0, 1.0, kZoomButtons, kZoomerMinimumVisible);
  zoomerX_->Changed.AddListener(this, &ZGraphEditor::OnZoomerChanged);
  corners->Place(*zoomerX_, kBottomSide);
  zoomerY_ = new ZZoomScrollBar(this, ZString("ZoomerY"), 2, 0.0, 1.0, kZoomButtons, kZoomerMinimumVisible);
  zoomerY_->Changed.AddListener(this, &ZGraphEditor::OnZoomerChanged);
  corners->Place(*zoomerY_, kRightSide);
  PointViewAtZoom();
}

ZGraphEditor::~ZGraphEditor() {
  // The layer controls are children and go with them.
  for (ZGraph* graph : graphs_) {
    // A graph added to another view since then belongs to that view and keeps its links. For the
    // others the layer pointer is cleared, as the control it names is about to be deleted with the
    // children.
    if (graph->view != this) continue;
    graph->layerControl = nullptr;
    graph->view = nullptr;
  }
  graphs_.clear();
  Invalidate();
}

// Copies the pointers, not the values. It has to run again after every Bind, or the view would go
// on reading the old storage.
void ZGraphEditor::PointViewAtZoom() {
  zoomXStart = XStart.value;
  zoomXEnd = XEnd.value;
  zoomYStart = YStart.value;
  zoomYEnd = YEnd.value;
}

void ZGraphEditor::AddGraph(ZGraph* graph, int32_t useGraphRange) {
  graphs_.push_back(graph);
  graph->view = this;
  // The graph is already in the list, so a size of 1 means it is the first; later graphs do not
  // change the ranges.
  if (useGraphRange != 0 && graphs_.size() == 1) graph->GetDefaultRange(XMin, XMax, YMin, YMax);
  // Layer controls only where the software drawer paints.
  if (ZGuiSettings::OpenGLMode.load(std::memory_order_relaxed) == 0 &&
      (graph->flags & ZGraph::kHasLayerControl) != 0 && graph->layerControl == nullptr)
    graph->layerControl = new ZGraphLayerControl(this, graph);
  graph->OnEditorChanged(*this);
  Invalidate();
}

void ZGraphEditor::RemoveGraph(ZGraph* graph) {
  const auto at = std::find(graphs_.begin(), graphs_.end(), graph);
  if (at == graphs_.end()) return;
  if (graph->view == this) {
    graph->view = nullptr;
    ZControl* layer = graph->layerControl;
    // The link is cleared before the delete, so nothing that runs during it can reach the dying
    // control through the graph. The list must not change either, as the iterator is used again
    // for the erase.
    graph->layerControl = nullptr;
    delete layer;
  }
  graphs_.erase(at);
}

void ZGraphEditor::SetXFormatter(ZGraphValueFormatter formatter) {
  // Null is replaced here and in the setters below, so the formatter pointers can be called
  // without a test.
  xFormatter_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetLeftFormatter(ZGraphValueFormatter formatter) {
  leftFormatter_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetRightFormatter(ZGraphValueFormatter formatter) {
  rightFormatter_ = formatter != nullptr ? formatter : &FormatPercentValue;
}

void ZGraphEditor::SetReadoutFormatter(ZGraphPointFormatter formatter) {
  readoutFormatter_ = formatter != nullptr ? formatter : &DefaultReadout;
}

ZString& ZGraphEditor::DefaultReadout(ZString& out, ZGraphEditor& editor, const double* point) {
  editor.FormatX(out, point[0]);
  out.Append(ZString("\n"));
  // Y gets a string of its own because out already holds the X text.
  ZString y;
  out.Append(editor.FormatY(y, point[1]));
  return out;
}

// Turns position and size into start and end, with Y upside down: a Y position of 0.1 and a size
// of 0.3 give YStart 0.6 and YEnd 0.9. Bound ends write straight into the owner's ZGraphZoom.
void ZGraphEditor::TakeZoomFromZoomers() {
  XStart.Set(zoomerX_->Position());
  XEnd.Set(zoomerX_->Position() + zoomerX_->Visible());
  YStart.Set(1.0 - (zoomerY_->Position() + zoomerY_->Visible()));
  YEnd.Set(1.0 - zoomerY_->Position());
}

void ZGraphEditor::NotifyGraphs() {
  // Going by index and rereading the size keeps the loop in range if a graph changes the list
  // while it is called.
  for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->OnEditorChanged(*this);
}

void ZGraphEditor::OnZoomerChanged(ZControlNotice*) {
  // Has to come before the layout, which would otherwise set the bars back to the old ends.
  TakeZoomFromZoomers();
  RecalcLayout();
  NotifyGraphs();
}

// The ends point into zoom afterwards, so it must outlive their use or be replaced by another
// Bind. Its values win over the current ones: the layout at the end sets the enabled bars from
// them.
void ZGraphEditor::BindZoomState(ZGraphZoom& zoom) {
  if (zoomerX_ != nullptr) {
    XStart.Bind(&zoom.MinX);
    XEnd.Bind(&zoom.MaxX);
    zoomerX_->SetLockLink(&zoom.LX, false);
  }
  if (zoomerY_ != nullptr) {
    YStart.Bind(&zoom.MinY);
    YEnd.Bind(&zoom.MaxY);
    zoomerY_->SetLockLink(&zoom.LY, false);
  }
  PointViewAtZoom();
  UpdateVisibleRect();
}

void ZGraphEditor::HideZoomAndLabels() {
  // Clearing the flags is what lasts, since each layout sets the bars' visibility from them again.
  ViewFlags &= static_cast<uint8_t>(~(kZoomX | kZoomY));
  zoomerX_->SetVisible(false);
  zoomerY_->SetVisible(false);
  DecorationFlags &= static_cast<uint8_t>(~kAxisLines);
  ViewFlags &= static_cast<uint8_t>(~(kXLabels | kLeftLabels | kRightLabels));
}

int32_t ZGraphEditor::Scaled(int32_t n) {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->ScaleX(n) : n;
}

// With the default flags and no scaling the margins are left 41, top 5, right 5 and bottom 17.
ZGraphEditor::Margins ZGraphEditor::ComputeMargins() {
  Margins m;
  if ((DecorationFlags & kAxisLines) == 0 && (ViewFlags & (kXLabels | kLeftLabels | kRightLabels)) == 0) return m;
  m.top = 5;
  m.bottom = (ViewFlags & kXLabels) != 0 ? Scaled(12) + 5 : 5;
  m.left = (ViewFlags & kLeftLabels) != 0 ? Scaled(36) + 5 : 5;
  m.right = (ViewFlags & kRightLabels) != 0 ? Scaled(36) + 5 : 5;
  return m;
}

void ZGraphEditor::RecalcLayout() {
  Invalidate();
  UpdatePlotLayout();
}

void ZGraphEditor::UpdatePlotLayout() {
  const ZRect c = ClientRect;
  const Margins m = ComputeMargins();
  // A client area of 0 to 399 by 0 to 299 with the default margins gives a plot from (41, 5) to
  // (394, 282). Nothing is clamped, so a client area smaller than the margins gives a plot whose
  // right edge lies left of its left edge.
  plot = ZRect{c.left + m.left, c.top + m.top, c.right - m.right, c.bottom - m.bottom};
  FrameRect = ZRect{plot.left - 2, plot.top - 2, plot.right + 2, plot.bottom + 2};
  LayerRect = ZRect{plot.left - 2, c.top, c.right, plot.bottom + 2};
  zoomerY_->SetVisible((ViewFlags & kZoomY) != 0);
  zoomerX_->Shown = (ViewFlags & kZoomX) != 0;
  // The inverse of TakeZoomFromZoomers: YStart 0.6 and YEnd 0.9 become position 0.1 and size 0.3.
  if ((ViewFlags & kZoomX) != 0) zoomerX_->SetRange(0.0, 1.0, XStart.Get(), XEnd.Get() - XStart.Get(), false);
  if ((ViewFlags & kZoomY) != 0)
    zoomerY_->SetRange(0.0, 1.0, 1.0 - YEnd.Get(), YEnd.Get() - YStart.Get(), false);
  for (size_t i = 0; i < graphs_.size(); ++i) {
    ZGraph* graph = graphs_[i];
    graph->OnEditorChanged(*this);
    // The inclusive edges need the + 1: 39 to 399 is 361 pixels wide.
    if (graph->layerControl != nullptr)
      graph->layerControl->SetBounds(LayerRect.left, LayerRect.top, LayerRect.right - LayerRect.left + 1,
                                     LayerRect.bottom - LayerRect.top + 1);
  }
}

// The graphs lie over each other in one plot, so the largest counts and not the sum. With the
// defaults, no scaling and no larger graph the result is 106 by 52.
void ZGraphEditor::GetContentSize(int32_t& width, int32_t& height) {
  int32_t w = 0, h = 0;
  for (ZGraph* graph : graphs_) {
    int32_t gw = 0, gh = 0;
    graph->GetMinimalSize(gw, gh, *this);
    w = std::max(w, gw);
    h = std::max(h, gh);
  }
  const Margins m = ComputeMargins();
  width = std::max(XLabelSpacing, w) + m.left + m.right;
  height = std::max(30, h) + m.top + m.bottom;
}

void ZGraphEditor::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  UpdatePlotLayout();
}

void ZGraphEditor::Unfold() {
  ZGraphEditorBase::Unfold();
  for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->OnEditorExpand(*this);
}

void ZGraphEditor::AddToManual(ZManualWriter* writer) {
  // Mode 2 documents the editors without their graphs' sub-windows; the
  // raised depth nests what the graphs write inside the editor's section.
  if (writer != nullptr && ZManualWriter::ManualMode != 2) {
    ++writer->Depth;
    for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->WriteManual(*this, *writer);
    --writer->Depth;
  }
  // Sent in every mode and also for a null writer, after the graphs have written their parts.
  ZGraphEditorBase::AddToManual(writer);
}

bool ZGraphEditor::SaveState(ZDataNode& node) {
  bool wrote = ZControl::SaveState(node);
  for (size_t i = 0; i < graphs_.size(); ++i) {
    ZDataNode* sub = node.ProvideSubItem(GraphNodeName(i));
    // The call stands first in the test, so each graph is saved even when something was written
    // before it.
    if (graphs_[i]->SaveState(*sub)) wrote = true;
  }
  return wrote;
}

void ZGraphEditor::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  for (size_t i = 0; i < graphs_.size(); ++i) {
    if (ZDataNode* sub = node.FindSubItem(GraphNodeName(i))) graphs_[i]->LoadState(*sub);
  }
  // The ends are not stored by this method, so they are taken from the bars once the base class
  // has loaded.
  TakeZoomFromZoomers();
  RecalcLayout();
  NotifyGraphs();
}

void ZGraphEditor::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Graph editor")));
  node.SetAttribute(ZHashedName("control"), ZVariant(ZString("Graph editor will show and edit one or more graphs.")));
  const auto item = [&](const char* text) { node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(text)); };
  if ((ViewFlags & (kZoomX | kZoomY)) != 0)
    item("<control>Zoomers</control> below and on the right control the zoom amount and position of the view.");
  if ((ViewFlags & (kZoomX | kZoomY)) == (kZoomX | kZoomY)) {
    item("<control>Mouse wheel</control> zooms in or out. Hold Shift to move the view horizontally or Ctrl to move "
         "it vertically without zooming. Alt + right button double click zooms in, Alt + left button double click "
         "zooms out. The keyboard numbers 0 to 9 set the zoom level quickly.");
    item("<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the selected "
         "rectangle if possible.");
    item("<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This is "
         "not possible when zoomed all the way out as there is nothing to scroll.");
  }
  ZString joined;
  for (ZGraph* graph : graphs_) {
    if (!graph->IsVisible()) continue;
    // A scratch node for each graph keeps its attributes from overwriting the editor's own, which
    // use the same names.
    ZDataNode helpNode(ZString("help"));
    ZDataNode* help = &helpNode;
    graph->ExportHelpInfo(*help);
    const ZString name = help->GetAttributeText(ZHashedName("controlname"), ZString());
    if (!name.IsEmpty()) {
      joined.Append(ZString("<header1>"));
      joined.Append(name);
      joined.Append(ZString("</header1>"));
      joined.Append(help->GetAttributeText(ZHashedName("control"), ZString()));
      for (ZDataNode* sub = help->SubItems().First(); sub != nullptr; sub = sub->Next()) {
        if (!(sub->Name() == "controlitem")) continue;
        joined.Append(ZString("<li>"));
        joined.Append(sub->Value().GetString());
        joined.Append(ZString("</li>"));
      }
    }
  }
  if (!joined.IsEmpty()) {
    // The graphs' text is added after any info the node already has, so that text is kept.
    ZString info = node.GetAttributeText(ZHashedName("info"), ZString());
    info.Append(joined);
    node.SetAttribute(ZHashedName("info"), ZVariant(info));
  }
}
