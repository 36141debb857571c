/*
 * Builds one envelope segment from a pair of points, then reads it back as values or slopes. A
 * builder goes through Begin, which sets the kind, clears the record and returns the base this
 * kind counts its positions from. Record gives readers the same base, so builder, Evaluate and
 * kernels must agree on every index. InitFromPair chooses the builder from the point type and
 * amounts. Evaluate computes one value, while the render and map functions pass the same record to
 * the zkernel routines. The slope functions use closed forms for some kinds and differences of
 * Evaluate for the rest.
 */
#include "dsp/envelope/ZCurveSegment.h"

#include <emmintrin.h>

#include <cmath>

#include "core/ZException.h"
#include "dsp/envelope/ZEnvelopePoint.h"
#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Both slope functions multiply by the literal 1e10, the reciprocal of this step, so the two
// numbers must change together.
constexpr double kNumericStep = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn2 = 0.6931471805599453;
// Each half fills six positions, 0 to 5 and 6 to 11, and the split x follows at 12, the last of
// the 13 parameters.
constexpr int32_t kSecondHalf = 6;  // record offset of a split segment's second half
constexpr int32_t kSplitAt = 12;

// Toward zero to 32 bits; NaN and out of range give the most negative value,
// as the kernels' conversion does.
int32_t Trunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// Position 0 is the shift, and the coefficients run from the fourth power at q[1] down to the
// constant at q[5]. Even and odd powers are paired through t2, in the kernels' grouping, so
// regrouping may change the last bits against a render.
double Quartic(const double* q, double x) {
  const double t = x + q[0];
  const double t2 = t * t;
  return t * q[4] + q[5] + t2 * (t * q[2] + q[3] + t2 * q[1]);
}

// With exponent 2 and 1/2, u = 0.6 gives inner 0.64, a root of 0.8 and a result 0.2 of the way
// from q[2] to q[2] + q[3]. The clamp is there because u slightly above 1 makes inner negative,
// and a fractional power of a negative number is NaN.
double Power(const double* q, double x) {
  const double inner = 1.0 - std::pow(q[1] * (x + q[0]), q[4]);
  const double outer = inner > 0.0 ? inner : 0.0;
  return q[2] + q[3] * (1.0 - std::pow(outer, q[5]));
}

double Quadratic(const double* q, double x) { return (q[0] * x + q[1]) * x + q[2]; }

}  // namespace

// ---- evaluation

double ZCurveSegment::Evaluate(double x) const {
  const double* r = Record();
  switch (kind_) {
    case kConstant:
      return r[1];
    case kLinear:
      return x * r[2] + r[1];
    case kQuadratic:
      return Quadratic(r, x);
    case kQuartic:
      return Quartic(r, x);
    case kPower:
      return Power(r, x);
    case kBezier:
      // In the root form the curve parameter is first recovered from x, then put into the
      // quadratic; in the polynomial form x takes its place directly.
      return Quadratic(r, IsPolynomialBezier() ? x : std::sqrt(r[7] * x + r[6]) * r[8] + r[5]);
    case kSplitQuartic:
      return Quartic(x < r[kSplitAt] ? r : r + kSecondHalf, x);
    case kSplitPower:
      return Power(x < r[kSplitAt] ? r : r + kSecondHalf, x);
    case kCubic:
      return ((r[0] * x + r[1]) * x + r[2]) * x + r[3];
    case kStairs:
      // With four stairs from (0, 0) to (1, 1), r[4] is 4 and r[5] is 0.25, so x = 0.6 truncates
      // 2.4 to 2 and gives 0.5.
      return r[2] + r[5] * static_cast<double>(Trunc(r[4] * (x - r[1])));
    case kPulses:
      return (Trunc(r[5] * (x - r[1])) & 1) != 0 ? r[3] : r[2];
    case kSaw: {
      const double t = r[4] * (x - r[1]);
      return r[2] + r[3] * (t - std::floor(t));
    }
    case kTriangles: {
      const double t = r[5] * (x - r[1]);
      // The fraction f of the period becomes a tent: 0 at f = 0, 1 at f = 0.5, and back towards 0
      // as f nears 1.
      return r[2] + r[3] * (1.0 - std::fabs(2.0 * (t - std::floor(t)) - 1.0));
    }
    case kSines:
      return r[2] + r[3] * std::sin(r[5] * (x - r[1]) - kHalfPi);
  }
  // Each of the fourteen kinds returns above, so only a kind value outside the enum gets here.
  return 0.0;
}

