// The eleven bitmap fonts: one glyph picture per byte value, drawn byte by byte.
#pragma once
#include <string_view>

#include "core/cell_tables.h"

constexpr int FONT_GLYPHS = 256;

// [font][byte]: the glyph graph of that byte; 0 where the font has none.
extern int font_glyphs[cells::FONT_COUNT][FONT_GLYPHS];

// Loads the fonts in font order. A missing file leaves its glyphs at 0 (they draw nothing).
void load_bitmap_fonts();

struct font_metrics {
  int advance;      // draw_bitmap_text: glyph spacing
  int half_height;  // draw_bitmap_text: offset of the glyph centre below y
  int cell_w;       // draw_bitmap_text_scaled: cell size
  int cell_h;
};
// Metrics of a font; an unknown font number gets those of font 0's text draw.
font_metrics bitmap_font_metrics(int font);

// Glyph i centred at (x + advance / 2 + i * advance, y + half height), unscaled, in the
// current blend mode. An unknown font draws nothing.
void draw_bitmap_text(int x, int y, std::string_view text, int font);
// Glyph i through blend_draw_rotated at (x + i * trunc(cell_w * scale) + cell_w / 2,
// y + cell_h / 2) with the given scale, alpha and blend kind.
void draw_bitmap_text_scaled(int x, int y, float scale, std::string_view text, float alpha,
                             int font, int kind);
