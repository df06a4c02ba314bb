// Pictures, off-screen targets and every draw, over SDL's renderer.
// Every texture holds premultiplied alpha; the blend kinds are composed for it.
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/draw_queue.h"
#include "platform/file_notes.h"
#include "platform/files.h"
#include "platform/internal.h"
#include "platform/picture_decode.h"
#include "platform/read_ahead.h"

namespace pf {
namespace detail {

Texture::~Texture() {
  // The renderer takes its textures with it, so only destroy while it lives.
  if (renderer()) {
    if (tex && !borrowed) SDL_DestroyTexture(tex);
    if (inverted) SDL_DestroyTexture(inverted);
  }
}

SDL_Texture* make_picture_texture(int w, int h, bool rgba_order) {
  SDL_Renderer* r = renderer();
  if (!r || w <= 0 || h <= 0) return nullptr;
  // On the software renderer a streaming picture lets the draws made on the CPU read its
  // pixels where they are (platform/soft_draw.h); it draws the same as a static one.
  const SDL_TextureAccess access =
      renderer_is_software() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  const Uint32 format = rgba_order ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t = SDL_CreateTexture(r, format, access, w, h);
  if (!t) return nullptr;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  // The software renderer keeps a streaming picture's pixels in one place for its whole
  // life and unlocking copies nothing: note where they are for the draws on the CPU.
  void* pixels = nullptr;
  int pitch = 0;
  if (access == SDL_TEXTUREACCESS_STREAMING && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    SDL_UnlockTexture(t);
    if (pitch == w * 4) SDL_SetTextureUserData(t, pixels);
  }
  return t;
}

bool upload_rows(SDL_Texture* t, const uint32_t* px, int w, int y, int rows) {
  if (!t || rows <= 0) return rows == 0;
  const SDL_Rect strip{0, y, w, rows};
  return SDL_UpdateTexture(t, &strip, px + static_cast<size_t>(y) * static_cast<size_t>(w), w * 4) == 0;
}

SDL_Texture* make_static_texture(const uint32_t* px, int w, int h, bool rgba_order) {
  SDL_Texture* t = make_picture_texture(w, h, rgba_order);
  if (!t) return nullptr;
  if (!upload_rows(t, px, w, 0, h)) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

std::shared_ptr<Texture> make_empty_picture(int w, int h, bool rgba_order) {
  auto t = std::make_shared<Texture>();
  t->tex = make_picture_texture(w, h, rgba_order);
  if (!t->tex) return nullptr;
  t->rgba_order = rgba_order;
  t->w = w;
  t->h = h;
  return t;
}

}  // namespace detail

namespace {

using detail::Texture;

constexpr int INDEX_BITS = 20;
constexpr int INDEX_MASK = (1 << INDEX_BITS) - 1;
constexpr uint32_t GEN_MAX = 2047;  // keeps handles positive
constexpr double RAD_TO_DEG = 57.29577951308232;

struct Entry {
  uint32_t gen = 0;
  bool used = false;
  bool screen = false;
  std::shared_ptr<Texture> tex;
  SDL_Rect rect{};  // the picture's part of the texture
  int parent = 0;   // the picture it was derived from; 0 when it owns its pixels
};

struct GfxState {
  SDL_Renderer* r = nullptr;
  SDL_Texture* back = nullptr;
  // The kept frame trades places with the back buffer: the back buffer the system made and
  // a second one of ours take turns as the back and the kept picture.
  SDL_Texture* system_back = nullptr;
  SDL_Texture* own_back = nullptr;
  int kept = 0;               // the kept frame's handle
  bool keep_pending = false;  // the kept frame is still the back buffer itself
  bool back_unseen = false;   // test seam: this frame's back buffer is not shown
  std::vector<Entry> slots;
  std::vector<int> free_slots;
  int target = SCREEN_BACK;
  SDL_Rect area{};         // the draw area of the current target
  bool area_full = true;   // the whole target
  Blend blend = Blend::none;
  int param = 255;
  int bright[3] = {255, 255, 255};
  // Blend modes indexed by kind 0..4 (the inverted kind reuses alpha's).
  SDL_BlendMode modes[5] = {};
  bool premultiplied_modes = false;
};

GfxState& gs() {
  static GfxState s;
  return s;
}

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int make_handle(int index, uint32_t gen) {
  return static_cast<int>((gen << INDEX_BITS) | static_cast<uint32_t>(index));
}

Entry* slot_of(int handle) {
  if (handle <= 0) return nullptr;
  int index = handle & INDEX_MASK;
  uint32_t gen = static_cast<uint32_t>(handle) >> INDEX_BITS;
  GfxState& s = gs();
  if (index >= static_cast<int>(s.slots.size())) return nullptr;
  Entry& e = s.slots[static_cast<size_t>(index)];
  if (!e.used || e.gen != gen) return nullptr;
  return &e;
}

// The entry when it can be drawn: live, with pixels, and every picture it was derived
// from still live.
void settle_kept();

Entry* drawable(int handle) {
  if (handle == gs().kept && gs().keep_pending) settle_kept();
  Entry* e = slot_of(handle);
  if (!e || !e->tex || !e->tex->tex) return nullptr;
  int p = e->parent;
  for (int depth = 0; p != 0; ++depth) {
    Entry* pe = slot_of(p);
    if (!pe || depth > 64) return nullptr;
    p = pe->parent;
  }
  return e;
}

int new_entry(std::shared_ptr<Texture> tex, const SDL_Rect& rect, int parent, bool screen) {
  GfxState& s = gs();
  int index;
  if (!s.free_slots.empty()) {
    index = s.free_slots.back();
    s.free_slots.pop_back();
  } else {
    if (s.slots.size() > static_cast<size_t>(INDEX_MASK)) return 0;
    index = static_cast<int>(s.slots.size());
    s.slots.emplace_back();
  }
  Entry& e = s.slots[static_cast<size_t>(index)];
  e.gen = e.gen >= GEN_MAX ? 1 : e.gen + 1;
  e.used = true;
  e.screen = screen;
  e.tex = std::move(tex);
  e.rect = rect;
  e.parent = parent;
  return make_handle(index, e.gen);
}

void release_entry(int index) {
  GfxState& s = gs();
  Entry& e = s.slots[static_cast<size_t>(index)];
  if (!e.used) return;
  if (e.screen && s.target == make_handle(index, e.gen)) set_draw_screen(SCREEN_BACK);
  if (s.kept == make_handle(index, e.gen)) {
    s.kept = 0;
    s.keep_pending = false;
  }
  e.used = false;
  e.tex.reset();
  e.parent = 0;
  s.free_slots.push_back(index);
}

SDL_Texture* current_target_texture() {
  GfxState& s = gs();
  if (s.target == SCREEN_BACK) return s.back;
  Entry* e = drawable(s.target);
  return e ? e->tex->tex : s.back;
}

void target_size(int* w, int* h) {
  *w = 0;
  *h = 0;
  SDL_Texture* t = current_target_texture();
  if (t) SDL_QueryTexture(t, nullptr, nullptr, w, h);
}

void apply_clip() {
  GfxState& s = gs();
  detail::queue_clip(s.area_full ? nullptr : &s.area);
  if (s.r) SDL_RenderSetClipRect(s.r, s.area_full ? nullptr : &s.area);
}

void reset_clip() {
  gs().area_full = true;
  apply_clip();
}

// The kept frame becomes a copy of the back buffer, which is about to change.
void settle_kept() {
  GfxState& s = gs();
  if (!s.keep_pending) return;
  s.keep_pending = false;
  Entry* e = slot_of(s.kept);
  if (!s.r || !s.back || !e || !e->tex || !e->tex->tex) return;
  detail::flush_draws();
  SDL_Texture* prev = SDL_GetRenderTarget(s.r);
  SDL_SetRenderTarget(s.r, e->tex->tex);
  SDL_RenderSetClipRect(s.r, nullptr);
  SDL_SetTextureBlendMode(s.back, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(s.back, 255, 255, 255);
  SDL_SetTextureAlphaMod(s.back, 255);
  SDL_RenderCopy(s.r, s.back, nullptr, nullptr);
  SDL_SetRenderTarget(s.r, prev);
  apply_clip();
}

// Called before every draw into the current target.
void before_draw() {
  GfxState& s = gs();
  if (s.keep_pending && s.target == SCREEN_BACK) settle_kept();
}

SDL_BlendMode compose(SDL_BlendFactor sc, SDL_BlendFactor dc, SDL_BlendOperation op,
                      SDL_BlendFactor sa, SDL_BlendFactor da) {
  return SDL_ComposeCustomBlendMode(sc, dc, op, sa, da, op);
}

// Picks the premultiplied modes where the renderer takes custom modes, else the nearest
// standard ones (the software renderer).
void choose_blend_modes() {
  GfxState& s = gs();
  const SDL_BlendMode custom[5] = {
      compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA),
      compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
              SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE),
      compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
              SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE),
      // dst x (src + 1 - src alpha): transparent parts leave the target as it was.
      compose(SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE),
      compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA),
  };
  const SDL_BlendMode standard[5] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                     SDL_BLENDMODE_BLEND, SDL_BLENDMODE_MUL,
                                     SDL_BLENDMODE_BLEND};
  bool ok = false;
  if (SDL_Texture* probe = SDL_CreateTexture(s.r, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    ok = true;
    for (SDL_BlendMode m : custom) ok = ok && SDL_SetTextureBlendMode(probe, m) == 0;
    for (SDL_BlendMode m : custom) ok = ok && SDL_SetRenderDrawBlendMode(s.r, m) == 0;
    SDL_DestroyTexture(probe);
  }
  s.premultiplied_modes = ok;
  for (int i = 0; i < 5; ++i) s.modes[i] = ok ? custom[i] : standard[i];
  SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE);
}

