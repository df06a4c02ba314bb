// The stage-5 mid-boss and boss sheets, each cell painted as the part it is: the walker's
// long carapace with its two head guns, tail segments and stinger, arm and leg struts and
// the claw; the second mid-boss's core hull, rear hull, side wings and turrets; the third
// mid-boss's horned body, hanging pods, swinging guns and arms; the boss's bare core, breast
// with its heart, missile pod, waist, hip, shoulders, arm and leg struts, hands, and the glow
// of its charging shot. Each sheet its own palette; no writing.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr double PI = 3.14159265358979323846;
using pts = std::vector<std::pair<double, double>>;

struct part_palette {
  uint32_t armour, dark, lite, glow, metal, outline;
};
// The walker: bone and bronze, amber eyes.
part_palette walker_palette() {
  return {hsv(0.09, 0.45, 0.7), hsv(0.08, 0.6, 0.3), hsv(0.11, 0.25, 0.97),
          hsv(0.12, 0.9, 1.0),  hsv(0.08, 0.12, 0.5), rgb(26, 18, 10)};
}
// The second mid-boss: sickly green plate, magenta lights.
part_palette hull_palette() {
  return {hsv(0.26, 0.5, 0.55), hsv(0.28, 0.6, 0.24), hsv(0.22, 0.3, 0.92),
          hsv(0.9, 0.75, 1.0),  hsv(0.3, 0.1, 0.5),  rgb(12, 22, 12)};
}
// The third mid-boss: dark violet iron, red-hot muzzles.
part_palette baal_palette() {
  return {hsv(0.8, 0.4, 0.5), hsv(0.8, 0.55, 0.22), hsv(0.78, 0.25, 0.9),
          hsv(0.02, 0.9, 1.0), hsv(0.75, 0.1, 0.5), rgb(20, 12, 24)};
}
// The boss: ivory and gold over crimson lights.
part_palette boss_palette() {
  return {hsv(0.12, 0.3, 0.82), hsv(0.1, 0.55, 0.36), hsv(0.13, 0.12, 1.0),
          hsv(0.98, 0.85, 1.0), hsv(0.12, 0.55, 0.75), rgb(30, 20, 12)};
}

