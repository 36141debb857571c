// The value kinds of a GUI description made through the registry: what the
// typed kinds preset and read (ranges, increments, defaults, texts,
// stepping) and how the enumerated kinds turn names into indices and
// positions, store their names and step through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ZValueText.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/controls/ZTypeRegistry.h"
#include "params/ZIntegerValue.h"
#include "params/ZNumericValue.h"
#include "params/ZShapeMixValue.h"
#include "params/ZStoreContext.h"
#include "params/ZWholeValue.h"
#include "system/ZCharFilters.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace gui_values_test {

namespace {

// Builds a value as a GUI description does, the registry choosing the class by the type attribute.
// The caller owns the result; the definition is printed if no value was made.
std::unique_ptr<ZValuePart> Make(const char* xml) {
  auto value = ZTypeRegistry::Ensure().CreateValue(*testsupport::SheetNode(xml));
  EXPECT_NE(value, nullptr) << xml;
  return value;
}

// The cast also checks which class the registry chose. The reference is borrowed from the pointer,
// so it is good only while that lives; for a temporary that is until the end of the full
// expression.
template <typename T>
T& As(const std::unique_ptr<ZValuePart>& value) {
  auto* typed = dynamic_cast<T*>(value.get());
  EXPECT_NE(typed, nullptr);
  return *typed;
}

std::string Text(const ZValuePart& value) { return zplatform::ToUtf8(value.GetText()); }

ZEnumValue& Enum(const std::unique_ptr<ZValuePart>& value) { return As<ZEnumValue>(value); }

}  // namespace

TEST(ZGuiValues, IntegerWidthsReadRangeValueAndDeriveIncrements) {
  auto wide = Make("<value type='int64' min='-5' max='100000' value='7'/>");
  auto& w = As<ZWholeValue<int64_t, int64_t> >(wide);
  EXPECT_EQ(w.Value(), 7);
  // No default key is given, so the value key sets the default as well.
  EXPECT_EQ(w.Default(), 7);
  // The increment is the range over 4000 and the coarse one the range over 400: 100005 / 4000
  // gives 25 and 100005 / 400 gives 250, both in whole numbers.
  EXPECT_EQ(w.Inc(), 25);
  EXPECT_EQ(w.MaxInc(), 250);
  // The 64-bit width holds numbers past 32 bits.
  auto big = Make("<value type='int64' max='10000000000' value='9000000000'/>");
  using Wide = ZWholeValue<int64_t, int64_t>;
  // Both the value and its maximum lie above 4294967295, so a cut to 32 bits in either would show
  // here.
  EXPECT_EQ(As<Wide>(big).Value(), 9000000000);
  EXPECT_EQ(Text(*big), "9000000000");

  auto two = Make("<value type='int32' min='0' max='1'/>");
  // A whole-number range counts both of its ends: 0 to 1 has two items, and item 1 is the number
  // 1.
  EXPECT_EQ(two->GetValueCount(), 2);
  EXPECT_EQ(zplatform::ToUtf8(two->GetItemText(1)), "1");
  EXPECT_TRUE(two->SelectItem(1));
  EXPECT_EQ(As<ZIntegerValue>(two).Value(), 1);

  auto flat = Make("<value type='int16' min='3' max='3' value='3'/>");
  // With min equal to max the range is 0, which a position cannot be divided by; the position is
  // then 0 and there is one value.
  EXPECT_EQ(flat->GetNormalized(), 0.0);
  EXPECT_EQ(flat->GetValueCount(), 1);
  using Narrow = ZWholeValue<int16_t, int16_t>;
  EXPECT_EQ(As<Narrow>(flat).Value(), 3);
}

