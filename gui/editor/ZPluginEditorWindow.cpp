/*
 * Sizes and paints the editor window around a series of background images, whose last image sets
 * the coordinate system for the layout. Controls are registered with rectangles in that image's
 * pixels, and each layout pass scales them by the ratio of window width to image width. The same
 * pass stores the editor size in the plug-in and sets the rectangle that painting later fills. The
 * window may outlive its plug-in: detaching releases everything that refers to the plug-in while
 * it is still there, and the destructor then skips those steps.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "dsp/pitch/ZStringTunerAnalyser.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/windows/ZWindowSystem.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"

namespace plugin_editor_window {

// To nearest, ties to even (the default rounding mode).
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace plugin_editor_window

ZPluginEditor::ZPluginEditor(ZControl* parent, const ZString& name, CustomPlugin& plugin)
    : ZPluginWindow(parent, name, plugin), plugin_(&plugin) {
  SetCaptionType(0);
  NextGUIEvent.AddListener(this, &ZPluginEditor::OnNextGUI);
  // A right click on the background opens the main menu at the next tick.
  RightClicked.AddListener(this, &ZPluginEditor::OnRightClicked);
}

ZPluginEditor::~ZPluginEditor() {
  // The macro controls hold the panel's controls: they forget them before
  // the children go. A detached editor did so while its plug-in was there.
  if (plugin_ != nullptr) {
    for (auto& macro : plugin_->MultiParameterList) macro->ReleaseControls();
    DisconnectGroupSwitches();
  }
  // Placements hold plain pointers to the controls and their scale fields, so they are dropped
  // before the base deletes the children.
  placements_.clear();
}

// The pointer is cleared only after the steps that need the plug-in, and a second call does
// nothing.
void ZPluginEditor::DetachFromPlugin() {
  if (plugin_ == nullptr) return;
  for (auto& macro : plugin_->MultiParameterList) macro->ReleaseControls();
  DisconnectGroupSwitches();
  ForgetPluginIn(*this);
  plugin_ = nullptr;
  ZPluginWindow::DetachFromPlugin();
}

// Walks the whole tree below the control, since preset fields may sit at any depth. A field that
// has forgotten its plug-in no longer asks it to close the folder window when destroyed.
void ZPluginEditor::ForgetPluginIn(const ZControl& control) {
  for (ZControl* child : control.Children()) {
    if (auto* field = dynamic_cast<ZPresetNameControl*>(child)) field->ForgetPlugin();
    ForgetPluginIn(*child);
  }
}

// The series is loaded into a local list first, so a load that throws leaves the old background in
// place.
void ZPluginEditor::LoadBackground(const ZString& name, ZImageRegistry* registry) {
  auto series = std::make_unique<ZImageList>();
  ZImageRegistry::LoadImageSeries(*series, name, registry, ZColorFilter(), ZString());
  background_ = std::move(series);
  if (background_->IsEmpty()) throw ZException(ZString("Main image is not available."));
}

// The rectangle is in reference pixels with right and bottom inclusive. Either both scale pointers
// are given or neither: the layout tests only scaleX before writing through both.
void ZPluginEditor::AddPlacement(ZControl& control, double* scaleX, double* scaleY, const ZRect& layoutRect) {
  placements_.push_back(Placement{&control, scaleX, scaleY, layoutRect});
}

ZSize ZPluginEditor::ReferenceSize() const {
  if (background_->IsEmpty()) return ZSize{0, 0};
  const ZBitmap& reference = background_->At(background_->Count() - 1)->Bitmap();
  return ZSize{reference.Width(), reference.Height()};
}

// With a reference of 800 x 501 and both zooms 0.5 this gives 400 x 250, as 250.5 rounds to the
// even neighbour.
ZSize ZPluginEditor::ZoomedSize() const {
  using plugin_editor_window::Round;
  const ZSize reference = ReferenceSize();
  return ZSize{Round(reference.cx * ZoomX), Round(reference.cy * ZoomY)};
}

double ZPluginEditor::Zoom() const {
  const ZSize reference = ReferenceSize();
  if (reference.cx <= 0) return 1.0;
  ZWindowSystem* system = ZControlWindowSystem();
  const double dpi = system != nullptr ? system->GetDpiScale(*this) : 1.0;
  // Zoom 1 means half the reference width times the DPI scale: a 1600 pixel reference at scale 1.5
  // has zoom 1 when the window is 1200 wide.
  const double zoom = CurrentSize().cx / (reference.cx * 0.5 * dpi);
  return zoom > 0.0 ? zoom : 1.0;
}

void ZPluginEditor::UpdateVisibleRect() {
  using plugin_editor_window::Round;
  const ZSize size = CurrentSize();
  const ZSize reference = ReferenceSize();
  double scale = 1.0;
  if (ZStyles* style = GetStyle()) scale = style->GetScale();
  // Stored free of the style's scale: 1200 pixels at scale 1.5 are kept as 800.
  if (scale > 0.0) {
    plugin_->StoredEditorSize.width = Round(size.cx / scale);
    plugin_->StoredEditorSize.height = Round(size.cy / scale);
  }
  int32_t width = size.cx;
  if (!plugin_->EditorResizable && reference.cx > 0) {
    const ZSize fixed = ZoomedSize();
    SetFixedSize(fixed.cx, fixed.cy);
    // The size read above predates the fixed one, so the controls are scaled from the fixed width.
    width = fixed.cx;
  }
  // The placed controls first, so that the base's pass lays their
  // rectangles out where they now are.
  const double v = reference.cx > 0 ? static_cast<double>(width) / reference.cx : 1.0;
  for (const Placement& p : placements_) {
    // The +1 is for the inclusive edges: left 10 and right 29 span 20 pixels, which at v = 0.5
    // become 10 pixels starting at 5. The width ratio serves both axes, so controls keep their
    // proportions.
    const int32_t w = Round((p.rect.right - p.rect.left + 1) * v);
    const int32_t h = Round((p.rect.bottom - p.rect.top + 1) * v);
    p.control->SetBounds(Round(p.rect.left * v), Round(p.rect.top * v), w, h);
    p.control->SetFixedSize(w, h);
    if (p.scaleX != nullptr) *p.scaleX = *p.scaleY = v;
  }
  ZControl::UpdateVisibleRect();
  const ZSize after = CurrentSize();
  BackgroundRect = ZRect{0, 0, after.cx - 1, after.cy - 1};
}

// The reference's longer side leads and the other follows, rounded down: for 800 x 600 a width of
// 1000 gives height 750, for 600 x 800 a height of 1000 gives width 750. With no reference the
// proposal stands.
void ZPluginEditor::ConstrainSize(int32_t& width, int32_t& height) {
  const ZSize reference = ReferenceSize();
  if (reference.cx <= 0 || reference.cy <= 0) return;
  // In 64 bits: a host's large proposal must not overflow the product.
  if (reference.cx < reference.cy)
    width = static_cast<int32_t>(int64_t{reference.cx} * height / reference.cy);
  else
    height = static_cast<int32_t>(int64_t{reference.cy} * width / reference.cx);
}

void ZPluginEditor::PaintContent(ZControlDrawer& drawer) {
  const ZSize size = CurrentSize();
  if (background_->IsEmpty()) {
    drawer.FillRectangle(ZRect{0, 0, size.cx - 1, size.cy - 1}, ZColor(0xFF000000u), kDrawAlphaBlend);
    return;
  }
  const int32_t w = BackgroundRect.right - BackgroundRect.left + 1;
  ZBitmap& bitmap = ZImageRegistry::GetBitmapForSize(*background_, w, true);
  int32_t rows = 0;
  const ZSize reference = ReferenceSize();
  // BottomStretch counts reference rows and is converted to rows of the chosen bitmap: 40 of 800
  // become 20 in a bitmap 400 high. At least one row remains when the division gives 0.
  if (BottomStretch > 0 && reference.cy > 0) rows = std::max(1, BottomStretch * bitmap.Height() / reference.cy);
  drawer.PaintBitmapFitWidth(BackgroundRect, &bitmap, rows, BottomColor, 255, kDrawCopy);
}
