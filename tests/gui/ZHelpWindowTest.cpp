// The help box's mark-up for small control trees, as one table: the
// control asked for, the text handed to the box (the tag sets first, then
// "<p><s/>" and the own text, the listed parts after "<p><s/><left>", the
// F1 hint after a listing), and nothing at all without any text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/help/ZHelpWindow.h"
#include "system/ZPlatformText.h"

namespace help_window_test {

namespace {

// A control's own text opens with "<p><s/>" alone, so the extra "<left>" is what tells a listed
// part from it in the expected strings.
const std::string kPart = "<p><s/><left>";
// Expected only where at least one part is listed: "Turns the width." and "Own." stand alone and
// end without it.
const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

// Null leaves HelpText as the constructor made it, which is how the cases get a control without
// text. The name "Part" given to each control turns up in no expected string, so a listing can
// only come from HelpText.
ZControl* Child(ZControl& parent, const char* help) {
  auto* c = new ZControl(&parent, ZString("Part"));
  if (help != nullptr) c->HelpText = ZString(help);
  return c;
}

// A caption button of the control's own, as the presets bar adds them.
struct HelpButton : ZCaptionButton {
  // The stubs keep nothing: StateFlags answers 0 whatever was set, so HelpText is all that this
  // button brings to its case.
  void SetCaptionContent(ZControlContentRef) override {}
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
};

struct Case {
  // Printed when the comparison fails, as the cases share one EXPECT_EQ.
  const char* name;
  // Builds the tree under the window and answers the control asked for.
  std::function<ZControl*(ZControl& window)> build;
  // The loop puts the tag sets in front, so a case spells out only what differs between the trees.
  std::string expected;  // after the tag sets; empty: nothing shown
};

}  // namespace

TEST(HelpWindow, TheMarkupOfEachTreeIsTheTagSetsTheOwnTextTheListedPartsAndTheHint) {
  const Case cases[] = {
      {"a knob without parts", [](ZControl& w) { return Child(w, "Turns the width."); },
       "<p><s/>Turns the width."},
      {"a panel without text lists its two visible children",
       [](ZControl& w) {
         // Without an own text there is no "<p><s/>" paragraph at all: the expected string starts
         // with the first part.
         ZControl* panel = Child(w, nullptr);
         Child(*panel, "Left");
         Child(*panel, "Right");
         return panel;
       },
       kPart + "Left" + kPart + "Right" + kHint},
      {"hidden children are not listed, a hidden help root not with its parts",
       [](ZControl& w) {
         ZControl* panel = Child(w, "Panel");
         Child(*panel, "Hidden")->Shown = false;
         // "Inside" itself stays shown, so its absence from the result is due to the hidden root
         // above it.
         ZControl* root = Child(*panel, nullptr);
         root->HelpRoot = true;
         root->Shown = false;
         Child(*root, "Inside");
         Child(*panel, "Shown");
         return panel;
       },
       "<p><s/>Panel" + kPart + "Shown" + kHint},
      {"a help root stands for its parts, not for its own text",
       [](ZControl& w) {
         ZControl* panel = Child(w, nullptr);
         // The root has a text here so that its absence can be seen; its two children take its
         // place in the panel's listing.
         ZControl* root = Child(*panel, "Not listed");
         root->HelpRoot = true;
         Child(*root, "First");
         Child(*root, "Second");
         return panel;
       },
       kPart + "First" + kPart + "Second" + kHint},
      {"a label using its parent's help shows the group's text and parts",
       [](ZControl& w) {
         ZControl* group = Child(w, "The group.");
         // The label is the control asked for, yet the answer is built from the group: its text
         // first, then its listed children. The label, having no text, adds no part of its own.
         ZControl* label = Child(*group, nullptr);
         label->UseParentHelp = true;
         Child(*group, "A knob.");
         return label;
       },
       "<p><s/>The group." + kPart + "A knob." + kHint},
      {"parts not shown: the own text alone",
       [](ZControl& w) {
         ZControl* panel = Child(w, "Own.");
         // The child below has a text and is visible, so only this flag keeps the part, and with
         // it the hint, out of the result.
         panel->ShowSubControlHelp = false;
         Child(*panel, "Part");
         return panel;
       },
       "<p><s/>Own."},
      {"a child kept out of its parent's listing, and caption buttons listed first",
       [](ZControl& w) {
         ZControl* panel = Child(w, nullptr);
         Child(*panel, "Unlisted")->ListInParentHelp = false;
         auto button = std::make_unique<HelpButton>();
         // Set before the move, because the local pointer must not be used once the button is
         // handed over.
         button->HelpText = ZString("Collapses the panel.");
         panel->AddCaptionButton(std::move(button));
         Child(*panel, "Listed");
         return panel;
       },
       kPart + "Collapses the panel." + kPart + "Listed" + kHint},
      {"a text that several parts carry is listed once, in the place of its first",
       [](ZControl& w) {
         // In listing order the texts are Width, Depth, Width, Depth, Height, Width. Dropping
         // repeats leaves Width, Depth, Height. The second Depth sits inside a help root, so
         // repeats are found across levels, not just among direct children.
         ZControl* panel = Child(w, nullptr);
         Child(*panel, "Width");
         Child(*panel, "Depth");
         Child(*panel, "Width");
         ZControl* root = Child(*panel, nullptr);
         root->HelpRoot = true;
         Child(*root, "Depth");
         Child(*root, "Height");
         Child(*panel, "Width");
         return panel;
       },
       kPart + "Width" + kPart + "Depth" + kPart + "Height" + kHint},
      {"a part that carries the control's own text is not listed again",
       [](ZControl& w) {
         ZControl* knob = Child(w, "Width");
         // The knob's own text counts as already shown, so the first child drops out and "Its
         // value." is the only part left.
         Child(*knob, "Width");
         Child(*knob, "Its value.");
         return knob;
       },
       "<p><s/>Width" + kPart + "Its value." + kHint},
      {"neither text nor parts: nothing", [](ZControl& w) { return Child(*Child(w, nullptr), nullptr)->Parent(); },
       ""},
  };
  const std::string tagSets = zplatform::ToUtf8(HelpTagSets());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with these two sets.
  EXPECT_EQ(tagSets.rfind("<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>", 0),
            0u);
  EXPECT_NE(tagSets.find("<tagset name=\"range\"><cgreen></tagset>"), std::string::npos);
  for (const Case& c : cases) {
    // A new window for each case keeps one tree's parts out of the next; the control asked for is
    // used only while its window lives.
    ZControl window;
    ZControl* asked = c.build(window);
    const std::string markup = zplatform::ToUtf8(GetHelpMarkup(asked));
    // An empty expectation is compared with a wholly empty string: tag sets with nothing after
    // them would fail.
    EXPECT_EQ(markup, c.expected.empty() ? std::string() : tagSets + c.expected) << c.name;
  }
  EXPECT_TRUE(GetHelpMarkup(nullptr).IsEmpty());
}

}  // namespace help_window_test
