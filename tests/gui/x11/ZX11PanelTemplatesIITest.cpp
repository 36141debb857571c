// What a user sees of the panel's second templates on a real X server
// (tools/xvfb-test.sh) with real input (XTest): a window with a
// three-state switch with arrows drawn as cells, a slider with handle and
// highlight, a menu showing its item, a needle and a text, against
// templates-2.png; after a wheel notch on the menu and a drag of the
// slider's handle, against templates-2-moved.png. The controls are read
// from a layout document. A double click on a one-state switch toggles it
// twice.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "gui/editor/templates/ZMenuTemplate.h"
#include "gui/editor/templates/ZNeedleTemplate.h"
#include "gui/editor/templates/ZSliderTemplate.h"
#include "gui/editor/templates/ZSwitchTemplate.h"
#include "gui/editor/templates/ZTextTemplate.h"
#include "params/ZListValue.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyledEditor.h"
// The golden helper and the test framework before Xlib too (its None
// macro).
#include "tests/support/ZX11PlacedWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_templates_window_test {

namespace {

constexpr int32_t kWidth = 420;
constexpr int32_t kHeight = 200;
const char* const kModes[] = {"Wide", "Narrow", "Deep", "High", "Flat"};

// The panel's layout as the product's descriptor writes it.
const char* const kLayout = R"(<layout>
  <control type="switch" pos="20,20" count="3" size="150,30" arrows="1" rectenable="1" rectcolor0="404850"
           rectcolor1="40A0FF" rectfilled0="128" rectround="5" spacing="6"/>
  <control type="slider" pos="190,30" size="30,140" image="Handle" imagebg="Track" imagehighlight="Glow"
           bgsmaller="10,0" border="4" color="FFFFFF30"/>
  <control type="menu" pos="20,70" size="150,30" colorbg="2A2F38" color="FFFFFF" fontheight="16" arrowwidth="20"
           showarrows="1" arrowfillcolor="C0C8D0" arrowx="6" arroww="7" arrowh="5"/>
  <control type="needle" pos="240,100" size="120,90" center="300,185" min="240,140" max="360,140" color="FFA040"
           linewidth="3"/>
  <control type="text" pos="20,120" text="STEREO^WIDTH" size="150,60" color="1E2A38" fontheight="18"/>
  <control type="switch" pos="360,20" count="1" size="40,20"/>
</layout>)";

// A rounded handle: light grey with a darker rim and a centre line.
uint32_t HandlePixel(int32_t x, int32_t y) {
  if (y == 6 || y == 7) return 0xFF303840u;
  if (x == 0 || x == 29 || y == 0 || y == 13) return 0xFF808890u;
  return 0xFFD8DCE0u;
}

}  // namespace

