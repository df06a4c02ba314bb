// One painter per cell role, so a player reads the screen at a glance: the player's craft in
// cool colours nose-up, enemies nose-down in their family's warm palette, enemy bullets
// small with a light core and a warm rim, the player's shots cyan, items that look like
// coins, hearts, medals and boxes, soft radial bursts for the additive effects.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

// Set through set_labels; when on, paint_cell_role writes each cell's row,column over its picture.
bool g_labels = false;

constexpr double PI = 3.14159265358979323846;

using pts = std::vector<std::pair<double, double>>;

// Mixes the coordinates and the seed into well-spread bits, so nearby lattice points and seeds
// give unrelated values.
uint32_t hash3(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9e3779b9u ^ uint32_t(x) * 0x85ebca6bu ^ uint32_t(y) * 0xc2b2ae35u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// The low 24 bits divided by 2^24, giving a value in [0, 1).
double unit(uint32_t h) { return (h & 0xffffff) / double(0x1000000); }

rect cell_box(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

// Scales the points about (cx, cy): the same shape a little larger makes its outline.
pts grown(const pts& p, double cx, double cy, double k) {
  pts out;
  for (auto [x, y] : p) out.push_back({cx + (x - cx) * k, cy + (y - cy) * k});
  return out;
}

// A soft radial burst for additive drawing: `inner` at the centre through `outer` to dark at
// the edge; `lumps` wobbles the edge by angle.
void radial(image& im, double cx, double cy, double r, uint32_t inner, uint32_t outer, rect clip,
            double lumps = 0.0, uint32_t seed = 0, double power = 1.0) {
  // The pixel box round the disc, clipped to the clip rectangle.
  const int x0 = std::max(clip.x, int(cx - r - 1)), x1 = std::min(clip.x + clip.w, int(cx + r + 2));
  const int y0 = std::max(clip.y, int(cy - r - 1)), y1 = std::min(clip.y + clip.h, int(cy + r + 2));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double rr = r;
      if (lumps > 0) {
        // The direction is mapped onto a circle of radius 3 around (5, 5) in noise space, so the
        // radius changes smoothly with angle and meets itself again all the way round.
        const double a = std::atan2(dy, dx);
        rr *= 1.0 - lumps * value_noise(std::cos(a) * 3 + 5, std::sin(a) * 3 + 5, seed);
      }
      const double d = std::sqrt(dx * dx + dy * dy) / rr;
      if (d >= 1.0) continue;
      // power below 1 pushes the colour bands outward, giving a fuller burst.
      const double t = std::pow(d, power);
      // Bright to the rim: effects drawn with plain alpha would show a dark edge as a ring.
      const uint32_t c = t < 0.5 ? mix(inner, outer, t * 2) : mix(outer, 0x000000, (t - 0.5) * 0.7);
      // Pure black results are skipped, so they leave the pixel transparent or as drawn.
      if (c != 0) im.put(x, y, c);
    }
}

void ring(image& im, double cx, double cy, double r0, double r1, uint32_t c, rect clip) {
  const int x0 = std::max(clip.x, int(cx - r1 - 1)), x1 = std::min(clip.x + clip.w, int(cx + r1 + 2));
  const int y0 = std::max(clip.y, int(cy - r1 - 1)), y1 = std::min(clip.y + clip.h, int(cy + r1 + 2));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Both radii are inclusive, so r0 == r1 still draws a thin ring.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      if (d >= r0 && d <= r1) im.put(x, y, c);
    }
}

void rounded_rect(image& im, rect r, double rad, uint32_t c, rect clip) {
  // Two crossing rectangles cover all but the corners, and four circles of radius rad round them
  // off. The rectangles use rad cut to an integer.
  fill_rect(im, {r.x + int(rad), r.y, r.w - 2 * int(rad), r.h}, c, clip);
  fill_rect(im, {r.x, r.y + int(rad), r.w, r.h - 2 * int(rad)}, c, clip);
  fill_circle(im, r.x + rad, r.y + rad, rad, c, clip);
  fill_circle(im, r.x + r.w - rad, r.y + rad, rad, c, clip);
  fill_circle(im, r.x + rad, r.y + r.h - rad, rad, c, clip);
  fill_circle(im, r.x + r.w - rad, r.y + r.h - rad, rad, c, clip);
}

// ---- Craft ----

// The player's fighter, nose up; columns bank from hard left (0) through level to right.
void paint_player(image& im, const cells::cell_rect& c, int columns) {
  const rect cell = cell_box(c);
  const double w = c.w, h = c.h, cx = c.x + w / 2, top = c.y + h * 0.1, bottom = c.y + h * 0.9;
  // With 9 columns mid is 4: column 0 gives bank -1, column 4 flies level and column 8 gives +1. A
  // single column is always level.
  const double mid = columns > 1 ? (columns - 1) / 2.0 : 0.0;
  const double bank = mid > 0 ? (c.column - mid) / mid : 0.0;  // -1 .. 1
  // The wing on the side being banked toward shrinks to as little as 65% of its span.
  const double lw = w * 0.42 * (1.0 - 0.35 * std::max(0.0, -bank));
  const double rw = w * 0.42 * (1.0 - 0.35 * std::max(0.0, bank));
  const double wy = c.y + h * 0.58;
  // Each wing convex on its own, so the fill stays exact.
  const pts lwing{{cx, c.y + h * 0.32}, {cx, wy + h * 0.12}, {cx - lw, wy + h * 0.2}, {cx - lw, wy + h * 0.12}};
  const pts rwing{{cx, c.y + h * 0.32}, {cx + rw, wy + h * 0.12}, {cx + rw, wy + h * 0.2}, {cx, wy + h * 0.12}};
  const pts body{{cx, top}, {cx + w * 0.09, c.y + h * 0.4}, {cx + w * 0.08, bottom},
                 {cx - w * 0.08, bottom}, {cx - w * 0.09, c.y + h * 0.4}};
  const double oy = c.y + h / 2;
  // The grown copies are drawn first in dark blue and the real shapes over them, which leaves an
  // outline; each later fill covers the earlier ones.
  for (const pts* p : {&lwing, &rwing, &body}) fill_polygon(im, grown(*p, cx, oy, 1.05), 0x102040, cell);
  // Engine flames below the tail.
  radial(im, cx - w * 0.04, bottom + h * 0.03, w * 0.06, 0xffffe0, 0xff9020, cell);
  radial(im, cx + w * 0.04, bottom + h * 0.03, w * 0.06, 0xffffe0, 0xff9020, cell);
  fill_polygon(im, lwing, 0x2868d8, cell);
  fill_polygon(im, rwing, 0x2868d8, cell);
  fill_polygon(im, {{cx, c.y + h * 0.36}, {cx, wy + h * 0.08}, {cx - lw * 0.8, wy + h * 0.13}}, 0x5090ff, cell);
  fill_polygon(im, {{cx, c.y + h * 0.36}, {cx + rw * 0.8, wy + h * 0.13}, {cx, wy + h * 0.08}}, 0x5090ff, cell);
  fill_polygon(im, body, 0xe8eef8, cell);
  fill_polygon(im, {{cx, top + h * 0.02}, {cx + w * 0.04, c.y + h * 0.4}, {cx - w * 0.04, c.y + h * 0.4}},
               0xffffff, cell);
  fill_circle(im, cx, c.y + h * 0.36, w * 0.045, 0x20e0ff, cell);
  fill_circle(im, cx - w * 0.012, c.y + h * 0.35, w * 0.018, 0xd0ffff, cell);
  // Wing-tip lights.
  fill_circle(im, cx - lw + w * 0.02, wy + h * 0.16, w * 0.018, 0x40ffff, cell);
  fill_circle(im, cx + rw - w * 0.02, wy + h * 0.16, w * 0.018, 0x40ffff, cell);
}

