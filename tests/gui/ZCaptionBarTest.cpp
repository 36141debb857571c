// The caption bar over the built-in sheet: the panel's and text area's
// measures, which buttons a window or an embedded panel shows and in which
// order, the gaps, a second update that makes nothing new, the button a
// descriptor's lookup answers, a full descriptor table that stops the
// update, and a formatted caption measured and painted in the caption
// font, with the window's font number and upper case kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZCaptionButtonSupport.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZEnableCaptionButton.h"
#include "gui/standard/ZButton.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace caption_bar_test {

namespace {

class Descriptor final : public ZCaptionButton {
 public:
  Descriptor(const char* name, int8_t value, bool gap = false) {
    Name = ZString(name);
    Content = ZControlContentRef::FromString(ZString(name), 8);
    order = value;
    GapAfter = gap;
  }
  void SetCaptionContent(ZControlContentRef content) override { Content = content; }
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
};

// A content of a given size that remembers where it was painted, and can
// fail in its painting.
class Painter final : public ZContentPainter {
 public:
  Painter(int32_t w, int32_t h, bool fails) : w_(w), h_(h), fails_(fails) {}
  ZContentPainter* Clone() const override { return new Painter(*this); }
  void Paint(const ZControlContentRef&, ZDrawer&, const ZRect& rect, uint8_t) override {
    painted.push_back(rect);
    if (fails_) throw ZException(ZString("broken content"));
  }
  void GetSize(const ZControlContentRef&, ZDrawer&, int32_t& width, int32_t& height) override {
    width = w_;
    height = h_;
  }
  bool CanWrap(const ZControlContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZControlContentRef&, ZDrawer&, int32_t) override { return w_; }
  int32_t GetHeightForWidth(const ZControlContentRef&, ZDrawer&, int32_t, int32_t*) override { return h_; }
  int32_t GetMinWidth(const ZControlContentRef&, ZDrawer&) override { return w_; }
  int32_t GetMinHeight(const ZControlContentRef&, ZDrawer&) override { return h_; }
  static inline std::vector<ZRect> painted;

 private:
  int32_t w_, h_;
  bool fails_;
};

ZControlContentRef PainterContent(int32_t w, int32_t h, bool fails) {
  ZControlContentRef ref;
  ZControlContent& c = ref.Edit();
  c.SetPainter(new Painter(w, h, fails), true);
  c.flags |= ZControlContent::kFormattedText;
  c.SetBorder(0, 0);
  return ref;
}

}  // namespace

class ZCaptionBarTest : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  // A top-level window of type 2 with a normal caption.
  void Caption(ZControl& window, int32_t width = 360) {
    window.ControlType = 2;
    window.CaptionKind = 2;
    window.Caption = ZString("Captions");
    window.SetStyle(&style);
    window.SetBounds(0, 0, width, 200);
  }
  static ZCaptionBar* Bar(const ZControl& window) {
    return dynamic_cast<ZCaptionBar*>(window.PlatformData.FindObject(ZCaptionBar::kTag));
  }
  // The shown buttons and gaps of the caption, left to right.
  static std::vector<ZString> Shown(const ZControl& window) {
    std::vector<const ZControl*> shown;
    for (const ZControl* c : Bar(window)->Panel()->Children())
      if (c->Shown && c != Bar(window)->Panel()->TextArea()) shown.push_back(c);
    std::sort(shown.begin(), shown.end(), [](const ZControl* a, const ZControl* b) { return a->Position().x < b->Position().x; });
    std::vector<ZString> names;
    for (const ZControl* c : shown) names.push_back(c->Name());
    return names;
  }
  ZTexturedStyle style;
};

using Names = std::vector<ZString>;

