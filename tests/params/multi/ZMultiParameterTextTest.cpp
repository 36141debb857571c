// A macro control's value texts in each value mode and their parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "tests/params/multi/ZMacroTestPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace multi_parameter_text_test {

namespace {

using settingsxml::Utf8;

// Puts the macro into Banks mode with one bank per name. The count is set before the names are
// written, so each index used on BankNames lies below the count just given.
void SetBanks(ZMultiParameter& macro, std::initializer_list<const char*> names, bool cyclic, int32_t valueMode) {
  macro.Mode = ZMultiParameter::kBanks;
  macro.ValueMode = valueMode;
  macro.SetBankCount(static_cast<int32_t>(names.size()));
  macro.Cyclic = cyclic;
  size_t i = 0;
  for (const char* name : names) macro.BankNames[i++] = ZString(name);
}

TEST(ZMultiParameterText, PercentAndSignedTextsAndTheirParsing) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  struct Case {
    int32_t valueMode;
    double x;
    const char* text;
  };
  // Modes 0 and 3 show x itself as a percentage, mode 3 because this macro has not been put into
  // Banks mode. Mode 1 shows 2x - 1 with a sign, so 0.75 becomes +50.0% and the middle becomes
  // 0.00% without one. Three significant digits are kept, hence 0.50% but 50.0%.
  for (const Case& c : {Case{0, 0.005, "0.50%"}, Case{0, 0.5, "50.0%"}, Case{1, 0.75, "+50.0%"}, Case{1, 0.5, "0.00%"},
                        Case{3, 0.25, "25.0%"}}) {
    macro.ValueMode = c.valueMode;
    EXPECT_EQ(Utf8(macro.GetValueText(c.x)), c.text) << c.valueMode << " " << c.x;
  }
  // Parsing undoes the signed mapping as (v + 100) / 200, so -100 and 100 reach the two ends of
  // the range.
  macro.ValueMode = 1;
  EXPECT_EQ(macro.ParseValueText(ZString("-100")), 0.0);
  EXPECT_EQ(macro.ParseValueText(ZString("100")), 1.0);
  macro.ValueMode = 0;
  EXPECT_DOUBLE_EQ(macro.ParseValueText(ZString("25")), 0.25);
  // Text without a number reads as 0, not as an error.
  EXPECT_EQ(macro.ParseValueText(ZString("nonsense")), 0.0);
  // The value parameter's own texts come from here, parsed into its range.
  EXPECT_EQ(Utf8(macro.Value.GetNormalizedText(0.5)), "50.0%");
  // 150% would be 1.5; the result is limited to the range's upper end.
  EXPECT_EQ(macro.Value.ParseNormalized(ZString("150")), 1.0);
}

TEST(ZMultiParameterText, StepsQuantiseTheText) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // Five steps sit at 0, 0.25, 0.5, 0.75 and 1. For x = 0.3, 0.3 * 4 = 1.2 rounds to step 1, shown
  // as 25.0%.
  macro.StepCount.Value().SetValue(5);
  EXPECT_EQ(Utf8(macro.GetValueText(0.3)), "25.0%");
  // With the macro's own switch and the plug-in's both on, the step count stays 5 but the text
  // shows the unrounded 0.3.
  macro.AllowSteppedContinuous = true;
  plugin.ContinuousMultiParameterSteps = true;
  EXPECT_EQ(Utf8(macro.GetValueText(0.3)), "30.0%");
}

