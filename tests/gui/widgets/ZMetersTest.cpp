#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "dsp/pitch/ZPitchTracker.h"
#include "core/ZValueText.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZOverlayLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/widgets/ZMeters.h"
#include "params/ZLevelMeter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZNodeKeys.h"

namespace {

// A readout and a curve that count the refreshes the meters ask of them.
class CountingReadout : public ZTimeGraphSource {
 public:
  explicit CountingReadout(int* texts) : ZTimeGraphSource(ZString("Gain")), texts_(texts) {}
  void UpdateTexts() override { ++*texts_; }

 private:
  int* texts_;
};

class CountingCurve : public ZTimeGraphCurve {
 public:
  explicit CountingCurve(int* displays) : ZTimeGraphCurve(ZString("Level")), displays_(displays) {}
  void UpdateAppearance() override {}
  void AttachToView(ZGraphView&) override {}
  void UpdateDisplay() override { ++*displays_; }

 private:
  int* displays_;
};

std::string Bytes(const ZDataNode& node, bool binary) {
  ZBlockStream stream;
  if (binary)
    node.SaveZbx(stream, false);
  else
    node.SaveXml(stream, false);
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.Seek(0, 0);
  stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

void Save(ZMeters& meters, ZDataNode& node) { meters.Store({ZStoreContext::kSaving, &node}); }
void Load(ZMeters& meters, ZDataNode& node) { meters.Store({0, &node}); }

}  // namespace

TEST(ZMetersTest, SecondsPerPixelIsWrittenOnlyWhenItDiffersAndBadValuesKeepTheDefault) {
  ZMeters meters;
  meters.SetGuiBuilt(true);
  meters.SetChannels(2, 1000.0);
  const ZHashedName key("SecondsPerPixel");
  struct Case {
    double seconds;
    bool written;
  };
  for (const Case& c : {Case{0.0050000000001, false}, Case{0.006, true}}) {
    meters.SetSecondsPerPixel(c.seconds);
    ZDataNode node(ZString("Meters"));
    Save(meters, node);
    EXPECT_EQ(node.HasAttribute(key), c.written) << c.seconds;
  }
  EXPECT_EQ(meters.BlockLength(), 6);

  // A state file's value that is not finite, not above 0 or absurdly large
  // never overflows the block length.
  for (double bad : {1e300, std::numeric_limits<double>::quiet_NaN(), -1.0, 0.0, 1001.0}) {
    ZDataNode node(ZString("Meters"));
    node.SetAttribute(key, ZVariant(bad));
    Load(meters, node);
    EXPECT_EQ(meters.SecondsPerPixel(), ZMeters::kDefaultSecondsPerPixel) << bad;
    EXPECT_EQ(meters.BlockLength(), 5) << bad;
  }
  meters.SetSecondsPerPixel(ZMeters::kMaximumSecondsPerPixel);
  meters.SetChannels(2, 1e7);
  EXPECT_EQ(meters.BlockLength(), 2147483647);
}

TEST(ZMetersTest, SettingsRoundTripWithTheirDefaultsLeftOut) {
  ZMeters meters;
  meters.SetGuiBuilt(true);
  ZDataNode empty(ZString("Meters"));
  Save(meters, empty);
  EXPECT_EQ(empty.Attributes().Count(), 0);

  meters.SetEnabled(false);
  meters.SetProcessHiddenGraphs(true);
  meters.SetStatic(false);
  meters.SetGuide(2, 0.25);
  ZDataNode node(ZString("Meters"));
  Save(meters, node);
  ZMeters copy;
  copy.SetGuiBuilt(true);
  Load(copy, node);
  EXPECT_FALSE(copy.IsEnabled());
  EXPECT_TRUE(copy.ProcessesHiddenGraphs());
  EXPECT_FALSE(copy.IsStatic());
  EXPECT_EQ(copy.Guide(2), 0.25);
  EXPECT_EQ(copy.Guide(1), 1.0);
  // A missing key reads as its default.
  Load(copy, empty);
  EXPECT_TRUE(copy.IsEnabled());
  EXPECT_TRUE(copy.IsStatic());
}

TEST(ZMetersTest, ANodeLoadedBeforeTheGuiIsWrittenBackIdentical) {
  ZDataNode loaded(ZString("ZDynamicsMeters2"));
  loaded.SetAttribute(ZHashedName("SecondsPerPixel"), ZVariant(0.02));
  loaded.SetAttribute(ZHashedName("Unknown"), ZVariant("kept"));
  loaded.ProvideSubItem(ZString("GainM"))->SetAttribute(ZHashedName("Visible"), ZVariant(0));
  for (bool binary : {false, true}) {
    ZMeters meters;
    Load(meters, loaded);
    EXPECT_TRUE(meters.HoldsNode());
    EXPECT_EQ(meters.SecondsPerPixel(), ZMeters::kDefaultSecondsPerPixel);
    ZDataNode saved(ZString("ZDynamicsMeters2"));
    Save(meters, saved);
    EXPECT_EQ(Bytes(saved, binary), Bytes(loaded, binary)) << binary;
    // Once the GUI is built the held settings take effect.
    meters.SetGuiBuilt(true);
    meters.ApplySettings();
    EXPECT_FALSE(meters.HoldsNode());
    EXPECT_EQ(meters.SecondsPerPixel(), 0.02);
  }
}

TEST(ZMetersTest, ChannelsAreLimitedAndThePitchTrackerFollowsTheRate) {
  ZMeters meters;
  meters.SetFirstChannel(10);
  meters.SetChannels(12, 48000.0);
  EXPECT_EQ(meters.ChannelCount(), 8);
  EXPECT_EQ(meters.FirstChannel(), 4);
  meters.SetChannels(2, 48000.0);
  EXPECT_EQ(meters.FirstChannel(), 0);

  meters.SetTimeOptions(ZMeters::kDetectTimeOption);
  // 85 samples lie nearer to 64 than to 128.
  for (auto [rate, size] : {std::pair{1000.0, 64}, {44100.0, 4096}, {48000.0, 4096}, {96000.0, 8192}}) {
    meters.SetChannels(2, rate);
    ASSERT_NE(meters.PitchTracker(), nullptr);
    EXPECT_EQ(meters.PitchTracker()->Size(), size) << rate;
    EXPECT_EQ(meters.PitchTracker()->Rate(), rate);
  }
}

TEST(ZMetersTest, ModeWithAnEditorFeedsNoSourceAndRefreshesOnlyValueDisplays) {
  int texts = 0, displays = 0;
  ZMeters meters;
  auto* readout = new CountingReadout(&texts);
  auto* curve = new CountingCurve(&displays);
  meters.AddReadout(readout);
  meters.AddCurve(curve);
  meters.SetChannels(2, 48000.0);
  EXPECT_FALSE(meters.NeedsFeed(*readout)) << "nothing is fed before the GUI is built";
  meters.SetGuiBuilt(true);

  // Without an editor both kinds refresh.
  meters.UpdateDisplay();
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(displays, 1);
  EXPECT_TRUE(meters.NeedsFeed(*readout));
  EXPECT_TRUE(meters.NeedsProcessing(*curve));

  ZControl editor;
  editor.SetSize(200, 100);
  meters.SetTimeGraphEditor(&editor);
  meters.SetMode(true);
  meters.UpdateDisplay();
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(displays, 2);
  EXPECT_FALSE(meters.NeedsFeed(*readout));
  EXPECT_TRUE(meters.NeedsProcessing(*curve));

  // Traces instead of values: the curves rest unless hidden graphs are
  // processed.
  meters.SetMode(false);
  meters.UpdateDisplay();
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(displays, 2);
  EXPECT_TRUE(meters.NeedsFeed(*readout));
  EXPECT_FALSE(meters.NeedsProcessing(*curve));
  meters.SetProcessHiddenGraphs(true);
  EXPECT_TRUE(meters.NeedsProcessing(*curve));

  // A hidden editor stops everything.
  editor.SetSize(0, 0);
  meters.UpdateDisplay();
  EXPECT_FALSE(meters.IsShown());
  EXPECT_FALSE(meters.NeedsFeed(*readout));
  EXPECT_FALSE(meters.NeedsProcessing(*curve));
  meters.SetTimeGraphEditor(nullptr);
}

namespace {

// Items and meters that write their destruction into a shared log, with
// what the meters still held at that moment.
struct TeardownLog {
  std::string order;
  int nodeHeld = 0, trackerAlive = 0;
  void Note(const ZMeters& meters, char kind) {
    order += kind;
    nodeHeld += meters.HoldsNode() ? 1 : 0;
    trackerAlive += meters.PitchTracker() != nullptr ? 1 : 0;
  }
};

class LoggedReadout : public ZTimeGraphSource {
 public:
  LoggedReadout(TeardownLog& log, const ZMeters& meters) : ZTimeGraphSource(ZString("Gain")), log_(log), meters_(meters) {}
  ~LoggedReadout() override { log_.Note(meters_, 'r'); }

