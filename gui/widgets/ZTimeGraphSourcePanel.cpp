/*
 * Builds and feeds the control panel of one meter readout. BuildPanel creates the controls once
 * and ties each display's bars to the readout's bands; after that UpdateTexts writes levels into
 * those bands through SetChannelValues and asks for repaints, and UpdateLayout only shows, hides
 * and resizes what exists. The bars belong to this object and the controls to the panel, so either
 * side may go first: the destructor detaches the bars, and OnPanelDestroyed forgets the controls.
 */
#include "gui/widgets/ZTimeGraphSourcePanel.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZMeters.h"
#include "gui/widgets/ZTextWindow.h"
#include "params/ZChannelLevelMeter.h"

namespace {

constexpr int32_t kButtonHeight = 16;
// Layout ratio per shown channel along the displays, and its least value.
constexpr int32_t kRatioPerChannel = 50;
constexpr int32_t kLeastRatio = 100;

template <class Bar>
void Prepare(std::vector<std::unique_ptr<Bar>>& bars, size_t count) {
  // Bars that exist already are kept, so a panel built a second time reuses them. Each bar has its
  // own allocation, so the plain pointers the displays hold stay valid when the vector moves its
  // elements.
  bars.resize(count);
  for (auto& bar : bars)
    if (bar == nullptr) bar = std::make_unique<Bar>();
}

}  // namespace

ZTimeGraphSourcePanel::ZTimeGraphSourcePanel(ZMeters& meters, ZTimeGraphSource& source)
    : meters_(meters), source_(source) {}

ZTimeGraphSourcePanel::~ZTimeGraphSourcePanel() {
  // Without a panel there are no displays left that could hold the bars.
  if (panel_ == nullptr) return;
  // The displays paint the bars about to go: take them off first.
  for (ZTextWindow* display : displays_) {
    for (auto* bars : {&valueBars_, &peakBars_})
      for (auto& bar : *bars) display->RemoveItem(bar.get());
    for (auto* bars : {&valueBars3_, &peakBars3_})
      for (auto& bar : *bars) display->RemoveItem(bar.get());
  }
  // Disconnected before the deletion, so that the panel's end does not call back into
  // OnPanelDestroyed while this object is being destroyed.
  panel_->Destroyed.DisconnectReceiver(this);
  delete panel_;
}

int32_t ZTimeGraphSourcePanel::HistoryChannels(const ZTimeGraphSource& source) {
  const ZLevelMeter* meter = source.Meter();
  if (meter == nullptr) return 0;
  if (dynamic_cast<const ZChannelLevelMeter*>(meter) == nullptr) return 1;
  // A meter not set up yet gets the graph's channels with its set-up.
  return std::max(meter->ChannelCount() > 0 ? meter->ChannelCount() : source.ChannelCount(), 1);
}

bool ZTimeGraphSourcePanel::Horizontal() const { return (meters_.PanelFlags() & ZMeters::kPanelHorizontal) != 0; }

ZControl* ZTimeGraphSourcePanel::CreateControl(ZControl* parent) {
  // While a panel exists it is returned as it is and the parent is not looked at. Once that panel
  // was destroyed, the next call builds a new one.
  if (panel_ != nullptr) return panel_;
  panel_ = new ZPanel(parent, source_.Name(), false);
  panel_->Destroyed.AddListener(this, &ZTimeGraphSourcePanel::OnPanelDestroyed);
  BuildPanel();
  // Comes after BuildPanel, since it sets the visibility of the displays made there.
  UpdateLayout(source_);
  return panel_;
}

