// What the envelope graph tells the preset system (previews, saving and
// loading an envelope preset), its help and its page of the manual.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace {

// Draws an envelope as a small icon and moves envelopes in and out of preset nodes. ZEnvelopeGraph
// answers the preset system and hands the envelope work to provider_, which takes the envelope
// lock and uses ZEnvelope::Store for reading and writing alike. A preview is read into a temporary
// envelope, so the edited one stays as it is. The help texts and the manual page of the context
// menu are produced here too.
constexpr int32_t kPreviewSize = 48;
constexpr int32_t kPreviewColor = 4;
constexpr int32_t kCurveColor = 1;

// The loading mark on the document's top node while a preset is read
// outside the manager's own apply.
class PresetLoadMark {
 public:
  // Climbs to the root, which carries the mark, and keeps its old flags for the destructor. The
  // const_cast lets a const preset node be marked for a while.
  explicit PresetLoadMark(const ZDataNode& node) : top_(const_cast<ZDataNode*>(&node)) {
    while (top_->Parent() != nullptr) top_ = top_->Parent();
    flags_ = top_->Flags();
    top_->SetFlags(static_cast<uint8_t>(flags_ | ZDataNode::kPresetFlag));
  }
  // Writes back the whole flag byte, so any other change made to the top node's flags while the
  // mark exists is lost.
  ~PresetLoadMark() { top_->SetFlags(flags_); }
  PresetLoadMark(const PresetLoadMark&) = delete;
  PresetLoadMark& operator=(const PresetLoadMark&) = delete;

 private:
  ZDataNode* top_;
  uint8_t flags_ = 0;
};

}  // namespace

// Samples the envelope once per pixel column inside the side borders and joins the samples: a
// width of 48 gives 46 samples at x = 1 to 46. The size test also keeps n at 1 or more for the
// division below.
void PlotEnvelope(const ZEnvelope& envelope, ZDrawer& drawer, int32_t mode, ZColor color) {
  const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
  if (w < 3 || h < 3) return;
  ZEnvelopeCurve curve;
  curve.Compile(envelope, true, true);
  const int32_t n = w - 2;
  std::vector<float> xs(static_cast<size_t>(n)), values(static_cast<size_t>(n));
  // Dividing by n puts the last sample one step short of MaxX: for a range of 0 to 1 and n = 46 it
  // lies at 45/46.
  const double step = (envelope.MaxX - envelope.MinX) / n;
  for (int32_t i = 0; i < n; ++i) xs[static_cast<size_t>(i)] = static_cast<float>(envelope.MinX + i * step);
  curve.EvaluateArray(values.data(), xs.data(), n);
  const double range = envelope.MaxY - envelope.MinY;
  const ZPen pen{color, 1, static_cast<ZDrawMode>(mode)};
  drawer.LineToF();
  for (int32_t i = 0; i < n; ++i) {
    const double v = values[static_cast<size_t>(i)];
    // MaxY lands on y = 0 and MinY on h - 2, so with h = 48 a value halfway up is drawn at 23. A
    // range of zero height cannot be divided by and is drawn along the bottom.
    const double y = (h - 2) * (1.0 - (range != 0.0 ? (v - envelope.MinY) / range : 0.0));
    const ZPointF p{static_cast<float>(i + 1), static_cast<float>(y)};
    if (i == 0) {
      // A run of one point: the line starts there.
      drawer.LineToF(p, p, pen);
    } else {
      drawer.LineToF(p, pen);
    }
  }
  drawer.LineToF();
}

// --- the envelope access

void ZEnvelopeProvider::MakePresetPreview(const ZDataNode& node, ZControlContentRef& content,
                                          const ZControl* control) {
  ZEnvelope* current = GetEnvelope();
  ZLockGuard hold(GetEnvelopeLock(), true, 0);
  ZEnvelope preview;
  // The live envelope only lends its ranges as starting values; without one the preview keeps its
  // defaults.
  if (current != nullptr) {
    preview.MinX = current->MinX;
    preview.MaxX = current->MaxX;
    preview.MinY = current->MinY;
    preview.MaxY = current->MaxY;
  }
  {
    const PresetLoadMark loading(node);
    // Zero flags make Store read from the node; SavePreset passes kSaving for the other direction.
    preview.Store(ZStoreContext{0, const_cast<ZDataNode*>(&node)}, true);
  }
  ZStyles* style = control != nullptr ? control->GetStyle() : nullptr;
  const int32_t w = style != nullptr ? style->ScaleX(kPreviewSize) : kPreviewSize;
  const int32_t h = style != nullptr ? style->ScaleY(kPreviewSize) : kPreviewSize;
  auto bitmap = std::make_shared<ZBitmap>(std::max(w, 1), std::max(h, 1));
  const ZColor back = control != nullptr ? control->GetStyleColor(kPreviewColor) : ZColor(0xFF000000u);
  // The ground takes the style's colour with alpha 0, and the frame about an eighth of the style's
  // alpha: 255 gives 256 / 8 = 32.
  const uint32_t rgb = back.Word() & 0x00FFFFFFu;
  bitmap->Fill(ZColor(rgb));
  bitmap->FrameRectangle(ZRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1},
                         ZColor(rgb | static_cast<uint32_t>((back.Alpha() + 1) / 8) << 24));
  ZDrawerToZBitmap drawer(bitmap.get());
  const ZColor pen = control != nullptr ? control->GetStyleColor(kCurveColor) : ZColor(0xFFFFFFFFu);
  PlotEnvelope(preview, drawer, kDrawOverlay, pen);
  ZControlContent& c = content.Edit();
  // The raw pointer must be taken before the move empties bitmap; ownedImage then keeps the image
  // alive for the icon.
  c.SetIcon(bitmap.get());
  c.ownedImage = std::move(bitmap);
}

