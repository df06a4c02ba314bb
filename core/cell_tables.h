// Picture sizes and cell layouts: the one source from which the game cuts its sheets and
// the data generator draws the pictures, so the two can never disagree.
// To add a sheet: write its cells, a sheet_layout, and append it to all_sheets().
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace cells {

// One cell: its place in the sheet's cell table and its rectangle in the picture.
struct cell_rect {
  int row;
  int column;
  int x;
  int y;
  int w;
  int h;
};

// How the generator paints a cell; the game ignores it.
enum class cell_look : uint8_t {
  sprite,    // a shape on transparent ground
  ship,      // a craft drawn nose-up
  panel,     // an opaque panel filling the cell (backgrounds, boxes, gauges)
  window,    // parts of the nine-piece window frame
  painted,   // painted by a generator module of its own (the generic painter skips it)
};

struct sheet_layout {
  const char* path;  // as the game writes it
  int width;         // size of the generated picture (covers every cell it draws)
  int height;
  std::span<const cell_rect> cells;
  cell_look look;
};

// count cells of w x h, `per_line` to a picture line, starting at (x0, y0); cell i goes to
// (row, first_column + i) of the cell table, or (first_row + i, column) when `down`.
template <int N>
constexpr std::array<cell_rect, N> grid(int row, int first_column, int per_line, int x0, int y0,
                                        int w, int h, bool down = false) {
  std::array<cell_rect, N> out{};
  for (int i = 0; i < N; ++i) {
    const int x = x0 + (i % per_line) * w;
    const int y = y0 + (i / per_line) * h;
    out[i] = down ? cell_rect{row + i, first_column, x, y, w, h}
                  : cell_rect{row, first_column + i, x, y, w, h};
  }
  return out;
}

template <size_t A, size_t B>
constexpr std::array<cell_rect, A + B> join(const std::array<cell_rect, A>& a,
                                            const std::array<cell_rect, B>& b) {
  std::array<cell_rect, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

// ---- Bitmap fonts (cut whole with load_div_graph, cell k at column k mod columns). ----

struct font_layout {
  const char* path;
  int cells;    // cells loaded
  int columns;
  int rows;
  int cell_w;
  int cell_h;
  bool white;   // plain white glyphs (the others are tinted)
  bool italic;
  int width() const { return columns * cell_w; }
  int height() const { return rows * cell_h; }
};

constexpr int FONT_COUNT = 11;
constexpr int FONT_DIGIT = 9;
constexpr int FONT_LARGE = 2;      // holds the delete and end marks
constexpr int GLYPH_DELETE = 128;
constexpr int GLYPH_END = 129;

inline constexpr font_layout fonts[FONT_COUNT] = {
    {"data\\font_08x16.bmp", 255, 16, 16, 8, 16, false, false},
    {"data\\font_16x16.bmp", 255, 16, 16, 16, 16, false, false},
    {"data\\font_32x32.bmp", 255, 16, 16, 32, 32, false, false},
    {"data\\font_06x08.bmp", 255, 16, 16, 6, 8, false, false},
    {"data\\font_08x08.bmp", 255, 16, 16, 8, 8, false, false},
    {"data\\font_16x32.bmp", 255, 16, 16, 16, 32, false, false},
    {"data\\font_16x32_white.bmp", 255, 16, 16, 16, 32, true, false},
    {"data\\font_32x32_italic.bmp", 255, 16, 16, 32, 32, false, true},
    {"data\\font_08x32.bmp", 255, 16, 16, 8, 32, false, false},
    {"data\\font_digit.bmp", 64, 16, 4, 64, 128, false, false},
    {"data\\font_32x32_white.bmp", 255, 16, 16, 32, 32, true, false},
};

// ---- Sheets shared by every menu (loaded once by the game loop). ----

inline constexpr cell_rect window_cells[] = {
    {0, 0, 0, 0, 16, 16},     {0, 1, 16, 0, 16, 16},     {0, 2, 0, 16, 16, 16},
    {0, 3, 16, 16, 16, 16},   {1, 0, 32, 0, 64, 16},     {1, 1, 32, 16, 64, 16},
    {1, 2, 0, 32, 16, 64},    {1, 3, 16, 32, 16, 64},    {2, 0, 256, 0, 256, 256},
    {3, 0, 0, 256, 320, 32},  {4, 0, 0, 256, 32, 32},    {4, 1, 32, 256, 256, 32},
    {4, 2, 288, 256, 32, 32},
};
inline constexpr sheet_layout window_sheet{"data\\window.bmp", 512, 288, window_cells,
                                           cell_look::window};

inline constexpr cell_rect bg_common_cells[] = {{0, 0, 0, 0, 1280, 720}};
inline constexpr sheet_layout bg_common_sheet{"data\\menu\\bg_common.bmp", 1280, 720,
                                              bg_common_cells, cell_look::panel};

inline constexpr cell_rect bg_game_cells[] = {
    {0, 0, 0, 0, 384, 768}, {0, 1, 384, 0, 384, 768}, {1, 0, 704, 0, 288, 320}};
inline constexpr sheet_layout bg_game_sheet{"data\\menu\\bg_game.bmp", 992, 768, bg_game_cells,
                                            cell_look::panel};

inline constexpr auto button_cells =
    join(join(grid<2>(0, 0, 2, 0, 0, 256, 128), grid<12>(1, 0, 12, 0, 128, 32, 16)),
         grid<12>(2, 0, 12, 0, 144, 32, 16));
// Row 0: the X INPUT pad (0) and the DIRECT INPUT pad (1); rows 1 and 2: buttons 1 to 12 of
// each pad's style. Each cell shows something of its own, so it has a painter of its own.
inline constexpr sheet_layout button_sheet{"data_02\\button.bmp", 512, 160, button_cells,
                                           cell_look::painted};

// ---- Menu screens' own sheets. ----

// Row 0: sixteen 64 x 64 icons; row 1: the lit and unlit level pips.
inline constexpr auto menu_equip_cells =
    join(grid<16>(0, 0, 8, 0, 0, 64, 64), grid<2>(1, 0, 2, 0, 128, 32, 64));
inline constexpr sheet_layout menu_equip_sheet{"data\\menu\\menu_equip.bmp", 512, 192,
                                               menu_equip_cells, cell_look::sprite};

// Weapon icons: cell i in row 0. Screens cut the first 20 or all 32.
inline constexpr auto menu_weapon_cells = grid<32>(0, 0, 8, 0, 0, 64, 64);
inline constexpr sheet_layout menu_weapon_sheet{"data\\menu\\menu_weapon.bmp", 512, 256,
                                                menu_weapon_cells, cell_look::sprite};

inline constexpr auto menu_wep_select_cells = grid<2>(0, 0, 2, 0, 0, 608, 720);
inline constexpr sheet_layout menu_wep_select_sheet{"data\\menu\\menu_wep_select.bmp", 1216,
                                                    720, menu_wep_select_cells,
                                                    cell_look::panel};

inline constexpr cell_rect menu_result_title_cells[] = {
    {4, 0, 0, 0, 64, 64},    {4, 1, 64, 0, 64, 64},   {1, 0, 0, 64, 160, 32},
    {2, 0, 0, 96, 128, 32},  {3, 0, 0, 128, 128, 32},
};
inline constexpr sheet_layout menu_result_title_sheet{"data\\menu\\menu_result_title.bmp", 160,
                                                      160, menu_result_title_cells,
                                                      cell_look::painted};

// Medals: (0, i); cell 4 is the empty mark.
inline constexpr auto medal_cells = grid<8>(0, 0, 4, 0, 0, 64, 64);
inline constexpr sheet_layout medal_sheet{"data\\medal.bmp", 256, 128, medal_cells,
                                          cell_look::painted};

inline constexpr auto medal_exp_cells = grid<4>(0, 0, 1, 0, 0, 192, 64, true);
inline constexpr sheet_layout medal_exp_sheet{"data\\medal_exp.bmp", 192, 256, medal_exp_cells,
                                              cell_look::painted};

// The medal grid's four medal pieces, one per clear bit: (0, 0) the whole medal (bit 1),
// (1, 0) and (1, 1) the left and right wings (bits 2 and 4), (1, 2) the ribbon (bit 8).
inline constexpr cell_rect menu_medal_cells[] = {
    {0, 0, 0, 0, 64, 64}, {1, 0, 64, 0, 32, 64}, {1, 1, 96, 0, 32, 64}, {1, 2, 128, 0, 64, 32},
};
inline constexpr sheet_layout menu_medal_sheet{"data_02\\menu_medal.bmp", 192, 64,
                                               menu_medal_cells, cell_look::painted};

inline constexpr cell_rect full_screen_cells[] = {{0, 0, 0, 0, 1280, 720}};
inline constexpr sheet_layout wall_manual_system_sheet{"data\\wall_manual_system.bmp", 1280, 720,
                                                       full_screen_cells, cell_look::painted};
inline constexpr sheet_layout wall_manual_key_sheet{"data\\wall_manual_key.bmp", 1280, 720,
                                                    full_screen_cells, cell_look::painted};

// ---- Player fighters: one sheet per playable character, loaded by the player's set-up. ----

// Row 0, cells 0..8: banking left (0..3), level (4), banking right (5..8).
inline constexpr auto fighter_cells = grid<9>(0, 0, 5, 0, 0, 192, 192);
inline constexpr sheet_layout fighter_sheets[5] = {
    {"data_02\\friend_01.bmp", 960, 384, fighter_cells, cell_look::ship},
    {"data_02\\friend_02.bmp", 960, 384, fighter_cells, cell_look::ship},
    {"data_02\\friend_03.bmp", 960, 384, fighter_cells, cell_look::ship},
    {"data_02\\friend_04.bmp", 960, 384, fighter_cells, cell_look::ship},
    {"data_02\\friend_05.bmp", 960, 384, fighter_cells, cell_look::ship},
};

// ---- Title, stage select: the menu screens' pictures of data_02. ----

inline constexpr cell_rect menu_title_cells[] = {{0, 0, 0, 0, 1280, 720}};
inline constexpr sheet_layout menu_title_sheets[2] = {
    {"data_02\\menu_title_01.bmp", 1280, 720, menu_title_cells, cell_look::panel},
    {"data_02\\menu_title_02.bmp", 1280, 720, menu_title_cells, cell_look::panel},
};
inline constexpr auto menu_logo_cells = grid<2>(0, 0, 1, 0, 0, 256, 64, true);
inline constexpr sheet_layout menu_logo_sheet{"data_02\\menu_logo.bmp", 256, 128, menu_logo_cells,
                                              cell_look::panel};
// The ending roll's pictures: ending 0 at (0, 0), ending 1 at (0, 1) below it.
inline constexpr auto menu_end_cells = grid<2>(0, 0, 1, 0, 0, 1024, 192);
inline constexpr sheet_layout menu_end_sheet{"data_02\\menu_end.bmp", 1024, 384, menu_end_cells,
                                             cell_look::panel};
// Eight pictures, (r, 0) at (64 r, 0): the pick-ups the tutorial's cards show (0 heart chip,
// 1 hex chip, 2 medal, 3 red and 4 green rank log, 5 weapon box) and its frame marker (6);
// the stage select's legend shows five of them. Painted by a painter of its own.
inline constexpr auto teki_tutorial_cells = grid<8>(0, 0, 8, 0, 0, 64, 64, true);
inline constexpr sheet_layout teki_tutorial_sheet{"data_02\\teki_tutorial.bmp", 512, 64,
                                                  teki_tutorial_cells, cell_look::painted};

// ---- Stage scripts of stages 1 to 3: enemy, boss and background sheets of the scene's
// ---- plist3, the map pictures and the caution banners. ----

inline constexpr cell_rect stage_full_1024_cells[] = {{0, 0, 0, 0, 1024, 1024}};
inline constexpr cell_rect stage_full_512x1024_cells[] = {{0, 0, 0, 0, 512, 1024}};
inline constexpr cell_rect stage_full_1024x2048_cells[] = {{0, 0, 0, 0, 1024, 2048}};
inline constexpr cell_rect stage_full_2048_cells[] = {{0, 0, 0, 0, 2048, 2048}};
inline constexpr cell_rect stage_full_2048x1024_cells[] = {{0, 0, 0, 0, 2048, 1024}};

inline constexpr sheet_layout bg_st_01_01_sheet{"data\\map\\bg_st_01_01.bmp", 1024, 1024,
                                                stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_01_02_sheet{"data\\map\\bg_st_01_02.bmp", 1024, 1024,
                                                stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_02_sheet{"data\\map\\bg_st_02.bmp", 1024, 1024,
                                             stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_03_01_sheet{"data\\map\\bg_st_03_01.bmp", 512, 1024,
                                                stage_full_512x1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_03_ground_01_sheet{"data\\map\\bg_st_03_ground_01.bmp", 1024,
                                                       1024, stage_full_1024_cells,
                                                       cell_look::panel};
inline constexpr sheet_layout bg_st_03_ground_02_sheet{"data\\map\\bg_st_03_ground_02.bmp", 1024,
                                                       1024, stage_full_1024_cells,
                                                       cell_look::panel};
inline constexpr sheet_layout bg_st_03_02_01_sheet{"data\\map\\bg_st_03_02_01.bmp", 1024, 1024,
                                                   stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_03_02_02_sheet{"data\\map\\bg_st_03_02_02.bmp", 1024, 1024,
                                                   stage_full_1024_cells, cell_look::panel};
// The tutorial's ground, also behind the character select's preview.
inline constexpr sheet_layout bg_tutorial_sheet{"data_02\\bg_tutorial.bmp", 1024, 1024,
                                                stage_full_1024_cells, cell_look::panel};
// The tutorial's "good" marks (three sizes) and its cloud strip.
inline constexpr std::array<cell_rect, 3> efx_tutorial_good_cells{
    {{0, 0, 0, 0, 192, 128}, {1, 0, 0, 128, 256, 128}, {2, 0, 0, 256, 384, 192}}};
inline constexpr sheet_layout efx_tutorial_good_sheet{"data_02\\efx_tutorial_good.bmp", 384, 448,
                                                      efx_tutorial_good_cells, cell_look::sprite};
inline constexpr std::array<cell_rect, 1> bg_tutorial_2_cells{{{0, 0, 0, 0, 512, 1024}}};
inline constexpr sheet_layout bg_tutorial_2_sheet{"data_02\\bg_tutorial_2.bmp", 512, 1024,
                                                  bg_tutorial_2_cells, cell_look::sprite};
inline constexpr sheet_layout map_st_04_boss_floor_sheet{"data\\map\\map_st_04_boss_floor.bmp",
                                                         1024, 1024, stage_full_1024_cells,
                                                         cell_look::panel};
inline constexpr sheet_layout map_st_04_boss_01_sheet{"data\\map\\map_st_04_boss_01.bmp", 2048,
                                                      1024, stage_full_2048x1024_cells,
                                                      cell_look::painted};
inline constexpr sheet_layout map_st_04_boss_02_sheet{"data\\map\\map_st_04_boss_02.bmp", 2048,
                                                      1024, stage_full_2048x1024_cells,
                                                      cell_look::painted};
inline constexpr sheet_layout map_st_04_boss_03_sheet{"data\\map\\map_st_04_boss_03.bmp", 2048,
                                                      1024, stage_full_2048x1024_cells,
                                                      cell_look::painted};

// Map pictures: one chip of the map is 64 x 64 pixels of its picture. The map generator
// paints them from the chip layer, so they are not in all_sheets.
inline constexpr sheet_layout map_st_01_01_sheet{"data\\map\\map_st_01_01.bmp", 1024, 2048,
                                                 stage_full_1024x2048_cells, cell_look::panel};
inline constexpr sheet_layout map_st_01_02_sheet{"data\\map\\map_st_01_02.bmp", 1024, 2048,
                                                 stage_full_1024x2048_cells, cell_look::panel};
inline constexpr sheet_layout map_st_02_01_sheet{"data\\map\\map_st_02_01.bmp", 2048, 2048,
                                                 stage_full_2048_cells, cell_look::panel};
inline constexpr sheet_layout map_st_02_02_sheet{"data\\map\\map_st_02_02.bmp", 2048, 2048,
                                                 stage_full_2048_cells, cell_look::panel};
inline constexpr sheet_layout map_st_03_02_sheet{"data\\map\\map_st_03_02.bmp", 2048, 2048,
                                                 stage_full_2048_cells, cell_look::panel};

inline constexpr auto teki_st_01_midboss_cells =
    join(join(join(std::array<cell_rect, 2>{{{0, 0, 0, 0, 256, 256}, {1, 0, 256, 0, 256, 384}}},
                   grid<7>(2, 0, 7, 0, 384, 128, 64)),
              grid<6>(3, 0, 6, 0, 256, 32, 64)),
         std::array<cell_rect, 1>{{{0, 1, 512, 0, 256, 256}}});
inline constexpr sheet_layout teki_st_01_midboss_sheet{"data\\teki_st_01_midboss.bmp", 896, 448,
                                                       teki_st_01_midboss_cells,
                                                       cell_look::ship};
inline constexpr cell_rect teki_st_01_boss_cells[] = {
    {0, 0, 0, 0, 256, 448},   {1, 0, 256, 0, 256, 256}, {2, 0, 512, 0, 192, 320},
    {2, 1, 512, 0, 192, 320}, {2, 2, 512, 0, 192, 320}, {2, 3, 512, 0, 192, 320},
    {2, 4, 512, 0, 192, 320}, {2, 5, 512, 0, 192, 320}, {2, 6, 512, 0, 192, 320},
    {3, 0, 768, 0, 128, 448}, {3, 1, 896, 0, 128, 448},
};
inline constexpr sheet_layout teki_st_01_boss_sheet{"data\\teki_st_01_boss.bmp", 1024, 448,
                                                    teki_st_01_boss_cells, cell_look::ship};
inline constexpr cell_rect teki_st_02_01_cells[] = {
    {0, 0, 0, 0, 256, 256},     {1, 0, 256, 0, 192, 256},   {2, 0, 448, 0, 256, 192},
    {3, 0, 704, 0, 64, 192},    {4, 0, 768, 0, 64, 192},    {5, 0, 0, 256, 256, 256},
    {5, 1, 256, 256, 256, 256}, {6, 0, 512, 256, 128, 128}, {6, 1, 512, 384, 128, 128},
    {7, 0, 256, 512, 192, 256}, {8, 0, 0, 512, 256, 256},
};
inline constexpr sheet_layout teki_st_02_01_sheet{"data\\teki_st_02_01.bmp", 832, 768,
                                                  teki_st_02_01_cells, cell_look::ship};
inline constexpr cell_rect teki_st_02_midboss_cells[] = {
    {0, 0, 0, 0, 640, 704}, {1, 0, 640, 0, 256, 512}, {2, 0, 640, 512, 64, 128}};
inline constexpr sheet_layout teki_st_02_midboss_sheet{"data\\teki_st_02_midboss.bmp", 896, 704,
                                                       teki_st_02_midboss_cells,
                                                       cell_look::ship};
inline constexpr cell_rect teki_st_02_boss_cells[] = {
    {0, 0, 0, 0, 576, 512},     {1, 0, 0, 512, 320, 320},   {2, 0, 576, 0, 320, 640},
    {3, 0, 896, 0, 128, 128},   {4, 0, 320, 512, 128, 192}, {5, 0, 448, 512, 128, 192},
    {6, 0, 320, 704, 192, 192},
};
inline constexpr sheet_layout teki_st_02_boss_sheet{"data\\teki_st_02_boss.bmp", 1024, 896,
                                                    teki_st_02_boss_cells, cell_look::ship};
inline constexpr cell_rect teki_st_03_01_cells[] = {
    {0, 0, 0, 0, 192, 384},     {1, 0, 192, 0, 192, 320},   {2, 0, 832, 128, 64, 64},
    {3, 0, 384, 0, 192, 192},   {4, 0, 576, 0, 128, 192},   {5, 0, 704, 0, 128, 192},
    {6, 0, 832, 0, 128, 64},    {7, 0, 384, 192, 320, 192}, {8, 0, 896, 0, 128, 128},
    {9, 0, 704, 192, 64, 128},  {10, 0, 0, 384, 128, 256},  {11, 0, 128, 384, 128, 192},
    {12, 0, 256, 384, 256, 192}, {13, 0, 512, 384, 64, 192}, {14, 0, 896, 128, 128, 192},
};
inline constexpr sheet_layout teki_st_03_01_sheet{"data\\teki_st_03_01.bmp", 1024, 640,
                                                  teki_st_03_01_cells, cell_look::painted};
inline constexpr cell_rect teki_st_03_midboss_cells[] = {
    {0, 0, 0, 0, 256, 256},     {0, 1, 448, 256, 256, 256}, {1, 0, 256, 0, 128, 64},
    {1, 1, 384, 0, 128, 64},    {1, 2, 512, 0, 128, 64},    {1, 3, 640, 0, 128, 64},
    {1, 4, 256, 64, 128, 64},   {1, 5, 384, 64, 128, 64},   {1, 6, 512, 64, 128, 64},
    {1, 7, 640, 64, 128, 64},   {2, 0, 256, 128, 32, 64},   {2, 1, 288, 128, 32, 64},
    {2, 2, 320, 128, 32, 64},   {2, 3, 352, 128, 32, 64},   {2, 4, 384, 128, 32, 64},
    {2, 5, 416, 128, 32, 64},   {3, 0, 128, 256, 128, 448}, {4, 0, 0, 256, 128, 448},
    {5, 0, 256, 256, 192, 192}, {6, 0, 448, 128, 192, 128}, {7, 0, 768, 0, 64, 128},
    {8, 0, 832, 0, 64, 64},     {9, 0, 256, 448, 128, 512},
};
inline constexpr sheet_layout teki_st_03_midboss_sheet{"data\\teki_st_03_midboss.bmp", 896, 960,
                                                       teki_st_03_midboss_cells,
                                                       cell_look::painted};
inline constexpr auto teki_st_04_boss_cells =
    join(join(join(std::array<cell_rect, 3>{{{0, 0, 0, 0, 256, 256},
                                             {1, 0, 256, 0, 256, 192},
                                             {2, 0, 512, 0, 128, 192}}},
                   grid<8>(3, 0, 8, 0, 256, 64, 64)),
              join(std::array<cell_rect, 1>{{{3, 8, 0, 320, 64, 64}}},
                   grid<8>(4, 0, 4, 0, 640, 256, 128))),
         grid<2>(5, 0, 2, 0, 512, 128, 128));
inline constexpr sheet_layout teki_st_04_boss_sheet{"data\\teki_st_04_boss.bmp", 1024, 896,
                                                    teki_st_04_boss_cells, cell_look::painted};

// ---- Stage scripts of stages 4 and 5: their enemy, boss and background sheets, map
// ---- pictures and banners. ----

inline constexpr cell_rect stage_full_512_cells[] = {{0, 0, 0, 0, 512, 512}};
inline constexpr cell_rect stage_full_2048x4096_cells[] = {{0, 0, 0, 0, 2048, 4096}};
inline constexpr cell_rect stage_full_1024x4096_cells[] = {{0, 0, 0, 0, 1024, 4096}};
// Two cloud grids side by side.
inline constexpr cell_rect bg_st_04_01_cells[] = {{0, 0, 0, 0, 512, 1024}, {1, 0, 512, 0, 512, 1024}};

inline constexpr sheet_layout bg_st_03_03_sheet{"data\\map\\bg_st_03_03.bmp", 512, 512,
                                                stage_full_512_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_04_01_sheet{"data\\map\\bg_st_04_01.bmp", 1024, 1024,
                                                bg_st_04_01_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_05_sheet{"data\\map\\bg_st_05.bmp", 1024, 1024,
                                             stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout map_st_04_01_sheet{"data\\map\\map_st_04_01.bmp", 2048, 4096,
                                                 stage_full_2048x4096_cells, cell_look::panel};
inline constexpr sheet_layout map_st_04_02_sheet{"data\\map\\map_st_04_02.bmp", 1024, 4096,
                                                 stage_full_1024x4096_cells, cell_look::panel};

inline constexpr auto teki_st_04_01_cells =
    join(join(join(std::array<cell_rect, 7>{{{0, 0, 0, 0, 512, 448},
                                 {1, 0, 512, 0, 384, 384},
                                 {2, 0, 0, 448, 320, 320},
                                 {3, 0, 320, 448, 256, 256},
                                 {4, 0, 576, 512, 192, 128},
                                 {5, 0, 576, 384, 192, 128},
                                 {6, 0, 896, 0, 64, 128}}},
                   grid<2>(7, 0, 2, 0, 768, 128, 128)),
              join(grid<2>(8, 0, 2, 256, 768, 128, 128), grid<4>(9, 0, 4, 0, 896, 128, 128))),
         grid<4>(10, 0, 1, 960, 0, 64, 64, false));
inline constexpr sheet_layout teki_st_04_01_sheet{"data\\teki_st_04_01.bmp", 1024, 1024,
                                                  teki_st_04_01_cells, cell_look::ship};
inline constexpr auto teki_st_04_midboss_cells =
    join(join(std::array<cell_rect, 2>{{{0, 0, 0, 0, 256, 448}, {1, 0, 256, 0, 256, 256}}},
              std::array<cell_rect, 7>{{{2, 0, 512, 0, 192, 320}, {2, 1, 512, 0, 192, 320},
                            {2, 2, 512, 0, 192, 320}, {2, 3, 512, 0, 192, 320},
                            {2, 4, 512, 0, 192, 320}, {2, 5, 512, 0, 192, 320},
                            {2, 6, 512, 0, 192, 320}}}),
         grid<2>(3, 0, 2, 768, 0, 128, 448));
inline constexpr sheet_layout teki_st_04_midboss_sheet{"data\\teki_st_04_midboss.bmp", 1024, 448,
                                                       teki_st_04_midboss_cells,
                                                       cell_look::ship};
// The stage-4 boss draws from the picture named for stage 3.
inline constexpr cell_rect teki_st_03_boss_cells[] = {
    {0, 0, 192, 256, 320, 448}, {1, 0, 192, 0, 256, 256}, {2, 0, 0, 320, 192, 448},
    {3, 0, 0, 0, 192, 320}};
inline constexpr sheet_layout teki_st_03_boss_sheet{"data\\teki_st_03_boss.bmp", 512, 768,
                                                    teki_st_03_boss_cells, cell_look::ship};

inline constexpr auto teki_st_05_01_cells =
    join(join(std::array<cell_rect, 10>{{{0, 0, 0, 0, 256, 192},
                             {1, 0, 0, 192, 256, 64},
                             {1, 1, 64, 256, 192, 64},
                             {2, 0, 256, 0, 256, 320},
                             {3, 0, 512, 0, 256, 192},
                             {4, 0, 384, 320, 192, 192},
                             {5, 0, 576, 192, 384, 320},
                             {6, 0, 0, 320, 192, 192},
                             {6, 1, 192, 320, 192, 192},
                             {8, 0, 384, 512, 128, 128}}},
              join(grid<2>(7, 0, 2, 0, 512, 128, 128),
                   std::array<cell_rect, 2>{{{9, 0, 512, 512, 128, 128}, {10, 0, 256, 512, 128, 128}}})),
         grid<9>(11, 0, 8, 0, 640, 64, 64));
inline constexpr sheet_layout teki_st_05_01_sheet{"data\\teki_st_05_01.bmp", 1024, 768,
                                                  teki_st_05_01_cells, cell_look::ship};
inline constexpr cell_rect teki_st_05_midboss_01_cells[] = {
    {0, 0, 0, 0, 256, 448},     {1, 0, 640, 256, 192, 128}, {1, 1, 832, 256, 192, 192},
    {2, 0, 256, 0, 128, 256},   {3, 0, 384, 0, 256, 384},   {4, 0, 896, 0, 64, 192},
    {5, 0, 768, 0, 128, 256},   {6, 0, 640, 0, 128, 256},   {10, 0, 0, 448, 256, 256},
    {11, 0, 0, 704, 192, 320},  {12, 0, 256, 448, 320, 320}, {13, 0, 576, 448, 256, 320},
    {14, 0, 832, 448, 64, 192},
};
// The stage-5 mid-bosses and boss are painted part by part by their own module.
inline constexpr sheet_layout teki_st_05_midboss_01_sheet{"data\\teki_st_05_MIDBOSS_01.bmp", 1024,
                                                          1024, teki_st_05_midboss_01_cells,
                                                          cell_look::painted};
inline constexpr cell_rect teki_st_05_midboss_baal_cells[] = {
    {0, 0, 0, 0, 384, 320},   {1, 0, 0, 320, 384, 320},   {2, 0, 0, 640, 384, 384},
    {3, 0, 384, 0, 320, 256}, {4, 0, 704, 0, 128, 128},   {5, 0, 384, 256, 448, 256},
};
inline constexpr sheet_layout teki_st_05_midboss_baal_sheet{
    "data\\teki_st_05_midboss_baal.bmp", 1024, 1024, teki_st_05_midboss_baal_cells,
    cell_look::painted};
inline constexpr auto teki_st_05_boss_cells =
    join(join(std::array<cell_rect, 2>{{{0, 0, 0, 0, 256, 192}, {1, 0, 0, 192, 256, 256}}},
              grid<3>(2, 0, 1, 0, 448, 256, 192, true)),
         std::array<cell_rect, 7>{{{5, 0, 256, 0, 192, 192},
                       {6, 0, 448, 0, 128, 192},
                       {7, 0, 576, 0, 128, 192},
                       {8, 0, 256, 192, 192, 320},
                       {9, 0, 704, 0, 128, 192},
                       {10, 0, 448, 192, 192, 320},
                       {11, 0, 320, 512, 256, 256}}});
inline constexpr sheet_layout teki_st_05_boss_sheet{"data\\teki_st_05_boss.bmp", 1024, 1024,
                                                    teki_st_05_boss_cells, cell_look::painted};

// The stage-6 last boss: body (column 0) and its wreck (column 1), hover unit, wing, laser
// gun, tail, large and small booster, the boosters' flame, rotor. Painted by its own module.
inline constexpr cell_rect teki_st_06_lastboss_cells[] = {
    {0, 0, 0, 0, 192, 320},     {0, 1, 192, 0, 192, 320},  {1, 0, 384, 0, 256, 192},
    {2, 0, 640, 0, 256, 256},   {3, 0, 896, 0, 128, 192},  {4, 0, 0, 320, 192, 256},
    {5, 0, 0, 576, 128, 384},   {6, 0, 128, 576, 64, 128}, {7, 0, 192, 320, 128, 512},
    {8, 0, 128, 832, 128, 128},
};
inline constexpr sheet_layout teki_st_06_lastboss_sheet{"data\\teki_st_06_lastboss.bmp", 1024,
                                                        1024, teki_st_06_lastboss_cells,
                                                        cell_look::painted};
// The stage-6 first boss (entry 2 of the stage's list) and the floor it stands on (entry 3).
inline constexpr cell_rect teki_st_06_boss_cells[] = {
    {0, 0, 0, 0, 384, 320},     {1, 0, 384, 0, 384, 384},   {2, 0, 768, 0, 256, 192},
    {3, 0, 768, 192, 256, 192}, {4, 0, 0, 320, 384, 256},   {5, 0, 0, 640, 640, 384},
    {6, 0, 384, 384, 192, 128}, {7, 0, 384, 512, 64, 64},   {8, 0, 448, 512, 64, 64},
    {9, 0, 576, 384, 192, 192},
};
inline constexpr sheet_layout teki_st_06_boss_sheet{"data\\teki_st_06_boss.bmp", 1024, 1024,
                                                    teki_st_06_boss_cells, cell_look::ship};
inline constexpr sheet_layout map_st_06_boss_floor_sheet{"data\\map\\map_st_06_boss_floor.bmp",
                                                         1024, 1024, stage_full_1024_cells,
                                                         cell_look::panel};
// The stage-6 second boss (entry 3): body, front gun, wing, laser gun.
inline constexpr cell_rect teki_st_06_alba2_cells[] = {
    {0, 0, 192, 256, 320, 448}, {1, 0, 192, 0, 256, 256}, {2, 0, 0, 320, 192, 448},
    {3, 0, 0, 0, 192, 320}};
inline constexpr sheet_layout teki_st_06_alba2_sheet{"data\\teki_st_06_alba2.bmp", 512, 768,
                                                     teki_st_06_alba2_cells, cell_look::ship};

// Caution banners: the banner cuts these six cells itself (text pieces, stripe, wipe bar).
inline constexpr cell_rect caution_cells[] = {
    {0, 0, 0, 0, 672, 256},   {1, 0, 0, 256, 672, 64},   {2, 0, 0, 320, 256, 64},
    {3, 0, 0, 384, 256, 32},  {4, 0, 256, 320, 64, 32},  {5, 0, 0, 448, 512, 64},
};
inline constexpr sheet_layout caution_st_01_01_sheet{"data\\caution_st_01_01.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_01_02_sheet{"data\\caution_st_01_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_02_01_sheet{"data\\caution_st_02_01.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_02_02_sheet{"data\\caution_st_02_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_03_02_sheet{"data\\caution_st_03_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_04_01_sheet{"data\\caution_st_04_01.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_04_02_sheet{"data\\caution_st_04_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_05_01_sheet{"data\\caution_st_05_01.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_05_02_sheet{"data\\caution_st_05_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_05_03_sheet{"data\\caution_st_05_03.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_05_04_sheet{"data\\caution_st_05_04.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};

// ---- Stage script of stage 6: its enemy, boss and background sheets, map pictures, banners
// ---- and the staff roll. ----

inline constexpr cell_rect stage_full_1024x512_pair_cells[] = {{0, 0, 0, 0, 1024, 512},
                                                              {1, 0, 0, 512, 1024, 512}};
inline constexpr auto teki_st_06_01_cells =
    join(join(std::array<cell_rect, 9>{{{0, 0, 0, 0, 192, 320},
                                        {1, 0, 0, 448, 256, 64},
                                        {2, 0, 0, 512, 320, 128},
                                        {3, 0, 192, 0, 192, 192},
                                        {4, 0, 192, 192, 192, 192},
                                        {5, 0, 384, 0, 128, 320},
                                        {6, 0, 512, 0, 192, 256},
                                        {7, 0, 704, 0, 192, 192},
                                        {8, 0, 0, 640, 512, 192}}},
              join(grid<2>(9, 0, 2, 512, 448, 128, 128),
                   std::array<cell_rect, 1>{{{10, 0, 768, 448, 128, 128}}})),
         grid<9>(11, 0, 8, 512, 576, 64, 64));
inline constexpr sheet_layout teki_st_06_01_sheet{"data\\teki_st_06_01.bmp", 1024, 832,
                                                  teki_st_06_01_cells, cell_look::ship};
// Row 0 the shutter slab; rows 1 and 2 nine cells each, five to a line.
inline constexpr auto teki_st_06_02_1_cells =
    join(std::array<cell_rect, 1>{{{0, 0, 0, 0, 512, 128}}},
         join(grid<9>(1, 0, 5, 0, 256, 192, 192), grid<9>(2, 0, 5, 0, 640, 192, 192)));
inline constexpr sheet_layout teki_st_06_02_1_sheet{"data\\teki_st_06_02_1.bmp", 960, 1024,
                                                    teki_st_06_02_1_cells, cell_look::ship};
inline constexpr sheet_layout bg_st_06_01_sheet{"data\\map\\bg_st_06_01.bmp", 1024, 1024,
                                                stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_06_02_sheet{"data\\map\\bg_st_06_02.bmp", 1024, 1024,
                                                stage_full_1024_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_06_03_sheet{"data\\map\\bg_st_06_03.bmp", 512, 512,
                                                stage_full_512_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_06_04_sheet{"data\\map\\bg_st_06_04.bmp", 512, 512,
                                                stage_full_512_cells, cell_look::panel};
inline constexpr sheet_layout bg_st_06_05_front_sheet{"data\\map\\bg_st_06_05_front.bmp", 1024,
                                                      1024, stage_full_1024_cells,
                                                      cell_look::panel};
inline constexpr sheet_layout bg_st_06_05_far_sheet{"data\\map\\bg_st_06_05_far.bmp", 1024, 1024,
                                                    stage_full_1024x512_pair_cells,
                                                    cell_look::panel};
inline constexpr sheet_layout bg_st_06_ruin_sheet{"data\\map\\bg_st_06_ruin.bmp", 1024, 1024,
                                                  stage_full_1024_cells, cell_look::panel};
// The floor under the shutters, shown by the sky panels of the shutter section.
inline constexpr sheet_layout map_st_06_02_1_sheet{"data\\map\\map_st_06_02_1.bmp", 1024, 1024,
                                                   stage_full_1024_cells, cell_look::panel};
// The first map's own picture; the map generator paints it from the chip layer.
inline constexpr sheet_layout map_st_06_01_sheet{"data\\map\\map_st_06_01.bmp", 1024, 2048,
                                                 stage_full_1024x2048_cells, cell_look::panel};
// Staff roll: twelve lines in each of two columns.
inline constexpr auto menu_staff_steam_cells =
    join(grid<12>(0, 0, 1, 0, 0, 256, 64), grid<12>(1, 0, 1, 256, 0, 256, 64));
inline constexpr sheet_layout menu_staff_steam_sheet{"data_02\\menu_staff_steam.bmp", 512, 768,
                                                     menu_staff_steam_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_06_01_sheet{"data\\caution_st_06_01.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};
inline constexpr sheet_layout caution_st_06_02_sheet{"data\\caution_st_06_02.bmp", 672, 512,
                                                     caution_cells, cell_look::sprite};

// ---- Play sheets: loaded by every play in this order (play_sheet_order). ----

// rows x cols cells of w x h, row-major; cell (first_row + r, c) at (x0 + c w, y0 + r h).
template <int ROWS, int COLS>
constexpr std::array<cell_rect, ROWS * COLS> play_block(int first_row, int x0, int y0, int w,
                                                        int h) {
  std::array<cell_rect, ROWS * COLS> out{};
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c)
      out[r * COLS + c] = cell_rect{first_row + r, c, x0 + c * w, y0 + r * h, w, h};
  return out;
}
template <size_t N>
constexpr std::array<cell_rect, N> cell_list(const cell_rect (&list)[N]) {
  std::array<cell_rect, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = list[i];
  return out;
}
// Row 0 cell c and row 1 cell c made in turn, row 1 dy lower.
template <int N>
constexpr std::array<cell_rect, 2 * N> play_pairs(int per_line, int w, int h, int dy) {
  std::array<cell_rect, 2 * N> out{};
  for (int c = 0; c < N; ++c) {
    const int x = (c % per_line) * w, y = (c / per_line) * h;
    out[2 * c] = cell_rect{0, c, x, y, w, h};
    out[2 * c + 1] = cell_rect{1, c, x, y + dy, w, h};
  }
  return out;
}

// Bombs (row 0) and their small looks (row 1).
inline constexpr auto jiki_002_cells =
    join(grid<8>(0, 0, 4, 0, 0, 256, 256), grid<8>(1, 0, 4, 0, 512, 128, 128));
inline constexpr sheet_layout jiki_002_sheet{"data\\jiki_002.bmp", 1024, 768, jiki_002_cells,
                                             cell_look::sprite};
inline constexpr auto efx_shield_cells = play_pairs<8>(4, 128, 128, 256);
inline constexpr sheet_layout efx_shield_sheet{"data\\efx_shield.bmp", 512, 512,
                                               efx_shield_cells, cell_look::sprite};
inline constexpr auto jiki_001_cells =
    join(join(join(grid<9>(0, 0, 5, 0, 256, 192, 192), grid<2>(1, 0, 2, 0, 0, 64, 64)),
              cell_list({{2, 0, 768, 448, 192, 192}})),
         join(grid<4>(3, 0, 4, 0, 768, 64, 64), grid<4>(4, 0, 4, 256, 64, 64, 64)));
inline constexpr sheet_layout jiki_001_sheet{"data\\jiki_001.bmp", 960, 832, jiki_001_cells,
                                             cell_look::ship};
inline constexpr auto friend_xx_cells = grid<5>(0, 0, 5, 0, 0, 192, 192, true);
inline constexpr sheet_layout friend_xx_sheet{"data_02\\friend_xx.bmp", 960, 192,
                                              friend_xx_cells, cell_look::ship};
inline constexpr auto teki_st_00_00_cells = join(
    join(join(play_block<6, 2>(0, 0, 0, 128, 128), grid<2>(6, 0, 2, 0, 768, 128, 256)),
         join(grid<2>(7, 0, 2, 256, 576, 256, 256), grid<2>(8, 0, 2, 256, 832, 192, 192))),
    join(cell_list({{9, 0, 256, 0, 384, 320},
                    {10, 0, 256, 320, 384, 256},
                    {11, 0, 640, 0, 256, 256},
                    {12, 0, 640, 256, 192, 192},
                    {13, 0, 832, 256, 192, 192}}),
         grid<6>(14, 0, 6, 640, 448, 32, 64)));
inline constexpr sheet_layout teki_st_00_00_sheet{"data\\teki_st_00_00.bmp", 1024, 1024,
                                                  teki_st_00_00_cells, cell_look::ship};
inline constexpr auto efx_01_cells = join(
    join(join(join(grid<8>(0, 0, 8, 0, 0, 64, 64),
                   cell_list({{1, 0, 0, 704, 256, 256}, {2, 0, 0, 448, 64, 64}})),
              join(grid<8>(3, 0, 8, 0, 576, 64, 64),
                   cell_list({{4, 0, 256, 384, 128, 128},
                              {5, 0, 192, 448, 64, 64},
                              {6, 0, 0, 448, 64, 64},
                              {7, 0, 384, 384, 128, 128}}))),
         join(join(grid<16>(8, 0, 8, 0, 128, 64, 64), cell_list({{9, 0, 448, 512, 64, 128}})),
              join(grid<4>(10, 0, 4, 0, 640, 32, 32),
                   cell_list({{11, 0, 0, 672, 256, 32},
                              {12, 0, 512, 384, 128, 128},
                              {13, 0, 256, 640, 64, 64},
                              {14, 0, 256, 704, 256, 256},
                              {15, 0, 128, 640, 128, 32},
                              {16, 0, 512, 512, 256, 256}})))),
    join(join(join(grid<4>(17, 0, 4, 256, 512, 32, 32),
                   cell_list({{18, 0, 0, 960, 512, 64},
                              {19, 0, 640, 384, 128, 128},
                              {20, 0, 384, 512, 64, 64}})),
              join(join(grid<8>(21, 0, 8, 0, 416, 32, 32), grid<4>(22, 0, 4, 0, 64, 32, 32)),
                   join(grid<4>(23, 0, 4, 128, 64, 32, 32), grid<2>(24, 0, 2, 0, 96, 64, 32)))),
         join(join(join(grid<8>(26, 0, 4, 512, 0, 128, 128),
                        cell_list({{27, 0, 512, 256, 64, 64}, {28, 0, 640, 768, 128, 128}})),
                   join(join(grid<4>(29, 0, 4, 256, 320, 16, 16),
                             grid<2>(30, 0, 2, 256, 336, 32, 16)),
                        cell_list({{31, 0, 640, 896, 128, 128}}))),
              join(join(join(grid<8>(32, 0, 8, 0, 64, 64, 64), grid<8>(33, 0, 8, 0, 128, 64, 64)),
                        join(grid<8>(34, 0, 8, 0, 128, 64, 64),
                             cell_list({{35, 0, 768, 384, 128, 128}}))),
                   join(join(grid<8>(36, 0, 8, 384, 320, 16, 16),
                             cell_list({{37, 0, 512, 320, 64, 64}})),
                        grid<8>(38, 0, 8, 0, 256, 64, 64))))));
inline constexpr sheet_layout efx_01_sheet{"data\\efx_01.bmp", 1024, 1024, efx_01_cells,
                                           cell_look::sprite};
inline constexpr auto efx_magic_circle_cells =
    join(cell_list({{0, 0, 0, 0, 768, 768}}), grid<2>(1, 0, 1, 768, 0, 256, 256));
inline constexpr sheet_layout efx_magic_circle_sheet{"data\\efx_magic_circle.bmp", 1024, 768,
                                                     efx_magic_circle_cells, cell_look::sprite};
inline constexpr auto efx_frag_cells =
    join(play_block<8, 16>(0, 0, 0, 64, 64), play_block<5, 16>(9, 0, 512, 32, 32));
inline constexpr sheet_layout efx_frag_sheet{"data\\efx_frag.bmp", 1024, 672, efx_frag_cells,
                                             cell_look::sprite};
// Row 3 lies below the picture (y 4096 and 8192) on purpose: those cells draw nothing, and
// lying beyond the declared 256 x 256 they are not reported as a picture too small.
inline constexpr cell_rect efx_message_cells[] = {
    {0, 0, 0, 0, 256, 128},  {1, 0, 0, 128, 192, 64},  {2, 0, 0, 192, 192, 64},
    {3, 0, 192, 0, 32, 32},  {3, 1, 192, 4096, 32, 32}, {3, 2, 192, 8192, 32, 32},
};
inline constexpr sheet_layout efx_message_sheet{"data\\efx_message.bmp", 256, 256,
                                                efx_message_cells, cell_look::sprite};
inline constexpr auto efx_alpha_01_cells =
    join(join(cell_list({{0, 0, 0, 384, 128, 128}}), grid<16>(1, 0, 8, 0, 256, 32, 32)),
         join(grid<16>(2, 0, 8, 0, 0, 128, 128),
              cell_list({{3, 0, 256, 256, 256, 256}, {4, 0, 128, 384, 128, 128}})));
inline constexpr sheet_layout efx_alpha_01_sheet{"data\\efx_alpha_01.bmp", 1024, 512,
                                                 efx_alpha_01_cells, cell_look::sprite};
inline constexpr auto bullet_friend_01_cells =
    join(play_block<13, 16>(0, 0, 0, 64, 64), grid<8>(15, 0, 8, 0, 896, 128, 128));
inline constexpr sheet_layout bullet_friend_01_sheet{"data\\bullet_friend_01.bmp", 1024, 1024,
                                                     bullet_friend_01_cells, cell_look::ship};
inline constexpr auto bullet_friend_02_cells =
    join(join(join(grid<4>(0, 0, 4, 0, 0, 96, 64), grid<8>(1, 0, 8, 0, 64, 64, 64)),
              join(grid<3>(2, 0, 3, 0, 512, 256, 256), grid<2>(3, 0, 2, 0, 256, 256, 256))),
         join(grid<4>(4, 0, 2, 512, 0, 256, 256),
              join(grid<2>(8, 0, 2, 0, 512, 256, 256), cell_list({{9, 0, 768, 512, 256, 256}}))));
inline constexpr sheet_layout bullet_friend_02_sheet{"data\\bullet_friend_02.bmp", 1024, 768,
                                                     bullet_friend_02_cells, cell_look::sprite};
inline constexpr auto bullet_enemy_01_cells = join(
    join(join(play_block<11, 8>(0, 0, 0, 64, 64), grid<8>(14, 0, 8, 512, 0, 128, 128)),
         join(grid<8>(16, 0, 8, 0, 704, 64, 64), grid<8>(21, 0, 8, 0, 704, 64, 64))),
    join(join(join(grid<4>(22, 0, 4, 512, 640, 128, 128), grid<4>(23, 0, 4, 512, 896, 128, 128)),
              cell_list({{24, 0, 0, 672, 64, 32}, {24, 1, 0, 640, 64, 32},
                         {25, 0, 512, 0, 128, 128}})),
         join(grid<8>(30, 0, 8, 0, 832, 64, 64),
              join(grid<8>(31, 0, 8, 0, 960, 64, 64), grid<8>(32, 0, 8, 0, 896, 64, 64)))));
// Rows 15 (zig-zag missile) and 18 (flaring bullet) that enemy bullets draw, in free space.
inline constexpr auto bullet_enemy_01_more_cells =
    join(bullet_enemy_01_cells,
         join(grid<8>(15, 0, 8, 1024, 128, 64, 64), grid<8>(18, 0, 8, 1024, 192, 64, 64)));
inline constexpr sheet_layout bullet_enemy_01_sheet{"data\\bullet_enemy_01.bmp", 1536, 1024,
                                                    bullet_enemy_01_more_cells, cell_look::sprite};
inline constexpr auto tama_03_cells =
    join(grid<4>(0, 0, 4, 0, 0, 128, 128), cell_list({{1, 0, 0, 256, 64, 64}}));
inline constexpr sheet_layout tama_03_sheet{"data\\tama_03.bmp", 512, 320, tama_03_cells,
                                            cell_look::sprite};
// Rows 0 and 1 are cut together, column by column.
inline constexpr auto item_cells = join(
    join(play_pairs<16>(16, 64, 64, 64),
         join(grid<6>(2, 0, 6, 0, 256, 128, 128),
              cell_list({{2, 6, 768, 256, 128, 192}, {2, 7, 896, 256, 128, 192}}))),
    join(join(cell_list({{6, 0, 0, 128, 128, 128}, {7, 0, 128, 128, 128, 128}}),
              grid<3>(8, 0, 3, 512, 128, 128, 128)),
         join(join(grid<2>(16, 0, 1, 256, 128, 256, 64), cell_list({{17, 0, 896, 128, 64, 64}})),
              grid<8>(18, 0, 8, 0, 960, 64, 64))));
inline constexpr sheet_layout item_sheet{"data\\item.bmp", 1024, 1024, item_cells,
                                         cell_look::sprite};
inline constexpr cell_rect gauge_cells[] = {
    {0, 0, 32, 128, 32, 64},   {0, 1, 32, 64, 32, 64},    {0, 2, 256, 0, 32, 64},
    {0, 3, 288, 0, 32, 64},    {0, 4, 320, 0, 32, 64},    {0, 5, 352, 0, 32, 64},
    {0, 6, 640, 0, 64, 512},   {0, 7, 64, 64, 32, 64},    {1, 0, 0, 128, 32, 64},
    {1, 1, 0, 64, 32, 64},     {1, 2, 128, 0, 32, 64},    {1, 3, 160, 0, 32, 64},
    {1, 4, 192, 0, 32, 64},    {1, 5, 224, 0, 32, 64},    {1, 6, 576, 0, 64, 512},
    {2, 0, 704, 32, 32, 480},  {2, 1, 768, 32, 32, 480},  {2, 6, 512, 0, 64, 512},
    {3, 2, 0, 0, 32, 64},      {3, 3, 32, 0, 32, 64},     {3, 4, 64, 0, 32, 64},
    {3, 5, 96, 0, 32, 64},     {4, 0, 0, 192, 132, 8},    {4, 1, 0, 200, 128, 4},
    {5, 0, 192, 64, 64, 64},   {5, 1, 256, 64, 64, 64},   {5, 2, 320, 64, 64, 64},
    {5, 3, 384, 64, 64, 64},   {7, 0, 0, 512, 512, 64},   {7, 1, 0, 576, 480, 64},
    {7, 2, 0, 640, 480, 64},   {7, 3, 0, 704, 480, 64},   {7, 4, 0, 768, 480, 64},
    {8, 0, 0, 384, 512, 64},   {8, 1, 0, 448, 480, 32},   {8, 2, 0, 480, 480, 32},
    {10, 0, 512, 832, 320, 64}, {10, 1, 0, 288, 256, 32},
};
inline constexpr sheet_layout gauge_sheet{"data\\gauge.bmp", 832, 896, gauge_cells,
                                          cell_look::panel};
inline constexpr cell_rect caution_common_cells[] = {{0, 0, 0, 0, 512, 64}};
inline constexpr sheet_layout caution_common_sheet{"data\\caution_common.bmp", 512, 64,
                                                   caution_common_cells, cell_look::panel};
inline constexpr auto efx_circle_cells = grid<2>(0, 0, 2, 0, 0, 256, 256, true);
inline constexpr sheet_layout efx_circle_sheet{"data\\efx_circle.bmp", 512, 256,
                                               efx_circle_cells, cell_look::sprite};
inline constexpr auto chat_window_cells = grid<2>(0, 0, 1, 0, 0, 512, 96, true);
inline constexpr sheet_layout chat_window_sheet{"data\\chat_window.bmp", 512, 192,
                                                chat_window_cells, cell_look::panel};
inline constexpr auto gate_01_cells = grid<2>(0, 0, 2, 0, 0, 512, 832, true);
inline constexpr sheet_layout gate_01_sheet{"data\\gate_01.bmp", 1024, 832, gate_01_cells,
                                            cell_look::panel};
inline constexpr auto gate_02_cells = grid<2>(0, 0, 1, 0, 0, 832, 448, true);
inline constexpr sheet_layout gate_02_sheet{"data\\gate_02.bmp", 832, 896, gate_02_cells,
                                            cell_look::panel};

// ---- Around play: the pre-game menu's new-weapon mark. ----
inline constexpr cell_rect menu_new_cells[] = {{0, 0, 0, 0, 64, 32}};
inline constexpr sheet_layout menu_new_sheet{"data_02\\menu_new.bmp", 64, 32, menu_new_cells,
                                             cell_look::sprite};

// ---- Character select with live preview: the ratings panel (0, 0), rows 1 to 3 the eight
// ---- animation frames of each rating's icon, rows 4 to 6 the three rating symbols. Its
// ---- generator step paints it (panel, icons and symbols differ), so it is not in all_sheets.
inline constexpr auto menu_select_chr_gauge_cells =
    join(join(join(grid<1>(0, 0, 1, 0, 0, 512, 288), grid<8>(1, 0, 8, 0, 320, 64, 64)),
              join(grid<8>(2, 0, 8, 0, 384, 64, 64), grid<8>(3, 0, 8, 0, 448, 64, 64))),
         grid<3>(4, 0, 3, 0, 576, 64, 64, true));
inline constexpr sheet_layout menu_select_chr_gauge_sheet{"data_02\\menu_select_chr_gauge.bmp",
                                                          512, 640, menu_select_chr_gauge_cells,
                                                          cell_look::sprite};

// Sheets only the play loads. The tutorial pictures (teki_tutorial) are in all_sheets.
inline constexpr const sheet_layout* play_sheets[] = {
    &jiki_002_sheet,      &efx_shield_sheet,       &jiki_001_sheet,
    &friend_xx_sheet,     &teki_st_00_00_sheet,    &efx_01_sheet,
    &efx_magic_circle_sheet, &efx_frag_sheet,      &efx_message_sheet,
    &efx_alpha_01_sheet,  &bullet_friend_01_sheet, &bullet_friend_02_sheet,
    &bullet_enemy_01_sheet, &tama_03_sheet,        &item_sheet,
    &gauge_sheet,         &caution_common_sheet,   &efx_circle_sheet,
    &chat_window_sheet,   &gate_01_sheet,          &gate_02_sheet,
};

// ---- Pictures drawn whole (no cells): the splash. ----

struct picture_layout {
  const char* path;
  int width;
  int height;
};
inline constexpr picture_layout splash_back{"data\\splash_back.bmp", 320, 240};
inline constexpr picture_layout splash_sita{"data\\splash_sita.bmp", 320, 32};
inline constexpr picture_layout splash_aho{"data\\splash_aho.bmp", 192, 48};

// Every sheet the generator writes. Append new sheets here.
inline constexpr const sheet_layout* all_sheets[] = {
    &window_sheet,          &bg_common_sheet,         &bg_game_sheet,
    &button_sheet,          &menu_equip_sheet,        &menu_weapon_sheet,
    &menu_wep_select_sheet, &menu_result_title_sheet, &medal_sheet,
    &medal_exp_sheet,       &wall_manual_system_sheet, &wall_manual_key_sheet,
    &menu_medal_sheet,
    &menu_title_sheets[0],  &menu_title_sheets[1],    &menu_logo_sheet,
    &teki_tutorial_sheet,
    &fighter_sheets[0],     &fighter_sheets[1],       &fighter_sheets[2],
    &fighter_sheets[3],     &fighter_sheets[4],
    // stages 1 to 3
    &bg_st_01_01_sheet, &bg_st_01_02_sheet, &bg_st_02_sheet, &bg_st_03_01_sheet,
    &bg_st_03_ground_01_sheet, &bg_st_03_ground_02_sheet, &bg_st_03_02_01_sheet,
    &bg_st_03_02_02_sheet, &map_st_04_boss_floor_sheet, &map_st_04_boss_01_sheet,
    &map_st_04_boss_02_sheet, &map_st_04_boss_03_sheet, &teki_st_01_midboss_sheet,
    &teki_st_01_boss_sheet, &teki_st_02_01_sheet, &teki_st_02_midboss_sheet,
    &teki_st_02_boss_sheet, &teki_st_03_01_sheet, &teki_st_03_midboss_sheet,
    &teki_st_04_boss_sheet, &caution_st_01_01_sheet, &caution_st_01_02_sheet,
    &caution_st_02_01_sheet, &caution_st_02_02_sheet, &caution_st_03_02_sheet,
    // stages 4 and 5
    &bg_st_03_03_sheet, &bg_st_04_01_sheet, &bg_st_05_sheet, &teki_st_04_01_sheet,
    &teki_st_04_midboss_sheet, &teki_st_03_boss_sheet, &teki_st_05_01_sheet,
    &teki_st_05_midboss_01_sheet, &teki_st_05_midboss_baal_sheet, &teki_st_05_boss_sheet,
    &caution_st_04_01_sheet, &caution_st_04_02_sheet, &caution_st_05_01_sheet,
    &caution_st_05_02_sheet, &caution_st_05_03_sheet, &caution_st_05_04_sheet,
    // stage 6
    &teki_st_06_01_sheet, &teki_st_06_02_1_sheet, &teki_st_06_boss_sheet,
    &teki_st_06_alba2_sheet, &teki_st_06_lastboss_sheet, &map_st_06_boss_floor_sheet,
    &bg_st_06_01_sheet, &bg_st_06_02_sheet, &bg_st_06_03_sheet, &bg_st_06_04_sheet,
    &bg_st_06_05_front_sheet, &bg_st_06_05_far_sheet, &bg_st_06_ruin_sheet,
    &map_st_06_02_1_sheet, &menu_staff_steam_sheet, &caution_st_06_01_sheet,
    &caution_st_06_02_sheet,
    // around play
    &menu_new_sheet,
    // tutorial and preview
    &bg_tutorial_sheet,     &efx_tutorial_good_sheet, &bg_tutorial_2_sheet,
    // the ending roll
    &menu_end_sheet,
};


// ---- What each cell shows, for the generator's painters; the game ignores it. ----

// A cell's role decides its painter: a player reads the screen by these at a glance.
enum class cell_role : uint8_t {
  automatic,     // not given: worked out from the sheet's name and look (role_of)
  player_ship,   // the player's craft, nose up, cool colours
  option,        // the player's small companion pods
  enemy,         // an enemy craft, nose down, its sheet's family palette; size sets detail
  boss,          // a boss or mid-boss body
  boss_part,     // a boss's arms, turrets and plates
  enemy_bullet,  // small, light core, warm coloured rim
  laser,         // an enemy beam or bar
  player_shot,   // the player's shots, cool colours unlike any enemy bullet
  item,          // a gem-like pick-up
  item_coin,
  item_heart,
  item_medal,
  item_weapon,   // a weapon box
  explosion,     // a soft radial burst
  smoke,
  spark,
  glow,          // soft light: shields, bombs, halos
  sign,          // rings, marks, warning banners
  terrain,       // ground, walls and water that join
  scenery,       // distant scenery
  background,    // a stage or menu background
  hud_panel,     // panels around the play field and buttons
  gauge,         // gauges and bars
  window_frame,  // the nine-piece window frame
  menu_title,    // a title picture
  icon,          // menu icons
};

struct row_role {
  int row;
  cell_role role;
};

// A sheet's role, the rows where it mixes in others, and the rows that give way: rows the
// play never draws whose cells lie over cells it does draw. A cell of such a row that
// overlaps another cell is left unpainted, so the drawn cell keeps its whole picture.
struct sheet_roles {
  const sheet_layout* sheet;
  cell_role role;
  std::span<const row_role> rows;
  std::span<const int> rows_giving_way = {};
};

inline constexpr row_role jiki_001_rows[] = {
    {0, cell_role::player_ship}, {1, cell_role::option}, {2, cell_role::player_ship},
    {3, cell_role::option}, {4, cell_role::option}};
inline constexpr row_role teki_st_00_00_rows[] = {{14, cell_role::boss_part}};
inline constexpr row_role efx_frag_rows[] = {
    {9, cell_role::smoke}, {10, cell_role::smoke}, {11, cell_role::spark},
    {12, cell_role::spark}, {13, cell_role::smoke}};
inline constexpr row_role bullet_enemy_01_rows[] = {{24, cell_role::laser}};
inline constexpr row_role item_rows[] = {
    {0, cell_role::item_heart}, {1, cell_role::item_coin}, {2, cell_role::item_medal},
    {8, cell_role::item_weapon}};
inline constexpr row_role jiki_002_rows[] = {{1, cell_role::player_shot}};
// The first boss: the face and its body read as the boss, the ground under it as terrain.
inline constexpr row_role teki_st_06_boss_rows[] = {
    {0, cell_role::boss}, {1, cell_role::boss}, {5, cell_role::terrain}};
inline constexpr row_role teki_st_06_alba2_rows[] = {{0, cell_role::boss}};
inline constexpr row_role efx_01_rows[] = {
    {1, cell_role::explosion}, {14, cell_role::explosion}, {16, cell_role::explosion},
    {26, cell_role::explosion}, {10, cell_role::spark}, {17, cell_role::spark},
    {21, cell_role::spark}, {22, cell_role::spark}, {23, cell_role::spark},
    {29, cell_role::spark}, {36, cell_role::spark}, {32, cell_role::smoke},
    {33, cell_role::smoke}, {34, cell_role::smoke}};

// Row 3 column 7 lies over the lower half of row 9 (the medal marker), row 32 columns 0..3
// over rows 22..24 (the sparks); rows 3 and 32 are never drawn.
inline constexpr int efx_01_rows_giving_way[] = {3, 32};

inline constexpr row_role teki_st_06_02_1_rows[] = {{0, cell_role::terrain}};
inline constexpr row_role teki_st_06_01_rows[] = {{9, cell_role::boss_part},
                                                  {11, cell_role::boss_part}};

inline constexpr sheet_roles roles[] = {
    {&teki_st_06_02_1_sheet, cell_role::enemy, teki_st_06_02_1_rows},
    {&teki_st_06_01_sheet, cell_role::enemy, teki_st_06_01_rows},
    {&menu_staff_steam_sheet, cell_role::hud_panel, {}},
    {&window_sheet, cell_role::window_frame, {}},
    {&bg_common_sheet, cell_role::background, {}},
    {&bg_game_sheet, cell_role::hud_panel, {}},
    {&button_sheet, cell_role::icon, {}},
    {&menu_equip_sheet, cell_role::icon, {}},
    {&menu_weapon_sheet, cell_role::icon, {}},
    {&menu_wep_select_sheet, cell_role::window_frame, {}},
    {&menu_title_sheets[0], cell_role::menu_title, {}},
    {&menu_title_sheets[1], cell_role::menu_title, {}},
    {&menu_logo_sheet, cell_role::menu_title, {}},
    {&menu_end_sheet, cell_role::menu_title, {}},
    {&teki_tutorial_sheet, cell_role::item, {}},
    {&menu_new_sheet, cell_role::sign, {}},
    {&jiki_002_sheet, cell_role::glow, jiki_002_rows},
    {&efx_shield_sheet, cell_role::glow, {}},
    {&jiki_001_sheet, cell_role::player_ship, jiki_001_rows},
    {&friend_xx_sheet, cell_role::player_ship, {}},
    {&teki_st_00_00_sheet, cell_role::enemy, teki_st_00_00_rows},
    {&efx_01_sheet, cell_role::explosion, efx_01_rows, efx_01_rows_giving_way},
    {&efx_magic_circle_sheet, cell_role::sign, {}},
    {&efx_frag_sheet, cell_role::explosion, efx_frag_rows},
    {&efx_message_sheet, cell_role::sign, {}},
    {&efx_alpha_01_sheet, cell_role::explosion, {}},
    {&bullet_friend_01_sheet, cell_role::player_shot, {}},
    {&bullet_friend_02_sheet, cell_role::player_shot, {}},
    {&bullet_enemy_01_sheet, cell_role::enemy_bullet, bullet_enemy_01_rows},
    {&tama_03_sheet, cell_role::enemy_bullet, {}},
    {&item_sheet, cell_role::item, item_rows},
    {&gauge_sheet, cell_role::gauge, {}},
    {&caution_common_sheet, cell_role::sign, {}},
    {&efx_circle_sheet, cell_role::sign, {}},
    {&chat_window_sheet, cell_role::hud_panel, {}},
    {&gate_01_sheet, cell_role::terrain, {}},
    {&gate_02_sheet, cell_role::terrain, {}},
    {&teki_st_06_boss_sheet, cell_role::boss_part, teki_st_06_boss_rows},
    {&teki_st_06_alba2_sheet, cell_role::boss_part, teki_st_06_alba2_rows},
};

namespace detail {
constexpr bool has(const char* s, const char* part) {
  for (; *s; ++s) {
    const char* a = s;
    const char* b = part;
    while (*a && *b && *a == *b) ++a, ++b;
    if (!*b) return true;
  }
  return false;
}
}  // namespace detail

// True when the row gives way to the cells it overlaps (see sheet_roles).
constexpr bool row_gives_way(const sheet_layout& s, int row) {
  for (const sheet_roles& r : roles) {
    if (r.sheet != &s) continue;
    for (int g : r.rows_giving_way)
      if (g == row) return true;
    return false;
  }
  return false;
}

// The role of a sheet's row: the table above when it names the sheet, otherwise worked
// out from the file name and the look, so that a sheet added without a role still paints
// as what it is.
constexpr cell_role role_of(const sheet_layout& s, int row) {
  for (const sheet_roles& r : roles) {
    if (r.sheet != &s) continue;
    for (const row_role& rr : r.rows)
      if (rr.row == row) return rr.role;
    return r.role;
  }
  using detail::has;
  if (has(s.path, "map_")) return cell_role::terrain;
  if (has(s.path, "bg_") || has(s.path, "wall_")) return cell_role::background;
  if (has(s.path, "boss")) return row == 0 ? cell_role::boss : cell_role::boss_part;
  if (has(s.path, "teki")) return cell_role::enemy;
  if (has(s.path, "bullet_enemy") || has(s.path, "tama")) return cell_role::enemy_bullet;
  if (has(s.path, "bullet_friend")) return cell_role::player_shot;
  if (has(s.path, "jiki") || has(s.path, "friend")) return cell_role::player_ship;
  if (has(s.path, "item")) return cell_role::item;
  if (has(s.path, "caution")) return cell_role::sign;
  if (has(s.path, "efx")) return cell_role::glow;
  if (has(s.path, "title")) return cell_role::menu_title;
  switch (s.look) {
    case cell_look::ship: return cell_role::enemy;
    case cell_look::panel: return cell_role::hud_panel;
    case cell_look::window: return cell_role::window_frame;
    default: return cell_role::sign;
  }
}

}  // namespace cells
