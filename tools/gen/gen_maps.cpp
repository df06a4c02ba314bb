// Tile maps of stages 1 to 6 (.fmf) and the pictures the maps draw, painted from the chip
// layer so that land, walls and open water show where the map's collision has them.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_tables.h"
#include "play_state/map.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr uint8_t OPEN = 255;
constexpr uint8_t LAND = 1;        // solid
constexpr uint8_t GROUND = 200;    // drawn, not solid
constexpr uint8_t RIDGE = 210;     // drawn, not solid

struct placement {
  int row;
  int col;
  int code;
  int param;
};

struct map_design {
  const char* path;
  int w;
  int h;
  std::vector<uint8_t> chips;  // row by row from the top
  std::vector<placement> placements;
  uint32_t open_colour;
  uint32_t land_colour;
  uint32_t ground_colour;
};

map_design blank(const char* path, int w, int h, uint32_t open, uint32_t land, uint32_t ground) {
  return {path, w, h, std::vector<uint8_t>(size_t(w) * size_t(h), OPEN), {}, open, land, ground};
}

void set_chip(map_design& m, int row, int col, uint8_t c) {
  if (row >= 0 && row < m.h && col >= 0 && col < m.w) m.chips[size_t(row) * size_t(m.w) + size_t(col)] = c;
}

// One placement on every second row from the bottom up, codes in turn, columns spread.
void spread(map_design& m, const std::vector<int>& codes, int first_row, int last_row, int col_lo,
            int col_hi, int param) {
  int i = 0;
  for (int row = first_row; row >= last_row; row -= 2, ++i) {
    const int span = col_hi - col_lo + 1;
    const int col = col_lo + (i * 5 + row) % span;
    m.placements.push_back({row, col, codes[size_t(i) % codes.size()], param});
  }
}

std::vector<uint8_t> encode(const map_design& m) {
  std::vector<uint8_t> out = fmf_header(m.w, m.h);
  const size_t cells = size_t(m.w) * size_t(m.h);
  std::vector<uint8_t> codes(cells, PLACEMENT_NONE), params(cells, 255);
  for (const placement& p : m.placements) {
    const size_t at = size_t(p.row) * size_t(m.w) + size_t(p.col);
    codes[at] = uint8_t(p.code);
    params[at] = uint8_t(p.param);
  }
  out.insert(out.end(), m.chips.begin(), m.chips.end());
  out.insert(out.end(), codes.begin(), codes.end());
  out.insert(out.end(), params.begin(), params.end());
  return out;
}

// 64 pixels a chip, painted as ground rather than tiles: the chip layer is read through a
// gentle warp so shores and ridges wander, textured by noise, with a light rim where land
// meets open ground or water. With labels on, row numbers and placement rings show too.
void paint_picture(const map_design& m, const cells::sheet_layout& layout) {
  if (!wanted(layout.path)) return;
  image im(layout.width, layout.height);
  const rect all{0, 0, im.w, im.h};
  const uint32_t seed = name_seed(layout.path);
  auto kind_at = [&](double x, double y) {
    const int col = std::clamp(int(std::floor(x / 64)), 0, m.w - 1);
    const int row = std::clamp(int(std::floor(y / 64)), 0, m.h - 1);
    const uint8_t c = m.chips[size_t(row) * size_t(m.w) + size_t(col)];
    return c == OPEN ? 0 : c < CHIP_SOLID_LIMIT ? 1 : 2;
  };
  noise_cursor warp_x(seed), warp_y(seed), fine(seed + 7), coarse(seed + 9), ripple(seed + 3);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const double wx = x + 24 * (warp_x.at(x / 40.0, y / 40.0) - 0.5);
      const double wy = y + 24 * (warp_y.at(x / 40.0 + 17, y / 40.0 + 5) - 0.5);
      const int k = kind_at(wx, wy);
      const double n = fine.at(x / 9.0, y / 9.0) * 0.5 + coarse.at(x / 31.0, y / 31.0) * 0.5;
      uint32_t col;
      if (k == 0) {
        col = mix(m.open_colour, 0x000000, 0.25 + 0.2 * n);
        // Ripples across open water or sky.
        if (ripple.at(x / 22.0, y / 5.0) > 0.8) col = mix(col, 0xffffff, 0.18);
      } else {
        col = mix(k == 1 ? m.land_colour : m.ground_colour, 0x000000, 0.35 * n);
        bool edge = false;
        for (auto [dx, dy] : {std::pair{8, 0}, {-8, 0}, {0, 8}, {0, -8}})
          if (kind_at(wx + dx, wy + dy) != k) edge = true;
        if (edge) col = mix(col, k == 1 ? 0xe0d090 : 0xffffff, 0.45);
      }
      im.put(x, y, col);
    }
  if (labels_on()) {
    for (int row = 0; row < m.h; row += 4)
      draw_cell_label(im, {4, row * 64 + 4, 56, 24}, std::to_string(row), 20);
    for (const placement& p : m.placements) {
      const double cx = p.col * 64 + 32, cy = p.row * 64 + 32;
      fill_circle(im, cx, cy, 20, 0xffe060, all);
      fill_circle(im, cx, cy, 14, mix(m.open_colour, 0x202020, 0.3), all);
    }
  }
  write_bmp(layout.path, im);
}

