// The stage-6 last boss's sheet, each cell painted as what it is: the big craft nose-up in
// crimson armour with its two nose guns, its burnt and cracked wreck, the hover unit with
// an open duct where its rotor spins, the swept wing with its gun pod, the laser gun, the
// tail with its ring emitter, the two boosters, their flame and the rotor. No writing.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr double PI = 3.14159265358979323846;
using pts = std::vector<std::pair<double, double>>;

// The boss's colours: crimson armour, dark seams, bright edges and an amber glow.
struct boss_palette {
  uint32_t armour, dark, lite, glow, metal, outline;
};
boss_palette live_palette() {
  return {hsv(0.985, 0.6, 0.62), hsv(0.985, 0.7, 0.28), hsv(0.02, 0.35, 0.95),
          hsv(0.1, 0.8, 1.0),    hsv(0.6, 0.08, 0.55), rgb(24, 14, 16)};
}
// The wreck: scorched, grey-brown, its glow the embers of the cracks.
boss_palette wreck_palette() {
  return {hsv(0.04, 0.35, 0.32), hsv(0.04, 0.4, 0.14), hsv(0.06, 0.3, 0.45),
          hsv(0.07, 0.95, 1.0),  hsv(0.6, 0.05, 0.3),  rgb(18, 12, 10)};
}

pts shifted(const pts& p, double x0, double y0) {
  pts out;
  for (auto [x, y] : p) out.push_back({x0 + x, y0 + y});
  return out;
}
pts scaled(const pts& p, double cx, double cy, double k) {
  pts out;
  for (auto [x, y] : p) out.push_back({cx + (x - cx) * k, cy + (y - cy) * k});
  return out;
}

// A convex shape with a dark outline, armour inside and a lighter upper half.
void armour_shape(image& im, const pts& shape, double cx, double cy, const boss_palette& p, rect clip) {
  fill_polygon(im, shape, p.outline, clip);
  fill_polygon(im, scaled(shape, cx, cy, 0.95), p.dark, clip);
  fill_polygon(im, scaled(shape, cx, cy, 0.88), p.armour, clip);
  fill_polygon(im, scaled(shape, cx, cy - 0.2 * (cy - clip.y), 0.55), mix(p.armour, p.lite, 0.45), clip);
}

// Makes a disc transparent again (an open duct).
void punch_circle(image& im, double cx, double cy, double r, rect clip) {
  for (int y = std::max(clip.y, int(cy - r)); y < std::min(clip.y + clip.h, int(cy + r + 1)); ++y)
    for (int x = std::max(clip.x, int(cx - r)); x < std::min(clip.x + clip.w, int(cx + r + 1)); ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy < r * r) im.px[size_t(y) * size_t(im.w) + size_t(x)] = 0;
    }
}

// A glowing core: rings from the rim colour to a white centre.
void core_light(image& im, double cx, double cy, double r, uint32_t rim, rect clip) {
  fill_circle(im, cx, cy, r * 1.15, rgb(30, 10, 8), clip);
  for (int k = 0; k < 5; ++k)
    fill_circle(im, cx, cy, r * (1.0 - 0.18 * k), mix(rim, 0xfff8e0, 0.2 * k), clip);
}

// A gun barrel from (x, y0) up to (x, y1), its tip lit.
void barrel(image& im, double x, double y0, double y1, double half, const boss_palette& p, rect clip) {
  fill_rect(im, {int(x - half - 1), int(y1), int(2 * half + 2), int(y0 - y1)}, p.outline, clip);
  fill_gradient(im, {int(x - half), int(y1) + 1, int(2 * half), int(y0 - y1) - 2}, p.metal,
                mix(p.metal, p.outline, 0.6), clip);
  fill_rect(im, {int(x - half), int(y1) + 1, int(2 * half), 4}, p.glow, clip);
}

