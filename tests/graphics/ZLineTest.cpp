// The one-pixel integer lines of the software drawer: the segment clip, the
// split of each step's weight between the nearest pixel and its neighbour,
// the clip of every plot, and the run of LineTo points. Coverage is made
// visible by drawing an opaque white in Copy onto transparent black: each
// touched pixel's alpha byte is its coverage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"
#include "tests/support/ZReportCapture.h"

namespace ZLineTest {

constexpr uint32_t kBlank = 0x00000000u;
constexpr ZColor kWhite(0xFFFFFFFFu);

using Coverage = std::map<std::pair<int32_t, int32_t>, uint32_t>;

// The touched pixels of a Copy drawing in opaque white and their coverage.
Coverage CoverageOf(const ZBitmap& b) {
  // Touched pixels are recognised by their white colour bytes, not by alpha, so a plot of weight 0
  // would still appear as an entry and fail a comparison.
  Coverage c;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu) c[{x, y}] = b.Pixel(x, y) >> 24;
  return c;
}

Coverage LineCoverage(ZPoint from, ZPoint to) {
  ZBitmap b(20, 20);
  b.Fill(ZColor(kBlank));
  ZDrawerToZBitmap drawer(&b);
  drawer.Line(from, to, ZPen{kWhite, 1, kDrawCopy});
  return CoverageOf(b);
}

// The map is ordered by x and then y, so equal coverage gives equal text whatever the drawing
// order, and a failure prints readable figures.
std::string Show(const Coverage& c) {
  std::string s;
  for (const auto& [p, w] : c)
    s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")=" + std::to_string(w) + " ";
  return s;
}

// --- a plain restatement of the integer line, for comparison

struct Plot {
  int32_t x, y;
  uint32_t w;
};

// Outcode clipping against a rectangle whose right and bottom edges belong to it. The points are
// changed in place, and after a false result they may already be swapped or partly cut.
bool ModelClip(ZRect r, ZPoint& a, ZPoint& b) {
  if (r.right < r.left || r.bottom < r.top) return false;
  // With the ends ordered by x, only a can need the left cut and only b the right one. Ends of
  // equal x are not swapped, so a vertical segment keeps its direction.
  if (a.x > b.x) std::swap(a, b);
  auto code = [&](ZPoint p) {
    return (p.x < r.left ? 1 : 0) + (p.x > r.right ? 2 : 0) + (p.y < r.top ? 4 : 0) + (p.y > r.bottom ? 8 : 0);
  };
  // Both ends beyond the same edge means nothing is inside. Passing this test also keeps the
  // divisors below from being zero: if a is left of the rectangle, b is not.
  if ((code(a) & code(b)) != 0) return false;
  int c = code(a) | code(b);
  using W = long long;
  // The division truncates, and that is part of the expected result. For (-5,3) to (20,7) in 0..9,
  // a.y becomes 3 + 4 * 5 / 25 = 3.
  if (c & 1) a.y = static_cast<int32_t>(a.y + (W(b.y) - a.y) * (W(r.left) - a.x) / (W(b.x) - a.x)), a.x = r.left;
  // Works from the a that was just cut, so the order of the two cuts matters. The same segment
  // gives 7 - 4 * 11 / 20 = 5; with the uncut a it would be 7 - 44 / 25 = 6.
  if (c & 2) b.y = static_cast<int32_t>(b.y - (W(b.y) - a.y) * (W(b.x) - r.right) / (W(b.x) - a.x)), b.x = r.right;
  // The side cuts can show that the segment passes a corner. (-5,4) to (4,-5) now starts at
  // (0,-1), so both ends lie above the rectangle.
  if ((code(a) & code(b)) != 0) return false;
  c = code(a) | code(b);
  if (c & 4) {
    // Either end can be the upper one, since the ordering was by x. The test above left at most
    // one end beyond this edge, so the two y values differ.
    if (a.y < r.top)
      a.x = static_cast<int32_t>(a.x + (W(r.top) - a.y) * (W(b.x) - a.x) / (W(b.y) - a.y)), a.y = r.top;
    else
      b.x = static_cast<int32_t>(b.x + (W(b.x) - a.x) * (W(r.top) - b.y) / (W(b.y) - a.y)), b.y = r.top;
  }
  // The codes need no refresh after the top cut: that cut moved the other end, and onto the top
  // row. For (4,-10) to (6,20) the top gives (4,0), and here b.x = 6 - 2 * 11 / 20 = 5.
  if (c & 8) {
    if (a.y > r.bottom)
      a.x = static_cast<int32_t>(a.x - (W(b.x) - a.x) * (W(a.y) - r.bottom) / (W(b.y) - a.y)), a.y = r.bottom;
    else
      b.x = static_cast<int32_t>(b.x - (W(b.x) - a.x) * (W(b.y) - r.bottom) / (W(b.y) - a.y)), b.y = r.bottom;
  }
  return true;
}