// Counts the leading samples that a split render takes from the first half. With the split at 0.5,
// x0 = 0 and dx = 0.2, steps is 2.5 and e is 3: the samples at 0, 0.2 and 0.4. A sample exactly on
// the split is counted here too.
int32_t ZCurveSegment::FirstHalfCount(double x0, double dx, int32_t count) const {
  const double split = Record()[kSplitAt];
  if (x0 >= split) return 0;
  if (!(dx > 0.0)) return count;  // no step, or stepping away from the split
  const double steps = (split - x0) / dx;
  // Compared as doubles before the cast, because a tiny dx can make steps larger than an int32_t
  // holds. The negated test also sends NaN to the full count.
  if (!(steps < static_cast<double>(count))) return count;
  const int32_t e = static_cast<int32_t>(steps) + 1;
  return e < count ? e : count;
}

// Each kind maps to one kernel call except the split kinds, which cut the run in two. The kernel
// gets x0 and dx as doubles even for float output.
void ZCurveSegment::RenderFloat(float* out, double x0, double dx, int32_t count) const {
  using namespace zkernel;
  const double* r = Record();
  switch (kind_) {
    case kConstant: zvec::Set(static_cast<float>(r[1]), out, count); return;
    case kLinear: RenderLinearSegment(r, out, x0, dx, count); return;
    case kQuadratic: RenderQuadraticSegment(r, out, x0, dx, count); return;
    case kQuartic: RenderQuarticSegment(r, out, x0, dx, count); return;
    case kPower: RenderPowerSegment(r, out, x0, dx, count); return;
    case kBezier:
      if (IsPolynomialBezier())
        RenderQuadraticSegment(r, out, x0, dx, count);
      else
        RenderRootQuadraticSegment(r, out, x0, dx, count);
      return;
    case kSplitQuartic:
    case kSplitPower: {
      auto* render = kind_ == kSplitQuartic ? &RenderQuarticSegment : &RenderPowerSegment;
      if (count <= 0) return;
      // The second call continues at sample e with its own start x. When the whole run lies in one
      // half, the other call gets a count of 0, which the kernels have to accept.
      const int32_t e = FirstHalfCount(x0, dx, count);
      (*render)(r, out, x0, dx, e);
      (*render)(r + kSecondHalf, out + e, x0 + static_cast<double>(e) * dx, dx, count - e);
      return;
    }
    case kCubic: RenderCubicSegment(r, out, x0, dx, count); return;
    // The float kernels for stairs and pulses are called Steps and Square, while the double ones
    // used by RenderDouble are called Stairs and Pulse.
    case kStairs: RenderStepsSegment(r, out, x0, dx, count); return;
    case kPulses: RenderSquareSegment(r, out, x0, dx, count); return;
    case kSaw: RenderSawSegment(r, out, x0, dx, count); return;
    case kTriangles: RenderTriangleSegment(r, out, x0, dx, count); return;
    case kSines: RenderSineSegment(r, out, x0, dx, count); return;
  }
}

void ZCurveSegment::RenderDouble(double* out, double x0, double dx, int32_t count) const {
  using namespace zkernel;
  const double* r = Record();
  switch (kind_) {
    case kConstant: zvec::Set(r[1], out, count); return;
    case kLinear: RenderLinearSegmentDouble(r, out, x0, dx, count); return;
    case kQuadratic: RenderQuadraticSegmentDouble(r, out, x0, dx, count); return;
    case kQuartic: RenderQuarticSegmentDouble(r, out, x0, dx, count); return;
    case kPower: RenderPowerSegmentDouble(r, out, x0, dx, count); return;
    case kBezier:
      if (IsPolynomialBezier())
        RenderQuadraticSegmentDouble(r, out, x0, dx, count);
      else
        RenderRootQuadraticSegmentDouble(r, out, x0, dx, count);
      return;
    case kSplitQuartic:
    case kSplitPower: {
      auto* render = kind_ == kSplitQuartic ? &RenderQuarticSegmentDouble : &RenderPowerSegmentDouble;
      if (count <= 0) return;
      const int32_t e = FirstHalfCount(x0, dx, count);
      (*render)(r, out, x0, dx, e);
      (*render)(r + kSecondHalf, out + e, x0 + static_cast<double>(e) * dx, dx, count - e);
      return;
    }
    case kCubic: RenderCubicSegmentDouble(r, out, x0, dx, count); return;
    case kStairs: RenderStairsSegmentDouble(r, out, x0, dx, count); return;
    case kPulses: RenderPulseSegmentDouble(r, out, x0, dx, count); return;
    case kSaw: RenderSawSegmentDouble(r, out, x0, dx, count); return;
    case kTriangles: RenderTriangleSegmentDouble(r, out, x0, dx, count); return;
    case kSines: RenderSineSegmentDouble(r, out, x0, dx, count); return;
  }
}