// Blend mode and modulation for the current state; false when nothing is to be drawn.
struct DrawState {
  SDL_BlendMode mode;
  SDL_Color mod;
  bool inverted;
  bool alpha_blend;  // plain alpha blending: an opaque pixel at full alpha replaces the target's
};

DrawState current_draw_state(uint32_t tint, bool trans) {
  GfxState& s = gs();
  DrawState d{};
  int kind = static_cast<int>(s.blend);
  int p = s.param;
  if (s.blend == Blend::none || kind < 0 || kind > 4) {
    d.mode = trans ? s.modes[0] : SDL_BLENDMODE_NONE;
    d.alpha_blend = trans;
    p = 255;
  } else {
    d.mode = s.modes[kind];
    d.alpha_blend = s.blend == Blend::alpha;
  }
  d.inverted = s.blend == Blend::invsrc;
  const int tc[3] = {static_cast<int>((tint >> 16) & 255), static_cast<int>((tint >> 8) & 255),
                     static_cast<int>(tint & 255)};
  // Premultiplied colour scales with the blend parameter as alpha does.
  const int colour_p = s.premultiplied_modes ? p : 255;
  Uint8 c[3];
  for (int i = 0; i < 3; ++i)
    c[i] = static_cast<Uint8>((tc[i] * s.bright[i] * colour_p + 255 * 255 / 2) / (255 * 255));
  d.mod = {c[0], c[1], c[2], static_cast<Uint8>(p)};
  return d;
}

SDL_Texture* inverted_of(Texture& t) {
  if (t.inverted) return t.inverted;
  std::vector<uint32_t> px;
  if (!t.read(px)) return nullptr;
  for (uint32_t& v : px) {
    uint32_t a = v >> 24;
    uint32_t r = a - std::min(a, (v >> 16) & 255), g = a - std::min(a, (v >> 8) & 255),
             b = a - std::min(a, v & 255);
    v = (a << 24) | (r << 16) | (g << 8) | b;
  }
  t.inverted = detail::make_static_texture(px.data(), t.w, t.h);
  return t.inverted;
}

bool src_inside(const SDL_Rect& r, int w, int h) {
  return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x <= w - r.w && r.y <= h - r.h;
}

void draw_entry(Entry& e, const SDL_FRect& dst, double angle_deg, const SDL_FPoint* pivot,
                SDL_RendererFlip flip, bool trans) {
  detail::draw_texture(*e.tex, e.rect, dst, angle_deg, pivot, flip, 0xFFFFFF, trans);
}

// The source pixels a copy of `src` into `dst` (null: a free quad) may sample. Where the
// target's pixel centres fall on the source's pixel edges (a copy at a half pixel, scaled or
// turned), OpenGL's rasteriser may take the pixel just beyond the rectangle for a target
// pixel at the copy's edge; an unscaled, unturned copy at a whole pixel, and the software
// renderer's stepping, stay inside.
SDL_Rect sampled_part(const Texture& t, const SDL_Rect& src, const SDL_FRect* dst,
                      double angle_deg) {
  if (detail::renderer_is_software()) return src;
  if (dst && angle_deg == 0.0 && std::floor(dst->x) == dst->x && std::floor(dst->y) == dst->y &&
      dst->w == static_cast<float>(src.w) && dst->h == static_cast<float>(src.h))
    return src;
  SDL_Rect near{std::max(0, src.x - 1), std::max(0, src.y - 1), 0, 0};
  near.w = std::min(t.w, src.x + src.w + 1) - near.x;
  near.h = std::min(t.h, src.y + src.h + 1) - near.y;
  return near;
}