TEST(ZGuiValues, TypedKindsPresetTheirRangesAndTexts) {
  auto step = Make("<value type='stepdouble' step='0.25'/>");
  EXPECT_TRUE(step->SetFromTextChecked(ZString("0.3")));
  // 0.3 / 0.25 = 1.2, which rounds to one step, 0.25.
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(step).Value(), 0.25);
  // Before its step is read, the definition's own value lies on 0.01.
  auto early = Make("<value type='stepdouble' value='0.123' step='0.5'/>");
  // 0.123 goes to 0.12; on the 0.5 step it would have gone to 0.
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(early).Value(), 0.12);

  auto percents = Make("<value type='percents'/>");
  percents->SetFromTextChecked(ZString("50"));
  // The text is in percent while the number held is the fraction, so 50 becomes 0.5. The panorama
  // below does the same with a sign.
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(percents).Value(), 0.5);

  auto pan = Make("<value type='panorama'/>");
  pan->SetFromTextChecked(ZString("-100"));
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(pan).Value(), -1.0);
  EXPECT_DOUBLE_EQ(pan->GetReferenceNormalized(), 0.5);

  auto volume = Make("<value type='volume'/>");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(volume).Value(), 1.0);
  volume->SetFromTextChecked(ZString("-6"));
  // The text is in decibels and the number is a linear gain: 10^(-6/20) is about 0.501. The preset
  // 1.0 is therefore 0 dB.
  EXPECT_NEAR(As<ZNumericValue>(volume).Value(), 0.501, 0.001);
  // This gain is -220 dB, which is shown as a word instead of a number. It is set directly, past
  // the text conversion.
  As<ZNumericValue>(volume).SetValue(1e-11);
  EXPECT_EQ(Text(*volume), "silence");

  auto log = Make("<value type='frequencylog'/>");
  EXPECT_EQ(log->GetText(), FormatFrequency(440.0));

  auto frequency = Make("<value type='frequency'/>");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(frequency).Value(), 20.0);
  // Moves the value off its preset first, so that the reset has something to undo.
  frequency->SetNormalized(0.5);
  frequency->ResetToDefault();
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(frequency).Value(), 20.0);

  auto linear = Make("<value type='frequencylinear'/>");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(linear).Value(), 1000.0);

  auto pitch = Make("<value type='pitch'/>");
  EXPECT_EQ(Text(*pitch), "0");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(pitch).Min(), -12.0);

  auto time = Make("<value type='timems'/>");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(time).Value(), 1.0);
  time->SetFromTextChecked(ZString("250"));
  // The text is in milliseconds and the number in seconds: 250 becomes 0.25, and the preset 1.0 is
  // one second.
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(time).Value(), 0.25);

  auto shape = Make("<value type='signalgeneratorshape'/>");
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(shape).Value(), 5.0);
  EXPECT_DOUBLE_EQ(As<ZNumericValue>(shape).Max(), 15.0);

  EXPECT_EQ(Text(*Make("<value type='double' value='0.5'/>")), "0.5000");

  // Typed text goes through the filter of its kind.
  EXPECT_EQ(&Make("<value type='int16'/>")->GetInputFilter(), &ZIntegerFilter());
  // The filters are compared by address: a kind has to return the shared filter object itself, not
  // an equal one.
  EXPECT_EQ(&Make("<value type='float'/>")->GetInputFilter(), &ZNumberFilter());
  EXPECT_EQ(&volume->GetInputFilter(), &ZNumberFilter());
  EXPECT_EQ(&Make("<value type='modalvalue'/>")->GetInputFilter(), &ZAnyCharacterFilter());
  EXPECT_EQ(Make("<value type='country'/>")->GetItemsPerColumn(), 0);
}

TEST(ZGuiValues, DefaultAndValueKeysEachSetWhatTheySay) {
  struct Case {
    const char* xml;
    double value;
    double def;
  };
  // A key that stands alone sets both the value and the default. With both keys present each sets
  // its own, so the value 0.75 leaves the default at 0.25.
  const Case cases[] = {
      {"<value type='double' default='0.25'/>", 0.25, 0.25},
      {"<value type='double' value='0.75'/>", 0.75, 0.75},
      {"<value type='double' default='0.25' value='0.75'/>", 0.75, 0.25},
  };
  for (const Case& c : cases) {
    auto v = Make(c.xml);
    EXPECT_DOUBLE_EQ(As<ZNumericValue>(v).Value(), c.value) << c.xml;
    EXPECT_DOUBLE_EQ(As<ZNumericValue>(v).Default(), c.def) << c.xml;
  }
}