// Every plot of the clipped segment in walk order, before the clip test of
// the plots themselves.
std::vector<Plot> ModelPlots(ZPoint a, ZPoint b) {
  std::vector<Plot> plots;
  const int dx = b.x - a.x, dy = b.y - a.y;
  // Equal distances count as walking along y. For a perfect diagonal either axis would give the
  // same pixels.
  const bool alongX = std::abs(dx) > std::abs(dy);
  const long long n = alongX ? std::abs(dx) : std::abs(dy);
  const long long m = alongX ? std::abs(dy) : std::abs(dx);
  const int major = alongX ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
  const int minorD = alongX ? dy : dx;
  const int s = minorD > 0 ? 1 : (minorD < 0 ? -1 : 0);
  int x = a.x, y = a.y;
  // The quantity n + e is the distance of the ideal line from the current pixel in units of 1 /
  // (2n). It starts at zero, so the first pixel takes the full weight.
  long long e = -n;
  // For a single point n is 0 and the loop is not entered, which keeps the division by 2 * n from
  // being reached.
  while (alongX ? x != b.x : y != b.y) {
    // f is the distance in 256ths, truncated towards zero, within -128..127. From (0,0) to (4,1),
    // n = 4 and m = 1: the second step has e = -2 and f = 256 * 2 / 8 = 64, so (1,0) gets 191 and
    // (1,1) gets 64.
    const int f = static_cast<int>((256 * (n + e)) / (2 * n));
    plots.push_back({x, y, static_cast<uint32_t>(255 - std::abs(f))});
    // The sign tells on which side of the pixel the line runs, and the neighbour there takes the
    // rest of the 255. On a horizontal or vertical segment f stays 0, so no neighbour is plotted.
    if (f != 0) {
      const int side = f > 0 ? s : -s;
      plots.push_back(alongX ? Plot{x, y + side, static_cast<uint32_t>(std::abs(f))}
                             : Plot{x + side, y, static_cast<uint32_t>(std::abs(f))});
    }
    e += 2 * m;
    // Reaching exactly 0 already moves to the next row. In the (0,0) to (4,1) example that happens
    // at x = 2, where f becomes -128: (2,1) gets 127 and (2,0) gets 128.
    if (e >= 0) {
      e -= 2 * n;
      (alongX ? y : x) += s;
    }
    (alongX ? x : y) += major;
  }
  // The end point is plotted outside the loop at full weight, so both ends carry 255 and a single
  // point is drawn once.
  plots.push_back({b.x, b.y, 255});
  return plots;
}

// What a segment in a mode makes of the bitmap.
void ModelLine(ZBitmap& b, ZPoint from, ZPoint to, ZColor colour, int32_t mode) {
  const ZRect clip = b.GetClip();
  // The points are this function's own copies, so the cut does not reach the caller's segment.
  if (!ModelClip(clip, from, to)) return;
  for (const Plot& p : ModelPlots(from, to)) {
    // Still needed after the segment clip, because the neighbour of a pixel on the border can lie
    // one pixel outside.
    if (!clip.Contains(p.x, p.y)) continue;
    const uint32_t a = ZDrawModeModel::Opacity(colour.Alpha(), p.w);
    // Copy replaces the pixel and stores the weighted opacity as its alpha byte; the other modes
    // combine with what the earlier plots left there.
    b.SetPixel(p.x, p.y,
               mode == kDrawCopy ? (colour.Word() & 0xFFFFFFu) | a << 24
                                 : ZDrawModeModel::Pixel(mode, b.Pixel(p.x, p.y), colour.Word(), a));
  }
}