void paint_option(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  // r is 34% of the cell's smaller side; the glow reaches 1.35 r.
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = std::min(c.w, c.h) * 0.34;
  radial(im, cx, cy, r * 1.35, 0x80ffff, 0x1060c0, cell);
  fill_circle(im, cx, cy, r * 0.8, 0x103060, cell);
  fill_circle(im, cx, cy, r * 0.68, 0x30a0ff, cell);
  fill_circle(im, cx, cy, r * 0.35, 0xe0ffff, cell);
  // Each column turns the three orbiting dots a further 45 degrees.
  const double a = c.column * PI / 4;
  for (int k = 0; k < 3; ++k) {
    const double b = a + k * 2 * PI / 3;
    fill_circle(im, cx + std::cos(b) * r * 0.95, cy + std::sin(b) * r * 0.95, r * 0.16, 0xffffff, cell);
  }
}

// An enemy family's palette: warm or sickly hues, never the player's blues.
double family_hue(uint32_t seed) {
  // Eight hues picked by the seed, so every cell of one sheet shares a family colour.
  static constexpr double HUES[] = {0.0, 0.07, 0.3, 0.13, 0.1, 0.24, 0.36, 0.03};
  return HUES[seed % 8];
}

// An enemy craft, nose down; the row picks the kind's outline, size the detail.
void paint_enemy(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  const double hue = family_hue(seed);
  const uint32_t body = hsv(hue, 0.75, 0.75), dark = hsv(hue, 0.8, 0.35), lite = hsv(hue, 0.45, 1.0);
  const uint32_t line = rgb(24, 10, 10);
  const double w = c.w, h = c.h, cx = c.x + w / 2, cy = c.y + h / 2;
  const double m = std::min(w, h);
  // Bits of the seed shift the row's kind, so the same row number can take a different outline on
  // another sheet.
  const int kind = (c.row + int(seed >> 8)) % 4;
  pts hull;
  switch (kind) {
    case 0:  // delta, nose down
      hull = {{cx, c.y + h * 0.92}, {c.x + w * 0.92, c.y + h * 0.18}, {cx, c.y + h * 0.32},
              {c.x + w * 0.08, c.y + h * 0.18}};
      break;
    case 1:  // saucer
      // The saucer has no polygon; the empty hull selects the circle drawing below.
      hull = {};
      break;
    case 2:  // twin booms
      hull = {{cx - w * 0.1, c.y + h * 0.9}, {cx + w * 0.1, c.y + h * 0.9}, {c.x + w * 0.9, c.y + h * 0.35},
              {c.x + w * 0.78, c.y + h * 0.1}, {c.x + w * 0.22, c.y + h * 0.1},
              {c.x + w * 0.1, c.y + h * 0.35}};
      break;
    default:  // beetle
      hull = {{cx, c.y + h * 0.94}, {c.x + w * 0.8, c.y + h * 0.7}, {c.x + w * 0.86, c.y + h * 0.25},
              {cx, c.y + h * 0.08}, {c.x + w * 0.14, c.y + h * 0.25}, {c.x + w * 0.2, c.y + h * 0.7}};
      break;
  }
  if (hull.empty()) {
    fill_circle(im, cx, cy, m * 0.44, line, cell);
    fill_circle(im, cx, cy, m * 0.41, dark, cell);
    fill_circle(im, cx, cy - m * 0.04, m * 0.36, body, cell);
    fill_circle(im, cx - m * 0.08, cy - m * 0.1, m * 0.12, lite, cell);
  } else {
    // Four layers: a dark outline at 106%, the dark hull, a body at 82% set slightly higher, and a
    // small highlight up and to the left.
    fill_polygon(im, grown(hull, cx, cy, 1.06), line, cell);
    fill_polygon(im, hull, dark, cell);
    fill_polygon(im, grown(hull, cx, cy - h * 0.03, 0.82), body, cell);
    fill_polygon(im, grown(hull, cx - w * 0.08, cy - h * 0.12, 0.35), lite, cell);
  }
  // m is the cell's smaller side; only cells of 96 px or more get panel lines and guns.
  if (m >= 96) {  // panel lines and side guns on the larger kinds
    for (int k = 1; k < 4; ++k)
      fill_rect(im, {int(cx - w * 0.25), int(c.y + h * (0.2 + 0.15 * k)), int(w * 0.5), 1}, dark, cell);
    fill_rect(im, {int(cx - w * 0.3), int(c.y + h * 0.5), int(w * 0.05), int(h * 0.3)}, line, cell);
    fill_rect(im, {int(cx + w * 0.25), int(c.y + h * 0.5), int(w * 0.05), int(h * 0.3)}, line, cell);
  }
  // The glowing eye that marks it hostile.
  fill_circle(im, cx, cy + h * 0.12, m * 0.09, 0x300000, cell);
  fill_circle(im, cx, cy + h * 0.12, m * 0.07, 0xff3020, cell);
  fill_circle(im, cx, cy + h * 0.11, m * 0.03, 0xffe0a0, cell);
}