// Alpha blending of pixels with no transparency at full alpha leaves nothing of the target
// under them: drawn without blending they are the same pixels, at less cost, and the queue
// may leave out what they cover.
bool opaque_copy(const DrawState& d, const Texture& t, const SDL_Rect& src, const SDL_FRect* dst,
                 double angle_deg) {
  return d.alpha_blend && !d.inverted && d.mod.a == 255 && detail::draw_shortcuts() &&
         t.opaque(sampled_part(t, src, dst, angle_deg));
}

// `opacity`: the table worked out ahead (null: from the pixels, here).
std::shared_ptr<Texture> texture_from_pixels(detail::decoded_picture& p,
                                             Texture::opacity_tiles* opacity = nullptr) {
  // The draws made on the CPU read a picture's pixels as 0xAARRGGBB.
  if (p.rgba_order && !detail::uploads_in_rgba_order()) detail::swap_red_blue(p);
  std::shared_ptr<Texture> t = detail::make_empty_picture(p.w, p.h, p.rgba_order);
  if (!t || !detail::upload_rows(t->tex, p.px.data(), p.w, 0, p.h)) return nullptr;
  if (opacity != nullptr)
    t->set_opacity(std::move(*opacity));
  else
    t->note_opacity(p.px.data());  // alpha alone: the same in either order
  return t;
}

std::shared_ptr<Texture> load_texture_mem(const void* data, size_t size) {
  detail::decoded_picture p;
  if (!gs().r || !detail::decode_bmp(data, size, p)) return nullptr;
  return texture_from_pixels(p);
}

// A picture file: what the read-ahead has of it (pixels, or a texture filled over the frames
// before), else read and decoded here.
std::shared_ptr<Texture> load_texture_file(const std::string& path) {
  using clock = std::chrono::steady_clock;
  const clock::time_point start = clock::now();
  detail::ahead_picture a;
  const bool ahead = detail::take_read_ahead(path, a);
  if (!ahead && !detail::read_picture(path, a.picture)) {
    note_file_problem(path, open_read(path) ? "not a BMP picture the game can read" : "missing or unreadable");
    return nullptr;
  }
  if (!gs().r) return nullptr;
  const clock::time_point decoded = clock::now();
  std::shared_ptr<Texture> t;
  int rows_in_frame = 0;
  const bool began = a.tex != nullptr;
  if (began) {
    // Filled ahead; the rows the frames before did not reach go up now.
    t = std::move(a.tex);
    rows_in_frame = t->h - a.rows_uploaded;
    if (!detail::upload_rows(t->tex, a.picture.px.data(), t->w, a.rows_uploaded, rows_in_frame))
      return nullptr;
    t->set_opacity(std::move(a.opacity));
  } else {
    t = texture_from_pixels(a.picture, ahead ? &a.opacity : nullptr);
  }
  const clock::time_point done = clock::now();
  picture_load load{path, std::chrono::duration<double, std::milli>(done - start).count(),
                    std::chrono::duration<double, std::milli>(done - decoded).count(), ahead};
  load.uploaded_ahead = began;
  load.rows_in_frame = rows_in_frame;
  detail::report_picture_load(load);
  return t;
}

SDL_Rect full_rect(const Texture& t) { return {0, 0, t.w, t.h}; }

// Gaussian weights with plain arithmetic (transcendental functions belong to the game's
// math module): exp(-t) as (1 - t/1024)^1024, close enough for a blur.
float exp_neg(float t) {
  if (t >= 30.0f) return 0.0f;
  float v = 1.0f - t / 1024.0f;
  for (int i = 0; i < 10; ++i) v *= v;
  return v;
}

// The software renderer makes every copy that may turn or mirror (each draw here) by first
// scaling the source into a picture as large as the whole destination rectangle, then
// rotating that into one larger still, both held in memory at once and neither clipped to
// the target: a cloud drawn sixteen times its size near the camera asks for gigabytes in a
// single draw, turned or not. (Its
// triangles are no way out: their fixed-point sums overflow on shapes that large.) Such
// copies are cut down first to the source pixels that can reach the target. Smaller ones
// are left whole, as the rest of the game is drawn.
bool copy_too_large(const SDL_FRect& dst) {
  if (!detail::renderer_is_software()) return false;
  int tw = 0, th = 0;
  target_size(&tw, &th);
  const double area = static_cast<double>(std::fabs(dst.w)) * static_cast<double>(std::fabs(dst.h));
  return !(area <= static_cast<double>(tw) * static_cast<double>(th));
}

// Cuts `src` / `dst` (turned by `angle_deg` about `pivot`, mirrored by `flip`) down to the
// whole source pixels whose place on the target lies within the target, keeping the scale
// and the point turned about; false when none does.
bool cut_to_target(SDL_Rect& src, SDL_FRect& dst, SDL_FPoint& pivot, double angle_deg,
                   SDL_RendererFlip flip) {
  if (!(dst.w > 0.0f) || !(dst.h > 0.0f) || src.w <= 0 || src.h <= 0) return false;
  int tw = 0, th = 0;
  target_size(&tw, &th);
  const double cx = pivot.x, cy = pivot.y;
  const double ox = dst.x + cx, oy = dst.y + cy;
  const double rad = angle_deg / RAD_TO_DEG, c = std::cos(rad), sn = std::sin(rad);
  // The target's corners in the unturned destination rectangle's own frame.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int k = 0; k < 4; ++k) {
    const double px = (k & 1 ? tw : 0) - ox, py = (k & 2 ? th : 0) - oy;
    const double l[2] = {px * c + py * sn + cx, -px * sn + py * c + cy};
    for (int i = 0; i < 2; ++i) {
      lo[i] = std::min(lo[i], l[i]);
      hi[i] = std::max(hi[i], l[i]);
    }
  }
  const double size[2] = {dst.w, dst.h};
  const int pixels[2] = {src.w, src.h};
  const bool mirrored[2] = {(flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0};
  int first[2], last[2];  // source pixels kept, [first, last)
  double start[2], span[2];
  for (int i = 0; i < 2; ++i) {
    const double k = pixels[i] / size[i];  // source pixels per destination pixel
    double a = std::max(lo[i], 0.0) * k, b = std::min(hi[i], size[i]) * k;
    if (!(a < b)) return false;
    if (mirrored[i]) {
      const double t = a;
      a = pixels[i] - b;
      b = pixels[i] - t;
    }
    // One pixel of margin for the renderer's rounding.
    first[i] = static_cast<int>(std::clamp(std::floor(a) - 1.0, 0.0, static_cast<double>(pixels[i])));
    last[i] = static_cast<int>(std::clamp(std::ceil(b) + 1.0, 0.0, static_cast<double>(pixels[i])));
    if (first[i] >= last[i]) return false;
    const int from = mirrored[i] ? pixels[i] - last[i] : first[i];
    start[i] = from / k;
    span[i] = (last[i] - first[i]) / k;
  }
  src = {src.x + first[0], src.y + first[1], last[0] - first[0], last[1] - first[1]};
  dst = {static_cast<float>(dst.x + start[0]), static_cast<float>(dst.y + start[1]),
         static_cast<float>(span[0]), static_cast<float>(span[1])};
  pivot = {static_cast<float>(cx - start[0]), static_cast<float>(cy - start[1])};
  return true;
}

}  // namespace

