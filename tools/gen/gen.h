// The stand-in data generator: shared pieces of every file family.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_tables.h"

namespace gen {

// ---- Output folder ----

// Sets the program folder that every game path is written under.
void set_out_dir(const std::string& dir);
// Game path ("data\menu\x.bmp") to the file path under the program folder.
std::string out_path(std::string_view game_path);
// Writes the bytes, making folders as needed; throws on failure.
void write_bytes(std::string_view game_path, const std::vector<uint8_t>& bytes);
void write_text(std::string_view game_path, std::string_view text);
void make_dir(std::string_view game_path);
// For tests that look at a few files: once a prefix is kept, only files whose game path
// starts with a kept prefix are written, and the costly pictures left out are not painted.
void keep_only(std::string_view prefix);
bool wanted(std::string_view game_path);

// ---- Pictures ----

constexpr uint32_t TRANSPARENT = 0x000000;

// 24-bit picture, 0x00RRGGBB; exactly 0 is transparent, so opaque drawing never stores 0.
struct image {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;
  image(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), 0) {}
  uint32_t get(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[size_t(y) * size_t(w) + size_t(x)];
  }
  void put(int x, int y, uint32_t c);  // opaque; clipped
  void clear(int x, int y, int cw, int ch);
};

struct rect {
  int x, y, w, h;
};

uint32_t rgb(int r, int g, int b);
// A colour on the hue circle (0..1) at the given saturation and value.
uint32_t hsv(double hue, double sat, double val);
uint32_t mix(uint32_t a, uint32_t b, double t);
// Distinct hue of the i-th thing.
double hue_of(int i);

void fill_rect(image& im, rect r, uint32_t c, rect clip);
void frame_rect(image& im, rect r, int thickness, uint32_t c, rect clip);
void fill_gradient(image& im, rect r, uint32_t top, uint32_t bottom, rect clip);
void fill_circle(image& im, double cx, double cy, double radius, uint32_t c, rect clip);
// Convex polygon (points in order).
void fill_polygon(image& im, const std::vector<std::pair<double, double>>& pts, uint32_t c,
                  rect clip);

// Text through SDL_ttf. Faces: 0 label (Latin sans bold), 1 mono, 2 mono italic,
// 3 Japanese gothic.
enum face : int { FACE_LABEL = 0, FACE_MONO = 1, FACE_MONO_ITALIC = 2, FACE_JAPANESE = 3 };
struct glyph_bitmap {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> cover;  // 0..255 coverage
};
// Renders UTF-8 text at a point size; empty bitmap when nothing renders.
glyph_bitmap render_text(face f, int pt, std::string_view utf8);
// Untrimmed: the bitmap's top is the font's ascent line, as tall as the font.
glyph_bitmap render_text_raw(face f, int pt, std::string_view utf8);
int font_ascent(face f, int pt);
int font_descent(face f, int pt);  // negative below the baseline
int glyph_advance(face f, int pt, uint32_t codepoint);
// Largest point size (<= max_pt) at which the text fits w x h; 0 when none does.
int fit_text(face f, std::string_view utf8, int w, int h, int max_pt);
// Blits coverage: >= 128 becomes the colour, lighter edges blend into opaque ground only.
void blit_text(image& im, const glyph_bitmap& g, int x, int y, uint32_t c, rect clip);
// Centred label that fits the rectangle (skipped when it cannot be read).
void draw_label(image& im, rect r, std::string_view text, uint32_t c, int max_pt = 40);
void close_fonts();

// ---- Labels and roles ----

// Row and column labels over cells are for checking layouts: off unless asked for (the
// generator's --labels flag or TALIVERNE_GEN_LABELS=1). They are drawn in LABEL_COLOUR,
// which nothing else ever stores, so a picture without it carries no label.
constexpr uint32_t LABEL_COLOUR = 0xff00ff;
void set_labels(bool on);
bool labels_on();
// The label in LABEL_COLOUR, only when labels are on.
void draw_cell_label(image& im, rect r, std::string_view text, int max_pt = 28);

// Smooth value noise in 0..1 and its sum over octaves; same values on every run.
double value_noise(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves = 3);
// value_noise at one point after another, the same values: the last lattice cell's corners
// are kept, so that the pixels of a row, which mostly share a cell, cost no hashing.
class noise_cursor {
 public:
  explicit noise_cursor(uint32_t seed) : seed_(seed) {}
  double at(double x, double y);

 private:
  uint32_t seed_;
  bool have_ = false;
  int ix_ = 0, iy_ = 0;
  double a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};
// A number from a name, to give each sheet its own palette.
uint32_t name_seed(std::string_view name);
// Paints one cell by its role (the cell is cleared first where the role is a sprite).
// `sheet_no` varies colours between sheets of one role.
struct cell_paint {
  const char* sheet_path;
  int sheet_no;
  int index;  // the cell's place in its sheet's list
  int picture = 0;  // which picture of a set of alternatives (the two title pictures)
};
void paint_cell_role(image& im, const cells::cell_rect& c, cells::cell_role role,
                     const cell_paint& p);

std::vector<uint8_t> encode_bmp24(const image& im);
void write_bmp(std::string_view game_path, const image& im);

// ---- Sounds ----

std::vector<uint8_t> encode_wav16(const std::vector<int16_t>& samples, int rate);
// Deterministic noise in -1..1 for sample n (an integer hash of n).
double noise_at(uint32_t n);
// Mono 44,100 Hz Ogg Vorbis with a fixed stream serial.
std::vector<uint8_t> encode_ogg(const std::vector<float>& samples, int serial, float quality = 0.0f);

// A style of music: tempo, key, a progression of scale degrees (one chord a bar), how
// hard the drums drive (0..1), and the seed of its melody.
struct music_style {
  double bpm;
  int root;  // semitones above A2
  bool minor;
  int progression[4];
  double drive;
  uint32_t seed;
};
// Mono 44,100 Hz samples, exactly `seconds` long, faded at both ends so a loop joins.
std::vector<float> render_music(const music_style& s, double seconds);

// ---- Families ----

void write_language_files();
void write_fonts();
void write_pictures();
void write_stage2_sheets();  // after write_pictures: replaces its stand-ins of the stage-2 enemies
void write_sounds();
void write_tables();
void write_play_sheets();
void write_stage5_sheets();  // the stage-5 mid-bosses and boss, part by part
void write_stage3_sheets();
void write_lastboss_sheet();  // the stage-6 last boss and its parts
void write_play_sounds();
void write_menu_music();
void write_menus2_data();
void write_select_chr_gauge();
void write_menu_art();  // the pad buttons and pads, the tutorial's pick-ups
void write_maps();
// The maps that place an enemy kind (by the placement table of play_state/map.cpp): the stage
// whose script loads each, its game path and how many of its placements make the kind.
struct map_placing {
  int stage;
  std::string path;
  int count;
};
std::vector<map_placing> maps_placing(int kind);
void write_stage_data();
void write_demos();
void write_gamedata_files();
void write_shop_data();
void write_config_texts();

// The tutorial's conversations, the lines of text_tutorial.txt (gen_tutorial.cpp).
void tutorial_lines(std::vector<std::string>& eng, std::vector<std::string>& jpn);

}  // namespace gen