// A boss body: layered armour, a core and turrets.
void paint_boss(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  const double hue = family_hue(seed);
  const uint32_t armour = hsv(hue, 0.55, 0.55), dark = hsv(hue, 0.7, 0.25), lite = hsv(hue, 0.35, 0.9);
  // m is the smaller side, used so that round parts stay round in a non-square cell.
  const double w = c.w, h = c.h, cx = c.x + w / 2, cy = c.y + h / 2, m = std::min(w, h);
  const pts hull{{c.x + w * 0.2, c.y + h * 0.04}, {c.x + w * 0.8, c.y + h * 0.04},
                 {c.x + w * 0.97, c.y + h * 0.4}, {c.x + w * 0.7, c.y + h * 0.96},
                 {c.x + w * 0.3, c.y + h * 0.96}, {c.x + w * 0.03, c.y + h * 0.4}};
  // The same layering as the enemies: a near-black hull, a dark fill at 96%, then the armour at
  // 84% shifted up.
  fill_polygon(im, hull, rgb(20, 16, 16), cell);
  fill_polygon(im, grown(hull, cx, cy, 0.96), dark, cell);
  fill_polygon(im, grown(hull, cx, cy - h * 0.02, 0.84), armour, cell);
  for (int k = 0; k < 5; ++k) {  // armour plates
    const double y = c.y + h * (0.15 + 0.15 * k);
    fill_rect(im, {int(cx - w * 0.32), int(y), int(w * 0.64), std::max(1, int(h * 0.012))}, dark, cell);
  }
  fill_polygon(im, grown(hull, cx - w * 0.1, c.y + h * 0.2, 0.3), lite, cell);
  fill_circle(im, cx, cy + h * 0.05, m * 0.15, rgb(30, 8, 8), cell);
  radial(im, cx, cy + h * 0.05, m * 0.13, 0xffffc0, 0xff3010, cell);
  // s is -1 and then 1, placing one turret on each side at 30% of the width from the centre.
  for (int s = -1; s <= 1; s += 2) {  // turrets
    const double tx = cx + s * w * 0.3, ty = c.y + h * 0.62;
    fill_circle(im, tx, ty, m * 0.09, rgb(20, 16, 16), cell);
    fill_circle(im, tx, ty, m * 0.075, lite, cell);
    fill_rect(im, {int(tx - m * 0.02), int(ty), int(m * 0.04) + 1, int(m * 0.14)}, rgb(30, 24, 24), cell);
  }
}

// A boss's part: an armoured segment with bolts and a light.
void paint_boss_part(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  const double hue = family_hue(seed);
  const uint32_t armour = hsv(hue, 0.5, 0.6), dark = hsv(hue, 0.7, 0.28), lite = hsv(hue, 0.3, 0.95);
  const double m = std::min(c.w, c.h);
  // The inset is 8% of the smaller side, at least 1 px; a segment too small for it is left empty.
  const int pad = std::max(1, int(m * 0.08));
  const rect outer{c.x + pad, c.y + pad, c.w - 2 * pad, c.h - 2 * pad};
  if (outer.w <= 2 || outer.h <= 2) return;
  const double rad = std::min(outer.w, outer.h) * 0.3;
  rounded_rect(im, outer, rad, rgb(20, 16, 16), cell);
  const int b = std::max(1, int(m * 0.05));
  const rect inner{outer.x + b, outer.y + b, outer.w - 2 * b, outer.h - 2 * b};
  if (inner.w > 2 && inner.h > 2) {
    // The dark inner plate keeps the outer rounding less the border, never below 1 px.
    rounded_rect(im, inner, std::max(1.0, rad - b), dark, cell);
    fill_gradient(im, {inner.x + b, inner.y + b, inner.w - 2 * b, inner.h / 2}, lite, armour, cell);
  }
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  fill_circle(im, cx, cy + c.h * 0.15, m * 0.12, 0x401010, cell);
  fill_circle(im, cx, cy + c.h * 0.15, m * 0.08, 0xff5030, cell);
  // Four bolts, one near each corner of the outer plate: odd k on the right, k of 2 or more at the
  // bottom.
  for (int k = 0; k < 4; ++k)
    fill_circle(im, outer.x + (k % 2 ? outer.w - 2 * b : 2 * b), outer.y + (k < 2 ? 2 * b : outer.h - 2 * b),
                std::max(1.0, m * 0.03), lite, cell);
}

// ---- Bullets and shots ----

// Enemy bullets: warm rims only (pink, red, magenta, violet), a white core, a dark edge so
// they stand out on light ground too.
double bullet_hue(int row) {
  static constexpr double HUES[] = {0.94, 0.0, 0.84, 0.76, 0.97, 0.05};
  // Six rim hues by row; row 6 takes the same hue as row 0.
  return HUES[row % 6];
}

void paint_enemy_bullet(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  const double r = m * 0.3;
  const double hue = bullet_hue(c.row);
  // A cell more than one and a half times as long as it is wide is drawn as a needle; the test
  // uses integer arithmetic, so 3/2 of an odd side rounds down.
  if (c.w > c.h * 3 / 2 || c.h > c.w * 3 / 2) {  // a needle along the long side
    const bool across = c.w > c.h;
    const double len = (across ? c.w : c.h) * 0.42, th = m * 0.32;
    // Three nested diamonds, each thinner and shorter than the last: a dark rim, the coloured
    // band, then a white core.
    for (int k = 0; k < 3; ++k) {
      const double t = th * (1.0 - 0.3 * k);
      const uint32_t col = k == 0 ? 0x300010 : k == 1 ? hsv(hue, 0.85, 1.0) : 0xffffff;
      const double l = len - k * th * 0.15;
      pts p = across ? pts{{cx - l, cy}, {cx, cy - t}, {cx + l, cy}, {cx, cy + t}}
                     : pts{{cx, cy - l}, {cx + t, cy}, {cx, cy + l}, {cx - t, cy}};
      fill_polygon(im, p, col, cell);
    }
    return;
  }
  // The dark rim is at least 1 px wide, so even the smallest bullets keep their outline.
  fill_circle(im, cx, cy, r + std::max(1.0, m * 0.03), 0x300010, cell);
  fill_circle(im, cx, cy, r, hsv(hue, 0.9, 1.0), cell);
  fill_circle(im, cx, cy, r * 0.72, hsv(hue, 0.45, 1.0), cell);
  fill_circle(im, cx, cy, r * 0.5, 0xffffff, cell);
  if (c.column % 2 == 1)  // the off frames of a row flicker with a brighter rim
    ring(im, cx, cy, r * 0.8, r, hsv(hue, 0.3, 1.0), cell);
}

void paint_laser(image& im, const cells::cell_rect& c) {
  const double hue = bullet_hue(c.row);
  const bool across = c.w >= c.h;
  const int len = across ? c.w : c.h, th = across ? c.h : c.w;
  // a runs along the beam and b across it. There is no clip rectangle: the loops stay within the
  // cell.
  for (int a = 0; a < len; ++a)
    for (int b = 0; b < th; ++b) {
      // d is the distance from the beam's centre line as a fraction of half its thickness; beyond
      // 0.8 the pixel stays empty, leaving soft edges.
      const double d = std::abs(b + 0.5 - th / 2.0) / (th / 2.0);
      if (d > 0.8) continue;
      const uint32_t col = d < 0.3 ? 0xffffff : d < 0.6 ? hsv(hue, 0.6, 1.0) : hsv(hue, 0.9, 0.8);
      if (across) im.put(c.x + a, c.y + b, col);
      else im.put(c.x + b, c.y + a, col);
    }
}

