// The anti-aliased lines with fractional ends: samples one unit of length
// apart, each spread over 2 x 2 pixels; the runs of one-point LineToF; and
// input that is not a number, which must draw nothing and end. Coverage is
// made visible by an opaque white in Copy on transparent black: the alpha
// byte of a touched pixel is its weight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZAntialiasedLineLoops.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"
#include "tests/support/ZReportCapture.h"

namespace ZAntialiasedLineTest {

constexpr ZColor kWhite(0xFFFFFFFFu);
const ZPen kCopyPen{kWhite, 1, kDrawCopy};
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Coverage = std::map<std::pair<int32_t, int32_t>, uint32_t>;

// A pixel counts as touched by its white colour bytes, not by its alpha, so this works only on a
// bitmap from Blank drawn on in white; a default bitmap is white throughout.
Coverage CoverageOf(const ZBitmap& b) {
  Coverage c;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu) c[{x, y}] = b.Pixel(x, y) >> 24;
  return c;
}

std::string Show(const Coverage& c) {
  std::string s;
  for (const auto& [p, w] : c)
    s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")=" + std::to_string(w) + " ";
  return s;
}

ZBitmap Blank(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  b.Fill(ZColor(0u));
  return b;
}

// --- a plain restatement of the anti-aliased line

bool ModelClip(double l, double t, double r, double bo, ZPointF& a, ZPointF& b) {
  // A rectangle whose sides are not more than 1e-10 apart holds no segment. With inclusive pixel
  // bounds this refuses a clip one column wide, where left equals right.
  if (l + 1e-10 >= r || t + 1e-10 >= bo) return false;
  // From here on a is the left end, whichever way the segment was given; the side cuts below and
  // the walk along x in ModelSamples count on it.
  if (a.x > b.x) std::swap(a, b);
  // The bits are 1 left, 2 right, 4 above, 8 below. One shared by both ends means the whole
  // segment lies beyond that side; one set for a single end means the ends differ in that
  // coordinate, so its cut does not divide by zero.
  auto code = [&](ZPointF p) { return (p.x < l ? 1 : 0) + (p.x > r ? 2 : 0) + (p.y < t ? 4 : 0) + (p.y > bo ? 8 : 0); };
  if (code(a) & code(b)) return false;
  int c = code(a) | code(b);
  // y is worked out before x is overwritten, because the slope needs the old a.x. From (-5, 3) to
  // (20, 7) with l = 0: 3 + 4 * 5 / 25 = 3.8.
  if (c & 1) a.y = a.y + (b.y - a.y) * (l - a.x) / (b.x - a.x), a.x = l;
  if (c & 2) b.y = b.y + (a.y - b.y) * (b.x - r) / (b.x - a.x), b.x = r;
  // A segment may pass outside a corner, which shows only after the side cuts. From (-10, 0) to
  // (5, 15) with the rectangle 0 to 9, a moves to (0, 10), and now both ends are below.
  if (code(a) & code(b)) return false;
  c = code(a) | code(b);
  if (c & 4) {
    if (a.y < t)
      a.x = a.x + (t - a.y) * (b.x - a.x) / (b.y - a.y), a.y = t;
    else
      b.x = b.x + (b.x - a.x) * (t - b.y) / (b.y - a.y), b.y = t;
  }
  if (c & 8) {
    if (a.y > bo)
      a.x = a.x + (b.x - a.x) * (a.y - bo) / (a.y - b.y), a.y = bo;
    else
      b.x = b.x + (b.x - a.x) * (b.y - bo) / (a.y - b.y), b.y = bo;
  }
  return true;
}

