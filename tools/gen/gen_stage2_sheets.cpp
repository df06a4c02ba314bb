// The stage-2 enemy pictures painted by what each cell shows: the common sheet's tower
// blocks, overhang, carrier and pod; the mid-boss's body and turrets; the boss's body,
// head, gun pods, tail segment, foot and leg segments. Seen from above, noses toward the
// top of the cell, no text. They replace the plain stand-ins of these three sheets.
#include <algorithm>
#include <cmath>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

using pts = std::vector<std::pair<double, double>>;

rect cell_rect_of(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

// Colours of the stage-2 machines: rust-brown armour, steel, hot exhaust.
constexpr uint32_t ARMOUR = 0x8a5a34;
constexpr uint32_t ARMOUR_DARK = 0x4a2e1a;
constexpr uint32_t ARMOUR_LIGHT = 0xc08a54;
constexpr uint32_t STEEL = 0x7a8490;
constexpr uint32_t STEEL_DARK = 0x3a4048;
constexpr uint32_t STEEL_LIGHT = 0xb8c4d0;
constexpr uint32_t GLOW = 0xffb040;
constexpr uint32_t EYE = 0xff4030;
constexpr uint32_t STONE = 0x9a9078;
constexpr uint32_t STONE_DARK = 0x5a5242;
constexpr uint32_t STONE_LIGHT = 0xd0c6a8;

// A bevelled square block: light upper-left edges, dark lower-right, a face between.
void block(image& im, rect r, uint32_t face, uint32_t light, uint32_t dark, int bevel) {
  fill_rect(im, r, dark, r);
  fill_polygon(im, {{double(r.x), double(r.y)}, {double(r.x + r.w), double(r.y)},
                    {double(r.x + r.w - bevel), double(r.y + bevel)},
                    {double(r.x + bevel), double(r.y + r.h - bevel)}, {double(r.x), double(r.y + r.h)}},
               light, r);
  fill_rect(im, {r.x + bevel, r.y + bevel, r.w - 2 * bevel, r.h - 2 * bevel}, face, r);
}

// Tower block: a stone block with a darker joint grid; the column's top has a cap.
void paint_tower_block(image& im, const cells::cell_rect& c, bool top) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const int m = c.w / 10;
  const rect b{c.x + m, c.y + m, c.w - 2 * m, c.h - 2 * m};
  block(im, b, STONE, STONE_LIGHT, STONE_DARK, c.w / 14);
  for (int k = 1; k < 3; ++k) {
    fill_rect(im, {b.x + b.w * k / 3 - 2, b.y + c.w / 14, 4, b.h - c.w / 7}, STONE_DARK, r);
    fill_rect(im, {b.x + c.w / 14, b.y + b.h * k / 3 - 2, b.w - c.w / 7, 4}, STONE_DARK, r);
  }
  if (top) {
    const rect cap{b.x + b.w / 5, b.y + b.h / 5, b.w * 3 / 5, b.h * 3 / 5};
    block(im, cap, ARMOUR, ARMOUR_LIGHT, ARMOUR_DARK, c.w / 20);
    fill_circle(im, c.x + c.w / 2.0, c.y + c.h / 2.0, c.w / 10.0, GLOW, r);
  }
}

// Overhang block: a riveted steel slab; the chain's end is a pointed beam head.
void paint_overhang(image& im, const cells::cell_rect& c, bool end) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  if (end) {
    fill_polygon(im, {{x + w * 0.5, y + h * 0.04}, {x + w * 0.92, y + h * 0.4}, {x + w * 0.8, y + h * 0.96},
                      {x + w * 0.2, y + h * 0.96}, {x + w * 0.08, y + h * 0.4}},
                 STEEL_DARK, r);
    fill_polygon(im, {{x + w * 0.5, y + h * 0.14}, {x + w * 0.8, y + h * 0.42}, {x + w * 0.7, y + h * 0.86},
                      {x + w * 0.3, y + h * 0.86}, {x + w * 0.2, y + h * 0.42}},
                 STEEL, r);
    fill_circle(im, x + w * 0.5, y + h * 0.5, w * 0.1, EYE, r);
  } else {
    const rect b{c.x + c.w / 10, c.y + c.h / 10, c.w * 8 / 10, c.h * 8 / 10};
    block(im, b, STEEL, STEEL_LIGHT, STEEL_DARK, c.w / 16);
    for (int i = 0; i < 4; ++i)
      fill_circle(im, b.x + (i % 2 == 0 ? b.w * 0.18 : b.w * 0.82),
                  b.y + (i < 2 ? b.h * 0.18 : b.h * 0.82), c.w / 22.0, STEEL_DARK, r);
  }
}