// The player's shots: cool cyan and blue bolts, nose up, unlike any enemy bullet.
void paint_player_shot(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  // Hues 0.48, 0.54 and 0.60 by row, all in cyan to blue.
  const double hue = 0.48 + 0.06 * (c.row % 3);
  if (m >= 128) {  // big shots and blasts: a cool glow
    radial(im, cx, cy, m * 0.45, 0xf0ffff, hsv(hue, 0.8, 0.9), cell, 0.15, uint32_t(c.row * 31 + c.column));
    return;
  }
  // The bolt's half width is at least 2 px so that thin cells still show a shape.
  const double hw = std::max(2.0, c.w * 0.14), hh = c.h * 0.44;
  const pts bolt{{cx, cy - hh}, {cx + hw, cy - hh * 0.4}, {cx + hw * 0.7, cy + hh}, {cx - hw * 0.7, cy + hh},
                 {cx - hw, cy - hh * 0.4}};
  fill_polygon(im, bolt, hsv(hue, 0.9, 0.7), cell);
  // Two smaller copies shifted toward the nose make a brighter, whiter core near the front.
  fill_polygon(im, grown(bolt, cx, cy - hh * 0.2, 0.6), hsv(hue, 0.5, 1.0), cell);
  fill_polygon(im, grown(bolt, cx, cy - hh * 0.4, 0.3), 0xf0ffff, cell);
}

// ---- Items ----

void paint_heart(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double w = c.w, h = c.h, cx = c.x + w / 2, m = std::min(w, h);
  auto heart = [&](double k, uint32_t col) {
    // Two lobes and a downward triangle; a size factor of 1.12 drawn first in white gives the
    // outline.
    const double r = m * 0.22 * k, top = c.y + h * 0.38;
    fill_circle(im, cx - r * 0.95, top, r, col, cell);
    fill_circle(im, cx + r * 0.95, top, r, col, cell);
    fill_polygon(im, {{cx - r * 1.9, top + r * 0.3}, {cx + r * 1.9, top + r * 0.3}, {cx, top + r * 2.5}}, col, cell);
  };
  heart(1.12, 0xffffff);
  heart(1.0, 0xe01838);
  fill_circle(im, cx - m * 0.22, c.y + h * 0.33, m * 0.07, 0xffa0b0, cell);
}

void paint_coin(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = std::min(c.w, c.h) * 0.4;
  // The column turns the coin by 22.5 degrees each; the width never drops under 20%, so column 4
  // (edge-on) still shows a sliver.
  const double sx = std::max(0.2, std::abs(std::cos(c.column * PI / 8)));  // spinning
  auto ellipse = [&](double rx, double ry, uint32_t col) {
    // Loops over the whole cell without a clip rectangle; put alone bounds the writes.
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) im.put(x, y, col);
      }
  };
  // Dark rim, gold face, a darker ring, then a bright centre; each ellipse is painted over the one
  // before.
  ellipse(r * sx + 1.5, r + 1.5, 0x604000);
  ellipse(r * sx, r, 0xffc020);
  ellipse(r * sx * 0.72, r * 0.72, 0xd89010);
  ellipse(r * sx * 0.5, r * 0.5, 0xffe060);
  fill_circle(im, cx - r * sx * 0.35, cy - r * 0.4, r * 0.14, 0xfffff0, cell);
}