// Both ends must be finite. With a NaN the comparison that ends the steep loop is never true, and
// the loop would go on adding samples.
std::vector<ZPointF> ModelSamples(const ZRect& clip, ZPointF a, ZPointF b) {
  std::vector<ZPointF> samples;
  if (!ModelClip(clip.left, clip.top, clip.right, clip.bottom, a, b)) return samples;
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // The step is one unit along the segment. Equal ends have no direction, so (1, 0) stands in: the
  // first step already passes b.x and one sample comes out.
  const double tx = len == 0 ? 1 : dx / len, ty = len == 0 ? 0 : dy / len;
  const double tol = static_cast<double>(1.2e-38f);
  // The walk ends by x unless x hardly moves. Below 0.001 a unit step says too little about the
  // distance left, so the steep walk ends by y.
  if (std::fabs(tx) >= 0.001) {
    ZPointF p = a;
    while (true) {
      samples.push_back(p);
      // The next step is tested before it is taken, so no sample passes b: from 0 to 2.5 gives 0,
      // 1 and 2, as 3 would be too far.
      if (p.x + tx > b.x + tol) break;
      p.x += tx, p.y += ty;
    }
  } else {
    // The steep walk goes downwards, so it starts at the upper end and turns the step round when
    // that is b. Its direction cannot then depend on which end was given first.
    const ZPointF top = a.y <= b.y ? a : b, other = a.y <= b.y ? b : a;
    const double sx = a.y <= b.y ? tx : -tx, sy = a.y <= b.y ? ty : -ty;
    ZPointF p = top;
    do {
      samples.push_back(p);
      p.x += sx, p.y += sy;
    } while (!(p.y > other.y + tol));
  }
  return samples;
}

void ModelLine(ZBitmap& bitmap, ZPointF a, ZPointF b, ZColor colour, int32_t mode) {
  const ZRect clip = bitmap.GetClip();
  for (const ZPointF& p : ModelSamples(clip, a, b)) {
    const int i = static_cast<int>(p.x), j = static_cast<int>(p.y);
    const int fx = static_cast<int>((p.x - i) * 255), fy = static_cast<int>((p.y - j) * 255);
    // Each weight is a share of the column times a share of the row. For (4.25, 2) fx = 63 and fy
    // = 0: 193 * 255 / 256 = 192 at column 4 and 64 * 255 / 256 = 63 at column 5.
    const int w[4] = {((256 - fx) * (255 - fy)) / 256, ((fx + 1) * (255 - fy)) / 256, ((256 - fx) * fy) / 256,
                      ((fx + 1) * fy) / 256};
    const int xs[4] = {i, i + 1, i, i + 1}, ys[4] = {j, j, j + 1, j + 1};
    for (int k = 0; k < 4; ++k) {
      // A sample in the last column or row still spreads one further, so each of the four pixels
      // is tested against the clip. Zero weights are passed over, since Copy would otherwise write
      // the colour with alpha 0.
      if (w[k] == 0 || !clip.Contains(xs[k], ys[k])) continue;
      const uint32_t A = ZDrawModeModel::Opacity(colour.Alpha(), static_cast<uint32_t>(w[k]));
      // Read afresh for each weight: neighbouring samples can share pixels, and a later one
      // combines with what the earlier one left.
      const uint32_t d = bitmap.Pixel(xs[k], ys[k]);
      bitmap.SetPixel(xs[k], ys[k],
                      mode == kDrawCopy ? (colour.Word() & 0xFFFFFFu) | A << 24
                                        : ZDrawModeModel::Pixel(mode, d, colour.Word(), A));
    }
  }
}

// --- the segment clip