// Carrier: a broad hull with two pylons at its sides where the pods hang.
void paint_carrier(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  fill_rect(im, {c.x + 4, c.y + c.h * 45 / 100, c.w - 8, c.h / 10}, STEEL_DARK, r);  // pylons
  fill_polygon(im, {{x + w * 0.5, y + h * 0.04}, {x + w * 0.78, y + h * 0.3}, {x + w * 0.78, y + h * 0.86},
                    {x + w * 0.5, y + h * 0.97}, {x + w * 0.22, y + h * 0.86}, {x + w * 0.22, y + h * 0.3}},
               ARMOUR_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.1}, {x + w * 0.7, y + h * 0.32}, {x + w * 0.7, y + h * 0.82},
                    {x + w * 0.5, y + h * 0.91}, {x + w * 0.3, y + h * 0.82}, {x + w * 0.3, y + h * 0.32}},
               ARMOUR, r);
  fill_rect(im, {c.x + c.w * 42 / 100, c.y + c.h * 25 / 100, c.w * 16 / 100, c.h / 2}, ARMOUR_LIGHT, r);
  fill_circle(im, x + w * 0.5, y + h * 0.2, w * 0.05, 0xe0f8ff, r);
  for (int k = 0; k < 2; ++k)
    fill_circle(im, x + w * (0.38 + 0.24 * k), y + h * 0.9, w * 0.06, GLOW, r);  // engines
}

// Pod: a round gun pod with its muzzle forward.
void paint_pod(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, rad = std::min(c.w, c.h) * 0.36;
  fill_rect(im, {int(cx - rad * 0.18), c.y + c.h / 12, int(rad * 0.36), int(c.h / 2.0)}, STEEL_DARK, r);
  fill_circle(im, cx, cy, rad, STEEL_DARK, r);
  fill_circle(im, cx, cy, rad * 0.86, STEEL, r);
  fill_circle(im, cx - rad * 0.2, cy - rad * 0.2, rad * 0.35, STEEL_LIGHT, r);
  fill_circle(im, cx, cy, rad * 0.18, EYE, r);
}

// A turret: a round base and a barrel toward the top of the cell.
void paint_turret(image& im, const cells::cell_rect& c, int barrels) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double cx = c.x + c.w / 2.0, rad = c.w * 0.42;
  const double cy = c.y + c.h - rad - c.h * 0.04;
  const double bw = c.w * 0.5 / barrels;
  for (int b = 0; b < barrels; ++b) {
    const double bx = cx - c.w * 0.25 + bw * (b + 0.5);
    fill_rect(im, {int(bx - bw * 0.3), c.y + 2, int(bw * 0.6), int(cy - c.y)}, STEEL_DARK, r);
  }
  fill_circle(im, cx, cy, rad, ARMOUR_DARK, r);
  fill_circle(im, cx, cy, rad * 0.8, ARMOUR, r);
  fill_circle(im, cx, cy, rad * 0.3, ARMOUR_LIGHT, r);
}

// Mid-boss body: a rocket machine, wide armoured hull, two side engines and a big main
// nozzle at the rear.
void paint_midboss_body(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  for (int s = 0; s < 2; ++s) {  // side engines
    const double ex = s == 0 ? x + w * 0.12 : x + w * 0.88;
    fill_rect(im, {int(ex - w * 0.08), int(y + h * 0.45), int(w * 0.16), int(h * 0.4)}, STEEL_DARK, r);
    fill_circle(im, ex, y + h * 0.86, w * 0.06, GLOW, r);
  }
  fill_polygon(im, {{x + w * 0.5, y + h * 0.02}, {x + w * 0.82, y + h * 0.22}, {x + w * 0.86, y + h * 0.7},
                    {x + w * 0.64, y + h * 0.9}, {x + w * 0.36, y + h * 0.9}, {x + w * 0.14, y + h * 0.7},
                    {x + w * 0.18, y + h * 0.22}},
               ARMOUR_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.07}, {x + w * 0.76, y + h * 0.25}, {x + w * 0.8, y + h * 0.67},
                    {x + w * 0.62, y + h * 0.85}, {x + w * 0.38, y + h * 0.85}, {x + w * 0.2, y + h * 0.67},
                    {x + w * 0.24, y + h * 0.25}},
               ARMOUR, r);
  fill_rect(im, {int(x + w * 0.3), int(y + h * 0.35), int(w * 0.4), int(h * 0.06)}, ARMOUR_LIGHT, r);
  fill_rect(im, {int(x + w * 0.3), int(y + h * 0.55), int(w * 0.4), int(h * 0.06)}, ARMOUR_LIGHT, r);
  fill_circle(im, x + w * 0.5, y + h * 0.9, w * 0.12, STEEL_DARK, r);  // main nozzle
  fill_circle(im, x + w * 0.5, y + h * 0.9, w * 0.08, GLOW, r);
  fill_circle(im, x + w * 0.5, y + h * 0.45, w * 0.13, STEEL, r);  // turret ring
}

