// The stored form of envelopes on real settings documents: written, turned
// into XML text or the ZBX binary form, parsed back and loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/ZKeywordTable.h"
#include "dsp/envelope/ZEnvelope.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"

namespace envelope_store_test {

namespace {

std::string ToXml(const ZDataNode& node) {
  ZBlockStream stream;
  node.SaveXml(stream, false, false);
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

// The stream reads the caller's text in place and is gone on return, while the node lives on with
// its caller.
std::unique_ptr<ZDataNode> FromXml(const std::string& text) {
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  node->LoadFromStream(stream);
  return node;
}

std::unique_ptr<ZDataNode> ThroughZbx(const ZDataNode& node) {
  ZBlockStream stream;
  node.SaveZbx(stream, false);
  // Writing moves the stream position forward, so it must go back to the start before the same
  // stream is read. LoadFromStream is also what FromXml calls, so one loader takes both forms.
  stream.Seek(0, 0);
  auto copy = std::make_unique<ZDataNode>();
  copy->LoadFromStream(stream);
  return copy;
}

// Store works in both directions: kSaving in the context writes the envelope to the node, and 0
// reads it back.
void Save(ZEnvelope& envelope, ZDataNode& node) { envelope.Store(ZStoreContext{ZStoreContext::kSaving, &node}, true); }
void Load(ZEnvelope& envelope, ZDataNode& node) { envelope.Store(ZStoreContext{0, &node}, true); }

// An envelope node loaded from XML text.
void LoadXml(ZEnvelope& envelope, const std::string& xml) {
  auto root = FromXml(xml);
  Load(envelope, *root);
}

// GetAttribute takes no key; it returns the attribute that the HasAttribute call just before it
// found, so the two must stay in this order. The narrowing to char is right for ASCII values only.
std::string Attribute(const ZDataNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedName(key))) return "<missing>";
  const std::u16string text = node.GetAttribute().GetString().ToU16();
  return std::string(text.begin(), text.end());
}

}  // namespace

TEST(ZEnvelopeStore, TwoPointLinesSaveAsOneCode) {
  struct Case {
    double minY, maxY, y0, y1;
    int32_t code;
  };
  // Each end is a level, 0 for the minimum, 1 for the middle and 2 for the maximum, and the code
  // is first + 4 · second. A rise from bottom to top is 0 + 4·2 = 8, a fall is 2, and 0 to 1 in
  // the range -1..1 starts at the middle, so it gives 1 + 8 = 9.
  const Case cases[] = {
      {0, 1, 0, 1, 8}, {0, 1, 0.5, 0.5, 5}, {0, 1, 1, 0, 2}, {-1, 1, 0, 1, 9}, {0, 1, 0, 0, 0}, {0, 1, 1, 1, 10},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    envelope.MinY = c.minY;
    envelope.MaxY = c.maxY;
    envelope.ResetToLine(c.y0, c.y1);
    ZDataNode node(ZString("Shape"));
    Save(envelope, node);
    for (const auto& parsed : {FromXml(ToXml(node)), ThroughZbx(node)}) {
      EXPECT_EQ(Attribute(*parsed, "ENVPRESET"), std::to_string(c.code));
      // The code is all that is written, without bounds or points. Levels are relative, so the
      // loading envelope needs the same MinY and MaxY to get the same y values back.
      EXPECT_EQ(parsed->Attributes().Count(), 1);
      EXPECT_EQ(parsed->SubItems().Count(), 0);

      ZEnvelope loaded;
      loaded.MinY = c.minY;
      loaded.MaxY = c.maxY;
      Load(loaded, *parsed);
      ASSERT_EQ(loaded.Count(), 2);
      EXPECT_EQ(loaded.Point(0).y, c.y0);
      EXPECT_EQ(loaded.Point(1).y, c.y1);
      EXPECT_EQ(loaded.Point(1).x, 1.0);
      EXPECT_EQ(loaded.Point(0).Flags, 0x8D);
    }
  }
  ZEnvelope fixed;
  fixed.ResetToLine(0, 1);
  // Assignable is no part of the line itself, so a changed value adds its own attribute and the
  // short form is still used.
  fixed.Assignable = false;
  ZDataNode node(ZString("Shape"));
  Save(fixed, node);
  EXPECT_EQ(Attribute(node, "Assignable"), "0");
  EXPECT_EQ(Attribute(node, "ENVPRESET"), "8");
}

