// Contents measured and painted through a control drawer with the built-in
// style and Roboto: column marks, the icon spacing in every measure, a
// paint callback's borders, high-resolution icons, the box placement (by
// pixel columns of a painter that fills its box) and a sheet of captions
// against its golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace content_paint_test {

namespace {

constexpr uint32_t kBackground = 0xFF202830u;
constexpr uint32_t kFill = 0xFFFFFFFFu;

// Reports a fixed size and fills the box it is given; counts the measures.
class BoxPainter final : public ZContentPainter {
 public:
  ZContentPainter* Clone() const override { return new BoxPainter(*this); }
  void Paint(const ZControlContentRef&, ZDrawer& drawer, const ZRect& rect, uint8_t) override {
    drawer.FillRectangle(rect, ZColor(kFill), kDrawCopy);
  }
  void GetSize(const ZControlContentRef&, ZDrawer&, int32_t& w, int32_t& h) override {
    w = 20;
    h = 10;
  }
  bool CanWrap(const ZControlContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZControlContentRef&, ZDrawer&, int32_t) override {
    ++measures;
    return 20;
  }
  int32_t GetHeightForWidth(const ZControlContentRef&, ZDrawer&, int32_t, int32_t* used) override {
    ++measures;
    if (used != nullptr) *used = 20;
    return 10;
  }
  int32_t GetMinWidth(const ZControlContentRef&, ZDrawer&) override { return 20; }
  int32_t GetMinHeight(const ZControlContentRef&, ZDrawer&) override { return 10; }
  int measures = 0;
};

// The span of columns and rows that hold a colour other than the
// background.
struct Ink {
  int32_t left = -1, top = -1, right = -1, bottom = -1;
};

Ink InkOf(const ZBitmap& picture) {
  Ink ink;
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      if (picture.Pixel(x, y) == kBackground) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

}  // namespace

class ZContentPaint : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style_, testsupport::BuiltInStyleLibraryBytes());
    style_.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString("1")));
    style_.Initialize(nullptr);
    ZInstallContentStmlParser();
  }
  // A control drawer over the picture, as a control's paint gets it.
  struct Canvas {
    Canvas(ZTexturedStyle& style, const ZControl& control, int32_t width, int32_t height)
        : picture(testsupport::SolidBitmap(width, height, kBackground)), inner(&picture), drawer(&inner, ZPoint{0, 0}) {
      drawer.control = &control;
      drawer.stateFlags = 1;
      drawer.style = &style;
    }
    ZBitmap picture;
    ZDrawerToZBitmap inner;
    ZControlDrawer drawer;
  };
  ZBitmap Painted(const ZControlContentRef& ref, int32_t width, int32_t height, ZRect rect) {
    Canvas canvas(style_, control_, width, height);
    ref->Paint(ref, canvas.drawer, rect, nullptr, 255);
    return std::move(canvas.picture);
  }

  ZTexturedStyle style_;
  ZControl control_;
};

