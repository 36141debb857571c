/*
 * Builds a meter with its displays, hands them to a time graph, then passes samples and appearance
 * changes on to them. Create calls NewMeter, which gets the meter from the subclass's MakeMeter,
 * and points the displays at that one meter. Attach sets attached_, which decides who deletes the
 * objects and tells the setters and feeds that graph_, meter_ and curve_ can be used without null
 * checks. readout_ can be null even then, as in the range source, so it is tested separately.
 */
#include "params/ZGraphSource.h"

#include "gui/ZPopupMenu.h"
#include "gui/ZTimeGraph.h"
#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"

namespace {

constexpr int32_t kConstantPiece = 64;

}  // namespace

ZGraphSource::~ZGraphSource() {
  // menu_ is cleared before the delete, so anything reached from the menu's destructor finds no
  // current menu; OnMenuChoice uses the same order.
  ZPopupMenu* menu = menu_;
  menu_ = nullptr;
  delete menu;
  DeleteUnattached();
}

void ZGraphSource::DeleteUnattached() {
  if (attached_) return;
  // The meter goes last because Create gave it to the readout and the curve through SetMeter.
  delete readout_;
  readout_ = nullptr;
  delete curve_;
  curve_ = nullptr;
  delete meter_;
  meter_ = nullptr;
}

void ZGraphSource::NewMeter(int32_t readoutCount) {
  DeleteUnattached();
  // Objects that were attached survive DeleteUnattached and stay with their graph; from here on
  // the source just loses track of them. readout_ and curve_ keep their old values until Create
  // overwrites them.
  attached_ = false;
  graph_ = nullptr;
  meter_ = MakeMeter();
  meter_->SetReadoutCount(readoutCount);
}

void ZGraphSource::Attach(ZTimeGraph& graph) {
  if (meter_ == nullptr) return;
  graph.AddMeter(meter_);
  if (readout_ != nullptr) graph.AddReadout(readout_);
  graph.AddCurve(curve_);
  graph_ = &graph;
  attached_ = true;
}

void ZGraphSource::Forget() {
  attached_ = false;
  graph_ = nullptr;
  meter_ = nullptr;
  readout_ = nullptr;
  curve_ = nullptr;
}

void ZGraphSource::SetVisible(bool visible) {
  if (!attached_) return;
  if (readout_ != nullptr) readout_->SetVisibleAndDefault(visible);
  curve_->SetVisibleAndDefault(visible);
}

void ZGraphSource::SetColour(ZColor colour) {
  if (!attached_) return;
  curve_->color = colour;
  curve_->defaultColor = colour;
}

void ZGraphSource::SetColourStored(bool stored) {
  if (attached_) curve_->colorStored = stored;
}

void ZGraphSource::SetCaption(const ZString& text) {
  if (!attached_) return;
  if (readout_ != nullptr) readout_->SetCaption(text);
  curve_->SetCaption(text);
}

void ZGraphSource::SetSecondCaption(const ZString& text) {
  if (!attached_) return;
  if (readout_ != nullptr) readout_->SetSecondCaption(text);
  curve_->SetSecondCaption(text);
}

void ZGraphSource::SetEnabled(bool enabled) {
  if (!attached_) return;
  if (readout_ != nullptr) readout_->SetEnabled(enabled);
  curve_->SetEnabled(enabled);
}

bool ZGraphSource::FeedWanted() const {
  if (!attached_) return false;
  return (readout_ != nullptr && graph_->NeedsFeed(*readout_)) || graph_->NeedsProcessing(*curve_);
}

void ZGraphSource::FeedChannel(int32_t channel, const float* samples, int32_t count) {
  if (FeedWanted()) meter_->FeedChannel(channel, samples, count);
}

void ZGraphSource::Feed(const float* const* channels, int32_t count, int32_t channelCount) {
  if (!FeedWanted()) return;
  const int32_t maximum = graph_->MaximumChannels();
  meter_->Feed(channels, count, channelCount < maximum ? channelCount : maximum);
}

void ZGraphSource::FeedConstant(int32_t channel, float value, int32_t count) {
  if (!FeedWanted()) return;
  float piece[kConstantPiece];
  // A count of 150 goes out as 64, 64 and 22 samples from the same array. With a count of 20 just
  // 20 entries are filled, since no more are read; a count of zero or less feeds nothing.
  const int32_t filled = count < kConstantPiece ? count : kConstantPiece;
  for (int32_t i = 0; i < filled; ++i) piece[i] = value;
  for (int32_t done = 0; done < count;) {
    const int32_t n = count - done < kConstantPiece ? count - done : kConstantPiece;
    meter_->FeedChannel(channel, piece, n);
    done += n;
  }
}

void ZGraphSource::FillContextMenu(ZPopupMenu& menu) {
  if (attached_ && readout_ != nullptr) readout_->FillContextMenu(menu);
}

bool ZGraphSource::HandleMenuCommand(ZPopupMenu& menu, int64_t id, ZPopupMenuParent* /*control*/) {
  return attached_ && readout_ != nullptr && readout_->HandleMenuCommand(menu, id);
}

void ZGraphSource::OnContextMenu(ZContextMenuRequest* request) {
  menuControl_ = request->control;
  if (menuControl_ == nullptr) return;
  ZPopupMenu* menu = menuControl_->CreatePopupMenu();
  delete menu_;
  menu_ = menu;
  if (menu_ == nullptr) return;
  FillContextMenu(*menu_);
  // A menu without entries gets no listener and is not shown, but it stays in menu_ until the next
  // request or the destructor.
  if (menu_->Count() <= 0) return;
  menu_->OnChoice.AddListener(this, &ZGraphSource::OnMenuChoice);
  menu_->Show();
}

void ZGraphSource::OnMenuChoice(ZMenuChoice* choice) {
  // Ignores a choice sent by a menu that a later request has replaced.
  if (menu_ == nullptr || choice->sender != menu_) return;
  HandleMenuCommand(*menu_, choice->id, menuControl_);
  // The delete has to wait until here because HandleMenuCommand works on the menu.
  ZPopupMenu* menu = menu_;
  menu_ = nullptr;
  delete menu;
}

void ZReadoutGraphSource::Create(const ZString& readoutName, const ZString& curveName) {
  NewMeter(2);
  readout_ = new ZTimeGraphSource(readoutName);
  readout_->SetMeter(meter_);
  readout_->OnContextMenu.AddListener(this, &ZReadoutGraphSource::OnContextMenu);
  curve_ = new ZLevelCurve(curveName);
  curve_->SetMeter(meter_);
}

ZLevelMeter* ZDecibelGraphSource::MakeMeter() const { return new ZDecibelLevelMeter(); }

ZLevelMeter* ZLinearGraphSource::MakeMeter() const { return new ZLinearLevelMeter(); }

ZLevelMeter* ZRangeGraphSource::MakeMeter() const { return new ZLevelRangeMeter(); }

void ZRangeGraphSource::Create(const ZString& /*readoutName*/, const ZString& curveName) {
  // No readout is made, so the meter is set to none and readout_ stays null.
  NewMeter(0);
  curve_ = new ZLevelBandCurve(curveName);
  curve_->SetMeter(meter_);
  curve_->fillAlpha = 0.8f;
  curve_->lineAlpha = 1.0f;
  curve_->lineWidth = 1;
  curve_->markerSize = 0;
}