void ZTimeGraphSourcePanel::BuildPanel() {
  const uint8_t flags = meters_.PanelFlags();
  const bool horizontal = Horizontal();
  const int32_t channels = HistoryChannels(source_);

  if (!source_.Name().IsEmpty()) {
    auto* caption = new ZStatic(panel_, ZString("name"), ZControlContentRef::FromString(source_.Name(), 24));
    ZSideLayout* side = nullptr;
    if (horizontal) {
      caption->MinimalClientSize.cx = meters_.LabelWidth();
      caption->MinimalWidth = meters_.LabelWidth();
      side = new ZSideLayout(*panel_, ZSideLayout::kLeft);
    } else {
      side = new ZSideLayout(*panel_, ZSideLayout::kTop);
    }
    side->AddControl(*caption);
  }

  // A meter of one channel gets this button even when channel buttons are asked for, because a
  // single display gets no button of its own below.
  if ((flags & ZMeters::kPanelContentButton) != 0 &&
      (channels == 1 || (flags & ZMeters::kPanelChannelButtons) == 0)) {
    contentButton_ = new ZButton(panel_, ZString("Content"), ZControlContentRef::FromString(ZString(" "), 24));
    contentButton_->MinimalClientSize = ZSize{meters_.ButtonSize(), kButtonHeight};
    if (!horizontal) {
      contentButton_->LayoutRatioX = 100;
      contentButton_->LayoutRatioY = 0;
    }
    contentButton_->ClickEvent.AddListener(this, &ZTimeGraphSourcePanel::OnButtonClick);
    contentButton_->Changed.AddListener(this, &ZTimeGraphSourcePanel::OnControlChanged);
    auto* side = new ZSideLayout(*panel_, horizontal ? ZSideLayout::kRight : ZSideLayout::kBottom);
    side->AddControl(*contentButton_);
  }

  // The displays run across their bars: one below the other for horizontal
  // bars, side by side for vertical ones.
  auto* stack = new ZStackLayout(*panel_, horizontal ? ZStackLayout::kVertical : ZStackLayout::kHorizontal);
  // A meter with several channels gets displays up to the limit at once, the surplus hidden. A
  // changed channel count then only switches visibility and needs no rebuild. With a limit of 8
  // and 2 channels, 8 displays exist and 2 show.
  const size_t count = channels == 1 ? 1 : static_cast<size_t>(meters_.ChannelLimit());
  displays_.reserve(count);
  if (twoZoneBars) Prepare(valueBars_, count), Prepare(peakBars_, count);
  if (threeZoneBars) Prepare(valueBars3_, count), Prepare(peakBars3_, count);
  // The readout's channel bands are what the displays paint: its level
  // setter fills them, the bars read them at each paint.
  source_.BuildChannels(static_cast<int32_t>(count));
  const bool channelButtons = count > 1 && (flags & ZMeters::kPanelChannelButtons) != 0;
  for (size_t u = 0; u < count; ++u) {
    ZString name("Channel");
    name.Append(ZString(std::to_string(u).c_str()));
    auto* display =
        new ZTextWindow(panel_, name, channelButtons, horizontal, meters_.Element(), meters_.ButtonSize(), kButtonHeight);
    // A fixed direction, not 0: the display would otherwise choose by its own proportions, which
    // change with the window.
    display->orientation = horizontal ? 1 : 2;
    if (channelButtons) display->Clicked.AddListener(this, &ZTimeGraphSourcePanel::OnButtonClick);
    display->Changed.AddListener(this, &ZTimeGraphSourcePanel::OnControlChanged);
    stack->AddControl(*display);
    display->SetVisible(static_cast<int32_t>(u) < source_.ChannelCount());
    const auto index = static_cast<int32_t>(u);
    if (twoZoneBars) {
      // The bar keeps the band's address and reads it at each paint, so BuildChannels must have
      // run for this index before.
      valueBars_[u]->band = &source_.Bar(index);
      peakBars_[u]->band = &source_.Peak(index);
      display->AddItem(valueBars_[u].get());
      // Added after the value bar, so that the peak marker is painted over it.
      display->AddItem(peakBars_[u].get());
    }
    if (threeZoneBars) {
      valueBars3_[u]->band = &source_.Bar(index);
      peakBars3_[u]->band = &source_.Peak(index);
      display->AddItem(valueBars3_[u].get());
      display->AddItem(peakBars3_[u].get());
    }
    displays_.push_back(display);
  }
}

void ZTimeGraphSourcePanel::OnButtonClick(ZControlNotice* notice) {
  (void)notice;
  // Ctrl is read from the panel at the moment of the click; without a panel the click counts as a
  // plain one.
  OnContentClick(panel_ != nullptr && (panel_->GetKeyModifiers() & ZControlEvent::kControlKey) != 0);
}

void ZTimeGraphSourcePanel::OnContentClick(bool ctrl) {
  if (!ctrl) {
    meters_.Reset();
  } else {
    source_.ResetMeter();
  }
}

void ZTimeGraphSourcePanel::OnControlChanged(ZControlNotice* notice) { Changed.ExecuteImmediately(notice); }

void ZTimeGraphSourcePanel::OnPanelDestroyed(ZControlNotice* notice) {
  (void)notice;
  // The view went first: its children with it.
  panel_ = nullptr;
  // These controls went with the panel. Emptied here, so that UpdateTexts and SetChannelValues do
  // not reach for them; the bars stay for a later CreateControl.
  contentButton_ = nullptr;
  displays_.clear();
}

void ZTimeGraphSourcePanel::UpdateLayout(ZTimeGraphSource& source) {
  if (panel_ == nullptr) return;
  // Remembered for UpdateTexts, which asks for a new layout when either differs. Without a panel
  // nothing is recorded, and CreateControl lays out anyway.
  laidOutChannels_ = source.ChannelCount();
  laidOutAvailable_ = source.IsEnabled();
  panel_->SetVisible(source.IsEnabled());
  const int32_t shown = std::min(HistoryChannels(source), source.ChannelCount());
  // One or two shown channels give 100, six give 300.
  const int32_t ratio = std::max(kRatioPerChannel * shown, kLeastRatio);
  if (Horizontal()) {
    panel_->LayoutRatioY = ratio;
  } else {
    panel_->LayoutRatioX = ratio;
  }
  for (size_t i = 0; i < displays_.size(); ++i) displays_[i]->SetVisible(static_cast<int32_t>(i) < source.ChannelCount());
}

void ZTimeGraphSourcePanel::SetChannelValues(int32_t channel, double value, double peak) {
  if (channel < 0) return;
  const auto at = static_cast<size_t>(channel);
  // The level bar 0..value and the marker peak..peak + 1e-5 in the
  // readout's bands, split at its colour boundary (the two-zone bars take
  // it from the bands as they paint).
  source_.SetChannelLevels(channel, value, peak);
  // The three-zone bars take their limits from zoneLimits on each call, so a changed limit shows
  // with the next values.
  if (threeZoneBars && at < valueBars3_.size()) {
    for (ZThreeZoneLevelBar* bar : {valueBars3_[at].get(), peakBars3_[at].get()}) {
      bar->thresholds[0] = zoneLimits[0];
      bar->thresholds[1] = zoneLimits[1];
    }
  }
  // The levels above are stored even when no display exists for the channel; only the repaint
  // needs one.
  if (at < displays_.size()) displays_[at]->Invalidate();
}

void ZTimeGraphSourcePanel::UpdateTexts(ZTimeGraphSource& source) {
  // Layout first, so that the values below go to displays whose visibility fits the present
  // channel count.
  if (source.ChannelCount() != laidOutChannels_ || source.IsEnabled() != laidOutAvailable_) UpdateLayout(source);
  const ZLevelMeter* meter = source.Meter();
  const int32_t n = HistoryChannels(source);
  if (n < 1 || meter == nullptr) return;
  const uint8_t flags = meters_.PanelFlags();
  const bool withUnit = (flags & ZMeters::kPanelAlternativeForm) == 0;
  // A meter of one channel shows its overall level and held maximum in display 0; with more
  // channels the loop below takes them per channel.
  if (n == 1) SetChannelValues(0, meter->ToDisplay(meter->Level()), meter->ToDisplay(meter->HoldLevel()));
  if (contentButton_ != nullptr && (flags & ZMeters::kPanelContentButton) != 0) {
    ZString text;
    source.ValueText(text, source.ReadoutValue(), withUnit);
    contentButton_->SetContent(ZControlContentRef::FromString(text, 24));
  }
  if (n < 2) return;
  for (size_t i = 0; i < displays_.size(); ++i) {
    const auto c = static_cast<int32_t>(i);
    SetChannelValues(c, meter->ToDisplay(meter->ChannelLevel(c)), meter->ToDisplay(meter->ChannelHold(c)));
    if ((flags & ZMeters::kPanelChannelButtons) != 0 && displays_[i]->TextButton() != nullptr) {
      ZString text;
      source.ValueText(text, source.ChannelReadoutValue(c), withUnit);
      displays_[i]->TextButton()->SetContent(ZControlContentRef::FromString(text, 24));
    }
  }
}
