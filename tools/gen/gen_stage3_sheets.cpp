// The stage-3 enemy sheets and the boss arena's pieces, each cell painted as what it is
// (craft, rotor discs, guns, wings, the mid-boss's tank and crystals, the arena's gate
// blocks, neck rings, tower blocks and hatches), with no writing on them.
#include <algorithm>
#include <cmath>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

enum class role {
  hull,     // a craft seen from above, nose up
  rotor,    // a spinning disc of blades
  gun,      // a small turret with a barrel
  wing,     // a swept wing
  tank,     // a long slung hull
  crystal,  // a glowing gem
  flame,    // a booster flame
  block,    // an armoured block (gates, towers)
  ring,     // a neck ring or the head
  hatch,    // a floor hatch; the column is how far it has opened
  missile,  // a small missile
  rope,     // cables
};

struct cell_role {
  int row;
  role look;
  double hue;
};

const cell_role stage3_roles[] = {
    {0, role::hull, 0.58},   {1, role::wing, 0.58},    {2, role::gun, 0.08},
    {3, role::hull, 0.33},   {4, role::gun, 0.12},     {5, role::hull, 0.33},
    {6, role::hull, 0.45},   {7, role::hull, 0.75},    {8, role::rotor, 0.0},
    {9, role::hull, 0.95},   {10, role::hull, 0.15},   {11, role::wing, 0.15},
    {12, role::hull, 0.02},  {13, role::hull, 0.02},   {14, role::rotor, 0.0},
};
const cell_role midboss_roles[] = {
    {0, role::hull, 0.62}, {1, role::flame, 0.07}, {2, role::flame, 0.1},
    {3, role::hull, 0.52}, {4, role::tank, 0.62},  {5, role::wing, 0.55},
    {6, role::rope, 0.1},  {7, role::gun, 0.0},    {8, role::crystal, 0.8},
    {9, role::flame, 0.05},
};
const cell_role arena_roles[] = {
    {0, role::ring, 0.02}, {1, role::ring, 0.05}, {2, role::gun, 0.1},
    {3, role::hatch, 0.6}, {4, role::block, 0.6}, {5, role::block, 0.1},
};

uint32_t shade(double hue, double sat, double val) { return hsv(hue, sat, val); }

void paint_cell(image& im, const cells::cell_rect& c, role look, double hue) {
  const rect cell{c.x, c.y, c.w, c.h};
  const double x = c.x, y = c.y, w = c.w, h = c.h, cx = x + w / 2, cy = y + h / 2;
  const double r = std::min(w, h) / 2 - 1;
  switch (look) {
    case role::hull:
      // The wreck (column 1) is darker and scorched.
      fill_polygon(im, {{cx, y + h * 0.04}, {x + w * 0.9, y + h * 0.8}, {cx, y + h * 0.66},
                        {x + w * 0.1, y + h * 0.8}},
                   shade(hue, 0.55, c.column == 1 ? 0.35 : 0.85), cell);
      fill_polygon(im, {{cx, y + h * 0.1}, {cx + w * 0.12, y + h * 0.92}, {cx - w * 0.12, y + h * 0.92}},
                   shade(hue, 0.7, c.column == 1 ? 0.2 : 0.5), cell);
      fill_circle(im, cx, y + h * 0.3, std::min(w, h) * 0.07, 0xc8f0ff, cell);
      break;
    case role::rotor:
      fill_circle(im, cx, cy, r, shade(0.6, 0.1, 0.35), cell);
      fill_polygon(im, {{cx - r, cy - r * 0.08}, {cx + r, cy - r * 0.08}, {cx + r, cy + r * 0.08},
                        {cx - r, cy + r * 0.08}},
                   shade(0.6, 0.05, 0.85), cell);
      fill_polygon(im, {{cx - r * 0.08, cy - r}, {cx + r * 0.08, cy - r}, {cx + r * 0.08, cy + r},
                        {cx - r * 0.08, cy + r}},
                   shade(0.6, 0.05, 0.85), cell);
      fill_circle(im, cx, cy, r * 0.15, 0x404048, cell);
      break;
    case role::gun:
      fill_circle(im, cx, cy + h * 0.1, r * 0.6, shade(hue, 0.6, 0.6), cell);
      fill_rect(im, {int(cx - w * 0.08), c.y + 1, std::max(1, int(w * 0.16)), int(h * 0.55)},
                shade(hue, 0.3, 0.3), cell);
      break;
    case role::wing:
      fill_polygon(im, {{x + w * 0.05, y + h * 0.3}, {x + w * 0.95, y + h * 0.1},
                        {x + w * 0.95, y + h * 0.6}, {x + w * 0.05, y + h * 0.9}},
                   shade(hue, 0.5, 0.7), cell);
      frame_rect(im, {int(x + w * 0.4), int(y + h * 0.3), int(w * 0.2), int(h * 0.3)}, 2,
                 shade(hue, 0.6, 0.35), cell);
      break;
    case role::tank:
      fill_rect(im, {int(x + w * 0.2), int(y + h * 0.05), int(w * 0.6), int(h * 0.9)},
                shade(hue, 0.4, 0.55), cell);
      fill_rect(im, {int(x + w * 0.3), int(y + h * 0.1), int(w * 0.4), int(h * 0.8)},
                shade(hue, 0.5, 0.75), cell);
      break;
    case role::crystal:
      fill_polygon(im, {{cx, y + 1}, {x + w - 1, cy}, {cx, y + h - 1}, {x + 1, cy}},
                   shade(hue, 0.6, 0.9), cell);
      fill_polygon(im, {{cx, y + h * 0.25}, {x + w * 0.75, cy}, {cx, y + h * 0.75}, {x + w * 0.25, cy}},
                   shade(hue, 0.2, 1.0), cell);
      break;
    case role::flame:
      fill_polygon(im, {{x + w * 0.2, y + 1}, {x + w * 0.8, y + 1}, {cx, y + h - 1}},
                   shade(hue, 0.9, 1.0), cell);
      fill_polygon(im, {{x + w * 0.35, y + 1}, {x + w * 0.65, y + 1}, {cx, y + h * 0.6}},
                   shade(0.15, 0.3, 1.0), cell);
      break;
    case role::block:
      fill_gradient(im, cell, shade(hue, 0.25, 0.7), shade(hue, 0.35, 0.3), cell);
      frame_rect(im, cell, std::max(1, int(std::min(w, h) / 12)), shade(hue, 0.2, 0.9), cell);
      // The column shifts the rivets so that stacked blocks tell apart.
      fill_circle(im, x + w * (0.2 + 0.075 * (c.column % 8)), cy, r * 0.12, 0x202020, cell);
      break;
    case role::ring:
      fill_circle(im, cx, cy, r, shade(hue, 0.6, 0.55), cell);
      fill_circle(im, cx, cy, r * 0.7, shade(hue, 0.5, 0.85), cell);
      if (c.row == 0) {  // the head: eyes and jaw
        fill_circle(im, cx - r * 0.35, cy - r * 0.2, r * 0.12, 0xfff060, cell);
        fill_circle(im, cx + r * 0.35, cy - r * 0.2, r * 0.12, 0xfff060, cell);
        fill_rect(im, {int(cx - r * 0.4), int(cy + r * 0.3), int(r * 0.8), int(r * 0.15)},
                  0x301010, cell);
      }
      break;
    case role::hatch: {
      fill_rect(im, cell, shade(hue, 0.2, 0.35), cell);
      const double open = std::min(8, c.column) / 8.0;  // column 8: burnt out
      const int gap = int(w * 0.45 * open);
      fill_rect(im, {c.x + 2, c.y + 2, std::max(1, c.w / 2 - 2 - gap), c.h - 4},
                shade(hue, 0.3, c.column == 8 ? 0.15 : 0.65), cell);
      fill_rect(im, {c.x + c.w / 2 + gap, c.y + 2, std::max(1, c.w / 2 - 2 - gap), c.h - 4},
                shade(hue, 0.3, c.column == 8 ? 0.15 : 0.65), cell);
      break;
    }
    case role::missile:
      fill_rect(im, {int(cx - w * 0.1), c.y + 2, std::max(1, int(w * 0.2)), c.h - 4}, 0xd0d0d8, cell);
      break;
    case role::rope:
      for (int k = 0; k < 4; ++k)
        fill_rect(im, {int(x + w * (0.15 + 0.2 * k)), c.y + 1, 3, c.h - 2}, shade(hue, 0.4, 0.6),
                  cell);
      break;
  }
}

