// Menu pictures whose cells each show something of their own, so the generic painters
// cannot paint them by role: the pad buttons and the two pads of data_02\button.bmp, and the
// pick-ups of data_02\teki_tutorial.bmp that the tutorial cards and the stage select's legend
// show.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr double PI = 3.14159265358979323846;
using pts = std::vector<std::pair<double, double>>;

rect box_of(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

void rounded(image& im, rect r, double rad, uint32_t col, rect clip) {
  rad = std::min(rad, std::min(r.w, r.h) / 2.0);
  const int ir = int(rad);
  fill_rect(im, {r.x + ir, r.y, r.w - 2 * ir, r.h}, col, clip);
  fill_rect(im, {r.x, r.y + ir, r.w, r.h - 2 * ir}, col, clip);
  fill_circle(im, r.x + rad, r.y + rad, rad, col, clip);
  fill_circle(im, r.x + r.w - rad, r.y + rad, rad, col, clip);
  fill_circle(im, r.x + rad, r.y + r.h - rad, rad, col, clip);
  fill_circle(im, r.x + r.w - rad, r.y + r.h - rad, rad, col, clip);
}

// A short mark (a button's letter or number) centred on (cx, cy) in a box of w x h.
void mark(image& im, double cx, double cy, int w, int h, std::string_view text, uint32_t col, rect clip,
          int max_pt = 40) {
  const int pt = fit_text(FACE_LABEL, text, w, h, max_pt);
  if (pt == 0) return;
  const glyph_bitmap g = render_text(FACE_LABEL, pt, text);
  blit_text(im, g, int(std::lround(cx - g.w / 2.0)), int(std::lround(cy - g.h / 2.0)), col, clip);
}

// ---- Pad buttons ----

// The look of a pad's buttons 1 to 12. The X INPUT style names them as its pad prints them
// (A, B, X, Y, the bumpers, BACK and START, the sticks, the triggers); the DIRECT INPUT style
// by number, as a generic pad does.
enum class shape { face, bumper, small, stick, trigger };
struct button_look {
  shape form;
  const char* x_mark;
  uint32_t x_colour;  // the X INPUT face colour
};
constexpr button_look BUTTONS[12] = {
    {shape::face, "A", 0x38b048},    {shape::face, "B", 0xd83830},    {shape::face, "X", 0x3070e0},
    {shape::face, "Y", 0xe0b020},    {shape::bumper, "LB", 0x808890}, {shape::bumper, "RB", 0x808890},
    {shape::small, "BACK", 0x606870}, {shape::small, "START", 0x606870}, {shape::stick, "LS", 0x505860},
    {shape::stick, "RS", 0x505860},  {shape::trigger, "LT", 0x707880}, {shape::trigger, "RT", 0x707880},
};

constexpr uint32_t OUTLINE = 0x101418;

// One 32 x 16 icon: the button's face in its shape with its mark, on clear ground.
void paint_button_icon(image& im, const cells::cell_rect& c, bool x_style) {
  const rect cell = box_of(c);
  const int n = std::clamp(c.column, 0, 11);
  const button_look& b = BUTTONS[n];
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  if (!x_style) {  // a grey round key with its number, wider for two digits
    const int w = n >= 9 ? 26 : 16;
    const rect face{int(cx - w / 2.0), c.y + 1, w, c.h - 2};
    rounded(im, face, 7.0, OUTLINE, cell);
    rounded(im, {face.x + 1, face.y + 1, face.w - 2, face.h - 2}, 6.0, 0xc8ccd4, cell);
    rounded(im, {face.x + 2, face.y + 2, face.w - 4, face.h - 5}, 5.0, 0x7c8490, cell);
    mark(im, cx, cy, face.w - 4, face.h - 3, std::to_string(n + 1), 0xffffff, cell);
    return;
  }
  switch (b.form) {
    case shape::face:
      fill_circle(im, cx, cy, 7.5, OUTLINE, cell);
      fill_circle(im, cx, cy, 6.5, b.x_colour, cell);
      fill_circle(im, cx - 1.5, cy - 1.5, 4.0, mix(b.x_colour, 0xffffff, 0.25), cell);
      mark(im, cx, cy, 9, 10, b.x_mark, 0xffffff, cell);
      break;
    case shape::bumper: {  // a wide flat key, rounded on its outer top corner
      const rect r{c.x + 3, c.y + 2, c.w - 6, c.h - 4};
      rounded(im, r, 5.0, OUTLINE, cell);
      rounded(im, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 4.0, b.x_colour, cell);
      fill_rect(im, {r.x + 3, r.y + 2, r.w - 6, 2}, 0xb0b8c0, cell);
      mark(im, cx, cy + 1, r.w - 6, r.h - 4, b.x_mark, 0xffffff, cell);
      break;
    }
    case shape::small: {  // a small oval with an arrow: back points left, start right
      const rect r{c.x + 1, c.y + 2, c.w - 2, c.h - 4};
      rounded(im, r, 6.0, OUTLINE, cell);
      rounded(im, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 5.0, b.x_colour, cell);
      const double s = n == 6 ? -1.0 : 1.0;
      fill_polygon(im, {{cx + s * 5, cy}, {cx - s * 3, cy - 4}, {cx - s * 3, cy + 4}}, 0xffffff, cell);
      break;
    }
    case shape::stick:  // a stick seen from above: a dark well, a grippy cap, its side
      fill_circle(im, cx, cy, 7.5, OUTLINE, cell);
      fill_circle(im, cx, cy, 6.5, 0x30343a, cell);
      fill_circle(im, cx, cy, 4.5, b.x_colour, cell);
      mark(im, cx, cy, 12, 8, n == 8 ? "L" : "R", 0xffffff, cell);
      break;
    case shape::trigger: {  // a trigger seen from the side: a blade leaning outward
      const double lean = n == 10 ? -4.0 : 4.0;
      const pts blade{{cx - 9, cy + 7}, {cx + 9, cy + 7}, {cx + 6 + lean, cy - 7}, {cx - 6 + lean, cy - 7}};
      fill_polygon(im, blade, OUTLINE, cell);
      fill_polygon(im, {{cx - 8, cy + 6}, {cx + 8, cy + 6}, {cx + 5 + lean, cy - 6}, {cx - 5 + lean, cy - 6}},
                   b.x_colour, cell);
      mark(im, cx, cy + 1, 14, 9, b.x_mark, 0xffffff, cell);
      break;
    }
  }
}

// A pad seen from above in a 256 x 128 cell, its buttons marked as the icons of its style
// mark them, so the key assignment's icons can be found on it.
void paint_pad(image& im, const cells::cell_rect& c, bool x_style) {
  const rect cell = box_of(c);
  const double x0 = c.x, y0 = c.y;
  const uint32_t shell = x_style ? 0xd8dce2 : 0x40444c, shell_low = x_style ? 0xa0a6b0 : 0x24272c;
  const uint32_t rim = x_style ? 0x6a707a : 0x101216;
  // Shoulders first: the body covers their lower half.
  for (int s = 0; s < 2; ++s) {
    const rect sh{int(x0 + (s == 0 ? 34 : 158)), int(y0 + 10), 64, 22};
    rounded(im, sh, 9, OUTLINE, cell);
    rounded(im, {sh.x + 2, sh.y + 2, sh.w - 4, sh.h - 4}, 7, 0x808890, cell);
    mark(im, sh.x + sh.w / 2.0, sh.y + 8, 28, 10, x_style ? (s == 0 ? "LB" : "RB") : (s == 0 ? "5" : "6"),
         0xffffff, cell, 12);
  }
  // The body: a bar between two grips, outlined, lit from above.
  auto body = [&](double grow, uint32_t col) {
    fill_circle(im, x0 + 66, y0 + 78, 42 + grow, col, cell);
    fill_circle(im, x0 + 190, y0 + 78, 42 + grow, col, cell);
    rounded(im, {int(x0 + 50 - grow), int(y0 + 26 - grow), int(156 + 2 * grow), int(64 + 2 * grow)},
            24 + grow, col, cell);
  };
  body(3, OUTLINE);
  body(1, rim);
  body(0, shell_low);
  fill_gradient(im, {int(x0 + 40), int(y0 + 28), 176, 40}, shell, shell_low, cell);
  // Repaint the grips' upper parts so the gradient keeps inside the outline.
  for (int y = int(y0 + 22); y < int(y0 + 68); ++y)
    for (int x = int(x0 + 20); x < int(x0 + 236); ++x) {
      const auto inside = [&](double cx, double cy, double r) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        return dx * dx + dy * dy <= r * r;
      };
      const bool in_body = inside(x0 + 66, y0 + 78, 42) || inside(x0 + 190, y0 + 78, 42) ||
                           (x >= x0 + 50 && x < x0 + 206 && y >= y0 + 26);
      if (in_body) im.put(x, y, mix(shell, shell_low, (y - (y0 + 22)) / 46.0));
    }
  // The direction pad: a cross in a round well.
  const double dx = x_style ? 96 : 66, dy = x_style ? 86 : 58;
  fill_circle(im, x0 + dx, y0 + dy, 17, shell_low, cell);
  fill_rect(im, {int(x0 + dx - 5), int(y0 + dy - 15), 10, 30}, OUTLINE, cell);
  fill_rect(im, {int(x0 + dx - 15), int(y0 + dy - 5), 30, 10}, OUTLINE, cell);
  fill_rect(im, {int(x0 + dx - 4), int(y0 + dy - 14), 8, 28}, 0x383c44, cell);
  fill_rect(im, {int(x0 + dx - 14), int(y0 + dy - 4), 28, 8}, 0x383c44, cell);
  // The sticks: the left one where the style has it, the right one low in the middle.
  auto stick = [&](double sx, double sy, const char* m) {
    fill_circle(im, x0 + sx, y0 + sy, 15, OUTLINE, cell);
    fill_circle(im, x0 + sx, y0 + sy, 13, 0x30343a, cell);
    fill_circle(im, x0 + sx, y0 + sy, 9, 0x5a606a, cell);
    fill_circle(im, x0 + sx - 2, y0 + sy - 2, 4, 0x80868f, cell);
    mark(im, x0 + sx, y0 + sy, 14, 10, m, 0xffffff, cell, 11);
  };
  stick(x_style ? 66 : 100, x_style ? 58 : 90, x_style ? "LS" : "11");
  stick(x_style ? 160 : 156, x_style ? 86 : 90, x_style ? "RS" : "12");
  // The small middle buttons.
  for (int s = 0; s < 2; ++s) {
    const double mx = x0 + (s == 0 ? 112 : 144), my = y0 + 52;
    rounded(im, {int(mx - 9), int(my - 5), 18, 10}, 5, OUTLINE, cell);
    rounded(im, {int(mx - 8), int(my - 4), 16, 8}, 4, 0x606870, cell);
    if (!x_style) mark(im, mx, my + 12, 16, 10, s == 0 ? "9" : "10", 0xffffff, cell, 10);
    else {
      const double d = s == 0 ? -1.0 : 1.0;
      fill_polygon(im, {{mx + d * 4, my}, {mx - d * 2, my - 3}, {mx - d * 2, my + 3}}, 0xffffff, cell);
    }
  }
  // The four face buttons: 1 at the bottom, 2 right, 3 left, 4 top (A, B, X, Y).
  const double fx = x0 + 190, fy = y0 + 58;
  const double at[4][2] = {{0, 14}, {14, 0}, {-14, 0}, {0, -14}};
  for (int k = 0; k < 4; ++k) {
    const double bx = fx + at[k][0], by = fy + at[k][1];
    const uint32_t col = x_style ? BUTTONS[k].x_colour : 0x8a929e;
    fill_circle(im, bx, by, 8, OUTLINE, cell);
    fill_circle(im, bx, by, 7, col, cell);
    fill_circle(im, bx - 1.5, by - 1.5, 4, mix(col, 0xffffff, 0.25), cell);
    mark(im, bx, by, 10, 10, x_style ? BUTTONS[k].x_mark : std::to_string(k + 1), 0xffffff, cell, 10);
  }
  // The DIRECT INPUT pad's triggers 7 and 8 are marked beside the shoulders.
  if (!x_style)
    for (int s = 0; s < 2; ++s)
      mark(im, x0 + (s == 0 ? 22 : 234), y0 + 20, 14, 12, s == 0 ? "7" : "8", 0xe8e8f0, cell, 12);
}

