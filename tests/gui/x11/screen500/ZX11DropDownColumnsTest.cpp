// The drop-down menu on an X server whose screen is 800 x 500 (this
// program's own server): forty entries of 20 pixels take two columns of
// at most 25 rows and 400 pixels; an entry wider than the screen is
// measured for the screen's width; a sub-menu opened with Right shows
// beside its entry (the picture of both), a click into it keeps the run,
// a click into another window of the process ends it with 2.
//
// The golden helper before Xlib, whose None macro would rename the test
// framework's type.
#include "tests/support/ZGoldenImage.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZDropDownMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_drop_down_columns_test {

// Outside the menus' windows: one flat colour, whatever the root shows.
constexpr uint32_t kOutside = 0xFF000000u;

class SmallScreenDropDown : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    if (HasFatalFailure()) return;
    owner_ = MakeOwner(ZSize{200, 120});
    ShowOwner(*owner_, ZPoint{560, 340}, true);
  }
  void TearDown() override {
    menus_.clear();
    owner_.reset();
    X11ClientGui::TearDown();
  }
  ZDropDownMenu& Menu(int32_t entries, const std::string& caption, int64_t firstId) {
    menus_.push_back(std::make_unique<ZDropDownMenu>(*owner_, ZString("menu")));
    ZDropDownMenu& menu = *menus_.back();
    menu.SetStyle(&style_);
    for (int32_t i = 0; i < entries; ++i)
      menu.AddItem(ZString::FromCString((caption + std::to_string(i + 1)).c_str()), ZString(), -1, firstId + i);
    return menu;
  }
  // The press and whatever it causes delivered: the server has the input
  // before the drain's round trip; the deferred events then run, and what
  // they post in turn.
  void Settle() { testsupport::DrainX11AndEvents(client_, *system_); }
  void Key(KeySym key) {
    const KeyCode code = XKeysymToKeycode(client_, key);
    XTestFakeKeyEvent(client_, code, True, 0);
    XTestFakeKeyEvent(client_, code, False, 20);
    XFlush(client_);
  }
  void Click(ZPoint at) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    XTestFakeButtonEvent(client_, 1, True, 0);
    XTestFakeButtonEvent(client_, 1, False, 20);
    XFlush(client_);
  }
  // The screen's picture of both menus as the server shows them, inside
  // the rectangle around them.
  ZBitmap Picture(ZControl& a, ZControl& b) {
    const ZRect ra = system_->GetWindowRect(a);
    const ZRect rb = system_->GetWindowRect(b);
    const ZRect all{std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                    std::max(ra.bottom, rb.bottom)};
    const int32_t width = all.right - all.left + 1, height = all.bottom - all.top + 1;
    ZBitmap picture(width, height);
    XImage* image = XGetImage(client_, DefaultRootWindow(client_), all.left, all.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const int32_t sx = all.left + x, sy = all.top + y;
        const bool inside = ra.Contains(sx, sy) || rb.Contains(sx, sy);
        picture.SetPixel(x, y, inside ? 0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu)
                                      : kOutside);
      }
    XDestroyImage(image);
    return picture;
  }

  std::unique_ptr<ZControl> owner_;
  std::vector<std::unique_ptr<ZDropDownMenu>> menus_;
};

