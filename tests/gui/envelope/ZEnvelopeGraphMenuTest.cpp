// The envelope menu as built for a list of points: its caption, which
// controls it offers, what they show, and the point operations behind
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZSelector.h"
#include "gui/widgets/ZMenu.h"
#include "settings/ZSettingsTree.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"

namespace envelope_menu_test {
namespace {

using namespace envelope_test;

// Every control of the tree whose caption text or name is the text.
void Walk(ZControl& root, const std::function<void(ZControl&)>& visit) {
  // The node itself is visited before its children, in child order, so a caller that overwrites
  // its result on a match ends up with the last match in this order.
  visit(root);
  for (ZControl* child : root.Children()) Walk(*child, visit);
}

// Builds real menus over the fixture's graph and envelope. The tests mostly skip the mouse: they
// set a control's state, call the menu's handler directly and then read the points and the count
// of change notifications.
class EnvelopeMenu : public EnvelopeFixture {
 protected:
  // Matches a button by its caption text or by its name, since some buttons are looked up as
  // "SnapX" and others by what they show. With several matches the last one visited wins. Null
  // means that no such button exists, and the tests rely on this to tell a control that is not
  // offered from one that is only disabled.
  ZButton* Button(ZControl& root, const char* title) {
    ZButton* found = nullptr;
    Walk(root, [&](ZControl& c) {
      auto* b = dynamic_cast<ZButton*>(&c);
      if (b != nullptr && (U(b->GetContentSlot()->GetText()) == title || U(b->Name()) == title)) found = b;
    });
    return found;
  }
  // The menu works on the caller's vector itself, not on a copy: a preset load refills it, as the
  // global change test shows. The vector must therefore outlive the menu, and no temporary list
  // may be passed in.
  std::unique_ptr<ZEnvelopeGraphMenu> Menu(std::vector<ZEnvelopePoint*>& points, bool insert = true) {
    return std::make_unique<ZEnvelopeGraphMenu>(*view_, graph_, ZPoint{200, 150}, points, insert);
  }
  // Five points, the first fixed in X and Y, the last fixed in X.
  void Five() {
    Add(0.0, 0.1, ZEnvelopePoint::kFixedXY);
    Add(0.2, 0.5);
    Add(0.4, 0.3, ZEnvelopePoint::kLocked);
    Add(0.7, 0.9, ZEnvelopePoint::kFixedY);
    Add(1.0, 0.6, ZEnvelopePoint::kFixedX);
  }
};

// The caption compares the listed count with the envelope's count before it looks for a single
// point: 1 of 1 reads "all points", and only 1 of a larger envelope reads "Point properties".
// Distribute needs three listed points, because with two there is no inner point to move.
TEST_F(EnvelopeMenu, TheCaptionAndTheControlsFollowTheList) {
  struct Case {
    int32_t points, listed;
    const char* caption;
    bool distribute, operations, panels, clear;
  };
  const Case cases[] = {
      {0, 0, "Properties of all points", false, false, false, false},
      {1, 1, "Properties of all points", false, true, true, true},
      {5, 1, "Point properties", false, true, true, true},
      {5, 2, "Properties of 2 points", false, true, true, true},
      {5, 3, "Properties of 3 points", true, true, true, true},
      {5, 5, "Properties of all points", true, true, true, true},
  };
  for (const Case& c : cases) {
    envelope_.DeletePoints();
    // Five points land on 0, 0.25, 0.5, 0.75 and 1, inside the default X range of 0 to 1.
    for (int32_t i = 0; i < c.points; ++i) Add(i / 4.0, 0.5);
    std::vector<ZEnvelopePoint*> list = All();
    // Shortening the full list leaves the first points as the listed ones. The envelope keeps all
    // of its points, which is what makes the caption differ between 5/1 and 1/1.
    list.resize(static_cast<size_t>(c.listed));
    auto menu = Menu(list);
    const std::string at = std::to_string(c.points) + "/" + std::to_string(c.listed);
    EXPECT_EQ(U(menu->Caption), c.caption) << at;
    EXPECT_EQ(U(menu->Name()), "EnvelopeMenu");
    EXPECT_EQ(Button(*menu, "Distribute points") != nullptr, c.distribute) << at;
    for (const char* op : {"Randomize", "Mirror X", "Mirror Y"})
      EXPECT_EQ(Button(*menu, op) != nullptr, c.operations) << at << " " << op;
    EXPECT_EQ(Button(*menu, "Clear points") != nullptr, c.clear) << at;
    // With an empty list the curvature and smoothing controls are not built at all, so these
    // members stay null. Code that uses them has to check for that first.
    EXPECT_EQ(menu->CurvatureSelector != nullptr, c.panels) << at;
    EXPECT_EQ(menu->LockSidesButton != nullptr, c.panels) << at;
    for (const char* always : {"Export CSV", "Import CSV", "Step sequencer", "Expression evaluator", "Analyse audio",
                               "Insert points"})
      EXPECT_NE(Button(*menu, always), nullptr) << at << " " << always;
    if (c.points == 0) {
      EXPECT_EQ(menu->LockedCheck->CheckState(), 1) << "0 of 0 points locked: Locked on";
    }
  }
}

TEST_F(EnvelopeMenu, InsertAndClearFollowTheGraphsLimitsAndTheHelpTextsTheirControls) {
  Five();
  std::vector<ZEnvelopePoint*> list = All();
  // Five points with both limits at five: one more would exceed the maximum and one less would
  // fall below the minimum, so both buttons are present but disabled.
  graph_.MaximumPoints = 5;
  graph_.MinimumPoints = 5;
  {
    auto menu = Menu(list);
    EXPECT_FALSE(Button(*menu, "Insert points")->IsEnabled());
    EXPECT_FALSE(Button(*menu, "Clear points")->IsEnabled());
    EXPECT_EQ(Button(*menu, "Insert points")->ModalValue, 10);
    EXPECT_EQ(Button(*menu, "Clear points")->ModalValue, 12);
  }
  // One point of room in each direction. The menu is built anew under these limits, this time with
  // insert false, which removes the insert button instead of disabling it.
  graph_.MaximumPoints = 6;
  graph_.MinimumPoints = 4;
  auto menu = Menu(list, false);
  EXPECT_EQ(Button(*menu, "Insert points"), nullptr) << "not offered";
  EXPECT_TRUE(Button(*menu, "Clear points")->IsEnabled());
  EXPECT_TRUE(Button(*menu, "SnapX")->HelpText.IsEmpty());
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
  // and a miss gives npos. The rest of the help text may change without breaking the test.
  EXPECT_EQ(U(Button(*menu, "SnapY")->HelpText).rfind("<name>Snap</name> button", 0), 0u);
  EXPECT_EQ(U(menu->SnapXCheck->HelpText).rfind("<name>Snap to grid X</name>", 0), 0u);
  EXPECT_EQ(U(menu->SnapYCheck->HelpText).rfind("<name>Snap to grid Y</name>", 0), 0u);
  EXPECT_EQ(U(menu->HelpText).rfind("<name>Envelope graph menu</name>", 0), 0u);
}

TEST_F(EnvelopeMenu, TheSelectorAndTogglesShowTheFirstListedPoint) {
  Five();
  // The two listed points get different curve types, 10 and 4, so the selector's value shows which
  // of them it was taken from. Assigning Flags replaces the whole set, leaving symmetric smoothing
  // as the point's only flag, and that is what the pressed lock sides button reflects.
  envelope_.Point(1).Type = 10;
  envelope_.Point(1).Flags = ZEnvelopePoint::kSymmetricSmoothing;
  envelope_.Point(1).SmoothingType = 1;
  envelope_.Point(3).Type = 4;
  std::vector<ZEnvelopePoint*> list{&envelope_.Point(1), &envelope_.Point(3)};
  auto menu = Menu(list);
  EXPECT_EQ(menu->CurvatureSelector->Selected(), 10);
  EXPECT_TRUE(menu->LockSidesButton->Pressed);
  EXPECT_FALSE(menu->ProportionalButton->Pressed);
  EXPECT_FALSE(menu->IntegralCurvatureButton->Pressed);
  EXPECT_TRUE(menu->FasterSmoothingButton->Pressed);
  // Neither listed point is locked. The locked point of the five is at index 2 and is not in the
  // list, so it must not influence the box.
  EXPECT_EQ(menu->LockedCheck->CheckState(), 0);
  // The 13 icons were drawn for the selector.
  EXPECT_EQ(menu->CurvatureIcons[12].Width(), 48);
}

// A point fixed in either axis survives: the first (X and Y), the fourth (Y) and the last (X). The
// locked point at 0.4 goes, so the lock flag gives no protection against clearing.
TEST_F(EnvelopeMenu, ClearPointsKeepsTheFixedOnesAndNotifiesOnce) {
  Five();
  std::vector<ZEnvelopePoint*> list = All();
  auto menu = Menu(list);
  // Read after the menu is built, so that the difference below belongs to CarryOut alone.
  const int32_t counter = envelope_.ChangeCounter;
  menu->CarryOut(ZEnvelopeGraphMenu::kClearResult);
  EXPECT_EQ(Points(), "(0,0.1)(0.7,0.9)(1,0.6)");
  EXPECT_EQ(changes_.count, 1);
  EXPECT_EQ(changes_.sender, &graph_);
  EXPECT_EQ(envelope_.ChangeCounter, counter < -1 ? 0 : counter + 1) << "below -1 the counter restarts at 0";
  menu->CarryOut(2);  // closed by other means: nothing
  EXPECT_EQ(changes_.count, 1);
}

// The first and last listed points hold their X and the inner ones are spaced evenly between them:
// for 0, 0.1 and 0.8 the middle one moves to 0 + 0.8 / 2 = 0.4.
TEST_F(EnvelopeMenu, DistributeMovesOnlyTheInnerPointsAndAlwaysSortsAndNotifies) {
  Add(0.0, 0.0);
  Add(0.1, 0.0, ZEnvelopePoint::kLocked);
  Add(0.8, 0.0);
  std::vector<ZEnvelopePoint*> three = All();
  Menu(three)->OnDistribute(nullptr);
  EXPECT_EQ(Points(), "(0,0)(0.4,0)(0.8,0)") << "a locked point is moved too";
  EXPECT_EQ(changes_.count, 1);
  // Two listed points have no inner one. The menu offers no button for such a list, but the
  // handler still has to cope when called: it moves nothing, puts the points in X order and
  // notifies a second time.
  std::vector<ZEnvelopePoint*> two{&envelope_.Point(0), &envelope_.Point(2)};
  envelope_.Point(0).x = 0.9;  // out of order: only the sort moves it
  Menu(two)->OnDistribute(nullptr);
  EXPECT_EQ(Points(), "(0.4,0)(0.8,0)(0.9,0)");
  EXPECT_EQ(changes_.count, 2);
}

// The expected values are computed by stepping the same random sequence beside the menu. Points
// fixed in Y are skipped without using up a draw, so indices 1, 2 and 4 take the first, second and
// third number. A draw spent on a skipped point would shift all later values.
TEST_F(EnvelopeMenu, RandomizeOffsetsEveryPointNotFixedInYThenClamps) {
  Five();
  std::vector<double> before;
  for (int32_t i = 0; i < envelope_.Count(); ++i) before.push_back(envelope_.Point(i).y);
  // Only one point is listed, yet the loop below expects the others to move as well: this
  // operation works on the whole envelope, not on the list.
  std::vector<ZEnvelopePoint*> one{&envelope_.Point(1)};
  auto menu = Menu(one);
  // Seeded after the menu is built, so the handler's first draw starts from exactly this state.
  ZRandomState::Set(20260101);
  uint64_t state = 20260101;
  menu->OnRandomize(nullptr);
  for (int32_t i = 0; i < 5; ++i) {
    double expected = before[static_cast<size_t>(i)];
    if (!envelope_.Point(i).HasAny(ZEnvelopePoint::kFixedY)) {
      // One step of a 48-bit linear congruential generator. The product may overflow 64 bits,
      // which is harmless: unsigned arithmetic wraps modulo 2^64, and the mask then keeps the low
      // 48 bits, which are unaffected.
      state = (state * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
      uint32_t r = static_cast<uint32_t>(state >> 16);
      // The largest draw is folded to 0, which keeps the scaled number below +1.
      if (r == 4294967295u) r = 0;
      // The factor is 2 / (2^32 - 1), so r maps to -1 up to just below 1 and the offset to a tenth
      // of that. For y = 0.5, r = 0 gives 0.4 and r = 2^31 leaves about 0.5. The clamp uses the
      // envelope's default Y range of 0 to 1.
      expected = std::clamp((r * 4.656612874161595e-10 - 1.0) * 0.1 + expected, 0.0, 1.0);
    }
    EXPECT_DOUBLE_EQ(envelope_.Point(i).y, expected) << i;
  }
  EXPECT_EQ(changes_.count, 1);
}

// With both ends fixed in X their positions stay and their Y values are exchanged, 0.1 against
// 0.9, while the inner point moves from 0.3 to 0.7.
TEST_F(EnvelopeMenu, MirrorXSwapsTheEndsOnlyWhenBothAreFixedAndMirrorYFlipsTheRange) {
  Add(0.0, 0.1, ZEnvelopePoint::kFixedX);
  Add(0.3, 0.5);
  Add(1.0, 0.9, ZEnvelopePoint::kFixedX);
  std::vector<ZEnvelopePoint*> list = All();
  Menu(list)->OnInvertX(nullptr);
  EXPECT_EQ(Points(), "(0,0.9)(0.7,0.5)(1,0.1)");
  // Frees the right end only. The next mirror sends it from 1 to 0, where the left end still sits,
  // so it is placed 1e-10 behind that point and the X order stays strict.
  envelope_.Point(2).Flags &= static_cast<uint8_t>(~ZEnvelopePoint::kFixedX);
  list = All();
  Menu(list)->OnInvertX(nullptr);
  EXPECT_EQ(Points(), "(0,0.9)(1e-10,0.1)(0.3,0.5)") << "one end fixed: nothing exchanged, the order kept apart";
  envelope_.DeletePoints();
  // With the range -1 to 1 a mirrored value is MinY + MaxY - y, here simply -y: -1 becomes 1 and 0
  // stays. The last point is fixed in Y and keeps 0.25.
  envelope_.MinY = -1.0;
  Add(0.0, -1.0);
  Add(0.5, 0.0);
  Add(1.0, 0.25, ZEnvelopePoint::kFixedY);
  list = All();
  Menu(list)->OnInvertY(nullptr);
  EXPECT_EQ(Points(), "(0,1)(0.5,0)(1,0.25)");
}

// The list holds the locked point and one fixed in X, and neither flag stops these edits. Each
// handler reads its control and writes the value to the listed points, so the control's state must
// be set before the handler is called.
TEST_F(EnvelopeMenu, PerPointHandlersWriteEveryListedPointLockedOrNot) {
  Five();
  std::vector<ZEnvelopePoint*> list{&envelope_.Point(2), &envelope_.Point(4)};
  auto menu = Menu(list);
  menu->CurvatureSelector->SetSelected(8, false);
  menu->OnCurvatureChange(nullptr);
  menu->LockedCheck->StoreCheckState(1);
  menu->OnLockChange(nullptr);
  menu->FasterSmoothingButton->Pressed = true;
  menu->OnSmoothnessCheckChange(nullptr);
  // Written straight into the points so that the two clear handlers have something to remove.
  // These writes raise no notification.
  envelope_.Point(2).c = 0.5;
  envelope_.Point(4).SmoothX1 = 0.3;
  menu->OnClearCurvature(nullptr);
  menu->OnClearSmoothing(nullptr);
  for (const int32_t i : {2, 4}) {
    EXPECT_EQ(envelope_.Point(i).Type, 8) << i;
    EXPECT_TRUE(envelope_.Point(i).HasAny(ZEnvelopePoint::kLocked)) << i;
    EXPECT_EQ(envelope_.Point(i).SmoothingType, 1) << i;
    EXPECT_EQ(envelope_.Point(i).c, 0.0);
    EXPECT_EQ(envelope_.Point(i).SmoothX1, 0.0);
  }
  EXPECT_EQ(envelope_.Point(1).Type, 1) << "not listed";
  // Five handlers were called and each notified once, however many points it wrote. Setting the
  // controls themselves added nothing.
  EXPECT_EQ(changes_.count, 5);
}

// Row 0 carries id 0 for no override. The other rows checked carry their division as the id, which
// is the row plus 2: row 3 is 5 and row 14 is 16. The axis argument is 0 for X and 1 for Y.
TEST_F(EnvelopeMenu, TheGridMenuChecksTheCurrentDivisionAndNoChoiceChangesNothing) {
  Five();
  envelope_.OverrideUnitsY = 5;
  std::vector<ZEnvelopePoint*> list = All();
  auto menu = Menu(list);
  ZMenu grid(*menu, ZString());
  menu->FillGridMenu(grid, 1);
  ASSERT_EQ(grid.ZMenuListBox::Count(), 15);
  EXPECT_EQ(grid.ItemAt(0)->Id, 0);
  EXPECT_EQ(grid.ItemAt(0)->Header.Check, 0);
  EXPECT_EQ(grid.ItemAt(3)->Id, 5);
  EXPECT_EQ(grid.ItemAt(3)->Header.Check, 1);
  EXPECT_EQ(grid.ItemAt(14)->Id, 16);
  // -1 means the menu was closed without a choice and must leave the value alone, whereas 0 is a
  // real choice that removes the override. Treating both alike would lose the user's division.
  menu->ApplyGridChoice(1, -1);
  EXPECT_EQ(envelope_.OverrideUnitsY, 5);
  menu->ApplyGridChoice(1, 0);
  EXPECT_EQ(envelope_.OverrideUnitsY, 0);
  menu->ApplyGridChoice(0, 7);
  EXPECT_EQ(envelope_.OverrideUnitsX, 7);
}

TEST_F(EnvelopeMenu, AGlobalChangeWritesTheOptionsAndRebuildsTheList) {
  Five();
  // The flag is added to those already set. It decides what the rebuilt list holds: once a point
  // is selected, the list shrinks from all five to that one.
  envelope_.Point(1).Flags |= ZEnvelopePoint::kSelected;
  std::vector<ZEnvelopePoint*> list = All();
  auto menu = Menu(list);
  menu->DrawingModeCheck->StoreCheckState(1);
  menu->SnapYCheck->StoreCheckState(1);
  // A preset loaded through the menu's manager: the options stay the
  // menu's, the list follows the new points.
  ZPresetManagerPayload payload{nullptr, &menu->Presets(), 0, nullptr};
  // Stands for an option that a loaded preset brought along. The menu's X snap box is not ticked,
  // so the event has to turn this off again, just as it turns on the two options whose boxes were
  // ticked above.
  envelope_.SnapToGridX = true;
  menu->Presets().SettingsChangedEvent.ExecuteImmediately(&payload);
  EXPECT_EQ(envelope_.DrawingMode, 1);
  EXPECT_TRUE(envelope_.SnapToGridY);
  EXPECT_FALSE(envelope_.SnapToGridX);
  // The vector checked here is the test's own, refilled by the menu through its reference.
  ASSERT_EQ(list.size(), 1u) << "the selected point only";
  EXPECT_EQ(list[0], &envelope_.Point(1));
}

// A hundred menus over one point and over all five (every panel built, the
// presets' caption buttons with them) made and destroyed: the envelope and
// the view keep the listeners and children they had, and nothing the menu
// made outlives it (Address- and LeakSanitizer in the sanitizer build).
TEST_F(EnvelopeMenu, AHundredMenusMadeAndDestroyedLeaveNoListenerOrChildBehind) {
  Five();
  // The baseline is taken after the points are added and before the first menu exists, so whatever
  // the fixture itself registered is not counted against the menus.
  const int32_t listeners = envelope_.ChangedEvent.ListenerCount();
  const size_t children = view_->Children().size(), windowChildren = window_->Children().size();
  for (int round = 0; round < 100; ++round) {
    std::vector<ZEnvelopePoint*> list = All();
    // Odd rounds list a single point and even rounds all five, so both shapes of the menu are
    // taken down repeatedly.
    if (round % 2 == 1) list.resize(1);
    auto menu = Menu(list);
    ASSERT_NE(menu->CurvatureSelector, nullptr) << round;
    // Destroyed before the counts are compared, since a living menu may still hold its listeners
    // and children.
    menu.reset();
    ASSERT_EQ(envelope_.ChangedEvent.ListenerCount(), listeners) << round;
    ASSERT_EQ(view_->Children().size(), children) << round;
    ASSERT_EQ(window_->Children().size(), windowChildren) << round;
  }
}

}  // namespace
}  // namespace envelope_menu_test