rect box(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

// Points given in the cell's fractions (0..1 across and down) to picture points.
pts frac(const cells::cell_rect& c, const pts& p) {
  pts out;
  for (auto [x, y] : p) out.push_back({c.x + x * c.w, c.y + y * c.h});
  return out;
}
pts scaled(const pts& p, double cx, double cy, double k) {
  pts out;
  for (auto [x, y] : p) out.push_back({cx + (x - cx) * k, cy + (y - cy) * k});
  return out;
}
std::pair<double, double> centroid(const pts& p) {
  double x = 0, y = 0;
  for (auto [px, py] : p) x += px, y += py;
  return {x / double(p.size()), y / double(p.size())};
}

// A convex plate: dark outline, shaded rim, armour, and a light upper face.
void plate(image& im, const pts& shape, const part_palette& p, rect clip) {
  const auto [cx, cy] = centroid(shape);
  fill_polygon(im, shape, p.outline, clip);
  fill_polygon(im, scaled(shape, cx, cy, 0.93), p.dark, clip);
  fill_polygon(im, scaled(shape, cx, cy, 0.85), p.armour, clip);
  double top = cy;
  for (auto [x, y] : shape) top = std::min(top, y);
  fill_polygon(im, scaled(shape, cx, cy - 0.3 * (cy - top), 0.45), mix(p.armour, p.lite, 0.55), clip);
}

// A round joint or socket.
void joint(image& im, double x, double y, double r, const part_palette& p, rect clip) {
  fill_circle(im, x, y, r, p.outline, clip);
  fill_circle(im, x, y, r * 0.85, p.metal, clip);
  fill_circle(im, x - r * 0.2, y - r * 0.2, r * 0.4, mix(p.metal, 0xffffff, 0.5), clip);
}

// A glowing light: rings from the rim colour to a near-white centre.
void light(image& im, double x, double y, double r, uint32_t rim, rect clip) {
  fill_circle(im, x, y, r * 1.2, rgb(30, 10, 10), clip);
  for (int k = 0; k < 5; ++k) fill_circle(im, x, y, r * (1.0 - 0.18 * k), mix(rim, 0xfff8e8, 0.2 * k), clip);
}

// A gun barrel pointing down from y0 to y1 (y1 > y0), its muzzle lit.
void barrel_down(image& im, double x, double y0, double y1, double half, const part_palette& p, rect clip) {
  fill_rect(im, {int(x - half - 1), int(y0), int(2 * half + 2), int(y1 - y0)}, p.outline, clip);
  fill_gradient(im, {int(x - half), int(y0), int(2 * half), int(y1 - y0) - 1}, mix(p.metal, 0xffffff, 0.3),
                p.metal, clip);
  fill_rect(im, {int(x - half), int(y1) - 5, int(2 * half), 4}, p.glow, clip);
}

// Thin seams across a part.
void seams(image& im, const cells::cell_rect& c, double x0, double x1, double y0, double y1, int n,
           uint32_t col, rect clip) {
  for (int k = 1; k <= n; ++k) {
    const double y = c.y + c.h * (y0 + (y1 - y0) * k / (n + 1));
    fill_rect(im, {int(c.x + c.w * x0), int(y), int(c.w * (x1 - x0)), 2}, col, clip);
  }
}

// ---- Part painters ----

// A long strut (upper arm, forearm, thigh, shin) from a joint at the top to one at the
// bottom, tapering, with a ridge down its face.
void paint_strut(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double w = c.w, h = c.h, cx = c.x + w / 2;
  const double r_top = std::min(w * 0.3, h * 0.14), r_bot = r_top * 0.75;
  const pts shaft{{cx - w * 0.3, c.y + r_top}, {cx + w * 0.3, c.y + r_top}, {cx + w * 0.2, c.y + h - r_bot},
                  {cx - w * 0.2, c.y + h - r_bot}};
  plate(im, shaft, p, cl);
  fill_rect(im, {int(cx - 2), int(c.y + r_top * 1.5), 4, int(h - 2.5 * r_top - r_bot)}, p.lite, cl);
  seams(im, c, 0.3, 0.7, 0.15, 0.85, 3, p.dark, cl);
  joint(im, cx, c.y + r_top + 2, r_top, p, cl);
  joint(im, cx, c.y + h - r_bot - 2, r_bot, p, cl);
}

// A claw or hand: a wrist joint at the top and fingers pointing down.
void paint_claw(image& im, const cells::cell_rect& c, const part_palette& p, int fingers) {
  const rect cl = box(c);
  const double w = c.w, h = c.h, cx = c.x + w / 2;
  plate(im, frac(c, {{0.15, 0.2}, {0.85, 0.2}, {0.9, 0.5}, {0.1, 0.5}}), p, cl);
  for (int k = 0; k < fingers; ++k) {
    const double fx = fingers == 1 ? 0.5 : 0.2 + 0.6 * k / (fingers - 1);
    const double lean = (fx - 0.5) * 0.3;
    plate(im, frac(c, {{fx - 0.1, 0.45}, {fx + 0.1, 0.45}, {fx + 0.04 + lean, 0.9}, {fx + lean, 0.98},
                       {fx - 0.04 + lean, 0.9}}),
          p, cl);
  }
  joint(im, cx, c.y + h * 0.12, std::min(w, h) * 0.12, p, cl);
  light(im, cx, c.y + h * 0.35, std::min(w, h) * 0.07, p.glow, cl);
}

// The walker's body, head down: a long segmented carapace, amber eyes and the two laser
// guns under the head.
void paint_walker_body(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double w = c.w, h = c.h, cx = c.x + w / 2;
  plate(im, frac(c, {{0.3, 0.02}, {0.7, 0.02}, {0.92, 0.25}, {0.96, 0.55}, {0.8, 0.8}, {0.2, 0.8},
                     {0.04, 0.55}, {0.08, 0.25}}),
        p, cl);
  for (int k = 0; k < 5; ++k) {  // the carapace's overlapping bands
    const double y = 0.1 + 0.12 * k;
    fill_polygon(im, frac(c, {{0.16, y}, {0.84, y}, {0.8, y + 0.03}, {0.2, y + 0.03}}), p.dark, cl);
  }
  fill_rect(im, {int(cx - 3), int(c.y + h * 0.05), 6, int(h * 0.7)}, p.lite, cl);
  plate(im, frac(c, {{0.25, 0.72}, {0.75, 0.72}, {0.68, 0.93}, {0.32, 0.93}}), p, cl);  // the head
  light(im, cx - w * 0.1, c.y + h * 0.8, w * 0.04, p.glow, cl);
  light(im, cx + w * 0.1, c.y + h * 0.8, w * 0.04, p.glow, cl);
  barrel_down(im, cx - w * 0.16, c.y + h * 0.84, c.y + h * 0.99, w * 0.03, p, cl);
  barrel_down(im, cx + w * 0.16, c.y + h * 0.84, c.y + h * 0.99, w * 0.03, p, cl);
  for (int s = -1; s <= 1; s += 2)  // hip sockets along the sides
    for (int k = 0; k < 4; ++k) joint(im, cx + s * w * 0.36, c.y + h * (0.25 + 0.13 * k), w * 0.05, p, cl);
}

// A tail segment: a ribbed ring plate seen from above.
void paint_tail_segment(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  plate(im, frac(c, {{0.1, 0.2}, {0.3, 0.06}, {0.7, 0.06}, {0.9, 0.2}, {0.94, 0.6}, {0.7, 0.94}, {0.3, 0.94},
                     {0.06, 0.6}}),
        p, cl);
  seams(im, c, 0.2, 0.8, 0.2, 0.8, 2, p.dark, cl);
  joint(im, c.x + c.w / 2.0, c.y + c.h / 2.0, std::min(c.w, c.h) * 0.12, p, cl);
}

// The stinger: a barbed point, down, its tip glowing.
void paint_stinger(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  plate(im, frac(c, {{0.2, 0.05}, {0.8, 0.05}, {0.75, 0.5}, {0.5, 0.97}, {0.25, 0.5}}), p, cl);
  for (int s = -1; s <= 1; s += 2)
    plate(im, frac(c, {{0.5 + s * 0.22, 0.3}, {0.5 + s * 0.42, 0.5}, {0.5 + s * 0.2, 0.48}}), p, cl);
  light(im, c.x + c.w * 0.5, c.y + c.h * 0.72, std::min(c.w, c.h) * 0.07, p.glow, cl);
}

// A round armoured core hull with a big eye and vents.
void paint_core_hull(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  pts oct;
  for (int k = 0; k < 8; ++k) {
    const double a = PI / 8 + k * PI / 4;
    oct.push_back({cx + std::cos(a) * m * 0.47, cy + std::sin(a) * m * 0.47});
  }
  plate(im, oct, p, cl);
  for (int k = 0; k < 8; ++k) {
    const double a = k * PI / 4;
    fill_circle(im, cx + std::cos(a) * m * 0.33, cy + std::sin(a) * m * 0.33, m * 0.035, p.dark, cl);
  }
  fill_circle(im, cx, cy, m * 0.2, p.outline, cl);
  light(im, cx, cy, m * 0.16, p.glow, cl);
}

// The rear hull: a long block with three exhausts at its back (the top).
void paint_rear_hull(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  plate(im, frac(c, {{0.2, 0.04}, {0.8, 0.04}, {0.92, 0.3}, {0.8, 0.96}, {0.2, 0.96}, {0.08, 0.3}}), p, cl);
  seams(im, c, 0.22, 0.78, 0.3, 0.9, 4, p.dark, cl);
  for (int k = 0; k < 3; ++k) {
    const double x = c.x + c.w * (0.3 + 0.2 * k), y = c.y + c.h * 0.12;
    fill_circle(im, x, y, c.w * 0.08, p.outline, cl);
    fill_circle(im, x, y, c.w * 0.055, p.glow, cl);
  }
}

// A side wing: a swept plate reaching out to the right, gun ports along its front edge.
void paint_side_wing(image& im, const cells::cell_rect& c, const part_palette& p, bool outer) {
  const rect cl = box(c);
  const pts wing = outer ? pts{{0.04, 0.1}, {0.5, 0.04}, {0.96, 0.4}, {0.9, 0.9}, {0.04, 0.7}}
                         : pts{{0.04, 0.25}, {0.6, 0.06}, {0.96, 0.3}, {0.96, 0.75}, {0.5, 0.94}, {0.04, 0.75}};
  plate(im, frac(c, wing), p, cl);
  for (int k = 0; k < 4; ++k)  // ribs
    fill_polygon(im, frac(c, {{0.15 + 0.2 * k, 0.2}, {0.18 + 0.2 * k, 0.2}, {0.18 + 0.2 * k, 0.72},
                              {0.15 + 0.2 * k, 0.72}}),
                 p.dark, cl);
  for (int k = 0; k < 3; ++k)
    light(im, c.x + c.w * (0.3 + 0.22 * k), c.y + c.h * 0.78, std::min(c.w, c.h) * 0.04, p.glow, cl);
  joint(im, c.x + c.w * 0.1, c.y + c.h * 0.5, std::min(c.w, c.h) * 0.08, p, cl);
}

// A tall turret: a round base and one long barrel down.
void paint_turret(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, r = c.w * 0.45;
  barrel_down(im, cx, c.y + r, c.y + c.h - 2, c.w * 0.14, p, cl);
  fill_circle(im, cx, c.y + r + 2, r, p.outline, cl);
  fill_circle(im, cx, c.y + r + 2, r * 0.85, p.armour, cl);
  light(im, cx, c.y + r + 2, r * 0.35, p.glow, cl);
}

// The third mid-boss's body: a heavy horned hull with two muzzles low down.
void paint_horned_body(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, m = std::min(c.w, c.h);
  for (int s = -1; s <= 1; s += 2)  // horns
    plate(im, frac(c, {{0.5 + s * 0.2, 0.3}, {0.5 + s * 0.46, 0.02}, {0.5 + s * 0.36, 0.4}}), p, cl);
  plate(im, frac(c, {{0.25, 0.12}, {0.75, 0.12}, {0.92, 0.45}, {0.75, 0.92}, {0.25, 0.92}, {0.08, 0.45}}), p, cl);
  seams(im, c, 0.25, 0.75, 0.2, 0.6, 2, p.dark, cl);
  fill_circle(im, cx, c.y + c.h * 0.45, m * 0.12, p.outline, cl);
  light(im, cx, c.y + c.h * 0.45, m * 0.09, hsv(0.0, 0.8, 1.0), cl);
  for (int s = -1; s <= 1; s += 2) {
    fill_circle(im, cx + s * c.w * 0.2, c.y + c.h * 0.78, m * 0.09, p.outline, cl);
    light(im, cx + s * c.w * 0.2, c.y + c.h * 0.78, m * 0.06, p.glow, cl);
  }
}

// A hanging pod: a ring at its top where the chain holds it, hooks for the guns below.
void paint_hanging_pod(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, m = std::min(c.w, c.h);
  fill_circle(im, cx, c.y + c.h * 0.1, m * 0.09, p.outline, cl);
  fill_circle(im, cx, c.y + c.h * 0.1, m * 0.05, p.dark, cl);  // the ring's eye
  plate(im, frac(c, {{0.3, 0.18}, {0.7, 0.18}, {0.9, 0.5}, {0.7, 0.9}, {0.3, 0.9}, {0.1, 0.5}}), p, cl);
  seams(im, c, 0.25, 0.75, 0.3, 0.8, 3, p.dark, cl);
  for (int s = -1; s <= 1; s += 2) joint(im, cx + s * c.w * 0.32, c.y + c.h * 0.62, m * 0.06, p, cl);
  joint(im, cx, c.y + c.h * 0.86, m * 0.06, p, cl);
  light(im, cx, c.y + c.h * 0.5, m * 0.08, p.glow, cl);
}

// A swinging gun: a housing on its pivot (the top) and a thick barrel down.
void paint_swing_gun(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, m = std::min(c.w, c.h);
  barrel_down(im, cx, c.y + c.h * 0.45, c.y + c.h * 0.97, c.w * 0.07, p, cl);
  plate(im, frac(c, {{0.25, 0.08}, {0.75, 0.08}, {0.85, 0.35}, {0.7, 0.6}, {0.3, 0.6}, {0.15, 0.35}}), p, cl);
  joint(im, cx, c.y + c.h * 0.15, m * 0.08, p, cl);
  light(im, cx, c.y + c.h * 0.4, m * 0.06, p.glow, cl);
}

// A chain arm across the cell: links from the shoulder (left) to a claw (right).
void paint_chain_arm(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  for (int k = 0; k < 6; ++k) {
    const double x = c.x + c.w * (0.1 + 0.12 * k);
    fill_circle(im, x, cy, m * 0.13, p.outline, cl);
    fill_circle(im, x, cy, m * 0.1, p.metal, cl);
    fill_circle(im, x, cy, m * 0.05, p.dark, cl);
  }
  plate(im, frac(c, {{0.76, 0.2}, {0.96, 0.35}, {0.96, 0.65}, {0.76, 0.8}, {0.7, 0.5}}), p, cl);
  light(im, c.x + c.w * 0.85, cy, m * 0.06, p.glow, cl);
  joint(im, c.x + c.w * 0.06, cy, m * 0.12, p, cl);
}

// A small arm: a fist-like block on a joint.
void paint_small_arm(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  plate(im, frac(c, {{0.2, 0.25}, {0.8, 0.25}, {0.9, 0.7}, {0.5, 0.95}, {0.1, 0.7}}), p, cl);
  joint(im, c.x + c.w / 2.0, c.y + c.h * 0.2, std::min(c.w, c.h) * 0.14, p, cl);
  light(im, c.x + c.w / 2.0, c.y + c.h * 0.62, std::min(c.w, c.h) * 0.07, p.glow, cl);
}

// The boss's bare body: a compact armoured core with a crown of fins.
void paint_bare_core(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  for (int k = -2; k <= 2; ++k)
    plate(im, frac(c, {{0.5 + 0.12 * k - 0.04, 0.3}, {0.5 + 0.16 * k, 0.04}, {0.5 + 0.12 * k + 0.04, 0.3}}), p, cl);
  plate(im, frac(c, {{0.2, 0.25}, {0.8, 0.25}, {0.94, 0.6}, {0.7, 0.95}, {0.3, 0.95}, {0.06, 0.6}}), p, cl);
  fill_circle(im, cx, cy + c.h * 0.1, m * 0.2, p.outline, cl);
  light(im, cx, cy + c.h * 0.1, m * 0.16, p.glow, cl);
}

// The breast: a broad chest plate with the heart that carries the boss gauge.
void paint_breast(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, m = std::min(c.w, c.h);
  plate(im, frac(c, {{0.1, 0.15}, {0.35, 0.05}, {0.65, 0.05}, {0.9, 0.15}, {0.95, 0.55}, {0.6, 0.95}, {0.4, 0.95},
                     {0.05, 0.55}}),
        p, cl);
  for (int s = -1; s <= 1; s += 2)  // ribs
    for (int k = 0; k < 3; ++k)
      fill_polygon(im, frac(c, {{0.5 + s * 0.14, 0.3 + 0.15 * k}, {0.5 + s * 0.4, 0.24 + 0.15 * k},
                                {0.5 + s * 0.4, 0.28 + 0.15 * k}, {0.5 + s * 0.14, 0.34 + 0.15 * k}}),
                   p.dark, cl);
  fill_circle(im, cx, c.y + c.h * 0.45, m * 0.16, p.outline, cl);
  light(im, cx, c.y + c.h * 0.45, m * 0.13, p.glow, cl);
}

// The missile pod: a box of launch tubes, missile noses showing.
void paint_missile_pod(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  plate(im, frac(c, {{0.1, 0.1}, {0.9, 0.1}, {0.95, 0.9}, {0.05, 0.9}}), p, cl);
  const double m = std::min(c.w, c.h);
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 4; ++k) {
      const double x = c.x + c.w * (0.22 + 0.19 * k), y = c.y + c.h * (0.35 + 0.3 * j);
      fill_circle(im, x, y, m * 0.1, p.outline, cl);
      fill_circle(im, x, y, m * 0.065, mix(p.glow, 0xffffff, 0.3), cl);
    }
}

