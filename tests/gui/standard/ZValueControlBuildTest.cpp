// Value controls built from a description and in code: the "rotator",
// "knob" and "valuebutton" elements with their values, knobs for
// parameters added to a two-column grid, and labelled children.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZValueButton.h"
#include "params/ZNumericValue.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace value_control_build_test {
namespace {

class ValueControlBuild : public testsupport::ValueControlsFixture {
 protected:
  // Runs the path a description takes: the registry picks a creator by the node, and the creator
  // adds the control to the window. The caller gets a pointer it must not delete, or null when no
  // creator fits. The node is gone once this returns.
  ZControl* Build(const char* xml) {
    std::unique_ptr<ZDataNode> node = testsupport::SheetNode(xml);
    const ZElementCreator* creator = ZTypeRegistry::Ensure().Find(*node);
    EXPECT_NE(creator, nullptr);
    if (creator == nullptr) return nullptr;
    creator->Create(*window, *node, false);
    // The newest child is taken as the result, which relies on Create having appended the control
    // to the window.
    return window->Children().back();
  }
};

TEST_F(ValueControlBuild, TheElementsBuildTheirClassesWithTheirValues) {
  struct Case {
    const char* xml;
    int32_t type;
    int32_t font;
    // False also means the element must build a ZValueButton, as both casts are checked against
    // this one field.
    bool knob;
  } cases[] = {
      {"<rotator><value type='double' min='0' max='4' value='1'/></rotator>", 13, 4, true},
      {"<knob><value type='double' min='0' max='4' value='1'/></knob>", 14, 0, true},
      {"<valuebutton><value type='double' min='0' max='4' value='1'/></valuebutton>", 19, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ZControl* built = Build(c.xml);
    auto* control = dynamic_cast<ZDragValueControl*>(built);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(dynamic_cast<ZKnob*>(built) != nullptr, c.knob);
    EXPECT_EQ(dynamic_cast<ZValueButton*>(built) != nullptr, !c.knob);
    EXPECT_EQ(control->ControlType, c.type);
    EXPECT_EQ(control->FontNumber, c.font);
    ASSERT_NE(control->Value, nullptr) << "the description's value, owned";
    EXPECT_TRUE(control->OwnsValue());
    // The value 1 in a range of 0 to 4 is a quarter of the way.
    EXPECT_DOUBLE_EQ(control->Value->GetNormalized(), 0.25);
    EXPECT_EQ(zplatform::ToUtf8(control->ValueText), "1.0000");
    // A continuous value keeps one unit per step; the enumerated value in the last test divides
    // 1000 by its item count instead.
    EXPECT_EQ(control->UnitsPerStep, 1);
  }
}

TEST_F(ValueControlBuild, RotatorsGoIntoATwoColumnGridAcrossBothColumns) {
  ZRotator* first = window->AddRotator(ZString("Gain"), ZString("Gain"), nullptr, 0);
  ZRotator* second = window->AddRotator(ZString("Pan"), ZString("Pan"), nullptr, 0);
  // NewRotator makes the control but gives it to no layout, unlike AddRotator, so only the first
  // two reach the grid.
  ZRotator* loose = window->NewRotator(ZString("Loose"), ZString("Loose"), nullptr, 0);
  // Both AddRotator calls share one grid: the second finds the first one's layout and adds no
  // other.
  ASSERT_EQ(window->Layouts().size(), 1u);
  auto* grid = dynamic_cast<ZGridLayout*>(window->Layouts()[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns(), 2);
  EXPECT_EQ(grid->Cell(0, 0), first);
  // Cell takes the row first. The first rotator fills both columns of row 0, so the second starts
  // row 1.
  EXPECT_EQ(grid->Cell(1, 0), second);
  // The low 16 bits hold the column span; the mask leaves the upper half of the word out of the
  // check.
  EXPECT_EQ(first->LayoutWord & 0xFFFF, 2) << "spans both columns";
  EXPECT_EQ(loose->OwningLayout, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(first->Label), "Gain");
  EXPECT_EQ(first->LabelContent().get()->textFlags, 25);
  // A rotator added in code has type 14, as the "knob" element gives, not the 13 of the "rotator"
  // element.
  EXPECT_EQ(first->ControlType, 14);
  EXPECT_TRUE(first->ShowHoverState);
  EXPECT_EQ(first->LayoutRatioX, 100);
  EXPECT_EQ(first->LayoutRatioY, 0);
}

TEST_F(ValueControlBuild, ALabelledChildHasItsLabelBeforeItLinkedToIt) {
  ZNumericValue value(0.0, 1.0, 0.5);
  // The child must exist before its label, because AddLabelledChild takes it as an argument, yet
  // the label gets the earlier cell.
  auto* child = new ZValueButton(window, ZString("Tuning"), &value, false);
  ZLabel* label = window->AddLabelledChild(ZControlContentRef::FromString(ZString("Tuning"), 24), child);
  ASSERT_NE(label, nullptr);
  // The label's name is "Tuning" with "Label" added.
  EXPECT_EQ(zplatform::ToUtf8(label->Name()), "TuningLabel");
  EXPECT_EQ(zplatform::ToUtf8(label->GetContent(0, 0, nullptr).GetText()), "Tuning");
  EXPECT_EQ(child->LinkedControl, label);
  auto* grid = dynamic_cast<ZGridLayout*>(window->Layouts().back());
  ASSERT_NE(grid, nullptr) << "a new two-column grid";
  EXPECT_EQ(grid->Cell(0, 0), label);
  // Same row, second column: the pair fills one row of the grid.
  EXPECT_EQ(grid->Cell(0, 1), child);
  // The label follows the child.
  child->SetEnabled(false);
  EXPECT_FALSE(label->IsEnabled());
  child->SetVisible(false);
  EXPECT_FALSE(label->Shown);
  // The prompt still works while the child is disabled and hidden. Name and label text are both
  // "Tuning" here, so this check does not tell which of them the prompt uses.
  EXPECT_EQ(zplatform::ToUtf8(child->EntryPrompt(false)), "Enter new value : Tuning");
}

TEST_F(ValueControlBuild, AnEnumeratedValueFromADescriptionStepsByItems) {
  ZControl* built = Build("<knob><value type='controltype'/></knob>");
  auto* knob = dynamic_cast<ZKnob*>(built);
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(knob->Value, nullptr);
  // Whole division, so a count that does not divide 1000 drops the remainder: 7 items would give
  // 142. The value must have at least one item, or the division here fails.
  EXPECT_EQ(knob->UnitsPerStep, 1000 / knob->Value->GetValueCount());
}

}  // namespace
}  // namespace value_control_build_test