namespace detail {

Texture::opacity_tiles Texture::opacity_of(const uint32_t* px, int w, int h) {
  constexpr int T = OPAQUE_TILE;
  opacity_tiles o;
  if (!px || w <= 0 || h <= 0) return o;
  o.tiles_w = (w + T - 1) / T;
  o.tiles_h = (h + T - 1) / T;
  const size_t stride = static_cast<size_t>(o.tiles_w) + 1;
  o.clear.assign(stride * (static_cast<size_t>(o.tiles_h) + 1), 0);
  std::vector<uint32_t> all(static_cast<size_t>(o.tiles_w));
  for (int ty = 0; ty < o.tiles_h; ++ty) {
    std::fill(all.begin(), all.end(), 0xFFFFFFFFu);
    for (int y = ty * T; y < std::min(h, ty * T + T); ++y) {
      const uint32_t* row = px + static_cast<size_t>(y) * static_cast<size_t>(w);
      for (int tx = 0; tx < o.tiles_w; ++tx) {
        uint32_t a = all[static_cast<size_t>(tx)];
        for (int x = tx * T; x < std::min(w, tx * T + T); ++x) a &= row[x];
        all[static_cast<size_t>(tx)] = a;
      }
    }
    uint32_t run = 0;
    for (int tx = 0; tx < o.tiles_w; ++tx) {
      run += (all[static_cast<size_t>(tx)] >> 24) != 255u;
      const size_t at = (static_cast<size_t>(ty) + 1) * stride + static_cast<size_t>(tx) + 1;
      o.clear[at] = o.clear[at - stride] + run;
    }
  }
  return o;
}

void Texture::note_opacity(const uint32_t* px) { set_opacity(opacity_of(px, w, h)); }

void Texture::set_opacity(opacity_tiles tiles) {
  // A table of another size is none: every part then counts as not known to be opaque.
  constexpr int T = OPAQUE_TILE;
  if (tiles.tiles_w != (w + T - 1) / T || tiles.tiles_h != (h + T - 1) / T) {
    forget_opacity();
    return;
  }
  clear_tiles_ = std::move(tiles.clear);
  tiles_w_ = tiles.tiles_w;
  tiles_h_ = tiles.tiles_h;
}

void Texture::forget_opacity() {
  clear_tiles_.clear();
  tiles_w_ = tiles_h_ = 0;
}

bool Texture::opaque(const SDL_Rect& r) const {
  constexpr int T = OPAQUE_TILE;
  if (clear_tiles_.empty() || r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x > w - r.w ||
      r.y > h - r.h)
    return false;
  const size_t stride = static_cast<size_t>(tiles_w_) + 1;
  const size_t x0 = static_cast<size_t>(r.x / T), x1 = static_cast<size_t>((r.x + r.w - 1) / T + 1);
  const size_t y0 = static_cast<size_t>(r.y / T), y1 = static_cast<size_t>((r.y + r.h - 1) / T + 1);
  return clear_tiles_[y1 * stride + x1] + clear_tiles_[y0 * stride + x0] ==
         clear_tiles_[y0 * stride + x1] + clear_tiles_[y1 * stride + x0];
}

bool Texture::read(std::vector<uint32_t>& out) {
  SDL_Renderer* r = renderer();
  if (!r || !tex) return false;
  flush_draws();
  out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  SDL_Texture* prev = SDL_GetRenderTarget(r);
  SDL_Texture* from = tex;
  SDL_Texture* scratch = nullptr;
  if (!target) {
    // Static pixels come back through a scratch target.
    scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch) return false;
    SDL_SetRenderTarget(r, scratch);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    from = scratch;
  } else {
    SDL_SetRenderTarget(r, from);
  }
  SDL_Rect all{0, 0, w, h};
  bool ok = SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
  SDL_SetRenderTarget(r, prev);
  if (scratch) SDL_DestroyTexture(scratch);
  return ok;
}

bool Texture::write(const uint32_t* px, const SDL_Rect* area) {
  if (!tex || !renderer()) return false;
  flush_draws();
  forget_opacity();
  int pitch = (area ? area->w : w) * 4;
  std::vector<uint32_t> traded;
  if (rgba_order) {
    const size_t n =
        static_cast<size_t>(area ? area->w : w) * static_cast<size_t>(area ? area->h : h);
    traded.assign(px, px + n);
    swap_red_blue(traded.data(), traded.size());
    px = traded.data();
  }
  if (SDL_UpdateTexture(tex, area, px, pitch) != 0) return false;
  if (inverted) {
    SDL_DestroyTexture(inverted);
    inverted = nullptr;
  }
  return true;
}

void draw_texture(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, double angle_deg,
                  const SDL_FPoint* pivot, SDL_RendererFlip flip, uint32_t tint, bool trans) {
  GfxState& s = gs();
  if (!s.r || !t.tex) return;
  before_draw();
  DrawState d = current_draw_state(tint, trans);
  SDL_Texture* tex = d.inverted ? inverted_of(t) : t.tex;
  if (!tex) return;
  SDL_Rect part = src;
  SDL_FRect to = dst;
  SDL_FPoint about{};
  if (pivot) about = *pivot;
  bool turned_about = pivot != nullptr;
  if (copy_too_large(dst)) {
    if (!turned_about) about = {dst.w * 0.5f, dst.h * 0.5f};
    turned_about = true;
    if (!cut_to_target(part, to, about, angle_deg, flip)) return;
  }
  // The software renderer turns or mirrors a copy without blending in three passes through a
  // mask: the same pixels, but slower than one blended pass.
  if (opaque_copy(d, t, part, &to, angle_deg) &&
      (!renderer_is_software() || (angle_deg == 0.0 && flip == SDL_FLIP_NONE)))
    d.mode = SDL_BLENDMODE_NONE;
  queue_copy(t.shared_from_this(), tex, part, to, angle_deg, turned_about ? &about : nullptr, flip,
             d.mode, d.mod);
}

bool graphics_open(SDL_Renderer* r, SDL_Texture* back) {
  drop_draws();
  queue_clip(nullptr);
  GfxState& s = gs();
  s.r = r;
  s.back = back;
  s.system_back = back;
  s.own_back = nullptr;
  s.kept = 0;
  s.keep_pending = false;
  s.target = SCREEN_BACK;
  s.blend = Blend::none;
  s.param = 255;
  s.bright[0] = s.bright[1] = s.bright[2] = 255;
  choose_blend_modes();
  // OpenGL keeps a texture's pixels as bytes R, G, B, A and converts any other order pixel by
  // pixel when a picture is uploaded: the read-ahead hands pictures over in that order.
  SDL_RendererInfo info{};
  const bool opengl = SDL_GetRendererInfo(r, &info) == 0 && info.name &&
                      std::strncmp(info.name, "opengl", 6) == 0;
  bool takes_rgba = false;
  for (Uint32 i = 0; opengl && i < info.num_texture_formats; ++i)
    takes_rgba = takes_rgba || info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888;
  detail::set_uploads_in_rgba_order(takes_rgba);
  if (SDL_SetRenderTarget(r, back) != 0) return false;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  return true;
}