class TemplatesWindow : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    AddImage("Handle", 30, 14, HandlePixel);
    AddImage("Track", 10, 140, [](int32_t, int32_t) { return 0xFF1A1E24u; });
    AddImage("Glow", 10, 140, [](int32_t, int32_t y) { return 0xFF2080E0u + (static_cast<uint32_t>(y / 2) << 8); });
    modes_.SetItems(kModes, 5);
    modes_.SelectItem(1);
  }
  void TearDown() override {
    if (window_) system_->DestroyWindow(*window_);
    window_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
  }

  void AddImage(const char* name, int32_t width, int32_t height, uint32_t (*f)(int32_t, int32_t)) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = f(x, y);
    blobs_.push_back(testsupport::ZimgLossless(width, height, pixels));
    registry_.Register(ZString(name), blobs_.back().data(), static_cast<int32_t>(blobs_.back().size()));
  }
  // The layout element of the kind, the n-th of that kind in the layout.
  ZDataNode& Element(const char* type, int32_t n = 0) {
    for (ZDataNode* e = layout_.SubItems().First(); e != nullptr; e = e->Next())
      if (e->GetAttributeText(ZHashedName("type"), ZString()).ToU16() == ZString(type).ToU16() && n-- == 0) return *e;
    ADD_FAILURE() << "no " << type << " in the layout";
    return layout_;
  }
  // Placed at "pos" (the builder's placement), then read.
  template <typename T>
  T* Place(T* control, ZDataNode& element) {
    const ZPoint pos = ZTemplateParseIntPair(element.GetAttributeText(ZHashedName("pos"), ZString()));
    control->SetBounds(pos.x, pos.y, 0, 0);
    control->ReadTemplate(element, &registry_);
    control->SetBounds(pos.x, pos.y, control->Width(), control->Height());
    return control;
  }

  void Open() {
    ZBlockStream stream;
    stream.Attach(kLayout, static_cast<int64_t>(std::strlen(kLayout)));
    layout_.LoadXml(stream);
    window_ = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    window_->SetStyle(&style_);
    window_->SetBounds(0, 0, kWidth, kHeight);
    ZControl* w = window_.get();
    switch_ = Place(new ZSwitchTemplate(w, ZString("Mode"), &switchValue_), Element("switch"));
    slider_ = Place(new ZSliderTemplate(w, ZString("Depth"), &sliderValue_), Element("slider"));
    menu_ = Place(new ZMenuTemplate(w, ZString("W Mode"), &modes_), Element("menu"));
    Place(new ZNeedleTemplate(w, ZString("Meter"), &needleValue_), Element("needle"));
    Place(new ZTextTemplate(w, ZString("Title")), Element("text"));
    origin_ = testsupport::ShowPlacedWindowX11(client_, *system_, *window_, "Templates", ZPoint{300, 200});
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void MoveTo(int32_t x, int32_t y) { testsupport::MoveMouseX11(client_, *system_, origin_.x + x, origin_.y + y); }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(client_, button, down ? True : False, CurrentTime);
    Drain();
  }
  void ExpectLooksLike(const char* golden) {
    testsupport::ExpectWindowMatchesGoldenX11(client_, *system_, *window_, SOLMERION_GOLDEN_DIR, golden);
  }

  Display* client_ = nullptr;
  // The registry borrows the picture blobs: they go after it.
  std::deque<testsupport::Bytes> blobs_;
  ZImageRegistry registry_;
  ZDataNode layout_{ZString("layout")};
  testsupport::ShownValue switchValue_{0.5};
  testsupport::ShownValue sliderValue_{0.4};
  testsupport::ShownValue needleValue_{0.3};
  ZListValue modes_;
  std::unique_ptr<testsupport::Styled<ZControl>> window_;
  ZSwitchTemplate* switch_ = nullptr;
  ZSliderTemplate* slider_ = nullptr;
  ZMenuTemplate* menu_ = nullptr;
  ZPoint origin_;
};

TEST_F(TemplatesWindow, TheTemplatesAsDrawnThenAfterAWheelNotchAndADrag) {
  Open();
  ExpectLooksLike("templates-2.png");

  // One notch up on the menu: the next item.
  MoveTo(95, 85);
  Button(4, true);
  Button(4, false);
  EXPECT_EQ(modes_.Index(), 2);
  // The slider's handle dragged 30 pixels up.
  ZRectF handle;
  ASSERT_TRUE(slider_->HandleRect(sliderValue_.GetNormalized(), handle));
  const int32_t y = 30 + static_cast<int32_t>((handle.top + handle.bottom) / 2);
  MoveTo(205, y);
  Button(1, true);
  for (int32_t step = 1; step <= 3; ++step) MoveTo(205, y - 10 * step);
  Button(1, false);
  EXPECT_GT(sliderValue_.GetNormalized(), 0.4);
  ExpectLooksLike("templates-2-moved.png");
}

TEST_F(TemplatesWindow, ADoubleClickTogglesAOneStateSwitchTwice) {
  Open();
  testsupport::ShownValue toggled(0.0);
  Place(new ZSwitchTemplate(window_.get(), ZString("Bypass"), &toggled), Element("switch", 1));
  window_->MarkLayoutDirty();
  Drain();
  MoveTo(370, 30);
  Button(1, true);
  Button(1, false);
  EXPECT_EQ(toggled.GetNormalized(), 1.0);
  Button(1, true);
  Button(1, false);
  EXPECT_EQ(toggled.GetNormalized(), 0.0) << "the double click comes back as a press";
  // And the menu at its last item: a notch forward changes nothing.
  modes_.SelectItem(4);
  MoveTo(95, 85);
  Button(4, true);
  Button(4, false);
  EXPECT_EQ(modes_.Index(), 4);
  Button(5, true);
  Button(5, false);
  EXPECT_EQ(modes_.Index(), 3);
}

}  // namespace x11_templates_window_test
