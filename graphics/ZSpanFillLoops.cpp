#include "graphics/ZSpanFillLoops.h"

#include <emmintrin.h>

#include <cstring>
#include <memory>
#include <new>

#include "core/ZMergeSort.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZPixelKernels.h"

namespace {

// --- the stable sorts

// The scratch of a merge sort lives on the stack below this many bytes.
constexpr size_t kSpanStackScratchBytes = 204800;

// The orders as function objects, so that each sort inlines its compare.
struct SpanEdgeAbove {
  bool operator()(const ZPolygonEdge& a, const ZPolygonEdge& b) const {
    if (a.y0 != b.y0) return a.y0 < b.y0;
    if (a.x != b.x) return a.x < b.x;
    if (a.x1 != b.x1) return a.x1 < b.x1;
    return a.x0 < b.x0;
  }
};

struct SpanEdgeLeftOf {
  bool operator()(const ZPolygonEdge& a, const ZPolygonEdge& b) const { return a.x < b.x; }
};

// Merges [left, mid) and [mid, right) of from into to, the left run's
// element first unless the right one is smaller: stable.
template <typename Less>
void SpanMergeRuns(const ZPolygonEdge* from, ZPolygonEdge* to, int32_t left, int32_t mid, int32_t right, Less less) {
  int32_t i = left, j = mid, k = left;
  while (i < mid && j < right) to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
  while (i < mid) to[k++] = from[i++];
  while (j < right) to[k++] = from[j++];
}

template <typename Less>
void SpanMergeSortWith(ZPolygonEdge* data, ZPolygonEdge* scratch, int32_t n, Less less) {
  const ZPolygonEdge* sorted =
      ZMergeSortPasses(data, scratch, n, [&](ZPolygonEdge* from, ZPolygonEdge* to, int32_t l, int32_t m, int32_t r) {
        SpanMergeRuns(from, to, l, m, r, less);
      });
  if (sorted != data) std::memcpy(static_cast<void*>(data), sorted, static_cast<size_t>(n) * sizeof(ZPolygonEdge));
}

// Bottom-up merge sort with its scratch on the stack while it fits there.
// Kept out of line so that the stack room is taken only while sorting.
template <typename Less>
[[gnu::noinline]] void SpanMergeSort(ZPolygonEdge* data, int32_t n, Less less) {
  if (n < 2) return;
  const size_t bytes = static_cast<size_t>(n) * sizeof(ZPolygonEdge);
  if (bytes < kSpanStackScratchBytes) {
    alignas(32) unsigned char room[kSpanStackScratchBytes];
    SpanMergeSortWith(data, reinterpret_cast<ZPolygonEdge*>(room), n, less);
  } else {
    const std::unique_ptr<ZPolygonEdge[]> scratch(new ZPolygonEdge[static_cast<size_t>(n)]);
    SpanMergeSortWith(data, scratch.get(), n, less);
  }
}

// The active list by x, stable. Between rows it is nearly in order (only
// edges that cross swap), so an insertion sort does it in about one pass;
// should the moves pass a few per edge (many crossings), a merge sort
// finishes the job. Either keeps equal edges in their order, so the
// result is the one of a stable sort.
void SpanSortActive(ZPolygonEdge* data, int32_t n) {
  int64_t budget = 4 * int64_t{n} + 16;
  for (int32_t i = 1; i < n; ++i) {
    if (data[i].x >= data[i - 1].x) continue;
    const ZPolygonEdge e = data[i];
    int32_t j = i;
    while (j > 0 && e.x < data[j - 1].x) {
      data[j] = data[j - 1];
      --j;
    }
    data[j] = e;
    budget -= i - j;
    if (budget < 0) {
      SpanMergeSort(data, n, SpanEdgeLeftOf{});
      return;
    }
  }
}

// --- the edges' rows

// The edge's x on row y (y0 <= y <= y1), from its end points.
int32_t SpanEdgeXAt(const ZPolygonEdge& e, int32_t y) {
  const int64_t dy = int64_t{e.y1} - e.y0;
  const int64_t step = (int64_t{e.x1} - e.x0) * (int64_t{y} - e.y0) * 65536 / dy;
  return static_cast<int32_t>(int64_t{e.x0} * 65536 + step);
}

// The last row on which the edge is active: y1, or y0 for a record that
// breaks the contract with y1 <= y0 (it is dropped after its first row).
int32_t SpanEdgeLastRow(const ZPolygonEdge& e) { return e.y1 > e.y0 ? e.y1 : e.y0; }

int32_t SpanEdgeWeight(const ZPolygonEdge& e, int32_t y) { return (y == e.y0 || y == e.y1) ? e.dir : 2 * e.dir; }

// Appends count edges at once: the capacity the growth rule gives the
// new count, one copy.
void SpanAppendEdges(ZPolygonEdgeList& active, const ZPolygonEdge* edges, int32_t count) {
  if (count == 0) return;
  const int32_t at = active.Count();
  active.SetCount(at + count);
  std::memcpy(static_cast<void*>(active.Data() + at), edges, static_cast<size_t>(count) * sizeof(ZPolygonEdge));
}

// --- the pixels of one span

template <int32_t M>
void SpanPaintRun(uint32_t* row, int32_t count, uint32_t word, uint32_t a) {
  if constexpr (M == kDrawCopy) {
    for (int32_t i = 0; i < count; ++i) row[i] = word;
  } else if constexpr (M == kDrawAlphaBlend) {
    if (a == 0) return;
    int32_t i = 0;
    if (a == 255) {
      for (; i < count; ++i) row[i] = (row[i] & zpixel::kAlphaMask) | (word & zpixel::kColourMask);
      return;
    }
    // (d * (255 - a) + c * a) >> 8 on the colour bytes with c * a made once,
    // d * 256 >> 8 = d on the alpha byte: every sum fits 16 bits unsigned.
    const auto k = static_cast<int16_t>(255 - a);
    const auto c = [&](int shift) { return static_cast<int16_t>(zpixel::Byte(word, shift) * a); };
    const __m128i keep = _mm_set_epi16(256, k, k, k, 256, k, k, k);
    const __m128i add = _mm_set_epi16(0, c(16), c(8), c(0), 0, c(16), c(8), c(0));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(row + i);
      const __m128i d = _mm_loadu_si128(p);
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), add), 8);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), add), 8);
      _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) row[i] = zpixel::Blend<kDrawAlphaBlend>(row[i], word, a);
  } else {
    for (int32_t i = 0; i < count; ++i) row[i] = zpixel::Blend<M>(row[i], word, a);
  }
}

