// The flat copy of a shape's first 32 points, and a whole shape block built
// and torn down (the sanitizer build sees every member released).
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "modulation/ZOscillatorShape.h"
#include "modulation/ZShapeParameters.h"

namespace ZOscillatorShapeTest {

// Counts its deletions, as the objects a shape owns.
class Counted : public ZOwnedObject {
 public:
  explicit Counted(int32_t& deleted) : deleted_(deleted) {}
  ~Counted() override { ++deleted_; }

 private:
  // Held by reference, so the counter has to outlive each Counted; the test declares it outside
  // the scope that destroys the shapes.
  int32_t& deleted_;
};

// x, y and cx grow with i, so a record copied from the wrong index fails the comparison; number 32
// gets x 0.5 and y 0.75.
ZEnvelopePoint PointNumber(int32_t i) {
  ZEnvelopePoint p(i / 64.0, 0.5 + i / 128.0, -0.25);
  p.Flags = static_cast<uint8_t>(i);
  p.cx = i * 0.01;
  p.SmoothX1 = 0.125;
  p.SmoothX2 = 0.375;
  p.Type = i % kEnvelopePointTypeCount;
  p.SmoothingType = i % 2;
  return p;
}

// Compares without tolerance, because a snapshot must reproduce each field exactly.
bool SamePoint(const ZEnvelopePoint& a, const ZEnvelopePoint& b) {
  return a.x == b.x && a.y == b.y && a.Flags == b.Flags && a.cx == b.cx && a.c == b.c && a.SmoothX1 == b.SmoothX1 &&
         a.SmoothX2 == b.SmoothX2 && a.Type == b.Type && a.SmoothingType == b.SmoothingType;
}

TEST(ZOscillatorShape, SnapshotCopiesAtMostThirtyTwoPointsAndLeavesTheRestOfTheTable) {
  struct Row {
    int32_t points;
    int32_t copied;
  };
  // Above the limit, at it, below it and empty: of 40 points the last 8 are left out, and with 3
  // the records from index 3 on keep the marker.
  for (const Row& row : {Row{40, 32}, Row{32, 32}, Row{3, 3}, Row{0, 0}}) {
    ZOscillatorShape shape;
    const ZEnvelopePoint marker(-7.0, -7.0, 0.5);
    // Filled before the snapshot with an x that PointNumber never gives, so an overwritten record
    // can't pass as untouched.
    for (ZEnvelopePoint& record : shape.Points.ParameterPoints) record = marker;
    for (int32_t i = 0; i < row.points; ++i) shape.Points.AddPoint(PointNumber(i));
    shape.SnapshotPoints();
    for (int32_t i = 0; i < ZEnvelope::kParameterPointCount; ++i) {
      const ZEnvelopePoint& record = shape.Points.ParameterPoints[i];
      EXPECT_TRUE(SamePoint(record, i < row.copied ? PointNumber(i) : marker)) << row.points << " points, record " << i;
    }
  }
}

TEST(ZOscillatorShape, ShapesAndTheShapeBlockReleaseWhatTheyOwn) {
  int32_t deleted = 0;
  {
    auto block = std::make_unique<ZShapeParameters>();
    auto shapes = std::make_unique<ZOscillatorShape[]>(3);
    for (ZOscillatorShape& shape : std::span(shapes.get(), 3)) {
      shape.Name = ZString("Custom");
      // Two objects in each of three shapes make the 6 deletions expected below.
      shape.Owned.push_back(std::make_unique<Counted>(deleted));
      shape.Owned.push_back(std::make_unique<Counted>(deleted));
      for (int32_t i = 0; i < 12; ++i) shape.Points.AddPoint(PointNumber(i));
    }
    block->TablePhases[63].Part().SetValue(0.5f);
  }
  // Checked after the inner scope ends, since the array destroys its shapes there.
  EXPECT_EQ(deleted, 6);
}

}  // namespace ZOscillatorShapeTest