void paint_medal(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  static constexpr uint32_t METAL[8] = {0xc07830, 0xd0d0d8, 0xffd040, 0x60f0a0,
                                        0x60c0ff, 0xff80ff, 0xfff0a0, 0xffffff};
  // The column picks the metal; columns outside 0..7 reuse the nearest end.
  const uint32_t metal = METAL[std::clamp(c.column, 0, 7)];
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h * 0.58, r = std::min(c.w, c.h) * 0.32;
  // Two ribbons from the top edge down to the disc's centre, red on the left and blue on the
  // right.
  fill_polygon(im, {{cx - r * 0.8, c.y + c.h * 0.05}, {cx - r * 0.1, c.y + c.h * 0.05}, {cx, cy}}, 0xd02030, cell);
  fill_polygon(im, {{cx + r * 0.1, c.y + c.h * 0.05}, {cx + r * 0.8, c.y + c.h * 0.05}, {cx, cy}}, 0x2040d0, cell);
  fill_circle(im, cx, cy, r + 2, 0x302010, cell);
  fill_circle(im, cx, cy, r, metal, cell);
  pts star;
  for (int k = 0; k < 10; ++k) {
    // Ten points from the top, alternating 72% and 30% of r: even k are the star's tips, odd k the
    // notches.
    const double a = -PI / 2 + k * PI / 5, rr = (k % 2 ? 0.3 : 0.72) * r;
    star.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  // The star is concave: draw it as five triangles and a centre.
  for (int k = 0; k < 10; k += 2)
    fill_polygon(im, {star[size_t(k)], star[size_t((k + 1) % 10)], {cx, cy}, star[size_t((k + 9) % 10)]},
                 mix(metal, 0xffffff, 0.6), cell);
}

void paint_weapon_box(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  // The margin is a tenth of the width, at least 2 px.
  const int pad = std::max(2, c.w / 10);
  const rect box{c.x + pad, c.y + pad, c.w - 2 * pad, c.h - 2 * pad};
  rounded_rect(im, box, box.w * 0.12, 0xf0f0f0, cell);
  rounded_rect(im, {box.x + 3, box.y + 3, box.w - 6, box.h - 6}, box.w * 0.1, 0x2a8a3a, cell);
  fill_gradient(im, {box.x + 6, box.y + 6, box.w - 12, box.h / 3}, 0x80e090, 0x2a8a3a, cell);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, s = box.w * 0.28;
  // An up arrow: a triangular head over a stem 0.8 s wide.
  fill_polygon(im, {{cx, cy - s}, {cx + s, cy}, {cx + s * 0.4, cy}, {cx + s * 0.4, cy + s},
                    {cx - s * 0.4, cy + s}, {cx - s * 0.4, cy}, {cx - s, cy}},
               0xfff060, cell);
}

// The rank pick-ups wear the rank gauge's colours: rank up (item row 6, mark row 16 column
// 0) the red of a high rank with an arrow pointing up, rank down (row 7, mark column 1) the
// blue-green of a low rank with an arrow pointing down.
constexpr double RANK_UP_HUE = 0.0, RANK_DOWN_HUE = 0.45;

void paint_gem(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = std::min(c.w, c.h) * 0.4;
  int arrow = 0;  // 1 up, -1 down
  // Ordinary gems cycle through four hues by row; rows 6, 7 and 16 replace that with the rank
  // colours.
  double hue = 0.15 + 0.1 * (c.row % 4);
  if (c.row == 6) hue = RANK_UP_HUE, arrow = 1;
  if (c.row == 7) hue = RANK_DOWN_HUE, arrow = -1;
  if (c.row == 16) hue = c.column == 0 ? RANK_UP_HUE : RANK_DOWN_HUE;
  const pts gem{{cx, cy - r}, {cx + r * 0.8, cy - r * 0.2}, {cx, cy + r}, {cx - r * 0.8, cy - r * 0.2}};
  fill_polygon(im, grown(gem, cx, cy, 1.1), 0xffffff, cell);
  fill_polygon(im, gem, hsv(hue, 0.8, 0.8), cell);
  fill_polygon(im, {{cx, cy - r}, {cx + r * 0.8, cy - r * 0.2}, {cx, cy - r * 0.1}}, hsv(hue, 0.4, 1.0), cell);
  fill_polygon(im, {{cx, cy - r}, {cx, cy - r * 0.1}, {cx - r * 0.8, cy - r * 0.2}}, hsv(hue, 0.2, 1.0), cell);
  if (arrow != 0) {  // a white arrow with a dark rim across the gem's middle
    // a is 1 or -1; it mirrors the head and the stem, turning the arrow up or down.
    const double a = arrow, ay = cy + r * 0.05;
    const pts head{{cx, ay - a * r * 0.55}, {cx + r * 0.42, ay - a * r * 0.05}, {cx - r * 0.42, ay - a * r * 0.05}};
    const pts stem{{cx - r * 0.16, ay - a * r * 0.1}, {cx + r * 0.16, ay - a * r * 0.1},
                   {cx + r * 0.16, ay + a * r * 0.5}, {cx - r * 0.16, ay + a * r * 0.5}};
    // The darker, enlarged copies drawn first give the white arrow its rim.
    fill_polygon(im, grown(head, cx, ay, 1.25), hsv(hue, 0.9, 0.3), cell);
    fill_polygon(im, grown(stem, cx, ay, 1.2), hsv(hue, 0.9, 0.3), cell);
    fill_polygon(im, head, 0xffffff, cell);
    fill_polygon(im, stem, 0xffffff, cell);
  }
}

// ---- Effects ----

void paint_explosion(image& im, const cells::cell_rect& c, int columns) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  // t is the frame's age, 0 in the first column and 1 in the last. A lone frame uses 0.3.
  const double t = columns > 1 ? double(c.column) / (columns - 1) : 0.3;  // age through the row
  // The radius grows from 30% to 48% of the smaller side as the colours cool toward red.
  const double r = m * (0.3 + 0.18 * t);
  const uint32_t inner = mix(0xffffe0, 0xff8040, t), outer = mix(0xff7010, 0x802010, t);
  radial(im, cx, cy, r, inner, outer, cell, 0.3, uint32_t(c.row * 131 + c.column), 0.8);
}

void paint_smoke(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  // A grey burst with a lumpy edge; the seed changes with row and column so that frames differ.
  radial(im, cx, cy, m * 0.45, 0xa0a0a0, 0x505050, cell, 0.35, uint32_t(c.row * 17 + c.column * 5 + 3));
}

void paint_spark(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  // A bright centre crossed by two thin diamonds, one upright and one lying flat.
  radial(im, cx, cy, m * 0.3, 0xffffff, 0xffc040, cell);
  const double l = m * 0.48, t = std::max(1.0, m * 0.06);
  fill_polygon(im, {{cx, cy - l}, {cx + t, cy}, {cx, cy + l}, {cx - t, cy}}, 0xfff0c0, cell);
  fill_polygon(im, {{cx - l, cy}, {cx, cy - t}, {cx + l, cy}, {cx, cy + t}}, 0xfff0c0, cell);
}

void paint_glow(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  // The hue depends on the row and the sheet only, so every frame in a row shares it.
  const double hue = 0.5 + 0.12 * unit(hash3(c.row, 0, seed));
  // A cell more than twice as long as it is wide becomes a streak fading from white at its centre
  // line.
  if (c.w > 2 * c.h || c.h > 2 * c.w) {  // a streak
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        const double d = c.w > c.h ? std::abs(y + 0.5 - cy) / (c.h / 2.0) : std::abs(x + 0.5 - cx) / (c.w / 2.0);
        if (d < 0.9) im.put(x, y, mix(0xffffff, hsv(hue, 0.7, 0.9), d / 0.9));
      }
    return;
  }
  // With lumps 0 the seed is unused; power 0.7 widens the bright middle.
  radial(im, cx, cy, std::min(c.w, c.h) * 0.48, 0xf0ffff, hsv(hue, 0.7, 0.8), cell, 0.0, 0, 0.7);
}

void paint_sign(image& im, const cells::cell_rect& c, const char* path) {
  const rect cell = cell_box(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, m = std::min(c.w, c.h);
  // Banners: cells at least three times as wide as tall, or any wider-than-tall cell on a sheet
  // whose path contains "caution".
  if (c.w >= 3 * c.h || (c.w > c.h && std::string_view(path).find("caution") != std::string_view::npos)) {
    // A warning banner: amber and dark stripes between bright rails.
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        const int yy = y - c.y;
        // The top and bottom eighths of the height are the rails.
        if (yy < c.h / 8 || yy >= c.h - c.h / 8) {
          im.put(x, y, 0xffd040);
        } else {
          // x + yy runs along diagonals, so the stripes slant; each band is at least 8 px wide.
          const bool lit = ((x - c.x + yy) / std::max(8, c.h / 3)) % 2 == 0;
          im.put(x, y, lit ? 0xe0a010 : 0x302008);
        }
      }
    return;
  }
  // A ring sign with ticks.
  const double hue = 0.12 + 0.5 * (c.row % 2);
  ring(im, cx, cy, m * 0.4, m * 0.46, hsv(hue, 0.6, 1.0), cell);
  ring(im, cx, cy, m * 0.28, m * 0.31, hsv(hue, 0.5, 0.8), cell);
  // Twelve ticks, one every 30 degrees, between the two rings.
  for (int k = 0; k < 12; ++k) {
    const double a = k * PI / 6;
    fill_circle(im, cx + std::cos(a) * m * 0.355, cy + std::sin(a) * m * 0.355, std::max(1.0, m * 0.025),
                hsv(hue, 0.3, 1.0), cell);
  }
}

