// What a user sees of the XY pads and the order list: one window the
// textured style paints, holding a four-point XY pad (grid, axes, labels,
// weight lines, handle, value text), an XY-pad template (background and
// handle pictures) and a three-item order template with captions. Its
// screenshot against a golden; then a real drag (XTest) of the order's
// first cell past the end, which moves it last, against a second golden.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyledEditor.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "gui/controls/ZXYPad.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11PlacedWindow.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_xy_pad_order_test {

namespace {

constexpr int32_t kWidth = 420;
constexpr int32_t kHeight = 200;

class XYPadOrder : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    // A soft white disc for the handle, a dark blue gradient behind it.
    AddImage("PadHandle", 20, 20, [](int32_t x, int32_t y) {
      const double d = std::hypot(x - 9.5, y - 9.5);
      const double a = std::clamp(10.0 - d, 0.0, 1.0);
      return static_cast<uint32_t>(std::lround(a * 255)) << 24 | 0xF0F0F0u;
    });
    AddImage("PadBack", 120, 120, [](int32_t x, int32_t y) {
      return 0xFF000000u | static_cast<uint32_t>(20 + y / 3) << 16 | static_cast<uint32_t>(30 + x / 3) << 8 | 90u;
    });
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
  ZDataNode& Element(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    ZDataNode* element = layout_.AppendSubItem(ZString("control"));
    for (const auto& [key, value] : attributes) element->SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
    return *element;
  }

  void Open() {
    window_ = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    window_->SetStyle(&style_);
    window_->SetBounds(0, 0, kWidth, kHeight);
    pad_ = new ZXYPad(window_.get(), ZString("Pad"), ZString("Width"), &padX_, ZString("Depth"), &padY_, false,
                      false, 4);
    pad_->SetBounds(10, 10, 170, 170);
    padTemplate_ = new ZXYPadTemplate(window_.get(), ZString("PadTemplate"), &templateX_, &templateY_);
    padTemplate_->ReadTemplate(
        Element({{"image", "PadHandle"}, {"imagebg", "PadBack"}, {"border", "2,2"}, {"size", "120,120"}}),
        &registry_);
    padTemplate_->SetBounds(200, 10, 120, 120);
    order_ = new ZOrderTemplate(window_.get(), ZString("Order"), &orderValue_);
    order_->ReadTemplate(Element({{"items", "Lo^Cut;Mid;High"}, {"size", "210,44"}, {"round", "4"},
                                  {"color", "F0F0F0FF"}, {"fontheight", "14"}}),
                         &registry_);
    order_->SetBounds(200, 142, 210, 44);
    origin_ = testsupport::ShowPlacedWindowX11(client_, *system_, *window_, "Pads", ZPoint{300, 200});
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  void Button(bool down) { testsupport::PressLeftButtonX11(client_, *system_, down); }
  // A point of a control (its own coordinates) on the screen.
  ZPoint OnScreen(const ZControl& control, int32_t x, int32_t y) const {
    return ZPoint{origin_.x + control.PositionInWindow.x + x, origin_.y + control.PositionInWindow.y + y};
  }
  void ExpectLooksLike(const char* golden) {
    testsupport::ExpectWindowMatchesGoldenX11(client_, *system_, *window_, SOLMERION_GOLDEN_DIR, golden);
  }

  Display* client_ = nullptr;
  std::deque<testsupport::Bytes> blobs_;
  ZImageRegistry registry_;
  ZDataNode layout_{ZString("layout")};
  testsupport::ShownValue padX_{0.3, 0.0, "30 %"};
  testsupport::ShownValue padY_{0.7, 0.0, "70 %"};
  testsupport::ShownValue templateX_{0.65, 0.0, ""};
  testsupport::ShownValue templateY_{0.4, 0.0, ""};
  testsupport::ShownValue orderValue_{0.0, 0.0, ""};
  std::unique_ptr<ZControl> window_;
  ZXYPad* pad_ = nullptr;
  ZXYPadTemplate* padTemplate_ = nullptr;
  ZOrderTemplate* order_ = nullptr;
  ZPoint origin_;
};

TEST_F(XYPadOrder, ThePadsAndTheOrderListLookRightAndTheFirstCellDragsToTheEnd) {
  Open();
  // The template's value text would name no values: pictures only.
  padTemplate_->ShowValueText = false;
  ExpectLooksLike("xypad-order.png");
  ASSERT_EQ(order_->Model()->order[0], 0);

  const ZRect first = order_->Item(0).cell;
  const int32_t y = (first.top + first.bottom) / 2;
  ZPoint at = OnScreen(*order_, (first.left + first.right) / 2, y);
  MoveTo(at.x, at.y);
  Button(true);
  for (int32_t x = first.right; x <= order_->Width() + 30; x += 12) {
    at = OnScreen(*order_, x, y);
    MoveTo(at.x, at.y);
  }
  Button(false);
  EXPECT_EQ(order_->Model()->order[0], 1);
  EXPECT_EQ(order_->Model()->order[1], 2);
  EXPECT_EQ(order_->Model()->order[2], 0);
  EXPECT_EQ(orderValue_.GetNormalized(), 4 / 479001599.0);
  ExpectLooksLike("xypad-order-moved.png");
}

}  // namespace

}  // namespace x11_xy_pad_order_test