void graphics_close() {
  stop_read_ahead();
  detail::set_uploads_in_rgba_order(false);
  drop_draws();
  queue_clip(nullptr);
  GfxState& s = gs();
  s.slots.clear();
  s.free_slots.clear();
  if (s.r) SDL_SetRenderTarget(s.r, nullptr);
  if (s.r && s.own_back) SDL_DestroyTexture(s.own_back);
  s.own_back = nullptr;
  s.system_back = nullptr;
  s.kept = 0;
  s.keep_pending = false;
  s.r = nullptr;
  s.back = nullptr;
  s.target = SCREEN_BACK;
}

SDL_Texture* back_texture() { return gs().back; }

}  // namespace detail

int load_graph(const std::string& path) {
  auto t = load_texture_file(path);
  return t ? new_entry(t, full_rect(*t), 0, false) : 0;
}

int load_graph_mem(const void* data, size_t size) {
  auto t = load_texture_mem(data, size);
  return t ? new_entry(t, full_rect(*t), 0, false) : 0;
}

bool load_div_graph(const std::string& path, int count, int columns, int rows, int w, int h,
                    int* out) {
  if (!out || count <= 0 || columns <= 0 || rows <= 0 || w <= 0 || h <= 0) return false;
  auto t = load_texture_file(path);
  if (!t) return false;
  // Every cell owns the shared pixels, so releasing one leaves the others drawable.
  bool cut = false;
  for (int k = 0; k < count; ++k) {
    int col = k % columns, row = k / columns;
    SDL_Rect r{col * w, row * h, w, h};
    bool inside = row < rows && static_cast<int64_t>(col + 1) * w <= t->w &&
                  static_cast<int64_t>(row + 1) * h <= t->h;
    cut = cut || (row < rows && !inside);
    out[k] = inside ? new_entry(t, r, 0, false) : 0;
  }
  if (cut) {
    const int shown_rows = std::min(rows, (count + columns - 1) / columns);
    note_picture_too_small(path, t->w, t->h,
                           std::to_string(std::min(count, columns)) + " x " + std::to_string(shown_rows) +
                               " cells of " + std::to_string(w) + " x " + std::to_string(h));
  }
  return true;
}

void note_picture_too_small(const std::string& path, int picture_w, int picture_h,
                            const std::string& cells) {
  note_file_problem(path, "the picture is " + std::to_string(picture_w) + " x " +
                              std::to_string(picture_h) + ", too small for " + cells +
                              "; the cells outside it draw nothing");
}

int derive_graph(int x, int y, int w, int h, int src) {
  Entry* e = drawable(src);
  if (!e) return 0;
  SDL_Rect local{x, y, w, h};
  if (!src_inside(local, e->rect.w, e->rect.h)) return 0;
  SDL_Rect r{e->rect.x + x, e->rect.y + y, w, h};
  auto tex = e->tex;  // new_entry may move the slot table
  return new_entry(std::move(tex), r, src, false);
}

bool graph_size(int handle, int* w, int* h) {
  Entry* e = drawable(handle);
  if (!e) return false;
  if (w) *w = e->rect.w;
  if (h) *h = e->rect.h;
  return true;
}

void delete_graph(int handle) {
  if (slot_of(handle)) release_entry(handle & INDEX_MASK);
}

void init_graph() {
  GfxState& s = gs();
  for (size_t i = 0; i < s.slots.size(); ++i) release_entry(static_cast<int>(i));
  set_draw_screen(SCREEN_BACK);
}

bool graph_valid(int handle) { return drawable(handle) != nullptr; }

int make_screen(int w, int h, bool with_alpha) {
  (void)with_alpha;  // every target keeps alpha; it starts transparent either way
  GfxState& s = gs();
  if (!s.r || w <= 0 || h <= 0) return 0;
  detail::flush_draws();
  auto t = std::make_shared<Texture>();
  t->tex = SDL_CreateTexture(s.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t->tex) return 0;
  SDL_SetTextureScaleMode(t->tex, SDL_ScaleModeNearest);
  t->target = true;
  t->w = w;
  t->h = h;
  SDL_Texture* prev = SDL_GetRenderTarget(s.r);
  SDL_SetRenderTarget(s.r, t->tex);
  SDL_SetRenderDrawColor(s.r, 0, 0, 0, 0);
  SDL_RenderClear(s.r);
  SDL_SetRenderTarget(s.r, prev);
  apply_clip();
  return new_entry(t, full_rect(*t), 0, true);
}

namespace {
// Draws are left out while the target is a back buffer no one will see.
void leave_out_unseen_draws() {
  const GfxState& s = gs();
  detail::set_draws_unseen(s.back_unseen && s.target == SCREEN_BACK);
}
}  // namespace

void set_draw_screen(int handle) {
  GfxState& s = gs();
  if (!s.r) return;
  detail::flush_draws();
  if (handle != SCREEN_BACK) {
    Entry* e = drawable(handle);
    if (!e || !e->screen) return;
    s.target = handle;
    SDL_SetRenderTarget(s.r, e->tex->tex);
    // It is about to be drawn into, so an inverted copy of it would go stale.
    if (e->tex->inverted) {
      SDL_DestroyTexture(e->tex->inverted);
      e->tex->inverted = nullptr;
    }
  } else {
    s.target = SCREEN_BACK;
    SDL_SetRenderTarget(s.r, s.back);
  }
  leave_out_unseen_draws();
  // A new target starts with its whole area drawable, as in the kit.
  reset_clip();
}

void set_back_buffer_shown(bool on) {
  gs().back_unseen = !on;
  leave_out_unseen_draws();
}

bool back_buffer_shown() { return !gs().back_unseen; }

int draw_screen() { return gs().target; }

std::vector<uint32_t> read_pixels(int x, int y, int w, int h) {
  GfxState& s = gs();
  if (!s.r || w <= 0 || h <= 0) return {};
  detail::flush_draws();
  int tw, th;
  target_size(&tw, &th);
  SDL_Rect want{x, y, w, h}, all{0, 0, tw, th}, got;
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (!SDL_IntersectRect(&want, &all, &got)) return out;
  std::vector<uint32_t> part(static_cast<size_t>(got.w) * static_cast<size_t>(got.h));
  if (SDL_RenderReadPixels(s.r, &got, SDL_PIXELFORMAT_ARGB8888, part.data(), got.w * 4) != 0)
    return out;
  for (int row = 0; row < got.h; ++row)
    std::memcpy(&out[static_cast<size_t>(got.y - y + row) * static_cast<size_t>(w) +
                     static_cast<size_t>(got.x - x)],
                &part[static_cast<size_t>(row) * static_cast<size_t>(got.w)],
                static_cast<size_t>(got.w) * 4);
  return out;
}