// Boss body: a walking carapace, broad and plated, hips at its four corners.
void paint_boss_body(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  for (int k = 0; k < 4; ++k)  // hips
    fill_circle(im, x + w * (k % 2 == 0 ? 0.16 : 0.84), y + h * (k < 2 ? 0.28 : 0.74), w * 0.09,
                STEEL_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.03}, {x + w * 0.8, y + h * 0.15}, {x + w * 0.9, y + h * 0.5},
                    {x + w * 0.8, y + h * 0.85}, {x + w * 0.5, y + h * 0.97}, {x + w * 0.2, y + h * 0.85},
                    {x + w * 0.1, y + h * 0.5}, {x + w * 0.2, y + h * 0.15}},
               ARMOUR_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.08}, {x + w * 0.76, y + h * 0.19}, {x + w * 0.85, y + h * 0.5},
                    {x + w * 0.76, y + h * 0.81}, {x + w * 0.5, y + h * 0.92}, {x + w * 0.24, y + h * 0.81},
                    {x + w * 0.15, y + h * 0.5}, {x + w * 0.24, y + h * 0.19}},
               ARMOUR, r);
  for (int k = 0; k < 4; ++k)  // plates
    fill_rect(im, {int(x + w * 0.3), int(y + h * (0.25 + 0.14 * k)), int(w * 0.4), int(h * 0.05)},
              ARMOUR_LIGHT, r);
  fill_circle(im, x + w * 0.5, y + h * 0.18, w * 0.06, GLOW, r);
}

// Boss head: a wedge with two glowing eyes and jaws forward.
void paint_boss_head(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  fill_polygon(im, {{x + w * 0.5, y + h * 0.05}, {x + w * 0.85, y + h * 0.45}, {x + w * 0.7, y + h * 0.92},
                    {x + w * 0.3, y + h * 0.92}, {x + w * 0.15, y + h * 0.45}},
               STEEL_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.13}, {x + w * 0.77, y + h * 0.46}, {x + w * 0.65, y + h * 0.85},
                    {x + w * 0.35, y + h * 0.85}, {x + w * 0.23, y + h * 0.46}},
               STEEL, r);
  fill_circle(im, x + w * 0.38, y + h * 0.45, w * 0.06, EYE, r);
  fill_circle(im, x + w * 0.62, y + h * 0.45, w * 0.06, EYE, r);
  fill_rect(im, {int(x + w * 0.45), int(y + h * 0.1), int(w * 0.1), int(h * 0.2)}, STEEL_DARK, r);
}

// Boss gun pod: a long armoured pod with three launcher tubes down its side.
void paint_boss_pod(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  fill_rect(im, {int(x + w * 0.42), int(y + h * 0.02), int(w * 0.16), int(h * 0.3)}, STEEL_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.15}, {x + w * 0.78, y + h * 0.3}, {x + w * 0.72, y + h * 0.95},
                    {x + w * 0.28, y + h * 0.95}, {x + w * 0.22, y + h * 0.3}},
               ARMOUR_DARK, r);
  fill_polygon(im, {{x + w * 0.5, y + h * 0.2}, {x + w * 0.7, y + h * 0.33}, {x + w * 0.65, y + h * 0.9},
                    {x + w * 0.35, y + h * 0.9}, {x + w * 0.3, y + h * 0.33}},
               ARMOUR, r);
  for (int k = 0; k < 3; ++k)
    fill_circle(im, x + w * 0.5, y + h * (0.45 + 0.13 * k), w * 0.09, STEEL_DARK, r);
}

