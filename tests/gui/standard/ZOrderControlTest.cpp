// The order control: its model's codes and their exact round trips
// through the bound value, the item limit, the model's lock, the cells'
// layout, and dragging and double clicks through injected events.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZOrderControl.h"
#include "params/ZNumericValue.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZRecordingDrawer.h"

namespace order_control_test {
namespace {

using testsupport::Event;

// Reads the order array directly, without taking the model's lock, and copies just the first count
// entries, so slots past the count never reach a comparison.
std::vector<int32_t> Order(const ZOrderModel& m) { return std::vector<int32_t>(m.order, m.order + m.count); }

std::string Message(const ZException& e) { return zplatform::ToUtf8(e.Message()); }

// The lowest digit is taken modulo the number of items left and picks one of them in ascending
// order; the quotient goes on to the next pick. Code 5 with three items: 5 % 3 = 2 picks item 2,
// then 5 / 3 = 1 picks item 1 of {0, 1}, and item 0 is left. Code 6 is one past the last of the 3!
// orders and wraps round to the order of code 0.
TEST(OrderModel, CodesDecodeEncodeAndMoveAsFactorialDigits) {
  ZOrderModel m;
  m.SetCount(3);
  struct Case {
    int32_t code;
    std::vector<int32_t> order;
  } cases[] = {{0, {0, 1, 2}}, {1, {1, 0, 2}}, {5, {2, 1, 0}}, {2, {2, 0, 1}}, {6, {0, 1, 2}}};
  for (const Case& c : cases) {
    m.code = c.code;
    m.Decode();
    EXPECT_EQ(Order(m), c.order) << c.code;
  }
  // Encode is the inverse: each entry counts as its index among the items not yet used. Item 2 is
  // at index 2 of {0, 1, 2} and item 0 at index 0 of {0, 1}, so the code is 2 + 0 * 3 = 2.
  m.order[0] = 2;
  m.order[1] = 0;
  m.order[2] = 1;
  m.Encode();
  EXPECT_EQ(m.code, 2);

  // Setting the same count again still puts the items back in ascending order. Had {2, 0, 1} been
  // kept, the move below would end in {0, 1, 2} instead.
  m.SetCount(3);
  m.MoveItem(0, 2);
  EXPECT_EQ(Order(m), (std::vector<int32_t>{1, 2, 0}));
  // A move has to keep the code in step with the order: item 1 has index 1 of three, then item 2
  // index 1 of {0, 2}, which makes 1 + 1 * 3 = 4.
  EXPECT_EQ(m.code, 4);
  m.MoveItem(2, 0);
  EXPECT_EQ(Order(m), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(m.code, 0);
}

// The value holds a code as a fraction of 12! - 1, whatever the count. Reading it back has to land
// on the very same integer, since a code off by one is a different order and not a slightly
// different one.
TEST(OrderModel, EveryCountSurvivesValueCodeAndOrderRoundTripsExactly) {
  std::mt19937 random(127);
  ZNumericValue value(0.0, 1.0, 0.0);
  ZOrderControl control(nullptr, ZString("Order"), &value);
  // Twelve items are the hardest case: their codes fill the whole range up to 479001599, so
  // neighbouring codes lie closest together in the value.
  for (int32_t n = 2; n <= 12; ++n) {
    control.Model()->SetCount(n);
    std::vector<int32_t> p(static_cast<size_t>(n));
    for (int32_t trial = 0; trial < 1000; ++trial) {
      std::iota(p.begin(), p.end(), 0);
      std::shuffle(p.begin(), p.end(), random);
      ZOrderModel& m = *control.Model();
      std::copy(p.begin(), p.end(), m.order);
      m.Encode();
      const int32_t code = m.code;
      // What a move writes, read back as the next paint reads it.
      value.SetNormalized(code / 479001599.0);
      control.SyncFromValue();
      ASSERT_EQ(m.code, code) << n << " items";
      ASSERT_EQ(Order(m), p) << n << " items, code " << code;
    }
  }
}

// With four items the code at the top is far above 4! - 1 and is reduced while decoding. The
// digits of 479001599 are 3 (modulo 4), 2 (modulo 3) and 1 (modulo 2), which pick the last
// remaining item each time.
TEST(OrderModel, FourItemsAtTheTopOfTheValueAreReversed) {
  ZNumericValue value(0.0, 1.0, 1.0);
  ZOrderControl control(nullptr, ZString("Order"), &value);
  control.Model()->SetCount(4);
  control.SyncFromValue();
  EXPECT_EQ(control.Model()->code, 479001599);
  EXPECT_EQ(Order(*control.Model()), (std::vector<int32_t>{3, 2, 1, 0}));
}

// Twelve is the limit a 32-bit code allows: 12! is 479001600 and fits, while 13! is 6227020800 and
// does not.
TEST(OrderModel, MoreThanTwelveItemsAreRefused) {
  ZOrderModel m;
  EXPECT_THROW(m.SetCount(13), ZException);
  try {
    m.SetCount(13);
  } catch (const ZException& e) {
    EXPECT_EQ(Message(e), "Unusable number of items for order control.");
  }
  // The refusal comes before the model is touched, so the count stays at 0.
  EXPECT_EQ(m.count, 0);
  ZOrderControl control(nullptr, ZString("Order"), nullptr);
  for (int32_t i = 0; i < 12; ++i) control.AddItem(ZControlContentRef::FromString(ZString("x"), 24), -1);
  try {
    control.AddItem(ZControlContentRef(), -1);
    // Without this line the test would pass silently if nothing was thrown.
    ADD_FAILURE() << "a thirteenth item";
  } catch (const ZException& e) {
    EXPECT_EQ(Message(e), "Unusable number of items for order control.");
  }
  EXPECT_EQ(control.ItemCount(), 12);
}

// A lock that is never free.
class TakenLock : public ZLock {
 public:
  bool Lock(bool, int32_t, bool) override {
    ++tries;
    return false;
  }
  void Unlock(int32_t) override {}
  int32_t tries = 0;
};

TEST(OrderModel, ALockThatCannotBeTakenRaisesAndChangesNothing) {
  ZOrderModel m;
  m.SetCount(3);
  TakenLock lock;
  // Set only after the count, because SetCount takes the lock as well and would raise here.
  m.lock = &lock;
  // The unary plus turns each lambda into a plain function pointer; the list needs one common
  // type, and every lambda has a type of its own.
  for (auto operation : {+[](ZOrderModel& x) { x.Decode(); }, +[](ZOrderModel& x) { x.Encode(); },
                         +[](ZOrderModel& x) { x.MoveItem(0, 2); }, +[](ZOrderModel& x) { x.SetCount(2); }}) {
    try {
      operation(m);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(Message(e), "Could not acquire lock.");
    }
  }
  // One try for each operation: a failed attempt raises at once and is not repeated.
  EXPECT_EQ(lock.tries, 4);
  EXPECT_EQ(Order(m), (std::vector<int32_t>{0, 1, 2}));
}

// --- the control

// Records what it was asked to paint.
class RecordingOrder : public ZOrderControl {
 public:
  using ZOrderControl::ZOrderControl;
  struct Painted {
    int32_t position;
    int32_t item;
    ZRect cell;
    bool current;
  };
  // Replaces the real painting, so nothing reaches the drawer. The cell kept here is the one
  // handed over for drawing, which during a drag can differ from the cell stored in the item.
  void PaintItem(ZDrawer&, int32_t position, int32_t item, const ZRect& cell, bool current) override {
    painted.push_back({position, item, cell, current});
  }
  bool SetItemEnabled(int32_t position, bool on) override {
    switched.push_back(position);
    (void)on;
    return answer;
  }
  std::vector<Painted> painted;
  std::vector<int32_t> switched;
  // What SetItemEnabled reports back: false means nothing was switched, and a double click is then
  // treated as a press.
  bool answer = false;
};

struct GapDrawer : ZRecordingDrawer {
  int32_t GetMetric(int32_t index) override { return index == 2 ? 2 : 0; }
};

class OrderControl : public testsupport::ValueControlsFixture {
 protected:
  // The value starts at 0, which is code 0, so syncing leaves the items in ascending order and
  // position and item number agree until something moves.
  RecordingOrder& Make(int32_t items) {
    order = new RecordingOrder(window, ZString("Order"), &value);
    for (int32_t i = 0; i < items; ++i) order->AddItem(ZControlContentRef::FromString(ZString("item"), 24), -1);
    order->Model()->SetCount(items);
    order->SyncFromValue();
    Place(*order, 10, 10, 104, 24);
    return *order;
  }
  // A paint without a style: the cells laid out with no gap.
  void Paint() {
    ZRecordingDrawer inner;
    ZControlDrawer drawer(&inner, ZPoint{0, 0});
    drawer.control = order;
    // Drops earlier records, so that painted describes the latest paint alone.
    order->painted.clear();
    order->PaintContent(drawer);
  }
  // Takes an x relative to the control and returns a point in window coordinates; y stays ten
  // pixels below the control's top, inside the row.
  ZPoint At(int32_t x) const { return ZPoint{order->PositionInWindow.x + x, order->PositionInWindow.y + 10}; }
  ZNumericValue value{0.0, 1.0, 0.0};
  RecordingOrder* order = nullptr;
};

TEST_F(OrderControl, AHundredPixelRowOfThreeCellsLeavesTwoPixelGaps) {
  RecordingOrder& o = Make(3);
  o.ClientRect = ZRect{0, 0, 99, 19};
  GapDrawer gap;
  o.LayoutCells(gap);
  // Right edges are inclusive: this cell covers 32 pixels, 0 to 31, and the next starts at 34.
  // Three cells of 32 and two gaps of 2 make up the 100.
  EXPECT_EQ(o.Item(0).cell, (ZRect{0, 0, 31, 19}));
  EXPECT_EQ(o.Item(1).cell, (ZRect{34, 0, 65, 19}));
  EXPECT_EQ(o.Item(2).cell, (ZRect{68, 0, 99, 19}));
  // A column lays out along y; the cells follow the order, not the items.
  o.Vertical = true;
  o.ClientRect = ZRect{0, 0, 19, 99};
  o.Model()->code = 5;  // 2, 1, 0
  o.Model()->Decode();
  o.LayoutCells(gap);
  EXPECT_EQ(o.Item(2).cell, (ZRect{0, 0, 19, 31}));
  EXPECT_EQ(o.Item(0).cell, (ZRect{0, 68, 19, 99}));
}

TEST_F(OrderControl, DraggingTheFirstCellToTheEndMovesItAndWritesTheCode) {
  RecordingOrder& o = Make(3);
  int32_t moved = 0;
  struct Listener : ZEventReceiver {
    int32_t* count;
    void OnMoved(ZControlNotice*) { ++*count; }
  } listener;
  listener.count = &moved;
  o.OnOrderChanged.AddListener(&listener, &Listener::OnMoved);
  Paint();
  const ZRect client = o.ClientRect;
  Send(Event(ZControlEvent::kLeftDown, At(client.left + 5), ZControlEvent::kLeftButton));
  EXPECT_EQ(o.CurrentPosition(), 0);
  // The edge is that of the dragged cell, not the pointer, which is five pixels further in.
  EXPECT_EQ(o.DragEdge, client.left);
  // The pointer runs on beyond the client's right edge, where the cell has to be held back.
  for (int32_t x = client.left + 15; x <= client.right + 60; x += 10)
    Send(Event(ZControlEvent::kMove, At(x), ZControlEvent::kLeftButton));
  EXPECT_EQ(Order(*o.Model()), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(o.CurrentPosition(), 2);
  EXPECT_EQ(moved, 2) << "one item passed at a time";
  // The order 1, 2, 0 is code 4. The exact comparison works because the same division gives the
  // same double.
  EXPECT_EQ(value.GetNormalized(), 4 / 479001599.0);

  // Dragged past the right end, the cell is drawn flush with the client's
  // right edge, one pixel longer than its share.
  Paint();
  ASSERT_EQ(o.painted.size(), 3u);
  const RecordingOrder::Painted& last = o.painted.back();
  EXPECT_TRUE(last.current);
  EXPECT_EQ(last.item, 0);
  EXPECT_EQ(last.cell.right, client.right);
  const ZRect share = o.Item(0).cell;
  EXPECT_EQ(last.cell.Width(), share.Width() + 1);

  Send(Event(ZControlEvent::kLeftUp, At(client.right + 60)));
  // -1 stands for no drag. The release ends it although the pointer is outside the client.
  EXPECT_EQ(o.DragEdge, -1);
}

TEST_F(OrderControl, ADoubleClickThatSwitchesNothingActsAsAPress) {
  RecordingOrder& o = Make(3);
  Paint();
  const ZRect cell = o.Item(2).cell;
  Send(Event(ZControlEvent::kLeftDoubleClick, At(cell.left + 3), ZControlEvent::kLeftButton));
  EXPECT_EQ(o.switched, (std::vector<int32_t>{2}));
  EXPECT_EQ(o.CurrentPosition(), 2);
  EXPECT_EQ(o.DragEdge, cell.left) << "a drag started";
  Send(Event(ZControlEvent::kLeftUp, At(cell.left + 3)));

  // One that switches an item ends the drag and starts none.
  o.answer = true;
  Send(Event(ZControlEvent::kLeftDoubleClick, At(o.Item(0).cell.left + 3), ZControlEvent::kLeftButton));
  EXPECT_EQ(o.DragEdge, -1);
  // The clicked cell at position 0 does not become the current one, as it would with a press.
  EXPECT_EQ(o.CurrentPosition(), 2);
}

TEST_F(OrderControl, ArrowKeysMoveTheCurrentCellOnlyWithinTheRow) {
  RecordingOrder& o = Make(3);
  Paint();
  Send(Event(ZControlEvent::kLeftDown, At(o.Item(0).cell.left + 3), ZControlEvent::kLeftButton));
  Send(Event(ZControlEvent::kLeftUp, At(o.Item(0).cell.left + 3)));
  const int32_t keys[] = {ZControlEvent::kLeftKey, ZControlEvent::kRightKey, ZControlEvent::kRightKey,
                          ZControlEvent::kRightKey};
  const int32_t expected[] = {0, 1, 2, 2};
  for (size_t i = 0; i < std::size(keys); ++i) {
    // The key counts as handled even where the current cell is already at the end and stays put.
    EXPECT_EQ(Send(Event(ZControlEvent::kKeyDown, At(0), 0, 0, keys[i])), 1);
    EXPECT_EQ(o.CurrentPosition(), expected[i]) << i;
  }
  EXPECT_EQ(Order(*o.Model()), (std::vector<int32_t>{0, 1, 2})) << "keys move no items";
}

TEST_F(OrderControl, CellsFadeWhenSwitchedOffAndTheCurrentOneIsFramed) {
  struct Switched : ZOrderControl {
    using ZOrderControl::ZOrderControl;
    bool IsItemEnabled(int32_t position) override { return position != 1; }
  };
  auto* o = new Switched(window, ZString("Order"), nullptr);
  o->AddItem(ZControlContentRef::FromString(ZString("a"), 24), static_cast<int32_t>(0xFFFF0000u));
  o->AddItem(ZControlContentRef::FromString(ZString("b"), 24), static_cast<int32_t>(0xFFFF0000u));
  o->Model()->SetCount(2);
  ZRecordingDrawer drawer;
  o->PaintItem(drawer, 0, 0, ZRect{0, 0, 9, 9}, false);
  o->PaintItem(drawer, 1, 1, ZRect{10, 0, 19, 9}, false);
  // 160 of 255 on; an item off at 80 first: ((80 + 1) x 160) >> 8 = 50.
  EXPECT_EQ(drawer.log.front(), "FillRectangle (0,0,9,9) #a0ff0000 m1");
  EXPECT_NE(std::find(drawer.log.begin(), drawer.log.end(), "FillRectangle (10,0,19,9) #32ff0000 m1"),
            drawer.log.end());
  // The caption fades along with the cell, at 80 of 255 for the item that is off.
  EXPECT_EQ(o->Item(1).caption->textAlpha, 80);
  EXPECT_EQ(o->Item(0).caption->textAlpha, 255);
  // The current cell gets a border of the darkened colour.
  drawer.log.clear();
  o->PaintItem(drawer, 0, 0, ZRect{0, 0, 9, 9}, true);
  EXPECT_GT(drawer.log.size(), 1u);
}

}  // namespace
}  // namespace order_control_test