// --- the segment clip

TEST(ZLineTest, ClipLineCutsToTheRectangleAndOrdersByX) {
  struct Case {
    const char* what;
    ZRect rect;
    ZPoint a, b;
    bool inside;
    ZPoint wantA, wantB;
  };
  // The extreme rows test the arithmetic's limit. By ModelClip's formula the first product of the
  // widest diagonal is (2^32 - 1) * 2^31 = 2^63 - 2^31, which just fits a signed 64-bit value.
  const Case cases[] = {
      {"left to right, cut at both ends", {0, 0, 9, 9}, {-5, 3}, {20, 7}, true, {0, 3}, {9, 5}},
      {"the same given reversed", {0, 0, 9, 9}, {20, 7}, {-5, 3}, true, {0, 3}, {9, 5}},
      {"far corners in 64 bits", {0, 0, 99, 99}, {-1000000, -1000000}, {1000000, 1000000}, true, {0, 0}, {99, 99}},
      {"the widest diagonal", {0, 0, 99, 99}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {0, 0}, {99, 99}},
      {"the widest anti-diagonal", {-50, -50, 49, 49}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, true,
       {-50, 49}, {49, -50}},
      {"the widest row", {0, 0, 99, 99}, {INT32_MAX, 7}, {INT32_MIN, 7}, true, {0, 7}, {99, 7}},
      {"top and bottom cut", {0, 0, 9, 9}, {4, -10}, {6, 20}, true, {4, 0}, {5, 9}},
      {"inside stays", {0, 0, 9, 9}, {7, 8}, {2, 1}, true, {2, 1}, {7, 8}},
      {"vertical keeps its order", {0, 0, 9, 9}, {3, 30}, {3, -30}, true, {3, 9}, {3, 0}},
      {"both above", {0, 0, 9, 9}, {-3, -1}, {12, -4}, false, {}, {}},
      {"vertical left of it", {0, 0, 9, 9}, {-1, 2}, {-1, 5}, false, {}, {}},
      {"passing the corner", {0, 0, 9, 9}, {-5, 4}, {4, -5}, false, {}, {}},
  };
  for (const Case& c : cases) {
    ZPoint a = c.a, b = c.b;
    ASSERT_EQ(c.rect.ClipLine(a, b), c.inside) << c.what;
    if (!c.inside) continue;
    EXPECT_EQ(a, c.wantA) << c.what << ": " << a.x << "," << a.y;
    EXPECT_EQ(b, c.wantB) << c.what << ": " << b.x << "," << b.y;
  }
  // An empty rectangle refuses at once, the points as they were.
  ZPoint a{20, 7}, b{-5, 3};
  // Here right is less than left. The points are given in descending x, so finding them unchanged
  // shows that the refusal comes before the ordering.
  EXPECT_FALSE((ZRect{9, 0, 0, 9}.ClipLine(a, b)));
  EXPECT_EQ(a, (ZPoint{20, 7}));
  EXPECT_EQ(b, (ZPoint{-5, 3}));
}

// --- worked figures: each segment's coverage counted by hand