TEST_F(SmallScreenDropDown, FortyEntriesOfTwentyPixelsTakeTwoColumnsAndASubMenuOpensBesideItsEntry) {
  ASSERT_EQ(DisplayWidth(client_, DefaultScreen(client_)), 800);
  ASSERT_EQ(DisplayHeight(client_, DefaultScreen(client_)), 500);
  const ZRect work = system_->GetWorkAreaAt(nullptr);
  ASSERT_EQ(work.Height(), 500);

  ZDropDownMenu& menu = Menu(40, "Entry ", 1);
  menu.ItemHeightSetting = 20;
  ZDropDownMenu& sub = Menu(3, "Choice ", 100);
  sub.ItemAt(1)->Header.Enabled = false;
  // Rows run across the columns: entry 2 starts the second row.
  menu.ItemAt(2)->SubMenu = &sub;
  testsupport::MoveMouseX11(client_, *system_, 10, 10);
  menu.ShowPopup();
  ASSERT_TRUE(RunUntil([&] { return menu.IsPlatformWindowVisible(); }));
  EXPECT_EQ(menu.ModalResult, 0) << "a pop-up runs without a loop";

  int32_t width = 0, height = 0;
  menu.GetContentSize(width, height);
  const int32_t rowsPerColumn = work.Height() / menu.ItemHeight;
  std::printf("40 entries: rows of %d px, %d rows per column, %d columns, height %d\n", menu.ItemHeight,
              rowsPerColumn, menu.ZMenuListBox::ColumnCount, height);
  EXPECT_EQ(menu.ItemHeight, 20);
  EXPECT_EQ(rowsPerColumn, 25);
  EXPECT_EQ(menu.ZMenuListBox::ColumnCount, 2);
  EXPECT_EQ(height, 400);
  EXPECT_EQ(menu.ClientRect.Height(), 400);
  EXPECT_EQ(menu.VisibleCount, 40) << "every entry shows";

  // Down moves a whole row (two entries); Right on entry 2 opens its
  // sub-menu beside that row.
  Key(XK_Down);
  ASSERT_TRUE(RunUntil([&] { return menu.Current == 2; })) << menu.Current;
  Key(XK_Right);
  ASSERT_TRUE(RunUntil([&] { return sub.IsPlatformWindowVisible(); }));
  ASSERT_EQ(menu.OpenSubMenu, &sub);
  const ZRect at = system_->GetWindowRect(menu);
  const ZRect beside = system_->GetWindowRect(sub);
  EXPECT_EQ(beside.left, at.right + 1);
  EXPECT_EQ(beside.top, at.top + menu.ClientRect.top + 20);
  menu.Invalidate();
  sub.Invalidate();
  Drain();
  testsupport::ExpectMatchesGolden(Picture(menu, sub), SOLMERION_GOLDEN_DIR, "dropdown-two-columns.png", 2);

  // A click on the sub-menu's disabled entry is a click into the chain:
  // nothing ends. A click into another window of the process does.
  const ZPoint disabled{beside.left + sub.ClientRect.left + 20, beside.top + sub.ClientRect.top + 20 + 10};
  Click(disabled);
  Settle();
  EXPECT_TRUE(menu.IsPlatformWindowVisible());
  EXPECT_TRUE(sub.IsPlatformWindowVisible());
  EXPECT_EQ(menu.ResultId, -1);
  const ZRect ownerAt = system_->GetWindowRect(*owner_);
  Click(ZPoint{(ownerAt.left + ownerAt.right) / 2, (ownerAt.top + ownerAt.bottom) / 2});
  ASSERT_TRUE(RunUntil([&] { return !menu.IsPlatformWindowVisible(); }));
  EXPECT_EQ(menu.ModalResult, 2);
  EXPECT_EQ(menu.ResultId, -1);
  EXPECT_EQ(menu.ChosenItem, nullptr);
  EXPECT_FALSE(sub.IsPlatformWindowVisible());
}

TEST_F(SmallScreenDropDown, AnEntryWiderThanTheScreenIsMeasuredForItsWidth) {
  std::string words;
  for (int32_t i = 0; i < 60; ++i) words += "wide words ";
  ZDropDownMenu& menu = Menu(3, "Short ", 1);
  menu.AddItem(ZString::FromCString(words.c_str()), ZString(), -1, 9);
  testsupport::MoveMouseX11(client_, *system_, 10, 10);
  menu.ShowPopup();
  ASSERT_TRUE(RunUntil([&] { return menu.IsPlatformWindowVisible(); }));
  const ZRect at = system_->GetWindowRect(menu);
  std::printf("a wide entry: rows of %d px, %d columns, window %d x %d\n", menu.ItemHeight, menu.ZMenuListBox::ColumnCount,
              at.Width(), at.Height());
  EXPECT_EQ(menu.ZMenuListBox::ColumnCount, 1);
  // Measured for the screen's width: entries are single lines, so the
  // wide one is cut at the edge rather than making rows taller.
  EXPECT_LE(at.Width(), 800);
  EXPECT_GE(at.Width(), 790) << "as wide as the screen allows";
  EXPECT_GE(at.left, 0);
  EXPECT_LT(menu.ItemHeight, 30) << "one line a row";
  menu.OnCloseWindow();
  Drain();
}

}  // namespace x11_drop_down_columns_test