TEST(ZAntialiasedLineTest, ClipLineCutsToTheRectangleInDoubles) {
  struct Case {
    const char* what;
    ZRectF rect;
    ZPointF a, b;
    bool inside;
    ZPointF wantA, wantB;
  };
  const Case cases[] = {
      {"left to right, cut at both ends", {0, 0, 9, 9}, {-5, 3}, {20, 7}, true, {0, 3.8}, {9, 5.24}},
      {"the same given reversed", {0, 0, 9, 9}, {20, 7}, {-5, 3}, true, {0, 3.8}, {9, 5.24}},
      {"from above", {0, 0, 9, 9}, {1, -3}, {5, 5}, true, {2.5, 0}, {5, 5}},
      {"from below", {0, 0, 9, 9}, {2, 12}, {6, 4}, true, {3.5, 9}, {6, 4}},
      {"to below", {0, 0, 9, 9}, {6, 4}, {8, 12}, true, {6, 4}, {7.25, 9}},
      {"both above", {0, 0, 9, 9}, {-3, -1}, {12, -4}, false, {}, {}},
      {"a rectangle one pixel wide", {4, 0, 4, 9}, {0, 5}, {9, 5}, false, {0, 5}, {9, 5}},
      {"a rectangle of no height", {0, 2, 9, 2 + 5e-11}, {0, 2}, {9, 2}, false, {0, 2}, {9, 2}},
  };
  for (const Case& c : cases) {
    ZPointF a = c.a, b = c.b;
    ASSERT_EQ(c.rect.ClipLine(a, b), c.inside) << c.what;
    // Both wanted ends left at zero means the ends are not compared, since a refused segment may
    // come back partly cut; the two thin rectangles are compared, as they must leave the ends
    // untouched.
    if (!c.inside && c.wantA == ZPointF{} && c.wantB == ZPointF{}) continue;
    EXPECT_NEAR(a.x, c.wantA.x, 1e-12) << c.what;
    EXPECT_NEAR(a.y, c.wantA.y, 1e-12) << c.what;
    EXPECT_NEAR(b.x, c.wantB.x, 1e-12) << c.what;
    EXPECT_NEAR(b.y, c.wantB.y, 1e-12) << c.what;
  }
}

// --- worked figures: each segment's coverage counted by hand

TEST(ZAntialiasedLineTest, SamplesFallOnPixelCentresOrSpreadRightAndDown) {
  struct Case {
    const char* what;
    ZPointF from, to;
    Coverage want;
  };
  Coverage row5, row55, first3, one;
  // Half-way down fy is trunc(127.5) = 127: the upper row gets 256 * 128 / 256 = 128 and the lower
  // 256 * 127 / 256 = 127.
  for (int32_t x = 10; x <= 20; ++x) row5[{x, 5}] = 255, row55[{x, 5}] = 128, row55[{x, 6}] = 127;
  for (int32_t x = 0; x <= 2; ++x) first3[{x, 0}] = 255;
  one[{3, 4}] = 255;
  const Case cases[] = {
      {"whole numbers", {10, 5}, {20, 5}, row5},
      {"reversed", {20, 5}, {10, 5}, row5},
      {"half-way down", {10, 5.5}, {20, 5.5}, row55},
      {"the far end not a whole step away", {0, 0}, {2.5, 0}, first3},
      {"equal ends: one sample", {3, 4}, {3, 4}, one},
      {"a quarter right", {4.25, 2}, {4.25, 2}, {{{4, 2}, 192}, {{5, 2}, 63}}},
  };
  for (const Case& c : cases) {
    ZBitmap b = Blank(30, 10);
    ZDrawerToZBitmap(&b).LineToF(c.from, c.to, kCopyPen);
    EXPECT_EQ(Show(CoverageOf(b)), Show(c.want)) << c.what;
  }
}

TEST(ZAntialiasedLineTest, OpaqueAlphaBlendSetsTheColourAndKeepsAlpha) {
  ZBitmap b(30, 10);
  b.Fill(ZColor(0x30102030u));
  ZBitmap before(b);
  ZDrawerToZBitmap(&b).LineToF(ZPointF{10, 5}, ZPointF{20, 5}, ZPen{ZColor(0xFFA0B0C0u), 1, kDrawAlphaBlend});
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 30; ++x)
      EXPECT_EQ(b.Pixel(x, y), y == 5 && x >= 10 && x <= 20 ? 0x30A0B0C0u : before.Pixel(x, y)) << x << "," << y;
}