// Stage 1: a channel of water between two shores; ships keep to the water.
map_design stage1_map(const char* path, int variant) {
  map_design m = blank(path, 16, 32, 0x2060b0, 0x5a8040, 0x80a060);
  for (int row = 0; row < m.h; ++row) {
    const int shore = 2 + ((row / 4 + variant) % 3 == 0 ? 1 : 0);
    for (int col = 0; col < shore; ++col) set_chip(m, row, col, LAND);
    for (int col = m.w - shore; col < m.w; ++col) set_chip(m, row, col, LAND);
    if (row % 8 == 5) set_chip(m, row, 7 + variant, LAND);  // a small island
  }
  spread(m, {16, 17, 16}, 30, 4, 4, 11, 255);                     // ships on the water
  spread(m, {1, 2, 6, 9, 3, 10, 12, 13}, 29, 3, 3, 12, 255);      // fliers
  spread(m, {4, 7, 8, 5}, 27, 7, 0, 1, 255);                      // guns on the shore
  // A ship that waits a second, facing down-right.
  m.placements.push_back({12, 9, 17, 0x13});
  return m;
}

// Stage 2: open ground with ridges; towers and pods stand on it.
map_design stage2_map(const char* path, int variant) {
  map_design m = blank(path, 32, 32, 0x6a5a40, 0x4a3a28, 0x8a7a58);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row * 7 + col * 3 + variant) % 11 == 0) set_chip(m, row, col, RIDGE);
  spread(m, {34, 35}, 30, 4, 6, 25, 0x24);
  spread(m, {1, 2, 6, 9, 3, 10, 12, 13}, 29, 3, 4, 27, 255);
  spread(m, {4, 7, 8}, 27, 9, 2, 29, 255);
  // Towers of other shapes: a short one leaning on an odd direction, a tall one.
  m.placements.push_back({21, 9 + variant, 34, 0x03});
  m.placements.push_back({15, 22 - variant, 34, 0x58});
  return m;
}

// Stage 3: sky above scattered ground; helicopters, hovers and big craft.
map_design stage3_map(const char* path, int w, int h) {
  map_design m = blank(path, w, h, 0x4a7ab0, 0x506048, 0x78a070);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row / 3 + col / 4) % 5 == 0) set_chip(m, row, col, GROUND);
  spread(m, {49, 50, 51, 53, 54, 52}, h - 2, 4, 3, w - 4, 255);
  spread(m, {1, 2, 6, 9, 3, 10, 12, 13}, h - 3, 5, 2, w - 3, 255);
  return m;
}

// Stage-3 boss arena: walls at both sides, open floor between; two rising necks (each
// neck's fall counts one, two end the fight), hatches, gates and watch towers.
map_design arena_map() {
  map_design m = blank("data\\map\\map_04_boss.fmf", 32, 16, 0x404858, 0x687080, 0x586070);
  for (int row = 0; row < m.h; ++row) {
    for (int col = 0; col < 5; ++col) set_chip(m, row, col, LAND);
    for (int col = 27; col < 32; ++col) set_chip(m, row, col, LAND);
  }
  m.placements = {
      {6, 12, 78, 255}, {6, 19, 78, 255},  // necks
      {10, 8, 75, 0x10}, {10, 23, 75, 0x20},  // hatches
      {3, 6, 76, 0}, {3, 25, 76, 1},          // gates, one a side
      {12, 10, 77, 0x24}, {12, 21, 77, 0x24},  // watch towers
  };
  return m;
}

map_design arena_floor_map() {
  map_design m = blank("data\\map\\map_04_boss_floor.fmf", 16, 16, 0x383c48, 0x505868, 0x485060);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row + col) % 4 == 0) set_chip(m, row, col, GROUND);
  return m;
}

