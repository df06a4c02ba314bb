/*
 * Implements the float helpers: saturating truncation, sign and clamp, angle wrapping and
 * direction, turning limited per step, circle contact tests and the meeting points of two circles.
 * Every direction comes out of angle_to through wrap_angle, so it lies in [0, 2 pi]. The turning
 * functions take the signed difference folded once toward [-pi, pi] and clamp it to max_turn.
 */
#include "core/math.h"

#include <algorithm>
#include <climits>

int trunc_int(double x) {
  // NaN is tested first because it fails both bound checks, and casting it to int is undefined.
  if (std::isnan(x)) return 0;
  // Saturates instead of casting out of range; for example, 3e9 gives INT_MAX and -3e9 gives
  // INT_MIN.
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}
int trunc_int(float x) { return trunc_int(static_cast<double>(x)); }

int sign_int(int x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

float sign_f(float x) {
  // Values within 1e-6 of zero count as zero, avoiding 0/0; any other value gives x / |x|, that is
  // +1 or -1.
  if (-0.000001f < x && x < 0.000001f) return 0.0f;
  return x / std::fabs(x);
}

int clamp_int(int lo, int x, int hi) { return std::min(std::max(lo, x), hi); }
float clamp_f(float lo, float x, float hi) { return std::min(std::max(lo, x), hi); }

float wrap_angle(float a) {
  // Step by step as always; only values no behaviour produces (non-finite, or so large
  // that a step would not change them) are reduced another way, so the loop always ends.
  if (!std::isfinite(a)) return 0.0f;
  // fmod keeps the sign of a, so a negative remainder is lifted into range by the first loop
  // below.
  if (std::fabs(a) > 65536.0f) a = static_cast<float>(std::fmod(static_cast<double>(a), 
                                                               static_cast<double>(two_pi_f)));
  while (a < 0.0f) a += two_pi_f;
  while (a > two_pi_f) a -= two_pi_f;
  return a;
}

float angle_to(float x1, float y1, float x2, float y2) {
  double dx = static_cast<double>(x2 - x1);
  if (-0.000001 < dx && dx < 0.000001) dx = 1.0;
  const float dy = y2 - y1;
  // atan alone covers only -pi/2..pi/2. For (0,0)->(-1,1), atan(-1) = -pi/4, and dx < 0 adds pi,
  // giving 3pi/4.
  double a = std::atan(static_cast<double>(dy) / dx);
  if (dx < 0.0) a += static_cast<double>(pi_f);
  // For (0,0)->(1,-1), atan(-1) = -pi/4 gains 2 pi, giving 7pi/4.
  if (dx > 0.0 && dy < 0.0f) a += 2.0 * static_cast<double>(pi_f);
  return wrap_angle(static_cast<float>(a));
}

float angle_diff(float from, float to) {
  float d = to - from;
  // Folds once each way, so inputs in [0, 2 pi] give [-pi, pi]; for example, from 0.1 to 6.2 gives
  // 6.1 - 2 pi, about -0.18.
  if (d > pi_f) d -= two_pi_f;
  if (d < -pi_f) d += two_pi_f;
  return d;
}

float turn_toward_angle(float angle, float target, float max_turn) {
  float d = target - angle;
  if (d > pi_f) d -= two_pi_f;
  if (d < -pi_f) d += two_pi_f;
  // For example, angle 0.1, target 6.2 and max_turn 0.05: d is about -0.18, clamped to -0.05, so
  // the result is 0.05.
  return wrap_angle(angle + std::min(max_turn, std::max(-max_turn, d)));
}

float turn_toward_point(float angle, float x1, float y1, float x2, float y2, float max_turn) {
  return turn_toward_angle(angle, angle_to(x1, y1, x2, y2), max_turn);
}

int circles_touch_depth(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                        float r2, float depth) {
  const float r = std::fabs(r1 + r2);
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  // Strictly closer than the summed radii in x and y, and less than `depth` apart in z; touching
  // exactly gives 0.
  return (r * r > dx * dx + dy * dy && std::fabs(z1 - z2) < depth) ? 1 : 0;
}

int circles_touch(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                  float r2) {
  return circles_touch_depth(x1, y1, z1, r1, x2, y2, z2, r2, 32.0f);
}

float distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return fsqrt(dx * dx + dy * dy);
}

void angle_and_distance(float& angle, float& dist, float x1, float y1, float x2, float y2) {
  angle = angle_to(x1, y1, x2, y2);
  dist = distance(x1, y1, x2, y2);
}

void vector_to_polar(float& angle, float& length, float x, float y) {
  angle = angle_to(0.0f, 0.0f, x, y);
  length = fsqrt(x * x + y * y);
}

void intersect_circles(circle_intersection& result, float x1, float y1, float r1, float x2,
                       float y2, float r2) {
  result.clear();
  const float base = angle_to(x1, y1, x2, y2);
  const float d = distance(x1, y1, x2, y2);
  const float r = r1 + r2;
  float a;
  float h;
  // Apart: found stays 0, and with h 0 both points fall at d/2 along the line of centres.
  if (d > r) {
    result.found = 0;
    a = d / 2.0f;
    h = 0.0f;
  } else if (d == r) {
    result.found = 1;
    a = d;
    h = 0.0f;
  } else {
    result.found = 1;
    // Nested or concentric circles have no real meeting point; keep the points finite
    // (on the line of centres) instead of handing NaN to the caller.
    a = d > 0.0f ? (r1 * r1 - r2 * r2 + d * d) / (2.0f * d) : 0.0f;
    const float h2 = r1 * r1 - a * a;
    h = h2 > 0.0f ? fsqrt(h2) : 0.0f;
  }
  // (a, h) is turned to polar form, and the points sit at base +- t. In the example, t = atan(3/4)
  // and len is 5, giving (4,3) and (4,-3).
  const float t = angle_to(0.0f, 0.0f, a, h);
  const float len = fsqrt(a * a + h * h);
  const float pa = wrap_angle(base + t);
  const float pb = wrap_angle(base - t);
  result.x_a = x1 + fcos(pa) * len;
  result.y_a = y1 + fsin(pa) * len;
  result.x_b = x1 + fcos(pb) * len;
  result.y_b = y1 + fsin(pb) * len;
}
