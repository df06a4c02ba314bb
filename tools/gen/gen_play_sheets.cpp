// The play's sprite sheets: every cell of the shared play layouts painted in place.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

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
  write_bmp(l.path, im);
}

}  // namespace

void write_play_sheets() {
  int n = 0;
  for (const cells::sheet_layout* l : cells::play_sheets) write_play_sheet(*l, n++);
}

}  // namespace gen