TEST(ZEnvelopeStore, LinesThatDifferSaveInFullForm) {
  struct Case {
    const char* what;
    void (*change)(ZEnvelope&);
  };
  // Each change is something the code has no room for. A level of 0.7, for example, is neither the
  // minimum, the middle nor the maximum of 0..1, so the line must be written point by point.
  const Case cases[] = {
      {"curve amount", [](ZEnvelope& e) { e.Point(0).c = 0.5; }},
      {"snap to grid", [](ZEnvelope& e) { e.SnapToGridX = true; }},
      {"bounds stored", [](ZEnvelope& e) { e.EnvelopeFlags |= ZEnvelope::kBoundsStored; }},
      {"level off the grid", [](ZEnvelope& e) { e.Point(1).y = 0.7; }},
      {"no centred zone", [](ZEnvelope& e) { e.Point(0).Flags &= static_cast<uint8_t>(~0x08); }},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    envelope.ResetToLine(0, 1);
    c.change(envelope);
    ZDataNode node(ZString("Shape"));
    Save(envelope, node);
    EXPECT_FALSE(node.HasAttribute(ZHashedName("ENVPRESET"))) << c.what;
    // The full form has one child node for each point.
    EXPECT_EQ(node.SubItems().Count(), 2) << c.what;
  }
}

TEST(ZEnvelopeStore, LinePresetLoadIgnoresPointsAndResetsEditorOptions) {
  ZEnvelope envelope;
  // These options start away from their defaults, so the checks below can tell a reset from a
  // value that was left alone.
  envelope.MinY = -1;
  envelope.SnapToGridX = true;
  envelope.OverrideUnitsY = 4;
  envelope.DrawingMode = 1;
  LoadXml(envelope,
          "<Shape ENVPRESET=\"11\" Assignable=\"0\" MinY=\"-5\" SnapToGridY=\"1\">"
          "<Point x=\"0.3\" y=\"0.3\"/></Shape>");
  ASSERT_EQ(envelope.Count(), 2);
  // 11 is 3 + 4·2, so the first level is 3 and the second is the maximum. The middle comes from
  // the envelope's own range -1..1; had the stored MinY of -5 been used, it would be -2.
  EXPECT_EQ(envelope.Point(0).y, 0.0);  // level 3 is the middle
  EXPECT_EQ(envelope.Point(1).y, 1.0);
  EXPECT_EQ(envelope.MinY, -1.0);
  EXPECT_FALSE(envelope.SnapToGridX);
  EXPECT_FALSE(envelope.SnapToGridY);
  EXPECT_EQ(envelope.OverrideUnitsY, 0);
  EXPECT_EQ(envelope.DrawingMode, 0);
  // Of the attributes beside the preset code, Assignable is still read, while MinY and SnapToGridY
  // are ignored.
  EXPECT_FALSE(envelope.Assignable);
}