// The spans of row y over the active edges (in x order).
template <int32_t M>
void SpanPaintRow(uint32_t* row, const ZRect& clip, const ZPolygonEdge* active, int32_t n, int32_t y, uint32_t word,
                  uint32_t a) {
  int32_t nextStart = clip.left;
  int32_t i = 0;
  while (i < n) {
    const int32_t ceilX = static_cast<int32_t>((int64_t{active[i].x} + 65535) >> 16);
    const int32_t start = ceilX > nextStart ? ceilX : nextStart;
    if (start > clip.right) return;
    int32_t sum = SpanEdgeWeight(active[i], y);
    int32_t k = i + 1;
    for (; k < n; ++k) {
      sum += SpanEdgeWeight(active[k], y);
      if (sum == 0) break;
    }
    if (k >= n) return;  // the sum never came back to 0: nothing more on this row
    const int32_t end = active[k].x >> 16;
    i = k + 1;
    if (end < clip.left) {
      nextStart = start;
      continue;
    }
    int32_t last = end < clip.right ? end : clip.right;
    if (last < start) last = start;
    SpanPaintRun<M>(row + start, last - start + 1, word, a);
    nextStart = last + 1;
  }
}

// --- the fill

template <int32_t M>
void FillSpansInMode(ZBitmap& target, ZPolygonEdgeList& edges, const ZColor* color) {
  const int32_t n = edges.Count();
  uint32_t* pixels = target.Pixels();
  if (n == 0 || pixels == nullptr) return;
  const ZRect clip = target.GetClip();
  if (clip.IsEmpty()) return;
  const uint32_t word = color->Word();
  const uint32_t a = color->Alpha();  // ((alpha + 1) * 255) >> 8 is alpha itself

  ZPolygonEdge* sorted = edges.Data();
  SpanMergeSort(sorted, n, SpanEdgeAbove{});

  // The first row drawn. Above the clip the walk is skipped; it would have
  // ended before the clip top if its rows ran out of edges on the way.
  int32_t y = sorted[0].y0;
  int32_t next = 0;
  ZPolygonEdgeList active;
  if (y < clip.top) {
    y = clip.top;
    int32_t reach = SpanEdgeLastRow(sorted[0]);
    for (int32_t i = 1; i < n && sorted[i].y0 <= y; ++i) {
      if (int64_t{sorted[i].y0} > int64_t{reach} + 1) return;  // an empty row above the clip ends the walk
      const int32_t last = SpanEdgeLastRow(sorted[i]);
      if (last > reach) reach = last;
    }
    if (reach < y) return;
    int32_t crossing = 0;
    for (int32_t i = 0; i < n && sorted[i].y0 <= y; ++i) crossing += SpanEdgeLastRow(sorted[i]) >= y;
    active.SetCount(crossing);
    ZPolygonEdge* list = active.Data();
    for (int32_t k = 0; next < n && sorted[next].y0 <= y; ++next) {
      ZPolygonEdge e = sorted[next];
      if (SpanEdgeLastRow(e) < y) continue;
      if (e.y0 < y) e.x = SpanEdgeXAt(e, y);
      list[k++] = e;
    }
    SpanSortActive(list, crossing);
  } else {
    int32_t first = next;
    while (next < n && sorted[next].y0 == y) ++next;
    SpanAppendEdges(active, sorted + first, next - first);
  }

  const int64_t stride = target.Width();
  bool painted = false;
  while (active.Count() > 0 && y <= clip.bottom) {
    ZPolygonEdge* list = active.Data();
    const int32_t count = active.Count();
    SpanPaintRow<M>(pixels + y * stride, clip, list, count, y, word, a);
    painted = true;
    // Step to the next row: recompute the staying edges, close up behind
    // the finished ones, keep the order.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (y < list[i].y1) {
        list[kept] = list[i];
        list[kept].x = SpanEdgeXAt(list[i], y + 1);
        ++kept;
      }
    }
    if (kept != count) active.SetCount(kept);
    // The added edges share their y0 and come in x order; a stable sort
    // keeps the edges already active ahead of them at equal x.
    const int32_t first = next;
    while (next < n && sorted[next].y0 == y + 1) ++next;
    SpanAppendEdges(active, sorted + first, next - first);
    if (kept > 0 && active.Count() > 1) SpanSortActive(active.Data(), active.Count());
    ++y;
  }
  if (painted) target.SetChanged();
}