// ---- Ground, backgrounds and panels ----

// Each stage its palette: (deep, light, accent).
struct palette {
  uint32_t deep, light, accent;
};
palette stage_palette(const char* path) {
  const std::string_view p(path);
  int stage = 0;
  // The stage is the character after "st_0": "st_03" gives 3, forest. A path containing "tutorial"
  // takes 6 whatever it holds, and any other path takes 0.
  const size_t at = p.find("st_0");
  if (at != std::string_view::npos && at + 4 < p.size()) stage = p[at + 4] - '0';
  if (p.find("tutorial") != std::string_view::npos) stage = 6;
  static constexpr palette P[] = {
      {0x101830, 0x304870, 0x6080c0},  // menus: night blue
      {0x0c3050, 0x2a6a88, 0x70b0c0},  // 1: sea
      {0x3a2a18, 0x6a5638, 0x9a8058},  // 2: desert ridges
      {0x1a2a1a, 0x3a5a30, 0x709050},  // 3: forest
      {0x201828, 0x4a3a5a, 0x8a6aa0},  // 4: fortress
      {0x280c0c, 0x5a2018, 0xa05030},  // 5: volcanic
      {0x182028, 0x3a4a50, 0x708890},  // tutorial: grey steel
  };
  // The clamp keeps a character that is not a digit from reading outside the table.
  return P[std::clamp(stage, 0, 6)];
}

void paint_background(image& im, const cells::cell_rect& c, const char* path, uint32_t seed) {
  const palette pal = stage_palette(path);
  // A menu is any path containing neither "st_" nor "tutorial"; menus get stars instead of the
  // accent colour.
  const bool menu = std::string_view(path).find("st_") == std::string_view::npos &&
                    std::string_view(path).find("tutorial") == std::string_view::npos;
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x) {
      // Two octaves of noise at a 160 px scale give broad, slow shading.
      const double n = fbm(x / 160.0, y / 160.0, seed, 2);
      uint32_t col = mix(pal.deep, pal.light, std::clamp(n * 1.4 - 0.2, 0.0, 1.0));
      // Only the brightest noise, above 0.62, takes the accent, and reaches it fully at 0.87.
      if (!menu && n > 0.62) col = mix(col, pal.accent, std::min(1.0, (n - 0.62) * 4));
      im.put(x, y, col);
    }
  if (menu) {  // stars
    // About one star per 900 pixels: a 640 by 480 cell gets 341.
    for (int k = 0; k < c.w * c.h / 900; ++k) {
      const uint32_t h = hash3(k, 1, seed);
      const int x = c.x + int(h % uint32_t(c.w)), y = c.y + int((h >> 12) % uint32_t(c.h));
      im.put(x, y, mix(0x8090c0, 0xffffff, unit(hash3(k, 2, seed))));
    }
  }
}

void paint_terrain(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x) {
      const double n = fbm(x / 48.0, y / 48.0, seed, 2);
      im.put(x, y, mix(0x404850, 0x8890a0, n));
    }
  // The dark border is 1/24 of the smaller side, at least 2 px, with a 1 px light line inside it.
  const int t = std::max(2, std::min(c.w, c.h) / 24);
  frame_rect(im, cell, t, 0x20242a, cell);
  frame_rect(im, {c.x + t, c.y + t, c.w - 2 * t, c.h - 2 * t}, 1, 0xb0b8c8, cell);
}

void paint_hud_panel(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  fill_gradient(im, cell, 0x2a3448, 0x121824, cell);
  // A faint diagonal weave so the panel reads as metal, not a flat fill.
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x)
      if ((x + y) % 8 == 0) im.put(x, y, mix(im.get(x, y), 0x405070, 0.35));
  // The bevel is light on the top and left and dark on the bottom and right, 1 to 6 px thick.
  const int t = std::clamp(std::min(c.w, c.h) / 20, 1, 6);
  fill_rect(im, {c.x, c.y, c.w, t}, 0x7088b0, cell);
  fill_rect(im, {c.x, c.y, t, c.h}, 0x5a70a0, cell);
  fill_rect(im, {c.x, c.y + c.h - t, c.w, t}, 0x0a0e16, cell);
  fill_rect(im, {c.x + c.w - t, c.y, t, c.h}, 0x0a0e16, cell);
  // Cells of 96 px or more each way get a rivet near every corner.
  if (c.w >= 96 && c.h >= 96)
    for (int k = 0; k < 4; ++k)
      fill_circle(im, c.x + (k % 2 ? c.w - 4 * t : 4 * t), c.y + (k < 2 ? 4 * t : c.h - 4 * t), t * 1.2,
                  0x8090b0, cell);
}

void paint_gauge(image& im, const cells::cell_rect& c) {
  const rect cell = cell_box(c);
  static constexpr double HUES[] = {0.33, 0.1, 0.55, 0.0, 0.15, 0.6, 0.8, 0.45, 0.12, 0.5, 0.05};
  // Rows past 10 share the last hue.
  const double hue = HUES[std::clamp(c.row, 0, 10)];
  // Column 1 of a short cell is the unlit pip, drawn dimmer and less saturated.
  const bool empty = c.column == 1 && c.h <= 64;  // the unlit pip
  fill_rect(im, cell, 0x181c24, cell);
  const int t = std::max(1, std::min(c.w, c.h) / 10);
  const rect in{c.x + t, c.y + t, c.w - 2 * t, c.h - 2 * t};
  if (in.w > 0 && in.h > 0) {
    // Wide gauges shade from top to bottom; tall ones shade out from the centre column toward both
    // sides.
    if (c.w >= c.h)
      fill_gradient(im, in, hsv(hue, empty ? 0.3 : 0.4, empty ? 0.35 : 1.0), hsv(hue, 0.9, empty ? 0.2 : 0.6), cell);
    else
      for (int x = in.x; x < in.x + in.w; ++x) {
        const double d = std::abs(x + 0.5 - (in.x + in.w / 2.0)) / (in.w / 2.0);
        fill_rect(im, {x, in.y, 1, in.h}, mix(hsv(hue, 0.4, empty ? 0.35 : 1.0), hsv(hue, 0.9, empty ? 0.2 : 0.55), d), cell);
      }
  }
  frame_rect(im, cell, 1, 0x8090a8, cell);
}

