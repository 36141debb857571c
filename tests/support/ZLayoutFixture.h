// Layout tests over a style stand-in whose frame borders and minimal
// layout borders are all 0 (the base style unloaded: spacing metric 4 is 1,
// grid column metric 5 is 8), so the figures are in plain pixels. The owner
// control is a window of that style; children get sizes through SetBounds.
#pragma once

#include <gtest/gtest.h>

#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"
#include "tests/support/ZTestBaseStyle.h"

namespace testsupport {

// A control whose content has a natural size (what the measurement starts
// from).
class SizedControl : public ZControl {
 public:
  SizedControl(ZControl* parent, int32_t width, int32_t height) : ZControl(parent), w_(width), h_(height) {
    SetBounds(0, 0, width, height);
  }
  void GetContentSize(int32_t& width, int32_t& height) override {
    width = w_;
    height = h_;
  }

 private:
  int32_t w_;
  int32_t h_;
};

// The control's rectangle in its parent's coordinates (inclusive).
inline ZRect RectOf(const ZControl& c) {
  return ZRect{c.Position().x, c.Position().y, c.Position().x + c.Width() - 1, c.Position().y + c.Height() - 1};
}

class ZeroBorderLayoutFixture : public ::testing::Test {
 protected:
  ZeroBorderLayoutFixture() {
    style.borders0 = ZSize{0, 0};
    style.borders1 = ZSize{0, 0};
    owner.SetStyle(&style);
  }

  ZControl* Child(int32_t width, int32_t height) {
    auto* c = new ZControl(&owner);
    c->SetBounds(0, 0, width, height);
    return c;
  }

  TestBaseStyle style;
  ZControl owner;
};

}  // namespace testsupport
