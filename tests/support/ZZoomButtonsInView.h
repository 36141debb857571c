// Checks that every zoom bar's buttons under a window lie whole inside the
// window's client area, the part of it a user sees: a graph view given more
// room than its window's frame leaves has its bottom and right zoom icons
// cut by the frame.
//
//   ExpectZoomButtonsWhole  after a layout pass of the window; returns how
//                           many buttons it checked
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "gui/controls/ZControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZZoomScrollBar.h"

namespace testsupport {

namespace zoom_buttons_detail {

inline void Collect(ZControl& control, ZControl& window, const ZRect& client, int32_t& checked) {
  if (auto* bar = dynamic_cast<ZZoomScrollBar*>(&control)) {
    struct Named {
      const char* name;
      ZButton* button;
    } buttons[] = {{"lock", bar->LockButton()},
                   {"in", bar->ZoomInButton()},
                   {"out", bar->ZoomOutButton()},
                   {"default", bar->ZoomDefaultButton()}};
    for (const Named& b : buttons) {
      if (b.button == nullptr || !b.button->IsVisibleWithParents()) continue;
      const ZRect r = b.button->RectInWindow();
      SCOPED_TRACE(::testing::Message() << (bar->Vertical ? "vertical " : "horizontal ") << b.name << " " << r.left
                                        << "," << r.top << "-" << r.right << "," << r.bottom << " in " << client.left
                                        << "," << client.top << "-" << client.right << "," << client.bottom);
      EXPECT_GT(r.right, r.left);
      EXPECT_GT(r.bottom, r.top);
      EXPECT_GE(r.left, client.left);
      EXPECT_GE(r.top, client.top);
      EXPECT_LE(r.right, client.right);
      EXPECT_LE(r.bottom, client.bottom);
      ++checked;
    }
  }
  for (ZControl* child : control.Children()) Collect(*child, window, client, checked);
}

}  // namespace zoom_buttons_detail

inline int32_t ExpectZoomButtonsWhole(ZControl& window) {
  // Rectangles in the window are in its own coordinates, frame included;
  // the full client rectangle is what the frame leaves.
  const ZRect client = window.FullClientRect;
  int32_t checked = 0;
  zoom_buttons_detail::Collect(window, window, client, checked);
  return checked;
}

}  // namespace testsupport
