// The play's sprite sheets: every cell of the shared play layouts painted in place.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

// The two full-screen overlays of efx_01 are plain squares stretched over the screen: row 27
// the fade to and from black, row 37 the white-out. Black itself is the transparent colour,
// so the fade uses the darkest colour that still draws.
void paint_overlays(image& im, const cells::sheet_layout& l) {
  for (const cells::cell_rect& c : l.cells)
    if (c.row == 27 || c.row == 37)
      fill_rect(im, {c.x, c.y, c.w, c.h}, c.row == 27 ? rgb(8, 8, 8) : rgb(255, 255, 255), {c.x, c.y, c.w, c.h});
}

bool same_rect(const cells::cell_rect& a, const cells::cell_rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool overlap(const cells::cell_rect& a, const cells::cell_rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Each rectangle is painted once, by the first cell that has it: a sprite painter clears
// its cell first, so a second row on the same rectangle would wipe the first row's picture.
// A cell of a row that gives way and overlaps another cell takes no paint of its own.
bool paints_itself(const cells::sheet_layout& l, size_t i) {
  const cells::cell_rect& c = l.cells[i];
  for (size_t j = 0; j < i; ++j)
    if (same_rect(l.cells[j], c)) return false;
  if (!cells::row_gives_way(l, c.row)) return true;
  for (size_t j = 0; j < l.cells.size(); ++j)
    if (j != i && overlap(l.cells[j], c)) return false;
  return true;
}

image paint_play_sheet(const cells::sheet_layout& l, int sheet_no) {
  image im(l.width, l.height);
  for (size_t i = 0; i < l.cells.size(); ++i) {
    const cells::cell_rect& c = l.cells[i];
    // Cells cut outside the picture show nothing by design.
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    if (!paints_itself(l, i)) continue;
    paint_cell_role(im, c, cells::role_of(l, c.row), {l.path, sheet_no, int(i)});
  }
  if (&l == &cells::efx_01_sheet) paint_overlays(im, l);
  return im;
}

}  // namespace

void write_play_sheets() {
  int n = 0;
  for (const cells::sheet_layout* l : cells::play_sheets) {
    const int sheet_no = n++;
    if (l->look == cells::cell_look::painted) continue;  // its own module paints it
    if (!wanted(l->path)) continue;
    write_bmp(l->path, paint_play_sheet(*l, sheet_no));
  }
}

}  // namespace gen
