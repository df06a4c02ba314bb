/*
 * A sprite_sheet owns a source picture handle and the graph handles cut from it by derive_cell.
 * Each cut is recorded twice: in cutting order in cell_graphs, and by place in cell_table, which
 * grows past 64 rows or 32 columns as cells need. release deletes every positive handle and resets
 * the counts; the destructor and move assignment both call it. A move hands the handles over and
 * leaves the source as an empty sheet, so each handle has one owner. The blend draws set the
 * platform blend mode from a kind and an alpha, then draw at coordinates truncated by trunc_sat.
 */
#include "core/sprite_sheet.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/system.h"

namespace {

// Float to int the way a cast truncates, but saturating instead of overflowing.
int trunc_sat(float v) {
  if (std::isnan(v)) return 0;
  // 2147483520 is the largest float below 2^31, so every smaller value converts by truncation: 3.9
  // gives 3 and -3.9 gives -3.
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Takes over the graphs and tables of `from`, which is left an empty sheet owning nothing.
void take_sheet(sprite_sheet& to, sprite_sheet& from) {
  to.in_use = from.in_use;
  to.source = from.source;
  to.cell_count = from.cell_count;
  to.cell_graphs = std::move(from.cell_graphs);
  to.cell_table = std::move(from.cell_table);
  to.row_count = from.row_count;
  to.path = std::move(from.path);
  to.size_kb = from.size_kb;
  from.in_use = 0;
  from.source = NO_GRAPH;
  from.cell_count = 0;
  from.cell_graphs.clear();
  // The source gets a fresh 64 × 32 table of NO_GRAPH and an empty cell_graphs. Its destructor
  // therefore deletes nothing, and its cell() answers NO_GRAPH everywhere.
  from.cell_table.assign(SHEET_INITIAL_ROWS, std::vector<int>(SHEET_ROW_COLUMNS, NO_GRAPH));
  from.row_count = SHEET_INITIAL_ROWS;
}

}  // namespace

sprite_sheet::sprite_sheet()
    : cell_table(SHEET_INITIAL_ROWS, std::vector<int>(SHEET_ROW_COLUMNS, NO_GRAPH)) {}

sprite_sheet::~sprite_sheet() {
  // A sheet that holds no graph skips release.
  if (in_use || source != NO_GRAPH || !cell_graphs.empty()) release();
}

sprite_sheet::sprite_sheet(sprite_sheet&& o) noexcept { take_sheet(*this, o); }

sprite_sheet& sprite_sheet::operator=(sprite_sheet&& o) noexcept {
  if (this != &o) {
    // The target's own handles are deleted before they are overwritten by the moved ones.
    release();
    take_sheet(*this, o);
  }
  return *this;
}

int sprite_sheet::derive_cell(const cells::cell_rect& c, int declared_w, int declared_h) {
  if (c.row < 0 || c.column < 0) return NO_GRAPH;
  const int handle = pf::derive_graph(c.x, c.y, c.w, c.h, source);
  // A rectangle outside the picture yields no graph; the place stays empty and draws nothing,
  // and whoever made the picture learns which one it is, unless the layout itself put the
  // cell beyond the picture's size.
  const int stored = handle > 0 ? handle : NO_GRAPH;
  // The sums use 64 bits so that x + w near INT_MAX cannot overflow. With the INT_MAX defaults
  // every cell counts as within. Example: in a 256 × 256 layout, a 32 × 32 cell at 240, 0 reaches
  // 272 > 256, so no note is made.
  const bool within_declared = static_cast<int64_t>(c.x) + c.w <= declared_w &&
                               static_cast<int64_t>(c.y) + c.h <= declared_h;
  int picture_w = 0, picture_h = 0;
  if (handle <= 0 && c.w > 0 && c.h > 0 && c.x >= 0 && c.y >= 0 && within_declared &&
      pf::graph_size(source, &picture_w, &picture_h))
    pf::note_picture_too_small(path, picture_w, picture_h,
                               "the cell of " + std::to_string(c.w) + " x " + std::to_string(c.h) +
                                   " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
  // Failed cuts are pushed too, so cell_at(k) stays the k-th cut.
  cell_graphs.push_back(stored);
  if (c.row >= row_count) {
    // Example: row 70 while row_count is 64 grows the table to 71 rows of 32 NO_GRAPH.
    cell_table.resize(static_cast<size_t>(c.row) + 1, std::vector<int>(SHEET_ROW_COLUMNS, NO_GRAPH));
    row_count = c.row + 1;
  }
  std::vector<int>& line = cell_table[static_cast<size_t>(c.row)];
  // Example: column 40 grows that row to 41 places.
  if (c.column >= static_cast<int>(line.size())) line.resize(static_cast<size_t>(c.column) + 1, NO_GRAPH);
  line[static_cast<size_t>(c.column)] = stored;
  cell_count += 1;
  // Failed cuts count toward the limit as well.
  if (cell_count > SHEET_MAX_CELLS) {
    pf::message_box("読み込み限界", "エラー");
    pf::shutdown();
    pf::exit_program(0);
  }
  return stored;
}

void sprite_sheet::derive_cells(std::span<const cells::cell_rect> list) {
  for (const cells::cell_rect& c : list) derive_cell(c);
}

void sprite_sheet::derive_cells(const cells::sheet_layout& layout) {
  for (const cells::cell_rect& c : layout.cells) derive_cell(c, layout.width, layout.height);
}

void sprite_sheet::release() {
  for (int& g : cell_graphs) {
    // Only positive handles are deleted. cell_table keeps its entries untouched.
    if (g > 0) pf::delete_graph(g);
    g = NO_GRAPH;
  }
  cell_graphs.clear();
  if (source > 0) pf::delete_graph(source);
  in_use = 0;
  source = NO_GRAPH;
  cell_count = 0;
  path = "***";
  size_kb = -1;
}

int sprite_sheet::cell(int row, int column) const {
  // Rows are bounded by the table's real size, not by row_count.
  if (row < 0 || column < 0 || row >= static_cast<int>(cell_table.size())) return NO_GRAPH;
  const std::vector<int>& line = cell_table[static_cast<size_t>(row)];
  if (column >= static_cast<int>(line.size())) return NO_GRAPH;
  return line[static_cast<size_t>(column)];
}

int sprite_sheet::cell_at(int k) const {
  if (k < 0 || k >= static_cast<int>(cell_graphs.size())) return NO_GRAPH;
  return cell_graphs[static_cast<size_t>(k)];
}

void release_sheet(sprite_sheet*& sheet) {
  // Only the handles are released; the sheet object itself is not deleted.
  if (sheet) sheet->release();
  sheet = nullptr;
}

bool set_blend_kind(int kind, float alpha) {
  if (kind < BLEND_ALPHA || kind > BLEND_INVSRC) return false;
  // pf::Blend numbers the kinds as the game does.
  pf::set_draw_blend_mode(static_cast<pf::Blend>(kind), trunc_sat(alpha * 255.0f));
  return true;
}

void blend_draw_rotated(int graph, bool reverse_x, float x, float y, float scale, float angle,
                        float alpha, int kind) {
  // The result is ignored: with an unknown kind the draw uses the mode set earlier.
  set_blend_kind(kind, alpha);
  // Positions are cut to whole numbers: x 10.7 draws at 10.
  pf::draw_rota_graph(static_cast<float>(trunc_sat(x)), static_cast<float>(trunc_sat(y)), scale,
                      angle, graph, true, reverse_x);
}

void blend_draw_quad(int graph, int kind, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, float alpha) {
  set_blend_kind(kind, alpha);
  auto t = [](float v) { return static_cast<float>(trunc_sat(v)); };
  pf::draw_modi_graph(t(x1), t(y1), t(x2), t(y2), t(x3), t(y3), t(x4), t(y4), graph, true);
}

void blend_draw_rect(int graph, int kind, float x, float y, float src_x, float src_y, float w,
                     float h, float alpha) {
  set_blend_kind(kind, alpha);
  pf::draw_rect_graph(trunc_sat(x), trunc_sat(y), trunc_sat(src_x), trunc_sat(src_y), trunc_sat(w),
                      trunc_sat(h), graph, true);
}

void blend_draw_rects(int graph, int kind, const blend_rect* rects, int count, float alpha) {
  if (rects == nullptr || count <= 0) return;
  set_blend_kind(kind, alpha);
  // The vector is static, so its storage is kept between calls and grows only to the largest count
  // drawn.
  static std::vector<pf::RectPiece> pieces;
  pieces.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const blend_rect& r = rects[i];
    pieces[static_cast<size_t>(i)] = {trunc_sat(r.x), trunc_sat(r.y), trunc_sat(r.src_x),
                                      trunc_sat(r.src_y), trunc_sat(r.w), trunc_sat(r.h)};
  }
  pf::draw_rect_graph_list(pieces.data(), count, graph, true);
}

void blend_draw_stretched(int graph, int kind, float x1, float y1, float x2, float y2,
                          float alpha) {
  set_blend_kind(kind, alpha);
  auto t = [](float v) { return static_cast<float>(trunc_sat(v)); };
  pf::draw_extend_graph(t(x1), t(y1), t(x2), t(y2), graph, true);
}
