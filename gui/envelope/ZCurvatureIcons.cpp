/*
 * Plots a curvature type as connected line segments on a coverage mask. DrawCurvatureIcon clears
 * the mask and moves one Pen from the lower left corner of the box. Types 8 and 9 follow fixed
 * corner lists, and the others are sampled from CurvatureIconValue one pixel column at a time.
 */
#include "gui/envelope/ZCurvatureIcons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/ZAlphaMask.h"

namespace {

constexpr uint8_t kFull = 255;
// Both the box's side in pixels and the number of steps across it, so one step of the plot moves
// one pixel to the right.
constexpr double kBox = 42.0;
constexpr double kLeft = 3.0;
constexpr double kBottom = 45.0;
constexpr double kSame = 1e-10;

double Fraction(double v) { return v - std::floor(v); }

// The curve helpers' exponent pairs (each the reciprocal of the other).
double PowerPair(double t, double a, double b) { return std::pow(std::max(0.0, 1.0 - std::pow(t, a)), b); }

class Pen {
 public:
  explicit Pen(ZAlphaMask& mask) : mask_(mask) {}
  void LineTo(ZPointF to) {
    // A target equal to the current place draws nothing and leaves the pen there.
    if (std::fabs(to.x - at_.x) < kSame && std::fabs(to.y - at_.y) < kSame) return;
    mask_.DrawLine(at_, to, kFull);
    at_ = to;
  }
  ZPointF At() const { return at_; }

 private:
  ZAlphaMask& mask_;
  ZPointF at_{kLeft, kBottom};
};

}  // namespace

double CurvatureIconValue(int32_t type, double t) {
  switch (type) {
    case 0:
      return t * t;
    case 1:
      return t * t * t * t;
    case 2:
      return 1.0 - PowerPair(t, 14.879731724872837, 0.06720551273974976);
    case 3: {
      const double s = 1.0 - std::sqrt(1.0 - t);
      return 1.2 * s - 0.2 * s * s;
    }
    case 4: {
      const auto p = [](double u) { return 0.9 * u * u * u * u + 0.1 * u; };
      const auto q = [](double u) { return -0.9 * u * u * u * u + 3.6 * u * u * u - 5.4 * u * u + 3.7 * u; };
      // q(u) equals 1 - p(1 - u), so the upper half mirrors the lower one; p(1) = 1 and q(0) = 0
      // make them meet at 0.5.
      return t < 0.5 ? 0.5 * p(2.0 * t) : 0.5 + 0.5 * q(2.0 * t - 1.0);
    }
    case 5:
      return t < 0.5 ? 0.5 - 0.5 * PowerPair(2.0 * t, 6.578813478960581, 0.15200309344505006)
                     : 1.0 - 0.5 * PowerPair(2.0 * t - 1.0, 0.30102999566398114, 3.321928094887363);
    case 6:
    case 7:
      return 3.0 * t * t * t - 4.0 * t * t + 2.0 * t;
    case 10:
      return Fraction(3.0 * t);
    case 11:
      // Rises from 0 and peaks at t = 0.2, 0.6 and 1.
      return 1.0 - std::fabs(2.0 * Fraction(2.5 * t) - 1.0);
    case 12:
      // The factors multiply to about 5 pi, two and a half periods; the quarter period shift
      // starts the wave at 0 and ends it at 1.
      return 0.5 + 0.5 * std::sin(kBox * t * 0.3739991254273563 - std::numbers::pi / 2.0);
    default:
      // Types 8 and 9 also land here, as their icons come from point lists.
      return 0.0;
  }
}

void DrawCurvatureIcon(ZAlphaMask& mask, int32_t type) {
  mask.SetSize(kCurvatureIconSize, kCurvatureIconSize);
  mask.Fill(0);
  if (type < 0 || type >= kCurvatureTypeCount) return;
  Pen pen(mask);
  if (type == 8 || type == 9) {
    static const ZPointF kStairs[] = {{13.5, 45}, {13.5, 31.14}, {24, 31.14}, {24, 17.28},
                                      {34.5, 17.28}, {34.5, 3}, {45, 3}};
    static const ZPointF kPulses[] = {{3, 3}, {13.5, 3}, {13.5, 45}, {24, 45}, {24, 3},
                                      {34.5, 3}, {34.5, 45}, {45, 45}, {45, 3}};
    if (type == 8) {
      for (const ZPointF& p : kStairs) pen.LineTo(p);
    } else {
      for (const ZPointF& p : kPulses) pen.LineTo(p);
    }
    return;
  }
  const bool dotted = type == 0 || type == 1 || type == 2 || type == 4 || type == 5;
  // Stops one step short of t = 1, where type 10 would already have wrapped back to 0. For type 0,
  // i = 21 gives t = 0.5 and value 0.25, so the point is (24, 34.5) and the dot is centred at (24,
  // 34).
  for (int32_t i = 1; i <= 41; ++i) {
    const double v = CurvatureIconValue(type, i / kBox);
    const ZPointF target{kLeft + i, kBottom - kBox * v};
    pen.LineTo(target);
    if (dotted && i == 21) mask.FillCircle(ZPoint{24, static_cast<int32_t>(target.y)}, 2, kFull);
  }
  // This curve is still only about 0.08 at t = 41/42, so its final jump to 1 needs a segment of
  // its own.
  if (type == 2) pen.LineTo(ZPointF{45, 3});
  if (type == 3) mask.FillCircle(ZPoint{45, 37}, 2, kFull);
}