TEST(ZMultiParameterText, BankNamesAndBlends) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // Without cycling, n banks span n - 1 intervals, so the bank position here is p = 3x and x = 1
  // lands exactly on the last bank.
  SetBanks(macro, {"Low", "Low Mid", "High Mid", "High"}, false, 3);
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "High Mid");  // p = 1.5, ties to even
  EXPECT_EQ(Utf8(macro.GetValueText(1.0)), "High");

  macro.ValueMode = 4;
  // At p = 1.25 the fraction 0.25 goes to the upper bank and the rest to the lower one. At p =
  // 1.9995 the lower share is only 0.05%, so the blend collapses to the single name High Mid.
  EXPECT_EQ(Utf8(macro.GetValueText(1.25 / 3.0)), "75% Low Mid, 25% High Mid");
  EXPECT_EQ(Utf8(macro.GetValueText(1.9995 / 3.0)), "High Mid");
  EXPECT_EQ(Utf8(macro.GetValueText(1.0 / 3.0)), "Low Mid");
  // A typed number counts banks from 1: "2" is bank index 1, which lies at 1/3.
  EXPECT_NEAR(macro.ParseValueText(ZString("2")), 1.0 / 3.0, 1e-12);

  // The names match typed texts by score: the first best one wins.
  macro.ValueMode = 3;
  // Case is ignored, and "low" prefers Low to Low Mid. A text that resembles no name, such as
  // "xyz", ends at the first bank.
  EXPECT_NEAR(macro.ParseValueText(ZString("low")), 0.0, 1e-12);
  EXPECT_NEAR(macro.ParseValueText(ZString("high mid")), 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(macro.ParseValueText(ZString("xyz")), 0.0, 1e-12);

  // Cycling adds the interval from the last bank back to the first, so p = 4x, and mode 7 shows p
  // + 1. Thus 0.375 gives 2.50 and 1.0 gives 5.00. Parsing reverses this, and "9", which would be
  // 8 / 4 = 2, is limited to 1.
  macro.ValueMode = 7;
  macro.Cyclic = true;
  EXPECT_EQ(Utf8(macro.GetValueText(1.0)), "5.00");
  EXPECT_EQ(Utf8(macro.GetValueText(0.375)), "2.50");
  EXPECT_NEAR(macro.ParseValueText(ZString("2.5")), 0.375, 1e-12);
  EXPECT_EQ(macro.ParseValueText(ZString("9")), 1.0);

  // A single bank without cycling spans nothing: every text selects it.
  SetBanks(macro, {"Only"}, false, 3);
  EXPECT_EQ(macro.ParseValueText(ZString("Only")), 0.0);
  // The span n - 1 is 0 here, so a plain division by it would not give a usable position.
  macro.ValueMode = 7;
  EXPECT_EQ(macro.ParseValueText(ZString("3")), 0.0);

  // Outside Banks mode the bank modes show percents.
  macro.Mode = ZMultiParameter::kNormal;
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "50.0%");
}

TEST(ZMultiParameterText, InterpolatedNumbersFromBankNames) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // Mode 5 interpolates linearly, (100 + 1000) / 2 = 550, and mode 6 geometrically, sqrt(100 *
  // 1000) = 316.2. The unit is taken from the names.
  SetBanks(macro, {"100 Hz", "1000 Hz"}, false, 5);
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "550.0 Hz");
  macro.ValueMode = 6;
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "316.2 Hz");

  SetBanks(macro, {"20 Hz", "20000 Hz"}, false, 6);
  const ZString text = macro.GetValueText(0.5);
  EXPECT_EQ(Utf8(text), "632.5 Hz");
  // The text is rounded from 632.46 to 632.5, so parsing it cannot return exactly 0.5; the
  // tolerance allows for that.
  EXPECT_NEAR(macro.ParseValueText(text), 0.5, 1e-4);
  macro.ValueMode = 5;
  EXPECT_EQ(Utf8(macro.GetValueText(1.0)), "20000 Hz");
  // Linear inverse: (10010 - 20) / (20000 - 20) = 0.5.
  EXPECT_NEAR(macro.ParseValueText(ZString("10010")), 0.5, 1e-12);

  // Signs carry over; a name that is no number shows the nearest name.
  SetBanks(macro, {"-6 dB", "+6 dB", "Max"}, false, 5);
  // With three banks p = 0.75, and -6 + 0.75 * 12 = +3. At x = 0.875, p = 1.75 lies between a
  // number and "Max", so the nearer bank's name is shown.
  EXPECT_EQ(Utf8(macro.GetValueText(0.375)), "+3.00 dB");
  EXPECT_EQ(Utf8(macro.GetValueText(0.875)), "Max");
  // Equal neighbours still find their bank.
  SetBanks(macro, {"5", "5", "10"}, false, 5);
  // The first two banks differ by 0, which leaves nothing to divide by; "5" therefore has to
  // resolve to the first bank. "7.5" is halfway from bank 1 to bank 2, p = 1.5, so 0.75.
  EXPECT_NEAR(macro.ParseValueText(ZString("5")), 0.0, 1e-12);
  EXPECT_NEAR(macro.ParseValueText(ZString("7.5")), 0.75, 1e-12);
}