// A segment and its reverse, shallow and steep, draw alike; a nearly
// vertical one takes the steep walk from its upper end.
TEST(ZAntialiasedLineTest, ReversedAndNearlyVerticalSegmentsDrawAsTheModelSays) {
  // The third segment has an x step of 0.05 / 100 = 0.0005, under the 0.001 that selects the walk
  // by y; the others are walked by x.
  const ZPointF segments[][2] = {{{1.3, 2.7}, {27.9, 8.1}}, {{3.6, 1.2}, {7.1, 38.4}}, {{10, 0}, {10.05, 100}},
                                 {{12.2, 3.3}, {2.5, 30.0}}};
  for (const auto& s : segments) {
    ZBitmap forward = Blank(30, 110), backward = Blank(30, 110), model = Blank(30, 110);
    ZDrawerToZBitmap(&forward).LineToF(s[0], s[1], ZPen{ZColor(0x80FFFFFFu), 1, kDrawAlphaBlend});
    ZDrawerToZBitmap(&backward).LineToF(s[1], s[0], ZPen{ZColor(0x80FFFFFFu), 1, kDrawAlphaBlend});
    ModelLine(model, s[0], s[1], ZColor(0x80FFFFFFu), kDrawAlphaBlend);
    EXPECT_TRUE(testsupport::SamePixels(forward, model)) << s[0].x << "," << s[0].y;
    EXPECT_TRUE(testsupport::SamePixels(backward, model)) << s[0].x << "," << s[0].y;
  }
  // 101 samples from (10, 0), each just under one row below the last: the
  // last reaches row 100 and nothing reaches row 101.
  EXPECT_EQ(ModelSamples(ZRect{0, 0, 29, 109}, ZPointF{10, 0}, ZPointF{10.05, 100}).size(), 101u);
  ZBitmap b = Blank(30, 110);
  ZDrawerToZBitmap(&b).LineToF(ZPointF{10.05, 100}, ZPointF{10, 0}, kCopyPen);
  const Coverage c = CoverageOf(b);
  EXPECT_EQ(c.count({10, 0}), 1u);
  EXPECT_EQ(c.count({10, 100}), 1u);
  EXPECT_EQ(c.count({10, 101}) + c.count({11, 101}), 0u);
}

TEST(ZAntialiasedLineTest, AClipOnePixelWideOrHighDrawsNothing) {
  for (ZRect clip : {ZRect{5, 0, 5, 9}, ZRect{0, 4, 29, 4}, ZRect{3, 3, 3, 3}}) {
    ZBitmap b = Blank(30, 10);
    b.SetClipRect(clip);
    ZDrawerToZBitmap drawer(&b);
    drawer.LineToF(ZPointF{0, 0}, ZPointF{29, 9}, kCopyPen);
    // The point (5, 4) lies inside the first two clips, and even there its one sample must not
    // appear.
    drawer.LineToF(ZPointF{5, 4}, ZPointF{5, 4}, kCopyPen);
    EXPECT_TRUE(CoverageOf(b).empty()) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
  }
}

TEST(ZAntialiasedLineTest, EveryModeCombinesEachWeightAsTheModelSays) {
  ZBitmap before(40, 30);
  testsupport::FillPatterned(before, 12, false);
  // The ends reach past the clip on all four sides. The third runs upwards with an x step of 0.1 /
  // 43, about 0.0023, so although nearly vertical it is still walked by x.
  const ZPointF segments[][2] = {
      {{-7.5, 3.25}, {45.1, 20.7}}, {{30.3, 2.9}, {5.5, 27.1}}, {{12.5, 40}, {12.6, -3}}, {{3.5, 3.5}, {3.5, 3.5}}};
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (uint32_t colour : {0xFF20C080u, 0x80F04010u, 0x00FFFFFFu}) {
      ZBitmap target(before), model(before);
      target.SetClipRect(ZRect{2, 1, 36, 26});
      model.SetClipRect(ZRect{2, 1, 36, 26});
      ZDrawerToZBitmap drawer(&target);
      // Each segment is drawn over the ones before it on both bitmaps. The pen is 2 wide and the
      // model knows no width, so equality shows that the width has no effect.
      for (const auto& s : segments) {
        drawer.LineToF(s[0], s[1], ZPen{ZColor(colour), 2, static_cast<ZDrawMode>(mode)});
        ModelLine(model, s[0], s[1], ZColor(colour), mode);
      }
      EXPECT_TRUE(testsupport::SamePixels(target, model)) << kDrawModeNames[mode] << " " << std::hex << colour;
    }
}