// Embers: thin glowing cracks across the wreck.
void cracks(image& im, const cells::cell_rect& c, const boss_palette& p, rect clip) {
  const double w = c.w, h = c.h;
  const double lines[][4] = {{0.3, 0.2, 0.55, 0.45}, {0.6, 0.35, 0.75, 0.6}, {0.35, 0.6, 0.5, 0.85},
                             {0.45, 0.3, 0.4, 0.7},  {0.65, 0.7, 0.55, 0.9}};
  for (const auto& l : lines) {
    const double x0 = c.x + l[0] * w, y0 = c.y + l[1] * h, x1 = c.x + l[2] * w, y1 = c.y + l[3] * h;
    const int steps = int(std::hypot(x1 - x0, y1 - y0));
    for (int s = 0; s <= steps; ++s) {
      const double t = steps > 0 ? double(s) / steps : 0.0;
      fill_circle(im, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 2.2, p.glow, clip);
    }
  }
  for (int k = 0; k < 7; ++k)  // soot
    fill_circle(im, c.x + w * (0.25 + 0.08 * k), c.y + h * (0.25 + 0.09 * ((k * 3) % 7)), w * 0.06,
                mix(p.dark, p.outline, 0.5), clip);
}

// The body (and, darker and cracked, its wreck), nose up: the nose guns stand 143 above
// its centre, 32 to either side.
void paint_body(image& im, const cells::cell_rect& c, bool wreck) {
  const boss_palette p = wreck ? wreck_palette() : live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  const pts hull = shifted({{58, 22}, {134, 22}, {166, 86}, {176, 236}, {136, 314}, {56, 314},
                            {16, 236}, {26, 86}},
                           c.x, c.y);
  armour_shape(im, hull, cx, cy, p, cell);
  // Shoulders where the hover unit and the wing join.
  for (int s = -1; s <= 1; s += 2) {
    const pts shoulder = shifted({{96 + s * 40.0, 120}, {96 + s * 92.0, 140}, {96 + s * 92.0, 190},
                                  {96 + s * 40.0, 210}},
                                 c.x, c.y);
    fill_polygon(im, shoulder, p.outline, cell);
    fill_polygon(im, scaled(shoulder, c.x + 96 + s * 66.0, c.y + 165, 0.85), p.dark, cell);
  }
  // The spine and armour seams.
  fill_gradient(im, {int(cx - 14), c.y + 40, 28, 250}, p.lite, p.armour, cell);
  for (int k = 0; k < 6; ++k)
    fill_rect(im, {int(cx - 52), c.y + 110 + 30 * k, 104, 3}, p.dark, cell);
  // Nose guns.
  barrel(im, cx - 32, c.y + 60, c.y + 4, 7, p, cell);
  barrel(im, cx + 32, c.y + 60, c.y + 4, 7, p, cell);
  // Canopy and core.
  if (!wreck) {
    fill_polygon(im, shifted({{84, 56}, {108, 56}, {114, 96}, {78, 96}}, c.x, c.y), p.outline, cell);
    fill_polygon(im, shifted({{87, 60}, {105, 60}, {110, 92}, {82, 92}}, c.x, c.y), hsv(0.08, 0.7, 1.0), cell);
    core_light(im, cx, cy + 40, 20, hsv(0.0, 0.9, 1.0), cell);
  } else {
    core_light(im, cx, cy + 40, 14, p.glow, cell);
    cracks(im, c, p, cell);
  }
  // Exhausts at the back.
  for (int s = -1; s <= 1; s += 2) {
    fill_circle(im, cx + s * 30, c.y + 296, 14, p.outline, cell);
    fill_circle(im, cx + s * 30, c.y + 296, 10, p.glow, cell);
  }
}

// The hover unit: a pod with an open duct whose rotor (drawn behind) shows through; the
// laser gun sits on it and the small booster under it.
void paint_hover(image& im, const cells::cell_rect& c) {
  const boss_palette p = live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const double dx = c.x + 128 - 71, dy = c.y + 96 + 19;  // the rotor's place
  const pts pod = shifted({{110, 34}, {236, 52}, {254, 100}, {236, 150}, {110, 168}, {80, 100}}, c.x, c.y);
  armour_shape(im, pod, c.x + 170, c.y + 100, p, cell);
  fill_circle(im, dx, dy, 62, p.outline, cell);
  fill_circle(im, dx, dy, 58, p.dark, cell);
  fill_circle(im, dx, dy, 52, p.armour, cell);
  punch_circle(im, dx, dy, 46, cell);
  for (int k = 0; k < 8; ++k) {  // the duct's bolts
    const double a = 2 * PI * k / 8;
    fill_circle(im, dx + 49 * std::cos(a), dy + 49 * std::sin(a), 2.5, p.lite, cell);
  }
  for (int k = 0; k < 3; ++k)
    fill_rect(im, {c.x + 150 + 28 * k, c.y + 70, 4, 64}, p.dark, cell);
  core_light(im, c.x + 210, c.y + 100, 10, hsv(0.0, 0.9, 1.0), cell);
}

