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
};

struct sheet_layout {
  const char* path;  // as the game writes it
  int width;         // size of the generated picture (covers every cell)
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
inline constexpr sheet_layout button_sheet{"data_02\\button.bmp", 512, 160, button_cells,
                                           cell_look::sprite};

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
                                                      cell_look::sprite};

// Medals: (0, i); cell 4 is the empty mark.
inline constexpr auto medal_cells = grid<8>(0, 0, 4, 0, 0, 64, 64);
inline constexpr sheet_layout medal_sheet{"data\\medal.bmp", 256, 128, medal_cells,
                                          cell_look::sprite};

inline constexpr auto medal_exp_cells = grid<4>(0, 0, 1, 0, 0, 192, 64, true);
inline constexpr sheet_layout medal_exp_sheet{"data\\medal_exp.bmp", 192, 256, medal_exp_cells,
                                              cell_look::panel};

inline constexpr cell_rect full_screen_cells[] = {{0, 0, 0, 0, 1280, 720}};
inline constexpr sheet_layout wall_manual_system_sheet{"data\\wall_manual_system.bmp", 1280, 720,
                                                       full_screen_cells, cell_look::panel};
inline constexpr sheet_layout wall_manual_key_sheet{"data\\wall_manual_key.bmp", 1280, 720,
                                                    full_screen_cells, cell_look::panel};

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
};

}  // namespace cells
