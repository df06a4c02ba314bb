// Shared state of the platform layer's window, drawing, text and input parts.
// Private to platform/ (and its tests): nothing above the layer includes it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture_decode.h"

namespace pf::detail {

// The renderer and the main drawing target; null before init and after shutdown.
SDL_Renderer* renderer();
SDL_Window* window();
bool renderer_is_software();
// OpenGL's renderer string as the start-up read it ("llvmpipe (LLVM ...)"); empty where
// OpenGL was not opened or would not say.
const std::string& opengl_renderer();

// A texture in premultiplied alpha, shared by a picture and the pictures derived from it.
// Always held by a shared_ptr: queued draws keep the texture they draw alive.
struct Texture : std::enable_shared_from_this<Texture> {
  SDL_Texture* tex = nullptr;
  SDL_Texture* inverted = nullptr;  // made on first inverted-source draw
  bool target = false;              // a render target (make_screen)
  bool rgba_order = false;          // `tex` takes pixels as 0xAABBGGRR (SDL's ABGR8888)
  bool borrowed = false;            // the layer owns `tex` elsewhere (the kept frame)
  int w = 0, h = 0;
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();
  // Reads the pixels back as premultiplied 0xAARRGGBB.
  bool read(std::vector<uint32_t>& out);
  // Replaces the pixels (w x h, premultiplied 0xAARRGGBB) and drops the inverted copy.
  bool write(const uint32_t* px, const SDL_Rect* area = nullptr);

  // Which parts have no transparent pixel, in tiles of OPAQUE_TILE pixels a side: learnt
  // from the pixels a static picture is made from, forgotten when they are replaced.
  static constexpr int OPAQUE_TILE = 16;
  // The summed table of the tiles holding a transparent pixel, (tiles_w + 1) x (tiles_h + 1),
  // of w x h pixels: any thread may work it out (the read-ahead does, off the frame).
  struct opacity_tiles {
    std::vector<uint32_t> clear;
    int tiles_w = 0, tiles_h = 0;
  };
  static opacity_tiles opacity_of(const uint32_t* px, int w, int h);
  void note_opacity(const uint32_t* px);
  void set_opacity(opacity_tiles tiles);
  void forget_opacity();
  // True when every pixel of `r` (texture pixels) is known to be opaque.
  bool opaque(const SDL_Rect& r) const;

 private:
  // Summed table of the tiles holding a transparent pixel, (tiles_w + 1) x (tiles_h + 1).
  std::vector<uint32_t> clear_tiles_;
  int tiles_w_ = 0, tiles_h_ = 0;
};

// Sets the heap up so that large blocks freed by any thread are reused by the next large
// allocation (the read-ahead's touched blocks by the renderer's textures); at start, before
// any thread exists.
void keep_freed_memory();

// Makes a static texture from premultiplied 0xAARRGGBB pixels (0xAABBGGRR with
// `rgba_order`, for a renderer that takes them so); null on failure.
SDL_Texture* make_static_texture(const uint32_t* px, int w, int h, bool rgba_order = false);
// The same in two steps, for a picture filled over several frames: an empty texture, then
// `rows` rows of it from row `y` (px: the whole picture's pixels, w a row).
SDL_Texture* make_picture_texture(int w, int h, bool rgba_order);
bool upload_rows(SDL_Texture* t, const uint32_t* px, int w, int y, int rows);
// A picture texture with nothing in it yet (its size and order set), for the read-ahead to
// fill; null without a renderer or on failure.
std::shared_ptr<Texture> make_empty_picture(int w, int h, bool rgba_order);

// Draws the rectangle `src` of a texture into `dst` with the current blend kind,
// parameter and brightness, tinted further by `tint` (0x00RRGGBB, white for pictures).
// angle in degrees about the centre `pivot` of dst (null: dst's centre).
// `trans` false with no blending copies the pixels as they are.
void draw_texture(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, double angle_deg,
                  const SDL_FPoint* pivot, SDL_RendererFlip flip, uint32_t tint,
                  bool trans = true);

// Set-up and tear-down of each part, called by init and shutdown.
bool graphics_open(SDL_Renderer* r, SDL_Texture* back);
void graphics_close();
void text_close();
void input_open();
void input_close();
void input_event(const SDL_Event& e);

// The main drawing target, for presenting.
SDL_Texture* back_texture();

// Kit key code of an SDL scancode, or -1 when the key has none.
int kit_code_from_scancode(int sdl_scancode);

// One pass of a separable blur over w x h ARGB pixels (edges repeat): horizontal or
// vertical, with the odd-length kernel k, in bands of rows on the drawing threads.
// platform/blur.cpp, built optimised in every configuration: the ending roll blurs a
// 1024 x 1024 picture twelve times at once.
void blur_pass(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int w, int h,
               const std::vector<float>& k, bool horizontal);

// What the read-ahead had of a picture: its decoded pixels and their opacity table, and for a
// large one the texture it began filling over the frames before, `rows_uploaded` rows of it
// (the pixels may then be gone: every row is in the texture).
struct ahead_picture {
  decoded_picture picture;
  Texture::opacity_tiles opacity;
  std::shared_ptr<Texture> tex;
  int rows_uploaded = 0;
};
// The read-ahead's side of a load (platform/read_ahead.cpp): what it had of the picture
// (waiting while it is decoded); false when the caller must read and decode the file itself.
bool take_read_ahead(const std::string& game_path, ahead_picture& out);
}  // namespace pf::detail
