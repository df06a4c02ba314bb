// Pictures cut into cells (from the shared cell tables) and the splash pictures.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

rect inset(rect r, int d) { return {r.x + d, r.y + d, std::max(0, r.w - 2 * d), std::max(0, r.h - 2 * d)}; }

// The nine-piece window frame and the two bars: a light rim around a dark blue fill,
// 4 px of each 16 px band left clear so the frame sits outside the box.
void paint_window(image& im, const cells::sheet_layout& l) {
  constexpr uint32_t RIM = 0xa8c8ff, FILL = 0x203058, FILL_LOW = 0x101c40;
  auto band = [&](const cells::cell_rect& c, bool horizontal, bool far_side) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        int d = horizontal ? y : x;  // distance across the band from its outer edge
        if (far_side) d = (horizontal ? c.h : c.w) - 1 - d;
        if (d < 4) continue;
        im.put(c.x + x, c.y + y, d < 8 ? RIM : FILL);
      }
  };
  for (const cells::cell_rect& c : l.cells) {
    if (c.row == 0) {  // corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
      const bool right = c.column == 1 || c.column == 3, bottom = c.column >= 2;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const int dx = right ? c.w - 1 - x : x, dy = bottom ? c.h - 1 - y : y;
          if (dx < 4 || dy < 4 || (dx == 4 && dy == 4)) continue;
          im.put(c.x + x, c.y + y, (dx < 8 || dy < 8) ? RIM : FILL);
        }
    } else if (c.row == 1) {  // edges: 0 top, 1 bottom, 2 left, 3 right
      band(c, c.column < 2, c.column == 1 || c.column == 3);
    } else if (c.row == 2) {
      const rect r{c.x, c.y, c.w, c.h};
      fill_gradient(im, r, FILL, FILL_LOW, r);
    }
  }
  // Rows 3 and 4 share one strip: a bar with rounded caps; row 4 cuts it in three.
  for (const cells::cell_rect& c : l.cells) {
    if (c.row < 3) continue;
    const rect r{c.x, c.y, c.w, c.h};
    fill_gradient(im, inset(r, 0), 0x90b0f0, 0x304880, r);
    frame_rect(im, r, 2, RIM, r);
  }
}

void write_sheet(const cells::sheet_layout& l, int sheet_no) {
  if (l.look == cells::cell_look::painted || !wanted(l.path)) return;
  image im(l.width, l.height);
  if (l.look == cells::cell_look::window) {
    paint_window(im, l);
    for (const cells::cell_rect& c : l.cells)
      draw_cell_label(im, {c.x, c.y, c.w, c.h}, std::to_string(c.row) + "," + std::to_string(c.column));
  } else {
    int picture = 0;
    for (int k = 0; k < 2; ++k)
      if (&l == &cells::menu_title_sheets[k]) picture = k;
    int i = 0;
    for (const cells::cell_rect& c : l.cells)
      paint_cell_role(im, c, cells::role_of(l, c.row), {l.path, sheet_no, i++, picture});
  }
  write_bmp(l.path, im);
}

void write_splash() {
  {
    const auto& p = cells::splash_back;
    image im(p.width, p.height);
    const rect all{0, 0, p.width, p.height};
    fill_gradient(im, all, 0x1a2a6a, 0xe89060, all);
    for (int i = 0; i < 24; ++i) im.put((i * 97) % p.width, (i * 53) % (p.height / 2), 0xffffe0);
    fill_circle(im, p.width * 0.75, p.height * 0.3, 18, 0xfff0c0, all);
    write_bmp(p.path, im);
  }
  {
    const auto& p = cells::splash_sita;
    image im(p.width, p.height);
    const rect all{0, 0, p.width, p.height};
    for (int x = 0; x < p.width; ++x) {
      const int top = 8 + int(6 * ((x * 37) % 17) / 17.0);
      fill_rect(im, {x, top, 1, p.height - top}, mix(0x304020, 0x203018, (x % 32) / 32.0), all);
    }
    write_bmp(p.path, im);
  }
  {
    const auto& p = cells::splash_aho;
    image im(p.width, p.height);
    const rect all{0, 0, p.width, p.height};
    draw_label(im, all, "TALIVERNE", 0xfff8e8, 40);
    write_bmp(p.path, im);
  }
}

}  // namespace

void write_pictures() {
  write_splash();
  int n = 0;
  for (const cells::sheet_layout* l : cells::all_sheets) write_sheet(*l, n++);
}

}  // namespace gen