// --- invariants over random input

// One sample alone (equal ends) shows its splat: four weights that add up
// to nearly 255, centred on the sample.
TEST(ZAntialiasedLineTest, EverySplatCarriesNearlyFullWeightCentredOnItsSample) {
  std::mt19937 random(115);
  // Below 28 the splat's second column and row still fall on the 30 x 30 bitmap, so no weight is
  // lost to the clip.
  std::uniform_real_distribution<double> where(1.0, 28.0);
  for (int round = 0; round < 2000; ++round) {
    const ZPointF p{where(random), where(random)};
    ZBitmap b = Blank(30, 30);
    ZDrawerToZBitmap(&b).LineToF(p, p, kCopyPen);
    uint32_t sum = 0;
    double cx = 0, cy = 0;
    for (const auto& [q, w] : CoverageOf(b)) {
      ASSERT_TRUE(q.first - std::floor(p.x) <= 1 && q.first >= std::floor(p.x)) << round;
      ASSERT_TRUE(q.second - std::floor(p.y) <= 1 && q.second >= std::floor(p.y)) << round;
      sum += w, cx += q.first * static_cast<double>(w), cy += q.second * static_cast<double>(w);
    }
    // Before rounding the weights add up to 257 * 255 / 256 = 255.996. Each of the four divisions
    // drops less than 1, so the sum lies between 252 and 255.
    ASSERT_GE(sum, 252u) << p.x << "," << p.y;
    ASSERT_LE(sum, 255u) << p.x << "," << p.y;
    ASSERT_LE(std::fabs(cx / sum - p.x), 1.0 / 64.0) << p.x << "," << p.y;
    ASSERT_LE(std::fabs(cy / sum - p.y), 1.0 / 64.0) << p.x << "," << p.y;
  }
}

// Random segments and clips, ends near the picture or far away: what is
// drawn is the model's, and no pixel outside the clip changes.
TEST(ZAntialiasedLineTest, RandomSegmentsDrawAsTheModelAndStayInTheClip) {
  std::mt19937 random(1150);
  std::uniform_real_distribution<double> near(-20.0, 100.0), far(-1e6, 1e6);
  ZBitmap before(80, 60);
  testsupport::FillPatterned(before, 8, true);
  int drawn = 0;
  for (int round = 0; round < 2000; ++round) {
    const int32_t l = static_cast<int32_t>(random() % 60), t = static_cast<int32_t>(random() % 40);
    // The bounds stay on the 80 x 60 bitmap. The remainder can be 0, which gives a clip one pixel
    // wide or high where nothing is drawn.
    const ZRect clip{l, t, l + static_cast<int32_t>(random() % (80 - l)), t + static_cast<int32_t>(random() % (60 - t))};
    const bool farEnd = round % 4 == 0;
    const ZPointF a{near(random), near(random)};
    const ZPointF b{farEnd ? far(random) : near(random), farEnd ? far(random) : near(random)};
    ZBitmap target(before), model(before);
    target.SetClipRect(clip);
    model.SetClipRect(clip);
    ZDrawerToZBitmap(&target).LineToF(a, b, ZPen{ZColor(0xA0204080u), 1, kDrawScreen});
    ModelLine(model, a, b, ZColor(0xA0204080u), kDrawScreen);
    ASSERT_TRUE(testsupport::SamePixels(target, model)) << round;
    // Counts the rounds that changed something; the bound after the loop keeps the test from
    // passing on blank results alone.
    drawn += !testsupport::SamePixels(target, before);
    for (int32_t y = 0; y < before.Height(); ++y)
      for (int32_t x = 0; x < before.Width(); ++x)
        if (!clip.Contains(x, y)) {
          ASSERT_EQ(target.Pixel(x, y), before.Pixel(x, y)) << round;
        }
  }
  EXPECT_GT(drawn, 300);
}

