// Vector text through installed fonts: the layer in place of the kit's font functions.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

// Kit face names ("Arial", "ＭＳ ゴシック", ...) resolve to an installed file through
// fontconfig; an empty name selects the default (Japanese-capable) face.
void change_font(const std::string& face);
void change_font_type(bool antialias);
void set_font_size(int size);
void set_font_thickness(int thickness);
int font_size();
// UTF-8 text, tinted by the draw brightness and drawn with the current blend.
void draw_string(int x, int y, const std::string& utf8, uint32_t color);
int draw_string_width(const std::string& utf8);

}  // namespace pf