void ZCurveSegment::MapFloat(float* out, const float* xs, int32_t count) const {
  using namespace zkernel;
  const double* r = Record();
  switch (kind_) {
    case kConstant: zvec::Set(static_cast<float>(r[1]), out, count); return;
    case kLinear: MapLinearSegment(r, out, xs, count); return;
    case kQuadratic: MapQuadraticSegment(r, out, xs, count); return;
    case kQuartic: MapQuarticSegment(r, out, xs, count); return;
    case kPower: MapPowerSegment(r, out, xs, count); return;
    case kBezier:
      if (IsPolynomialBezier())
        MapQuadraticSegment(r, out, xs, count);
      else
        MapRootQuadraticSegment(r, out, xs, count);
      return;
    // An array of x has no single place to cut, so the split kernels get the whole record,
    // including the split x at position 12, in one call.
    case kSplitQuartic: MapSplitQuarticSegment(r, out, xs, count); return;
    case kSplitPower: MapSplitPowerSegment(r, out, xs, count); return;
    case kCubic: MapCubicSegment(r, out, xs, count); return;
    case kStairs: MapStepsSegment(r, out, xs, count); return;
    case kPulses: MapSquareSegment(r, out, xs, count); return;
    case kSaw: MapSawSegment(r, out, xs, count); return;
    case kTriangles: MapTriangleSegment(r, out, xs, count); return;
    case kSines: MapSineSegment(r, out, xs, count); return;
  }
}

void ZCurveSegment::MapDouble(double* out, const double* xs, int32_t count) const {
  using namespace zkernel;
  const double* r = Record();
  switch (kind_) {
    case kConstant: zvec::Set(r[1], out, count); return;
    case kLinear: MapLinearSegmentDouble(r, out, xs, count); return;
    case kQuadratic: MapQuadraticSegmentDouble(r, out, xs, count); return;
    case kQuartic: MapQuarticSegmentDouble(r, out, xs, count); return;
    case kPower: MapPowerSegmentDouble(r, out, xs, count); return;
    case kBezier:
      if (IsPolynomialBezier())
        MapQuadraticSegmentDouble(r, out, xs, count);
      else
        MapRootQuadraticSegmentDouble(r, out, xs, count);
      return;
    case kSplitQuartic: MapSplitQuarticSegmentDouble(r, out, xs, count); return;
    case kSplitPower: MapSplitPowerSegmentDouble(r, out, xs, count); return;
    case kCubic: MapCubicSegmentDouble(r, out, xs, count); return;
    case kStairs: MapStairsSegmentDouble(r, out, xs, count); return;
    case kPulses: MapPulseSegmentDouble(r, out, xs, count); return;
    case kSaw: MapSawSegmentDouble(r, out, xs, count); return;
    case kTriangles: MapTriangleSegmentDouble(r, out, xs, count); return;
    case kSines: MapSineSegmentDouble(r, out, xs, count); return;
  }
}

// ---- slopes

double ZCurveSegment::SlopeBefore(double x) const {
  const double* r = Record();
  switch (kind_) {
    case kConstant:
    case kStairs:
    case kPulses:
      return 0.0;
    case kLinear:
      return r[2];
    case kQuadratic:
      return 2.0 * r[0] * x + r[1];
    case kQuartic: {
      const double t = x + r[0];
      // The derivative of the quartic in t, in Horner form; the shift r[0] drops out because t and
      // x advance together.
      return ((4.0 * r[1] * t + 3.0 * r[2]) * t + 2.0 * r[3]) * t + r[4];
    }
    case kCubic:
      return (3.0 * r[0] * x + 2.0 * r[1]) * x + r[2];
    default:
      return (Evaluate(x) - Evaluate(x - kNumericStep)) * 1e10;
  }
}

// For the listed kinds the left and right slopes are the same formula. The others take a forward
// difference, so at a corner or jump the result can differ from SlopeBefore.
double ZCurveSegment::SlopeAfter(double x) const {
  switch (kind_) {
    case kConstant:
    case kLinear:
    case kQuadratic:
    case kQuartic:
    case kCubic:
    case kStairs:
    case kPulses:
      return SlopeBefore(x);
    default:
      return (Evaluate(x + kNumericStep) - Evaluate(x)) * 1e10;
  }
}