// Tail segment: a round ribbed joint.
void paint_tail(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0, rad = c.w * 0.42;
  fill_circle(im, cx, cy, rad, ARMOUR_DARK, r);
  fill_circle(im, cx, cy, rad * 0.8, ARMOUR, r);
  fill_rect(im, {int(cx - rad * 0.7), int(cy - rad * 0.1), int(rad * 1.4), int(rad * 0.2)}, ARMOUR_LIGHT, r);
}

// Foot: a three-clawed pad.
void paint_foot(image& im, const cells::cell_rect& c) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, w = c.w, h = c.h;
  for (int k = 0; k < 3; ++k) {
    const double fx = x + w * (0.25 + 0.25 * k);
    fill_polygon(im, {{fx, y + h * 0.04}, {fx + w * 0.1, y + h * 0.4}, {fx - w * 0.1, y + h * 0.4}},
                 STEEL_DARK, r);
  }
  fill_circle(im, x + w * 0.5, y + h * 0.58, w * 0.38, STEEL_DARK, r);
  fill_circle(im, x + w * 0.5, y + h * 0.58, w * 0.3, STEEL, r);
}

// Leg segment: a strut from end to end of the cell with joints at both ends.
void paint_strut(image& im, const cells::cell_rect& c, double thick) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double cx = c.x + c.w / 2.0, bw = c.w * thick;
  fill_rect(im, {int(cx - bw / 2), c.y + c.h / 10, int(bw), c.h * 8 / 10}, STEEL_DARK, r);
  fill_rect(im, {int(cx - bw / 3), c.y + c.h / 8, int(bw * 2 / 3), c.h * 3 / 4}, STEEL, r);
  fill_circle(im, cx, c.y + c.h / 10.0, bw * 0.6, ARMOUR, r);
  fill_circle(im, cx, c.y + c.h * 0.9, bw * 0.6, ARMOUR, r);
}

// A plain craft for rows of a sheet that other kinds use: the same hull shape as the
// stand-in painter, without its cell label.
void paint_craft(image& im, const cells::cell_rect& c, int i) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double hue = hue_of(i * 5 + 7);
  const double x = c.x, y = c.y, w = c.w, h = c.h, cx = x + w / 2;
  fill_polygon(im, {{cx, y + h * 0.05}, {x + w * 0.95, y + h * 0.8}, {cx, y + h * 0.65}, {x + w * 0.05, y + h * 0.8}},
               hsv(hue, 0.6, 0.9), r);
  fill_polygon(im, {{cx, y + h * 0.1}, {cx + w * 0.12, y + h * 0.9}, {cx - w * 0.12, y + h * 0.9}},
               hsv(hue, 0.7, 0.55), r);
  fill_circle(im, cx, y + h * 0.35, std::min(w, h) * 0.06, 0xe0f8ff, r);
}

void write_common() {
  const cells::sheet_layout& l = cells::teki_st_02_01_sheet;
  image im(l.width, l.height);
  int i = 0;
  for (const cells::cell_rect& c : l.cells) {
    switch (c.row) {
      case 5: paint_tower_block(im, c, c.column == 1); break;
      case 6: paint_overhang(im, c, c.column == 1); break;
      case 7: paint_carrier(im, c); break;
      case 8: paint_pod(im, c); break;
      default: paint_craft(im, c, i); break;
    }
    ++i;
  }
  write_bmp(l.path, im);
}

void write_midboss() {
  const cells::sheet_layout& l = cells::teki_st_02_midboss_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    if (c.row == 0) paint_midboss_body(im, c);
    if (c.row == 1) paint_turret(im, c, 2);
    if (c.row == 2) paint_turret(im, c, 1);
  }
  write_bmp(l.path, im);
}

void write_boss() {
  const cells::sheet_layout& l = cells::teki_st_02_boss_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    switch (c.row) {
      case 0: paint_boss_body(im, c); break;
      case 1: paint_boss_head(im, c); break;
      case 2: paint_boss_pod(im, c); break;
      case 3: paint_tail(im, c); break;
      case 4: paint_foot(im, c); break;
      case 5: paint_strut(im, c, 0.3); break;   // shin
      default: paint_strut(im, c, 0.4); break;  // thigh
    }
  }
  write_bmp(l.path, im);
}

}  // namespace

void write_stage2_sheets() {
  write_common();
  write_midboss();
  write_boss();
}

}  // namespace gen
