// The shape choice menu on the recording window system: sixteen entries in
// four columns, each a shared caption of the shape's name over its icon;
// two openings keep one menu and draw the icons once; a cancelled menu
// changes nothing; a choice sets the whole shape and fires the generator's
// shape event once before Chosen; the icons' sizes at scales 1 and 2 and
// their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZSignalTypeMenu.h"
#include "gui/widgets/ZListItems.h"
#include "gui/widgets/ZMenu.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZTickService.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace signal_type_menu_test {

class Counter : public ZEventReceiver {
 public:
  void OnShape(ZSignalGeneratorPayload* payload) {
    shapeEvents.push_back(payload->Generator->Settings.Shape);
  }
  void OnChosen(ZSignalTypeChoice* choice) {
    chosen.push_back(choice->Shape);
    // What the editor's relay does without an owner: commit and render.
    generator->SaveAsHostState();
    generator->RenderTable();
  }
  ZSignalGenerator* generator = nullptr;
  std::vector<double> shapeEvents;
  std::vector<int32_t> chosen;
};

class SignalTypeMenuFixture : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    StandardControlsFixture::SetUp();
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    windows_ = std::make_unique<testsupport::RecordedWindowsScope>();
    editor_ = std::make_unique<ZControl>(windows_->Root());
    editor_->CreateWindow(nullptr, ZString("editor"), 1, {100, 100}, {300, 200}, false);
    editor_->SetStyle(&style);
    menu_ = std::make_unique<ZSignalTypeMenu>(*editor_);
    generator_.Settings.Shape = 12.4;
    generator_.SaveAsHostState();
    generator_.RenderTable();
    counter_.generator = &generator_;
    generator_.Event(ZSignalGenerator::kShapeEvent).AddListener(&counter_, &Counter::OnShape);
    menu_->Chosen.AddListener(&counter_, &Counter::OnChosen);
  }
  void TearDown() override {
    menu_.reset();
    editor_.reset();
    windows_.reset();
  }
  static void RunPending() { ZGlobalPendingEvents().ExecuteAll(); }
  std::vector<float> Table() const {
    const float* t = generator_.Table();
    return std::vector<float>(t, t + ZSignalGenerator::kTableSize);
  }

  // The host's user-interface thread holds the lock while its windows live.
  ZUserInterfaceGuard ui_;
  std::unique_ptr<testsupport::RecordedWindowsScope> windows_;
  std::unique_ptr<ZControl> editor_;
  ZSignalGenerator generator_;
  Counter counter_;
  std::unique_ptr<ZSignalTypeMenu> menu_;
};

TEST_F(SignalTypeMenuFixture, SixteenCaptionsOfNameOverIconInFourColumns) {
  menu_->Open(generator_);
  ZMenu* menu = menu_->Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Name(), ZString("SignalTypeMenu"));
  EXPECT_EQ(menu->ZPopupMenu::ColumnCount(), 4);
  ASSERT_EQ(menu->Count(), 16);
  for (int32_t a = 0; a < 16; ++a) {
    SCOPED_TRACE(a);
    const ZMenuItem* item = menu->ItemAt(a);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Id, a);
    const ZControlContentRef& caption = item->Caption;
    EXPECT_EQ(caption.Count(), 1) << "a content of its own";
    EXPECT_EQ(caption.GetText(), ZString::FromCString(ZSignalGenerator::ShapeName(a)));
    EXPECT_TRUE(caption->HasText());
    EXPECT_TRUE(caption->HasIcon());
    EXPECT_EQ(caption->iconKind, 0) << "a bitmap";
    EXPECT_EQ(reinterpret_cast<const ZBitmap*>(caption->icon), menu_->Icon(a));
    EXPECT_EQ(caption->ownedImage, nullptr) << "borrowed from the menu's owner";
    EXPECT_EQ(caption->iconPlacement, 3) << "above the text";
    EXPECT_EQ(caption->textFlags, 25);
    EXPECT_EQ(caption->borderX, 8);
    EXPECT_EQ(caption->borderY, 8);
  }
  EXPECT_EQ(menu->ItemAt(13)->Caption.GetText(), ZString("Saw"));
  menu->Cancel();
  RunPending();
}

TEST_F(SignalTypeMenuFixture, TwoOpeningsKeepOneMenuAndDrawTheIconsOnce) {
  menu_->Open(generator_);
  ZMenu* first = menu_->Menu();
  const ZBitmap* sawIcon = menu_->Icon(13);
  EXPECT_EQ(menu_->IconsDrawn(), 16);
  first->Cancel();
  RunPending();
  menu_->Open(generator_);
  EXPECT_EQ(menu_->Menu(), first);
  EXPECT_EQ(menu_->Menu()->Count(), 16) << "the entries are not added twice";
  EXPECT_EQ(menu_->IconsDrawn(), 16);
  EXPECT_EQ(menu_->Icon(13), sawIcon);
  EXPECT_EQ(menu_->Menu()->ResultId, -1) << "each opening starts without a result";
  menu_->Menu()->Cancel();
  RunPending();
}

