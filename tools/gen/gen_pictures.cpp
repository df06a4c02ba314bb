// Pictures cut into cells (from the shared cell tables) and the splash pictures.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr uint32_t LABEL_DARK = 0x101028;
constexpr uint32_t LABEL_LIGHT = 0xf0f0ff;

std::string base_name(const char* path) {
  std::string s(path);
  const size_t slash = s.find_last_of('\\');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  const size_t dot = s.find_last_of('.');
  return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string cell_label(const cells::cell_rect& c) {
  return std::to_string(c.row) + "," + std::to_string(c.column);
}

// Shape k inside r: circle, diamond, square, triangle, hexagon.
void paint_shape(image& im, rect r, int k, uint32_t c) {
  const double x = r.x, y = r.y, w = r.w, h = r.h, cx = x + w / 2, cy = y + h / 2;
  switch (k % 5) {
    case 0: fill_circle(im, cx, cy, std::min(w, h) / 2, c, r); break;
    case 1: fill_polygon(im, {{cx, y}, {x + w, cy}, {cx, y + h}, {x, cy}}, c, r); break;
    case 2: fill_rect(im, r, c, r); break;
    case 3: fill_polygon(im, {{cx, y}, {x + w, y + h}, {x, y + h}}, c, r); break;
    default:
      fill_polygon(im, {{x + w * 0.25, y}, {x + w * 0.75, y}, {x + w, cy}, {x + w * 0.75, y + h},
                        {x + w * 0.25, y + h}, {x, cy}},
                   c, r);
      break;
  }
}

rect inset(rect r, int d) { return {r.x + d, r.y + d, std::max(0, r.w - 2 * d), std::max(0, r.h - 2 * d)}; }

void paint_sprite(image& im, const cells::cell_rect& c, int i, int sheet_no) {
  const rect cell{c.x, c.y, c.w, c.h};
  im.clear(c.x, c.y, c.w, c.h);
  const double hue = hue_of(i * 7 + sheet_no * 3);
  const int margin = std::max(1, std::min(c.w, c.h) / 12);
  const rect outer = inset(cell, margin);
  paint_shape(im, outer, i, hsv(hue, 0.7, 0.45));
  paint_shape(im, inset(outer, std::max(1, std::min(c.w, c.h) / 16)), i, hsv(hue, 0.55, 0.95));
  draw_label(im, inset(cell, std::min(c.w, c.h) / 5), cell_label(c), LABEL_DARK, 28);
}

// A craft seen from above, nose toward the top of the cell.
void paint_ship(image& im, const cells::cell_rect& c, int i, int sheet_no) {
  const rect cell{c.x, c.y, c.w, c.h};
  im.clear(c.x, c.y, c.w, c.h);
  const double hue = hue_of(i * 5 + sheet_no * 11);
  const double x = c.x, y = c.y, w = c.w, h = c.h, cx = x + w / 2;
  fill_polygon(im, {{cx, y + h * 0.05}, {x + w * 0.95, y + h * 0.8}, {cx, y + h * 0.65},
                    {x + w * 0.05, y + h * 0.8}},
               hsv(hue, 0.6, 0.9), cell);
  fill_polygon(im, {{cx, y + h * 0.1}, {cx + w * 0.12, y + h * 0.9}, {cx - w * 0.12, y + h * 0.9}},
               hsv(hue, 0.7, 0.55), cell);
  fill_circle(im, cx, y + h * 0.35, std::min(w, h) * 0.06, 0xe0f8ff, cell);
  draw_label(im, {c.x, c.y + c.h * 2 / 3, c.w, c.h / 3}, cell_label(c), LABEL_LIGHT, 24);
}

void paint_panel(image& im, const cells::cell_rect& c, int i, int sheet_no, const char* path) {
  const rect cell{c.x, c.y, c.w, c.h};
  const double hue = hue_of(i * 3 + sheet_no * 5);
  fill_gradient(im, cell, hsv(hue, 0.45, 0.5), hsv(hue, 0.6, 0.18), cell);
  const uint32_t line = hsv(hue, 0.4, 0.6);
  for (int gx = c.x + 32; gx < c.x + c.w; gx += 32) fill_rect(im, {gx, c.y, 1, c.h}, line, cell);
  for (int gy = c.y + 32; gy < c.y + c.h; gy += 32) fill_rect(im, {c.x, gy, c.w, 1}, line, cell);
  frame_rect(im, cell, std::max(1, std::min(c.w, c.h) / 32), hsv(hue, 0.3, 0.9), cell);
  const int lh = std::clamp(c.h / 4, 10, 48);
  draw_label(im, {c.x + 4, c.y + 4, std::min(c.w - 8, lh * 3), lh}, cell_label(c), LABEL_LIGHT, 40);
  if (c.w >= 128 && c.h >= 96)
    draw_label(im, {c.x + c.w / 8, c.y + c.h / 3, c.w * 3 / 4, c.h / 3}, base_name(path),
               hsv(hue, 0.2, 1.0), 64);
}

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
  if (l.look == cells::cell_look::painted) return;
  image im(l.width, l.height);
  if (l.look == cells::cell_look::window) {
    paint_window(im, l);
  } else {
    int i = 0;
    for (const cells::cell_rect& c : l.cells) {
      switch (l.look) {
        case cells::cell_look::panel: paint_panel(im, c, i, sheet_no, l.path); break;
        case cells::cell_look::ship: paint_ship(im, c, i, sheet_no); break;
        default: paint_sprite(im, c, i, sheet_no); break;
      }
      ++i;
    }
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