void write_button_sheet() {
  const cells::sheet_layout& l = cells::button_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    // Row 0: the X INPUT pad (0) and the DIRECT INPUT pad (1); rows 1 and 2 their icons.
    if (c.row == 0) paint_pad(im, c, c.column == 0);
    else paint_button_icon(im, c, c.row == 1);
    draw_cell_label(im, box_of(c), std::to_string(c.row) + "," + std::to_string(c.column), 12);
  }
  write_bmp(l.path, im);
}

// ---- Pick-ups ----

// A chip: a small rounded plate in the colour of what it gives.
void chip(image& im, const cells::cell_rect& c, uint32_t col) {
  const rect cell = box_of(c);
  rounded(im, {c.x + 8, c.y + 8, c.w - 16, c.h - 16}, 10, OUTLINE, cell);
  rounded(im, {c.x + 10, c.y + 10, c.w - 20, c.h - 20}, 8, mix(col, 0xffffff, 0.3), cell);
  rounded(im, {c.x + 12, c.y + 12, c.w - 24, c.h - 24}, 6, mix(col, 0x000000, 0.45), cell);
  for (int k = 0; k < 4; ++k)  // contacts on the chip's sides
    fill_rect(im, {c.x + 16 + 9 * k, c.y + c.h - 10, 4, 4}, 0xe0c060, cell);
}