// --- input that is not a number

TEST(ZAntialiasedLineTest, EndsThatAreNotFiniteDrawNothingAndTheWalkEnds) {
  // The last pair is finite, but a product of such differences, as in ModelClip, overflows a
  // double to infinity.
  const ZPointF cases[][2] = {
      {{kNaN, 3}, {10, 5}},     {{2, 3}, {10, kNaN}},          {{2, 3}, {kInf, 5}},
      {{-kInf, 4}, {5, 4}},     {{-kInf, -kInf}, {kInf, kInf}}, {{kNaN, kNaN}, {kNaN, kNaN}},
      {{3, -kInf}, {3, kInf}},  {{-1e300, -1e300}, {1e300, 1e300}},
  };
  for (const auto& c : cases) {
    ZBitmap b = Blank(20, 20);
    ZDrawerToZBitmap(&b).LineToF(c[0], c[1], kCopyPen);
    EXPECT_TRUE(CoverageOf(b).empty()) << c[0].x << "," << c[0].y << " " << c[1].x << "," << c[1].y;
    // The per-mode drawer itself, as the polylines call it.
    ZPointF from = c[0], to = c[1];
    AntialiasedSegmentLoopOf(kDrawAdd)(b, from, to, kWhite);
    EXPECT_TRUE(CoverageOf(b).empty());
  }
  // Ends so far apart that the clip loses all precision still end.
  ZBitmap b = Blank(20, 20);
  ZDrawerToZBitmap(&b).LineToF(ZPointF{-1e150, -1e150}, ZPointF{1e150, 1e150 + 3e140}, kCopyPen);
}

// --- runs

TEST(ZAntialiasedLineTest, OnePointCallsOpenCountAndMoveTheFloatPen) {
  struct Call {
    char kind;  // 'P' one point, 'N' one point in mode None, 'E' end of run, 'L' LineTo
    ZPointF p;
  };
  struct Case {
    const char* what;
    std::vector<Call> calls;
    int32_t run;
    ZPointF pen;
    Coverage want;
  };
  // The bitmap is 8 x 8, so the last line stops at column 7 while the pen still moves to 40. In
  // the LineTo case the float pen has stayed at its initial (0, 0), and the line starts there.
  const Case cases[] = {
      {"the first point only opens", {{'P', {2, 2}}}, 1, {2, 2}, {}},
      {"the next draws", {{'P', {2, 2}}, {'P', {4, 2}}}, 2, {4, 2}, {{{2, 2}, 255}, {{3, 2}, 255}, {{4, 2}, 255}}},
      {"after the end only opens", {{'P', {2, 2}}, {'E', {}}, {'P', {6, 6}}}, 1, {6, 6}, {}},
      {"closer than 1e-10 keeps the pen", {{'P', {2, 2}}, {'P', {2 + 5e-11, 2 - 5e-11}}}, 2, {2, 2}, {}},
      {"mode None keeps the older pen",
       {{'P', {2, 2}}, {'N', {7, 7}}, {'P', {2, 4}}}, 3, {2, 4}, {{{2, 2}, 255}, {{2, 3}, 255}, {{2, 4}, 255}}},
      {"not a number is counted, the pen kept", {{'P', {2, 2}}, {'P', {kNaN, 3}}}, 2, {2, 2}, {}},
      {"an infinite point opening a run", {{'P', {-kInf, 3}}}, 1, {0, 0}, {}},
      {"going on from a LineTo run, from the float pen",
       {{'L', {6, 6}}, {'P', {2, 0}}}, 2, {2, 0}, {{{0, 0}, 255}, {{1, 0}, 255}, {{2, 0}, 255}}},
      {"the pen goes to the point given, not the clipped one",
       {{'P', {5, 1}}, {'P', {40, 1}}}, 2, {40, 1}, {{{5, 1}, 255}, {{6, 1}, 255}, {{7, 1}, 255}}},
  };
  for (const Case& c : cases) {
    ZBitmap b = Blank(8, 8);
    ZDrawerToZBitmap drawer(&b);
    for (const Call& call : c.calls) {
      if (call.kind == 'E') drawer.LineToF();
      else if (call.kind == 'L') drawer.LineTo(ZPoint{static_cast<int32_t>(call.p.x), static_cast<int32_t>(call.p.y)}, kCopyPen);
      else drawer.LineToF(call.p, ZPen{kWhite, 1, call.kind == 'N' ? kDrawNone : kDrawCopy});
    }
    // The run's count lives in the drawer and the float pen in the bitmap, so each case starts
    // with a new pair of them.
    EXPECT_EQ(drawer.lineRun, c.run) << c.what;
    EXPECT_EQ(b.penF, c.pen) << c.what;
    EXPECT_EQ(Show(CoverageOf(b)), Show(c.want)) << c.what;
  }
}

class FailingSegmentDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;

 protected:
  // Draws first and throws after, so a test can tell the pixels, which stay, from the count and
  // the pen, which must not move on.
  void AntialiasedSegmentUnguarded(ZPointF from, ZPointF to, ZPen pen) override {
    ZDrawerToZBitmap::AntialiasedSegmentUnguarded(from, to, pen);
    throw std::runtime_error("broken");
  }
};

TEST(ZAntialiasedLineTest, ASegmentThatRaisesIsReportedAndLeavesTheRunAsItWas) {
  ZReportCapture capture;
  ZBitmap b = Blank(8, 8);
  FailingSegmentDrawer drawer(&b);
  drawer.LineToF(ZPointF{1, 1}, kCopyPen);
  drawer.LineToF(ZPointF{4, 1}, kCopyPen);
  EXPECT_EQ(drawer.lineRun, 1);
  EXPECT_EQ(b.penF, (ZPointF{1, 1}));
  EXPECT_EQ(b.Pixel(4, 1), 0xFFFFFFFFu);  // drawn before the exception: stays
  drawer.LineToF(ZPointF{0, 5}, ZPointF{3, 5}, kCopyPen);
  // One report for each call that drew a segment, the two-point form included; the opening point
  // adds none.
  EXPECT_EQ(capture.Reports(), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZDrawerToZBitmap::LineToF",
                                                          u"SYSTEM EXCEPTION! ZDrawerToZBitmap::LineToF"}));
}

TEST(ZAntialiasedLineTest, AntialiasedLinesAllocateNothing) {
  ZBitmap b(64, 64);
  testsupport::FillPatterned(b, 3, false);
  ZDrawerToZBitmap drawer(&b);
  // Counting starts once the bitmap and the drawer exist, so only the calls are measured. The
  // modes include -1 and kDrawModeCount, which lie outside the range.
  ZAllocationScope scope;
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    const ZPen pen{ZColor(0x90A0B0C0u), 1, static_cast<ZDrawMode>(mode)};
    drawer.LineToF(ZPointF{-10.5, 3.25}, pen);
    drawer.LineToF(ZPointF{70.1, 50.9}, pen);
    drawer.LineToF(ZPointF{5.5, 70}, ZPointF{9.25, -4}, pen);
    drawer.LineToF();
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZAntialiasedLineTest
