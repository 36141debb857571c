// The panel of a meter readout in the meters' view: its displays and
// "Content" button by channel count and flags, the layout ratio along the
// displays, hidden displays beyond the channel count, the reset by click
// with and without Ctrl, and the bars a channel's values set.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZMeters.h"
#include "gui/widgets/ZTextWindow.h"
#include "gui/widgets/ZTimeGraphSourcePanel.h"
#include "params/ZChannelLevelMeter.h"

namespace source_panel_test {

constexpr double kRate = 48000.0;

// Meters with a view, one decibel readout per meter, set up for channels.
struct Rig {
  explicit Rig(uint8_t flags = ZMeters::kPanelContentButton) {
    new ZStackLayout(view, ZStackLayout::kVertical);
    meters.SetPanelFlags(flags);
    meters.SetNormalView(&view);
    meters.SetGuiBuilt(true);
  }
  ZTimeGraphSource* Add(const char* name, int32_t channels) {
    auto* meter = new ZDecibelLevelMeter();
    meter->Setup(channels, kRate);
    auto* readout = new ZTimeGraphSource(ZString(name));
    readout->SetMeter(meter);
    meters.AddMeter(meter);
    meters.AddReadout(readout);
    return readout;
  }
  static ZTimeGraphSourcePanel& Panel(ZTimeGraphSource& readout) {
    return *dynamic_cast<ZTimeGraphSourcePanel*>(readout.Companion());
  }
  // Half a second of a full-scale block on every channel of the meter.
  static void Feed(ZTimeGraphSource& readout, float level) {
    ZLevelMeter& meter = *readout.Meter();
    std::vector<float> block(480, level);
    std::vector<const float*> channels(static_cast<size_t>(meter.ChannelCount()), block.data());
    for (int i = 0; i < 50; ++i) meter.Feed(channels.data(), 480, meter.ChannelCount());
  }

  ZControl view;
  ZMeters meters;
};

TEST(ZTimeGraphSourcePanel, DisplaysAndButtonFollowTheChannelsAndFlags) {
  struct Case {
    uint8_t flags;
    int32_t channels;
    size_t displays;
    bool button;
    int32_t ratio;
  } const cases[] = {
      {ZMeters::kPanelContentButton, 1, 1, true, 100},
      // One channel keeps the button even with per-channel buttons.
      {ZMeters::kPanelContentButton | ZMeters::kPanelChannelButtons, 1, 1, true, 100},
      {ZMeters::kPanelContentButton | ZMeters::kPanelChannelButtons, 3, 8, false, 150},
      {ZMeters::kPanelContentButton, 3, 8, true, 150},
      {0, 2, 8, false, 100},
  };
  for (const Case& c : cases) {
    Rig rig(c.flags);
    rig.meters.SetChannels(c.channels, kRate);
    ZTimeGraphSource& readout = *rig.Add("Gain", c.channels);
    ZTimeGraphSourcePanel& panel = Rig::Panel(readout);
    ASSERT_NE(panel.Panel(), nullptr);
    EXPECT_EQ(panel.Panel()->Parent(), &rig.view);
    EXPECT_EQ(panel.ChannelDisplays().size(), c.displays) << int(c.flags) << " " << c.channels;
    EXPECT_EQ(panel.ContentButton() != nullptr, c.button) << int(c.flags) << " " << c.channels;
    if (panel.ContentButton() != nullptr) {
      EXPECT_EQ(panel.ContentButton()->Name(), ZString("Content"));
    }
    EXPECT_EQ(panel.Panel()->LayoutRatioX, c.ratio) << int(c.flags) << " " << c.channels;
    // Displays beyond the channel count exist but stay hidden.
    for (size_t i = 0; i < panel.ChannelDisplays().size(); ++i) {
      ZTextWindow* display = panel.ChannelDisplays()[i];
      EXPECT_EQ(display->Name(), ZString(("Channel" + std::to_string(i)).c_str()));
      EXPECT_EQ(display->Shown, static_cast<int32_t>(i) < c.channels) << i;
      EXPECT_EQ(display->TextButton() != nullptr, (c.flags & ZMeters::kPanelChannelButtons) != 0 && c.displays > 1);
    }
  }
  // Arranged horizontally the ratio goes to the height.
  Rig rig(ZMeters::kPanelContentButton | ZMeters::kPanelHorizontal);
  rig.meters.SetChannels(3, kRate);
  ZTimeGraphSourcePanel& panel = Rig::Panel(*rig.Add("Gain", 3));
  EXPECT_EQ(panel.Panel()->LayoutRatioY, 150);
  EXPECT_EQ(panel.ChannelDisplays()[0]->orientation, 1);
  // Fewer channels hide displays at once; a count changed by a set-up
  // elsewhere shows at the next refresh of the texts.
  rig.meters.SetChannels(1, kRate);
  EXPECT_FALSE(panel.ChannelDisplays()[1]->Shown);
  ZTimeGraphSource& readout = *rig.meters.ReadoutAt(0);
  readout.SetChannelCount(2);
  EXPECT_FALSE(panel.ChannelDisplays()[1]->Shown);
  readout.UpdateTexts();
  EXPECT_TRUE(panel.ChannelDisplays()[1]->Shown);
  // A readout that is not available hides its panel.
  readout.SetEnabled(false);
  readout.UpdateTexts();
  EXPECT_FALSE(panel.Panel()->Shown);
}

TEST(ZTimeGraphSourcePanel, AClickResetsEveryMeterAndCtrlOnlyItsOwn) {
  Rig rig;
  rig.meters.SetChannels(2, kRate);
  ZTimeGraphSource& gain = *rig.Add("Gain", 2);
  ZTimeGraphSource& level = *rig.Add("Level", 2);
  const double floor = gain.Meter()->ChannelHold(0);
  for (bool ctrl : {true, false}) {
    Rig::Feed(gain, 1.0f);
    Rig::Feed(level, 1.0f);
    ASSERT_GT(gain.Meter()->ChannelHold(0), floor);
    Rig::Panel(gain).OnContentClick(ctrl);
    EXPECT_EQ(gain.Meter()->ChannelHold(0), floor) << ctrl;
    EXPECT_EQ(level.Meter()->ChannelHold(0) == floor, !ctrl) << ctrl;
  }
}

TEST(ZTimeGraphSourcePanel, ChannelValuesSetTheBarsAndThePeakMarker) {
  Rig rig;
  rig.meters.SetChannels(2, kRate);
  ZTimeGraphSource& gain = *rig.Add("Gain", 2);
  ZTimeGraphSourcePanel& panel = Rig::Panel(gain);
  panel.threeZoneBars = false;
  panel.SetChannelValues(1, 0.25, 0.75);
  panel.ValueBar(1).Update();
  panel.PeakBar(1).Update();
  EXPECT_DOUBLE_EQ(panel.ValueBar(1).threshold, 8.0 / 9.0);
  EXPECT_DOUBLE_EQ(panel.PeakBar(1).threshold, 8.0 / 9.0);
  EXPECT_EQ(panel.ValueBar(1).low, 0.0);
  EXPECT_EQ(panel.ValueBar(1).high, 0.25);
  EXPECT_EQ(panel.PeakBar(1).low, 0.75);
  EXPECT_DOUBLE_EQ(panel.PeakBar(1).high, 0.75 + 1e-5);
  // The bars are the displays' items, the value bar first.
  ASSERT_EQ(panel.ChannelDisplays()[1]->Items().size(), 2u);
  EXPECT_EQ(panel.ChannelDisplays()[1]->Items()[0], &panel.ValueBar(1));

  // Each block the meter's levels reach the bars and its maximum the
  // button, as the meter writes it.
  Rig::Feed(gain, 0.5f);
  gain.UpdateTexts();
  panel.ValueBar(0).Update();
  const ZLevelMeter& meter = *gain.Meter();
  EXPECT_DOUBLE_EQ(panel.ValueBar(0).high, meter.ToDisplay(meter.ChannelLevel(0)));
  EXPECT_GT(panel.ValueBar(0).high, 0.5);
  ZString text;
  meter.ValueText(text, gain.ReadoutValue(), true);
  EXPECT_EQ(panel.ContentButton()->GetContent(0, 0, nullptr).GetText(), text);
  EXPECT_EQ(text, ZString("-6.02 dB"));
}

TEST(ZTimeGraphSourcePanel, TheDisplaysPaintTheReadoutsChannelBands) {
  Rig rig;
  rig.meters.SetChannels(2, kRate);
  ZTimeGraphSource& gain = *rig.Add("Gain", 2);
  ZTimeGraphSourcePanel& panel = Rig::Panel(gain);
  EXPECT_EQ(gain.BuiltChannels(), static_cast<int32_t>(panel.ChannelDisplays().size())) << "one band pair a display";
  // The level setter's values (the audio thread's call) are what paints.
  gain.SetChannelLevels(1, 0.3, 0.4);
  panel.ValueBar(1).Update();
  panel.PeakBar(1).Update();
  EXPECT_EQ(panel.ValueBar(1).high, 0.3);
  EXPECT_EQ(panel.PeakBar(1).low, 0.4);
  EXPECT_DOUBLE_EQ(panel.PeakBar(1).high, 0.4 + 1e-5);
  // A boundary changed later (the limiter's 0.5) holds from the next call.
  gain.ColourBoundary = 0.5;
  panel.SetChannelValues(0, 0.7, 0.9);
  const double nan = std::nan("");
  panel.SetChannelValues(0, nan, nan);
  panel.ValueBar(0).Update();
  panel.PeakBar(0).Update();
  EXPECT_EQ(panel.ValueBar(0).threshold, 0.5);
  EXPECT_EQ(panel.PeakBar(0).threshold, 0.5);
  EXPECT_EQ(panel.ValueBar(0).high, 0.7) << "a NaN keeps the bar";
  EXPECT_EQ(panel.PeakBar(0).low, 0.9) << "and the marker";
  panel.SetChannelValues(99, 1.0, 1.0);  // beyond the built channels: nothing
}

TEST(ZTimeGraphSourcePanel, AViewDestroyedFirstLeavesTheReadoutWithoutAPanel) {
  auto view = std::make_unique<ZControl>();
  new ZStackLayout(*view, ZStackLayout::kVertical);
  ZMeters meters;
  meters.SetNormalView(view.get());
  auto* readout = new ZTimeGraphSource(ZString("Gain"));
  meters.AddReadout(readout);
  ASSERT_NE(Rig::Panel(*readout).Panel(), nullptr);
  EXPECT_EQ(view->Children().size(), 2u) << "the panel and its spacer";
  view.reset();
  EXPECT_EQ(Rig::Panel(*readout).Panel(), nullptr);
  readout->UpdateTexts();
  readout->UpdateLayout();
}

}  // namespace source_panel_test