TEST(ZLineTest, SegmentsSplitEachStepBetweenTheNearestPixelAndItsNeighbour) {
  struct Case {
    const char* what;
    ZPoint from, to;
    Coverage want;
  };
  // The reversed rows expect the same pixels as the forward ones, because the clip orders the ends
  // by x before the walk. In the steep rows n = 6 and m = 1, so the second step has f = 256 * 2 /
  // 12 = 42, splitting 213 and 42.
  const Case cases[] = {
      {"shallow",
       {0, 0},
       {4, 1},
       {{{0, 0}, 255}, {{1, 0}, 191}, {{1, 1}, 64}, {{2, 0}, 128}, {{2, 1}, 127}, {{3, 0}, 64}, {{3, 1}, 191},
        {{4, 1}, 255}}},
      {"shallow reversed",
       {4, 1},
       {0, 0},
       {{{0, 0}, 255}, {{1, 0}, 191}, {{1, 1}, 64}, {{2, 0}, 128}, {{2, 1}, 127}, {{3, 0}, 64}, {{3, 1}, 191},
        {{4, 1}, 255}}},
      {"steep",
       {1, 1},
       {2, 7},
       {{{1, 1}, 255}, {{1, 2}, 213}, {{2, 2}, 42}, {{1, 3}, 170}, {{2, 3}, 85}, {{1, 4}, 128}, {{2, 4}, 127},
        {{1, 5}, 85}, {{2, 5}, 170}, {{1, 6}, 42}, {{2, 6}, 213}, {{2, 7}, 255}}},
      {"steep going left and up",
       {8, 10},
       {7, 4},
       {{{7, 4}, 255}, {{7, 5}, 213}, {{8, 5}, 42}, {{7, 6}, 170}, {{8, 6}, 85}, {{7, 7}, 128}, {{8, 7}, 127},
        {{7, 8}, 85}, {{8, 8}, 170}, {{7, 9}, 42}, {{8, 9}, 213}, {{8, 10}, 255}}},
      {"horizontal", {2, 5}, {6, 5}, {{{2, 5}, 255}, {{3, 5}, 255}, {{4, 5}, 255}, {{5, 5}, 255}, {{6, 5}, 255}}},
      {"vertical upwards", {4, 9}, {4, 6}, {{{4, 6}, 255}, {{4, 7}, 255}, {{4, 8}, 255}, {{4, 9}, 255}}},
      {"diagonal", {0, 0}, {3, 3}, {{{0, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}, {{3, 3}, 255}}},
      {"anti-diagonal", {5, 0}, {2, 3}, {{{5, 0}, 255}, {{4, 1}, 255}, {{3, 2}, 255}, {{2, 3}, 255}}},
      {"one point", {3, 4}, {3, 4}, {{{3, 4}, 255}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(LineCoverage(c.from, c.to)), Show(c.want)) << c.what;
}

TEST(ZLineTest, AClippedSegmentDrawsThePatternOfItsClippedPart) {
  // The cut gives (0,0) to (6,2), and the error starts afresh from there. The slope drawn is
  // therefore 1/3, not the 1/4 of the segment as given: at x = 1, f = 256 * 4 / 12 = 85.
  const Coverage want{{{0, 0}, 255}, {{1, 0}, 170}, {{1, 1}, 85}, {{2, 0}, 85},  {{2, 1}, 170}, {{3, 1}, 255},
                      {{4, 1}, 170}, {{4, 2}, 85},  {{5, 1}, 85}, {{5, 2}, 170}, {{6, 2}, 255}};
  EXPECT_EQ(Show(LineCoverage({-2, 0}, {6, 2})), Show(want));
  EXPECT_EQ(Show(LineCoverage({0, 0}, {6, 2})), Show(want));
}

TEST(ZLineTest, OpaqueAlphaBlendSetsTheColourAndKeepsEachPixelsAlpha) {
  ZBitmap b(10, 4);
  b.Fill(ZColor(0x40102030u));
  ZDrawerToZBitmap drawer(&b);
  drawer.Line(ZPoint{1, 2}, ZPoint{8, 2}, ZPen{ZColor(0xFFA0B0C0u), 1, kDrawAlphaBlend});
  // A horizontal line plots weight 255 only, so the opaque pen replaces the colour bytes fully
  // while the alpha 0x40 of the picture survives.
  for (int32_t x = 1; x <= 8; ++x) EXPECT_EQ(b.Pixel(x, 2), 0x40A0B0C0u) << x;
  EXPECT_EQ(b.Pixel(0, 2), 0x40102030u);
  EXPECT_EQ(b.Pixel(9, 2), 0x40102030u);
  // Copy with alpha 0 writes the colour bytes with alpha 0, neighbours too.
  drawer.Line(ZPoint{0, 0}, ZPoint{4, 1}, ZPen{ZColor(0x00556677u), 1, kDrawCopy});
  for (ZPoint p : {ZPoint{0, 0}, ZPoint{1, 0}, ZPoint{1, 1}, ZPoint{3, 1}, ZPoint{4, 1}})
    EXPECT_EQ(b.Pixel(p.x, p.y), 0x00556677u) << p.x << "," << p.y;
}

// Every mode, a few segments of every direction, on a patterned picture.
TEST(ZLineTest, EveryModeCombinesEachPlotAsTheModelSays) {
  ZBitmap before(40, 30);
  testsupport::FillPatterned(before, 11, false);
  // In turn: a shallow segment leaving at both sides, an exact diagonal whose lower end is cut, a
  // steep one cut at top and bottom, and a single point.
  const ZPoint segments[][2] = {{{-7, 3}, {45, 20}}, {{30, 2}, {5, 27}}, {{12, 40}, {14, -3}}, {{3, 3}, {3, 3}}};
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (uint32_t colour : {0xFF20C080u, 0x80F04010u, 0x00FFFFFFu}) {
      ZBitmap target(before), model(before);
      target.SetClipRect(ZRect{2, 1, 36, 26});
      model.SetClipRect(ZRect{2, 1, 36, 26});
      ZDrawerToZBitmap drawer(&target);
      // The segments pile up on one picture, so later ones also combine with pixels already drawn.
      // The pen's middle value is 3 here, not 1, and the model takes no account of it: the result
      // has to be the same thin line.
      for (const auto& s : segments) {
        drawer.Line(s[0], s[1], ZPen{ZColor(colour), 3, static_cast<ZDrawMode>(mode)});
        ModelLine(model, s[0], s[1], ZColor(colour), mode);
      }
      EXPECT_TRUE(testsupport::SamePixels(target, model)) << kDrawModeNames[mode] << " " << std::hex << colour;
    }
}

// A segment longer than 2^23 pixels, whose 256 * (n + e) leaves 32 bits:
// every column still splits 255 by the formula.
TEST(ZLineTest, ASegmentWiderThan32BitProductsStillFollowsTheFormula) {
  const int32_t width = (1 << 23) + 64;
  ZBitmap b(width, 2);
  b.Fill(ZColor(kBlank));
  ZDrawerToZBitmap(&b).Line(ZPoint{0, 0}, ZPoint{width - 1, 1}, ZPen{kWhite, 1, kDrawCopy});
  // With n = 2^23 + 63 the products near the middle of the walk pass 2^31, so a 32-bit calculation
  // would go wrong around the change of row.
  const int64_t n = width - 1;
  int64_t e = -n, wrong = 0;
  int32_t y = 0;
  for (int32_t x = 0; x < width - 1; ++x) {
    const int64_t f = 256 * (n + e) / (2 * n);
    const uint32_t main = 255 - static_cast<uint32_t>(f < 0 ? -f : f), side = static_cast<uint32_t>(f < 0 ? -f : f);
    // The bitmap has two rows, so the only neighbour that can be seen lies in the other row: below
    // while y is 0, above once y is 1.
    const uint32_t other = (f > 0 && y == 0) || (f < 0 && y == 1) ? side : 0;
    // Mismatches are counted and asserted once at the end, which avoids millions of separate
    // assertions.
    wrong += (b.Pixel(x, y) >> 24) != main || (b.Pixel(x, 1 - y) >> 24) != other;
    e += 2;
    if (e >= 0) e -= 2 * n, y = 1;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(b.Pixel(width - 1, 1), 0xFFFFFFFFu);
}

// --- invariants over random segments

// Ends near the picture or anywhere within a million pixels; clips of
// every size inside a picture one pixel larger on every side, so that the
// unclipped redraw of a clipped segment keeps all its neighbours.
TEST(ZLineTest, RandomSegmentsCarryFullWeightFollowTheIdealLineAndStayInTheClip) {
  // The fixed seed, with plain remainders instead of library distributions, gives the same
  // segments on each run, so a reported round can be repeated.
  std::mt19937 random(74);
  const auto near = [&] { return static_cast<int32_t>(random() % 160) - 30; };
  const auto far = [&] { return static_cast<int32_t>(random() % 2000001) - 1000000; };
  ZBitmap before(102, 82);
  testsupport::FillPatterned(before, 5, true);
  int drawn = 0;
  double worst = 0.0;
  for (int round = 0; round < 2000; ++round) {
    const int32_t l = 1 + static_cast<int32_t>(random() % 70), t = 1 + static_cast<int32_t>(random() % 50);
    // The left edge is 1..70 and the right edge at most 100 in a picture whose last column is 101;
    // likewise the bottom is at most 80 of 81. The clip holds at least one pixel.
    const ZRect clip{l, t, l + static_cast<int32_t>(random() % (101 - l)), t + static_cast<int32_t>(random() % (81 - t))};
    const bool farEnds = round % 3 == 0;
    const ZPoint from{farEnds ? far() : near(), farEnds ? far() : near()};
    const ZPoint to{round % 5 == 0 ? far() : near(), round % 5 == 0 ? far() : near()};

    // Nothing outside the clip changes, and what changes is the model's.
    ZBitmap target(before), model(before);
    target.SetClipRect(clip);
    model.SetClipRect(clip);
    ZDrawerToZBitmap(&target).Line(from, to, ZPen{ZColor(0xC0408020u), 1, kDrawAlphaBlend});
    ModelLine(model, from, to, ZColor(0xC0408020u), kDrawAlphaBlend);
    ASSERT_TRUE(testsupport::SamePixels(target, model)) << round;
    // Compares with the untouched picture, not the model, so a mistake common to model and drawer
    // cannot hide a write outside the clip.
    for (int32_t y = 0; y < before.Height(); ++y)
      for (int32_t x = 0; x < before.Width(); ++x)
        if (!clip.Contains(x, y)) {
          ASSERT_EQ(target.Pixel(x, y), before.Pixel(x, y)) << round;
        }

    ZPoint a = from, b = to;
    // ClipLine changes its arguments, hence the copies. The cut ends are needed below; a segment
    // that misses the clip has nothing more to check.
    if (!clip.ClipLine(a, b)) continue;
    ++drawn;
    ASSERT_TRUE(clip.Contains(a.x, a.y) && clip.Contains(b.x, b.y)) << round;
    // The clipped part drawn whole: 255 a column (or row), centred on the
    // ideal line.
    ZBitmap whole(102, 82);
    whole.Fill(ZColor(kBlank));
    // Drawn without a clip rectangle: neighbours dropped at the border would leave some columns
    // with less than 255.
    ZDrawerToZBitmap(&whole).Line(a, b, ZPen{kWhite, 1, kDrawCopy});
    const Coverage c = CoverageOf(whole);
    const bool alongX = std::abs(b.x - a.x) > std::abs(b.y - a.y);
    std::map<int32_t, std::pair<uint32_t, double>> lines;  // major -> (sum, sum of minor * w)
    for (const auto& [p, w] : c) {
      auto& [sum, moment] = lines[alongX ? p.first : p.second];
      sum += w;
      // Dividing this sum of position times weight by 255 gives the centre of the column or row.
      // Weights 191 at y = 0 and 64 at y = 1 put it at 64 / 255, about 0.251, against an ideal
      // 0.25.
      moment += static_cast<double>(alongX ? p.second : p.first) * w;
    }
    const int32_t majorFrom = alongX ? a.x : a.y, majorTo = alongX ? b.x : b.y;
    ASSERT_EQ(lines.size(), static_cast<size_t>(std::abs(majorTo - majorFrom) + 1)) << round;
    for (const auto& [major, sw] : lines) {
      ASSERT_EQ(sw.first, 255u) << round << " at " << major;
      // The guard covers a segment cut down to one point, where the division would be by zero.
      const double along = majorTo == majorFrom ? 0.0 : static_cast<double>(major - majorFrom) / (majorTo - majorFrom);
      const double ideal = alongX ? a.y + along * (b.y - a.y) : a.x + along * (b.x - a.x);
      const double off = std::fabs(sw.second / 255.0 - ideal);
      worst = std::max(worst, off);
      // Truncating f loses less than 1/256, and dividing by 255 rather than 256 shifts at most 128
      // / (255 * 256), about 0.002. Together they stay below 1/128.
      ASSERT_LE(off, 1.0 / 128.0) << round << " at " << major;
    }
  }
  // Guards against a test that passes because nearly all segments missed their clips.
  EXPECT_GT(drawn, 300);
  RecordProperty("worst_centre_offset", std::to_string(worst));
}

// --- runs

struct RunCase {
  const char* what;
  std::vector<std::pair<char, ZPoint>> calls;  // 'L' LineTo, 'N' LineTo in mode None, 'E' end of run
  Coverage want;
  // The expected count in the drawer after the calls; pen below is the position left in the
  // bitmap.
  int32_t run;
  ZPoint pen;
};

TEST(ZLineTest, LineToRunsOpenCountAndMoveThePen) {
  const RunCase cases[] = {
      {"the first point only opens the run", {{'L', {2, 2}}}, {}, 1, {2, 2}},
      {"then each point draws from the pen", {{'L', {2, 2}}, {'L', {6, 2}}}, {{{2, 2}, 255}, {{3, 2}, 255},
       {{4, 2}, 255}, {{5, 2}, 255}, {{6, 2}, 255}}, 2, {6, 2}},
      {"a point on the pen draws nothing and counts", {{'L', {2, 2}}, {'L', {2, 2}}}, {}, 2, {2, 2}},
      {"after the end the next point only opens", {{'L', {2, 2}}, {'E', {}}, {'L', {5, 5}}}, {}, 1, {5, 5}},
      {"mode None keeps the older pen",
       {{'L', {2, 2}}, {'N', {9, 9}}, {'L', {2, 4}}}, {{{2, 2}, 255}, {{2, 3}, 255}, {{2, 4}, 255}}, 3, {2, 4}},
      {"the pen moves to the point given, not the clipped one",
       {{'L', {2, 2}}, {'L', {40, 2}}, {'L', {40, 4}}}, {{{2, 2}, 255}, {{3, 2}, 255}, {{4, 2}, 255},
       {{5, 2}, 255}, {{6, 2}, 255}, {{7, 2}, 255}}, 3, {40, 4}},
  };
  for (const RunCase& c : cases) {
    ZBitmap b(8, 8);
    b.Fill(ZColor(kBlank));
    ZDrawerToZBitmap drawer(&b);
    for (const auto& [kind, p] : c.calls) {
      // LineToF without arguments closes the run, so the next point draws nothing and starts a new
      // count.
      if (kind == 'E') drawer.LineToF();
      else drawer.LineTo(p, ZPen{kWhite, 1, kind == 'N' ? kDrawNone : kDrawCopy});
    }
    EXPECT_EQ(Show(CoverageOf(b)), Show(c.want)) << c.what;
    EXPECT_EQ(drawer.lineRun, c.run) << c.what;
    EXPECT_EQ((ZPoint{b.penX, b.penY}), c.pen) << c.what;
  }
}

TEST(ZLineTest, TheJointsOfAChainAreBlendedTwice) {
  ZBitmap b(12, 6);
  b.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap drawer(&b);
  const ZPen pen{ZColor(0x80FFFFFFu), 1, kDrawAlphaBlend};
  drawer.LineTo(ZPoint{1, 1}, pen);
  drawer.LineTo(ZPoint{5, 1}, pen);
  drawer.LineTo(ZPoint{5, 4}, pen);
  drawer.LineTo(ZPoint{9, 4}, pen);
  // Full weight leaves the pen's own alpha, 0x80 = 128. Each segment plots both of its ends, so a
  // joint receives this blend as the end of one segment and again as the start of the next.
  const uint32_t once = ZDrawModeModel::Pixel(kDrawAlphaBlend, 0xFF000000u, 0x80FFFFFFu, 128);
  const uint32_t twice = ZDrawModeModel::Pixel(kDrawAlphaBlend, once, 0x80FFFFFFu, 128);
  EXPECT_EQ(b.Pixel(1, 1), once);
  EXPECT_EQ(b.Pixel(3, 1), once);
  EXPECT_EQ(b.Pixel(5, 1), twice);
  EXPECT_EQ(b.Pixel(5, 3), once);
  EXPECT_EQ(b.Pixel(5, 4), twice);
  EXPECT_EQ(b.Pixel(9, 4), once);
  EXPECT_NE(once, twice);
}

// The counter is the drawer's and the pens are the bitmap's: LineTo goes on
// from a run that LineToF opened, from its own pen (the bitmap's (0, 0)).
TEST(ZLineTest, LineToGoesOnFromARunThatLineToFOpened) {
  ZBitmap b(8, 8);
  b.Fill(ZColor(kBlank));
  ZDrawerToZBitmap drawer(&b);
  drawer.LineToF(ZPointF{5.5, 5.5}, ZPen{kWhite, 1, kDrawCopy});
  // LineToF set only the fractional pen, so this line starts at (0,0), not near (5,5), and draws
  // four pixels down the left edge.
  drawer.LineTo(ZPoint{0, 3}, ZPen{kWhite, 1, kDrawCopy});
  EXPECT_EQ(Show(CoverageOf(b)), Show(Coverage{{{0, 0}, 255}, {{0, 1}, 255}, {{0, 2}, 255}, {{0, 3}, 255}}));
  EXPECT_EQ(drawer.lineRun, 2);
  EXPECT_EQ(b.penF, (ZPointF{5.5, 5.5}));
  // A second drawer on the bitmap shares the pen and counts its own run.
  ZDrawerToZBitmap other(&b);
  // The new drawer's count starts at zero, so this point opens a run instead of drawing from the
  // shared pen at (0,3).
  other.LineTo(ZPoint{7, 7}, ZPen{kWhite, 1, kDrawCopy});
  EXPECT_EQ(other.lineRun, 1);
  EXPECT_EQ((ZPoint{b.penX, b.penY}), (ZPoint{7, 7}));
}

// --- failures inside the slots

class FailingLineDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // Selects which kind of exception follows the drawing: the framework's ZException or a standard
  // one.
  bool frameworkError = false;

 protected:
  void LineSegmentUnguarded(ZPoint from, ZPoint to, ZPen pen) override {
    // Drawing before throwing lets the test see that a failure does not undo pixels already
    // written.
    ZDrawerToZBitmap::LineSegmentUnguarded(from, to, pen);
    if (frameworkError) throw ZException(ZString("stop"));
    throw std::runtime_error("broken");
  }
};

TEST(ZLineTest, ASegmentThatRaisesIsReportedAndLeavesTheRunAsItWas) {
  ZReportCapture capture;
  ZBitmap b(8, 8);
  b.Fill(ZColor(kBlank));
  FailingLineDrawer drawer(&b);
  const ZPen pen{kWhite, 1, kDrawCopy};
  // Opens the run without drawing a segment, so nothing is thrown yet. The second point throws,
  // and both the count and the pen stay as this call left them.
  drawer.LineTo(ZPoint{1, 1}, pen);
  drawer.LineTo(ZPoint{4, 1}, pen);
  EXPECT_EQ(drawer.lineRun, 1);
  EXPECT_EQ((ZPoint{b.penX, b.penY}), (ZPoint{1, 1}));
  EXPECT_EQ(b.Pixel(4, 1), 0xFFFFFFFFu);  // written before the exception: stays
  drawer.Line(ZPoint{0, 5}, ZPoint{3, 5}, pen);
  // From here a ZException is thrown. It does not escape LineTo and leaves the run at 1, but adds
  // no entry to the reports, which hold just the two standard exceptions.
  drawer.frameworkError = true;
  drawer.LineTo(ZPoint{4, 6}, pen);
  EXPECT_EQ(drawer.lineRun, 1);
  EXPECT_EQ(capture.Reports(),
            (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZDrawerToZBitmap::LineTo",
                                         u"SYSTEM EXCEPTION! ZDrawerToZBitmap::Line"}));
}

TEST(ZLineTest, LinesAllocateNothing) {
  ZBitmap b(64, 64);
  testsupport::FillPatterned(b, 2, false);
  ZDrawerToZBitmap drawer(&b);
  // Opened after the bitmap and the drawer exist, so their own allocations are not counted.
  ZAllocationScope scope;
  // The range goes one past each end of the valid modes, so values that name no mode must not
  // allocate either.
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    const ZPen pen{ZColor(0x90A0B0C0u), 1, static_cast<ZDrawMode>(mode)};
    drawer.LineTo(ZPoint{-10, 3}, pen);
    drawer.LineTo(ZPoint{70, 50}, pen);
    drawer.Line(ZPoint{5, 70}, ZPoint{9, -4}, pen);
    // Ends the run, so that in each mode the first LineTo opens and the second draws.
    drawer.LineToF();
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZLineTest
