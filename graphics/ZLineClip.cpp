// The segment clips of the line drawers (Cohen-Sutherland in one pass):
// order by x, cut at the left and right edges, test again, cut at the top
// and bottom edges. Each cut is made only when the union of the two
// outcodes has that edge's bit, so a segment from left of the rectangle to
// right of it is cut at both ends. Nothing is tested after the last cut.
#include <cstdint>

#include "graphics/ZDrawer.h"

namespace {

enum : uint32_t { kClipLeft = 1, kClipRight = 2, kClipTop = 4, kClipBottom = 8 };

template <typename Rect, typename Point>
uint32_t ClipOutcode(const Rect& r, const Point& p) {
  return (p.x < r.left ? kClipLeft : 0u) | (p.x > r.right ? kClipRight : 0u) | (p.y < r.top ? kClipTop : 0u) |
         (p.y > r.bottom ? kClipBottom : 0u);
}

template <typename Point>
void SwapPoints(Point& a, Point& b) {
  const Point t = a;
  a = b;
  b = t;
}

// (p * q) / d truncated toward zero, the product exact: the differences of
// two int32 reach 2^32 - 1, whose product needs 64 bits plus a sign. The
// quotient, at most the difference p or q in size, needs 33 bits; the
// point it moves stays between the two ends, so the sum fits 32.
int64_t ClipQuotient(int64_t p, int64_t q, int64_t d) {
  return static_cast<int64_t>(static_cast<__int128>(p) * q / d);
}

int32_t ClipMoved(int32_t v, int64_t by) { return static_cast<int32_t>(v + by); }

}  // namespace

bool ZRect::ClipLine(ZPoint& a, ZPoint& b) const {
  if (right < left || bottom < top) return false;
  if (a.x > b.x) SwapPoints(a, b);
  uint32_t ca = ClipOutcode(*this, a), cb = ClipOutcode(*this, b);
  if ((ca & cb) != 0) return false;
  uint32_t c = ca | cb;
  const auto diff = [](int32_t u, int32_t v) { return int64_t{u} - v; };
  if ((c & kClipLeft) != 0) {
    a.y = ClipMoved(a.y, ClipQuotient(diff(b.y, a.y), diff(left, a.x), diff(b.x, a.x)));
    a.x = left;
  }
  if ((c & kClipRight) != 0) {
    b.y = ClipMoved(b.y, -ClipQuotient(diff(b.y, a.y), diff(b.x, right), diff(b.x, a.x)));
    b.x = right;
  }
  ca = ClipOutcode(*this, a);
  cb = ClipOutcode(*this, b);
  if ((ca & cb) != 0) return false;
  c = ca | cb;
  if ((c & kClipTop) != 0) {
    if (a.y < top) {
      a.x = ClipMoved(a.x, ClipQuotient(diff(top, a.y), diff(b.x, a.x), diff(b.y, a.y)));
      a.y = top;
    } else {
      b.x = ClipMoved(b.x, ClipQuotient(diff(b.x, a.x), diff(top, b.y), diff(b.y, a.y)));
      b.y = top;
    }
  }
  if ((c & kClipBottom) != 0) {
    if (a.y > bottom) {
      a.x = ClipMoved(a.x, -ClipQuotient(diff(b.x, a.x), diff(a.y, bottom), diff(b.y, a.y)));
      a.y = bottom;
    } else {
      b.x = ClipMoved(b.x, -ClipQuotient(diff(b.x, a.x), diff(b.y, bottom), diff(b.y, a.y)));
      b.y = bottom;
    }
  }
  return true;
}

bool ZRectF::ClipLine(ZPointF& a, ZPointF& b) const {
  if (left + 1e-10 >= right || top + 1e-10 >= bottom) return false;
  if (a.x > b.x) SwapPoints(a, b);
  uint32_t ca = ClipOutcode(*this, a), cb = ClipOutcode(*this, b);
  if ((ca & cb) != 0) return false;
  uint32_t c = ca | cb;
  if ((c & kClipLeft) != 0) {
    a.y = a.y + (b.y - a.y) * (left - a.x) / (b.x - a.x);
    a.x = left;
  }
  if ((c & kClipRight) != 0) {
    b.y = b.y + (a.y - b.y) * (b.x - right) / (b.x - a.x);
    b.x = right;
  }
  ca = ClipOutcode(*this, a);
  cb = ClipOutcode(*this, b);
  if ((ca & cb) != 0) return false;
  c = ca | cb;
  if ((c & kClipTop) != 0) {
    if (a.y < top) {
      a.x = a.x + (top - a.y) * (b.x - a.x) / (b.y - a.y);
      a.y = top;
    } else {
      b.x = b.x + (b.x - a.x) * (top - b.y) / (b.y - a.y);
      b.y = top;
    }
  }
  if ((c & kClipBottom) != 0) {
    if (a.y > bottom) {
      a.x = a.x + (b.x - a.x) * (a.y - bottom) / (a.y - b.y);
      a.y = bottom;
    } else {
      b.x = b.x + (b.x - a.x) * (b.y - bottom) / (a.y - b.y);
      b.y = bottom;
    }
  }
  return true;
}
