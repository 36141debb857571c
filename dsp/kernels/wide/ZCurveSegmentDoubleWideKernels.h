// The double curve-segment kernels of the wide builds, one text for both:
// included by avx2/ZCurveSegmentDoubleAvx2.cpp and
// avx512/ZCurveSegmentDoubleAvx512.cpp inside their build's namespace,
// after that build's double lanes and lane approximation headers, whose
// group types, frame and operations (the same names in both) they use.
// Each object so compiles its own copy for its own instructions; no other
// file includes this one, and it has no include guard.
//
// What the wide builds do differently from the SSE build (see
// ZCurveSegmentKernelsDouble.h for the formulas, which both evaluate in
// the same order, each product and sum rounded on its own):
//   - Render positions are x0 + k * dx rounded once (a fused multiply-add
//     on the exact index k), where the SSE build accumulates in two lanes;
//     the linear render so ramps y, the quartic t. The positions of the
//     power, stairs and wave renders come from FillRampDouble through the
//     table, and those of the pulse render from repeated addition, as in
//     the SSE build.
//   - The power and wave shapes take ApproxPowDouble and ApproxSinDouble in
//     their vector groups (8, 4 and 2 doubles wide) and the C library for a
//     last single value. A group with a negative power base (a position
//     before the segment) takes the C library in every lane, so such
//     positions get the SSE build's results exactly.
//   - A render whose step is below 1e-10 evaluates its one position once
//     with the C library and fills the array with it (power, stairs, wave):
//     the SSE build's value in every element.
// So the maps of every other shape and the pulse render equal the SSE
// build bit for bit, and the other renders equal the SSE maps at their own
// positions; where a position lies within its rounding of a jump (stairs,
// saw) the two builds' renders may stand on either side of it.

