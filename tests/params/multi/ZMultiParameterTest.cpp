// Macro controls inside a real plug-in object: made by the process-wide
// sub-object factory, driving real percent parameters through real links,
// moved by the plug-in's own block preparation.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "params/multi/ZXYPadPoints.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/multi/ZMacroTestPlugin.h"

namespace multi_parameter_test {

namespace {

// The value a host sets: value, then processing value (which applies).
void HostSet(ZMultiParameter& macro, double x) {
  // Both steps are needed to imitate a host. Tests that want a new value without the links being
  // applied use SetQuietly instead.
  macro.Value.SetNormalized(x);
  macro.Value.SetProcessingNormalized(x);
}

TEST(ZMultiParameter, DefaultsNamesAndTexts) {
  ZMacroPlugin plugin;
  ASSERT_EQ(plugin.MultiParameterList.size(), 3u);
  // Indices count from 0 and the names from 1, so index 2 is "Param 3". With no name given, the
  // numbered one is used for the name and the id alike.
  ZMultiParameter& macro = plugin.Macro(2);
  EXPECT_EQ(ZString(macro.Value.Name()).ToU16(), u"Param 3");
  EXPECT_EQ(ZString(macro.Value.Id()).ToU16(), u"Param 3");
  EXPECT_EQ(macro.Mode, ZMultiParameter::kNormal);
  EXPECT_TRUE(macro.Enabled.IsOn());
  EXPECT_TRUE(macro.Visible.IsOn());
  EXPECT_FALSE(macro.Visible.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_EQ(macro.Value.MultiValue().Value(), 0.5);
  EXPECT_EQ(macro.Value.Processing(), 0.5);
  EXPECT_EQ(macro.StepCount.Get(), 1);
  EXPECT_EQ(macro.StepCount.GetValueText().ToU16(), u"Off");
  EXPECT_EQ(macro.BankCount(), 4);
  EXPECT_EQ(macro.BankNames.size(), 4u);
  EXPECT_EQ(macro.Colour, 0x00808080u);
  EXPECT_EQ(macro.LinkCount(), 0);
  EXPECT_EQ(macro.Value.GetMultiParameter(), &macro);

  // Times are held in seconds and shown in milliseconds: 0.25 reads "250 ms". The typed "1500"
  // below carries no unit and is taken as milliseconds too, giving 1.5 s.
  macro.Speed.Value().StoreRaw(0.25);
  EXPECT_EQ(macro.Speed.GetValueText().ToU16(), u"250 ms");
  EXPECT_EQ(macro.Speed.GetNormalizedText(macro.Speed.GetNormalized()).ToU16(), u"250 ms");
  const double typed = macro.SwitchTime.ParseNormalized(ZString("1500"));
  EXPECT_NEAR(macro.SwitchTime.Value().FromNormalized(typed), 1.5, 1e-12);

  EXPECT_DOUBLE_EQ(macro.Value.MultiValue().Inc(), 0.00025);
  // Setting the flag changes nothing until SyncValueSettings passes it on to the value. Fine
  // control divides the increment by ten, and the larger increment then equals the plain one of
  // 0.00025.
  macro.FineControl = true;
  macro.SyncValueSettings();
  EXPECT_DOUBLE_EQ(macro.Value.MultiValue().Inc(), 0.000025);
  EXPECT_DOUBLE_EQ(macro.Value.MultiValue().MaxInc(), 0.00025);

  // Five positions: 0.6 reads back as 0.5.
  macro.StepCount.SetNormalized(macro.StepCount.Value().ToNormalized(5));
  ASSERT_EQ(macro.StepCount.Get(), 5);
  // The raw store accepts 0.6 as it is, and the rounding happens on reading: 0.6 * 4 = 2.4,
  // rounded to 2, and 2 / 4 = 0.5.
  macro.Value.MultiValue().StoreRaw(0.6);
  EXPECT_DOUBLE_EQ(macro.Value.GetNormalized(), 0.5);
}

// Reset drops the links, the mode and the name but leaves the range table and the wish for it in
// place. Code that holds on to the range parameters may rely on them across a reset.
TEST(ZMultiParameter, ResetKeepsTheRangeParametersAndClampsTheBankCount) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  macro.ParameterRangesEnabled = true;
  // The flag merely asks for the range parameters. This call creates them, and its result tells
  // that something changed.
  ASSERT_TRUE(macro.UpdateRangeParameters());
  macro.Mode = ZMultiParameter::kBanks;
  macro.Name = ZString("Width");
  macro.Reset();
  EXPECT_TRUE(macro.ParameterRangesEnabled);
  EXPECT_NE(macro.RangeParameters, nullptr);
  EXPECT_EQ(macro.LinkCount(), 0);
  EXPECT_EQ(macro.Mode, ZMultiParameter::kNormal);
  EXPECT_TRUE(macro.Name.IsEmpty());
  EXPECT_EQ(ZString(macro.Value.Name()).ToU16(), u"Param 1");

  // The count is held within 1 to 128, so 129 becomes 128 and -3 becomes 1. The label list is
  // resized along with it, so that an index below BankCount is valid there.
  for (const auto& [given, kept] : {std::pair{0, 1}, {-3, 1}, {129, 128}, {7, 7}}) {
    macro.SetBankCount(given);
    EXPECT_EQ(macro.BankCount(), kept) << given;
    EXPECT_EQ(macro.BankSecondLabels.size(), static_cast<size_t>(kept));
  }
}

struct ZModeCase {
  int32_t mode;
  // These go into the link's Value, Range and MaxValue, in this order.
  double g, r, m;
  bool invert;
  double input, expected;
};

TEST(ZMultiParameterApply, LinkModes) {
  // Mode 0 keeps the span symmetrical about Value: 0.9 is 0.1 below the top, so it runs from 0.8
  // to 1.0. Mode 1 keeps the full width and shifts it: 0.7 to 1.1 becomes 0.6 to 1.0. Mode 2 adds
  // the range, 0.3 + 0.5 = 0.8; mode 3 subtracts it, and -0.2 is cut to 0. Mode 4 runs from Value
  // to MaxValue, here swapped by the inversion. Mode 9 yields Value itself.
  const ZModeCase cases[] = {
      {0, 0.9, 1.0, 1.0, false, 1.0, 1.0}, {0, 0.9, 1.0, 1.0, false, 0.0, 0.8},
      {1, 0.9, 0.4, 1.0, false, 0.0, 0.6}, {1, 0.9, 0.4, 1.0, false, 1.0, 1.0},
      {2, 0.3, 0.5, 1.0, false, 1.0, 0.8}, {3, 0.3, 0.5, 1.0, false, 1.0, 0.0},
      {4, 0.2, 1.0, 0.7, true, 0.0, 0.7},  {4, 0.2, 1.0, 0.7, true, 1.0, 0.2},
      {9, 0.4, 1.0, 1.0, false, 1.0, 0.4},
  };
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  ZParameterLink& link = plugin.Link(macro, plugin.mix);
  // One link serves all cases, so each case has to set every field, even those its mode ignores.
  // Otherwise the numbers of the previous case would leak in.
  for (const ZModeCase& c : cases) {
    link.LinkMode = c.mode;
    link.Invert = c.invert;
    ZMacroPlugin::SetLinkParameter(link.Value, c.g);
    ZMacroPlugin::SetLinkParameter(link.Range, c.r);
    ZMacroPlugin::SetLinkParameter(link.MaxValue, c.m);
    // The quiet write leaves the links alone, so the explicit call below is what moves the target,
    // and its result can be checked.
    macro.Value.SetQuietly(c.input);
    EXPECT_TRUE(macro.ApplyToLinks(false, true));
    EXPECT_NEAR(plugin.mix.GetNormalized(), c.expected, 1e-12) << "mode " << c.mode << " input " << c.input;
    EXPECT_NEAR(plugin.mix.GetProcessingNormalized(), c.expected, 1e-12) << "processing value at once";
  }
}

// The first link is disabled but still lends its range. With mode 1, Value 0.9 and Range 0.4, that
// range runs from 0.6 to 1.0.
TEST(ZMultiParameterApply, FirstRangeStepsAndSkips) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  ZParameterLink& first = plugin.Link(macro, plugin.depth);
  first.LinkMode = 1;
  ZMacroPlugin::SetLinkParameter(first.Value, 0.9);
  ZMacroPlugin::SetLinkParameter(first.Range, 0.4);
  first.ParameterEnabled = false;
  ZParameterLink& second = plugin.Link(macro, plugin.mix);
  second.UseFirstRange = true;
  HostSet(macro, 0.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.6, 1e-12) << "the disabled first link's range";
  HostSet(macro, 1.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 1.0, 1e-12);
  EXPECT_EQ(plugin.depth.GetNormalized(), 0.0) << "a disabled link is left alone";