// The waist or the hip: a wide belt plate with a socket at each side.
void paint_belt(image& im, const cells::cell_rect& c, const part_palette& p, bool hip) {
  const rect cl = box(c);
  const pts shape = hip ? pts{{0.05, 0.2}, {0.95, 0.2}, {0.8, 0.85}, {0.5, 0.97}, {0.2, 0.85}}
                        : pts{{0.15, 0.15}, {0.85, 0.15}, {0.95, 0.5}, {0.85, 0.85}, {0.15, 0.85}, {0.05, 0.5}};
  plate(im, frac(c, shape), p, cl);
  seams(im, c, 0.2, 0.8, 0.25, 0.75, 2, p.dark, cl);
  const double m = std::min(c.w, c.h);
  for (int s = -1; s <= 1; s += 2) joint(im, c.x + c.w * (0.5 + s * 0.3), c.y + c.h * 0.45, m * 0.1, p, cl);
  light(im, c.x + c.w / 2.0, c.y + c.h * 0.5, m * 0.06, p.glow, cl);
}

// A shoulder: a round pauldron with spikes.
void paint_shoulder(image& im, const cells::cell_rect& c, const part_palette& p) {
  const rect cl = box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  for (int k = 0; k < 3; ++k) {
    const double a = -PI / 2 + (k - 1) * 0.6;
    plate(im, {{cx + std::cos(a - 0.2) * m * 0.3, cy + std::sin(a - 0.2) * m * 0.3},
               {cx + std::cos(a) * m * 0.49, cy + std::sin(a) * m * 0.49},
               {cx + std::cos(a + 0.2) * m * 0.3, cy + std::sin(a + 0.2) * m * 0.3}},
          p, cl);
  }
  fill_circle(im, cx, cy, m * 0.36, p.outline, cl);
  fill_circle(im, cx, cy, m * 0.33, p.dark, cl);
  fill_circle(im, cx, cy - m * 0.03, m * 0.29, p.armour, cl);
  fill_circle(im, cx - m * 0.08, cy - m * 0.1, m * 0.12, mix(p.armour, p.lite, 0.6), cl);
  light(im, cx, cy + m * 0.08, m * 0.06, p.glow, cl);
}