TEST_F(ZContentPaint, MeasuresJoinColumnsReserveTheSpacingAndScaleHighResolutionIcons) {
  Canvas canvas(style_, control_, 8, 8);
  ZDrawer& d = canvas.drawer;
  const int32_t bx = d.GetMetric(2);
  const int32_t by = d.GetMetric(3);
  ZFont* font = d.GetFont(-1);
  ASSERT_NE(font, nullptr);
  const int32_t line = font->Instance()->LineHeight();

  // The column mark measures as one blank.
  const ZControlContentRef columns = ZControlContentRef::FromString(ZString("Low # High"), 24);
  const ZControlContentRef joined = ZControlContentRef::FromString(ZString("Low High"), 24);
  int32_t cw = 0, ch = 0, jw = 0, jh = 0;
  columns->GetSize(columns, d, cw, ch);
  joined->GetSize(joined, d, jw, jh);
  EXPECT_EQ(cw, jw);
  EXPECT_EQ(ch, jh);
  EXPECT_EQ(cw, font->GetTextWidth(ZString("Low High")) + 2 * bx);
  EXPECT_LT(cw, font->GetTextWidth(ZString("Low # High")) + 2 * bx);

  // The icon above the text: spacing in the natural size and at a width.
  ZControlContentRef above;
  ZControlContent::MakeTextWithOptions(above, "Favourites", 109, 3);
  above.Edit().iconSpacing = 9;
  const int32_t s = above->GetIconSpacing(d);
  EXPECT_EQ(s, std::max(d.GetMetric(1), 9));
  const ZAlphaMask* heart = d.GetIcon(109);
  ASSERT_NE(heart, nullptr);
  const int32_t tw = font->GetTextWidth(ZString("Favourites"));
  int32_t w = 0, h = 0;
  above->GetSize(above, d, w, h);
  EXPECT_EQ(w, std::max(heart->Width(), tw) + 2 * bx);
  EXPECT_EQ(h, heart->Height() + s + line + 2 * by);
  int32_t used = 0;
  EXPECT_EQ(above->GetHeightForWidth(above, d, 400, &used), h);
  EXPECT_EQ(used, w);

  // An empty text beside an icon: icon plus spacing wide, the line high.
  ZControlContentRef empty;
  empty.Edit().SetText(ZString());
  empty.Edit().SetStdIcon(109);
  empty->GetSize(empty, d, w, h);
  EXPECT_EQ(w, heart->Width() + empty->GetIconSpacing(d) + 2 * bx);
  EXPECT_EQ(h, std::max(heart->Height(), line) + 2 * by);

  // A paint callback alone: nothing but the vertical border in GetSize.
  ZControlContentRef callback;
  callback.Edit().paintCallback = [](const ZControlContentRef&, ZDrawer&, const ZRect&, uint8_t) {};
  callback.Edit().flags = ZControlContent::kCustomPainting;
  callback->GetSize(callback, d, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 2 * by);
  EXPECT_EQ(callback->GetHeightForWidth(callback, d, 100, nullptr), 0);
  EXPECT_EQ(callback->GetWidthForHeight(callback, d, 100), 0);
  EXPECT_EQ(callback->GetMinWidth(callback, d), 0);

  // A high-resolution icon of factor 2 at scale 1: half its pixels.
  ZAlphaMask big;
  big.SetSize(32, 24);
  big.Fill(255);
  big.SetHighResolution(true, 2);
  ZControlContentRef highRes;
  highRes.Edit().SetMaskIcon(&big, 1);
  highRes->GetSize(highRes, d, w, h);
  EXPECT_EQ(w, 16 + 2 * bx);
  EXPECT_EQ(h, 12 + 2 * by);
}

TEST_F(ZContentPaint, TheBoxIsPlacedByTheAlignmentAndTheSparePixelGoesRightAndDown) {
  struct Case {
    const char* what;
    uint8_t alignment;
    bool border;
    Ink box;
    int measures;
  };
  // The rectangle is 51 wide and 31 high; the painter's box 20 x 10.
  const ZRect r{10, 5, 60, 35};
  const Case cases[] = {
      {"5: the whole rectangle, unmeasured", 5, false, {10, 5, 60, 35}, 0},
      {"5 with borders 3 and 2", 5, true, {13, 7, 57, 33}, 0},
      {"0: centred, the odd pixel right and down", 0, false, {25, 15, 44, 24}, 2},
      {"1: the whole width, centred vertically", 1, false, {10, 15, 60, 24}, 2},
      {"2: ends at the right edge", 2, false, {41, 15, 60, 24}, 2},
      {"10: right and bottom", 10, false, {41, 26, 60, 35}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* painter = new BoxPainter();
    ZControlContentRef ref;
    ZControlContent& content = ref.Edit();
    content.SetPainter(painter, true);
    content.alignment = c.alignment;
    content.SetBorder(c.border ? 3 : 0, c.border ? 2 : 0);
    const ZBitmap picture = Painted(ref, 72, 44, r);
    const Ink ink = InkOf(picture);
    EXPECT_EQ(ink.left, c.box.left);
    EXPECT_EQ(ink.top, c.box.top);
    EXPECT_EQ(ink.right, c.box.right);
    EXPECT_EQ(ink.bottom, c.box.bottom);
    EXPECT_EQ(painter->measures, c.measures);
  }
}

TEST_F(ZContentPaint, AnIconAboveTheTextKeepsItsSpacingInThePaint) {
  // Top-aligned text: its last row moves down by exactly the spacing added.
  int32_t bottoms[2] = {0, 0};
  int32_t spacings[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    ZControlContentRef ref;
    ZControlContent::MakeTextWithOptions(ref, "Favourites", 109, 3);
    ref.Edit().textFlags = 0x10;
    ref.Edit().iconSpacing = i == 0 ? 0 : 14;
    Canvas canvas(style_, control_, 8, 8);
    spacings[i] = ref->GetIconSpacing(canvas.drawer);
    bottoms[i] = InkOf(Painted(ref, 120, 90, ZRect{0, 0, 119, 89})).bottom;
  }
  ASSERT_GT(spacings[1], spacings[0]);
  EXPECT_EQ(bottoms[1] - bottoms[0], spacings[1] - spacings[0]);
}

TEST_F(ZContentPaint, ASheetOfCaptionsMatchesItsGolden) {
  constexpr int32_t kCellW = 150;
  constexpr int32_t kCellH = 44;
  constexpr int32_t kGap = 4;
  std::vector<ZControlContentRef> cells;
  for (const uint8_t alignment : {0, 1, 2, 10}) {
    ZControlContentRef ref = ZControlContentRef::FromString(ZString("Gain"), 0x18);
    ref.Edit().alignment = alignment;
    cells.push_back(ref);
  }
  // Icons the built-in style draws (its heart is a neutral placeholder).
  ZControlContentRef left;
  ZControlContent::MakeTextWithOptions(left, "Play", 65, 1);
  left.Edit().alignment = 0;
  left.Edit().textFlags = 0x18;
  cells.push_back(left);
  ZControlContentRef above;
  ZControlContent::MakeTextWithOptions(above, "Done", 45, 3);
  above.Edit().alignment = 0;
  above.Edit().textFlags = 0x19;
  cells.push_back(above);
  ZControlContentRef formatted;
  formatted.Edit().SetStml(ZString("<b>Bold</b> and plain"));
  formatted.Edit().alignment = 0;
  cells.push_back(formatted);
  ZControlContentRef dimmed = ZControlContentRef::FromString(ZString("Half # opaque"), 0x19);
  dimmed.Edit().textAlpha = 128;
  dimmed.Edit().alignment = 0;
  cells.push_back(dimmed);

  const int32_t count = static_cast<int32_t>(cells.size());
  const int32_t columns = 2;
  const int32_t rows = (count + columns - 1) / columns;
  Canvas canvas(style_, control_, columns * (kCellW + kGap) + kGap, rows * (kCellH + kGap) + kGap);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = kGap + (i % columns) * (kCellW + kGap);
    const int32_t y = kGap + (i / columns) * (kCellH + kGap);
    const ZRect cell{x, y, x + kCellW - 1, y + kCellH - 1};
    // The cell's frame shows where each box sits in it.
    canvas.drawer.Rectangle(ZRect{cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1},
                            ZColor(0xFF506070u), kDrawCopy);
    cells[static_cast<size_t>(i)]->Paint(cells[static_cast<size_t>(i)], canvas.drawer, cell, nullptr, 255);
  }
  testsupport::ExpectMatchesGolden(canvas.picture, SOLMERION_GOLDEN_DIR, "content-captions.png");
}

}  // namespace content_paint_test
