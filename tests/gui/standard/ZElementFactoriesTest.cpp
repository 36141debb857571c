// The element factories: the registry's sorted insertion (the linear scan
// of small buckets, the append and the binary search of large ones against
// a linear reference), and descriptions that build layouts and controls by
// name: unknown and still-to-come names skipped, a client control kept out
// of the layout, statics and labels, and the new controls' initial states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/controls/ZLayout.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZSplitter.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZSwitcher.h"
#include "gui/standard/ZTabSet.h"
#include "gui/standard/ZTracker.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace element_factories_test {
namespace {

// Two tests call ZTypeRegistry::InsertSorted on vectors of their own; the others pass a short XML
// text through Described and look at the controls and layouts it yields. A bucket holds plain
// pointers, so the insertion tests keep the creators alive in a separate vector of unique_ptr. The
// description tests pick controls by index, which relies on Children() following the order of the
// elements in the text.
struct Named : ZElementCreator {
  using ZElementCreator::ZElementCreator;
  // Left empty because the insertion tests use a creator only for its name and build nothing with
  // it.
  void Create(ZControl&, ZDataNode&, bool) const override {}
};

// Keeps the bucket's order, so one comparison with a literal list checks both the contents and the
// sorting.
std::vector<std::string> Names(const std::vector<ZElementCreator*>& bucket) {
  std::vector<std::string> out;
  for (const ZElementCreator* c : bucket) out.push_back(zplatform::ToUtf8(c->Name()));
  return out;
}

TEST(ZElementFactories, SmallBucketsScanAndAnEqualNameGoesInFront) {
  std::vector<std::unique_ptr<Named>> owned;
  std::vector<ZElementCreator*> bucket;
  const auto insert = [&](const char* name) {
    // The creator goes into owned before its pointer reaches the bucket. When owned grows, the
    // unique_ptrs move but the creators stay where they are, so pointers already in the bucket
    // remain valid.
    owned.push_back(std::make_unique<Named>(ZString(name)));
    return ZTypeRegistry::InsertSorted(bucket, static_cast<ZElementCreator*>(owned.back().get()));
  };
  // The result is the index where the new creator lands: "b" enters an empty bucket at 0, "a" goes
  // before it, also at 0, and "c" passes both and lands at 2.
  EXPECT_EQ(insert("b"), 0);
  EXPECT_EQ(insert("a"), 0);
  EXPECT_EQ(insert("c"), 2);
  EXPECT_EQ(Names(bucket), (std::vector<std::string>{"a", "b", "c"}));
  // Names that differ only in case compare as equal. "B" passes "a" and stops at "b", hence index
  // 1, and both entries stay in the bucket.
  EXPECT_EQ(insert("B"), 1) << "in front of the equal name";
  EXPECT_EQ(Names(bucket), (std::vector<std::string>{"a", "B", "b", "c"}));
}

TEST(ZElementFactories, LargeBucketsAppendOrSearchAsTheLinearScanWould) {
  std::mt19937 random(131);
  // Six letters and one to three characters allow only 6 + 36 + 216 = 258 names, so repeats and
  // shared prefixes come up often.
  std::uniform_int_distribution<int32_t> letter('a', 'f');
  std::uniform_int_distribution<int32_t> length(1, 3);
  std::vector<std::unique_ptr<Named>> owned;
  int32_t appended = 0;
  for (int32_t round = 0; round < 10000; ++round) {
    // A synthetic sorted bucket of 8 to 40 names, and one more.
    std::vector<ZElementCreator*> bucket;
    const int32_t n = 8 + round % 33;
    const auto name = [&] {
      std::string s;
      for (int32_t k = length(random); k > 0; --k) s.push_back(static_cast<char>(letter(random)));
      return s;
    };
    owned.clear();
    std::vector<std::string> sorted;
    for (int32_t i = 0; i < n; ++i) sorted.push_back(name());
    std::sort(sorted.begin(), sorted.end());
    // std::unique drops only neighbouring repeats, so the sort has to come first. The bucket then
    // holds strictly rising names.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Dropping repeats can leave fewer than the n names drawn; such a round is skipped, so a
    // tested bucket has at least eight entries.
    if (sorted.size() < 8) continue;
    for (const std::string& s : sorted) {
      owned.push_back(std::make_unique<Named>(zplatform::FromUtf8(s)));
      bucket.push_back(owned.back().get());
    }
    std::string added = name();
    // "z" lies outside the letters drawn, so a taken "ab" becomes "abz", which cannot be in the
    // bucket. This test therefore never inserts an equal name.
    if (std::binary_search(sorted.begin(), sorted.end(), added)) added += "z";
    owned.push_back(std::make_unique<Named>(zplatform::FromUtf8(added)));
    const ZString& key = owned.back()->Name();
    // The linear reference: before the first name not less than the new one.
    int32_t expected = 0;
    // Counts the names that sort before the new one: for "d" into a, c, e the loop stops at 2. It
    // must run before InsertSorted, which makes the bucket longer.
    while (expected < static_cast<int32_t>(bucket.size()) &&
           ZTypeRegistry::CompareNames(bucket[static_cast<size_t>(expected)]->Name(), key) < 0)
      ++expected;
    appended += expected == static_cast<int32_t>(bucket.size()) ? 1 : 0;
    ASSERT_EQ(ZTypeRegistry::InsertSorted(bucket, static_cast<ZElementCreator*>(owned.back().get())), expected)
        << added << " into " << sorted.size();
  }
  // Without this check the test could pass even if no round had ever placed a name at the end.
  EXPECT_GT(appended, 0) << "some larger names appended";
}

// A window described from the text, its children.
std::unique_ptr<ZControl> Described(const char* xml) {
  // The root control is made by hand, so the outermost element only fills it in; elements inside
  // it are looked up by name.
  auto window = std::make_unique<ZControl>();
  window->ReadDescription(*testsupport::SheetNode(xml));
  return window;
}

TEST(ZElementFactories, ALayoutHoldingAnUnknownNameAndAButtonMakesOnlyTheButtonInIt) {
  auto window = Described("<window><vertical><gadget/><button text='Ok'/></vertical></window>");
  // The button is a child of the window although it is described inside the layout; the layout
  // refers to the same control.
  ASSERT_EQ(window->Children().size(), 1u);
  EXPECT_NE(dynamic_cast<ZButton*>(window->Children()[0]), nullptr);
  ASSERT_EQ(window->Layouts().size(), 1u);
  EXPECT_EQ(window->Layouts()[0]->Children(), window->Children());
}

TEST(ZElementFactories, AClientLayoutControlInsideALayoutIsNotAddedToIt) {
  auto window = Described("<window><vertical><control clientlayout='1'/><control/></vertical></window>");
  ASSERT_EQ(window->Children().size(), 2u);
  // Both elements are plain controls, so the attribute alone makes the first one the main control.
  // It still counts among the window's children.
  EXPECT_EQ(window->MainControl(), window->Children()[0]);
  ASSERT_EQ(window->Layouts().size(), 1u);
  EXPECT_EQ(window->Layouts()[0]->Children(), (std::vector<ZControl*>{window->Children()[1]}));
}

TEST(ZElementFactories, LabelAndStaticDifferInSizeAndRatiosAndMultilineStaticStretches) {
  auto window = Described(
      "<window><static text='One'/><label text='One'/><multilinestatic text='Many words'/></window>");
  ASSERT_EQ(window->Children().size(), 3u);
  ZControl* text = window->Children()[0];
  ZControl* label = window->Children()[1];
  ZControl* lines = window->Children()[2];
  EXPECT_EQ(text->ControlType, 7);
  EXPECT_EQ(label->ControlType, 7);
  EXPECT_EQ(text->LayoutRatioX, 0);
  EXPECT_EQ(label->LayoutRatioX, 0);
  EXPECT_EQ(label->LayoutRatioY, 0);
  EXPECT_EQ(lines->LayoutRatioX, 100);
  EXPECT_EQ(lines->LayoutRatioY, 100);
  EXPECT_FALSE(text->TabStop);
  EXPECT_TRUE(label->PassCursorToParent);
  // One line for statics and labels; the multi-line static wraps.
  EXPECT_EQ(dynamic_cast<ZStatic*>(text)->GetContent(0, 0, nullptr)->textFlags, 24);
  EXPECT_EQ(dynamic_cast<ZLabel*>(label)->GetContent(0, 0, nullptr)->textFlags, 24);
  // 24 is 8 + 16, so the multi-line result differs from the other two in a single bit.
  EXPECT_EQ(dynamic_cast<ZStatic*>(lines)->GetContent(0, 0, nullptr)->textFlags, 8);
}

TEST(ZElementFactories, TheNewControlsStartInTheirInitialStates) {
  auto window = Described(
      "<window><tabset><items><item text='A'/><item text='B'/></items></tabset><scrollbar/><tracker/>"
      "<vtracker/><rotator/><knob/><zoomer/><splitter/><switcher/></window>");
  const auto& c = window->Children();
  // The two items become tabs, not children of the window, which leaves nine controls. The
  // assertion also guards the fixed indexes used below.
  ASSERT_EQ(c.size(), 9u);
  auto* tabs = dynamic_cast<ZTabSet*>(c[0]);
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(tabs->FitAll);
  EXPECT_EQ(tabs->Count(), 2);
  auto* bar = dynamic_cast<ZScrollBar*>(c[1]);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Position, 0);
  EXPECT_EQ(bar->PageSize, 10);
  EXPECT_EQ(bar->Minimum, 0);
  EXPECT_EQ(bar->Maximum, 100);
  EXPECT_EQ(bar->Increase, 1);
  EXPECT_EQ(bar->ControlType, 16);
  EXPECT_FALSE(bar->HideWhenNotNeeded);
  EXPECT_NE(dynamic_cast<ZTracker*>(c[2]), nullptr);
  auto* vertical = dynamic_cast<ZVTracker*>(c[3]);
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->ControlType, 12);
  EXPECT_EQ(vertical->LayoutRatioX, 0);
  EXPECT_EQ(vertical->MinimalClientSize.cy, 80);
  // The rotator and the knob are the same class; only the control type, 13 or 14, tells them
  // apart.
  auto* rotator = dynamic_cast<ZKnob*>(c[4]);
  ASSERT_NE(rotator, nullptr);
  EXPECT_EQ(rotator->ControlType, 13);
  EXPECT_EQ(rotator->FontNumber, 4);
  EXPECT_EQ(dynamic_cast<ZKnob*>(c[5])->ControlType, 14);
  auto* zoom = dynamic_cast<ZZoomScrollBar*>(c[6]);
  ASSERT_NE(zoom, nullptr);
  // These comparisons are exact, with no tolerance, so they hold only while the fields keep
  // precisely these values.
  EXPECT_EQ(zoom->MinimumVisible, 0.1);
  EXPECT_EQ(zoom->ZoomFactor, 0.8);
  EXPECT_EQ(zoom->ScrollStepFraction, 0.15);
  EXPECT_EQ(zoom->Visible(), 1.0);
  EXPECT_EQ(dynamic_cast<ZSplitter*>(c[7])->ControlType, 1);
  auto* switcher = dynamic_cast<ZSwitcher*>(c[8]);
  ASSERT_NE(switcher, nullptr);
  // Both buttons exist before the switcher has a value.
  EXPECT_EQ(switcher->Value, nullptr);
  EXPECT_NE(switcher->LeftButton, nullptr);
  EXPECT_NE(switcher->RightButton, nullptr);
}

}  // namespace
}  // namespace element_factories_test