// The charge glow of the boss's big shot: a soft hot burst, bright to the rim, for adding.
void paint_charge_glow(image& im, const cells::cell_rect& c, const part_palette& p) {
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = std::min(c.w, c.h) * 0.48;
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
      if (d >= 1.0) continue;
      im.put(x, y, d < 0.5 ? mix(0xfff8f0, p.glow, d * 2) : mix(p.glow, rgb(40, 8, 8), (d - 0.5) * 2));
    }
}

// ---- The sheets ----

enum class part {
  walker_body, tail_segment, stinger, strut, claw, core_hull, rear_hull, side_wing, outer_wing,
  turret, horned_body, hanging_pod, swing_gun, small_arm, chain_arm, bare_core, breast,
  missile_pod, waist, hip, shoulder, hand, charge_glow,
};

struct part_cell {
  int row;
  int column;  // -1: every column of the row
  part kind;
};

constexpr part_cell MIDBOSS_01_PARTS[] = {
    {0, -1, part::walker_body}, {1, 0, part::tail_segment}, {1, 1, part::stinger},
    {2, -1, part::strut},       {3, -1, part::strut},       {4, -1, part::claw},
    {5, -1, part::strut},       {6, -1, part::strut},
    // the second mid-boss shares the sheet
    {10, -1, part::core_hull},  {11, -1, part::rear_hull},  {12, -1, part::side_wing},
    {13, -1, part::outer_wing}, {14, -1, part::turret},
};
constexpr part_cell BAAL_PARTS[] = {
    {0, -1, part::horned_body}, {1, -1, part::hanging_pod}, {2, -1, part::hanging_pod},
    {3, -1, part::swing_gun},   {4, -1, part::small_arm},   {5, -1, part::chain_arm},
};
constexpr part_cell BOSS_PARTS[] = {
    {0, -1, part::bare_core}, {1, -1, part::breast},   {2, -1, part::missile_pod}, {3, -1, part::waist},
    {4, -1, part::hip},       {5, -1, part::shoulder}, {6, -1, part::strut},       {7, -1, part::hand},
    {8, -1, part::strut},     {9, -1, part::strut},    {10, -1, part::strut},      {11, -1, part::charge_glow},
};

