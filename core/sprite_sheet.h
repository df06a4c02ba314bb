// A sprite sheet: one picture file with the cells cut from it, and the blend draws that
// every behaviour uses to put a picture on screen.
#pragma once
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "core/cell_tables.h"

constexpr int SHEET_MAX_CELLS = 1023;
constexpr int SHEET_ROW_COLUMNS = 32;
constexpr int SHEET_INITIAL_ROWS = 64;
constexpr int NO_GRAPH = -1;

struct sprite_sheet {
  int in_use = 0;
  int source = NO_GRAPH;
  int cell_count = 0;
  std::vector<int> cell_graphs;              // every cell in the order it was cut
  std::vector<std::vector<int>> cell_table;  // [row][column]; a row grows past 32 when cut so
  int row_count = SHEET_INITIAL_ROWS;
  std::string path;
  int size_kb = 0;

  sprite_sheet();
  ~sprite_sheet();
  // Moving hands the graphs over; the source is left free.
  sprite_sheet(sprite_sheet&& o) noexcept;
  sprite_sheet& operator=(sprite_sheet&& o) noexcept;
  sprite_sheet(const sprite_sheet&) = delete;
  sprite_sheet& operator=(const sprite_sheet&) = delete;

  // Cuts a cell out of the source picture and files it at [row][column]. A negative row or
  // column files nothing and returns NO_GRAPH. The 1024th cell of a sheet ends the program.
  // A cell outside the picture draws nothing and is named on standard error, unless it also
  // lies beyond `declared_w` x `declared_h`, the size the sheet's layout gives the picture:
  // a layout may place a cell there on purpose, and a right-size picture is not at fault.
  int derive_cell(const cells::cell_rect& c, int declared_w = INT_MAX, int declared_h = INT_MAX);
  void derive_cells(std::span<const cells::cell_rect> list);
  // Every cell of `layout`, the picture held to the layout's declared size.
  void derive_cells(const cells::sheet_layout& layout);
  // Deletes every cell and the source; the sheet is free for the next load.
  void release();

  // The graph at [row][column], NO_GRAPH when that place was never cut. After a release the
  // old handles stay in the table but no longer draw.
  int cell(int row, int column) const;
  // The k-th cell in cutting order (covers rows longer than 32 cells), NO_GRAPH outside.
  int cell_at(int k) const;
};

// Releases the sheet an owner points to and clears the pointer, so a second release is
// harmless and the owner can never draw through a stale sheet.
void release_sheet(sprite_sheet*& sheet);

// Blend kinds of the blend draws.
enum blend_kind : int {
  BLEND_ALPHA = 0,
  BLEND_ADD = 1,
  BLEND_SUB = 2,
  BLEND_MUL = 3,
  BLEND_INVSRC = 4,
};

// Each sets the blend mode for kinds 0..4 (alpha 0..1 scaled to 0..255; other kinds keep
// the mode that was set) and draws with transparency on. None resets the mode afterwards.
void blend_draw_rotated(int graph, bool reverse_x, float x, float y, float scale, float angle,
                        float alpha, int kind);
void blend_draw_quad(int graph, int kind, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, float alpha);
void blend_draw_rect(int graph, int kind, float x, float y, float src_x, float src_y, float w,
                     float h, float alpha);
void blend_draw_stretched(int graph, int kind, float x1, float y1, float x2, float y2,
                          float alpha);
// Many blend_draw_rect of one picture (same kind and alpha) in one draw call.
struct blend_rect {
  float x, y, src_x, src_y, w, h;
};
void blend_draw_rects(int graph, int kind, const blend_rect* rects, int count, float alpha);
// Sets the blend mode as the blend draws do; false (mode unchanged) for other kinds.
bool set_blend_kind(int kind, float alpha);
