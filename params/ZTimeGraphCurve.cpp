/*
 * Feeds meter histories to a graph view and keeps the curve's appearance in the settings.
 * AttachToView connects the history arrays to the graph once; each Refresh then sizes the meter's
 * history, copies it into those arrays and unrolls it. The arrays are members of the curve, so the
 * curve must outlive the view's use of its graph.
 */
#include "params/ZTimeGraphCurve.h"

#include <cmath>

#include "core/ZColorText.h"
#include "gui/ZGraphView.h"
#include "gui/ZTimeGraph.h"
#include "params/ZLevelMeter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace {

const ZHashedName kVisibleKey("Visible");
const ZHashedName kAlphaKey("Alpha");
const ZHashedName kColorKey("Color");

}  // namespace

ZTimeGraphCurve::~ZTimeGraphCurve() = default;

void ZTimeGraphCurve::ResetMeter() {
  if (Meter() != nullptr) Meter()->ClearHistory();
}

// The node is used unchecked, so the context must carry one.
void ZTimeGraphCurve::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (visible_ != defaultVisible_) node.SetAttribute(kVisibleKey, ZVariant(static_cast<int8_t>(visible_)));
    // Alpha is compared with a tolerance; visibility and colour are compared exactly.
    if (std::fabs(alpha - defaultAlpha) >= 1e-10f) node.SetAttribute(kAlphaKey, ZVariant(alpha));
    if (colorStored && color != defaultColor) node.SetAttribute(kColorKey, ZVariant(ZColor::ToText(color)));
    return;
  }
  visible_ = node.HasAttribute(kVisibleKey) ? node.GetAttribute().GetBool() : defaultVisible_;
  alpha = node.HasAttribute(kAlphaKey) ? node.GetAttribute().GetFloat() : defaultAlpha;
  // When the colour is not stored, loading leaves the current colour alone and does not reset it
  // to the default.
  if (colorStored) color = node.HasAttribute(kColorKey) ? ZColor::FromText(node.GetAttribute().GetText()) : defaultColor;
}

void ZTimeGraphCurve::Refresh(int32_t length) {
  if (Meter() != nullptr) Meter()->SetHistoryLength(length);
}

ZLevelCurve::~ZLevelCurve() = default;

void ZLevelCurve::UpdateAppearance() {
  if (Owner() != nullptr) Owner()->CopyCurveAppearance(*this, graph_);
}

void ZLevelCurve::AttachToView(ZGraphView& view) {
  graph_.SetSource(0, &history_);
  view.AddGraph(&graph_, 1);
}

void ZLevelCurve::Refresh(int32_t length) {
  // Checked here as well as in the base, because the copy below uses the meter directly.
  if (Meter() == nullptr) return;
  ZTimeGraphCurve::Refresh(length);
  // The ring start goes along with the copy because the array arrives in storage order; Unroll
  // needs it to put the oldest value first.
  Meter()->CopyHistory(history_, graph_.RingStart(0));
  graph_.Unroll();
}

ZLevelBandCurve::~ZLevelBandCurve() = default;

// Adds the second source and band drawing first; the base then sets source 0 and hands over the
// graph.
void ZLevelBandCurve::AttachToView(ZGraphView& view) {
  graph_.SetSource(1, &secondHistory_);
  graph_.SetBand(true);
  ZLevelCurve::AttachToView(view);
}

void ZLevelBandCurve::Refresh(int32_t length) {
  if (Meter() == nullptr) return;
  // Calls the root curve's Refresh, skipping ZLevelCurve's, which would copy and unroll a single
  // history first.
  ZTimeGraphCurve::Refresh(length);
  Meter()->CopyHistoryOf(0, history_, graph_.RingStart(0));
  Meter()->CopyHistoryOf(1, secondHistory_, graph_.RingStart(1));
  graph_.Unroll();
}