  // From here the second link uses its own range, where the target equals the input, so the
  // rounding to steps can be read straight from the target.
  second.UseFirstRange = false;
  macro.StepCount.SetNormalized(macro.StepCount.Value().ToNormalized(5));
  // Five positions lie 0.25 apart. 0.6 * 4 = 2.4 goes to 2, 0.625 * 4 = 2.5 is a tie and goes to
  // the even 2, and 0.7 * 4 = 2.8 goes to 3.
  for (const auto& [v, stepped] : {std::pair{0.6, 0.5}, {0.625, 0.5}, {0.7, 0.75}}) {
    HostSet(macro, v);
    EXPECT_NEAR(plugin.mix.GetNormalized(), stepped, 1e-12) << v;
  }
  // Set together with the plug-in's own flag on the next line. With both on, the five steps no
  // longer round what is sent to the links, and 0.6 arrives unchanged.
  macro.AllowSteppedContinuous = true;
  plugin.ContinuousMultiParameterSteps = true;
  HostSet(macro, 0.6);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.6, 1e-12) << "continuous despite its steps";

  // A marker value. The refused calls that follow (switched off, Meter mode, held) must each
  // return false, and the 0.1 must still be there after all of them.
  plugin.mix.SetNormalized(0.1);
  macro.Enabled.SetNormalized(0.0);
  EXPECT_FALSE(macro.ApplyToLinks(false, true));
  macro.Enabled.SetNormalized(1.0);
  macro.Mode = ZMultiParameter::kMeter;
  EXPECT_FALSE(macro.ApplyToLinks(false, true));
  macro.Mode = ZMultiParameter::kNormal;
  macro.Hold = true;
  EXPECT_FALSE(macro.ApplyToLinks(false, true));
  EXPECT_EQ(plugin.mix.GetNormalized(), 0.1);
  macro.Hold = false;
  macro.Enabled.SetNormalized(0.0);
  // The control is switched off at this point. Without the on/off function that state no longer
  // counts, so the call goes through.
  macro.FunctionDisabled = true;
  EXPECT_TRUE(macro.ApplyToLinks(false, true)) << "without the on/off function it always applies";
}

// A target listener that calls back into the macro control.
struct ZReentry : ZEventReceiver {
  // Runs while the outer ApplyToLinks is still writing the target, so the nested call meets a
  // control that is already applying. The result is kept for the test to check afterwards.
  void OnTarget(ZParameterEventPayload*) { results.push_back(macro->ApplyToLinks(false, true)); }
  ZMultiParameter* macro = nullptr;
  std::vector<bool> results;
};

TEST(ZMultiParameterApply, ReEntryFromATargetListenerReturnsFalse) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  ZReentry reentry;
  reentry.macro = &macro;
  plugin.mix.OnProcessingValue.AddListener(&reentry, &ZReentry::OnTarget);
  HostSet(macro, 0.8);
  // Exactly one entry: the outer call writes the processing value once, and the refused nested
  // call writes nothing. Were it let through, it would raise the event again and recurse.
  ASSERT_EQ(reentry.results.size(), 1u);
  EXPECT_FALSE(reentry.results[0]);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.8, 1e-12);
}