TEST_F(SignalTypeMenuFixture, ClosingWithoutAChoiceLeavesTheGeneratorUnchanged) {
  const std::vector<float> before = Table();
  const uint32_t sequence = generator_.TableSequence();
  menu_->Open(generator_);
  menu_->Menu()->Cancel();
  RunPending();
  EXPECT_EQ(generator_.Settings.Shape, 12.4);
  EXPECT_EQ(generator_.RenderSettings.Shape, 12.4);
  EXPECT_EQ(generator_.TableSequence(), sequence);
  EXPECT_EQ(Table(), before);
  EXPECT_TRUE(counter_.shapeEvents.empty());
  EXPECT_TRUE(counter_.chosen.empty());
}

TEST_F(SignalTypeMenuFixture, SawSetsExactlyThirteenAndTheListenerRendersIt) {
  const std::vector<float> before = Table();
  menu_->Open(generator_);
  ZMenu* menu = menu_->Menu();
  menu->Current = 13;
  menu->ChooseCurrentItem();
  EXPECT_EQ(generator_.Settings.Shape, 12.4) << "the choice arrives with the menu's closed notice";
  RunPending();
  EXPECT_EQ(generator_.Settings.Shape, 13.0);
  ASSERT_EQ(counter_.shapeEvents.size(), 1u);
  EXPECT_EQ(counter_.shapeEvents[0], 13.0) << "the shape event sees the new shape";
  ASSERT_EQ(counter_.chosen.size(), 1u);
  EXPECT_EQ(counter_.chosen[0], 13);

  // The same table as a generator set to the saw directly.
  ZSignalGenerator saw;
  saw.Settings.Shape = 13.0;
  saw.SaveAsHostState();
  saw.RenderTable();
  const std::vector<float> expected(saw.Table(), saw.Table() + ZSignalGenerator::kTableSize);
  EXPECT_NE(Table(), before);
  EXPECT_EQ(Table(), expected);
}

TEST_F(SignalTypeMenuFixture, OnlyResultsOfTheSixteenShapesChangeTheGenerator) {
  for (const int64_t id : {int64_t{-1}, int64_t{16}, int64_t{99}, int64_t{1} << 40}) {
    EXPECT_FALSE(ZSignalTypeMenu::ApplyChoice(generator_, id)) << id;
  }
  EXPECT_EQ(generator_.Settings.Shape, 12.4);
  EXPECT_TRUE(counter_.shapeEvents.empty());
  EXPECT_TRUE(ZSignalTypeMenu::ApplyChoice(generator_, 0));
  EXPECT_EQ(generator_.Settings.Shape, 0.0);
  EXPECT_TRUE(ZSignalTypeMenu::ApplyChoice(generator_, 15));
  EXPECT_EQ(generator_.Settings.Shape, 15.0);
  EXPECT_EQ(counter_.shapeEvents.size(), 2u);
}

TEST_F(SignalTypeMenuFixture, IconsAreOddSizedAtTheStylesScale) {
  const auto plain = ZSignalTypeMenu::DrawShapeIcon(*editor_, 5);
  EXPECT_EQ(plain->Width(), 61);
  EXPECT_EQ(plain->Height(), 41);

  // The style at twice the size: 60 x 40 become 120 x 80.
  ZTexturedStyle doubled;
  Load(doubled, "2");
  ASSERT_EQ(doubled.ScaleX(60), 120);
  ASSERT_EQ(doubled.ScaleY(40), 80);
  ZControl scaled;
  scaled.SetStyle(&doubled);
  const auto big = ZSignalTypeMenu::DrawShapeIcon(scaled, 13);
  EXPECT_EQ(big->Width(), 121);
  EXPECT_EQ(big->Height(), 81);
}

// The sine at scale 1: its curve in style colour 1, opaque, on the centre
// row at the ends and rows 0 and 40 (F -+ H, H = 20) at the quarters; the
// bar between curve and centre faint, the rest transparent.
TEST_F(SignalTypeMenuFixture, TheSineIconsCurveBarAndGround) {
  const auto icon = ZSignalTypeMenu::DrawShapeIcon(*editor_, 5);
  const uint32_t rgb = editor_->GetStyleColor(1).Word() & 0x00FFFFFFu;
  const float* t = ZSignalGenerator::ShapeTable(5);
  const int32_t quarter = 15;  // rint(15 * 8192 / 61) = 2015, near the table's peak at 2048
  const int32_t peakRow = static_cast<int32_t>(std::rint(20 - 20.0 * t[2015]));
  EXPECT_LE(peakRow, 1);
  const auto alpha = [&](int32_t x, int32_t y) { return icon->Pixel(x, y) >> 24; };
  // The overlay mode blends the colour a little into the ground's.
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4) return false;
    return true;
  };
  EXPECT_TRUE(near(icon->Pixel(quarter, peakRow), rgb)) << std::hex << icon->Pixel(quarter, peakRow);
  EXPECT_GE(alpha(quarter, peakRow), 200u) << "the curve";
  const uint32_t bar = alpha(quarter, 10);
  EXPECT_GT(bar, 0u) << "the bar under the curve";
  EXPECT_LT(bar, 128u) << "faint";
  EXPECT_EQ(alpha(quarter, 30), 0u) << "below the centre, the ground";
  EXPECT_EQ(alpha(45, 10), 0u) << "above the centre in the negative half";
  EXPECT_GT(alpha(45, 30), 0u) << "the negative half's bar";
  EXPECT_EQ(icon->Pixel(0, 40) & 0x00FFFFFFu, rgb) << "the ground has the curve's colour";
  EXPECT_EQ(alpha(0, 40), 0u);
}

}  // namespace signal_type_menu_test