bool get_draw_screen_graph(int x1, int y1, int x2, int y2, int dst) {
  Entry* e = drawable(dst);
  if (!e || x2 <= x1 || y2 <= y1) return false;
  int w = std::min(x2 - x1, e->rect.w), h = std::min(y2 - y1, e->rect.h);
  GfxState& s = gs();
  detail::flush_draws();
  SDL_Texture* from = current_target_texture();
  // A screen made by make_screen is a render target: copy on the GPU, which costs nothing
  // next to reading the pixels back (screen effects capture every frame).
  if (e->tex->target && e->tex->tex != from && from) {
    SDL_Rect src{x1, y1, w, h};
    SDL_Rect dst{e->rect.x, e->rect.y, w, h};
    SDL_BlendMode old_mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(from, &old_mode);
    Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
    SDL_GetTextureColorMod(from, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(from, &ca);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetRenderTarget(s.r, e->tex->tex);
    SDL_RenderSetClipRect(s.r, nullptr);
    const bool ok = SDL_RenderCopy(s.r, from, &src, &dst) == 0;
    SDL_SetRenderTarget(s.r, from);
    SDL_SetTextureBlendMode(from, old_mode);
    SDL_SetTextureColorMod(from, cr, cg, cb);
    SDL_SetTextureAlphaMod(from, ca);
    apply_clip();
    if (e->tex->inverted) {
      SDL_DestroyTexture(e->tex->inverted);
      e->tex->inverted = nullptr;
    }
    if (ok) return true;
  }
  std::vector<uint32_t> px = read_pixels(x1, y1, w, h);
  if (px.empty()) return false;
  SDL_Rect area{e->rect.x, e->rect.y, w, h};
  return e->tex->write(px.data(), &area);
}

std::vector<uint8_t> encode_bmp(int w, int h, const uint32_t* argb, bool with_alpha) {
  if (w <= 0 || h <= 0 || !argb || static_cast<int64_t>(w) * h > (1 << 26)) return {};
  const uint32_t bpp = with_alpha ? 4 : 3;
  const uint32_t header = with_alpha ? 14 + 108 : 14 + 40;  // V4 header carries the masks
  const uint32_t row_bytes = (static_cast<uint32_t>(w) * bpp + 3) & ~3u;
  const uint32_t image = row_bytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out(header + image, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, header + image);
  put32(10, header);
  put32(14, header - 14);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));  // bottom-up rows
  out[26] = 1;
  out[28] = static_cast<uint8_t>(bpp * 8);
  put32(30, with_alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
  put32(34, image);
  put32(38, 2835);
  put32(42, 2835);
  if (with_alpha) {
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(70, 0x73524742);  // 'sRGB'
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &out[header + static_cast<size_t>(h - 1 - y) * row_bytes];
    for (int x = 0; x < w; ++x) {
      uint32_t v = argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      uint8_t* p = row + static_cast<size_t>(x) * bpp;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      if (with_alpha) p[3] = static_cast<uint8_t>(v >> 24);
    }
  }
  return out;
}

std::vector<uint8_t> draw_screen_bmp() {
  int w, h;
  target_size(&w, &h);
  if (w <= 0 || h <= 0) return {};
  std::vector<uint32_t> px = read_pixels(0, 0, w, h);
  return encode_bmp(w, h, px.data(), false);
}

bool save_draw_screen_bmp(const std::string& path) {
  const std::vector<uint8_t> bmp = draw_screen_bmp();
  return !bmp.empty() && write_file_atomic(path, bmp.data(), bmp.size());
}

bool gaussian_blur(int handle, int pixel_width, int param) {
  Entry* e = drawable(handle);
  if (!e || pixel_width <= 0 || param <= 0) return false;
  // Pixel width is the span of the kernel; param 100 is about one pixel of spread.
  const int radius = std::clamp(pixel_width / 2, 1, 32);
  const float sigma = static_cast<float>(param) / 100.0f;
  std::vector<float> k(static_cast<size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    float wt = exp_neg(static_cast<float>(i * i) / (2.0f * sigma * sigma));
    k[static_cast<size_t>(i + radius)] = wt;
    sum += wt;
  }
  for (float& wt : k) wt /= sum;
  // Kept from call to call: the ending roll blurs a large picture a dozen times in one
  // frame, and fresh buffers of its size (zeroed, then faulted in page by page) cost more
  // than the blur itself.
  static std::vector<uint32_t> all, a, b;
  if (!e->tex->read(all)) return false;
  const SDL_Rect r = e->rect;
  a.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
  b.resize(a.size());
  for (int y = 0; y < r.h; ++y)
    std::memcpy(&a[static_cast<size_t>(y) * static_cast<size_t>(r.w)],
                &all[static_cast<size_t>(r.y + y) * static_cast<size_t>(e->tex->w) +
                     static_cast<size_t>(r.x)],
                static_cast<size_t>(r.w) * 4);
  detail::blur_pass(a, b, r.w, r.h, k, true);
  detail::blur_pass(b, a, r.w, r.h, k, false);
  return e->tex->write(a.data(), &r);
}

int keep_back_frame() {
  GfxState& s = gs();
  if (!s.r || !s.back) return 0;
  detail::flush_draws();
  settle_kept();  // a frame kept earlier and not yet traded stays as it was
  Entry* e = slot_of(s.kept);
  if (!e) {
    int w = 0, h = 0;
    SDL_QueryTexture(s.back, nullptr, nullptr, &w, &h);
    SDL_Texture* spare = s.back == s.system_back ? s.own_back : s.system_back;
    if (!spare) {
      s.own_back = SDL_CreateTexture(s.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!s.own_back) return 0;
      spare = s.own_back;
    }
    SDL_SetTextureScaleMode(spare, SDL_ScaleModeNearest);
    auto t = std::make_shared<Texture>();
    t->tex = spare;
    t->borrowed = true;
    t->target = true;
    t->w = w;
    t->h = h;
    s.kept = new_entry(t, full_rect(*t), 0, true);
    e = slot_of(s.kept);
    if (!e) return 0;
  }
  if (e->tex->inverted) {
    SDL_DestroyTexture(e->tex->inverted);
    e->tex->inverted = nullptr;
  }
  s.keep_pending = true;
  return s.kept;
}

