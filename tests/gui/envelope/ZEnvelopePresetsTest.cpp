// Envelope presets: what a preset holds, a load's one notification, the
// preview's ranges and its curve, the outline helper, the graph's help,
// and the clipboard through the menu's preset manager.
#include <gtest/gtest.h>

#include <set>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/windows/ZClipboard.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/ZMemoryClipboard.h"

namespace envelope_presets_test {
namespace {

using namespace envelope_test;

std::string Attr(const ZDataNode& node, const char* key) {
  return U(node.GetAttributeText(ZHashedName(key), ZString("<none>")));
}

// Rows of the bitmap that hold a pixel of the colour (alpha ignored).
std::vector<int32_t> RowsWith(const ZBitmap& b, uint32_t rgb) {
  // Rows are collected from the top down and each at most once, because the scan leaves a row at
  // its first match. The front is thus the highest row with the colour and the back the lowest.
  // Fully transparent pixels do not count even if their colour bits match.
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) & 0x00FFFFFFu) == rgb && (b.Pixel(x, y) >> 24) != 0) {
        rows.push_back(y);
        break;
      }
  return rows;
}

class EnvelopePresets : public EnvelopeFixture {};

// The bounds are written although they equal the defaults 0 and 1, so a preset can later be scaled
// from the range it was saved with.
TEST_F(EnvelopePresets, ASavedPresetAlwaysHoldsTheRangesAndALoadNotifiesOnce) {
  Add(0.0, 0.2);
  Add(1.0, 0.8);
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(graph_.SavePreset(preset, 0, nullptr, true, ZString()));
  EXPECT_EQ(Attr(preset, "minx"), "0");
  EXPECT_EQ(Attr(preset, "maxx"), "1");
  EXPECT_EQ(Attr(preset, "miny"), "0");
  EXPECT_EQ(Attr(preset, "maxy"), "1");
  EXPECT_EQ(Attr(preset, "name"), "<none>") << "the manager names presets";
  // Emptied first, so the points found afterwards can only come from the load.
  envelope_.DeletePoints();
  ASSERT_TRUE(graph_.LoadPreset(preset, nullptr));
  EXPECT_EQ(Points(), "(0,0.2)(1,0.8)");
  EXPECT_EQ(changes_.count, 1);
  EXPECT_EQ(changes_.sender, &graph_);
}

// A level envelope draws a horizontal line, which makes the row easy to check. In a bitmap 12
// high, MaxY falls on row 0 and MinY on row 10, one above the last row.
TEST_F(EnvelopePresets, PlotsFollowTheRangesAndNeedThreePixels) {
  ZEnvelope flat;
  flat.AddPoint(ZEnvelopePoint(0.0, 1.0, 0.0));
  flat.AddPoint(ZEnvelopePoint(1.0, 1.0, 0.0));
  const ZColor red(0xFFFF0000u);
  for (const double level : {1.0, 0.0}) {
    flat.Point(0).y = flat.Point(1).y = level;
    // The Y values were written directly into the points, so the envelope has to be told about it
    // before it is drawn.
    flat.Changed();
    ZBitmap b(20, 12);
    b.Fill(ZColor(0xFF000000u));
    ZDrawerToZBitmap drawer(&b);
    PlotEnvelope(flat, drawer, kDrawAlphaBlend, red);
    const std::vector<int32_t> rows = RowsWith(b, 0xFF0000u);
    ASSERT_FALSE(rows.empty()) << level;
    EXPECT_EQ(rows.front(), level == 1.0 ? 0 : 10) << "MaxY on row 0, MinY on row H - 2";
    EXPECT_EQ(rows.back(), rows.front()) << level;
  }
  // Each bitmap is too small in one direction only. Either a width or a height of 2 is enough to
  // suppress the drawing.
  for (const ZSize size : {ZSize{2, 20}, ZSize{20, 2}}) {
    ZBitmap small(size.cx, size.cy);
    small.Fill(ZColor(0xFF000000u));
    ZDrawerToZBitmap drawer(&small);
    PlotEnvelope(flat, drawer, kDrawAlphaBlend, red);
    EXPECT_TRUE(RowsWith(small, 0xFF0000u).empty());
  }
}