// Four banks put the input on positions 0 to 3. An input of 0.5 gives 0.5 * 3 = 1.5, halfway
// between 0.2 and 0.3, hence 0.25.
TEST(ZMultiParameterApply, Banks) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kBanks;
  ZParameterLink& link = plugin.Link(macro, plugin.mix);
  const double banks[] = {0.1, 0.2, 0.3, 0.4};
  for (int i = 0; i < 4; ++i) link.Banks->Values[i] = banks[i];
  HostSet(macro, 0.5);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.25, 1e-12) << "between banks 2 and 3";
  link.Banks->Interpolate = false;
  // Changing Interpolate does not move the target by itself, so the links are applied again with
  // the same value.
  macro.ApplyToLinks(false, true);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.3, 1e-12) << "1.5 rounds to bank 3 (ties to even)";
  link.Banks->Interpolate = true;
  // In cyclic mode the way back to the first bank counts as one more stretch: 1.0 * 4 = 4 wraps
  // round to bank index 0 with its 0.1.
  macro.Cyclic = true;
  HostSet(macro, 1.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.1, 1e-12) << "the first bank follows the last";

  // A bank value passes unchanged whatever the link's range settings.
  macro.Cyclic = false;
  link.Invert = true;
  ZMacroPlugin::SetLinkParameter(link.Range, 0.1);
  ZMacroPlugin::SetLinkParameter(link.Value, 0.7);
  // 2/3 * 3 = 2 lands on the third bank, so no interpolation blurs the result. An inverted or
  // narrowed range would show as something other than 0.3.
  HostSet(macro, 2.0 / 3.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.3, 1e-12);

  // An oversized count from a damaged state stays within the link's banks.
  macro.SetBankCount(100000);
  // The count has been cut to 128, so the full input picks the last bank, which this test has not
  // written.
  HostSet(macro, 1.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.5, 1e-12) << "bank 128 keeps its initial value";
}