TEST(ZEnvelopeStore, PointKeysAndTheirOlderForms) {
  struct Case {
    const char* point;
    int32_t type;
    uint8_t flags;
    double c;
  };
  // Without a Type, a curve amount selects Mode 3 and its absence Mode 2; an unknown name gives
  // Mode 2 even with an amount. Amounts are limited to -1..1. FlagsB is kept as one byte, so -115
  // is 256 - 115 = 0x8D and 257 is 0x01, and it takes precedence over the older Flags key.
  const Case cases[] = {
      {"<Point/>", kPointMode2, 0x0C, 0},
      {"<Point Type=\"smooth 2\"/>", kPointSmooth2, 0x0C, 0},
      {"<Point Type=\"SINES\"/>", kPointSines, 0x0C, 0},
      {"<Point Type=\"Wobble\" c=\"0.5\"/>", kPointMode2, 0x0C, 0.5},
      {"<Point Type=\"\"/>", kPointMode2, 0x0C, 0},
      {"<Point c=\"0.5\"/>", kPointMode3, 0x0C, 0.5},
      {"<Point c=\"3\"/>", kPointMode3, 0x0C, 1},
      {"<Point c=\"-3,5\"/>", kPointMode3, 0x0C, -1},
      {"<Point Flags=\"1\"/>", kPointMode2, 0x81, 0},
      {"<Point fixed=\"1\"/>", kPointMode2, 0x0D, 0},
      {"<Point FlagsB=\"-115\" Flags=\"0\"/>", kPointMode2, 0x8D, 0},
      {"<Point FlagsB=\"257\"/>", kPointMode2, 0x01, 0},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    LoadXml(envelope, std::string("<Shape>") + c.point + "</Shape>");
    ASSERT_EQ(envelope.Count(), 1) << c.point;
    const ZEnvelopePoint& p = envelope.Point(0);
    EXPECT_EQ(p.Type, c.type) << c.point;
    EXPECT_EQ(p.Flags, c.flags) << c.point;
    EXPECT_EQ(p.c, c.c) << c.point;
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.SmoothingType, kSmoothingMode1);
  }
  ZEnvelope envelope;
  LoadXml(envelope, "<Shape DrawingMode=\"2\"><Point SmoothingType=\"MODE 2\" SmoothX1=\"0.25\" SmoothX2=\"0.75\"/></Shape>");
  // A stored drawing mode of 2 loads as 1.
  EXPECT_EQ(envelope.DrawingMode, 1);
  EXPECT_EQ(envelope.Point(0).SmoothingType, kSmoothingMode2);
  EXPECT_EQ(envelope.Point(0).SmoothX2, 0.25);  // symmetric: SmoothX2 follows SmoothX1
}

TEST(ZEnvelopeStore, FullFormRoundTripsThroughXmlAndZbx) {
  ZEnvelope source;
  // This flag makes the envelope write its bounds. The loading envelope below sets it as well,
  // before Load.
  source.EnvelopeFlags |= ZEnvelope::kBoundsStored;
  source.MinX = -2;
  source.MaxX = 3;
  source.MinY = -1;
  source.MaxY = 2;
  source.SnapToGridX = true;
  source.OverrideUnitsX = 7;
  source.DrawingMode = 1;
  // The numbers of all three points are exact in binary, in order and inside the bounds, so
  // loading has nothing to clamp or push and the round trip can be compared with EXPECT_EQ.
  ZEnvelopePoint a(-2, -1, -0.25);
  a.Type = kPointFree1;
  a.cx = 0.75;
  a.Flags = 0x8D;
  ZEnvelopePoint b(0.5, 1.5, 0.5);
  b.Type = kPointStairs;
  b.Flags = 0x80;  // no symmetric smoothing: both fractions stored
  b.SmoothX1 = 0.25;
  b.SmoothX2 = 0.5;
  b.SmoothingType = kSmoothingMode2;
  ZEnvelopePoint c(3, 0.25, 0);
  c.Type = kPointSmooth1;
  for (const ZEnvelopePoint& p : {a, b, c}) source.AddPoint(p);

  ZDataNode node(ZString("Shape"));
  Save(source, node);
  // Flags are written as a signed byte: 0x8D is 141, and 141 - 256 = -115.
  EXPECT_EQ(Attribute(*node.SubItems().First(), "FlagsB"), "-115");
  EXPECT_EQ(Attribute(*node.SubItems().First(), "Type"), "Free 1");
  EXPECT_EQ(Attribute(*node.SubItems().Last(), "y"), "0.25");
  // A curve amount of 0 is left out of the node, and loading fills it in again.
  EXPECT_EQ(Attribute(*node.SubItems().Last(), "c"), "<missing>");
  for (const auto& parsed : {FromXml(ToXml(node)), ThroughZbx(node)}) {
    ZEnvelope loaded;
    loaded.EnvelopeFlags |= ZEnvelope::kBoundsStored;
    Load(loaded, *parsed);
    EXPECT_EQ(loaded.MinX, -2.0);
    EXPECT_EQ(loaded.MaxY, 2.0);
    EXPECT_TRUE(loaded.SnapToGridX);
    EXPECT_EQ(loaded.OverrideUnitsX, 7);
    EXPECT_EQ(loaded.DrawingMode, 1);
    ASSERT_EQ(loaded.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      const ZEnvelopePoint& p = loaded.Point(i);
      const ZEnvelopePoint& q = source.Point(i);
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(p.c, q.c);
      EXPECT_EQ(p.cx, q.cx);
      EXPECT_EQ(p.Type, q.Type);
      EXPECT_EQ(p.Flags, q.Flags);
      EXPECT_EQ(p.SmoothingType, q.SmoothingType);
      EXPECT_EQ(p.SmoothX1, q.SmoothX1);
      EXPECT_EQ(p.SmoothX2, q.SmoothX2);
    }
  }
}