// The ending roll's wide pictures: ending 0 a sunrise over the fallen fortress with the
// fighter heading home; ending 1 the quiet night sky after the last loop, the fighter alone
// among the stars.
void paint_ending_picture(image& im, const cells::cell_rect& c, uint32_t seed) {
  const rect cell = cell_box(c);
  const bool night = c.column == 1;
  // The horizon sits two thirds of the way down the cell.
  const int horizon = c.y + c.h * 2 / 3;
  fill_gradient(im, {c.x, c.y, c.w, horizon - c.y}, night ? 0x060a24 : 0x304878,
                night ? 0x203058 : 0xf0a060, cell);
  const int stars = night ? 400 : 60;
  for (int k = 0; k < stars; ++k) {
    // Star positions also depend on the column, so the two pictures have different skies.
    const uint32_t h = hash3(k, 11, seed + uint32_t(c.column));
    const int x = c.x + int(h % uint32_t(c.w)), y = c.y + int((h >> 12) % uint32_t(horizon - c.y));
    im.put(x, y, mix(0xa0b0ff, 0xffffff, unit(hash3(k, 12, seed))));
  }
  if (night) {
    fill_circle(im, c.x + c.w * 0.2, c.y + c.h * 0.3, c.h * 0.16, 0xd0d8f0, cell);
    // A circle in the night-sky colour laid over the moon, offset, leaves a crescent.
    fill_circle(im, c.x + c.w * 0.2 + c.h * 0.06, c.y + c.h * 0.3 - c.h * 0.04, c.h * 0.14,
                0x0a1030, cell);
  } else {
    fill_circle(im, c.x + c.w * 0.78, horizon, c.h * 0.3, 0xffe0a0, cell);
    fill_circle(im, c.x + c.w * 0.78, horizon, c.h * 0.22, 0xfff4d8, cell);
  }
  // Ridges and, on the first picture, the broken towers of the fortress against the sky.
  for (int x = c.x; x < c.x + c.w; ++x) {
    // Both pictures draw ridges; the column moves the noise row, so their outlines differ.
    const double n = fbm(x / 90.0, 5.0 + c.column, seed);
    int top = horizon - int(n * c.h * 0.2);
    if (!night) {
      const int tower = (x - c.x) / 48;
      const uint32_t t = hash3(tower, 13, seed);
      // Every third 48 px block holds a tower 30 px wide, standing 20 to 69 px above the horizon.
      if (tower % 3 == 1 && (x - c.x) % 48 < 30) top = std::min(top, horizon - 20 - int(t % 50));
    }
    fill_gradient(im, {x, top, 1, c.y + c.h - top}, night ? 0x182038 : 0x402830, 0x080a10, cell);
  }
  // The fighter is drawn through the player painter in a cell two fifths of the picture's height.
  cells::cell_rect ship{0, 4, int(c.x + c.w * (night ? 0.62 : 0.4)), int(c.y + c.h * 0.18),
                        c.h * 2 / 5, c.h * 2 / 5};
  paint_player(im, ship, 9);
}

// `picture` is which title picture this is: 0 the first (dusk in blue and amber), 1 the
// second (night in violet and rose).
void paint_menu_title(image& im, const cells::cell_rect& c, const char* path, int picture, uint32_t seed) {
  const rect cell = cell_box(c);
  const bool logo = std::string_view(path).find("logo") != std::string_view::npos;
  if (logo) {
    fill_gradient(im, cell, 0x20304a, 0x0c1220, cell);
    frame_rect(im, cell, 2, 0xd0a040, cell);
    // The shadow is drawn first, 2 px down and to the right of the gold text.
    if (c.row == 0) {
      draw_label(im, {c.x + 8, c.y + 6, c.w - 16, c.h - 12}, "TALIVERNE", 0x604010, 48);
      draw_label(im, {c.x + 6, c.y + 4, c.w - 16, c.h - 12}, "TALIVERNE", 0xffd860, 48);
    } else {
      // The second line: the name in katakana under the Latin one, between two gold rules.
      const std::string_view name = "タリヴェルン";
      // The text may fill the cell less 64 px of width, leaving room for the two rules at its
      // sides; if no size fits, the row gets only the frame.
      const int pt = fit_text(FACE_JAPANESE, name, c.w - 64, c.h - 20, 34);
      if (pt > 0) {
        const glyph_bitmap g = render_text(FACE_JAPANESE, pt, name);
        const int gx = c.x + (c.w - g.w) / 2, gy = c.y + (c.h - g.h) / 2;
        blit_text(im, g, gx + 2, gy + 2, 0x604010, cell);
        blit_text(im, g, gx, gy, 0xffd860, cell);
        // Each rule runs from 12 px inside the edge to 8 px short of the text.
        fill_rect(im, {c.x + 12, c.y + c.h / 2 - 1, gx - c.x - 20, 3}, 0xd0a040, cell);
        fill_rect(im, {gx + g.w + 8, c.y + c.h / 2 - 1, c.x + c.w - 20 - (gx + g.w), 3}, 0xd0a040, cell);
      }
    }
    return;
  }
  if (std::string_view(path).find("menu_end") != std::string_view::npos) {
    paint_ending_picture(im, c, seed);
    return;
  }
  // Dusk over a far planet, stars, distant ridges and a fighter climbing away.
  const bool second = picture == 1;
  const uint32_t sky_top = second ? 0x100828 : 0x081030, sky_low = second ? 0x803050 : 0xc06040;
  // The horizon sits three quarters of the way down; stars fill only the top half.
  const int horizon = c.y + c.h * 3 / 4;
  fill_gradient(im, {c.x, c.y, c.w, horizon - c.y}, sky_top, sky_low, cell);
  for (int k = 0; k < 220; ++k) {
    const uint32_t h = hash3(k, 7, seed);
    const int x = c.x + int(h % uint32_t(c.w)), y = c.y + int((h >> 12) % uint32_t(c.h / 2));
    im.put(x, y, mix(0xa0b0ff, 0xffffff, unit(hash3(k, 8, seed))));
  }
  const double pr = c.h * 0.22, px = c.x + c.w * 0.72, py = c.y + c.h * 0.3;
  fill_circle(im, px, py, pr, second ? 0xc06080 : 0x5080c0, cell);
  fill_circle(im, px - pr * 0.25, py - pr * 0.25, pr * 0.7, second ? 0xe090a0 : 0x80b0e0, cell);
  for (int x = c.x; x < c.x + c.w; ++x) {
    const double n = fbm(x / 140.0, 3.0, seed);
    const int top = horizon - int(n * c.h * 0.25);
    fill_gradient(im, {x, top, 1, c.y + c.h - top}, second ? 0x301828 : 0x182030, 0x080a10, cell);
  }
  cells::cell_rect ship{0, 4, int(c.x + c.w * 0.5), int(c.y + c.h * 0.5), c.h / 3, c.h / 3};
  paint_player(im, ship, 9);
}