// What a macro control may set its target to, as its settings stand, holds
// every value its inputs give and no more: link modes plain, inverted, on
// the first link's range and through a shape, banks plain and shaped (the
// input swept over its whole range and each bank's neighbourhood). The
// target's own values count too; a meter drives nothing; host-movable
// ranges reach everything.
TEST(ZMultiParameterReach, HoldsWhatTheInputsGiveAndNoMore) {
  // Each case turns on one way of shaping the link's output. The reach must enclose what a sweep
  // of the input really produces, without being much wider.
  struct Case {
    const char* name;
    int32_t mode;
    bool invert, firstRange, shaped;
  };
  const Case cases[] = {
      {"link mode 4", ZMultiParameter::kNormal, false, false, false},
      {"inverted", ZMultiParameter::kNormal, true, false, false},
      {"first link's range", ZMultiParameter::kNormal, false, true, false},
      {"shaped", ZMultiParameter::kNormal, false, false, true},
      {"banks", ZMultiParameter::kBanks, false, false, false},
      {"banks shaped", ZMultiParameter::kBanks, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZMacroPlugin plugin;
    ZMultiParameter& macro = plugin.Macro(0);
    macro.Mode = c.mode;
    ZParameterLink& first = plugin.Link(macro, plugin.depth, 0.1, 0.3);
    ZParameterLink& link = plugin.Link(macro, plugin.mix, 0.2, 0.7);
    link.Invert = c.invert;
    link.UseFirstRange = c.firstRange;
    // The lowest and the highest value sit in the inner banks. A reach worked out from the first
    // and last bank alone would be 0.35 to 0.45 and miss both 0.05 and 0.6.
    const double banks[] = {0.35, 0.05, 0.6, 0.45};
    for (int32_t i = 0; i < 4; ++i) link.Banks->Values[i] = banks[i];
    if (c.shaped) {
      // Up to 0.9 at a third of the input, back down to 0.2.
      link.ShapeEnabled = true;
      // The order matters: the line is laid first, the point added and sorted into place, and the
      // compiled shape rebuilt last, so that it reflects the finished curve.
      link.Shape.ResetToLine(0.0, 0.2);
      link.Shape.AddPoint(ZEnvelopePoint(1.0 / 3.0, 0.9, 0.0));
      link.Shape.SortPoints();
      link.Shape.Changed();
      link.CompiledShape.Compile(link.Shape, false, true);
    }
    (void)first;
    // Started the wrong way round, so that the first reading replaces both.
    double lo = 1.0, hi = 0.0;
    // A step of 1/300 puts the inputs 1/3 and 2/3 at k = 100 and 200. The inner banks and the peak
    // of the shape are thus hit and not just passed.
    for (int32_t k = 0; k <= 300; ++k) {
      HostSet(macro, k / 300.0);
      lo = std::min(lo, plugin.mix.GetNormalized());
      hi = std::max(hi, plugin.mix.GetNormalized());
    }
    const ZParameterReach reach = plugin.ParameterReach(plugin.mix);
    // Enclosing is strict, since a target outside its reach would break the promise. The excess
    // may be up to 0.01 on either side.
    EXPECT_LE(reach.lo, lo);
    EXPECT_GE(reach.hi, hi);
    EXPECT_NEAR(reach.lo, lo, 0.01);
    EXPECT_NEAR(reach.hi, hi, 0.01);
  }

  // A fresh plug-in for the two special cases: first a meter, then the same link with its ranges
  // published to the host.
  ZMacroPlugin plugin;
  ZMultiParameter& meter = plugin.Macro(1);
  ZParameterLink& shown = plugin.Link(meter, plugin.mix, 0.0, 1.0);
  meter.Mode = ZMultiParameter::kMeter;
  // The link spans 0 to 1, but a meter reads its target and does not drive it. The reach shrinks
  // to the target's own value of 0.4.
  ZMacroPlugin::SetLinkParameter(plugin.mix, 0.4);
  ZParameterReach reach = plugin.ParameterReach(plugin.mix);
  EXPECT_EQ(reach.lo, 0.4);
  EXPECT_EQ(reach.hi, 0.4);
  meter.Mode = ZMultiParameter::kNormal;
  // The link by itself covers just 0.5 to 0.6. Once its ranges are published the host may move
  // them, so the reach has to be the full 0 to 1.
  ZMacroPlugin::SetLinkParameter(shown.Value, 0.5);
  ZMacroPlugin::SetLinkParameter(shown.MaxValue, 0.6);
  meter.ParameterRangesEnabled = true;
  meter.UpdateRangeParameters();
  reach = plugin.ParameterReach(plugin.mix);
  EXPECT_EQ(reach.lo, 0.0);
  EXPECT_EQ(reach.hi, 1.0);
}

// The macro test plug-in, keeping the reach notices its parameters get.
class ZReachNoticePlugin : public ZMacroPlugin {
 public:
  // In order of arrival, repeats included, so a doubled notice fails the comparison as well.
  std::vector<const ZParameterBase*> told;

 protected:
  // Only records the parameter, so the test sees when a notice came and for which target.
  void ReachMayHaveGrown(const ZParameterBase& parameter) override { told.push_back(&parameter); }
};

// A link's range set, or a link preset loaded, tells the plug-in every
// target of the macro control (the first link's range reaches the links
// that use it too) on the thread that made the edit, before the edit
// returns; nothing where no storage may grow: on the plug-in's audio
// thread, in a block (the processing lock held), and while the link ranges
// are published (the host moves them then, and every target's reach is
// its whole range already).
TEST(ZMultiParameterReach, ALinkEditTellsTheTargetsWhereStorageMayGrow) {
  using Edit = std::function<void(ZReachNoticePlugin&, ZMultiParameter&)>;
  // Touches the first link alone. The second link uses the first one's range, so its target is
  // affected too.
  const auto widen = [](ZReachNoticePlugin&, ZMultiParameter& macro) {
    ZMacroPlugin::SetLinkParameter(macro.Link(0).MaxValue, 0.9);
  };
  struct Case {
    const char* name;
    Edit edit;
    bool told;
  };
  const Case cases[] = {
      {"MaxValue", widen, true},
      {"Range", [](ZReachNoticePlugin&, ZMultiParameter& macro) { ZMacroPlugin::SetLinkParameter(macro.Link(1).Range, 0.3); },
       true},
      {"a link preset",
       [](ZReachNoticePlugin&, ZMultiParameter& macro) {
         // The preset is loaded back unchanged, and the targets are still told: loading alone
         // counts as an edit.
         ZDataNode preset(ZString("preset"));
         macro.SaveLinkPreset(preset);
         macro.LoadLinkPreset(preset);
       },
       true},
      {"on the audio thread",
       [&](ZReachNoticePlugin& plugin, ZMultiParameter& macro) {
         // Makes the calling thread count as this plug-in's audio thread. Each case builds its own
         // plug-in, so the mark does not carry over to the next one.
         plugin.MarkAudioThread();
         widen(plugin, macro);
       },
       false},
      {"in a block",
       [&](ZReachNoticePlugin& plugin, ZMultiParameter& macro) {
         // The guard lives until the lambda returns, so the whole edit happens with the lock held.
         ZLockRefGuard block(plugin.ProcessingLock());
         widen(plugin, macro);
       },
       false},
      {"with the ranges published",
       [&](ZReachNoticePlugin& plugin, ZMultiParameter& macro) {
         macro.ParameterRangesEnabled = true;
         ASSERT_TRUE(macro.UpdateRangeParameters());
         // Publishing the ranges may itself have sent notices. They are dropped so that just the
         // two edits below are judged, one made on the link and one through the published range
         // parameter.
         plugin.told.clear();
         widen(plugin, macro);
         macro.RangeParameters->At(0, ZLinkRangeParameter::kMaxValue).SetProcessingNormalized(0.8);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZReachNoticePlugin plugin;
    ZMultiParameter& macro = plugin.Macro(0);
    plugin.Link(macro, plugin.mix, 0.1, 0.3).ParameterName = ZString("Mix");
    plugin.Link(macro, plugin.depth, 0.2, 0.4).ParameterName = ZString("Depth");
    macro.Links()[1]->UseFirstRange = true;
    // Building the links can send notices as well. From here on the list holds those of the edit
    // alone.
    plugin.told.clear();
    c.edit(plugin, macro);
    // One notice per target, in link order. The "Range" case edits the second link and still
    // expects both targets: the notice goes to all of them without working out which one is
    // affected.
    if (c.told)
      EXPECT_EQ(plugin.told, (std::vector<const ZParameterBase*>{&plugin.mix, &plugin.depth}));
    else
      EXPECT_TRUE(plugin.told.empty());
  }
}

// With four points the weights are bilinear over the corners (0,0), (1,0), (0,1) and (1,1). At x
// 0.25, y 0.75 the first gets 0.75 * 0.25 = 0.1875 and the third 0.75 * 0.75 = 0.5625. Positions
// are stored as x, y pairs, so index 2 is the second corner's x and index 5 the third one's y.
TEST(ZXYPadPoints, CornersCircleAndWeights) {
  double w[4];
  double corners[8];
  ZXYPadPoints::ComputePointWeights(4, 0.25, 0.75, w, corners);
  const double bilinear[] = {0.1875, 0.0625, 0.5625, 0.1875};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w[i], bilinear[i]);
  EXPECT_EQ(corners[2], 1.0);
  EXPECT_EQ(corners[5], 1.0);

  double p[6];
  // Other counts lie on a circle of radius 0.5 about the centre, starting at the right. The second
  // of three points is 120 degrees on: x = 0.5 - 0.25 = 0.25 and y = 0.5 + 0.433 = 0.933.
  ZXYPadPoints::ComputePointPositions(3, p);
  EXPECT_NEAR(p[0], 1.0, 1e-12);
  EXPECT_NEAR(p[1], 0.5, 1e-12);
  EXPECT_NEAR(p[2], 0.25, 1e-12);
  EXPECT_NEAR(p[3], 0.9330127018922193, 1e-12);
  EXPECT_NEAR(p[5], 0.0669872981077807, 1e-12);
  for (int n : {3, 5, 8, 128}) {
    std::vector<double> weights(static_cast<size_t>(n));
    // The positions are optional, and a null pointer skips them. The weights have to add up to 1,
    // or a pad would shift the overall level of what it blends.
    ZXYPadPoints::ComputePointWeights(n, 0.3, 0.6, weights.data(), nullptr);
    double sum = 0.0;
    for (double x : weights) sum += x;
    EXPECT_NEAR(sum, 1.0, 1e-12) << n;
  }
  // On a point that point takes (almost) everything.
  double five[5];
  // (1.0, 0.5) is exactly the first point of the circle, so the distance to it is zero. The result
  // must stay finite and leave next to nothing for the other four points.
  ZXYPadPoints::ComputePointWeights(5, 1.0, 0.5, five, nullptr);
  EXPECT_GT(five[0], 0.999999);
}

// The pad takes its horizontal position from its own value and the vertical one from the next
// macro control. Vertical 1 is the top row with banks 1 and 2, so the direction is opposite to the
// y of the point weights.
TEST(ZMultiParameterApply, AnXYPadOverFourBanks) {
  ZMacroPlugin plugin;
  ZMultiParameter& pad = plugin.Macro(0);
  ZMultiParameter& vertical = plugin.Macro(1);
  pad.Mode = ZMultiParameter::kBanks;
  pad.XYPad4Banks = true;
  ZParameterLink& link = plugin.Link(pad, plugin.mix);
  const double banks[] = {0.1, 0.2, 0.3, 0.4};
  for (int i = 0; i < 4; ++i) link.Banks->Values[i] = banks[i];
  plugin.Link(vertical, plugin.depth);
  // A marker on the vertical control's own target, which must still stand at the end.
  plugin.depth.SetNormalized(0.9);

  struct Case {
    double x, y, expected;
  };
  for (const Case& c : {Case{0.0, 1.0, 0.1}, Case{1.0, 0.0, 0.4}, Case{0.5, 0.5, 0.25}}) {
    // Set quietly, so that the pad is applied once, by the host move on the next line, with both
    // coordinates in place. The centre gives the mean of all four banks, 0.25.
    vertical.Value.SetQuietly(c.y);
    HostSet(pad, c.x);
    EXPECT_NEAR(plugin.mix.GetNormalized(), c.expected, 1e-12) << c.x << ", " << c.y;
  }
  // Moving the vertical axis re-applies the pad and never its own links.
  HostSet(vertical, 0.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.35, 1e-12) << "x 0.5 at the bottom: banks 3 and 4";
  EXPECT_EQ(plugin.depth.GetNormalized(), 0.9);
}

TEST(ZMultiParameterApply, BanksRoundTripThroughTheStore) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kBanks;
  ZParameterLink& link = plugin.Link(macro, plugin.mix);
  link.ParameterName = ZString("Mix");
  // Interpolation is on unless changed, so storing "off" proves that the flag is written and read.
  link.Banks->Interpolate = false;
  const double banks[] = {0.125, 0.7, 0.3, 1.0};
  for (int i = 0; i < 4; ++i) link.Banks->Values[i] = banks[i];
  ZDataNode node;
  ZStoreContext saving;
  saving.flags = ZStoreContext::kSaving;
  saving.node = &node;
  macro.StoreLinkList(saving);

  // A second control of the same plug-in takes the list, so nothing can come from the first
  // control's own state. The flags of the loading context keep their initial value, which means
  // reading.
  ZMultiParameter& other = plugin.Macro(1);
  other.Mode = ZMultiParameter::kBanks;
  ZStoreContext loading;
  loading.node = &node;
  other.StoreLinkList(loading);
  ASSERT_EQ(other.LinkCount(), 1);
  // Has to stop the test on failure, because the lines below go through the pointer.
  ASSERT_NE(other.Link(0).Banks, nullptr);
  EXPECT_FALSE(other.Link(0).Banks->Interpolate);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(other.Link(0).Banks->Values[i], banks[i]);
}

// The flag tells the block preparation whether any macro control needs attention. Assigning Mode
// does not refresh it, so the test calls UpdateMultiParameterActivity after such a change; adding
// a link does refresh it.
TEST(ZMultiParameterMotion, TheActivityFlagFollowsLinksModesAndTiming) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(1);
  macro.Mode = ZMultiParameter::kTrigger;
  plugin.UpdateMultiParameterActivity();
  EXPECT_FALSE(plugin.MultiParameterActivity) << "no link";
  plugin.Link(macro, plugin.mix);
  EXPECT_TRUE(plugin.MultiParameterActivity) << "a linked trigger, whatever its timing";

  macro.Mode = ZMultiParameter::kNormal;
  plugin.UpdateMultiParameterActivity();
  EXPECT_FALSE(plugin.MultiParameterActivity);
  // A host move of Speed recomputes the flag through its listener.
  ZMacroPlugin::SetLinkParameter(macro.Speed, macro.Speed.Value().ToNormalized(0.5));
  EXPECT_TRUE(plugin.MultiParameterActivity);
  ZMacroPlugin::SetLinkParameter(macro.Speed, 0.0);
  EXPECT_FALSE(plugin.MultiParameterActivity);

  // While the flag is off the block preparation leaves the macro controls
  // alone: a pending trigger waits.
  macro.Mode = ZMultiParameter::kTrigger;
  // The mode was assigned without a refresh, so the flag is still off. The first block leaves the
  // processing value at 1; after the refresh the next block handles the trigger and takes it back
  // to 0.
  HostSet(macro, 1.0);
  plugin.Block(480);
  EXPECT_EQ(macro.Value.Processing(), 1.0);
  plugin.UpdateMultiParameterActivity();
  plugin.Block(480);
  EXPECT_EQ(macro.Value.Processing(), 0.0) << "released";
}

