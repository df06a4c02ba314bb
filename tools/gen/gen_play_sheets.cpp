// The play's sprite sheets: every cell of the shared play layouts painted in place.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr uint32_t DARK_TEXT = 0x101028;
constexpr uint32_t LIGHT_TEXT = 0xf0f0ff;

std::string label_of(const cells::cell_rect& c) {
  return std::to_string(c.row) + "," + std::to_string(c.column);
}

rect shrink(rect r, int d) {
  return {r.x + d, r.y + d, std::max(0, r.w - 2 * d), std::max(0, r.h - 2 * d)};
}

// A round or pointed shape on transparent ground, one shape per column so the frames of
// an animation row tell apart.
void paint_orb(image& im, const cells::cell_rect& c, double hue) {
  const rect cell{c.x, c.y, c.w, c.h};
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  const double r = std::min(c.w, c.h) / 2.0 - std::max(1, std::min(c.w, c.h) / 16);
  if (c.column % 2 == 0) {
    fill_circle(im, cx, cy, r, hsv(hue, 0.7, 0.5), cell);
    fill_circle(im, cx, cy, r * 0.75, hsv(hue, 0.5, 0.95), cell);
  } else {
    fill_polygon(im, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}},
                 hsv(hue, 0.7, 0.5), cell);
    fill_polygon(im, {{cx, cy - r * 0.7}, {cx + r * 0.7, cy}, {cx, cy + r * 0.7},
                      {cx - r * 0.7, cy}},
                 hsv(hue, 0.5, 0.95), cell);
  }
  draw_label(im, shrink(cell, std::min(c.w, c.h) / 5), label_of(c), DARK_TEXT, 28);
}

// A craft seen from above, nose up.
void paint_craft(image& im, const cells::cell_rect& c, double hue) {
  const rect cell{c.x, c.y, c.w, c.h};
  const double x = c.x, y = c.y, w = c.w, h = c.h, cx = x + w / 2;
  fill_polygon(im, {{cx, y + h * 0.04}, {x + w * 0.94, y + h * 0.82}, {cx, y + h * 0.66},
                    {x + w * 0.06, y + h * 0.82}},
               hsv(hue, 0.6, 0.9), cell);
  fill_polygon(im, {{cx, y + h * 0.1}, {cx + w * 0.1, y + h * 0.9}, {cx - w * 0.1, y + h * 0.9}},
               hsv(hue, 0.7, 0.5), cell);
  fill_circle(im, cx, y + h * 0.3, std::min(w, h) * 0.06, 0xe0f8ff, cell);
  draw_label(im, {c.x, c.y + c.h * 2 / 3, c.w, c.h / 3}, label_of(c), LIGHT_TEXT, 24);
}

// An opaque panel (gauges, gates, windows).
void paint_plate(image& im, const cells::cell_rect& c, double hue) {
  const rect cell{c.x, c.y, c.w, c.h};
  fill_gradient(im, cell, hsv(hue, 0.45, 0.55), hsv(hue, 0.6, 0.2), cell);
  frame_rect(im, cell, std::max(1, std::min(c.w, c.h) / 24), hsv(hue, 0.3, 0.95), cell);
  draw_label(im, shrink(cell, 2), label_of(c), LIGHT_TEXT, 40);
}

void write_play_sheet(const cells::sheet_layout& l, int sheet_no) {
  if (l.look == cells::cell_look::painted) return;  // its own module paints it
  image im(l.width, l.height);
  int i = 0;
  for (const cells::cell_rect& c : l.cells) {
    const double hue = hue_of(i++ * 7 + sheet_no * 5);
    // Cells cut outside the picture show nothing by design.
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height) continue;
    im.clear(c.x, c.y, c.w, c.h);
    switch (l.look) {
      case cells::cell_look::ship: paint_craft(im, c, hue); break;
      case cells::cell_look::panel: paint_plate(im, c, hue); break;
      default: paint_orb(im, c, hue); break;
    }
  }
  write_bmp(l.path, im);
}

}  // namespace

void write_play_sheets() {
  int n = 0;
  for (const cells::sheet_layout* l : cells::play_sheets) write_play_sheet(*l, n++);
}

}  // namespace gen
