// The compiled envelope's walk over evenly spaced x: each segment renders
// its share, and every value equals the curve at x0 + k·dx.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"

namespace ZEnvelopeCurveUniformTest {

void Fill(ZEnvelope& envelope, const std::vector<std::pair<double, double>>& points, int32_t type,
          double curve) {
  envelope.DeletePoints();
  for (const auto& [x, y] : points) {
    ZEnvelopePoint point(x, y, curve);
    point.Type = type;
    envelope.AddPoint(point);
  }
  envelope.ChangeCounter = (envelope.ChangeCounter & 0xFFFF) + 1;
}

TEST(ZEnvelopeCurveUniform, TheLineFromZeroToOneGivesTheGrid) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0}, {1, 1}}, kPointMode2, 0.0);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  for (int32_t steps : {8192, 8191}) {
    std::vector<float> out(8192);
    curve.EvaluateUniform(out.data(), 0.0, 1.0 / steps, 8192);
    double worst = 0.0;
    for (int32_t i = 0; i < 8192; ++i)
      worst = std::max(worst, std::abs(out[static_cast<size_t>(i)] - static_cast<double>(i) / steps));
    EXPECT_LT(worst, 1e-6) << steps;
  }
}

// Edges that fall on grid points, grids that start before the first point
// and end past the last, and a jump where the wrong segment shows.
TEST(ZEnvelopeCurveUniform, EveryValueIsTheCurveAtItsX) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0.2}, {0.1, 0.9}, {0.25, 0.1}, {0.5, 0.2}, {0.5, 0.8}, {0.6, 0.3}, {1, 0.7}}, kPointMode1, 0.3);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  struct Case {
    double x0, dx;
    int32_t count;
  } cases[] = {{0.0, 1.0 / 8192, 8192}, {0.0, 0.05, 21}, {0.2, 0.1, 9}, {-0.3, 0.0625, 30},
               {0.5, 0.001, 3},         {2.0, 0.5, 4},   {0.0, 0.0, 5}, {0.7, -0.1, 9}};
  for (const Case& c : cases) {
    std::vector<float> out(static_cast<size_t>(c.count));
    curve.EvaluateUniform(out.data(), c.x0, c.dx, c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      const double x = c.x0 + i * c.dx;
      EXPECT_NEAR(out[static_cast<size_t>(i)], curve.Evaluate(x), 1e-6) << c.x0 << " " << c.dx << " at " << i;
    }
  }
  float untouched = 5.0f;
  curve.EvaluateUniform(&untouched, 0.0, 0.1, 0);
  EXPECT_EQ(untouched, 5.0f);
}

}  // namespace ZEnvelopeCurveUniformTest