// A block of 480 samples is 1/100 of the switch time of 1 s, so the position reaches 0.5 after 50
// blocks and 1 after 100.
TEST(ZMultiParameterMotion, SwitchTravelsOverItsSwitchTime) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  macro.Mode = ZMultiParameter::kSwitch;
  macro.SwitchTime.Value().StoreRaw(1.0);
  plugin.UpdateMultiParameterActivity();
  HostSet(macro, 0.7);
  for (int block = 1; block <= 100; ++block) {
    plugin.Block(480);
    // The value 0.7 has snapped to the "on" end. Value and processing value show the final state
    // during the whole travel, and just the linked target moves gradually.
    EXPECT_EQ(macro.Value.MultiValue().Value(), 1.0);
    EXPECT_EQ(macro.Value.Processing(), 1.0);
    if (block == 50) {
      EXPECT_NEAR(plugin.mix.GetNormalized(), 0.5, 1e-9);
    }
  }
  EXPECT_NEAR(plugin.mix.GetNormalized(), 1.0, 1e-9);
  // One more block lets the travel finish: the target is now exactly 1 and the flag is cleared.
  plugin.Block(480);
  EXPECT_EQ(plugin.mix.GetNormalized(), 1.0);
  EXPECT_FALSE(macro.Switching);

  // Without a switch time the position follows the value at once.
  macro.SwitchTime.Value().StoreRaw(0.0);
  // Just the value is set here, without the processing value, and the position has to follow
  // already. With nothing left to travel, PrepareBlock reports no motion.
  macro.Value.SetNormalized(0.7);
  EXPECT_EQ(macro.SwitchPosition, 0.7);
  EXPECT_FALSE(macro.PrepareBlock());
}