TEST(ZGuiValues, EnumeratedKindsTurnNamesIntoIndices) {
  for (const char* text : {"Center", "center", "CENTER", "cEnTeR", "Middle", "2", ""}) {
    auto v = Make(("<value type='horizontalobjectlayout' value='" + std::string(text) + "'/>").c_str());
    EXPECT_EQ(Enum(v).Index(), 1) << text;
  }
  // Index 2 shows that the name is really read, since all the texts above end at index 1.
  auto right = Make("<value type='horizontalobjectlayout' value='Right'/>");
  EXPECT_EQ(Enum(right).Index(), 2);
  EXPECT_EQ(Enum(right).DefaultIndex(), 2);

  auto language = Make("<value type='language'/>");
  EXPECT_EQ(Enum(language).Index(), 0);
  // The preset default is not the starting value here: the list starts at index 0, and only a
  // reset goes to 31.
  EXPECT_EQ(Enum(language).DefaultIndex(), 31);
  EXPECT_TRUE(language->ResetToDefault());
  EXPECT_EQ(Text(*language), "English");

  auto priority = Make("<value type='threadpriority' default='High' value='Idle'/>");
  EXPECT_EQ(Enum(priority).Index(), 0);
  EXPECT_EQ(Enum(priority).DefaultIndex(), 4);

  EXPECT_EQ(Enum(Make("<value type='stdcolor' value='purple'/>")).Index(), 1);

  auto check = Make("<value type='checkboxstate' value='off'/>");
  // Four fine units move by one name, off to on. Twelve units from off would be three names, but
  // the list ends at grayed, so the last move stops there.
  EXPECT_TRUE(check->StepFine(4));
  EXPECT_EQ(Text(*check), "on");
  check->SetFromTextChecked(ZString("off"));
  check->StepFine(12);
  EXPECT_EQ(Text(*check), "grayed");

  auto font = Make("<value type='stdfont'/>");
  font->SetNormalized(0.5);
  EXPECT_EQ(Enum(font).Index(), 4);
  EXPECT_EQ(Text(*font), "large1");

  auto type = Make("<value type='controltype' value='menubar'/>");
  // A position is the index over the last index. The menu bar is the last of 25 names, 24 / 24,
  // and the window has index 2, so 2 / 24.
  EXPECT_DOUBLE_EQ(type->GetNormalized(), 1.0);
  type->SetFromTextChecked(ZString("window"));
  EXPECT_DOUBLE_EQ(type->GetNormalized(), 2.0 / 24.0);

  auto country = Make("<value type='country'/>");
  EXPECT_EQ(country->GetValueCount(), 241);
  EXPECT_EQ(zplatform::ToUtf8(country->GetItemText(0)), "Default");

  // The drag cursors have names that read back.
  auto cursor = Make("<value type='stdcursor' value='dragrefuse'/>");
  EXPECT_EQ(Enum(cursor).Index(), 15);
  EXPECT_EQ(cursor->GetValueCount(), 16);
  EXPECT_EQ(Enum(Make("<value type='stdicon' value='stepsequencer'/>")).Index(), 137);
}

TEST(ZGuiValues, EnumeratedPositionsRoundTripThroughText) {
  // A host's text-to-value query sets the position it gets back: "Center"
  // of three names is the middle.
  auto v = Make("<value type='horizontalobjectlayout' value='Left'/>");
  // Center is index 1 of 0 to 2, so its position is 1 / 2, and setting that position has to lead
  // back to the same name.
  const double position = v->ParseNormalized(ZString("Center"));
  EXPECT_DOUBLE_EQ(position, 0.5);
  v->SetNormalized(position);
  EXPECT_EQ(Text(*v), "Center");
  EXPECT_DOUBLE_EQ(v->ParseNormalized(ZString("Right")), 1.0);
  // Positions to indices for three names: up to 1/3 the first, from 2/3 the
  // last (ties to even).
  const struct {
    double n;
    int32_t index;
  } cases[] = {{0.0, 0}, {1.0 / 3.0, 0}, {0.34, 1}, {0.5, 1}, {2.0 / 3.0, 2}, {1.0, 2}, {-1.0, 0}, {7.0, 2}};
  // The results fit position * 3 - 0.5, rounded with ties to even and held within 0 to 2. For 1/3
  // that is 0.5, which goes to 0; for 0.34 it is 0.52, which goes to 1; for 2/3 it is 1.5, which
  // goes to 2. Positions outside 0 to 1 end at the first or last name.
  for (const auto& c : cases) EXPECT_EQ(Enum(v).IndexForPosition(c.n), c.index) << c.n;
}

