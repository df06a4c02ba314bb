// Float math of the game. Every behaviour steers, aims and tests hits through these;
// replays depend on bit-identical results, so each transcendental call goes through
// the double-precision function and is rounded to float here, and nowhere else.
#pragma once
#include <cmath>
#include <cstdint>

// Program constants, written as the float values the game has always used.
constexpr float pi_f = 3.1415927f;
constexpr float two_pi_f = 6.2831855f;            // 2 * pi_f, exact in float
constexpr float view_focal = 1.7320509f;          // 1 / tan 30 degrees
constexpr float screen_depth = 1623.5383f;        // view_focal * 360 + 1000

// Float wrappers: double function, result rounded to float.
inline float fsin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float fcos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float ftan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float fatan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float fatan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float fasin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float fexp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
inline float fpow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float fsqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float fabs_f(float x) { return std::fabs(x); }

// Float to int, truncated toward zero; outside the int range it saturates (NaN gives 0).
int trunc_int(float x);
int trunc_int(double x);

int sign_int(int x);
float sign_f(float x);
// min(max(lo, x), hi): when lo > hi the result is hi.
int clamp_int(int lo, int x, int hi);
float clamp_f(float lo, float x, float hi);

// Into [0, 2 pi], both ends kept.
float wrap_angle(float a);
// Direction from point 1 to point 2. A point straight above or below (|dx| < 1e-6)
// is taken as dx = 1: (0,0)->(0,1) gives pi/4, not pi/2.
float angle_to(float x1, float y1, float x2, float y2);
float angle_diff(float from, float to);
float turn_toward_angle(float angle, float target, float max_turn);
float turn_toward_point(float angle, float x1, float y1, float x2, float y2, float max_turn);

int circles_touch(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                  float r2);
int circles_touch_depth(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                        float r2, float depth);
float distance(float x1, float y1, float x2, float y2);
void angle_and_distance(float& angle, float& dist, float x1, float y1, float x2, float y2);
void vector_to_polar(float& angle, float& length, float x, float y);

struct circle_intersection {
  float x_a = 0.0f;
  float x_b = 0.0f;
  float y_a = 0.0f;
  float y_b = 0.0f;
  uint8_t found = 0;
  void clear() { *this = circle_intersection{}; }
};
void intersect_circles(circle_intersection& result, float x1, float y1, float r1, float x2,
                       float y2, float r2);