// Compares previews pixel by pixel. A preset whose bounds were removed must look like one that
// stores the current bounds, so the fallback is the live envelope's range of -1 to 1 and not the
// default 0 to 1.
TEST_F(EnvelopePresets, APresetWithoutRangesPreviewsWithTheCurrentOnes) {
  envelope_.MinY = -1.0;
  Add(0.0, -1.0);
  Add(0.5, 0.5);
  Add(1.0, 0.0);
  ZDataNode without(ZString("preset"));
  graph_.SavePreset(without, 0, nullptr, true, ZString());
  // Both spellings of each key are removed, so no bound is left under either one.
  for (const char* key : {"minx", "maxx", "miny", "maxy", "MinX", "MaxX", "MinY", "MaxY"})
    without.RemoveAttribute(ZHashedName(key));
  ZDataNode with(ZString("preset"));
  graph_.SavePreset(with, 0, nullptr, true, ZString());
  // Saved with the bounds 0..1: its points scale into the current -1..1.
  ZDataNode zeroToOne(ZString("preset"));
  graph_.SavePreset(zeroToOne, 0, nullptr, true, ZString());
  zeroToOne.SetAttribute(ZHashedName("miny"), ZVariant(-3.0));
  const auto preview = [&](const ZDataNode& node) {
    ZControlContentRef content = ZControlContentRef::FromString(ZString("p"), 24);
    graph_.Provider().MakePresetPreview(node, content, view_);
    EXPECT_EQ(content->iconKind, 0);
    const auto* bitmap = reinterpret_cast<const ZBitmap*>(content->icon);
    // The pixels are copied out because the content reference that leads to the bitmap is local to
    // this lambda. The product is taken in 64 bits, so it cannot overflow on the way.
    std::vector<uint32_t> pixels(bitmap->Pixels(), bitmap->Pixels() + int64_t{bitmap->Width()} * bitmap->Height());
    EXPECT_EQ(bitmap->Width(), 48);
    std::set<uint32_t> distinct(pixels.begin(), pixels.end());
    EXPECT_GT(distinct.size(), 2u) << "fill, frame and a curve";
    return pixels;
  };
  EXPECT_EQ(preview(without), preview(with));
  // The two nodes differ only in the stored lower bound, so a different picture proves that the
  // preview reads the range from the node.
  EXPECT_NE(preview(without), preview(zeroToOne));
  EXPECT_EQ(envelope_.MinY, -1.0) << "the preview leaves the envelope alone";
}

// The corners are inclusive, so the frame's lines lie on rows and columns 1 and 6. The clip starts
// at row 3: the top line disappears completely, while the side lines are only shortened and begin
// at row 3. Clipping the rectangle as a whole would wrongly draw a new top edge there.
TEST_F(EnvelopePresets, FrameRectangleWritesItsAlphaAndClipsRowsAndColumnsApart) {
  ZBitmap b(10, 10);
  b.Fill(ZColor(0));
  b.SetClipRect(ZRect{0, 3, 9, 9});
  b.FrameRectangle(ZRect{1, 1, 6, 6}, ZColor(0x7F102030u));
  EXPECT_EQ(b.Pixel(3, 1), 0u) << "the top row lies outside the clip";
  EXPECT_EQ(b.Pixel(3, 6), 0x7F102030u) << "(127 + 1) * 255 / 256 = 127";
  EXPECT_EQ(b.Pixel(1, 4), 0x7F102030u);
  EXPECT_EQ(b.Pixel(6, 5), 0x7F102030u);
  EXPECT_EQ(b.Pixel(1, 2), 0u) << "the columns clipped to the clip's rows";
  // Inside the frame and inside the clip: only the outline is drawn, with no fill.
  EXPECT_EQ(b.Pixel(3, 4), 0u);
  ZBitmap opaque(4, 4);
  opaque.Fill(ZColor(0));
  opaque.FrameRectangle(ZRect{3, 3, 0, 0}, ZColor(0xFFABCDEFu));
  EXPECT_EQ(opaque.Pixel(0, 0), 0xFFABCDEFu) << "(255 + 1) * 255 / 256 = 255; corners in either order";
  EXPECT_EQ(opaque.Pixel(3, 1), 0xFFABCDEFu);
  EXPECT_EQ(opaque.Pixel(1, 1), 0u);
}