constexpr ZFillSpansLoop kFillSpansLoops[kDrawModeCount] = {
    nullptr,
    FillSpansInMode<kDrawAlphaBlend>,           // ZBitmap::FillSpansAlphaBlend
    FillSpansInMode<kDrawCombine>,              // ZBitmap::FillSpansCombine
    FillSpansInMode<kDrawModulate>,             // ZBitmap::FillSpansModulate
    FillSpansInMode<kDrawScreen>,               // ZBitmap::FillSpansScreen
    FillSpansInMode<kDrawModulateScreen>,       // ZBitmap::FillSpansModulateScreen
    FillSpansInMode<kDrawScreenModulate>,       // ZBitmap::FillSpansScreenModulate
    FillSpansInMode<kDrawColor>,                // ZBitmap::FillSpansColor
    FillSpansInMode<kDrawColorWithSaturation>,  // ZBitmap::FillSpansColorWithSaturation
    FillSpansInMode<kDrawColorMulSaturation>,   // ZBitmap::FillSpansColorMulSaturation
    FillSpansInMode<kDrawCopyS>,                // ZBitmap::FillSpansCopyS
    FillSpansInMode<kDrawCopyV>,                // ZBitmap::FillSpansCopyV
    FillSpansInMode<kDrawCopy>,                 // ZBitmap::FillSpansCopy
    FillSpansInMode<kDrawOverlay>,              // ZBitmap::FillSpansOverlay
    FillSpansInMode<kDrawInvert>,               // ZBitmap::FillSpansInvert
    FillSpansInMode<kDrawAdd>,                  // ZBitmap::FillSpansAdd
    FillSpansInMode<kDrawSubtract>,             // ZBitmap::FillSpansSubtract
    FillSpansInMode<kDrawAverage>,              // ZBitmap::FillSpansAverage
    FillSpansInMode<kDrawMin>,                  // ZBitmap::FillSpansMin
    FillSpansInMode<kDrawMax>,                  // ZBitmap::FillSpansMax
    FillSpansInMode<kDrawLighten>,              // ZBitmap::FillSpansLighten
    FillSpansInMode<kDrawDarken>,               // ZBitmap::FillSpansDarken
    FillSpansInMode<kDrawDifference>,           // ZBitmap::FillSpansDifference
    FillSpansInMode<kDrawIncContrast>,          // ZBitmap::FillSpansIncContrast
    FillSpansInMode<kDrawDecContrast>,          // ZBitmap::FillSpansDecContrast
    FillSpansInMode<kDrawLightenByContrast>,    // ZBitmap::FillSpansLightenByContrast
    FillSpansInMode<kDrawDarkenByContrast>,     // ZBitmap::FillSpansDarkenByContrast
};

}  // namespace

ZFillSpansLoop FillSpansLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kFillSpansLoops[mode] : nullptr; }