// The wing, swept back to the right, with its gun pod (the muzzle 28 right, 20 down).
void paint_wing(image& im, const cells::cell_rect& c) {
  const boss_palette p = live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const pts wing = shifted({{6, 92}, {110, 70}, {252, 178}, {252, 214}, {6, 200}}, c.x, c.y);
  armour_shape(im, wing, c.x + 120, c.y + 150, p, cell);
  for (int k = 0; k < 4; ++k)
    fill_polygon(im, shifted({{30.0 + 50 * k, 100.0 + 8 * k}, {36.0 + 50 * k, 99.0 + 8 * k},
                              {36.0 + 50 * k, 196}, {30.0 + 50 * k, 196}},
                             c.x, c.y),
                 p.dark, cell);
  const double gx = c.x + 128 + 28, gy = c.y + 128 + 20;
  fill_circle(im, gx, gy, 20, p.outline, cell);
  fill_circle(im, gx, gy, 17, p.metal, cell);
  core_light(im, gx, gy, 9, hsv(0.9, 0.8, 1.0), cell);
  fill_polygon(im, shifted({{236, 180}, {252, 182}, {252, 212}, {236, 208}}, c.x, c.y), p.glow, cell);
}

// The laser gun: a housing on its pivot (30 below the centre) and a long barrel reaching to
// the top, where the laser leaves it.
void paint_gun(image& im, const cells::cell_rect& c) {
  const boss_palette p = live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const double cx = c.x + 64, cy = c.y + 96;
  fill_circle(im, cx, cy + 30, 40, p.outline, cell);
  fill_circle(im, cx, cy + 30, 36, p.dark, cell);
  fill_circle(im, cx, cy + 26, 30, p.armour, cell);
  barrel(im, cx, cy + 20, c.y + 6, 11, p, cell);
  fill_rect(im, {int(cx - 16), int(cy - 20), 32, 10}, p.dark, cell);
  core_light(im, cx, c.y + 14, 9, hsv(0.85, 0.7, 1.0), cell);
}

// The tail: a boom with two fins and the ring emitter its volleys come from.
void paint_tail(image& im, const cells::cell_rect& c) {
  const boss_palette p = live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const double cx = c.x + 96, cy = c.y + 128;
  for (int s = -1; s <= 1; s += 2) {
    const pts fin = shifted({{96.0 + s * 20, 120}, {96.0 + s * 90, 200}, {96.0 + s * 90, 244},
                             {96.0 + s * 20, 220}},
                            c.x, c.y);
    fill_polygon(im, fin, p.outline, cell);
    fill_polygon(im, scaled(fin, c.x + 96 + s * 55.0, c.y + 196, 0.85), p.armour, cell);
  }
  const pts boom = shifted({{70, 8}, {122, 8}, {132, 240}, {60, 240}}, c.x, c.y);
  armour_shape(im, boom, cx, cy, p, cell);
  fill_circle(im, cx, cy - 16, 26, p.outline, cell);
  fill_circle(im, cx, cy - 16, 22, p.metal, cell);
  core_light(im, cx, cy - 16, 13, hsv(0.75, 0.7, 1.0), cell);
}

