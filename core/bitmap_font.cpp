/*
 * Loads each font sheet into a table of glyph handles indexed by font and byte, then draws strings
 * byte by byte from it. draw_bitmap_text places unscaled glyphs by the font's advance, while
 * draw_bitmap_text_scaled spaces them by the scaled cell width through blend_draw_rotated.
 * load_bitmap_fonts must run first, because until then every entry is 0.
 */
#include "core/bitmap_font.h"

#include <cmath>

#include "core/sprite_sheet.h"
#include "platform/graphics.h"

int font_glyphs[cells::FONT_COUNT][FONT_GLYPHS] = {};

void load_bitmap_fonts() {
  for (int f = 0; f < cells::FONT_COUNT; ++f) {
    const cells::font_layout& l = cells::fonts[f];
    pf::load_div_graph(l.path, l.cells, l.columns, l.rows, l.cell_w, l.cell_h, font_glyphs[f]);
  }
}

font_metrics bitmap_font_metrics(int font) {
  switch (font) {
    case 0: return {8, 8, 8, 16};
    case 1: return {16, 8, 16, 16};
    case 2: return {32, 16, 32, 32};
    case 3: return {6, 4, 6, 8};
    case 4: return {8, 4, 8, 8};
    case 5:
    case 6:
    case 7: return {16, 16, 16, 32};  // the italic 32 x 32 cells overlap on purpose
    case 8: return {8, 16, 8, 32};
    case 9: return {16, 16, 64, 127};
    case 10: return {32, 16, 32, 32};
    default: return {8, 8, 8, 16};
  }
}

namespace {
bool font_known(int font) { return font >= 0 && font < cells::FONT_COUNT; }
}  // namespace

void draw_bitmap_text(int x, int y, std::string_view text, int font) {
  if (!font_known(font)) return;
  const font_metrics m = bitmap_font_metrics(font);
  for (size_t i = 0; i < text.size(); ++i) {
    // The unsigned char cast makes bytes 128 to 255 index the upper half of the row rather than a
    // negative slot.
    const int glyph = font_glyphs[font][static_cast<unsigned char>(text[i])];
    if (glyph == 0) continue;
    // For font 1 at x = 100, glyph 2 is centred at 100 + 8 + 32 = 140.
    const int gx = x + m.advance / 2 + static_cast<int>(i) * m.advance;
    pf::draw_rota_graph(static_cast<float>(gx), static_cast<float>(y + m.half_height), 1.0, 0.0,
                        glyph, true);
  }
}

void draw_bitmap_text_scaled(int x, int y, float scale, std::string_view text, float alpha,
                             int font, int kind) {
  if (!font_known(font)) return;
  const font_metrics m = bitmap_font_metrics(font);
  const float adv_f = static_cast<float>(m.cell_w) * scale;
  // A NaN, infinite or huge scaled width gives advance 0. Otherwise the width is truncated, so
  // font 0 at scale 1.9 steps 15 pixels, not 15.2.
  const int advance = std::isfinite(adv_f) && std::fabs(adv_f) < 1.0e6f ? static_cast<int>(adv_f) : 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int glyph = font_glyphs[font][static_cast<unsigned char>(text[i])];
    const float gx = static_cast<float>(x + static_cast<int>(i) * advance) +
                     static_cast<float>(m.cell_w) / 2.0f;
    const float gy = static_cast<float>(y) + static_cast<float>(m.cell_h) / 2.0f;
    blend_draw_rotated(glyph, false, gx, gy, scale, 0.0f, alpha, kind);
  }
}