// ---- building

double* ZCurveSegment::Begin(Kind kind, double endX) {
  // For the constant, linear and periodic kinds the returned base is the record's start, so r[0]
  // is EndX and their builders must write from r[1] on. For the other kinds r[0] is the first
  // parameter. Clearing first matters because a segment can be rebuilt as another kind, and
  // positions a builder skips must not keep old values.
  kind_ = kind;
  for (double& v : record_) v = 0.0;
  record_[0] = endX;
  return UsesRecordFromEndX(kind) ? record_ : record_ + 1;
}

ZCurveSegment ZCurveSegment::Constant(double endX, double value) {
  ZCurveSegment segment;
  segment.Begin(kConstant, endX)[1] = value;
  return segment;
}

// The kind is an ordinary constant of value 0, so only EndX tells a waiting segment from a
// finished one.
ZCurveSegment ZCurveSegment::Unbuilt() {
  ZCurveSegment segment;
  segment.Begin(kConstant, kUnbuiltEndX);
  return segment;
}

// The intercept is taken at x = 0, not at p0: (1, 2) to (3, 6) gives slope 2 and intercept 0. The
// points must differ in x, which InitFromPair ensures before calling.
void ZCurveSegment::InitLinear(const ZCurvePoint& p0, const ZCurvePoint& p1) {
  double* r = Begin(kLinear, p1.x);
  r[2] = (p1.y - p0.y) / (p1.x - p0.x);
  r[1] = p0.y - r[2] * p0.x;
}

void ZCurveSegment::InitQuadratic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  double* r = Begin(kQuadratic, p1.x);
  const double dx = p1.x - p0.x;
  // s is the slope at p0, and a is what the parabola still needs to reach p1. From (0, 0) to (1,
  // 1) with c = 0.5 both are 0.5, so the end slope is 1.5. The parabola around p0 is then expanded
  // into powers of x.
  const double s = (1.0 - c) * (p1.y - p0.y) / dx;
  const double a = (p1.y - (s * dx + p0.y)) / (dx * dx);
  r[0] = a;
  r[1] = s - 2.0 * a * p0.x;
  r[2] = p0.y - (s - a * p0.x) * p0.x;
}

// The normalised quartic g(u) with g(0) = 0 and g(1) = 1, stretched onto
// the pair: c > 0 blends u⁴ into the line, c <= 0 blends 1 - (1 - u)⁴.
void ZCurveSegment::FillQuartic(double* q, const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  ZShapeSegment shape;
  if (c > 0.0) {
    shape.c4 = c;
    shape.c3 = 0.0;
    shape.c2 = 0.0;
    shape.c1 = 1.0 - c;
  } else {
    // These are the coefficients of the line blended with 1 - (1 - u)⁴ by the weight -c. For c =
    // -0.5 they are -0.5, 2, -3 and 2.5, which add up to 1, so the curve still ends on p1.
    shape.c4 = c;
    shape.c3 = -4.0 * c;
    shape.c2 = 6.0 * c;
    shape.c1 = 1.0 - 3.0 * c;
  }
  shape.c0 = 0.0;
  ZCurvePoint start = p0;
  ZCurvePoint end = p1;
  // Turns the coefficients in u into coefficients in t = x + offset, in place; the offset is also
  // set here, so the copy into q has to come after.
  ComputeShapeSegment(shape, start, end);
  q[0] = shape.offset;
  q[1] = shape.c4;
  q[2] = shape.c3;
  q[3] = shape.c2;
  q[4] = shape.c1;
  q[5] = shape.c0;
}

// Positions 0 and 1 map x to u, 0 at p0 and 1 at p1. Position 5 must stay the reciprocal of
// position 4: the pair makes the curve symmetric about the other diagonal, and an exponent of 1
// gives the straight line.
void ZCurveSegment::FillPower(double* q, const ZCurvePoint& p0, const ZCurvePoint& p1, double exponent) {
  q[0] = -p0.x;
  q[1] = 1.0 / (p1.x - p0.x);
  q[2] = p0.y;
  q[3] = p1.y - p0.y;
  q[4] = exponent;
  q[5] = 1.0 / exponent;
}

void ZCurveSegment::InitQuartic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  FillQuartic(Begin(kQuartic, p1.x), p0, p1, c);
}

