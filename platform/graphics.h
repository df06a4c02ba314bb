// Drawing and pictures: the layer in place of the game kit's graph functions.
// All drawing goes to one 1280 x 720 target (or a screen made by make_screen) that
// present() scales into the window. Handles carry a generation: a released, never-set
// or foreign handle draws nothing and reports failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

constexpr int SCREEN_BACK = -2;  // the main drawing target

enum class Blend : int {
  none = -1,     // copy, no blending
  alpha = 0,
  add = 1,
  sub = 2,
  mul = 3,
  invsrc = 4,    // alpha blend of the picture's inverted colours
};

// Pictures. Load functions return 0 (never a valid handle) on failure.
int load_graph(const std::string& path);
int load_graph_mem(const void* data, size_t size);
// Cuts `count` cells of w x h from a grid of `columns` x `rows`, row by row, into out[0..count).
// Returns false (out untouched) when the file cannot be loaded.
bool load_div_graph(const std::string& path, int count, int columns, int rows, int w, int h,
                    int* out);
// A sub-picture sharing the source's pixels; 0 when the rectangle is outside the source.
int derive_graph(int x, int y, int w, int h, int src);
// Names the picture at `path` once on standard error: it is picture_w x picture_h, too small
// for `cells` ("2 x 2 cells of 32 x 32", "the cell of 64 x 64 at 960, 0"), which draw nothing.
// Every cut that finds a picture too small says so through here, whichever way it cuts.
void note_picture_too_small(const std::string& path, int picture_w, int picture_h,
                            const std::string& cells);
bool graph_size(int handle, int* w, int* h);
void delete_graph(int handle);
// Releases every picture and screen.
void init_graph();
bool graph_valid(int handle);

// Off-screen targets. `with_alpha` keeps an alpha channel for drawing the screen over play.
int make_screen(int w, int h, bool with_alpha);
void set_draw_screen(int handle);  // SCREEN_BACK or a make_screen handle
int draw_screen();
// Copies a rectangle of the current target into the picture `dst` (same size).
bool get_draw_screen_graph(int x1, int y1, int x2, int y2, int dst);
// Writes the current target as a 24-bit BMP (a game path, under the program folder).
bool save_draw_screen_bmp(const std::string& path);
// The current target as the bytes of a 24-bit BMP file, for a caller that writes them
// elsewhere; empty without a target.
std::vector<uint8_t> draw_screen_bmp();
// Encodes 0xAARRGGBB pixels as a BMP file: 24-bit, or 32-bit with an alpha mask.
// Pictures made in memory load back through load_graph_mem.
std::vector<uint8_t> encode_bmp(int w, int h, const uint32_t* argb, bool with_alpha);
// Reads the current target back as 0xAARRGGBB (tests and screenshots).
std::vector<uint32_t> read_pixels(int x, int y, int w, int h);
// Separable Gaussian blur of a picture in place (CPU, rare use).
bool gaussian_blur(int handle, int pixel_width, int param);

// The back buffer as it is now, kept as a picture for effects that read the last drawn
// frame: the returned handle (the same each time while it lives) shows it from this call on,
// until the next keep. When nothing else is drawn to the back buffer before the flip, the
// flip trades the buffers instead of copying; otherwise the first such draw copies it.
int keep_back_frame();

// Frame end: presents the back buffer scaled into the window and clears it.
void screen_flip();
// Test seam: while off, draws into the back buffer are left out and the flip shows nothing
// new. The scripted window runs look only at the frames they save; the frames between need
// their play and menus, not their pictures. Changed only between frames.
void set_back_buffer_shown(bool on);
bool back_buffer_shown();
void clear_draw_screen();

// State that stays set until changed, as in the kit.
void set_draw_area(int x1, int y1, int x2, int y2);
void set_draw_blend_mode(Blend kind, int param);  // param clamps to 0..255
void set_draw_bright(int r, int g, int b);        // each clamps to 0..255
uint32_t get_color(int r, int g, int b);          // 0x00RRGGBB

// Draws. `trans` uses the picture's transparency; `flip` mirrors horizontally.
void draw_graph(int x, int y, int handle, bool trans);
void draw_rota_graph(float x, float y, double scale, double angle, int handle, bool trans,
                     bool flip = false);
// Rotation with separate x/y scale about the picture point (cx, cy).
void draw_rota_graph3(float x, float y, float cx, float cy, double scale_x, double scale_y,
                      double angle, int handle, bool trans, bool flip = false);
// Four corners: top-left, top-right, bottom-right, bottom-left.
void draw_modi_graph(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, int handle, bool trans);
void draw_extend_graph(float x1, float y1, float x2, float y2, int handle, bool trans);
// Draws the rectangle (sx, sy, w, h) of the picture at (dx, dy).
void draw_rect_graph(int dx, int dy, int sx, int sy, int w, int h, int handle, bool trans,
                     bool flip = false);
// Many draw_rect_graph of one picture in one geometry call: each piece copies the
// rectangle (sx, sy, w, h) of the picture unscaled to (dx, dy), clipped to the picture as
// draw_rect_graph clips it. Pieces that continue each other (the next source rows at the
// next screen lines, same columns) are joined; the pixels are those of the single draws.
struct RectPiece {
  int dx, dy, sx, sy, w, h;
};
void draw_rect_graph_list(const RectPiece* pieces, int count, int handle, bool trans);
void draw_box(int x1, int y1, int x2, int y2, uint32_t color, bool fill);
void draw_line(int x1, int y1, int x2, int y2, uint32_t color);

}  // namespace pf