void heart_chip(image& im, const cells::cell_rect& c) {
  const rect cell = box_of(c);
  chip(im, c, 0xe04060);
  const double cx = c.x + c.w / 2.0, top = c.y + 27;
  auto heart = [&](double r, uint32_t col) {
    fill_circle(im, cx - r * 0.95, top, r, col, cell);
    fill_circle(im, cx + r * 0.95, top, r, col, cell);
    fill_polygon(im, {{cx - r * 1.9, top + r * 0.3}, {cx + r * 1.9, top + r * 0.3}, {cx, top + r * 2.4}}, col, cell);
  };
  heart(7.5, 0xffffff);
  heart(6.5, 0xf01840);
  fill_circle(im, cx - 6, top - 2, 2, 0xffb0c0, cell);
}

void hex_chip(image& im, const cells::cell_rect& c) {
  const rect cell = box_of(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  auto hex = [&](double r, uint32_t col) {
    pts p;
    for (int k = 0; k < 6; ++k) p.push_back({cx + r * std::cos(k * PI / 3), cy + r * std::sin(k * PI / 3)});
    fill_polygon(im, p, col, cell);
  };
  hex(26, OUTLINE);
  hex(24, 0x9060ff);
  hex(18, 0x402890);
  hex(11, 0xc8a8ff);
  fill_circle(im, cx, cy, 5, 0xffffff, cell);
}

void medal(image& im, const cells::cell_rect& c) {
  const rect cell = box_of(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + 38;
  fill_polygon(im, {{cx - 16, c.y + 4}, {cx - 4, c.y + 4}, {cx + 2, cy}, {cx - 8, cy}}, 0xd02030, cell);
  fill_polygon(im, {{cx + 4, c.y + 4}, {cx + 16, c.y + 4}, {cx + 8, cy}, {cx - 2, cy}}, 0x2040d0, cell);
  fill_circle(im, cx, cy, 20, 0x403010, cell);
  fill_circle(im, cx, cy, 18, 0xffc830, cell);
  fill_circle(im, cx, cy, 13, 0xd89818, cell);
  pts star;
  for (int k = 0; k < 10; ++k) {
    const double a = -PI / 2 + k * PI / 5, r = k % 2 ? 5.0 : 12.0;
    star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  for (int k = 0; k < 10; k += 2)
    fill_polygon(im, {star[size_t(k)], star[size_t((k + 1) % 10)], {cx, cy}, star[size_t((k + 9) % 10)]},
                 0xfff0a0, cell);
}

// A rank item: a glowing log (a capsule standing upright) with an arrow, up for red, down
// for green, as the tutorial tells them apart.
void rank_log(image& im, const cells::cell_rect& c, double hue, bool up) {
  const rect cell = box_of(c);
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  rounded(im, {c.x + 16, c.y + 4, c.w - 32, c.h - 8}, 15, OUTLINE, cell);
  rounded(im, {c.x + 18, c.y + 6, c.w - 36, c.h - 12}, 13, hsv(hue, 0.85, 0.75), cell);
  for (int x = c.x + 20; x < c.x + c.w - 20; ++x) {  // round shading across the log
    const double d = std::abs(x + 0.5 - (cx - 4)) / 12.0;
    for (int y = c.y + 14; y < c.y + c.h - 14; ++y) im.put(x, y, hsv(hue, 0.5 + 0.4 * d, 1.0 - 0.35 * d));
  }
  const double s = up ? -1.0 : 1.0;
  fill_polygon(im, {{cx, cy + s * 15}, {cx + 11, cy + s * 1}, {cx - 11, cy + s * 1}}, OUTLINE, cell);
  fill_polygon(im, {{cx, cy + s * 12}, {cx + 8, cy + s * 2.5}, {cx - 8, cy + s * 2.5}}, 0xffffff, cell);
  fill_rect(im, {int(cx - 4), int(up ? cy : cy - 12), 8, 12}, 0xffffff, cell);
}

void weapon_box(image& im, const cells::cell_rect& c) {
  const rect cell = box_of(c);
  const rect b{c.x + 6, c.y + 10, c.w - 12, c.h - 16};
  rounded(im, b, 6, OUTLINE, cell);
  rounded(im, {b.x + 2, b.y + 2, b.w - 4, b.h - 4}, 5, 0x2a8a3a, cell);
  fill_gradient(im, {b.x + 4, b.y + 4, b.w - 8, b.h / 3}, 0x80e090, 0x2a8a3a, cell);
  fill_rect(im, {b.x + 2, b.y + b.h / 2 - 2, b.w - 4, 4}, 0x1a5a24, cell);  // the lid's seam
  fill_rect(im, {c.x + c.w / 2 - 5, b.y - 4, 10, 8}, 0xe0c060, cell);      // the handle
  const double cx = c.x + c.w / 2.0, cy = b.y + b.h / 2.0 + 2, s = 11;
  fill_polygon(im, {{cx, cy - s}, {cx + s, cy}, {cx - s, cy}}, 0xfff060, cell);
  fill_rect(im, {int(cx - 4), int(cy), 8, int(s)}, 0xfff060, cell);
}

// The tutorial's frame marker: stretched over a rectangle of the screen, so only its edge
// shows: a bright rim with corner brackets, clear inside.
void frame_marker(image& im, const cells::cell_rect& c, uint32_t col) {
  const rect cell = box_of(c);
  frame_rect(im, {c.x + 2, c.y + 2, c.w - 4, c.h - 4}, 3, col, cell);
  for (int k = 0; k < 4; ++k) {
    const bool right = k % 2 == 1, bottom = k >= 2;
    fill_rect(im, {right ? c.x + c.w - 16 : c.x + 2, bottom ? c.y + c.h - 8 : c.y + 2, 14, 6}, 0xffffff, cell);
    fill_rect(im, {right ? c.x + c.w - 8 : c.x + 2, bottom ? c.y + c.h - 16 : c.y + 2, 6, 14}, 0xffffff, cell);
  }
}

void write_pickup_sheet() {
  const cells::sheet_layout& l = cells::teki_tutorial_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    switch (c.row) {
      case 0: heart_chip(im, c); break;
      case 1: hex_chip(im, c); break;
      case 2: medal(im, c); break;
      case 3: rank_log(im, c, 0.0, true); break;
      case 4: rank_log(im, c, 0.33, false); break;
      case 5: weapon_box(im, c); break;
      case 6: frame_marker(im, c, 0x40e0ff); break;
      default: frame_marker(im, c, 0xffd040); break;
    }
    draw_cell_label(im, box_of(c), std::to_string(c.row) + "," + std::to_string(c.column), 16);
  }
  write_bmp(l.path, im);
}

}  // namespace

void write_menu_art() {
  write_button_sheet();
  write_pickup_sheet();
}

}  // namespace gen