TEST_F(ZCaptionBarTest, PanelAndTextAreaMeasureTheCaptionAndItsBorders) {
  ZControl window;
  Caption(window);
  window.CaptionButtonFlags = 0;
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  ZCaptionPanel* panel = Bar(window)->Panel();
  const ZCaptionStyle* s = style.FindCaptionStyle(2, 2);
  const int32_t text = style.GetFont(s->captionFont, nullptr, 0)->GetTextWidth(window.Caption);
  EXPECT_GT(text, 20);
  // The text area's natural width (the height is the stack's), and the
  // panel's width request over what its frame and stack need.
  int32_t w = -1, h = -1;
  panel->TextArea()->GetContentSize(w, h);
  EXPECT_EQ(w, text + 8);
  EXPECT_EQ(h, -1);
  ZSize request{50, 20};
  panel->AdjustMinimumSize(request);
  EXPECT_EQ(request, (ZSize{50 + s->contentLeftBorder + s->contentRightBorder, 20}));
  EXPECT_GE(panel->MinimalWidth, text + 8 + s->contentLeftBorder + s->contentRightBorder);
  ZSize size;
  EXPECT_EQ(style.GetCaptionSize(size, &window).cx, panel->MinimalWidth);
  // The panel overlays the window: it is no free child the window grows for.
  EXPECT_TRUE(panel->OverlayControl);
  EXPECT_FALSE(panel->EnableSaveState);
  EXPECT_FALSE(panel->TextArea()->EnableSaveState);
}

TEST_F(ZCaptionBarTest, WhichButtonsShowAndInWhichOrder) {
  struct Case {
    const char* what;
    bool embedded;
    uint8_t flags;
    bool collapsable;
    Names expected;
  };
  const Case cases[] = {
      {"all flags", false, 0x1f, true,
       {ZString("One"), ZString("Two"), ZString("Collapse"), ZString("Minimize"), ZString("Maximize"), ZString("Close")}},
      {"not minimizable", false, 0x1f & ~ZControl::kMinimizeButton, false,
       {ZString("One"), ZString("Two"), ZString("Maximize"), ZString("Close")}},
      {"embedded panel", true, 0x1f, true, {ZString("One"), ZString("Two"), ZString("Collapse")}},
      {"embedded, not collapsable", true, 0x1f, false, {ZString("One"), ZString("Two")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZControl top;
    Caption(top);
    ZControl* target = &top;
    std::unique_ptr<ZControl> inner;
    if (c.embedded) {
      inner = std::make_unique<ZControl>(&top);
      inner->ControlType = 3;
      inner->CaptionKind = 2;
      inner->SetBounds(10, 40, 300, 120);
      target = inner.get();
    }
    target->CaptionButtonFlags = c.flags;
    target->Collapsable = c.collapsable;
    // Equal orders keep the order they were added in.
    Descriptor two("Two", 0), one("One", -100), late("Late", 0);
    late.Visible = false;
    target->CaptionButtons = {&two, &late, &one};
    ASSERT_EQ(style.AttachCaptionPanel(target), 1);
    EXPECT_EQ(Shown(*target), c.expected);
    EXPECT_EQ(Bar(*target)->PlacedButtons(), static_cast<int32_t>(c.expected.size()));
    for (const ZControl* b : Bar(*target)->Panel()->Children())
      if (b->Name() == ZString("Close") || b->Name() == ZString("One")) {
        EXPECT_EQ(b->ControlType, 9);
      }
    EXPECT_EQ(style.GetCaptionButtonControl(&late) != nullptr, false) << "an invisible descriptor makes no button";
    style.DetachCaptionPanel(target);
    target->CaptionButtons.clear();  // the descriptors go first
  }
}

TEST_F(ZCaptionBarTest, GapsReuseHidingAndTheDescriptorsButton) {
  // Declared first: a descriptor outlives the window that lists it.
  Descriptor first("First", -5, true), second("Second", 0, true), never("Never", 0);
  ZControl window;
  Caption(window);
  window.CaptionButtonFlags = ZControl::kCloseButton;
  first.NoBackground = true;
  window.CaptionButtons = {&first, &second};
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  // The first placed gets no gap, the second one 8 x 1 after it.
  EXPECT_EQ(Shown(window), (Names{ZString("First"), ZString("Second"), ZString("Gap"), ZString("Close")}));
  ZControl* firstButton = style.GetCaptionButtonControl(&first);
  ZControl* secondButton = style.GetCaptionButtonControl(&second);
  ASSERT_NE(firstButton, nullptr);
  ASSERT_NE(secondButton, nullptr);
  EXPECT_EQ(firstButton->ControlType, 1);  // no background
  EXPECT_EQ(style.GetCaptionButtonControl(&never), nullptr);
  EXPECT_EQ(style.GetCaptionButtonControl(nullptr), nullptr);
  for (const ZControl* c : Bar(window)->Panel()->Children())
    if (c->Name() == ZString("Gap")) {
      EXPECT_EQ((ZSize{c->Width(), c->Height()}), (ZSize{8, 1}));
    }
  // The descriptor's identifier in its button, under "CCBI".
  second.Identifier = 4711;
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  const int32_t id = secondButton->PlatformData.Find(ZCaptionBar::kIdentifierTag);
  ASSERT_GE(id, 0);
  EXPECT_EQ(secondButton->PlatformData.At(id).value, 4711);
  // The text area keeps its place left of the buttons.
  const ZControl* area = Bar(window)->Panel()->TextArea();
  EXPECT_LT(area->Position().x + area->Width(), firstButton->Position().x + 1);

  // Again: nothing new is made; a descriptor made invisible hides its
  // button, which stays made.
  const int32_t before = window.CountDescendants();
  ZControl* close = Bar(window)->CloseButton();
  second.Visible = false;
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  EXPECT_EQ(window.CountDescendants(), before);
  EXPECT_EQ(style.GetCaptionButtonControl(&first), firstButton);
  EXPECT_EQ(style.GetCaptionButtonControl(&second), secondButton);
  EXPECT_EQ(Bar(window)->CloseButton(), close);
  EXPECT_FALSE(secondButton->Shown);
  EXPECT_EQ(Shown(window), (Names{ZString("First"), ZString("Close")}));

  // Detaching takes every button, gap and the panel.
  style.DetachCaptionPanel(&window);
  EXPECT_TRUE(window.Children().empty());
  EXPECT_EQ(style.GetCaptionButtonControl(&first), nullptr);
}

TEST_F(ZCaptionBarTest, AFullDescriptorTableStopsTheUpdateAndLeavesTheRest) {
  // Declared first: a descriptor outlives the window that lists it.
  Descriptor first("First", 0), full("Full", 1);
  ZControl window;
  Caption(window);
  for (int32_t i = 0; i < ZPlatformDataTable<8>::Size(); ++i)
    full.PlatformData.Insert(0x41414140 + i, ZPlatformDataTable<8>::kPlain, i);
  window.CaptionButtons = {&first, &full};
  EXPECT_THROW(style.AttachCaptionPanel(&window), ZException);
  // The first button was made and stays; nothing for the full one.
  ASSERT_NE(style.GetCaptionButtonControl(&first), nullptr);
  EXPECT_EQ(style.GetCaptionButtonControl(&full), nullptr);
  // A freed slot lets the next update make it.
  full.PlatformData.Remove(0x41414140);
  EXPECT_EQ(style.AttachCaptionPanel(&window), 1);
  EXPECT_NE(style.GetCaptionButtonControl(&full), nullptr);
  EXPECT_NE(Bar(window)->CloseButton(), nullptr);
}

TEST_F(ZCaptionBarTest, AFormattedCaptionIsMeasuredAndPaintedInTheCaptionFont) {
  ZControl window;
  Caption(window);
  window.CaptionButtonFlags = 0;
  window.CaptionContent = ZControlContentRef::FromText(ZString("~<b>Bold</b> caption"), 8);
  ASSERT_TRUE(window.CaptionContent->IsFormatted());
  window.FontNumber = 3;
  window.StyleFlags = ZControl::kUpperCaseFlag;
  window.CaptionUpperCase = false;
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  ZCaptionPanel* panel = Bar(window)->Panel();
  EXPECT_GT(panel->TextArea()->MinimalWidth, 8 + 20);

  const ZBitmap ground = testsupport::SolidBitmap(window.Width(), 40, 0xFF000000u);
  // The window's drawer: the formatted text takes its fonts from the style.
  const auto paint = [&] {
    ZBitmap bitmap = testsupport::SolidBitmap(window.Width(), 40, 0xFF000000u);
    ZDrawerToZBitmap target(&bitmap);
    ZControlDrawer drawer(&target, ZPoint{0, 0});
    drawer.control = &window;
    drawer.style = &style;
    style.PaintCaption(&window, drawer, ZRect{0, 0, window.Width() - 1, 199});
    return bitmap;
  };
  // The inked pixels, all inside the text area, and the brightest of them.
  const ZRect area = panel->TextArea()->RectInWindow();
  const auto ink = [&](const ZBitmap& bitmap, uint32_t& brightest) {
    int32_t inked = 0;
    int32_t best = -1;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < window.Width(); ++x) {
        const uint32_t p = bitmap.Pixel(x, y);
        if (p == ground.Pixel(x, y)) continue;
        ++inked;
        EXPECT_TRUE(x >= area.left && x <= area.right) << x << "," << y;
        const int32_t sum = static_cast<int32_t>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
        if (sum > best) {
          best = sum;
          brightest = p;
        }
      }
    return inked;
  };
  uint32_t formattedColor = 0;
  EXPECT_GT(ink(paint(), formattedColor), 30);
  EXPECT_EQ(window.FontNumber, 3);
  EXPECT_EQ(window.StyleFlags, ZControl::kUpperCaseFlag);
  // The plain caption's text colour: the same at the glyphs' cores.
  const ZControlContentRef formatted = window.CaptionContent;
  window.CaptionContent = ZControlContentRef();
  uint32_t plainColor = 0;
  EXPECT_GT(ink(paint(), plainColor), 30);
  EXPECT_LE(testsupport::ChannelDifference(formattedColor, plainColor), 2)
      << std::hex << formattedColor << " for " << plainColor;
  window.CaptionContent = formatted;
  // The window's content is not changed by the painting's copy.
  EXPECT_EQ(window.CaptionContent->fontIndex, -1);
}

TEST_F(ZCaptionBarTest, ATallFormattedCaptionGrowsUnlessCentredAndAFailingOneRestoresTheWindow) {
  ZControl window;
  Caption(window);
  window.CaptionButtonFlags = 0;
  ZCaptionStyle* s = style.FindCaptionStyle(2, 2);
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  ZRect area = Bar(window)->Panel()->TextArea()->RectInWindow();
  area.top += s->captionTextOffset;
  area.bottom += s->captionTextOffset;
  const int32_t tall = area.Height() + 10;
  ZBitmap bitmap = testsupport::SolidBitmap(window.Width(), 60, 0xFF000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZRect frame{0, 0, window.Width() - 1, 199};

  Painter::painted.clear();
  window.CaptionContent = PainterContent(40, tall, false);
  s->centerText = 0;
  style.PaintCaption(&window, drawer, frame);
  ASSERT_EQ(Painter::painted.size(), 1u);
  EXPECT_EQ(Painter::painted[0].top, area.top - 5);
  EXPECT_EQ(Painter::painted[0].bottom, area.top - 5 + tall - 1);
  EXPECT_EQ(Painter::painted[0].left, area.left);
  s->centerText = 1;
  style.PaintCaption(&window, drawer, frame);
  ASSERT_EQ(Painter::painted.size(), 2u);
  const int32_t half = (area.right - area.left - 40 + 1) / 2;
  EXPECT_EQ(Painter::painted[1], (ZRect{area.left + half, area.top, area.right - half, area.bottom}));

  // A content whose painting raises: the window keeps its font number
  // and upper case.
  window.CaptionContent = PainterContent(40, 10, true);
  window.FontNumber = 5;
  window.StyleFlags = 0;
  window.CaptionUpperCase = true;
  style.PaintCaption(&window, drawer, frame);
  EXPECT_EQ(Painter::painted.size(), 3u);
  EXPECT_EQ(window.FontNumber, 5);
  EXPECT_EQ(window.StyleFlags, 0);
}

namespace {

struct ChangeCount : ZEventReceiver {
  void OnChanged(ZControlNotice*) { ++count; }
  int count = 0;
};

}  // namespace

// A toggle caption button (a caption check item) switched by a click: its
// descriptor takes the state, marked set, and tells its listeners at once;
// the caption laid out again keeps the button as switched, each way.
TEST_F(ZCaptionBarTest, ACaptionCheckItemTogglesItsDescriptorAndStaysSwitched) {
  Descriptor item("Sync", 0);
  item.Toggle = true;
  item.Identifier = 77;
  ChangeCount changes;
  item.Changed.AddListener(&changes, &ChangeCount::OnChanged);
  ZControl window;
  Caption(window);
  window.CaptionButtons = {&item};
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  auto* button = dynamic_cast<ZButton*>(style.GetCaptionButtonControl(&item));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsSwitchable());
  int expected = 0;
  for (const bool on : {true, false, true}) {
    item.PressedSet = false;
    button->Click(ZPoint{1, 1});
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(item.Pressed, on);
    EXPECT_TRUE(item.PressedSet);
    EXPECT_EQ(changes.count, ++expected) << "told once per switch";
    ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
    EXPECT_EQ(button->IsOn(), on) << "laid out again, still as switched";
  }
  // A button that is no check item of the window changes nothing.
  ZButton stranger(nullptr, ZString("Stranger"));
  window.SetCaptionCheckItem(stranger, false);
  EXPECT_TRUE(item.Pressed);
  EXPECT_EQ(changes.count, expected);
}

namespace {

struct RightClicks : ZEventReceiver {
  void OnClick(ZControlNotice* notice) { senders.push_back(notice->control); }
  std::vector<ZControl*> senders;
};

}  // namespace

// The window listens to its caption text area's right click: as the
// routing posts it, the window's own RightClicked listeners hear it with
// the window as the control, unless the window's own click covers the
// point (a window not laid out yet takes its whole rectangle), so that it
// is heard once.
TEST_F(ZCaptionBarTest, TheWindowHearsItsCaptionTextsRightClickOnce) {
  ZControl window;
  Caption(window);
  ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
  RightClicks clicks;
  window.RightClicked.AddListener(&clicks, &RightClicks::OnClick);
  ZCaptionTextArea* text = Bar(window)->Panel()->TextArea();
  EXPECT_EQ(text->RightClicked.ListenerCount(), 1);
  const auto post = [&] {
    ZControlNotice notice{nullptr, text, 0, nullptr, 12, 6};
    text->RightClicked.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
    ZGlobalPendingEvents().ExecuteAll();
  };
  post();
  EXPECT_TRUE(clicks.senders.empty()) << "the window's own click covers it";
  window.LayoutActive = true;
  window.InnerRect = ZRect{0, 40, window.Width() - 1, window.Height() - 1};
  post();
  ASSERT_EQ(clicks.senders.size(), 1u);
  EXPECT_EQ(clicks.senders[0], &window);
}

// A caption button that follows its window's switch (flags A bit 4, as
// every button is made) is usable only while the window's own enable
// switch is on; a window without such a switch never disables it, and a
// button with the bit cleared (the switch itself) stays usable. A click on
// the switch lays the caption again.
TEST_F(ZCaptionBarTest, ACaptionButtonsEnabledStateFollowsTheWindowsSwitch) {
  struct Case {
    bool follows;
    bool switchOnWindow;  // the window carries a switch over its own switch byte
    bool on;
    bool enabled;
  };
  const Case cases[] = {
      {true, true, false, false}, {true, true, true, true},   {false, true, false, true},
      {true, false, false, true}, {false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.follows << c.switchOnWindow << c.on);
    ZControl window;
    Caption(window);
    Descriptor user("User", 0);
    if (!c.follows) user.FlagsA &= static_cast<uint8_t>(~ZCaptionButton::kFollowsOwnerSwitch);
    window.AddCaptionButton(&user);
    bool on = c.on;
    ZControl elsewhere;
    auto made = std::make_unique<ZEnableCaptionButton>(&on, c.switchOnWindow ? &window : &elsewhere, 1);
    ZEnableCaptionButton* toggle = made.get();
    window.AddCaptionButton(std::move(made));
    ASSERT_EQ(style.AttachCaptionPanel(&window), 1);
    EXPECT_EQ(style.GetCaptionButtonControl(&user)->IsEnabled(), c.enabled);
    EXPECT_TRUE(style.GetCaptionButtonControl(toggle)->IsEnabled()) << "the switch stays usable";
    if (c.switchOnWindow && c.follows) {
      ZControlNotice notice;
      toggle->ClickEvent.ExecuteImmediately(&notice);
      EXPECT_EQ(style.GetCaptionButtonControl(&user)->IsEnabled(), !c.on) << "the switch's click lays the caption again";
    }
    style.DetachCaptionPanel(&window);
    window.CaptionButtons.clear();
  }
}

}  // namespace caption_bar_test