TEST(ZEnvelopeStore, SavingLeavesSymmetricPointsAsTheyAre) {
  ZEnvelope envelope;
  ZEnvelopePoint p(0.5, 0.5, 0);
  p.SmoothX1 = 0.2;
  p.SmoothX2 = 0.9;  // ignored while SymmetricSmoothing is set
  envelope.AddPoint(p);
  ZDataNode node(ZString("Shape"));
  Save(envelope, node);
  // Store takes a non-const envelope, so saving could overwrite SmoothX2 with SmoothX1. It must
  // not: the unused 0.9 stays in memory and is only left out of the node.
  EXPECT_EQ(envelope.Point(0).SmoothX2, 0.9);
  EXPECT_EQ(Attribute(*node.SubItems().First(), "SmoothX2"), "<missing>");
}

TEST(ZEnvelopeStore, DuplicatesAreDroppedOnlyWithTheSameFixedBits) {
  const char* kDuplicates = "<Shape><Point x=\"0.5\" y=\"0.5\" FlagsB=\"%d\"/><Point x=\"0.5\" y=\"0.5\" FlagsB=\"%d\"/></Shape>";
  struct Case {
    int first, second;
    bool published;
    int32_t count;
  };
  // Two equal points become one unless their flags differ in bit 0 or bit 1, as in 0x8D or 0x8E
  // against 0x8C. An envelope with published points keeps both, even when they are identical.
  const Case cases[] = {
      {0x8C, 0x8C, false, 1}, {0x8D, 0x8D, false, 1}, {0x8C, 0x9C, false, 1},  // Selected does not count
      {0x8D, 0x8C, false, 2}, {0x8E, 0x8C, false, 2}, {0x8C, 0x8C, true, 2},
  };
  for (const Case& c : cases) {
    char xml[256];
    // The casts give the signed form that saving uses, so 0x8C is printed as -116.
    std::snprintf(xml, sizeof xml, kDuplicates, static_cast<int8_t>(c.first), static_cast<int8_t>(c.second));
    ZEnvelope envelope;
    if (c.published) envelope.EnvelopeFlags |= ZEnvelope::kPointsPublished;
    LoadXml(envelope, xml);
    EXPECT_EQ(envelope.Count(), c.count) << xml;
  }
}

