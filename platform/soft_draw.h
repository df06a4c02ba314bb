// Drawing on the CPU without SDL's software renderer, pixel for pixel as it draws.
//
// SDL's software renderer draws every copy one pixel at a time on one core, and a turned
// or scaled copy through one or two whole intermediate pictures. Here a draw is worked out
// once (which source pixel lands on which target pixel, and how it is blended) and then
// drawn row band by row band, the bands of one target on several threads at once. Every
// draw gives the very pixels SDL 2.26's software renderer gives for the same call: the
// same sampling, clipping, rounding and blending formulas, down to each blitter's
// arithmetic. A draw this code does not reproduce is left to SDL.
//
// Pixels are ARGB8888 (0xAARRGGBB in a uint32_t). Private to platform/ (and its tests).
//
// The SDL it matches: SDL 2.26.5's software renderer (src/render/software and the blitters
// of src/video), the release the build links on Debian 12. The tests compare this path with
// whichever SDL the build links, draw for draw. At start-up the draws go to SDL instead when
// the linked SDL (SDL_GetVersion) is not one of MATCHED_SDL: a newer SDL may draw some pixel
// otherwise, so an upgrade of SDL can change the speed of the software renderer but never
// its pixels. Add a release to MATCHED_SDL only once the platform tests pass linked to it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace pf::detail::soft {

// The SDL releases whose software renderer this path draws like, pixel for pixel.
inline constexpr SDL_version MATCHED_SDL[] = {{2, 26, 5}};
// Whether `linked` is one of them.
bool matches_sdl(const SDL_version& linked);

// A picture's pixels; `pitch` in bytes.
struct Pixels {
  uint32_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  uint32_t* row(int y) const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
  }
};

// One copy as SDL_RenderCopyExF(renderer, texture, &srcrect, &dst, angle, has_center ?
// &center : nullptr, flip) draws it on SDL 2.26's software renderer, the texture's scale
// mode nearest, its blend mode `mode`, colour modulation mod.r/g/b and alpha modulation
// mod.a, into a target of `target_w` x `target_h` pixels whose clip rectangle is `clip`
// when `has_clip` (else none). The renderer's viewport is the whole target and its scale 1.
struct CopyDraw {
  Pixels src;  // the texture's whole picture
  SDL_Rect srcrect{};
  SDL_FRect dst{};
  double angle = 0.0;
  bool has_center = false;
  SDL_FPoint center{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_Color mod{255, 255, 255, 255};
  bool has_clip = false;
  SDL_Rect clip{};
  int target_w = 0, target_h = 0;
};

// A draw worked out once. draw_rows() changes exactly the target pixels of rows [y0, y1)
// that the whole draw changes, and nothing outside those rows: called for bands that
// together cover the target, in any order and on several threads at once (each band its
// own rows), it leaves the target as one SDL call would.
class Plan {
 public:
  virtual ~Plan() = default;
  virtual void draw_rows(const Pixels& target, int y0, int y1) const = 0;
  // True when the draw replaces every pixel of the target whatever it held (a clear): the
  // target's pixels before it need not be read.
  virtual bool covers_target() const { return false; }
};

// A plan that draws nothing: a draw that changes no pixel.
std::unique_ptr<Plan> plan_nothing();

// The blend modes SDL's software renderer blits itself, the only ones the copies and fills
// here draw: none, blend, add, mod and mul.
inline bool blits_blend_mode(SDL_BlendMode mode) {
  switch (mode) {
    case SDL_BLENDMODE_NONE:
    case SDL_BLENDMODE_BLEND:
    case SDL_BLENDMODE_ADD:
    case SDL_BLENDMODE_MOD:
    case SDL_BLENDMODE_MUL: return true;
    default: return false;
  }
}

// The plan of a copy, or null when SDL would take a way not reproduced here (the caller
// then hands the copy to SDL). A copy that changes no pixel gives a plan that draws
// nothing. The source pixels must stay unchanged and alive while the plan is in use.
std::unique_ptr<Plan> plan_copy(const CopyDraw& c);
// Copies that neither turn nor mirror (SDL_RenderCopyF's way; soft_copy.cpp).
std::unique_ptr<Plan> plan_unturned_copy(const CopyDraw& c);
// Copies that turn or mirror (SDL_RenderCopyEx's way; soft_turn.cpp).
std::unique_ptr<Plan> plan_turned_copy(const CopyDraw& c);

// SDL_RenderGeometry(renderer, texture, v, nv, idx, ni) on the software renderer: `src` the
// texture's whole picture (null: no texture), its blend mode `mode`, its colour and alpha
// modulation neutral (the vertices' colours carry any), clip as above; null when not
// reproduced (soft_geometry.cpp).
std::unique_ptr<Plan> plan_geometry(const Pixels* src, SDL_BlendMode mode, const SDL_Vertex* v,
                                    int nv, const int* idx, int ni, bool has_clip,
                                    const SDL_Rect& clip, int target_w, int target_h);

// SDL_RenderFillRect(renderer, &rect) with the draw blend mode `mode` and draw colour `c`
// on the software renderer (clip as above); null when not reproduced.
std::unique_ptr<Plan> plan_fill(const SDL_Rect& rect, SDL_BlendMode mode, SDL_Color c,
                                bool has_clip, const SDL_Rect& clip, int target_w, int target_h);

}  // namespace pf::detail::soft
