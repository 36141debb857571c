// A control's element of a GUI description: the keys every control reads
// with their fallbacks, and the children built in document order inside
// and outside layout elements (the client control, nested layouts, value
// kinds skipped, errors of a child reaching the caller).
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace control_description_test {

namespace {

// A window read from a description.
struct Described {
  // The parsed node lives only until the constructor returns, so the tests look at what the window
  // took from it.
  explicit Described(const char* xml) {
    auto node = testsupport::SheetNode(xml);
    window.ReadDescription(*node);
  }
  // at() checks the index; the tests settle the number of children with ASSERT_EQ before they ask
  // for one.
  ZControl* Child(size_t i) const { return window.Children().at(i); }
  ZControl window;
};

// One child control read from its element.
ZControl* ReadOne(ZControl& parent, const char* attributes, uint8_t captionButtons = 0x1f) {
  // The control belongs to its parent and goes with it, so nothing here deletes it. Repeated calls
  // on one window add siblings, each read into a new control.
  auto* c = new ZControl(&parent);
  // Set before the read, because showhelp works on the flags already there; the default 0x1f has
  // the help button on.
  c->CaptionButtonFlags = captionButtons;
  c->ReadDescription(*testsupport::SheetNode(("<control " + std::string(attributes) + "/>").c_str()));
  return c;
}

}  // namespace

TEST(ZControlDescription, KeysReadWithTheirFallbacks) {
  ZControl window;
  EXPECT_FALSE(ReadOne(window, "visible='true'")->Shown);
  EXPECT_TRUE(ReadOne(window, "visible='1'")->Shown);
  EXPECT_EQ(ReadOne(window, "controltype='KNOB'")->ControlType, 14);
  // An empty or unknown name gives 2, while a missing key gives 4: two different fallbacks.
  EXPECT_EQ(ReadOne(window, "controltype=''")->ControlType, 2);
  EXPECT_EQ(ReadOne(window, "controltype='knobs'")->ControlType, 2);
  EXPECT_EQ(ReadOne(window, "")->ControlType, 4);
  EXPECT_EQ(ReadOne(window, "font='Bold'")->FontNumber, 1);
  EXPECT_EQ(ReadOne(window, "font='heavy'")->FontNumber, 0);
  // Six digits are RRGGBB and become opaque. Eight carry the alpha last, and it moves to the top
  // byte of the word: ff000080 becomes 0x80ff0000. With a leading # the value is not understood
  // and gives opaque black.
  EXPECT_EQ(ReadOne(window, "colorize='ff0000'")->Colorize.Word(), 0xffff0000u);
  EXPECT_EQ(ReadOne(window, "colorize='ff000080'")->Colorize.Word(), 0x80ff0000u);
  EXPECT_EQ(ReadOne(window, "colorize='#ff0000'")->Colorize.Word(), 0xff000000u);
  // showhelp only ever adds the button here: '0' leaves the bit as it was, on with flags 0x1f and
  // off with flags 0.
  EXPECT_EQ(ReadOne(window, "showhelp='0'")->CaptionButtonFlags & ZControl::kHelpButton, ZControl::kHelpButton);
  EXPECT_EQ(ReadOne(window, "showhelp='1'", 0)->CaptionButtonFlags & ZControl::kHelpButton, ZControl::kHelpButton);
  EXPECT_EQ(ReadOne(window, "showhelp='0'", 0)->CaptionButtonFlags & ZControl::kHelpButton, 0);

  ZControl* c = ReadOne(window, "id='gain' caption='Gain' posx='3' posy='4' sizex='50' sizey='20' enabled='0' "
                                "layoutratiox='0' layoutborderx='2' layoutplacement='RIGHT,BOTTOM' tabstop='0' "
                                "minclientsizey='80' autodetectminimalsize='0' help='Turn it up'");
  EXPECT_EQ(c->Name(), ZString("gain"));
  EXPECT_EQ(c->Caption, ZString("Gain"));
  // A caption without captiontype gets 2; an unknown type such as 'huge' below gets 0.
  EXPECT_EQ(c->CaptionKind, 2);
  EXPECT_EQ(c->Position().x, 3);
  EXPECT_EQ(c->Position().y, 4);
  EXPECT_EQ(c->Width(), 50);
  EXPECT_EQ(c->Height(), 20);
  EXPECT_FALSE(c->IsEnabled());
  EXPECT_EQ(c->LayoutRatioX, 0);
  EXPECT_EQ(c->LayoutRatioY, 100);
  EXPECT_EQ(c->LayoutBorder.cx, 2);
  // The names of the comma list are combined as bits.
  EXPECT_EQ(c->LayoutPlacement, ZControl::kPlaceRight | ZControl::kPlaceBottom);
  EXPECT_FALSE(c->TabStop);
  EXPECT_EQ(c->MinimalClientSize.cy, 80);
  // The single key autodetectminimalsize switches both directions off.
  EXPECT_FALSE(c->AutodetectMinimalWidth);
  EXPECT_FALSE(c->AutodetectMinimalHeight);
  EXPECT_EQ(c->HelpText, ZString("Turn it up"));
  EXPECT_EQ(ReadOne(window, "caption='A' captiontype='large'")->CaptionKind, 3);
  EXPECT_EQ(ReadOne(window, "caption='A' captiontype='huge'")->CaptionKind, 0);
  // An unknown placement leaves no bit set, whereas a missing key means left.
  EXPECT_EQ(ReadOne(window, "layoutplacement='middle'")->LayoutPlacement, 0);
  EXPECT_EQ(ReadOne(window, "")->LayoutPlacement, ZControl::kPlaceLeft);
}

TEST(ZControlDescription, ChildrenNestAndTheLastClientControlWins) {
  Described d(
      "<window>"
      "  <control id='first' clientlayout='1'/>"
      "  <percents/><int type='int'/><misspelt/>"
      "  <display id='second' clientlayout='1'><control id='inner'/></display>"
      "</window>");
  // Five elements stand in the window, but percents, int and misspelt make no child.
  ASSERT_EQ(d.window.Children().size(), 2u);
  EXPECT_EQ(d.window.MainControl(), d.Child(1));
  // Both controls ask for clientlayout; only the one that ended as the main control counts as
  // being in a layout.
  EXPECT_FALSE(d.Child(0)->InALayout);
  EXPECT_TRUE(d.Child(1)->InALayout);
  EXPECT_EQ(d.Child(1)->ControlType, 5);
  ASSERT_EQ(d.Child(1)->Children().size(), 1u);
  // A control element inside a control element is in no layout.
  EXPECT_FALSE(d.Child(1)->Children()[0]->InALayout);
  EXPECT_EQ(d.Child(1)->Children()[0]->Name(), ZString("inner"));
}

TEST(ZControlDescription, LayoutElementsPlaceTheControlsThatFollowThem) {
  Described d(
      "<window>"
      "  <vertical>"
      "    <control id='a'/>"
      "    <horizontal/>"
      "    <control id='b'/>"
      "    <control id='client' clientlayout='1'/>"
      "  </vertical>"
      "  <container id='free'/>"
      "</window>");
  // Layouts are listed in document order, the vertical first and the nested horizontal second. The
  // horizontal element is already closed when 'b' comes, and still takes it.
  ASSERT_EQ(d.window.Layouts().size(), 2u);
  ASSERT_EQ(d.window.Children().size(), 4u);
  EXPECT_EQ(d.Child(0)->OwningLayout, d.window.Layouts()[0]);
  // After the nested layout element, its layout takes the controls.
  EXPECT_EQ(d.Child(1)->OwningLayout, d.window.Layouts()[1]);
  // The client control is placed by none.
  EXPECT_EQ(d.Child(2)->OwningLayout, nullptr);
  EXPECT_EQ(d.window.MainControl(), d.Child(2));
  EXPECT_EQ(d.Child(3)->OwningLayout, nullptr);
  EXPECT_FALSE(d.Child(3)->InALayout);
  EXPECT_EQ(d.Child(3)->ControlType, 0);
}

TEST(ZControlDescription, AChildsErrorReachesTheCallerAndEarlierChildrenStay) {
  ZControl window;
  auto node = testsupport::SheetNode(
      "<window><corner><control id='kept' target='left'/><control id='lost' target='nowhere'/></corner></window>");
  try {
    window.ReadDescription(*node);
    // FAIL() records the failure and returns from the test, so the checks below run only after the
    // exception was caught.
    FAIL() << "no error";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Invalid target for corner layout.");
  }
  // Both controls exist (the second was built before its layout refused
  // it); they go with the window.
  ASSERT_EQ(window.Children().size(), 2u);
  EXPECT_EQ(window.Children()[0]->Name(), ZString("kept"));
}

}  // namespace control_description_test
