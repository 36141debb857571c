/*
 * Connects a meter to its place in a time graph: readouts, the maximum-value choice, its menu
 * entry and its settings. A missing meter is allowed throughout and gives empty text, a fixed
 * number or no action. ZTimeGraphSource adds the channel bands, which SetChannelLevels fills
 * through atomics for the display to read, and an optional companion that receives text and layout
 * updates.
 */
#include "params/ZTimeGraphItem.h"

#include "gui/ZPopupMenu.h"
#include "gui/ZStdIconTable.h"
#include "params/ZLevelMeter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace {

const ZHashedName kDisplayMaximumKey("DisplayMaximum");

}  // namespace

ZTimeGraphItem::ZTimeGraphItem(const ZString& name) : name_(name) {}

ZTimeGraphItem::~ZTimeGraphItem() = default;

void ZTimeGraphItem::ResetMeter() {
  if (meter_ != nullptr) meter_->Reset();
}

void ZTimeGraphItem::ValueText(ZString& out, double value, bool withUnit) const {
  if (meter_ != nullptr) {
    meter_->ValueText(out, value, withUnit);
  } else {
    out = ZString();
  }
}

void ZTimeGraphItem::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (meter_ != nullptr && meter_->HasSettings(context)) {
    // Only the two low flag bits pass to the meter's own context: flags 0x07 arrive as 0x03. The
    // sub-item is requested only for a meter with settings.
    const ZStoreContext inner{static_cast<uint8_t>(context.flags & 0x03), node.ProvideSubItem("Source")};
    meter_->StoreSettings(inner);
  }
  if (context.IsSaving()) {
    // Written only when it differs from the default; on loading, a missing key therefore restores
    // that default.
    if (displayMaximum_ != defaultDisplayMaximum_)
      node.SetAttribute(kDisplayMaximumKey, ZVariant(static_cast<int8_t>(displayMaximum_)));
  } else {
    displayMaximum_ = node.HasAttribute(kDisplayMaximumKey) ? node.GetAttribute().GetBool() : defaultDisplayMaximum_;
  }
}

void ZTimeGraphItem::FillContextMenu(ZPopupMenu& menu) {
  // The entry appears only when the meter offers a maximum.
  if (meter_ == nullptr || !meter_->OffersMaximum()) return;
  menu.AddDescribedItem("Maximum value", "Displays maximum value instead of current temporary maximum",
                        displayMaximum_ ? ZStdIconTable::kCheckBoxOn : ZStdIconTable::kCheckBoxOff,
                        kMaximumValueCommand);
}

bool ZTimeGraphItem::HandleMenuCommand(ZPopupMenu& /*menu*/, int64_t id) {
  // False tells the caller that the command belongs to someone else; true means the choice was
  // toggled.
  if (id != kMaximumValueCommand) return false;
  displayMaximum_ = !displayMaximum_;
  return true;
}

void ZTimeGraphItem::RequestContextMenu(ZPopupMenuParent* control) {
  // The request is a local object, valid only during the immediate call, so handlers must not keep
  // its address.
  ZContextMenuRequest request{nullptr, this, control};
  OnContextMenu.ExecuteImmediately(&request);
}

double ZTimeGraphSource::ReadoutValue() const {
  if (Meter() == nullptr) return 0.0;
  return DisplaysMaximum() ? Meter()->Maximum() : Meter()->ReadoutLevel();
}

double ZTimeGraphSource::ChannelReadoutValue(int32_t channel) const {
  // No meter gives -1 here, while ReadoutValue gives 0, so callers must treat the two differently.
  if (Meter() == nullptr) return -1.0;
  return DisplaysMaximum() ? Meter()->ChannelMaximum(channel) : Meter()->ChannelReadout(channel);
}

ZTimeGraphSource::~ZTimeGraphSource() = default;

void ZTimeGraphSource::UpdateTexts() {
  if (companion_ != nullptr) companion_->UpdateTexts(*this);
}

void ZTimeGraphSource::UpdateLayout() {
  if (companion_ != nullptr) companion_->UpdateLayout(*this);
}

void ZTimeGraphSource::SetCompanion(std::unique_ptr<ZTimeGraphSourceCompanion> companion) {
  // The previous companion is destroyed here, then the new one lays itself out at once; a null
  // companion simply removes it.
  companion_ = std::move(companion);
  UpdateLayout();
}

// Rebuilds both arrays with equal length, so one index and one bounds check serve a bar and its
// peak marker. Existing bands are destroyed, so pointers to them end here. No lock is taken; the
// call must not overlap SetChannelLevels.
void ZTimeGraphSource::BuildChannels(int32_t count) {
  bars_.clear();
  peaks_.clear();
  for (int32_t i = 0; i < count; ++i) {
    bars_.push_back(std::make_unique<ZMeterBand>());
    peaks_.push_back(std::make_unique<ZMeterBand>());
  }
}

void ZTimeGraphSource::SetChannelLevels(int32_t index, double level, double peak) {
  // A caller with more channels than were built writes nothing: one compare
  // keeps the audio thread inside the arrays.
  if (index < 0 || index >= static_cast<int32_t>(bars_.size())) return;
  ZMeterBand& bar = *bars_[static_cast<size_t>(index)];
  ZMeterBand& marker = *peaks_[static_cast<size_t>(index)];
  // Loaded once so that the bar and its marker get the same boundary even if it changes meanwhile.
  const double boundary = ColourBoundary.load(std::memory_order_relaxed);
  bar.boundary.store(boundary, std::memory_order_relaxed);
  marker.boundary.store(boundary, std::memory_order_relaxed);
  // The bar moves only its end. The marker moves both edges, from peak to peak plus
  // kPeakMarkerWidth, so its width stays constant.
  ZMeterBand::Set(bar.end, bar.endChanged, level);
  ZMeterBand::Set(marker.start, marker.startChanged, peak);
  ZMeterBand::Set(marker.end, marker.endChanged, peak + kPeakMarkerWidth);
}