TEST(ZMultiParameterMotion, TriggerRisesFallsAndRetriggersFromWhereItIs) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  macro.Mode = ZMultiParameter::kTrigger;
  // T = 0.5 s: blocks of 3000 samples move the position by exactly 1/8.
  macro.SwitchTime.Value().StoreRaw(0.5);
  plugin.UpdateMultiParameterActivity();
  HostSet(macro, 1.0);
  // Eight steps of 1/8 reach the top. 1/8 is exact in binary, so the positions are compared for
  // equality. The button itself is released long before the rise and fall are over.
  for (int i = 0; i < 8; ++i) plugin.Block(3000);
  EXPECT_EQ(plugin.mix.GetNormalized(), 1.0);
  EXPECT_EQ(macro.Value.Processing(), 0.0) << "the button released";
  // The first of these blocks turns at the top without moving, the other three fall: 1 - 3/8 =
  // 0.625.
  for (int i = 0; i < 4; ++i) plugin.Block(3000);  // turns at the top, then falls
  EXPECT_EQ(plugin.mix.GetNormalized(), 0.625);
  HostSet(macro, 1.0);
  plugin.Block(3000);
  EXPECT_EQ(plugin.mix.GetNormalized(), 0.75) << "rises again from where it was";
  // Two blocks rise from 0.75 to 1, one turns and eight fall to 0. That makes eleven, and the
  // twelfth finds the control at rest.
  for (int i = 0; i < 12; ++i) plugin.Block(3000);
  EXPECT_EQ(plugin.mix.GetNormalized(), 0.0);
  EXPECT_FALSE(macro.Switching);
}

TEST(ZMultiParameterMotion, SpeedGlidesTowardsTheValue) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  // The start is set while Speed is still 0, and Refresh settles the control there. Otherwise the
  // glide would begin somewhere other than 0.
  HostSet(macro, 0.0);
  macro.Refresh();
  macro.Speed.Value().StoreRaw(2.0);
  plugin.UpdateMultiParameterActivity();
  HostSet(macro, 1.0);
  EXPECT_EQ(plugin.mix.GetNormalized(), 0.0) << "the glide has not started";
  // At 480 samples a block covers 1/200 of the 2 s glide, so 100 blocks go half the way from 0 to
  // 1.
  for (int i = 0; i < 100; ++i) plugin.Block(480);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.5, 1e-9);
  for (int i = 0; i < 100; ++i) plugin.Block(480);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 1.0, 1e-9);
  EXPECT_FALSE(macro.PrepareBlock()) << "finished";
}

// In Meter mode the link works backwards, from target to control: (0.4 - 0.2) / (0.6 - 0.2) = 0.5.
// Targets outside the link's range stop at 0 or 1.
TEST(ZMultiParameterMotion, MeterShowsItsFirstTarget) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix, 0.2, 0.6);
  macro.Mode = ZMultiParameter::kMeter;
  plugin.UpdateMultiParameterActivity();
  for (const auto& [target, shown] : {std::pair{0.4, 0.5}, {0.1, 0.0}, {0.9, 1.0}}) {
    plugin.mix.SetNormalized(target);
    plugin.Block(480);
    EXPECT_NEAR(macro.Value.MultiValue().Value(), shown, 1e-12) << target;
    EXPECT_NEAR(macro.Value.Processing(), shown, 1e-12);
  }
}

// Which macro controls follow is taken afresh at each block: one switched
// into Meter mode follows from its next block on, one switched out keeps
// what it showed, and more followers than the block's list holds (eight)
// all follow, in one block and in the next with fewer.
TEST(ZMultiParameterMotion, EachBlockFollowsTheMetersOfItsModes) {
  // More than the eight the block's list holds, so the step that makes all ten controls meters
  // overflows it.
  constexpr int32_t kMacros = 10;
  ZMacroPlugin plugin(kMacros);
  for (int32_t i = 0; i < kMacros; ++i) plugin.Link(plugin.Macro(i), plugin.mix, 0.0, 1.0);
  struct Step {
    std::vector<int32_t> meters;
    double target;
  };
  // After the second step control 1 must still show 0.4, as it is no longer a meter. The last step
  // has no meter at all, so its target of 0.2 must appear nowhere.
  const Step steps[] = {{{1}, 0.4}, {{2}, 0.7}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.3}, {{0, 9}, 0.6}, {{}, 0.2}};
  // What each control is expected to show. An entry changes when its control is a meter in the
  // current step, and otherwise carries the earlier reading on.
  std::vector<double> shown(kMacros, plugin.Macro(0).Value.MultiValue().Value());
  for (const Step& step : steps) {
    for (int32_t i = 0; i < kMacros; ++i) plugin.Macro(i).Mode = ZMultiParameter::kNormal;
    for (int32_t i : step.meters) {
      plugin.Macro(i).Mode = ZMultiParameter::kMeter;
      shown[static_cast<size_t>(i)] = step.target;
    }
    plugin.UpdateMultiParameterActivity();
    plugin.mix.SetNormalized(step.target);
    plugin.Block(32);
    for (int32_t i = 0; i < kMacros; ++i)
      EXPECT_NEAR(plugin.Macro(i).Value.MultiValue().Value(), shown[static_cast<size_t>(i)], 1e-12)
          << "macro " << i << " at target " << step.target;
  }
}

