// A value whose entries are contents of their own (an icon beside each
// name) as the selector and the value choice menu show it, in a real
// window of the textured style: both take the value's own entry contents,
// icons included, not contents made of the entries' texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gui/ZStdIconTable.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZSelector.h"
#include "gui/widgets/ZMenu.h"
#include "params/ZNumericValue.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledWindowFixture.h"

namespace x11_content_list_value_test {

// Four transport entries, each its name with its standard icon.
class TransportValue : public ZNumericValue {
 public:
  // The range 0 to 1 starts at 0, so the value begins on the first entry.
  TransportValue() : ZNumericValue(0.0, 1.0, 0.0) {}
  int32_t GetValueCount() const override { return static_cast<int32_t>(kEntries.size()); }
  ZString GetItemText(int32_t i) const override { return ZString(kEntries[static_cast<size_t>(i)].first); }
  ZString GetText() const override {
    // The normalized value is spread over the gaps between entries, not over their count: with
    // four entries, 2/3 gives 2/3 * 3 = 2, "Record". Rounding to the nearest index keeps a product
    // that lands just below 2 from falling back to "Pause".
    return GetItemText(static_cast<int32_t>(std::lround(GetNormalized() * (GetValueCount() - 1))));
  }
  // Starts from the entry's text and then edits that content, so name and icon travel together in
  // one reference. The icon is looked up by the second string of the pair.
  ZControlContentRef GetItemContent(int32_t i) const override {
    ZControlContentRef content = ZControlContentRef::FromString(GetItemText(i), kContentTextFlags);
    ZControlContent& c = content.Edit();
    c.SetStdIcon(ZStdIconTable::IndexOf(ZString(kEntries[static_cast<size_t>(i)].second)));
    c.iconAlign = 1;
    return content;
  }

 private:
  // The order is the entry index that the count, the texts and the icons share, and that the
  // goldens show.
  inline static const std::vector<std::pair<const char*, const char*>> kEntries = {
      {"Play", "play"}, {"Pause", "pause"}, {"Record", "record"}, {"Stop", "stop"}};
};

class ContentListValue : public testsupport::X11StyledWindow {
 protected:
  // Both controls get the address of the same value, so one selection on it serves the selector
  // and the menu.
  void Build() {
    MakeWindow("Transport");
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);
    selector_ = new ZSelector(window_.get(), ZString("Transport"), &value_, false, true);
    stack->AddControl(*selector_);
    choice_ = new ZValueControl(window_.get(), ZString("Choice"), &value_, false);
    choice_->MinimalClientSize = ZSize{120, 20};
    stack->AddControl(*choice_);
    window_->PerformLayout();
  }
  // The first drain settles what is still pending, the second lets the requested repaint happen
  // before the picture is taken. The rectangle's right and bottom are inclusive, hence the - 1.
  ZBitmap Shot(ZControl& window) {
    Drain();
    ZBitmap shot;
    system_->InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
    Drain();
    EXPECT_TRUE(system_->GetScreenshot(window, shot));
    return shot;
  }

  TransportValue value_;
  ZSelector* selector_ = nullptr;
  ZValueControl* choice_ = nullptr;
};

TEST_F(ContentListValue, TheSelectorAndTheChoiceMenuShowTheEntriesIcons) {
  Build();
  value_.SelectItem(2);
  selector_->Refresh();
  ShowWindow(ZPoint{100, 100});
  testsupport::ExpectMatchesGolden(Shot(*window_), SOLMERION_GOLDEN_DIR, "standard-content-list-selector.png");

  // Gives the pointer a fixed place away from the window's corner at (100, 100) before the menu
  // opens, so the picture does not depend on where it was left.
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  choice_->ShowValueMenu();
  auto* menu = dynamic_cast<ZMenu*>(choice_->ListMenu());
  ASSERT_NE(menu, nullptr);
  Drain();
  ASSERT_TRUE(menu->IsPlatformWindowVisible());
  ASSERT_EQ(menu->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const ZControlContentRef& caption = menu->ItemAt(i)->Caption;
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->iconKind, 2) << "a standard icon: " << i;
  }
  testsupport::ExpectMatchesGolden(Shot(*menu), SOLMERION_GOLDEN_DIR, "standard-content-list-menu.png");
  menu->OnCloseWindow();
  Drain();
}

}  // namespace x11_content_list_value_test
