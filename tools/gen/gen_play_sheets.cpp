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

void write_play_sheet(const cells::sheet_layout& l, int sheet_no) {
  if (l.look == cells::cell_look::painted) return;  // its own module paints it
  image im(l.width, l.height);
  int i = 0;
  for (const cells::cell_rect& c : l.cells) {
    const int index = i++;
    // Cells cut outside the picture show nothing by design.
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    paint_cell_role(im, c, cells::role_of(l, c.row), {l.path, sheet_no, index});
  }
  if (&l == &cells::efx_01_sheet) paint_overlays(im, l);
  write_bmp(l.path, im);
}

}  // namespace

void write_play_sheets() {
  int n = 0;
  for (const cells::sheet_layout* l : cells::play_sheets) write_play_sheet(*l, n++);
}

}  // namespace gen
