// The order template: items and colours read from the layout with their
// errors, the faded look of an item switched off by its enable parameter,
// and the switch itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ZColorText.h"
#include "core/ZException.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "params/ZNumericValue.h"
#include "params/ZParameterBase.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZRecordingDrawer.h"

namespace order_template_test {

// An enable parameter: a plain normalized value.
class EnableParameter : public ZParameterBase {
 public:
  explicit EnableParameter(double v) : value(v) {}
  double GetNormalized() const override { return value; }
  // Reports whether the value really moved, by exact comparison, and queues no event itself. Any
  // change seen on OnChange must therefore come from the template.
  bool SetNormalized(double n) override {
    const bool moved = n != value;
    value = n;
    return moved;
  }
  double value;
};

class ZOrderTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // Adds the required size so the tests can leave it out. Each call replaces the order held by the
  // fixture, so a reference from an earlier call is no longer valid.
  ZOrderTemplate& Make(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    order = std::make_unique<ZOrderTemplate>(&window, ZString("Order"), &value);
    ZDataNode& element = Element(attributes);
    element.SetAttribute(ZHashedName("size"), ZVariant(ZString("150,30")));
    order->ReadTemplate(element, &registry);
    return *order;
  }
  // Turns the error into text for comparison. A layout that reads without error gives a text that
  // matches no expected message.
  std::string MessageOf(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    try {
      Make(attributes);
    } catch (const ZException& e) {
      return zplatform::ToUtf8(e.Message());
    }
    return "no exception";
  }
  static std::string Caption(ZOrderTemplate& o, int32_t i) { return zplatform::ToUtf8(o.Item(i).caption.GetText()); }
  // Declared before the order, which points to it, so it is destroyed after it.
  ZNumericValue value{0.0, 1.0, 0.0};
  std::unique_ptr<ZOrderTemplate> order;
};

TEST_F(ZOrderTemplateTest, ItemsAndTheirCountsComeFromTheLayout) {
  ZOrderTemplate& two = Make({{"items", "Dry;Wet"}});
  EXPECT_EQ(two.ItemCount(), 2);
  EXPECT_EQ(two.Model()->count, 2);
  EXPECT_EQ(two.Width(), 150);
  EXPECT_FALSE(two.Vertical);
  EXPECT_EQ(MessageOf({{"items", "Solo"}}), "Unusable number of items for order control.");
  // Thirteen items are refused just as one is, so the count has limits on both sides.
  EXPECT_EQ(MessageOf({{"items", "a;b;c;d;e;f;g;h;i;j;k;l;m"}}), "Unusable number of items for order control.");
  EXPECT_EQ(MessageOf({{"items", "a;b;c"}, {"itemcolors", "FF0000;00FF00"}}),
            "Incorrect number of item colors for order control.");
  order.reset();
  // The size is required; so is the count of image items.
  ZOrderTemplate bare(&window, ZString("Order"), nullptr);
  try {
    bare.ReadTemplate(Element({{"items", "a;b"}}), &registry);
    ADD_FAILURE() << "no size";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Could not find required attribute (size).");
  }

  // The caret becomes a line break in the caption. The text "no" still switches vertical on, while
  // "0" switches it off.
  ZOrderTemplate& lines = Make({{"items", "Lo^Cut;High"}, {"vertical", "no"}});
  EXPECT_EQ(Caption(lines, 0), "Lo\nCut");
  EXPECT_EQ(Caption(lines, 1), "High");
  EXPECT_TRUE(lines.Vertical);
  EXPECT_FALSE(Make({{"items", "a;b"}, {"vertical", "0"}}).Vertical);
  EXPECT_EQ(Caption(Make({{"items", "Low Cut;High"}, {"spaceisnewline", "1"}}), 0), "Low\nCut");

  AddStrip("Cells", 20, 10, 3);
  // Image items have no texts to count, so the count attribute gives their number and the index
  // serves as the caption.
  ZOrderTemplate& images = Make({{"image", "Cells"}, {"count", "3"}});
  EXPECT_EQ(images.ItemCount(), 3);
  EXPECT_EQ(Caption(images, 2), "2");
  EXPECT_EQ(images.GapMetric, 0);
}

TEST_F(ZOrderTemplateTest, ColoursAreReadOrGeneratedByHue) {
  // In the layout the alpha comes last, in the colour word it comes first: FF000080 turns into
  // 80FF0000. Six digits get full alpha.
  ZOrderTemplate& given = Make({{"items", "a;b"}, {"itemcolors", "FF000080;00FF00"}});
  EXPECT_EQ(static_cast<uint32_t>(given.Item(0).color), 0x80FF0000u);
  EXPECT_EQ(static_cast<uint32_t>(given.Item(1).color), 0xFF00FF00u);
  ZOrderTemplate& generated = Make({{"items", "a;b;c"}, {"itemcolors", ""}});
  // The hue starts at 255 and drops by 47 for each item, giving 208 and 161.
  const uint8_t hues[] = {255, 208, 161};
  for (int32_t i = 0; i < 3; ++i) {
    ZColor expected(0xFF000000u);
    ZColor::FromHSV(expected, hues[i], 128, 128);
    EXPECT_EQ(static_cast<uint32_t>(generated.Item(i).color), expected.Word()) << i;
    EXPECT_EQ(generated.ItemColors[i], expected);
  }
}

TEST_F(ZOrderTemplateTest, AnItemSwitchedOffIsDrawnAtAThirdAndSwitchesOnlyWhenItChanges) {
  ZOrderTemplate& o = Make({{"items", "Dry;Wet;Mix"}, {"itemcolors", "FF0000;00FF00;0000FF"}});
  EnableParameter on(1.0);
  EnableParameter off(0.3);
  // Two parameters for three items: the third has none and counts as enabled. A value of 0.3
  // already counts as off.
  o.EnableParameters = {&on, &off};
  // The text needs a selected font, so the test stops here if there is none.
  ASSERT_TRUE(o.FontTemplate.SelectForPainting(1.0, 1.0));
  EXPECT_TRUE(o.IsItemEnabled(0));
  EXPECT_FALSE(o.IsItemEnabled(1));
  EXPECT_TRUE(o.IsItemEnabled(2)) << "no parameter";

  ZRecordingDrawer drawer;
  o.PaintItem(drawer, 1, 1, ZRect{50, 0, 99, 29}, false);
  // ASSERT, because the next checks index both entries.
  ASSERT_EQ(drawer.log.size(), 2u);
  // ((80 + 1) x 160) >> 8 = 50 for the cell, 80 for the text.
  EXPECT_EQ(drawer.log[0], "FillRoundRectangle (50,0,99,29) 0 #3200ff00 m1");
  EXPECT_NE(drawer.log[1].find("#50000000"), std::string::npos) << drawer.log[1];
  drawer.log.clear();
  o.PaintItem(drawer, 0, 0, ZRect{0, 0, 49, 29}, true);
  // The same formula at full alpha gives ((255 + 1) x 160) >> 8 = 160, which is a0, and the text
  // stays at ff.
  EXPECT_EQ(drawer.log[0], "FillRoundRectangle (0,0,49,29) 0 #a0ff0000 m1");
  EXPECT_NE(drawer.log[1].find("#ff000000"), std::string::npos) << drawer.log[1];

  int32_t heard = 0;
  struct Listener : ZEventReceiver {
    int32_t* count;
    void OnChanged(ZParameterEventPayload*) { ++*count; }
  } listener;
  listener.count = &heard;
  on.OnChange.AddListener(&listener, &Listener::OnChanged);
  // Asking for the state the item already has returns false and queues nothing, so listeners are
  // not told of a change that did not happen.
  EXPECT_FALSE(o.SetItemEnabled(0, true)) << "already on";
  EXPECT_EQ(on.OnChange.PendingCount(), 0);
  EXPECT_FALSE(o.SetItemEnabled(2, false)) << "no parameter";
  EXPECT_TRUE(o.SetItemEnabled(0, false));
  // Switching off stores 0.0 in the parameter itself, so the parameter holds the state and the
  // template only reads it.
  EXPECT_EQ(on.value, 0.0);
  EXPECT_GT(on.OnChange.PendingCount(), 0) << "published";
  // Drops the queued change instead of delivering it, before the local listener and parameter go
  // out of scope.
  on.OnChange.ClearPending();
}

}  // namespace order_template_test
