// The ratings sheet of the character select with live preview: a panel with three lanes,
// three rows of icon frames that grow from a dot to a full gem, and three symbols. Every
// cell carries its "row,column" label upright, so a wrong cell or a flipped draw shows.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

// One hue per rating, shared by its icon row, its symbol and its lane in the panel.
constexpr double RATING_HUE[3] = {0.02, 0.33, 0.6};

std::string label_of(const cells::cell_rect& c) {
  return std::to_string(c.row) + "," + std::to_string(c.column);
}

// The panel: a framed plate with three lanes at the heights where the screen puts the
// symbols and icons, a lit strip along its top edge and its label in the top-left corner.
void paint_panel(image& im, const cells::cell_rect& c) {
  const rect cell{c.x, c.y, c.w, c.h};
  fill_gradient(im, cell, rgb(96, 64, 40), rgb(40, 24, 16), cell);
  frame_rect(im, cell, 4, rgb(232, 200, 150), cell);
  fill_rect(im, {c.x + 4, c.y + 4, c.w - 8, 12}, rgb(250, 230, 120), cell);
  for (int r = 0; r < 3; ++r) {
    const int lane_y = c.y + 32 + 80 * r;
    fill_rect(im, {c.x + 24, lane_y, c.w - 48, 64}, hsv(RATING_HUE[r], 0.35, 0.3), cell);
    frame_rect(im, {c.x + 24, lane_y, c.w - 48, 64}, 1, hsv(RATING_HUE[r], 0.3, 0.7), cell);
  }
  draw_cell_label(im, {c.x + 20, c.y + 16, 72, 16}, label_of(c), 16);
}

// Frame k of 8 of an icon: a gem that grows with k, with a notch at its top.
void paint_icon(image& im, const cells::cell_rect& c) {
  const rect cell{c.x, c.y, c.w, c.h};
  im.clear(c.x, c.y, c.w, c.h);
  const double hue = RATING_HUE[std::clamp(c.row - 1, 0, 2)];
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  const double r = 6.0 + (c.w / 2.0 - 8.0) * c.column / 7.0;
  fill_polygon(im, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}},
               hsv(hue, 0.75, 0.55), cell);
  fill_polygon(im, {{cx, cy - r * 0.75}, {cx + r * 0.75, cy}, {cx, cy + r * 0.75},
                    {cx - r * 0.75, cy}},
               hsv(hue, 0.5, 1.0), cell);
  fill_rect(im, {c.x + c.w / 2 - 2, c.y + 1, 4, 5}, 0xfffff0, cell);
  draw_cell_label(im, {c.x + 8, c.y + c.h - 18, c.w - 16, 16}, label_of(c), 14);
  if (c.column >= 4) draw_cell_label(im, {c.x + 16, c.y + 22, c.w - 32, 20}, label_of(c), 16);
}

// The symbol of a rating: an upward arrow, a star-like diamond pair, a shield.
void paint_symbol(image& im, const cells::cell_rect& c) {
  const rect cell{c.x, c.y, c.w, c.h};
  im.clear(c.x, c.y, c.w, c.h);
  const int k = std::clamp(c.row - 4, 0, 2);
  const uint32_t body = hsv(RATING_HUE[k], 0.7, 0.9);
  const double x = c.x, y = c.y, w = c.w, h = c.h, cx = x + w / 2;
  switch (k) {
    case 0:
      fill_polygon(im, {{cx, y + 4}, {x + w - 6, y + h * 0.5}, {x + 6, y + h * 0.5}}, body, cell);
      fill_rect(im, {c.x + c.w / 2 - 8, c.y + c.h / 2, 16, c.h / 2 - 4}, body, cell);
      break;
    case 1:
      fill_polygon(im, {{cx, y + 4}, {x + w - 4, y + h * 0.5}, {cx, y + h - 4}, {x + 4, y + h * 0.5}},
                   body, cell);
      fill_circle(im, cx, y + h * 0.5, w * 0.14, 0xfff8d0, cell);
      break;
    default:
      fill_polygon(im, {{x + 8, y + 6}, {x + w - 8, y + 6}, {x + w - 8, y + h * 0.55},
                        {cx, y + h - 4}, {x + 8, y + h * 0.55}},
                   body, cell);
      break;
  }
  draw_cell_label(im, {c.x + 12, c.y + 18, c.w - 24, 18}, label_of(c), 16);
}

}  // namespace

void write_select_chr_gauge() {
  const cells::sheet_layout& l = cells::menu_select_chr_gauge_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    if (c.row == 0)
      paint_panel(im, c);
    else if (c.row <= 3)
      paint_icon(im, c);
    else
      paint_symbol(im, c);
  }
  write_bmp(l.path, im);
}

}  // namespace gen
