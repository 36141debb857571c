// Template teardown: a panel holding one control of every template class
// (knob, button, picture, units, XY pad, order) built, painted (so that
// series make their half-size copies and fonts are chosen) and destroyed
// over and over; the sanitizer build finds any leak, double free or use
// after free. The order template releases each caption once, and a
// picture whose disabled series made a half-size copy frees it.
#include <gtest/gtest.h>

#include <memory>

#include "gui/editor/templates/ZButtonTemplate.h"
#include "gui/editor/templates/ZImageTemplate.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZUnitsTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "params/ZNumericValue.h"
#include "params/ZParameterBase.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZShownValue.h"

namespace template_teardown_test {

class ValueParameter : public ZParameterBase {
 public:
  ZValueBase* GetValuePart() override { return &value; }
  ZString GetValueText() const override { return ZString("-3.0 dB"); }
  testsupport::ShownValue value{0.5, 0.0, "-3.0 dB"};
};

class ZTemplateTeardownTest : public testsupport::TemplatesFixture {
 protected:
  void SetUp() override {
    TemplatesFixture::SetUp();
    AddStrip("Knob", 32, 32, 8);
    AddStrip("Btn", 40, 20, 2);
    AddSolid("Pic", 64, 32, 0xFFFFFFFFu);
    AddSolid("PicOff", 64, 32, 0xFF808080u);
    AddSolid("Handle", 16, 16, 0xFFFFFFFFu);
    AddSolid("PadBack", 80, 80, 0xFF204060u);
    window.SetBounds(0, 0, 400, 200);
  }
  void TearDown() override { ZGlobalPendingEvents().ExecuteAll(); }

  // One of each, children of a panel, read and painted; the panel goes
  // with its controls.
  std::unique_ptr<ZControl> BuildPanel(bool disabled) {
    auto panel = std::make_unique<ZControl>(&window, ZString("Panel"));
    auto* knob = new ZKnobTemplate(panel.get(), ZString("knob"), &a);
    knob->ReadTemplate(Element({{"image", "Knob"}, {"imageheight", "32"}}), &registry);
    auto* button = new ZButtonTemplate(panel.get(), ZString("button"), nullptr);
    button->ReadTemplate(Element({{"image", "Btn"}}), &registry);
    auto* picture = new ZImageTemplate(panel.get(), ZString("picture"));
    picture->ReadTemplate(Element({{"image", "Pic"}, {"imagedisabled", "PicOff"}}), &registry);
    auto* units = new ZUnitsTemplate(panel.get(), ZString("units"), &parameter);
    units->ReadTemplate(Element({{"image", "Pic"}, {"font", "Roboto"}}), &registry);
    auto* pad = new ZXYPadTemplate(panel.get(), ZString("pad"), &a, &b);
    pad->ReadTemplate(Element({{"image", "Handle"}, {"imagebg", "PadBack"}, {"size", "80,80"}}), &registry);
    auto* order = new ZOrderTemplate(panel.get(), ZString("order"), &b);
    order->ReadTemplate(Element({{"items", "Lo^Cut;Mid;High"}, {"size", "120,24"}, {"round", "3"}}), &registry);
    for (ZControl* c : panel->Children()) {
      c->SetEnabled(!disabled);
      c->ClientRect = ZRect{0, 0, c->Width() - 1, c->Height() - 1};
      Paint(*c, "teardown");
    }
    // The picture at half its size: its series adds a half-size copy.
    picture->SetSize(32, 16);
    Paint(*picture, "teardown-half");
    return panel;
  }
  testsupport::ShownValue a{0.3, 0.0, "0.3"};
  testsupport::ShownValue b{0.6, 0.0, "0.6"};
  ValueParameter parameter;
};

TEST_F(ZTemplateTeardownTest, APanelOfEveryTemplateIsTornDownAndRebuiltCleanly) {
  for (int32_t round = 0; round < 200; ++round) {
    std::unique_ptr<ZControl> panel = BuildPanel(round % 2 == 1);
    ASSERT_EQ(panel->Children().size(), 6u);
    panel.reset();
  }
  EXPECT_TRUE(window.Children().empty());
}

TEST_F(ZTemplateTeardownTest, AnOrderTemplateReleasesEachCaptionOnce) {
  auto order = std::make_unique<ZOrderTemplate>(&window, ZString("order"), nullptr);
  order->ReadTemplate(Element({{"items", "Dry;Wet"}, {"itemcolors", "FF0000;00FF00"}, {"size", "80,20"}}), &registry);
  const ZControlContentRef first = order->Item(0).caption;
  const ZControlContentRef second = order->Item(1).caption;
  EXPECT_EQ(first.Count(), 2);
  EXPECT_EQ(second.Count(), 2);
  order.reset();
  EXPECT_EQ(first.Count(), 1) << "released by the template, and only once";
  EXPECT_EQ(second.Count(), 1);
}

TEST_F(ZTemplateTeardownTest, ADisabledPictureKeepsItsHalfSizeCopyUntilItGoes) {
  AddSolid("Big", 64, 32, 0xFFFFFFFFu);
  AddSolid("BigOff", 64, 32, 0xFF808080u);
  auto picture = std::make_unique<ZImageTemplate>(&window, ZString("picture"));
  picture->ReadTemplate(Element({{"image", "Big"}, {"imagedisabled", "BigOff"}}), &registry);
  picture->SetEnabled(false);
  picture->SetSize(32, 16);
  EXPECT_EQ(picture->ImageDisabled.Count(), 1);
  Paint(*picture, "half-disabled");
  EXPECT_EQ(picture->ImageDisabled.Count(), 2) << "the half-size copy made";
  EXPECT_EQ(picture->ImageDisabled.At(0)->Bitmap().Width(), 32);
  picture.reset();  // the copy goes with the series (the sanitizer build watches)
}

}  // namespace template_teardown_test
