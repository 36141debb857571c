// A menu on an X server whose screen is 800 x 600 (this program's own
// server): more entries than the screen's height holds take more columns,
// never more than fit its width, and the menu stays on the screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "gui/controls/ZControl.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_menu_columns_test {

// Shows menus with many entries on a real X screen and checks how the entries spread over columns.
// The fixture makes one owner window and keeps every menu it hands out; the test fills a menu,
// shows it without a modal loop, drains the server and then reads the window's rectangle. Menus
// are built on the owner, so TearDown drops them before the owner, and the owner before the base
// fixture.
class SmallScreenMenu : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    // A fatal failure in the base's SetUp returns only from that function, so it is asked for here
    // before any window is made.
    if (HasFatalFailure()) return;
    owner_ = MakeOwner(ZSize{200, 120});
    // Laid out, shown and not activated.
    owner_->PerformLayout();
    ShowOwner(*owner_, ZPoint{50, 50}, false);
  }
  void TearDown() override {
    menus_.clear();
    owner_.reset();
    X11ClientGui::TearDown();
  }
  ZMenu& Menu(int32_t entries, const std::string& caption) {
    menus_.push_back(std::make_unique<ZMenu>(*owner_, ZString("menu")));
    ZMenu& menu = *menus_.back();
    menu.SetStyle(&style_);
    for (int32_t i = 0; i < entries; ++i)
      menu.AddItem(ZString::FromCString((caption + std::to_string(i)).c_str()), ZString(), -1, i);
    return menu;
  }

  std::unique_ptr<ZControl> owner_;
  std::vector<std::unique_ptr<ZMenu>> menus_;
};

TEST_F(SmallScreenMenu, MoreEntriesThanTheHeightHoldsTakeColumnsThatFitTheWidth) {
  ASSERT_EQ(DisplayWidth(client_, DefaultScreen(client_)), 800);
  ASSERT_EQ(DisplayHeight(client_, DefaultScreen(client_)), 600);
  struct Case {
    int32_t entries;
    std::string caption;
  };
  for (const Case& c : {Case{120, "Entry "}, Case{400, std::string(30, 'W')}}) {
    ZMenu& menu = Menu(c.entries, c.caption);
    testsupport::MoveMouseX11(client_, *system_, 400, 300);
    menu.ShowNonModal();
    testsupport::DrainX11(client_, *system_);
    const ZRect at = system_->GetWindowRect(menu);
    const int32_t columns = menu.ZMenuListBox::ColumnCount;
    // Whole rows only: with rows of 20 pixels, 600 / 20 gives 30.
    const int32_t rowsThatFit = 600 / menu.ItemHeight;
    SCOPED_TRACE(c.entries);
    std::printf("%d entries: %d columns of at most %d rows, %d x %d px\n", c.entries, columns, rowsThatFit,
                at.Width(), at.Height());
    EXPECT_GE(columns, 2) << "the height alone does not hold them";
    EXPECT_LE(at.Width(), 800) << "never wider than the screen";
    EXPECT_GE(at.left, 0);
    EXPECT_LE(at.right, 799);
    if (c.entries == 120) {
      // Division rounded up: at 30 rows a column, (120 + 29) / 30 is 4 columns.
      EXPECT_EQ(columns, (120 + rowsThatFit - 1) / rowsThatFit) << "as many as needed";
    } else {
      // By height alone, 30 rows a column would ask for (400 + 29) / 30 = 14 columns.
      EXPECT_LT(columns, (400 + rowsThatFit - 1) / rowsThatFit) << "the width limits the wide entries' columns";
    }
    // The menu object lives on in menus_ until TearDown, so its window is closed here before the
    // next case shows its own.
    menu.OnCloseWindow();
    testsupport::DrainX11(client_, *system_);
  }
}

}  // namespace x11_menu_columns_test