namespace {
namespace curve_double_wide {

using namespace doublelanes;

struct Linear {
  template <class V>
  V operator()(V y) const {
    return y;
  }
};

struct Quadratic {
  explicit Quadratic(const double* r) : a(r[0]), b(r[1]), c(r[2]) {}
  template <class V>
  V operator()(V x) const {
    return Add(Mul(Add(Mul(Splat(x, a), x), Splat(x, b)), x), Splat(x, c));
  }
  double a, b, c;
};

struct RootQuadratic {
  explicit RootQuadratic(const double* r) : a(r[0]), b(r[1]), c(r[2]), u0(r[5]), d0(r[6]), d1(r[7]), s(r[8]) {}
  template <class V>
  V operator()(V x) const {
    // A negative or NaN radicand counts as 0 (the radicand first in Max).
    const V radicand = Max(Add(Mul(Splat(x, d1), x), Splat(x, d0)), Splat(x, 0.0));
    const V u = Add(Mul(Sqrt(radicand), Splat(x, s)), Splat(x, u0));
    return Add(Mul(Add(Mul(Splat(x, a), u), Splat(x, b)), u), Splat(x, c));
  }
  double a, b, c, u0, d0, d1, s;
};

struct Cubic {
  explicit Cubic(const double* r) : a(r[0]), b(r[1]), c(r[2]), d(r[3]) {}
  template <class V>
  V operator()(V x) const {
    const V inner = Add(Mul(Add(Mul(Splat(x, a), x), Splat(x, b)), x), Splat(x, c));
    return Add(Mul(inner, x), Splat(x, d));
  }
  double a, b, c, d;
};

struct Quartic {
  explicit Quartic(const double* r) : shift(r[0]), q4(r[1]), q3(r[2]), q2(r[3]), q1(r[4]), q0(r[5]) {}
  // t * q1 + q0 + t^2 * (t * q3 + q2 + t^2 * q4).
  template <class V>
  V OfShifted(V t) const {
    const V t2 = Mul(t, t);
    const V high = Add(Add(Mul(t, Splat(t, q3)), Splat(t, q2)), Mul(t2, Splat(t, q4)));
    return Add(Add(Mul(t, Splat(t, q1)), Splat(t, q0)), Mul(t2, high));
  }
  template <class V>
  V operator()(V x) const {
    return OfShifted(Add(x, Splat(x, shift)));
  }
  double shift, q4, q3, q2, q1, q0;
};

// Two pieces: x < split the first (false for NaN), otherwise the second.
// The vector groups evaluate both and select.
template <class Shape>
struct Split {
  explicit Split(const double* r) : first(r), second(r + 6), split(r[12]) {}
  template <class V>
  V operator()(V x) const {
    return Select(Less(x, Splat(x, split)), first(x), second(x));
  }
  Shape first, second;
  double split;
};

// Each lane of a group through the shape's one-value form.
template <class V, class Shape>
V LaneByLane(const Shape& shape, V x) {
  double lanes[8];
  Store(lanes, x);
  for (int32_t j = 0; j < Width(V{}); ++j) lanes[j] = shape.One(lanes[j]);
  return LoadAs<V>(lanes);
}

struct Power {
  explicit Power(const double* r) : s(r[0]), k(r[1]), y0(r[2]), range(r[3]), p(r[4]), q(r[5]) {}
  // The SSE build's formula with the C library's pow.
  double One(double x) const {
    const double outer = Max(1.0 - pow(k * (x + s), p), 0.0);
    return y0 + range * (1.0 - pow(outer, q));
  }
  template <class V>
  V operator()(V x) const {
    if constexpr (Width(V{}) == 1) {
      return One(x);
    } else {
      const V u = Mul(Splat(x, k), Add(x, Splat(x, s)));
      if (Any(Less(u, Splat(x, 0.0)))) return LaneByLane(*this, x);
      const V outer = Max(Sub(Splat(x, 1.0), ApproxPowDouble(u, Splat(x, p))), Splat(x, 0.0));
      return Add(Splat(x, y0), Mul(Splat(x, range), Sub(Splat(x, 1.0), ApproxPowDouble(outer, Splat(x, q)))));
    }
  }
  double s, k, y0, range, p, q;
};

struct Steps {
  explicit Steps(const double* r) : x1(r[1]), y0(r[2]), rate(r[4]), h(r[5]) {}
  double One(double x) const { return (*this)(x); }
  template <class V>
  V operator()(V x) const {
    return Add(Splat(x, y0), Mul(Splat(x, h), TruncateThroughInt32(Mul(Splat(x, rate), Sub(x, Splat(x, x1))))));
  }
  double x1, y0, rate, h;
};

struct Pulse {
  explicit Pulse(const double* r) : x1(r[1]), level0(r[2]), level1(r[3]), rate(r[5]) {}
  template <class V>
  V operator()(V x) const {
    return Select(Int32IsOdd(Mul(Splat(x, rate), Sub(x, Splat(x, x1)))), Splat(x, level1), Splat(x, level0));
  }
  double x1, level0, level1, rate;
};

struct Saw {
  explicit Saw(const double* r) : x1(r[1]), y0(r[2]), a(r[3]), rate(r[4]) {}
  template <class V>
  V operator()(V x) const {
    const V t = Mul(Splat(x, rate), Sub(x, Splat(x, x1)));
    return Add(Splat(x, y0), Mul(Splat(x, a), Sub(t, Floor(t))));
  }
  double x1, y0, a, rate;
};

struct Triangle {
  explicit Triangle(const double* r) : x1(r[1]), y0(r[2]), a(r[3]), rate(r[5]) {}
  template <class V>
  V operator()(V x) const {
    const V t = Mul(Splat(x, rate), Sub(x, Splat(x, x1)));
    const V fold = Abs(Sub(Mul(Splat(x, 2.0), Sub(t, Floor(t))), Splat(x, 1.0)));
    return Add(Splat(x, y0), Mul(Splat(x, a), Sub(Splat(x, 1.0), fold)));
  }
  double x1, y0, a, rate;
};

struct Wave {
  explicit Wave(const double* r) : x1(r[1]), y0(r[2]), a(r[3]), rate(r[5]) {}
  double One(double x) const { return y0 + a * sin(rate * (x - x1) - 1.5707963267948966); }
  template <class V>
  V operator()(V x) const {
    if constexpr (Width(V{}) == 1) {
      return One(x);
    } else {
      const V t = Sub(Mul(Splat(x, rate), Sub(x, Splat(x, x1))), Splat(x, 1.5707963267948966));
      return Add(Splat(x, y0), Mul(Splat(x, a), ApproxSinDouble(t)));
    }
  }
  double x1, y0, a, rate;
};

// dst[i] = shape(x[i]); every group is loaded before it is stored, so dst
// may be x.
template <class Shape>
void MapWith(const Shape& shape, double* dst, const double* x, int32_t n) {
  ForGroups(n, [&]<class V>(int64_t i) { Store(dst + i, shape(LoadAs<V>(x + i))); });
}

// dst[k] = shape(x0 + k * dx), the position rounded once.
template <class Shape>
void RenderWith(const Shape& shape, double* dst, double x0, double dx, int32_t n) {
  ForIndexedGroups(n, [&]<class V>(int64_t i, V k) { Store(dst + i, shape(Fma(k, Splat(k, dx), Splat(k, x0)))); });
}

// The positions through the ramp kernel, shaped in place; one value for
// a step too small to move.
template <class Shape>
void RenderInPlace(const Shape& shape, double* dst, double x0, double dx, int32_t n) {
  if (n <= 0) return;
  if (!(Abs(dx) >= 1e-10)) {
    const double y = shape.One(x0);
    for (int32_t i = 0; i < n; ++i) dst[i] = y;
    return;
  }
  zkernel::FillRampDouble(dst, n, x0, dx);
  MapWith(shape, dst, dst, n);
}

}  // namespace curve_double_wide
}  // namespace

void RenderLinearSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // y ramps from x0 * a + b by dx * a, as in the SSE build.
  const double base = x0 * record[2] + record[1];
  const double inc = dx * record[2];
  curve_double_wide::RenderWith(curve_double_wide::Linear{}, dst, base, inc, n);
}

void RenderQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderWith(curve_double_wide::Quadratic(record), dst, x0, dx, n);
}

void MapQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Quadratic(record), dst, x, n);
}

void RenderRootQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderWith(curve_double_wide::RootQuadratic(record), dst, x0, dx, n);
}

void MapRootQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::RootQuadratic(record), dst, x, n);
}

void RenderCubicSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderWith(curve_double_wide::Cubic(record), dst, x0, dx, n);
}

void MapCubicSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Cubic(record), dst, x, n);
}

void RenderQuarticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // t ramps from x0 + shift, as in the SSE build.
  const curve_double_wide::Quartic quartic(record);
  const auto ofShifted = [&quartic](auto t) { return quartic.OfShifted(t); };
  curve_double_wide::RenderWith(ofShifted, dst, x0 + record[0], dx, n);
}

void MapQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Quartic(record), dst, x, n);
}

void MapSplitQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Split<curve_double_wide::Quartic>(record), dst, x, n);
}

void RenderPowerSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderInPlace(curve_double_wide::Power(record), dst, x0, dx, n);
}

void MapPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Power(record), dst, x, n);
}

void MapSplitPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  // The C library's pow for every value in every build: the same bits as
  // the SSE build. Cost: two pow calls per value.
  const curve_double_wide::Power first(record), second(record + 6);
  const double split = record[12];
  for (int32_t i = 0; i < n; ++i) dst[i] = x[i] < split ? first.One(x[i]) : second.One(x[i]);
}

void RenderStairsSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderInPlace(curve_double_wide::Steps(record), dst, x0, dx, n);
}

void MapStairsSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Steps(record), dst, x, n);
}

void RenderPulseSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // Positions by repeated addition from x0, one at a time, as in the SSE
  // build: a level change lands on the same element in every build.
  const curve_double_wide::Pulse pulse(record);
  double x = x0;
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = pulse(x);
    x += dx;
  }
}

void MapPulseSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Pulse(record), dst, x, n);
}

void RenderSawSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderWith(curve_double_wide::Saw(record), dst, x0, dx, n);
}

void MapSawSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Saw(record), dst, x, n);
}

void RenderTriangleSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderWith(curve_double_wide::Triangle(record), dst, x0, dx, n);
}

void MapTriangleSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Triangle(record), dst, x, n);
}

void RenderSineSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  curve_double_wide::RenderInPlace(curve_double_wide::Wave(record), dst, x0, dx, n);
}

void MapSineSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  curve_double_wide::MapWith(curve_double_wide::Wave(record), dst, x, n);
}
