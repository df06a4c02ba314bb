/*
 * Pins the float math helpers to exact values: constants derived in double and rounded to float,
 * angle wrapping into [0, 2pi], angle_to's treatment of a zero x step, shortest signed angle
 * differences, clamps, circle contact tests, saturating truncation, and circle intersection. Most
 * pins use a relative tolerance, and a few key results are also checked bit-exactly.
 */
#include <gtest/gtest.h>

#include "core/math.h"

namespace {

// view_focal is 1 / tan(30 degrees), and screen_depth is 1.7320509 * 360 + 1000 = 1623.5383.
TEST(MathConstants, PinnedValues) {
  EXPECT_EQ(pi_f, static_cast<float>(std::asin(0.5) * 6.0));
  // Product and quotient in float, the tangent in double.
  EXPECT_EQ(view_focal, 1.0f / static_cast<float>(std::tan(static_cast<double>(pi_f * 30.0f / 180.0f))));
  EXPECT_EQ(view_focal, 1.7320509f);
  EXPECT_EQ(screen_depth, view_focal * 360.0f + 1000.0f);
  EXPECT_EQ(two_pi_f, 2.0f * pi_f);
  EXPECT_FLOAT_EQ(screen_depth, 1623.5383f);
}

struct angle_case {
  const char* what;
  float got;
  float want;
};

TEST(MathAngles, Pins) {
  // Wrapping adds or removes 2pi: -0.5 becomes 5.7831855, 7 becomes 0.7168145, and 2pi is kept
  // rather than folded to 0. For a zero x step angle_to gives atan(dy) wrapped, so (0, -1) gives
  // 7pi/4, not 3pi/2. Turning 6.2 by 0.1 toward 0.3 crosses zero: 6.3 - 2pi = 0.0168142.
  const angle_case cases[] = {
      {"wrap -0.5", wrap_angle(-0.5f), 5.7831855f},
      {"wrap 2pi stays", wrap_angle(two_pi_f), two_pi_f},
      {"wrap 7", wrap_angle(7.0f), 0.7168145f},
      {"wrap 0", wrap_angle(0.0f), 0.0f},
      {"to (-1,0)", angle_to(0, 0, -1, 0), pi_f},
      {"to (1,-1)", angle_to(0, 0, 1, -1), 5.4977875f},
      {"to (-1,-1)", angle_to(0, 0, -1, -1), 3.926991f},
      {"to (0,1) is atan(1)", angle_to(0, 0, 0, 1), 0.7853982f},
      {"to (0,100)", angle_to(0, 0, 0, 100), 1.5607966f},
      {"to (0,-1)", angle_to(0, 0, 0, -1), 5.4977875f},
      {"diff 0.1->6.2", angle_diff(0.1f, 6.2f), -0.1831856f},
      {"diff 6.2->0.1", angle_diff(6.2f, 0.1f), 0.1831856f},
      {"turn across 0", turn_toward_angle(6.2f, 0.3f, 0.1f), 0.0168142f},
      {"turn small step", turn_toward_angle(1.0f, 1.05f, 0.1f), 1.05f},
      {"turn point", turn_toward_point(0.0f, 0, 0, 0, 10, 0.5f), 0.5f},
  };
  // The pins are given to seven decimals.
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 5e-8f + 1e-7f * std::fabs(c.want)) << c.what;
  // These three are repeated with exact equality, since the tolerance above would let
  // off-by-one-ulp results pass.
  EXPECT_EQ(wrap_angle(two_pi_f), two_pi_f);
  EXPECT_EQ(angle_to(0, 0, -1, 0), pi_f);
  EXPECT_EQ(turn_toward_angle(6.2f, 0.3f, 0.1f), (6.2f + 0.1f) - two_pi_f);
}

// Huge inputs still land in range, and infinity and NaN wrap to 0.
TEST(MathAngles, HugeAndNonFiniteAnglesEnd) {
  EXPECT_LE(wrap_angle(1e30f), two_pi_f);
  EXPECT_GE(wrap_angle(-1e30f), 0.0f);
  EXPECT_EQ(wrap_angle(INFINITY), 0.0f);
  EXPECT_EQ(wrap_angle(NAN), 0.0f);
}