void ZEnvelopeProvider::SavePreset(ZDataNode& node) {
  ZEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return;
  ZLockGuard hold(GetEnvelopeLock(), true, 0);
  // The ranges follow Store, so the four attributes end up with the envelope's current values
  // whatever Store wrote under these names.
  envelope->Store(ZStoreContext{ZStoreContext::kSaving, &node}, true);
  // Keys are matched without regard to case: an existing "MinX" keeps its
  // spelling and takes the value.
  node.SetAttribute(ZHashedName("minx"), ZVariant(envelope->MinX));
  node.SetAttribute(ZHashedName("maxx"), ZVariant(envelope->MaxX));
  node.SetAttribute(ZHashedName("miny"), ZVariant(envelope->MinY));
  node.SetAttribute(ZHashedName("maxy"), ZVariant(envelope->MaxY));
}

void ZEnvelopeProvider::LoadPreset(ZDataNode& node) {
  ZEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return;
  {
    // The last lock argument is 1 here, where the envelope is changed, and 0 where it is only
    // read.
    ZLockGuard hold(GetEnvelopeLock(), true, 1);
    envelope->Store(ZStoreContext{0, &node}, true);
  }
  // Comes after the inner block, so that listeners do not run under this hold of the lock.
  NotifyEnvelopeChanged();
}

// --- the graph as preset owner

bool ZEnvelopeGraph::GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) {
  if (!ZPresetOwner::GetPresetCaption(node, content, window))
    content = ZControlContentRef::FromString(ZString(), 24);
  // The list that shows the presets gives the colours when it is a
  // control; else the graph's own view.
  const ZControl* showing = dynamic_cast<const ZControl*>(window);
  // With neither control the preview falls back on black, white and the unscaled size.
  provider_.MakePresetPreview(node, content, showing != nullptr ? showing : PreviewControl);
  return true;
}

bool ZEnvelopeGraph::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                                const ZString& name) {
  // If the info step returns false, no envelope data is written and the save counts as failed.
  if (!EditPresetInfo(node, presetCount, parent, silent, name)) return false;
  provider_.SavePreset(node);
  return true;
}

bool ZEnvelopeGraph::LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
  (void)parent;
  provider_.LoadPreset(node);
  return true;
}

// --- help and manual

void ZEnvelopeGraph::ExportHelpInfo(ZDataNode& help) {
  // A graph that is not interactive sets no controlname, which makes ZGraphEditor::ExportHelpInfo
  // skip it.
  if ((flags & kInteractive) == 0) return;
  help.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Envelope graph")));
  help.SetAttribute(
      ZHashedName("control"),
      ZVariant(ZString(
          "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. An "
          "envelope has a potentially unlimited number of points, connected by several types of curves with "
          "adjustable curvature (drag the dot in the middle of each arc) and the surroundings of each point can also "
          "be automatically smoothed using the smoothness (horizontal pull rod) control. You can also literally draw "
          "the shape in drawing mode (available via the main context menu).")));
  static const char* const kItems[] = {
      "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move "
      "it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can set up its "
      "tension by dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a "
      "<i>smoothing controller</i>, you can drag its size. Hold <control>Shift</control> to drag more precisely. "
      "Hold <control>Ctrl</control> to create a new point and to remove any points above or below.",
      "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
      "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
      "there is a <i>smoothing controller</i>, zero size will be set.",
      "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to the "
      "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
      "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
      "the same as holding Ctrl and dragging using left mouse button.",
      "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, then "
      "all points are modified.",
      "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
  };
  for (const char* item : kItems) help.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(item));
}

// Gives the selected points, or all of them if none is selected: of five points with two selected
// it returns two, with none selected five. The pointers refer to the envelope's own points, so
// they hold just as long as those stay in place. A null envelope gives an empty list.
void ZEnvelopeGraph::CollectAffectedPoints(std::vector<ZEnvelopePoint*>& points) {
  points.clear();
  if (envelope_ == nullptr) return;
  ZLockGuard hold(EnvelopeLock(), true, 0);
  const int32_t n = envelope_->Count();
  for (int32_t i = 0; i < n; ++i)
    if (envelope_->Point(i).HasAny(ZEnvelopePoint::kSelected)) points.push_back(&envelope_->Point(i));
  if (!points.empty()) return;
  for (int32_t i = 0; i < n; ++i) points.push_back(&envelope_->Point(i));
}

void ZEnvelopeGraph::WriteManual(ZGraphView& view, ZManualWriter& writer) {
  // The menu needs a ZGraphEditor; for another kind of view nothing is written.
  auto* editor = dynamic_cast<ZGraphEditor*>(&view);
  if (editor == nullptr) return;
  std::vector<ZEnvelopePoint*> points;
  CollectAffectedPoints(points);
  ZEnvelopeGraphMenu menu(*editor, *this, ZPoint{0, 0}, points, true);
  menu.WriteSubWindowManual(&writer, ZString(), ZString("1"));
}