void paint_icon(image& im, const cells::cell_rect& c, int index) {
  const rect cell = cell_box(c);
  // The plate's hue follows the index's golden-ratio spacing, so neighbouring icons differ in
  // colour.
  const double hue = hue_of(index);
  const int pad = std::max(2, c.w / 12);
  const rect plate{c.x + pad, c.y + pad, c.w - 2 * pad, c.h - 2 * pad};
  // A plate of 4 px or less each way leaves the icon empty.
  if (plate.w <= 4 || plate.h <= 4) return;
  rounded_rect(im, plate, plate.w * 0.18, hsv(hue, 0.5, 0.9), cell);
  rounded_rect(im, {plate.x + 2, plate.y + 2, plate.w - 4, plate.h - 4}, plate.w * 0.15, hsv(hue, 0.7, 0.35), cell);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = plate.w * 0.3;
  const uint32_t sym = hsv(hue, 0.3, 1.0);
  // Five symbols in turn: a disc, a diamond, a triangle, a cross of two bars, and a ring.
  switch (index % 5) {
    case 0: fill_circle(im, cx, cy, r, sym, cell); break;
    case 1: fill_polygon(im, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, sym, cell); break;
    case 2: fill_polygon(im, {{cx, cy - r}, {cx + r, cy + r * 0.8}, {cx - r, cy + r * 0.8}}, sym, cell); break;
    case 3: fill_polygon(im, {{cx - r * 0.3, cy - r}, {cx + r * 0.3, cy - r}, {cx + r * 0.3, cy + r},
                              {cx - r * 0.3, cy + r}}, sym, cell);
            fill_polygon(im, {{cx - r, cy - r * 0.3}, {cx + r, cy - r * 0.3}, {cx + r, cy + r * 0.3},
                              {cx - r, cy + r * 0.3}}, sym, cell);
            break;
    default: ring(im, cx, cy, r * 0.6, r, sym, cell); break;
  }
}

bool is_sprite(cells::cell_role r) {
  using R = cells::cell_role;
  // Roles that fill their whole cell are not cleared first; every other role is a sprite drawn on
  // transparent black.
  switch (r) {
    case R::background: case R::scenery: case R::terrain: case R::hud_panel: case R::gauge:
    case R::menu_title: case R::window_frame:
      return false;
    default: return true;
  }
}

}  // namespace

void set_labels(bool on) { g_labels = on; }
bool labels_on() { return g_labels; }

namespace {

// The noise inside one lattice cell from its corners' values.
double blend_corners(double a, double b, double c, double d, double tx, double ty) {
  // Smoothstep on each axis, then a bilinear blend of the four corners, so the noise has no
  // creases at cell edges.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

double value_noise(double x, double y, uint32_t seed) { return noise_cursor(seed).at(x, y); }

double noise_cursor::at(double x, double y) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  // The four corner values of the last lattice cell are kept, so lookups inside the same cell skip
  // the four hashes and return the same values a fresh lookup would.
  if (!have_ || ix != ix_ || iy != iy_) {
    ix_ = ix, iy_ = iy, have_ = true;
    a_ = unit(hash3(ix, iy, seed_)), b_ = unit(hash3(ix + 1, iy, seed_));
    c_ = unit(hash3(ix, iy + 1, seed_)), d_ = unit(hash3(ix + 1, iy + 1, seed_));
  }
  return blend_corners(a_, b_, c_, d_, x - fx, y - fy);
}

double fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int k = 0; k < octaves; ++k) {
    // Each octave uses its own seed, offset by 101, at 2.03 times the frequency and half the
    // weight of the one before.
    sum += amp * value_noise(x, y, seed + uint32_t(k) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  // Dividing by the total weight keeps the result in the range of value_noise.
  return sum / norm;
}

uint32_t name_seed(std::string_view name) {
  // 32-bit FNV-1a over the bytes of the name.
  uint32_t h = 2166136261u;
  for (char ch : name) h = (h ^ uint8_t(ch)) * 16777619u;
  return h;
}

void paint_cell_role(image& im, const cells::cell_rect& c, cells::cell_role role, const cell_paint& p) {
  using R = cells::cell_role;
  // Sprite cells are cleared to transparent first, so whatever lay under the cell does not show
  // through.
  if (is_sprite(role)) im.clear(c.x, c.y, c.w, c.h);
  // The seed comes from the sheet's path, so every cell of a sheet shares its palette and noise.
  const uint32_t seed = name_seed(p.sheet_path);
  // Columns in the cell's row, for animation rows.
  int columns = c.column + 1;
  switch (role) {
    // Row 0 of the craft banks across nine columns; every other row is drawn level.
    case R::player_ship: paint_player(im, c, c.row == 0 ? 9 : 1); break;
    case R::option: paint_option(im, c); break;
    case R::enemy: paint_enemy(im, c, seed); break;
    case R::boss: paint_boss(im, c, seed); break;
    case R::boss_part: paint_boss_part(im, c, seed); break;
    case R::enemy_bullet: paint_enemy_bullet(im, c); break;
    case R::laser: paint_laser(im, c); break;
    case R::player_shot: paint_player_shot(im, c); break;
    case R::item: paint_gem(im, c); break;
    case R::item_coin: paint_coin(im, c); break;
    case R::item_heart: paint_heart(im, c); break;
    case R::item_medal: paint_medal(im, c); break;
    case R::item_weapon: paint_weapon_box(im, c); break;
    // The age divides by at least 16 frames in a cell of 64 px or less and by 8 in larger ones.
    // Column 3 of a 64 px cell gives max(4, 16) = 16, so t = 3/15 = 0.2.
    case R::explosion: paint_explosion(im, c, std::max(columns, c.w <= 64 ? 16 : 8)); break;
    case R::smoke: paint_smoke(im, c); break;
    case R::spark: paint_spark(im, c); break;
    case R::glow: paint_glow(im, c, seed); break;
    case R::sign: paint_sign(im, c, p.sheet_path); break;
    case R::terrain: paint_terrain(im, c, seed); break;
    case R::scenery:
    case R::background: paint_background(im, c, p.sheet_path, seed); break;
    case R::hud_panel: paint_hud_panel(im, c); break;
    case R::gauge: paint_gauge(im, c); break;
    case R::menu_title: paint_menu_title(im, c, p.sheet_path, p.picture, seed); break;
    case R::icon: paint_icon(im, c, p.index); break;
    case R::window_frame:
    case R::automatic: paint_hud_panel(im, c); break;
  }
  // The label goes over the finished picture, through the label pass, so its colour stays exact.
  if (g_labels)
    draw_cell_label(im, {c.x, c.y, c.w, c.h}, std::to_string(c.row) + "," + std::to_string(c.column));
}

}  // namespace gen