// While every macro control rests, the block set-up keeps their answer
// against the plug-in's move count and stops asking them. Each write of
// what that answer rests on must reach the very next block; a meter keeps
// following on the kept blocks.
TEST(ZMultiParameterMotion, AnAnswerKeptAtRestSeesEachWriteOnTheNextBlock) {
  // The write is a single change made at rest, and moved tells from the control or from the target
  // before and after whether the next block noticed it.
  struct Case {
    const char* name;
    int32_t mode;
    std::function<void(ZMultiParameter&)> write;
    std::function<bool(const ZMultiParameter&, double mixBefore, double mix)> moved;
  };
  const auto glides = [](const ZMultiParameter&, double before, double mix) { return mix != before; };
  const Case cases[] = {
      {"a host value", ZMultiParameter::kNormal, [](ZMultiParameter& m) { HostSet(m, 1.0); }, glides},
      {"a quiet value", ZMultiParameter::kNormal, [](ZMultiParameter& m) { m.Value.SetQuietly(1.0); }, glides},
      {"the applied value", ZMultiParameter::kNormal, [](ZMultiParameter& m) { m.AppliedValue = 0.0; }, glides},
      {"the mode", ZMultiParameter::kNormal, [](ZMultiParameter& m) { m.Mode = ZMultiParameter::kTrigger; },
       [](const ZMultiParameter& m, double, double) { return m.Value.Processing() == 0.0; }},
      {"the switch position", ZMultiParameter::kSwitch, [](ZMultiParameter& m) { m.SwitchPosition = 0.0; },
       [](const ZMultiParameter& m, double, double) { return m.SwitchPosition.load() > 0.0; }},
      {"the switching flag", ZMultiParameter::kSwitch, [](ZMultiParameter& m) { m.Switching = true; },
       [](const ZMultiParameter& m, double, double) { return !m.Switching; }},
  };
  for (const Case& c : cases) {
    ZMacroPlugin plugin;
    ZMultiParameter& macro = plugin.Macro(0);
    ZMultiParameter& meter = plugin.Macro(1);
    plugin.Link(macro, plugin.mix);
    plugin.Link(meter, plugin.depth);
    meter.Mode = ZMultiParameter::kMeter;
    macro.Mode = c.mode;
    // A glide over 1 s, a switch over 1 s: a 480-sample block moves 1/100.
    macro.Speed.Value().StoreRaw(1.0);
    macro.SwitchTime.Value().StoreRaw(1.0);
    // Brings the control to rest at its present value, so that the following blocks find nothing
    // to do and can keep that answer.
    macro.Refresh();
    plugin.depth.SetNormalized(0.25);
    plugin.Block(480);
    plugin.Block(480);
    // A count other than 0 means the answer is kept. Without this the test could pass on blocks
    // that ask every control anyway.
    ASSERT_NE(plugin.Loop.MacroRestCount, 0u) << c.name << ": the answer is kept";
    // Falsifies the meter's display. The block after it must bring back 0.25, although the resting
    // controls are not asked.
    meter.Value.ShowReading(0.0);
    plugin.Block(480);
    ASSERT_NE(plugin.Loop.MacroRestCount, 0u) << c.name;
    EXPECT_EQ(meter.Value.Processing(), 0.25) << c.name << ": the meter follows on a kept block";

    // Taken right before the write, and one single block follows, so a change noticed a block late
    // counts as a failure.
    const double before = plugin.mix.GetNormalized();
    c.write(macro);
    plugin.Block(480);
    EXPECT_TRUE(c.moved(macro, before, plugin.mix.GetNormalized())) << c.name;
  }
}

TEST(ZMultiParameterMotion, SmallRandomizeStaysInRange) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  // Many rounds, because each draws a random step. The value is put back to 0.95 every time, so
  // the steps do not add up: a small one goes down to 0.85 at the lowest, and upwards it is cut at
  // 1.
  for (int i = 0; i < 500; ++i) {
    macro.Value.SetQuietly(0.95);
    macro.Randomize(true);
    const double v = macro.Value.MultiValue().Value();
    ASSERT_LE(v, 1.0);
    ASSERT_GE(v, 0.85 - 1e-12);
    ASSERT_NEAR(plugin.mix.GetNormalized(), v, 1e-12) << "applied at once";
  }
  // Even the full randomisation, asked for with false, must leave such a control alone.
  macro.Randomizable = false;
  macro.Value.SetQuietly(0.3);
  macro.Randomize(false);
  EXPECT_EQ(macro.Value.MultiValue().Value(), 0.3);
}

TEST(ZMultiParameterMotion, TheValueInAPresetNode) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(1);
  plugin.Link(macro, plugin.mix);
  // With five positions the host value 0.7 is stored as 0.75, since 0.7 * 4 = 2.8 rounds to 3. The
  // key is the control's number counted from 1, so index 1 is stored under "2".
  macro.StepCount.SetNormalized(macro.StepCount.Value().ToNormalized(5));
  HostSet(macro, 0.7);
  ZDataNode preset;
  macro.WriteValueAttribute(preset, true);
  EXPECT_EQ(preset.GetAttributeText(ZHashedName("2"), ZString()).ToU16(), u"0.75") << "quantised to 5 positions";

  HostSet(macro, 0.1);
  // -1 lies outside the value range and marks untouched slots. The value read is also recorded in
  // slot 1, matching the control's index.
  double values[3] = {-1.0, -1.0, -1.0};
  double* record = values;
  macro.ReadValueAttribute(preset, &record, true);
  EXPECT_EQ(macro.Value.MultiValue().Value(), 0.75);
  EXPECT_EQ(values[1], 0.75);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.75, 1e-12) << "applied";

  for (const char* text : {"", "nan", "inf"}) {
    ZDataNode damaged;
    if (*text != 0) damaged.SetAttribute(ZHashedName("2"), ZVariant(ZString(text)));
    HostSet(macro, 0.1);
    // No record is wanted here, so a null pointer is passed. A text that gives no finite number
    // falls back to the default of 0.5 and does not leave the 0.1 in place.
    macro.ReadValueAttribute(damaged, nullptr, true);
    EXPECT_EQ(macro.Value.MultiValue().Value(), 0.5) << "the default: '" << text << "'";
    EXPECT_EQ(macro.Value.Processing(), 0.5);
  }
  macro.StorableInPresets = false;
  ZDataNode skipped;
  macro.WriteValueAttribute(skipped, true);
  EXPECT_FALSE(skipped.HasAttribute(ZHashedName("2")));
}

