// The span fills driven with hand-made edge lists: where the walk over the
// rows ends, what a list that breaks the winding contract paints, and the
// order the list is left in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZSpanFillLoops.h"

namespace ZSpanFillTest {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

ZPolygonEdge Edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dir) {
  return ZPolygonEdge{x0 * 65536, x0, y0, x1, y1, dir};
}

// The two sides of the rectangle columns x0..x1, rows y0..y1.
void AddBox(std::vector<ZPolygonEdge>& list, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  list.push_back(Edge(x0, y0, x0, y1, -1));
  list.push_back(Edge(x1, y0, x1, y1, 1));
}

PixelSet Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  PixelSet s;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}

PixelSet Fill(const std::vector<ZPolygonEdge>& list, ZRect clip) {
  ZBitmap b(32, 32);
  b.Fill(ZColor(0));
  b.SetClipRect(clip);
  ZPolygonEdgeList edges;
  for (const ZPolygonEdge& e : list) edges.Add(e);
  const ZColor white(0xFFFFFFFFu);
  FillSpansLoopOf(kDrawCopy)(b, edges, &white);
  PixelSet s;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      if (b.Pixel(x, y) != 0) s.insert({x, y});
  return s;
}

TEST(ZSpanFillTest, TheWalkEndsAtTheFirstRowWithoutAnEdge) {
  const ZRect all{0, 0, 31, 31};
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 4>> boxes;
    ZRect clip;
    PixelSet expected;
  };
  const auto unite = [](PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"an empty row between two outlines", {{2, 2, 5, 5}, {2, 7, 5, 9}}, all, Box(2, 2, 5, 5)},
      {"outlines on touching rows", {{2, 2, 5, 5}, {8, 6, 9, 9}}, all, unite(Box(2, 2, 5, 5), Box(8, 6, 9, 9))},
      {"the upper outline above the clip, a gap, the lower inside",
       {{2, 2, 5, 5}, {2, 12, 5, 14}},
       {0, 10, 31, 31},
       {}},
      {"the upper outline reaching into the clip",
       {{2, 2, 5, 11}, {8, 12, 9, 14}},
       {0, 10, 31, 31},
       unite(Box(2, 10, 5, 11), Box(8, 12, 9, 14))},
      {"an outline wholly above the clip", {{2, 2, 5, 5}}, {0, 10, 31, 31}, {}},
      {"a later outline bridging the gap above the clip",
       {{2, 0, 3, 2}, {6, 1, 7, 20}, {2, 5, 3, 20}},
       {0, 10, 31, 31},
       unite(Box(6, 10, 7, 20), Box(2, 10, 3, 20))},
      {"the clip's bottom ends the walk", {{2, 2, 5, 25}}, {0, 0, 31, 9}, Box(2, 2, 5, 9)},
  };
  for (const Case& c : cases) {
    std::vector<ZPolygonEdge> list;
    for (const auto& b : c.boxes) AddBox(list, b[0], b[1], b[2], b[3]);
    std::reverse(list.begin(), list.end());  // the fill sorts for itself
    EXPECT_EQ(Fill(list, c.clip), c.expected) << c.name;
  }
}

TEST(ZSpanFillTest, AListThatNeverClosesPaintsNothingMoreOnItsRows) {
  const ZRect all{0, 0, 31, 31};
  // One edge alone: the sum never returns to 0.
  EXPECT_TRUE(Fill({Edge(4, 2, 4, 8, 1)}, all).empty());
  // A closed box and, right of it, an edge without its partner.
  std::vector<ZPolygonEdge> list;
  AddBox(list, 2, 2, 5, 6);
  list.push_back(Edge(10, 2, 10, 6, 1));
  EXPECT_EQ(Fill(list, all), Box(2, 2, 5, 6));
  // Two edges of one direction: the sum grows and never closes.
  EXPECT_TRUE(Fill({Edge(4, 2, 4, 8, 1), Edge(9, 2, 9, 8, 1)}, all).empty());
}

TEST(ZSpanFillTest, TheListIsLeftSortedByTopThenXThenTheLowerEnd) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> v(0, 6);
  ZPolygonEdgeList edges;
  for (int32_t i = 0; i < 300; ++i) {
    const int32_t y0 = v(rng), x0 = v(rng), x1 = v(rng);
    edges.Add(Edge(x0, y0, x1, y0 + 1 + v(rng), i));  // dir tells the original order
  }
  std::vector<ZPolygonEdge> expected(edges.begin(), edges.end());
  // dir holds the original index, so the stable order is a plain sort
  // with it as the last key.
  std::sort(expected.begin(), expected.end(), [](const ZPolygonEdge& a, const ZPolygonEdge& b) {
    if (a.y0 != b.y0) return a.y0 < b.y0;
    if (a.x != b.x) return a.x < b.x;
    if (a.x1 != b.x1) return a.x1 < b.x1;
    if (a.x0 != b.x0) return a.x0 < b.x0;
    return a.dir < b.dir;
  });
  ZBitmap b(8, 8);
  const ZColor c(0);
  FillSpansLoopOf(kDrawAlphaBlend)(b, edges, &c);
  ASSERT_EQ(edges.Count(), 300);
  for (int32_t i = 0; i < 300; ++i) {
    EXPECT_EQ(edges[i].y0, expected[i].y0);
    EXPECT_EQ(edges[i].dir, expected[i].dir) << i;
  }
}

TEST(ZSpanFillTest, OnlyTheTableModesHaveAFill) {
  for (int32_t m = 1; m <= 26; ++m) EXPECT_NE(FillSpansLoopOf(m), nullptr) << m;
  for (const int32_t m : {0, 27, -1}) EXPECT_EQ(FillSpansLoopOf(m), nullptr) << m;
}

}  // namespace ZSpanFillTest