TEST(ZGuiValues, EnumeratedValuesStoreTheirNameUnlessAtTheDefault) {
  ZDataNode node;
  // Store works in both directions: with kSaving it writes to the node, and with flags of 0, as
  // further down, it reads from it.
  const auto save = [&node](ZValuePart& v) { v.Store(ZStoreContext{ZStoreContext::kSaving, &node}); };
  auto english = Make("<value type='language' id='lang' value='English'/>");
  save(*english);
  // The lone value key made English the default too, so nothing is written. The German value below
  // uses the same id and node, and needs a default of its own to differ from.
  EXPECT_FALSE(node.HasAttribute(ZHashedName("lang")));
  auto german = Make("<value type='language' id='lang' default='English' value='German'/>");
  save(*german);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("lang")));
  // GetAttribute takes no key: it relies on the HasAttribute lookup just above, so the two must
  // stay in this order.
  EXPECT_EQ(zplatform::ToUtf8(node.GetAttribute().GetString()), "German");

  auto loaded = Make("<value type='language' id='lang'/>");
  loaded->Store(ZStoreContext{0, &node});
  EXPECT_EQ(Text(*loaded), "German");
}


// The shape mix holds its own number, shows the shapes' mix and moves on
// its step grid: a wheel notch and an arrow key each move it by at least
// one step, a coarse step by ten, and a finer "step" takes the range's
// own increment.
TEST(ZGuiValues, TheShapeMixMovesOnItsStepGridAndShowsTheMix) {
  auto shape = Make("<value type='signalgeneratorshape'/>");
  auto& mix = As<ZShapeMixValue>(shape);
  EXPECT_DOUBLE_EQ(mix.Value(), 5.0);
  EXPECT_DOUBLE_EQ(mix.Default(), 5.0);
  struct Case {
    const char* step;  // of the definition; null: the preset 0.01
    double inc, maxinc;
  };
  // The increment is the larger of the step and the range's own 15 / 4000 = 0.00375, and the
  // coarse one is ten times that. Steps of 0.01 and 0.05 win over the range, while 0.001 loses to
  // it.
  const Case cases[] = {{nullptr, 0.01, 0.1}, {"0.05", 0.05, 0.5}, {"0.001", 0.00375, 0.0375}};
  for (const Case& c : cases) {
    std::string xml = "<value type='signalgeneratorshape' value='5'";
    if (c.step != nullptr) xml += std::string(" step='") + c.step + "'";
    xml += "/>";
    auto value = Make(xml.c_str());
    auto& v = As<ZShapeMixValue>(value);
    EXPECT_DOUBLE_EQ(v.Inc(), c.inc) << xml;
    EXPECT_DOUBLE_EQ(v.MaxInc(), c.maxinc) << xml;
    ASSERT_TRUE(v.StepFine(4)) << "a wheel notch moves it: " << xml;
    EXPECT_GT(v.Value(), 5.0) << xml;
    // The small addition lifts a value that rounding left just under a multiple of the step;
    // without it fmod would return nearly a whole step instead of nearly 0.
    EXPECT_NEAR(std::fmod(v.Value() + 1e-12, v.Step()), 0.0, 1e-9) << "on the grid: " << xml;
    // The coarse step down has to outweigh the notch up before it, so the value ends below 5 and
    // not merely back at it.
    ASSERT_TRUE(v.StepCoarse(-1, 10)) << xml;
    EXPECT_LT(v.Value(), 5.0) << xml;
  }
  // Typed numbers land on the grid; the text is the mix of two shapes.
  ASSERT_TRUE(mix.SetFromTextChecked(ZString("2.256")));
  // On the preset step of 0.01, 2.256 is 225.6 steps, which rounds to 226.
  EXPECT_DOUBLE_EQ(mix.Value(), 2.26);
  EXPECT_NE(Text(*shape).find('%'), std::string::npos) << Text(*shape);
  // The value's own text and the text asked for by position have to agree, so a position shown
  // elsewhere reads the same.
  EXPECT_EQ(Text(*shape), zplatform::ToUtf8(shape->GetNormalizedText(shape->GetNormalized())));
  ASSERT_TRUE(mix.SetFromTextChecked(ZString("3")));
  EXPECT_EQ(Text(*shape).find('%'), std::string::npos) << "a whole position is one shape: " << Text(*shape);
}

}  // namespace gui_values_test