TEST(ZMultiParameterRanges, TheBlockOf24) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  for (int i = 0; i < 2; ++i) plugin.Link(macro, plugin.depth);
  // The result says whether the call changed anything: false while the parameters are not wanted,
  // true when they are created, false when they are already there.
  EXPECT_FALSE(macro.UpdateRangeParameters()) << "not wanted";
  macro.ParameterRangesEnabled = true;
  EXPECT_TRUE(macro.UpdateRangeParameters());
  EXPECT_FALSE(macro.UpdateRangeParameters()) << "already there";
  ZLinkRangeTable& table = *macro.RangeParameters;
  // The fourth row exists before there is a fourth link and has no target until then. The same
  // object picks up the new link's Value, so references into the table stay valid while links are
  // added.
  ZLinkRangeParameter& fourth = table.At(3, ZLinkRangeParameter::kValue);
  EXPECT_EQ(fourth.GetName(false).ToU16(), u"Parameter 4 Value");
  EXPECT_EQ(table.At(0, ZLinkRangeParameter::kMaxValue).GetName(false).ToU16(), u"Parameter 1 MaxValue");
  EXPECT_EQ(fourth.GetTarget(), nullptr);
  plugin.Link(macro, plugin.depth);
  EXPECT_EQ(fourth.GetTarget(), &macro.Link(3).Value);
  // Eight rows of three kinds make the 24. The rows without a link are hidden from the host and
  // sorted to the back by their order number.
  for (int row = 0; row < 8; ++row)
    for (int kind = 0; kind < 3; ++kind) {
      ZLinkRangeParameter& p = table.At(row, kind);
      EXPECT_EQ(p.OrderNumber(), row > 3 ? 120000 : 0);
      EXPECT_EQ(p.HasHostFlag(ZParameterBase::kHostVisible), row <= 3);
    }

  // A host move of "Parameter 1 Range" re-applies in Normal mode.
  ZParameterLink& first = macro.Link(0);
  first.LinkMode = 0;
  // Value 0.5 with the full range reaches 1.0 at full input. With the range at 0.4 the upper half
  // is 0.2, so the target goes to 0.7 as soon as the host moves the range.
  ZMacroPlugin::SetLinkParameter(first.Value, 0.5);
  HostSet(macro, 1.0);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 1.0, 1e-12);
  ZLinkRangeParameter& range = table.At(0, ZLinkRangeParameter::kRange);
  range.SetNormalized(0.4);
  range.SetProcessingNormalized(0.4);
  EXPECT_NEAR(first.Range.Value().Value(), 0.4, 1e-12);
  EXPECT_NEAR(plugin.mix.GetNormalized(), 0.7, 1e-12);

  // Released when nothing targets them, then deleted.
  macro.ReleaseUnusedRanges();
  // Releasing withdraws the wish, and the next update deletes the table. From then on table,
  // fourth, p and range refer to deleted objects and must not be used.
  EXPECT_FALSE(macro.ParameterRangesEnabled);
  EXPECT_TRUE(macro.UpdateRangeParameters());
  EXPECT_EQ(macro.RangeParameters, nullptr);
  EXPECT_FALSE(macro.UpdateRangeParameters());
}

// A macro control that moves another one's value from the audio thread (a
// chain of macros: the first one's processing value changed in a block)
// while the editor nudges that value by key on its own thread: both roads
// write the chained value part, neither waits for the other, every access
// to it is whole (ThreadSanitizer reads the pair, tools/tsan.sh), and the
// newest write stands.
TEST(ZMultiParameterThreads, AChainedMacroTakesTheAudioThreadsAndTheEditorsWritesAtOnce) {
  ZMacroPlugin plugin;
  ZMultiParameter& source = plugin.Macro(0);
  ZMultiParameter& chained = plugin.Macro(1);
  // The target is the other control's value, so applying the first control writes the very value
  // part that the main thread nudges below.
  plugin.Link(source, chained.Value);
  ZMultiParameterValue& value = chained.Value.MultiValue();
  constexpr int32_t kRounds = 4000;
  std::atomic<bool> editing{true};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    // Runs at least two rounds even if the editing has already ended. The alternating value makes
    // each round a real change.
    for (int32_t i = 0; editing.load() || i < 2; ++i) {
      source.Value.SetProcessingNormalized(i % 2 == 0 ? 0.25 : 0.75);
      blocks.fetch_add(1);
    }
  });
  while (blocks.load() == 0) std::this_thread::yield();
  // Steps of +4 and -4 cancel out, so the nudges do not push the value to a limit. Taking the
  // changed flag now and then puts that flag into the race as well.
  for (int32_t i = 0; i < kRounds; ++i) {
    value.StepFine(i % 2 == 0 ? 4 : -4);
    if (i % 16 == 0) value.TakeChanged();
  }
  editing.store(false);
  // From here one thread is left. Which write came last is open, so the value can just be checked
  // against its limits.
  audio.join();
  EXPECT_GE(value.Value(), value.Min());
  EXPECT_LE(value.Value(), value.Max());
  // The flag was last taken in round 3984 and fifteen more nudges followed, so it must be set,
  // whatever the other thread did. Taking it clears it again.
  EXPECT_TRUE(value.TakeChanged()) << "the last write marks the value";
  EXPECT_FALSE(value.IsChanged());
  source.Value.SetProcessingNormalized(0.5);
  EXPECT_NEAR(chained.Value.GetNormalized(), 0.5, 1e-12) << "the newest write stands";
  EXPECT_TRUE(value.IsChanged());
}

}  // namespace

}  // namespace multi_parameter_test
