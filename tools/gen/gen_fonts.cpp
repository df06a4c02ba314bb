// The eleven bitmap fonts: one glyph per byte value, cut by the game in a fixed grid.
#include <algorithm>
#include <string>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

struct font_colours {
  uint32_t top;
  uint32_t bottom;
};

// Tints of the coloured fonts, by font number (white fonts ignore them).
constexpr font_colours TINTS[cells::FONT_COUNT] = {
    {0xffffff, 0xc8e0ff}, {0xffffff, 0xffe0a0}, {0xffffff, 0xd0e8ff}, {0xf0fff0, 0xb0ffb0},
    {0xfff0f0, 0xffb0b0}, {0xffffff, 0xc0d8ff}, {0xffffff, 0xffffff}, {0xfff8e0, 0xffc060},
    {0xffffff, 0xa0ffe0}, {0xffffff, 0xffd040}, {0xffffff, 0xffffff},
};
constexpr uint32_t OUTLINE = 0x181830;

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// The character a byte stands for: ASCII, or JIS X 0201 half-width katakana; 0 for none.
uint32_t codepoint_of(int byte) {
  if (byte >= 0x21 && byte <= 0x7E) return uint32_t(byte);
  if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61u + uint32_t(byte - 0xA1);
  return 0;
}

// Largest size whose line fits the cell height and whose widest sample fits `max_w`.
int fit_size(face f, uint32_t sample, int max_w, int cell_h) {
  for (int pt = cell_h * 2; pt >= 4; --pt) {
    const int line = font_ascent(f, pt) - font_descent(f, pt);
    if (line <= cell_h + cell_h / 8 && glyph_advance(f, pt, sample) <= max_w) return pt;
  }
  return 4;
}

// Coverage mask of one glyph laid into a cell of w x h.
std::vector<uint8_t> glyph_mask(face f, int pt, uint32_t cp, int w, int h) {
  std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
  const glyph_bitmap g = render_text_raw(f, pt, utf8_of(cp));
  const int line = font_ascent(f, pt) - font_descent(f, pt);
  const int left = (w - g.w) / 2;
  const int top = (h - line) / 2;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const int tx = left + x, ty = top + y;
      if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
      if (g.cover[size_t(y) * size_t(g.w) + size_t(x)] >= 110) mask[size_t(ty) * size_t(w) + size_t(tx)] = 1;
    }
  return mask;
}

void paint_mask(image& im, const std::vector<uint8_t>& mask, rect cell, font_colours tint,
                bool outline) {
  for (int y = 0; y < cell.h; ++y) {
    const uint32_t c = mix(tint.top, tint.bottom, cell.h > 1 ? double(y) / (cell.h - 1) : 0.0);
    for (int x = 0; x < cell.w; ++x)
      if (mask[size_t(y) * size_t(cell.w) + size_t(x)]) im.put(cell.x + x, cell.y + y, c);
  }
  if (!outline) return;
  for (int y = 0; y < cell.h; ++y)
    for (int x = 0; x < cell.w; ++x) {
      if (mask[size_t(y) * size_t(cell.w) + size_t(x)]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < cell.w && ny < cell.h &&
                 mask[size_t(ny) * size_t(cell.w) + size_t(nx)];
        }
      if (near) im.put(cell.x + x, cell.y + y, OUTLINE);
    }
}

// The name-entry marks of the 32 x 32 font: a delete key and an end box.
void paint_marks(image& im, const cells::font_layout& l) {
  auto cell_of = [&](int k) {
    return rect{(k % l.columns) * l.cell_w, (k / l.columns) * l.cell_h, l.cell_w, l.cell_h};
  };
  const rect del = cell_of(cells::GLYPH_DELETE);
  const double w = del.w, h = del.h, x = del.x, y = del.y;
  fill_polygon(im, {{x + 2, y + h / 2}, {x + w * 0.35, y + 5}, {x + w - 2, y + 5},
                    {x + w - 2, y + h - 5}, {x + w * 0.35, y + h - 5}},
               0xff8080, del);
  fill_polygon(im, {{x + w * 0.45, y + h * 0.35}, {x + w * 0.52, y + h * 0.30},
                    {x + w * 0.85, y + h * 0.63}, {x + w * 0.78, y + h * 0.70}},
               0x402020, del);
  fill_polygon(im, {{x + w * 0.78, y + h * 0.30}, {x + w * 0.85, y + h * 0.37},
                    {x + w * 0.52, y + h * 0.70}, {x + w * 0.45, y + h * 0.63}},
               0x402020, del);
  const rect end = cell_of(cells::GLYPH_END);
  fill_rect(im, {end.x + 1, end.y + 6, end.w - 2, end.h - 12}, 0x80ff80, end);
  frame_rect(im, {end.x + 1, end.y + 6, end.w - 2, end.h - 12}, 1, 0x206020, end);
  draw_label(im, {end.x + 1, end.y + 6, end.w - 2, end.h - 12}, "END", 0x103010, 14);
}

}  // namespace

void write_fonts() {
  for (int f = 0; f < cells::FONT_COUNT; ++f) {
    const cells::font_layout& l = cells::fonts[f];
    image im(l.width(), l.height());
    const face latin = l.italic ? FACE_MONO_ITALIC : FACE_MONO;
    // The italic font is set half a cell apart, so its glyphs keep to about half the cell.
    const int latin_w = l.italic ? l.cell_w * 5 / 8 : l.cell_w;
    const int latin_pt = fit_size(latin, 'W', latin_w, l.cell_h);
    const int kana_pt = fit_size(FACE_JAPANESE, 0xFF71, l.cell_w, l.cell_h);
    const font_colours tint = l.white ? font_colours{0xffffff, 0xffffff} : TINTS[f];
    const bool outline = l.cell_h >= 16;
    // Byte 255 has no cell; glyph 0, tab and space stay blank.
    const int last = std::min(l.cells, 255);
    for (int b = 0; b < last; ++b) {
      const uint32_t cp = codepoint_of(b);
      if (cp == 0) continue;
      const bool kana = cp >= 0xFF61;
      const rect cell{(b % l.columns) * l.cell_w, (b / l.columns) * l.cell_h, l.cell_w, l.cell_h};
      const auto mask = kana ? glyph_mask(FACE_JAPANESE, kana_pt, cp, l.cell_w, l.cell_h)
                             : glyph_mask(latin, latin_pt, cp, l.cell_w, l.cell_h);
      paint_mask(im, mask, cell, tint, outline);
    }
    if (f == cells::FONT_LARGE) paint_marks(im, l);
    write_bmp(l.path, im);
  }
}

}  // namespace gen