 private:
  TeardownLog& log_;
  const ZMeters& meters_;
};

class LoggedCurve : public ZTimeGraphCurve {
 public:
  LoggedCurve(TeardownLog& log, const ZMeters& meters) : ZTimeGraphCurve(ZString("Level")), log_(log), meters_(meters) {}
  ~LoggedCurve() override { log_.Note(meters_, 'c'); }
  void UpdateAppearance() override {}
  void AttachToView(ZGraphView&) override {}
  void UpdateDisplay() override {}

 private:
  TeardownLog& log_;
  const ZMeters& meters_;
};

class LoggedMeter : public ZLevelMeter {
 public:
  LoggedMeter(TeardownLog& log, const ZMeters& meters) : log_(log), meters_(meters) {}
  ~LoggedMeter() override { log_.Note(meters_, 'm'); }

 private:
  TeardownLog& log_;
  const ZMeters& meters_;
};

}  // namespace

// The held settings node goes first, then the curves, readouts and meters
// (each once, in that order) while the pitch tracker still stands; a
// hundred rounds leave nothing behind (LeakSanitizer in the sanitizer build).
TEST(ZMetersTest, TeardownReleasesTheNodeThenCurvesReadoutsAndMetersThenTheTracker) {
  ZDataNode loaded(ZString("Meters"));
  loaded.SetAttribute(ZHashedName("SecondsPerPixel"), ZVariant(0.02));
  for (int round = 0; round < 100; ++round) {
    TeardownLog log;
    {
      auto meters = std::make_unique<ZMeters>();
      Load(*meters, loaded);
      meters->SetTimeOptions(ZMeters::kDetectTimeOption);
      meters->SetChannels(2, 48000.0);
      ASSERT_TRUE(meters->HoldsNode());
      ASSERT_NE(meters->PitchTracker(), nullptr);
      for (int i = 0; i < 2; ++i) {
        meters->AddMeter(new LoggedMeter(log, *meters));
        meters->AddReadout(new LoggedReadout(log, *meters));
        meters->AddCurve(new LoggedCurve(log, *meters));
      }
    }
    ASSERT_EQ(log.order, "ccrrmm") << round;
    EXPECT_EQ(log.nodeHeld, 0);
    EXPECT_EQ(log.trackerAlive, 6);
  }
}

// The switch panel shows exactly the view of the meters' state, each
// enable-control follows Enabled, each mode control Mode and Enabled, and
// value mode sets the histories up for the history channel unless hidden
// graphs are processed. Run over changes in both directions, so that a
// view or a control left over from the state before shows.
TEST(ZMetersTest, UpdateControlsFollowsEnabledAndMode) {
  ZMeters meters;
  auto* meter = new ZLevelMeter();
  meters.AddMeter(meter);
  meters.SetGuiBuilt(true);
  meters.SetChannels(2, 48000.0);
  meters.SetHistoryChannel(1);

  ZControl root;
  auto* panel = new ZControl(&root, ZString("Switch"));
  auto* overlay = new ZOverlayLayout(*panel);
  auto* disabled = new ZControl(panel, ZString("Disabled"));
  auto* normal = new ZControl(panel, ZString("Normal"));
  auto* mode = new ZControl(panel, ZString("Mode"));
  for (ZControl* view : {disabled, normal, mode}) overlay->AddControl(*view);
  auto* onOff = new ZControl(&root, ZString("OnOff"));
  auto* scale = new ZControl(&root, ZString("Scale"));
  auto* channel = new ZControl(&root, ZString("Channel"));
  ZControl editor;
  editor.SetSize(200, 100);
  meters.SetSwitchPanel(panel, disabled, mode);
  meters.SetNormalView(normal);
  meters.SetEnableControls(onOff, scale);
  meters.AddModeControl(channel);
  meters.SetTimeGraphEditor(&editor);

  struct Case {
    bool enabled, mode, hidden;
    ZControl* view;
    int32_t meterChannels;
  };
  const Case cases[] = {
      {true, false, false, normal, 2},  {true, true, false, mode, 1},     {false, true, false, disabled, 1},
      {true, false, false, normal, 1},  {false, false, false, disabled, 1}, {true, true, true, mode, 1},
  };
  int32_t step = 0;
  for (const Case& c : cases) {
    if (c.meterChannels == 2) meter->Setup(2, 48000.0);
    meters.SetEnabled(c.enabled);
    meters.SetMode(c.mode);
    meters.SetProcessHiddenGraphs(c.hidden);
    meters.UpdateControls();
    for (ZControl* view : {disabled, normal, mode})
      EXPECT_EQ(view->Shown, view == c.view) << "step " << step << ' ' << testsupport::Narrow(view->Name());
    // The views with the meters' controls follow; the panel and the view
    // that says the meters are off stay enabled, so that it reads.
    EXPECT_EQ(normal->IsEnabled(), c.enabled) << step;
    EXPECT_EQ(mode->IsEnabled(), c.enabled) << step;
    EXPECT_TRUE(disabled->IsEnabledWithParents()) << step;
    EXPECT_EQ(onOff->IsEnabled(), c.enabled) << step;
    EXPECT_EQ(scale->IsEnabled(), c.enabled) << step;
    EXPECT_EQ(channel->IsEnabled(), c.enabled && c.mode) << step;
    EXPECT_EQ(meter->ChannelCount(), c.meterChannels) << step;
    ++step;
  }
  // Processing hidden graphs keeps the histories as they are in value mode.
  meter->Setup(2, 48000.0);
  meters.UpdateControls();
  EXPECT_EQ(meter->ChannelCount(), 2);

  // Without a time-graph editor the views stay as they are and the mode
  // controls keep their state; the panel still follows Enabled.
  meters.SetTimeGraphEditor(nullptr);
  meters.SetEnabled(false);
  meters.SetMode(false);
  meters.UpdateControls();
  EXPECT_TRUE(mode->Shown);
  EXPECT_FALSE(disabled->Shown);
  EXPECT_FALSE(panel->IsEnabled());
  EXPECT_TRUE(channel->IsEnabled());
}

// The scales put the table's range, labels and formatter on the editor's
// sides; scale 0 takes the labels away and leaves the rest.
TEST(ZMetersTest, ApplySettingsPutsTheScalesOnTheTimeGraphEditor) {
  ZMeters meters;
  meters.SetGuiBuilt(true);
  ZGraphEditor editor(nullptr, ZString("TimeGraph"));
  meters.SetTimeGraphEditor(&editor);
  struct Case {
    int32_t left, right;
    double yMin, yMax, rightMin, rightMax;
    const char* leftText;  // the left formatter's text of -6
  };
  const Case cases[] = {
      {5, 8, -80.0, 0.0, -36.0, 18.0, "-6.00 dB"},
      {7, 2, -18.0, 9.0, -1.0, 1.0, "-6.00 LU"},
      {3, 4, 0.0, 1.0, -48.0, 48.0, nullptr},
  };
  for (const Case& c : cases) {
    meters.SetScales(c.left, c.right);
    meters.ApplySettings();
    EXPECT_EQ(editor.ViewFlags & (ZGraphEditor::kLeftLabels | ZGraphEditor::kRightLabels),
              ZGraphEditor::kLeftLabels | ZGraphEditor::kRightLabels);
    EXPECT_EQ(editor.YMin, c.yMin);
    EXPECT_EQ(editor.YMax, c.yMax);
    EXPECT_EQ(editor.RightMin, c.rightMin);
    EXPECT_EQ(editor.RightMax, c.rightMax);
    ASSERT_NE(editor.LeftAxis, nullptr);
    ASSERT_NE(editor.RightAxis, nullptr);
    EXPECT_EQ(static_cast<ZScaleAxis*>(editor.LeftAxis)->scale, c.left);
    EXPECT_EQ(static_cast<ZScaleAxis*>(editor.RightAxis)->scale, c.right);
    ZString text;
    if (c.leftText != nullptr) {
      EXPECT_EQ(testsupport::Narrow(editor.FormatY(text, -6.0)), c.leftText) << c.left;
    }
  }
  ZString squared;
  EXPECT_EQ(testsupport::Narrow(editor.FormatY(squared, 0.5)), testsupport::Narrow(FormatDecibels(0.25))) << "scale 3: the squared level";
  meters.SetScales(0, 99);
  meters.ApplySettings();
  EXPECT_EQ(editor.ViewFlags & (ZGraphEditor::kLeftLabels | ZGraphEditor::kRightLabels), 0);
  EXPECT_EQ(editor.YMin, 0.0) << "scale 0 leaves the range";
  EXPECT_EQ(editor.RightMin, -48.0);
  EXPECT_EQ(meters.RightScale(), 0) << "a number beyond the table is scale 0";
  meters.SetTimeGraphEditor(nullptr);
}