// Stage 4, first map: a canyon whose walls close in and open out; small craft and steered
// craft come down the middle, segmented craft wind through the open stretches.
map_design stage4_map1() {
  map_design m = blank("data\\map\\map_04_01.fmf", 32, 64, 0x50607a, 0x6a5848, 0x8a7860);
  for (int row = 0; row < m.h; ++row) {
    const int wall = 3 + (row / 8) % 4;
    for (int col = 0; col < wall; ++col) set_chip(m, row, col, LAND);
    for (int col = m.w - wall; col < m.w; ++col) set_chip(m, row, col, LAND);
    if (row % 6 == 2) set_chip(m, row, wall, GROUND);
  }
  spread(m, {64, 65, 66, 67, 74}, 62, 4, 8, 23, 255);
  spread(m, {68, 69, 71, 72}, 61, 9, 9, 22, 255);
  spread(m, {73}, 55, 15, 12, 19, 255);
  return m;
}

// Stage 4, second map: the low ground before the boss.
map_design stage4_map2() {
  map_design m = blank("data\\map\\map_04_02.fmf", 16, 64, 0x485a40, 0x5a4a38, 0x6a7a50);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row * 5 + col * 3) % 13 == 0) set_chip(m, row, col, RIDGE);
  spread(m, {64, 65, 66, 67, 74}, 62, 4, 2, 13, 255);
  spread(m, {68, 69, 71, 72, 73}, 61, 11, 3, 12, 255);
  return m;
}

// Stage 5 maps are drawn from the chip picture: walls from chips 0-191, decoration from
// 192-254, open where 255.
uint8_t wall_chip(int row, int col) { return uint8_t((row * 7 + col * 3) % 192); }
uint8_t deco_chip(int row, int col) { return uint8_t(192 + (row + col * 5) % 63); }

map_design stage5_corridor(const char* path, int w, int h, int variant) {
  map_design m = blank(path, w, h, 0x202838, 0x485870, 0x384860);
  for (int row = 0; row < m.h; ++row) {
    const int wall = 2 + (row / 16 + variant) % 3;
    for (int col = 0; col < wall; ++col) set_chip(m, row, col, wall_chip(row, col));
    for (int col = m.w - wall; col < m.w; ++col) set_chip(m, row, col, wall_chip(row, col));
    if (row % 5 == 0) set_chip(m, row, wall, deco_chip(row, wall));
  }
  return m;
}

map_design stage5_u1() {
  map_design m = stage5_corridor("data\\map\\map_05_01_U.fmf", 32, 128, 0);
  spread(m, {80, 82, 84, 85, 86}, 126, 6, 6, 25, 255);
  spread(m, {87, 89, 90, 91}, 125, 13, 7, 24, 255);
  // The craft whose hits brake the scroll come last: past frame 480 of this section
  // nothing brings the scroll back up, so earlier they would crawl the rest of the map.
  m.placements.push_back({11, 12, 92, 255});
  m.placements.push_back({9, 19, 94, 255});
  return m;
}

map_design stage5_d1() {
  map_design m = blank("data\\map\\map_05_01_D.fmf", 32, 64, 0x181c28, 0x303848, 0x283040);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row / 2 + col) % 6 == 0) set_chip(m, row, col, deco_chip(row, col));
  return m;
}

map_design stage5_arena() {
  map_design m = stage5_corridor("data\\map\\map_05_midboss.fmf", 32, 16, 1);
  return m;
}

map_design stage5_u2() {
  map_design m = stage5_corridor("data\\map\\map_05_02_U.fmf", 32, 320, 2);
  spread(m, {80, 82, 84, 85, 86, 87}, 318, 8, 6, 25, 255);
  spread(m, {89, 90, 91, 92, 94}, 317, 11, 7, 24, 255);
  return m;
}

// Stage 6, first map: a grey plain cut by trenches. Walkers stride in first, a carrier
// hovers over the middle, turrets and hatches stand on the floor between.
map_design stage6_map1() {
  map_design m = blank("data\\map\\map_06_01.fmf", 16, 32, 0x3a4048, 0x5a5e68, 0x70747c);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row % 6 == 3 && col > 2 && col < 13) || (col + row / 2) % 9 == 0) set_chip(m, row, col, RIDGE);
  m.placements = {
      {29, 5, 96, 255},  {27, 3, 98, 255},  {27, 12, 98, 255}, {25, 7, 99, 0x00},
      {25, 9, 99, 0x04}, {22, 8, 97, 255},  {19, 4, 98, 255},  {19, 11, 98, 255},
      {16, 10, 96, 255}, {14, 5, 99, 0x08}, {14, 10, 99, 0x0c}, {11, 6, 97, 255},
      {8, 3, 98, 255},   {8, 12, 98, 255},  {5, 6, 96, 255},   {3, 9, 99, 0x02},
  };
  return m;
}

// The shutter section's rails: solid beams down both sides, looping under the play.
map_design stage6_rails() {
  map_design m = blank("data\\map\\map_06_02_1.fmf", 16, 16, 0x303438, 0x505860, 0x404850);
  for (int row = 0; row < m.h; ++row) {
    for (int col = 0; col < 2; ++col) set_chip(m, row, col, LAND);
    for (int col = 14; col < 16; ++col) set_chip(m, row, col, LAND);
  }
  return m;
}

