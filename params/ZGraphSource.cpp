#include "params/ZGraphSource.h"

#include "gui/ZPopupMenu.h"
#include "gui/ZTimeGraph.h"
#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"

namespace {

constexpr int32_t kConstantPiece = 64;

}  // namespace

// --- ZGraphSource

ZGraphSource::~ZGraphSource() {
  ZPopupMenu* menu = menu_;
  menu_ = nullptr;
  delete menu;
  DeleteUnattached();
}

void ZGraphSource::DeleteUnattached() {
  if (attached_) return;
  delete curve_;
  curve_ = nullptr;
  delete meter_;
  meter_ = nullptr;
}

void ZGraphSource::SetColour(ZColor colour) {
  if (!attached_) return;
  curve_->color = colour;
  curve_->defaultColor = colour;
}

void ZGraphSource::SetColourStored(bool stored) {
  if (attached_) curve_->colorStored = stored;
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
  const int32_t filled = count < kConstantPiece ? count : kConstantPiece;
  for (int32_t i = 0; i < filled; ++i) piece[i] = value;
  for (int32_t done = 0; done < count;) {
    const int32_t n = count - done < kConstantPiece ? count - done : kConstantPiece;
    meter_->FeedChannel(channel, piece, n);
    done += n;
  }
}

void ZGraphSource::OnContextMenu(ZContextMenuRequest* request) {
  menuControl_ = request->control;
  if (menuControl_ == nullptr) return;
  ZPopupMenu* menu = menuControl_->CreatePopupMenu();
  delete menu_;
  menu_ = menu;
  if (menu_ == nullptr) return;
  FillContextMenu(*menu_);
  if (menu_->Count() <= 0) return;
  menu_->OnChoice.AddListener(this, &ZGraphSource::OnMenuChoice);
  menu_->Show();
}

void ZGraphSource::OnMenuChoice(ZMenuChoice* choice) {
  if (menu_ == nullptr || choice->sender != menu_) return;
  HandleMenuCommand(*menu_, choice->id, menuControl_);
  ZPopupMenu* menu = menu_;
  menu_ = nullptr;
  delete menu;
}

// --- the decibel and linear sources

ZReadoutGraphSource::~ZReadoutGraphSource() {
  if (!attached_) {
    delete readout_;
    readout_ = nullptr;
  }
}

void ZReadoutGraphSource::Create(const ZString& readoutName, const ZString& curveName) {
  if (!attached_) delete readout_;
  DeleteUnattached();
  attached_ = false;
  graph_ = nullptr;
  meter_ = MakeMeter();
  meter_->SetReadoutCount(2);
  readout_ = new ZTimeGraphSource(readoutName);
  readout_->SetMeter(meter_);
  readout_->OnContextMenu.AddListener(this, &ZReadoutGraphSource::OnContextMenu);
  curve_ = new ZLevelCurve(curveName);
  curve_->SetMeter(meter_);
}

void ZReadoutGraphSource::Attach(ZTimeGraph& graph) {
  if (meter_ == nullptr) return;
  graph.AddMeter(meter_);
  graph.AddReadout(readout_);
  graph.AddCurve(curve_);
  graph_ = &graph;
  attached_ = true;
}

void ZReadoutGraphSource::Forget() {
  attached_ = false;
  graph_ = nullptr;
  meter_ = nullptr;
  readout_ = nullptr;
  curve_ = nullptr;
}

void ZReadoutGraphSource::SetVisible(bool visible) {
  if (!attached_) return;
  readout_->SetVisibleAndDefault(visible);
  curve_->SetVisibleAndDefault(visible);
}

void ZReadoutGraphSource::SetCaption(const ZString& text) {
  if (!attached_) return;
  readout_->SetCaption(text);
  curve_->SetCaption(text);
}

void ZReadoutGraphSource::SetSecondCaption(const ZString& text) {
  if (!attached_) return;
  readout_->SetSecondCaption(text);
  curve_->SetSecondCaption(text);
}

bool ZReadoutGraphSource::FeedWanted() const {
  return attached_ && (graph_->NeedsFeed(*readout_) || graph_->NeedsProcessing(*curve_));
}

void ZReadoutGraphSource::FillContextMenu(ZPopupMenu& menu) {
  if (attached_) readout_->FillContextMenu(menu);
}

bool ZReadoutGraphSource::HandleMenuCommand(ZPopupMenu& menu, int64_t id, ZPopupMenuParent* /*control*/) {
  return attached_ && readout_->HandleMenuCommand(menu, id);
}

void ZReadoutGraphSource::SetEnabled(bool enabled) {
  if (!attached_) return;
  readout_->SetEnabled(enabled);
  curve_->SetEnabled(enabled);
}

ZLevelMeter* ZDecibelGraphSource::MakeMeter() const { return new ZDecibelLevelMeter(); }

ZLevelMeter* ZLinearGraphSource::MakeMeter() const { return new ZLinearLevelMeter(); }

// --- the range source

ZRangeGraphSource::~ZRangeGraphSource() = default;

ZLevelMeter* ZRangeGraphSource::MakeMeter() const { return new ZLevelRangeMeter(); }

void ZRangeGraphSource::Create(const ZString& /*readoutName*/, const ZString& curveName) {
  DeleteUnattached();
  attached_ = false;
  graph_ = nullptr;
  meter_ = MakeMeter();
  meter_->SetReadoutCount(0);
  curve_ = new ZLevelBandCurve(curveName);
  curve_->SetMeter(meter_);
  curve_->fillAlpha = 0.8f;
  curve_->lineAlpha = 1.0f;
  curve_->lineWidth = 1;
  curve_->markerSize = 0;
}

void ZRangeGraphSource::Attach(ZTimeGraph& graph) {
  if (meter_ == nullptr) return;
  graph.AddMeter(meter_);
  graph.AddCurve(curve_);
  graph_ = &graph;
  attached_ = true;
}

void ZRangeGraphSource::Forget() {
  attached_ = false;
  graph_ = nullptr;
  meter_ = nullptr;
  curve_ = nullptr;
}

void ZRangeGraphSource::SetVisible(bool visible) {
  if (attached_) curve_->SetVisibleAndDefault(visible);
}

void ZRangeGraphSource::SetCaption(const ZString& text) {
  if (attached_) curve_->SetCaption(text);
}

void ZRangeGraphSource::SetSecondCaption(const ZString& text) {
  if (attached_) curve_->SetSecondCaption(text);
}

bool ZRangeGraphSource::FeedWanted() const { return attached_ && graph_->NeedsProcessing(*curve_); }

void ZRangeGraphSource::SetEnabled(bool enabled) {
  if (attached_) curve_->SetEnabled(enabled);
}