TEST(MathHelpers, SignsClampsCircles) {
  // sign_f returns 0 for a value as small as 5e-7. When the two bounds are given out of order,
  // both clamps return the last argument.
  EXPECT_EQ(sign_f(0.0000005f), 0.0f);
  EXPECT_EQ(sign_f(-3.0f), -1.0f);
  EXPECT_EQ(sign_int(-7), -1);
  EXPECT_EQ(sign_int(0), 0);
  EXPECT_EQ(sign_int(INT32_MIN), -1);
  EXPECT_EQ(clamp_int(5, 3, 1), 1);
  EXPECT_EQ(clamp_f(0.0f, 2.0f, 1.0f), 1.0f);

  // Contact is strict: centres 16 apart with radii 8 and 8 do not touch, and Z counts in the
  // distance. The call with the extra 64 lets a Z gap of 40 still touch.
  EXPECT_EQ(circles_touch(0, 0, 0, 8, 16, 0, 0, 8), 0);
  EXPECT_EQ(circles_touch(0, 0, 0, 8, 15.9f, 0, 0, 8), 1);
  EXPECT_EQ(circles_touch(0, 0, 0, 8, 1, 0, 32, 8), 0);
  EXPECT_EQ(circles_touch(0, 0, 0, -8, 1, 0, 0, -8), 1);  // radius sum taken absolute
  EXPECT_EQ(circles_touch_depth(0, 0, 0, 8, 1, 0, 40, 8, 64), 1);
  EXPECT_FLOAT_EQ(distance(0, 0, 3, 4), 5.0f);

  float a = 0;
  float l = 0;
  vector_to_polar(a, l, -2, 0);
  EXPECT_FLOAT_EQ(a, pi_f);
  EXPECT_FLOAT_EQ(l, 2.0f);
}

TEST(MathHelpers, FloatWrappersRoundTheDoubleResult) {
  EXPECT_EQ(fsin(1.0f), static_cast<float>(std::sin(1.0)));
  EXPECT_EQ(fatan2(1.0f, 2.0f), static_cast<float>(std::atan2(1.0, 2.0)));
  EXPECT_EQ(fpow(2.0f, 0.5f), static_cast<float>(std::pow(2.0, 0.5)));
  // trunc_int rounds toward zero, saturates at the int32 limits, and turns NaN into 0.
  EXPECT_EQ(trunc_int(3e9f), INT32_MAX);
  EXPECT_EQ(trunc_int(-3e9f), INT32_MIN);
  EXPECT_EQ(trunc_int(-2.7f), -2);
  EXPECT_EQ(trunc_int(NAN), 0);
}

TEST(MathCircles, Intersections) {
  circle_intersection r;
  // Radii 5 and 5 at centres 8 apart meet at (4, 3) and (4, -3). Circles too far apart report
  // found 0 but still give the midpoint (4, 0).
  intersect_circles(r, 0, 0, 5, 8, 0, 5);
  EXPECT_EQ(r.found, 1);
  EXPECT_NEAR(r.x_a, 4.0f, 1e-5);
  EXPECT_NEAR(r.y_a, 3.0f, 1e-5);
  EXPECT_NEAR(r.x_b, 4.0f, 1e-5);
  EXPECT_NEAR(r.y_b, -3.0f, 1e-5);

  intersect_circles(r, 0, 0, 1, 8, 0, 1);
  EXPECT_EQ(r.found, 0);
  EXPECT_NEAR(r.x_a, 4.0f, 1e-5);
  EXPECT_NEAR(r.y_a, 0.0f, 1e-5);
  EXPECT_NEAR(r.x_b, 4.0f, 1e-5);
  EXPECT_NEAR(r.y_b, 0.0f, 1e-5);

  intersect_circles(r, 0, 0, 1, 2, 0, 1);  // touching
  EXPECT_EQ(r.found, 1);
  EXPECT_NEAR(r.x_a, 2.0f, 1e-5);

  // Nested and concentric circles stay finite.
  intersect_circles(r, 0, 0, 10, 1, 0, 1);
  EXPECT_TRUE(std::isfinite(r.x_a) && std::isfinite(r.y_a));
  intersect_circles(r, 3, 3, 2, 3, 3, 2);
  EXPECT_TRUE(std::isfinite(r.x_a) && std::isfinite(r.y_b));
}

}  // namespace