void paint_part(image& im, const cells::cell_rect& c, part k, const part_palette& p) {
  switch (k) {
    case part::walker_body: paint_walker_body(im, c, p); break;
    case part::tail_segment: paint_tail_segment(im, c, p); break;
    case part::stinger: paint_stinger(im, c, p); break;
    case part::strut: paint_strut(im, c, p); break;
    case part::claw: paint_claw(im, c, p, 2); break;
    case part::core_hull: paint_core_hull(im, c, p); break;
    case part::rear_hull: paint_rear_hull(im, c, p); break;
    case part::side_wing: paint_side_wing(im, c, p, false); break;
    case part::outer_wing: paint_side_wing(im, c, p, true); break;
    case part::turret: paint_turret(im, c, p); break;
    case part::horned_body: paint_horned_body(im, c, p); break;
    case part::hanging_pod: paint_hanging_pod(im, c, p); break;
    case part::swing_gun: paint_swing_gun(im, c, p); break;
    case part::small_arm: paint_small_arm(im, c, p); break;
    case part::chain_arm: paint_chain_arm(im, c, p); break;
    case part::bare_core: paint_bare_core(im, c, p); break;
    case part::breast: paint_breast(im, c, p); break;
    case part::missile_pod: paint_missile_pod(im, c, p); break;
    case part::waist: paint_belt(im, c, p, false); break;
    case part::hip: paint_belt(im, c, p, true); break;
    case part::shoulder: paint_shoulder(im, c, p); break;
    case part::hand: paint_claw(im, c, p, 3); break;
    case part::charge_glow: paint_charge_glow(im, c, p); break;
  }
}

template <size_t N>
void write_parts_sheet(const cells::sheet_layout& l, const part_cell (&parts)[N],
                       part_palette (*palette_of_row)(int row)) {
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    im.clear(c.x, c.y, c.w, c.h);
    for (const part_cell& pc : parts)
      if (pc.row == c.row && (pc.column < 0 || pc.column == c.column)) {
        paint_part(im, c, pc.kind, palette_of_row(c.row));
        break;
      }
    if (labels_on())
      draw_cell_label(im, {c.x, c.y, c.w, c.h}, std::to_string(c.row) + "," + std::to_string(c.column));
  }
  write_bmp(l.path, im);
}

}  // namespace

void write_stage5_sheets() {
  // Rows 10 and up of the first sheet belong to the second mid-boss, in its own colours.
  write_parts_sheet(cells::teki_st_05_midboss_01_sheet, MIDBOSS_01_PARTS,
                    [](int row) { return row >= 10 ? hull_palette() : walker_palette(); });
  write_parts_sheet(cells::teki_st_05_midboss_baal_sheet, BAAL_PARTS, [](int) { return baal_palette(); });
  write_parts_sheet(cells::teki_st_05_boss_sheet, BOSS_PARTS, [](int) { return boss_palette(); });
}

}  // namespace gen