// The bit is set by default, so the first export yields the name and six items. After it is
// cleared a fresh node is used, because leftovers from the first export would hide a wrong result.
TEST_F(EnvelopePresets, TheHelpIsExportedOnlyWhileTheGraphsFlagIsSet) {
  ZDataNode help(ZString("help"));
  graph_.ExportHelpInfo(help);
  EXPECT_EQ(Attr(help, "controlname"), "Envelope graph");
  EXPECT_EQ(help.CountSubItemsRecursive(ZString("controlitem")), 6);
  graph_.flags &= static_cast<uint8_t>(~0x01);
  ZDataNode none(ZString("help"));
  graph_.ExportHelpInfo(none);
  EXPECT_EQ(Attr(none, "controlname"), "<none>");
  EXPECT_EQ(none.CountSubItemsRecursive(ZString("controlitem")), 0);
}

// The envelope keeps its bounds in its stored form here, so a paste brings
// them back too (an owner's fixed bounds would stay, the points scaled in).
TEST_F(EnvelopePresets, CopyAndPasteThroughTheMenuRestoreThePointsAndRangesExactly) {
  // Declared before the menu, so it is destroyed after it.
  testsupport::MemoryClipboard clipboard;
  envelope_.EnvelopeFlags |= ZEnvelope::kBoundsStored;
  envelope_.MinX = -2.0;
  envelope_.MaxY = 3.5;
  // All coordinates are sums of powers of two, so they are exact in binary and can be compared
  // with EXPECT_EQ after the round trip. The two changed bounds differ from the defaults, so a
  // paste that failed to restore them would show.
  Add(-2.0, 0.125);
  Add(0.375, 3.5);
  Add(1.0, 1.0 / 1024.0);
  std::vector<ZEnvelopePoint*> list = All();
  ZEnvelopeGraphMenu menu(*view_, graph_, ZPoint{0, 0}, list, true);
  int32_t applied = 0;
  struct Counter : ZEventReceiver {
    void On(ZPresetManagerPayload*) { ++*count; }
    int32_t* count;
  } counter;
  counter.count = &applied;
  menu.Presets().SettingsChangedEvent.AddListener(&counter, &Counter::On);
  ZPresetCommandButton* copy = nullptr;
  ZPresetCommandButton* paste = nullptr;
  // The buttons are found by name among all caption buttons. A button of another type would make
  // the cast null, which the assertions below catch before it is used.
  for (ZCaptionButton* b : menu.CaptionButtons) {
    if (b->Name == ZString("Copy")) copy = dynamic_cast<ZPresetCommandButton*>(b);
    if (b->Name == ZString("Paste")) paste = dynamic_cast<ZPresetCommandButton*>(b);
  }
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(paste, nullptr);
  // The key state passed to the copy chooses the stored form: 0x20 gives text that begins with
  // "<", and 0 gives text that begins with "$". The paste runs with 0 both times, so it must
  // recognise the form from the text.
  for (const uint8_t keys : {uint8_t{0x20}, uint8_t{0}}) {
    copy->Run(keys);
    EXPECT_EQ(U(GetClipboardText()).substr(0, 1), keys != 0 ? "<" : "$");
    // A separate copy of the envelope, needed because the original is emptied and its bounds are
    // reset before the paste.
    ZEnvelope before;
    before.Assign(envelope_);
    envelope_.DeletePoints();
    envelope_.MinX = 0.0;
    envelope_.MaxY = 1.0;
    // Read after the envelope was emptied, so the one expected notification belongs to the paste.
    const int32_t events = changes_.count;
    paste->Run(0);
    EXPECT_EQ(changes_.count, events + 1);
    EXPECT_EQ(envelope_.MinX, -2.0);
    EXPECT_EQ(envelope_.MaxY, 3.5);
    ASSERT_EQ(envelope_.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(envelope_.Point(i).x, before.Point(i).x) << i;
      EXPECT_EQ(envelope_.Point(i).y, before.Point(i).y) << i;
    }
  }
  EXPECT_EQ(applied, 2) << "the manager's change event once a paste";
}

}  // namespace
}  // namespace envelope_presets_test