// Shutters close in from alternate sides; the last one (parameter 1) must be broken to go on.
map_design stage6_shutters() {
  map_design m = blank("data\\map\\map_06_02_shutter.fmf", 16, 256, 0x202428, 0x404850, 0x303840);
  for (int k = 0; k < 12; ++k) {
    const int row = 240 - 18 * k;
    m.placements.push_back({row, k % 2 == 0 ? 3 : 12, 100, 255});
  }
  m.placements.push_back({8, 4, 100, 1});
  return m;
}

// Stage 6, the low ground after the shutters: a last line of walkers, carriers and guns.
map_design stage6_map3() {
  map_design m = blank("data\\map\\map_06_02_2.fmf", 16, 128, 0x40444c, 0x60646c, 0x787c84);
  for (int row = 0; row < m.h; ++row)
    for (int col = 0; col < m.w; ++col)
      if ((row * 3 + col * 5) % 17 == 0) set_chip(m, row, col, RIDGE);
  spread(m, {98, 99, 98, 96}, 124, 40, 2, 13, 0x04);
  m.placements.push_back({30, 8, 97, 255});
  return m;
}

// 256 chips of 64 x 64: walls in steel tones, decoration lighter, the open chip dark.
void paint_chip_picture() {
  image im(1024, 1024);
  const rect all{0, 0, im.w, im.h};
  for (int k = 0; k < 256; ++k) {
    const int x = 64 * (k % 16), y = 64 * (k / 16);
    uint32_t c = 0x101420;
    if (k < CHIP_SOLID_LIMIT) c = mix(0x485870, 0x8090a8, double(k % 8) / 10.0);
    else if (k != CHIP_EMPTY) c = mix(0x304058, 0x60a0c0, double(k % 5) / 8.0);
    fill_rect(im, {x, y, 64, 64}, c, all);
    fill_rect(im, {x, y, 64, 2}, mix(c, 0xffffff, 0.3), all);
    fill_rect(im, {x, y + 62, 64, 2}, mix(c, 0x000000, 0.3), all);
  }
  write_bmp(MAP_CHIP_PICTURE, im);
}

void write_map(const map_design& m) { write_bytes(m.path, encode(m)); }

// Every map the generator writes, with the stage whose script (play/stage_0N.cpp) loads it
// and the picture painted from it (none for the maps drawn from the chip picture).
struct stage_map {
  int stage;
  map_design design;
  const cells::sheet_layout* picture;
};

std::vector<stage_map> stage_maps() {
  std::vector<stage_map> maps;
  maps.push_back({1, stage1_map("data\\map\\map_01_01.fmf", 0), &cells::map_st_01_01_sheet});
  maps.push_back({1, stage1_map("data\\map\\map_01_02.fmf", 1), &cells::map_st_01_02_sheet});
  maps.push_back({2, stage2_map("data\\map\\map_02_01.fmf", 0), &cells::map_st_02_01_sheet});
  maps.push_back({2, stage2_map("data\\map\\map_02_02.fmf", 5), &cells::map_st_02_02_sheet});
  maps.push_back({3, stage3_map("data\\map\\map_03_01.fmf", 16, 32), nullptr});
  maps.push_back({3, stage3_map("data\\map\\map_03_02.fmf", 32, 32), &cells::map_st_03_02_sheet});
  maps.push_back({3, arena_map(), nullptr});
  maps.push_back({3, arena_floor_map(), nullptr});
  maps.push_back({4, stage4_map1(), &cells::map_st_04_01_sheet});
  maps.push_back({4, stage4_map2(), &cells::map_st_04_02_sheet});
  for (map_design m : {stage5_u1(), stage5_d1(), stage5_arena(), stage5_u2()}) maps.push_back({5, m, nullptr});
  maps.push_back({6, stage6_map1(), &cells::map_st_06_01_sheet});
  for (map_design m : {stage6_rails(), stage6_shutters(), stage6_map3()}) maps.push_back({6, m, nullptr});
  return maps;
}

}  // namespace

void write_maps() {
  for (const stage_map& m : stage_maps()) {
    write_map(m.design);
    if (m.picture != nullptr) paint_picture(m.design, *m.picture);
  }
  paint_chip_picture();
}

std::vector<map_placing> maps_placing(int kind) {
  std::vector<map_placing> out;
  for (const stage_map& m : stage_maps()) {
    int count = 0;
    for (const placement& p : m.design.placements) count += map_enemy_type(p.code) == kind ? 1 : 0;
    if (count > 0) out.push_back({m.stage, m.design.path, count});
  }
  return out;
}

}  // namespace gen