void ZCurveSegment::InitPower(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  // The exponential keeps the exponent positive for either sign of c: c = 0 gives 1, c = 1 about
  // 20.1 and c = -1 about 0.05.
  FillPower(Begin(kPower, p1.x), p0, p1, std::exp(3.0 * c));
}

void ZCurveSegment::InitSplitQuartic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  double* r = Begin(kSplitQuartic, p1.x);
  const ZCurvePoint middle{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
  FillQuartic(r, p0, middle, c);
  // The opposite sign bends the second half the other way, which makes the S shape. Both halves
  // share the middle point, so the curve stays continuous there.
  FillQuartic(r + kSecondHalf, middle, p1, -c);
  r[kSplitAt] = middle.x;
}

// An exponent p makes a half pass through (q, 1 - q) with q = 0.5^(1/p);
// c = 1 gives p = +inf for the first half, which then stays at its start.
void ZCurveSegment::InitSplitPower(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  double* r = Begin(kSplitPower, p1.x);
  const ZCurvePoint middle{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
  // For c = 0 both exponents are 1 and the halves are straight; for c = 0.5 they are about 2.41
  // and 0.5. The floor of 1e-10 keeps the argument above zero at c = -1 here and at c = 1 below,
  // where the exponent would otherwise reach 0 and its reciprocal infinity.
  const double first = kLn2 / std::log(1.0 / std::fmax(c * 0.5 + 0.5, 1e-10));
  const double second = kLn2 / std::log(1.0 / std::fmax(0.5 - c * 0.5, 1e-10));
  FillPower(r, p0, middle, first);
  FillPower(r + kSecondHalf, middle, p1, second);
  r[kSplitAt] = middle.x;
}

void ZCurveSegment::InitFree(const ZCurvePoint& p0, const ZCurvePoint& p1, double cx, double c) {
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  // Amounts from -1 to 1 span the rectangle, with 0 at its centre. From (0, 0) to (2, 4), cx = 0.5
  // and c = -0.5 place the control point at (1.5, 1). Keeping cx in that range keeps x from
  // turning back along the curve.
  const ZCurvePoint control{p0.x + (cx * 0.5 + 0.5) * dx, p0.y + ((c + 1.0) * dy) * 0.5};
  InitBezier(p0, control, p1);
}

void ZCurveSegment::InitBezier(const ZCurvePoint& a, const ZCurvePoint& control, const ZCurvePoint& b) {
  double* r = Begin(kBezier, b.x);
  ZBezierSegment bezier;
  ComputeBezierSegment(bezier, a, control, b);
  r[0] = bezier.a;
  r[1] = bezier.b;
  r[2] = bezier.c;
  // IsPolynomialBezier reads this flag as record_[4], one higher because this kind's base is one
  // past EndX. Position 4 stays 0.
  r[3] = bezier.linear != 0 ? 1.0 : 0.0;
  r[5] = bezier.p;
  r[6] = bezier.q;
  r[7] = bezier.k;
  r[8] = bezier.kInverse;
}

// InitFromPair does not call this: it is the step that completes a smooth segment once both slopes
// are known.
void ZCurveSegment::InitHermite(const ZCurvePoint& a, double sa, const ZCurvePoint& b, double sb) {
  double* r = Begin(kCubic, b.x);
  ZCubicSegment cubic;
  ComputeCubicSegment(cubic, a, sa, b, sb);
  r[0] = cubic.c3;
  r[1] = cubic.c2;
  r[2] = cubic.c1;
  r[3] = cubic.c0;
}

// With a whole count the last stair lies one step below p1.
void ZCurveSegment::InitStairs(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats) {
  // One stair or fewer never leaves p0's level, so a constant replaces the whole segment, kind
  // included.
  if (repeats <= 1.0) {
    *this = Constant(p1.x, p0.y);
    return;
  }
  double* r = Begin(kStairs, p1.x);
  const double width = (p1.x - p0.x) * (1.0 / repeats);
  r[1] = p0.x;
  r[2] = p0.y;
  r[3] = width;
  r[4] = 1.0 / width;
  r[5] = (p1.y - p0.y) * (1.0 / repeats);
}

// A positive c starts on p1's level.
void ZCurveSegment::InitPulses(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c) {
  double* r = Begin(kPulses, p1.x);
  const bool high = c - 1e-10 > 0.0;
  // A period is one level followed by the other, hence two halves per repeat. Two repeats over a
  // width of 1 give halves of 0.25, and x = 0.3 truncates 1.2 to 1, the odd level r[3].
  const double half = (p1.x - p0.x) / (2.0 * repeats);
  r[1] = p0.x;
  r[2] = high ? p1.y : p0.y;
  r[3] = high ? p0.y : p1.y;
  r[4] = half;
  r[5] = 1.0 / half;
}

namespace {

// Saw, triangles and sines run from A to B: from p0 to p1, reversed for a
// negative c.
struct Orientation {
  double from;
  double to;
};
// The margin of 1e-10 lets a c that is negative only by rounding count as zero and keep the
// direction from p0 to p1.
Orientation Orient(const ZCurvePoint& p0, const ZCurvePoint& p1, double c) {
  return c + 1e-10 < 0.0 ? Orientation{p1.y, p0.y} : Orientation{p0.y, p1.y};
}

}  // namespace

void ZCurveSegment::InitSaw(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c) {
  double* r = Begin(kSaw, p1.x);
  const Orientation o = Orient(p0, p1, c);
  r[1] = p0.x;
  r[2] = o.from;
  r[3] = o.to - o.from;
  r[4] = repeats / (p1.x - p0.x);
}

void ZCurveSegment::InitTriangles(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c) {
  double* r = Begin(kTriangles, p1.x);
  const Orientation o = Orient(p0, p1, c);
  r[1] = p0.x;
  r[2] = o.from;
  r[3] = o.to - o.from;
  // Half a period less makes a whole count end on a peak: two repeats are 1.5 periods, going up,
  // down and up again to o.to.
  r[5] = (repeats - 0.5) / (p1.x - p0.x);
}

void ZCurveSegment::InitSines(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c) {
  double* r = Begin(kSines, p1.x);
  const Orientation o = Orient(p0, p1, c);
  r[1] = p0.x;
  r[2] = o.from + (o.to - o.from) * 0.5;
  r[3] = (o.to - o.from) * 0.5;
  // Evaluate starts the sine at -π/2, its minimum, which is o.from. Taking π off the phase makes a
  // whole number of repeats end at the maximum, o.to.
  r[5] = (repeats * kTwoPi - kPi) / (p1.x - p0.x);
}

// The order of the tests is part of the result: each early return removes a case that the shapes
// further down could not divide by or would not bend for. The negated comparisons also send NaN to
// the simple shape.
bool ZCurveSegment::InitFromPair(const ZEnvelopePoint& from, const ZEnvelopePoint& to) {
  const ZCurvePoint p0{from.x, from.y};
  const ZCurvePoint p1{to.x, to.y};
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  const double c = from.c;
  if (!(std::fabs(dx) > 1e-8)) {
    *this = Constant(p1.x, p0.y);
    return true;
  }
  switch (from.Type) {
    case kPointStairs: InitStairs(p0, p1, from.RepeatCount()); return true;
    case kPointPulses: InitPulses(p0, p1, from.RepeatCount(), c); return true;
    case kPointSaw: InitSaw(p0, p1, from.RepeatCount(), c); return true;
    case kPointTriangles: InitTriangles(p0, p1, from.RepeatCount(), c); return true;
    case kPointSines: InitSines(p0, p1, from.RepeatCount(), c); return true;
    // Taken before the flat test, because end slopes can still bend a smooth segment between two
    // points of equal height.
    case kPointSmooth1:
    case kPointSmooth2:
      *this = Unbuilt();
      return false;
    default: break;
  }
  if (!(std::fabs(dy) >= 1e-10)) {
    *this = Constant(p1.x, p0.y);
    return true;
  }
  // Must precede the test of c: an off-centre cx bends the curve even when c is 0.
  if (from.Type == kPointFree1 && std::fabs(from.cx) >= 1e-10) {
    InitFree(p0, p1, from.cx, c);
    return true;
  }
  // With c near 0 the remaining shapes reduce to the straight line, so the cheaper kind is used.
  if (!(std::fabs(c) >= 1e-10)) {
    InitLinear(p0, p1);
    return true;
  }
  switch (from.Type) {
    case kPointMode1: InitQuadratic(p0, p1, c); return true;
    case kPointMode2: InitQuartic(p0, p1, c); return true;
    case kPointMode3: InitPower(p0, p1, c); return true;
    case kPointFree1: InitFree(p0, p1, from.cx, c); return true;
    case kPointDouble1: InitSplitQuartic(p0, p1, c); return true;
    case kPointDouble2: InitSplitPower(p0, p1, c); return true;
    // Reached by an unknown type only when x and y both differ and c is not near 0; otherwise such
    // a point has already become a constant or a line.
    default: throw ZException(ZString("Invalid control point type."), 0);
  }
}