// A booster: an engine nacelle, intake at the top, nozzle at the bottom.
void paint_booster(image& im, const cells::cell_rect& c) {
  const boss_palette p = live_palette();
  const rect cell{c.x, c.y, c.w, c.h};
  const double w = c.w, h = c.h, cx = c.x + w / 2;
  const pts nacelle = shifted({{w * 0.3, h * 0.02}, {w * 0.7, h * 0.02}, {w * 0.86, h * 0.15},
                               {w * 0.86, h * 0.9}, {w * 0.7, h * 0.98}, {w * 0.3, h * 0.98},
                               {w * 0.14, h * 0.9}, {w * 0.14, h * 0.15}},
                              c.x, c.y);
  fill_polygon(im, nacelle, p.outline, cell);
  fill_polygon(im, scaled(nacelle, cx, c.y + h / 2, 0.92), p.metal, cell);
  fill_gradient(im, {int(cx - w * 0.22), int(c.y + h * 0.1), int(w * 0.44), int(h * 0.75)},
                mix(p.metal, 0xffffff, 0.35), mix(p.metal, p.outline, 0.5), cell);
  for (int k = 1; k < 6; ++k)
    fill_rect(im, {int(c.x + w * 0.16), int(c.y + h * 0.15 * k), int(w * 0.68), 2}, p.armour, cell);
  fill_circle(im, cx, c.y + h * 0.9, w * 0.3, p.outline, cell);
  fill_circle(im, cx, c.y + h * 0.9, w * 0.22, p.glow, cell);
}

// The boosters' flame, hot at its root (the top) and thinning to a red tip.
void paint_flame(image& im, const cells::cell_rect& c) {
  const double w = c.w, h = c.h, cx = c.x + w / 2;
  for (int y = 0; y < c.h; ++y) {
    const double t = double(y) / h;
    const double half = (w / 2 - 2) * std::pow(1.0 - t, 0.6);
    uint32_t col = t < 0.3 ? mix(0xfffbe8, 0xffd040, t / 0.3)
                           : (t < 0.7 ? mix(0xffd040, 0xff6010, (t - 0.3) / 0.4)
                                      : mix(0xff6010, 0x901008, (t - 0.7) / 0.3));
    for (int x = int(cx - half); x <= int(cx + half); ++x) {
      // The rim is cooler than the core.
      const double edge = half > 0 ? std::fabs(x + 0.5 - cx) / half : 1.0;
      im.put(x, c.y + y, mix(col, 0xc03010, std::max(0.0, edge - 0.6) * 1.5));
    }
  }
}

// The rotor: three blades round a hub, a faint blur disc behind them.
void paint_rotor(image& im, const cells::cell_rect& c) {
  const rect cell{c.x, c.y, c.w, c.h};
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, r = c.w / 2.0 - 2;
  fill_circle(im, cx, cy, r, rgb(52, 50, 58), cell);
  fill_circle(im, cx, cy, r * 0.92, rgb(72, 70, 80), cell);
  for (int k = 0; k < 3; ++k) {
    const double a = 2 * PI * k / 3 - PI / 2;
    const double ca = std::cos(a), sa = std::sin(a), cn = std::cos(a + PI / 2), sn = std::sin(a + PI / 2);
    const pts blade{{cx + 8 * cn, cy + 8 * sn}, {cx + r * 0.95 * ca + 12 * cn, cy + r * 0.95 * sa + 12 * sn},
                    {cx + r * 0.95 * ca - 6 * cn, cy + r * 0.95 * sa - 6 * sn}, {cx - 8 * cn, cy - 8 * sn}};
    fill_polygon(im, blade, rgb(200, 198, 210), cell);
  }
  fill_circle(im, cx, cy, r * 0.2, rgb(30, 28, 32), cell);
  fill_circle(im, cx, cy, r * 0.12, hsv(0.0, 0.8, 0.9), cell);
}

}  // namespace

void write_lastboss_sheet() {
  const cells::sheet_layout& l = cells::teki_st_06_lastboss_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    im.clear(c.x, c.y, c.w, c.h);
    switch (c.row) {
      case 0: paint_body(im, c, c.column == 1); break;
      case 1: paint_hover(im, c); break;
      case 2: paint_wing(im, c); break;
      case 3: paint_gun(im, c); break;
      case 4: paint_tail(im, c); break;
      case 5:
      case 6: paint_booster(im, c); break;
      case 7: paint_flame(im, c); break;
      case 8: paint_rotor(im, c); break;
      default: break;
    }
    if (labels_on())
      draw_cell_label(im, {c.x, c.y, c.w, c.h}, std::to_string(c.row) + "," + std::to_string(c.column));
  }
  write_bmp(l.path, im);
}

}  // namespace gen