void screen_flip() {
  GfxState& s = gs();
  if (!s.r || !s.back) return;
  if (s.back_unseen && !s.keep_pending) {
    // Nothing was drawn into the back buffer: the window keeps what it shows.
    detail::flush_draws();
    return;
  }
  detail::flush_draws();
  SDL_SetRenderTarget(s.r, nullptr);
  SDL_RenderSetClipRect(s.r, nullptr);
  SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.r, 0, 0, 0, 255);
  int ow = 0, oh = 0, bw = 0, bh = 0;
  SDL_GetRendererOutputSize(s.r, &ow, &oh);
  SDL_QueryTexture(s.back, nullptr, nullptr, &bw, &bh);
  if (ow > 0 && oh > 0 && bw > 0 && bh > 0) {
    // Letterboxed: the whole frame at the largest scale that fits.
    float k = std::min(static_cast<float>(ow) / static_cast<float>(bw),
                       static_cast<float>(oh) / static_cast<float>(bh));
    SDL_FRect dst{(static_cast<float>(ow) - bw * k) * 0.5f, (static_cast<float>(oh) - bh * k) * 0.5f,
                  bw * k, bh * k};
    // The bars need clearing only where the frame leaves some.
    const bool covered = dst.x == 0.0f && dst.y == 0.0f && dst.w == static_cast<float>(ow) &&
              dst.h == static_cast<float>(oh);
    if (!covered) SDL_RenderClear(s.r);
    SDL_SetTextureBlendMode(s.back, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(s.back, 255, 255, 255);
    SDL_SetTextureAlphaMod(s.back, 255);
    SDL_RenderCopyF(s.r, s.back, nullptr, &dst);
  } else {
    SDL_RenderClear(s.r);
  }
  SDL_RenderPresent(s.r);
  if (s.keep_pending) {
    // The frame just shown becomes the kept picture; the old kept picture the next back.
    s.keep_pending = false;
    if (Entry* e = slot_of(s.kept)) {
      std::swap(e->tex->tex, s.back);
      SDL_SetTextureScaleMode(e->tex->tex, SDL_ScaleModeNearest);
      SDL_SetTextureScaleMode(s.back, SDL_ScaleModeLinear);
    }
  }
  SDL_SetRenderTarget(s.r, s.back);
  SDL_RenderClear(s.r);
  // Back to the target and draw area the game had set.
  SDL_SetRenderTarget(s.r, current_target_texture());
  apply_clip();
}

void clear_draw_screen() {
  GfxState& s = gs();
  if (!s.r) return;
  before_draw();
  detail::queue_clear({0, 0, 0, static_cast<Uint8>(s.target == SCREEN_BACK ? 255 : 0)});
}

void set_draw_area(int x1, int y1, int x2, int y2) {
  GfxState& s = gs();
  if (!s.r) return;
  int tw, th;
  target_size(&tw, &th);
  SDL_Rect want{x1, y1, x2 - x1, y2 - y1}, all{0, 0, tw, th}, got{0, 0, 0, 0};
  if (want.w <= 0 || want.h <= 0 || !SDL_IntersectRect(&want, &all, &got)) {
    // Nothing drawable: a clip rectangle outside the target.
    s.area = {-2, -2, 1, 1};
    s.area_full = false;
  } else {
    s.area = got;
    s.area_full = SDL_RectEquals(&got, &all);
  }
  apply_clip();
}

void set_draw_blend_mode(Blend kind, int param) {
  GfxState& s = gs();
  int k = static_cast<int>(kind);
  s.blend = (k >= -1 && k <= 4) ? kind : Blend::none;
  s.param = clamp255(param);
}

void set_draw_bright(int r, int g, int b) {
  GfxState& s = gs();
  s.bright[0] = clamp255(r);
  s.bright[1] = clamp255(g);
  s.bright[2] = clamp255(b);
}

uint32_t get_color(int r, int g, int b) {
  return (static_cast<uint32_t>(clamp255(r)) << 16) | (static_cast<uint32_t>(clamp255(g)) << 8) |
         static_cast<uint32_t>(clamp255(b));
}

void draw_graph(int x, int y, int handle, bool trans) {
  Entry* e = drawable(handle);
  if (!e) return;
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(e->rect.w),
                static_cast<float>(e->rect.h)};
  draw_entry(*e, dst, 0.0, nullptr, SDL_FLIP_NONE, trans);
}

void draw_rota_graph(float x, float y, double scale, double angle, int handle, bool trans,
                     bool flip) {
  Entry* e = drawable(handle);
  if (!e) return;
  const float w = static_cast<float>(e->rect.w * scale), h = static_cast<float>(e->rect.h * scale);
  SDL_FRect dst{x - w * 0.5f, y - h * 0.5f, w, h};
  draw_entry(*e, dst, angle * RAD_TO_DEG, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
             trans);
}

void draw_rota_graph3(float x, float y, float cx, float cy, double scale_x, double scale_y,
                      double angle, int handle, bool trans, bool flip) {
  Entry* e = drawable(handle);
  if (!e) return;
  int f = flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  // A negative scale mirrors about the pivot.
  if (scale_x < 0) {
    scale_x = -scale_x;
    cx = static_cast<float>(e->rect.w) - cx;
    f ^= SDL_FLIP_HORIZONTAL;
  }
  if (scale_y < 0) {
    scale_y = -scale_y;
    cy = static_cast<float>(e->rect.h) - cy;
    f ^= SDL_FLIP_VERTICAL;
  }
  const float px = static_cast<float>(cx * scale_x), py = static_cast<float>(cy * scale_y);
  SDL_FRect dst{x - px, y - py, static_cast<float>(e->rect.w * scale_x),
                static_cast<float>(e->rect.h * scale_y)};
  SDL_FPoint pivot{px, py};
  draw_entry(*e, dst, angle * RAD_TO_DEG, &pivot, static_cast<SDL_RendererFlip>(f), trans);
}