TEST(ZEnvelopeStore, PresetDocumentsRescaleToTheEnvelopesBounds) {
  const std::string kShape =
      "<Preset><Shape minx=\"0\" maxx=\"1\" miny=\"0\" maxy=\"1\"><Point x=\"0.5\" y=\"0.5\"/></Shape></Preset>";
  for (bool preset : {true, false}) {
    auto root = FromXml(kShape);
    // The flag is set on the root while the shape node is what gets loaded, so the envelope has to
    // find it through the node's parent.
    if (preset) root->SetFlags(ZDataNode::kPresetFlag);
    ZEnvelope envelope;
    envelope.MinY = -1;
    Load(envelope, *root->SubItems().First());
    ASSERT_EQ(envelope.Count(), 1);
    // In a preset, 0.5 is the middle of the stored 0..1 and moves to the middle of -1..1, which is
    // 0. Otherwise the value is taken as it stands. x does not change, because both x ranges are
    // 0..1.
    EXPECT_EQ(envelope.Point(0).y, preset ? 0.0 : 0.5);
    EXPECT_EQ(envelope.Point(0).x, 0.5);
  }
  // A stored axis without width, or not finite, is left as it is.
  for (const char* bounds : {"miny=\"0.3\" maxy=\"0.3\"", "miny=\"0\" maxy=\"1e999\""}) {
    // Rescaling divides by the stored width. 0.3 to 0.3 would divide by zero, and 1e999 is too
    // large for a double and becomes infinity.
    auto root = FromXml(std::string("<Preset><Shape ") + bounds + "><Point x=\"0.5\" y=\"0.5\"/></Shape></Preset>");
    root->SetFlags(ZDataNode::kPresetFlag);
    ZEnvelope envelope;
    envelope.MinY = -1;
    Load(envelope, *root->SubItems().First());
    EXPECT_EQ(envelope.Point(0).y, 0.5) << bounds;
  }
}

TEST(ZEnvelopeStore, LoadingStepsTheCounterAndConstrains) {
  ZEnvelope envelope;
  envelope.ChangeCounter = 10;
  LoadXml(envelope, "<Shape><Point x=\"0.8\" y=\"3\"/><Point x=\"0.2\"/></Shape>");
  EXPECT_EQ(envelope.ChangeCounter, 12);  // Changed, then the load's own step
  ASSERT_EQ(envelope.Count(), 2);
  EXPECT_EQ(envelope.Point(0).x, 0.8);  // pushed forward, as Changed does
  EXPECT_EQ(envelope.Point(1).x, 0.8);
  EXPECT_EQ(envelope.Point(0).y, 1.0);
  // The parameter copy holds the clamped 1.0 and not the stored 3, so it is taken after the
  // constraining.
  EXPECT_EQ(envelope.ParameterPoints[0].y, 1.0);
}

TEST(ZEnvelopeNames, TablesFindTheirNames) {
  const ZKeywordTable& types = EnvelopePointTypeNames();
  const ZKeywordTable& smoothing = EnvelopeSmoothingTypeNames();
  EXPECT_EQ(types.Count(), 13);
  EXPECT_EQ(types.PrefixLength(), 8);
  EXPECT_EQ(smoothing.PrefixLength(), 1);
  for (int32_t i = 0; i < types.Count(); ++i) {
    EXPECT_EQ(types.Find(ZString(types.Word(i))), i);
    // Each name is looked up as narrow and as UTF-16 text, and both must give the same index.
    // Copying char by char widens correctly because the names are ASCII.
    const std::u16string wide(types.Word(i), types.Word(i) + std::strlen(types.Word(i)));
    EXPECT_EQ(types.Find(ZString(std::u16string_view(wide))), i);
  }
  EXPECT_EQ(smoothing.Find(ZString("mode 2")), 1);
  EXPECT_EQ(smoothing.Find(ZString("MODE 1")), 0);
  // Only a whole name matches: the shared beginning "Mode" and the empty text both give -1, while
  // letter case does not matter.
  EXPECT_EQ(smoothing.Find(ZString("Mode")), -1);
  EXPECT_EQ(smoothing.Find(ZString("")), -1);
  EXPECT_EQ(types.Find(ZString("Mode")), -1);
}

}  // namespace envelope_store_test