template <size_t N>
void paint_sheet(const cells::sheet_layout& l, const cell_role (&roles)[N]) {
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    const cell_role* found = nullptr;
    for (const cell_role& r : roles)
      if (r.row == c.row) found = &r;
    if (found == nullptr) continue;
    im.clear(c.x, c.y, c.w, c.h);
    paint_cell(im, c, found->look, found->hue);
  }
  write_bmp(l.path, im);
}

// The arena's wall pictures: the walls stand on the outer five chips of each side (as the
// arena map's wall chips do); between them the picture is open, so the layers stacked in
// depth show the fight through their middle.
void paint_arena_wall(const cells::sheet_layout& l, double hue, double val) {
  image im(l.width, l.height);
  const int side = l.width * 5 / 32;
  for (int k = 0; k < 2; ++k) {
    const int x0 = k == 0 ? 0 : l.width - side;
    const rect wall{x0, 0, side, l.height};
    fill_gradient(im, wall, hsv(hue, 0.2, val), hsv(hue, 0.3, val * 0.5), wall);
    for (int y = 0; y < l.height; y += 64) {
      const int shift = (y / 64) % 2 == 0 ? 0 : 32;
      for (int x = x0 - shift; x < x0 + side; x += 64)
        frame_rect(im, {x, y, 64, 64}, 2, hsv(hue, 0.25, val * 0.35), wall);
    }
    const int rim_x = k == 0 ? side - 12 : x0;
    fill_rect(im, {rim_x, 0, 12, l.height}, hsv(hue, 0.1, std::min(1.0, val * 1.3)), wall);
  }
  write_bmp(l.path, im);
}

}  // namespace

void write_stage3_sheets() {
  paint_arena_wall(cells::map_st_04_boss_01_sheet, 0.62, 0.55);
  paint_arena_wall(cells::map_st_04_boss_02_sheet, 0.62, 0.75);
  paint_arena_wall(cells::map_st_04_boss_03_sheet, 0.62, 0.35);
  paint_sheet(cells::teki_st_03_01_sheet, stage3_roles);
  paint_sheet(cells::teki_st_03_midboss_sheet, midboss_roles);
  paint_sheet(cells::teki_st_04_boss_sheet, arena_roles);
}

}  // namespace gen