namespace {
// Texture coordinate of picture pixel `p` along a side of `size` pixels: the smallest float
// that maps back to at least `p`, so that the software renderer, which turns axis-aligned
// textured quads back into copies by truncating coordinate x size, finds the same pixel.
float tex_coord(int p, int size) {
  const float fs = static_cast<float>(size);
  float u = static_cast<float>(p) / fs;
  while (u * fs < static_cast<float>(p)) u = std::nextafter(u, 2.0f);
  return u;
}

// Quads of one picture (four corners each, top-left, top-right, bottom-right, bottom-left,
// with the source rectangle in texture pixels) in one geometry call, in the current state.
struct Quad {
  float x[4], y[4];
  int sx, sy, sw, sh;
};

// `row_exact`: coordinates through tex_coord (copies of whole pixels), else plain division.
void draw_quads(Entry& e, const Quad* quads, int count, bool trans, bool row_exact) {
  GfxState& s = gs();
  if (!s.r || count <= 0) return;
  before_draw();
  DrawState d = current_draw_state(0xFFFFFF, trans);
  Texture& t = *e.tex;
  SDL_Texture* tex = d.inverted ? inverted_of(t) : t.tex;
  if (!tex) return;
  // The vertices carry the tint; the texture's own modulation stays neutral.
  bool opaque = true;
  for (int i = 0; i < count && opaque; ++i)
    opaque = opaque_copy(d, t, {quads[i].sx, quads[i].sy, quads[i].sw, quads[i].sh}, nullptr, 0.0);
  if (opaque) d.mode = SDL_BLENDMODE_NONE;
  static std::vector<SDL_Vertex> v;
  static std::vector<int> idx;
  v.clear();
  idx.clear();
  for (int i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    auto c = [row_exact](int p, int size) {
      return row_exact ? tex_coord(p, size) : static_cast<float>(p) / static_cast<float>(size);
    };
    const float u0 = c(q.sx, t.w), v0 = c(q.sy, t.h);
    const float u1 = c(q.sx + q.sw, t.w), v1 = c(q.sy + q.sh, t.h);
    const int base = static_cast<int>(v.size());
    v.push_back({{q.x[0], q.y[0]}, d.mod, {u0, v0}});
    v.push_back({{q.x[1], q.y[1]}, d.mod, {u1, v0}});
    v.push_back({{q.x[2], q.y[2]}, d.mod, {u1, v1}});
    v.push_back({{q.x[3], q.y[3]}, d.mod, {u0, v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  detail::queue_geometry(t.shared_from_this(), tex, d.mode, v.data(), static_cast<int>(v.size()),
                 idx.data(), static_cast<int>(idx.size()));
}
}  // namespace

void draw_modi_graph(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, int handle, bool trans) {
  Entry* e = drawable(handle);
  if (!e) return;
  const Quad q{{x1, x2, x3, x4}, {y1, y2, y3, y4}, e->rect.x, e->rect.y, e->rect.w, e->rect.h};
  draw_quads(*e, &q, 1, trans, false);
}

void draw_rect_graph_list(const RectPiece* pieces, int count, int handle, bool trans) {
  Entry* e = drawable(handle);
  if (!e || !pieces || count <= 0) return;
  static std::vector<Quad> quads;
  quads.clear();
  const SDL_Rect pic{0, 0, e->rect.w, e->rect.h};
  bool open = false;  // the last quad may still grow downwards
  for (int i = 0; i < count; ++i) {
    const RectPiece& p = pieces[i];
    if (p.w <= 0 || p.h <= 0) continue;
    SDL_Rect want{p.sx, p.sy, p.w, p.h}, got;
    if (!SDL_IntersectRect(&want, &pic, &got)) continue;
    const int dx = p.dx + got.x - p.sx, dy = p.dy + got.y - p.sy;
    const int sx = e->rect.x + got.x, sy = e->rect.y + got.y;
    if (open) {
      Quad& last = quads.back();
      if (last.sx == sx && last.sw == got.w && last.x[0] == static_cast<float>(dx) &&
          last.y[2] == static_cast<float>(dy) && last.sy + last.sh == sy) {
        last.sh += got.h;
        last.y[2] = last.y[3] = static_cast<float>(dy + got.h);
        continue;
      }
    }
    const float x0 = static_cast<float>(dx), x1 = static_cast<float>(dx + got.w);
    const float y0 = static_cast<float>(dy), y1 = static_cast<float>(dy + got.h);
    quads.push_back({{x0, x1, x1, x0}, {y0, y0, y1, y1}, sx, sy, got.w, got.h});
    open = true;
  }
  draw_quads(*e, quads.data(), static_cast<int>(quads.size()), trans, true);
}

void draw_extend_graph(float x1, float y1, float x2, float y2, int handle, bool trans) {
  Entry* e = drawable(handle);
  if (!e) return;
  int f = SDL_FLIP_NONE;
  if (x2 < x1) {
    std::swap(x1, x2);
    f |= SDL_FLIP_HORIZONTAL;
  }
  if (y2 < y1) {
    std::swap(y1, y2);
    f |= SDL_FLIP_VERTICAL;
  }
  SDL_FRect dst{x1, y1, x2 - x1, y2 - y1};
  draw_entry(*e, dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(f), trans);
}

void draw_rect_graph(int dx, int dy, int sx, int sy, int w, int h, int handle, bool trans,
                     bool flip) {
  Entry* e = drawable(handle);
  if (!e || w <= 0 || h <= 0) return;
  // Clip the rectangle to the picture; the part outside draws nothing.
  SDL_Rect want{sx, sy, w, h}, pic{0, 0, e->rect.w, e->rect.h}, got;
  if (!SDL_IntersectRect(&want, &pic, &got)) return;
  const int cut_left = got.x - sx, cut_right = (sx + w) - (got.x + got.w);
  const int off_x = flip ? cut_right : cut_left;
  SDL_Rect src{e->rect.x + got.x, e->rect.y + got.y, got.w, got.h};
  SDL_FRect dst{static_cast<float>(dx + off_x), static_cast<float>(dy + got.y - sy),
                static_cast<float>(got.w), static_cast<float>(got.h)};
  detail::draw_texture(*e->tex, src, dst, 0.0, nullptr,
                       flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, 0xFFFFFF, trans);
}

namespace {
// The colour and blend of a primitive in the current state.
bool prepare_primitive(uint32_t color, SDL_BlendMode* mode, SDL_Color* colour) {
  GfxState& s = gs();
  if (!s.r) return false;
  before_draw();
  DrawState d = current_draw_state(color, true);
  if (s.blend == Blend::none) d.mode = SDL_BLENDMODE_NONE;
  SDL_Color c = d.mod;
  if (s.blend == Blend::invsrc) {
    // The inverted colour of a plain fill, premultiplied.
    int a = c.a;
    c.r = static_cast<Uint8>(std::max(0, a - c.r));
    c.g = static_cast<Uint8>(std::max(0, a - c.g));
    c.b = static_cast<Uint8>(std::max(0, a - c.b));
  }
  *mode = d.mode;
  *colour = c;
  return true;
}
}  // namespace

void draw_box(int x1, int y1, int x2, int y2, uint32_t color, bool fill) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  SDL_BlendMode mode;
  SDL_Color c;
  if (x2 == x1 || y2 == y1 || !prepare_primitive(color, &mode, &c)) return;
  detail::queue_shape(fill ? detail::Shape::fill : detail::Shape::outline, x1, y1, x2, y2, mode, c);
}

void draw_line(int x1, int y1, int x2, int y2, uint32_t color) {
  SDL_BlendMode mode;
  SDL_Color c;
  if (!prepare_primitive(color, &mode, &c)) return;
  detail::queue_shape(detail::Shape::line, x1, y1, x2, y2, mode, c);
}

}  // namespace pf