TEST(ZMultiParameterText, FirstParameterTextsInvertWithinTheTolerance) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.ValueMode = 2;
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "50.0%");  // no link yet
  plugin.Link(macro, plugin.mix, 0.2, 0.6);
  for (double x : {0.0, 0.1, 0.37, 0.5, 0.93, 1.0}) {
    const ZString text = macro.GetValueText(x);
    EXPECT_EQ(Utf8(text), Utf8(plugin.mix.GetNormalizedText(0.2 + 0.4 * x)));
    // The round trip is compared in target values, not in x, because the text is rounded and may
    // stand for a slightly different x.
    const double back = macro.ParseValueText(text);
    EXPECT_NEAR(macro.GetFirstLinkValue(back), plugin.mix.ParseNormalized(text), 1e-10) << x;
  }
  // Inverting turns 0.25 into 0.75, and 0.2 + 0.4 * 0.75 = 0.5. The flag stays on below, where x =
  // 1 gives the smallest target value, 0.2.
  macro.Links().front()->Invert = true;
  EXPECT_NEAR(macro.GetFirstLinkValue(0.25), 0.5, 1e-12);
  // A link whose target index lies outside the table has no text.
  macro.Links().front()->TargetIndex = 100000;
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), "");
  // Its parsed target value is 0, which this falling link never reaches:
  // the search ends at the nearest end.
  EXPECT_NEAR(macro.ParseValueText(ZString("50")), 1.0, 1e-9);
}

TEST(ZMultiParameterText, ASelfTargetingLinkGivesAPercentTextAndNoHang) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.ValueMode = 2;
  // The target's own text is produced by the macro, so asking it for one would come straight back
  // here without end. The macro shows its plain percentage instead, and parsing yields 0.
  plugin.Link(macro, macro.Value);
  EXPECT_EQ(Utf8(macro.GetValueText(0.25)), "25.0%");
  EXPECT_EQ(macro.ParseValueText(ZString("25")), 0.0);
}

TEST(ZMultiParameterText, BankValuesOfTheFirstLinkParseBack) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  SetBanks(macro, {"a", "b", "c"}, false, 2);
  ZParameterLink& link = plugin.Link(macro, plugin.mix);
  // Banks is used without a null check although a newly constructed link has none; the test relies
  // on it being there once the link is made on a macro with three banks.
  link.Banks->Values[0] = 0.0;
  link.Banks->Values[1] = 0.5;
  link.Banks->Values[2] = 0.9;
  EXPECT_EQ(Utf8(macro.GetValueText(0.5)), Utf8(plugin.mix.GetNormalizedText(0.5)));
  // 0.7 lies halfway between the bank values 0.5 and 0.9, so p = 1.5 of 2, or 0.75.
  EXPECT_NEAR(macro.ParseValueText(plugin.mix.GetNormalizedText(0.7)), 0.75, 1e-9);
}

TEST(ZMultiParameterText, FindInverseOfAShape) {
  ZMacroPlugin plugin;
  ZParameterLink& link = plugin.Link(plugin.Macro(0), plugin.mix);
  link.Shape.ResetToLine(1.0, 0.0);  // falling
  // FindInverse works on the compiled shape, so an edit of Shape has to be compiled first. The
  // falling line is 1 - x, which reaches 0.3 at x = 0.7.
  link.CompiledShape.Compile(link.Shape, false, true);
  const double x = ZMultiParameter::FindInverse(0.3, 0.0, 1.0, link.CompiledShape, 1e-10, 1e-10);
  EXPECT_NEAR(link.CompiledShape.Evaluate(x), 0.3, 1e-9);
  EXPECT_NEAR(x, 0.7, 1e-6);
}

}  // namespace

}  // namespace multi_parameter_text_test
