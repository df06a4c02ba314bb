/*
 * Keeps two function tables, one per object kind and one per kind and SPC, that
 * object_main::update consults each frame: the whole-kind function runs if one is registered,
 * otherwise the SPC one. Depth projection uses a fixed plane at z = 1000 and a factor of
 * view_focal x 360, shared by project_to_screen and object_main::draw. Every draw goes through a
 * replaceable table of function pointers, which reset_draw_backend restores to the blend draws.
 * The camera's update counts down a shake, sets a random shake offset and clamps X to the world's
 * view width.
 */
#include "core/dispatch.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "core/math.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "core/object_classes.h"
#include "core/object_world.h"

namespace {

// Value-initialised, so every entry starts as nullptr; assigning a fresh instance empties both
// tables at once.
struct behaviour_tables {
  std::array<behaviour_fn, BEHAVIOUR_KINDS> kind{};
  std::array<std::array<behaviour_fn, BEHAVIOUR_SPC_LIMIT>, BEHAVIOUR_KINDS> spc{};
};
// A function-local static, built on first call, so a registration made before main still finds the
// tables constructed.
behaviour_tables& tables() {
  static behaviour_tables t;
  return t;
}

// Shows the text in a message box and ends the program with status 0; it never returns, so callers
// go on as if the pointer were set.
[[noreturn]] void broken_link(const char* text) {
  pf::message_box(text, "エラーチェック");
  pf::exit_program(0);
}

}  // namespace

// An out-of-range kind or SPC is ignored without notice; a later registration for the same pair
// replaces the earlier one.
void register_behaviour(int kind, int spc, behaviour_fn fn) {
  if (kind < 0 || kind >= BEHAVIOUR_KINDS || spc < 0 || spc >= BEHAVIOUR_SPC_LIMIT) return;
  tables().spc[static_cast<size_t>(kind)][static_cast<size_t>(spc)] = fn;
}

void register_kind_behaviour(int kind, behaviour_fn fn) {
  if (kind < 0 || kind >= BEHAVIOUR_KINDS) return;
  tables().kind[static_cast<size_t>(kind)] = fn;
}

// Returns nullptr both for an out-of-range pair and for a pair with no registration.
behaviour_fn find_behaviour(int kind, int spc) {
  if (kind < 0 || kind >= BEHAVIOUR_KINDS || spc < 0 || spc >= BEHAVIOUR_SPC_LIMIT) return nullptr;
  return tables().spc[static_cast<size_t>(kind)][static_cast<size_t>(spc)];
}

void run_spc_behaviour(object_main& o) {
  if (behaviour_fn fn = find_behaviour(o.object_kind, o.SPC)) fn(o);
}

void clear_behaviours() { tables() = behaviour_tables{}; }

// A kind function takes precedence: while one is registered, the SPC functions of that kind run
// only if it calls run_spc_behaviour.
void object_main::update() {
  if (parent == nullptr) broken_link("オブジェクト 親ポインタなし");
  if (object_kind < 0 || object_kind >= BEHAVIOUR_KINDS) return;
  if (behaviour_fn fn = tables().kind[static_cast<size_t>(object_kind)]) {
    fn(*this);
  } else {
    run_spc_behaviour(*this);
  }
}

// Example: z = 1500 gives d = 500 and k = view_focal x 0.72; z = 1000.005 falls in the band, so d
// = 0.0001 and nothing divides by zero.
depth_factor depth_projection(float z) {
  float d = z - 1000.0f;
  if (-0.01f < d && d < 0.01f) d = 0.0001f;
  return {d, view_focal * 360.0f / d};
}

// t scales the camera position by how far z lies from screen_depth: at screen_depth the camera is
// ignored. With no world or no camera the offset is zero. Only k of the projection is used.
void project_to_screen(const object& o, float x, float& sx, float& sy, float y, float z) {
  const depth_factor p = depth_projection(z);
  const float f = view_focal * 360.0f;
  const float t = (screen_depth - z) / f;
  float cx = 0.0f;
  float cy = 0.0f;
  const object_world* world = o.parent.world();
  if (const object_camera* cam = world != nullptr ? world->world_camera() : nullptr) {
    cx = cam->X;
    cy = cam->Y;
  }
  sx = (x - cx * t) * p.k;
  sy = (y - cy * t) * p.k;
}

namespace {
main_draw_backend default_backend() {
  return {blend_draw_rotated, blend_draw_quad, blend_draw_rect, pf::set_draw_bright,
          blend_draw_rects};
}
}  // namespace

// Replacements made through the returned reference last until reset_draw_backend.
main_draw_backend& draw_backend() {
  static main_draw_backend b = default_backend();
  return b;
}
void reset_draw_backend() { draw_backend() = default_backend(); }

namespace {
// c is clamped to 0..cap before scaling, so a negative c gives 0 and c = 0.5 with cap 1 gives
// trunc_int(127.5).
int bright_byte(float cap, float c) {
  return trunc_int(std::min(cap, std::max(0.0f, c)) * 255.0f);
}
// Missing entries read as 0, so a short list gives zero sizes and amplitudes instead of reading
// past the end.
float list_at(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; }

// The wave draw's per-line values, which depend only on the two wave lists: the horizontal
// shift and the source row of every line. The tiles of a layer share their lists, so each
// layer computes them once a frame; a few layers are remembered.
struct wave_rows {
  float key[8] = {};
  bool used = false;
  std::vector<float> shift;  // added to the tile's left edge
  std::vector<float> source; // source row
};

// The cache is searched by exact float equality of the key. On a miss, the four slots are
// overwritten in round-robin order, so a fifth distinct layer evicts the oldest. The returned
// reference stays valid only until a later miss reuses its slot.
const wave_rows& wave_rows_for(const std::vector<float>& wx, const std::vector<float>& wy) {
  static std::array<wave_rows, 4> cache;
  static size_t next = 0;
  const float key[8] = {list_at(wx, 0), list_at(wx, 3), list_at(wx, 4), list_at(wx, 5),
                        list_at(wy, 0), list_at(wy, 3), list_at(wy, 4), list_at(wy, 5)};
  for (const wave_rows& r : cache)
    if (r.used && std::equal(std::begin(key), std::end(key), std::begin(r.key))) return r;
  wave_rows& r = cache[next];
  next = (next + 1) % cache.size();
  r.used = true;
  std::copy(std::begin(key), std::end(key), std::begin(r.key));
  r.shift.clear();
  r.source.clear();
  const float w = key[0];
  const float h = key[4];
  // Subtracting the line-0 cosine makes source row 0 start at 0, so the wave moves rows relative
  // to the tile top.
  const float base = list_at(wy, 4) * fcos(list_at(wy, 5));
  for (int i = 0; static_cast<float>(i) < h; ++i) {
    const float fi = static_cast<float>(i);
    r.source.push_back(fi + list_at(wy, 4) * fcos(2.0f * pi_f * fi / h * list_at(wy, 3) +
                                                  list_at(wy, 5)) - base);
    r.shift.push_back(list_at(wx, 4) * fcos(2.0f * pi_f * fi / w * list_at(wx, 3) +
                                            list_at(wx, 5)));
  }
  return r;
}
}  // namespace

// Brightness is set before each object's picture call, so it does not carry over from the previous
// draw.
void object_main::draw() {
  if (sheet_row == -1 || sheet == nullptr || (STATE != LIVE && STATE != DEATH)) return;
  const object_world* world = parent.world();
  const object_camera* camera = world != nullptr ? world->world_camera() : nullptr;
  if (camera == nullptr) return;
  const main_draw_backend& out = draw_backend();
  const int graph = sheet->cell(sheet_row, anim_frame);
  out.bright(bright_byte(bright, color_r), bright_byte(bright, color_g),
                      bright_byte(bright, color_b));

  const object_camera& cam = *camera;
  const float center_x = world->area_center_x();
  float ox;
  float oy;
  // A screen-fixed object ignores the camera position but still takes the shake offsets.
  if (screen_fixed != 0) {
    ox = center_x + cam.ofs_x;
    oy = 360.0f + cam.ofs_y;
  } else {
    ox = center_x - cam.X + cam.ofs_x;
    oy = 360.0f - cam.Y + cam.ofs_y;
  }
  const bool perspective = proj_mode == 1 || proj_mode == 2 || proj_mode == 3;
  const bool flip = flip_x != 0;

  switch (draw_kind) {
    case 0: {
      if (!perspective) {
        out.rotated(graph, flip, X + ox, Y + oy, SCALE, rot, alpha, blend_kind);
        break;
      }
      // Objects at or in front of the plane z = 1000, and a NaN Z, are not drawn in perspective.
      if (!(Z > 1000.0f)) break;
      const float k = depth_projection(Z).k;
      const float px = (X - cam.X + cam.ofs_x) * k;
      const float py = (Y - cam.Y + cam.ofs_y) * k;
      // Mode 1 scales the sprite by k, mode 2 moves it by k but keeps its size, and mode 3 draws
      // the wave raster.
      if (proj_mode == 1) {
        out.rotated(graph, flip, center_x + px, 360.0f + py, SCALE * k, rot, alpha,
                           blend_kind);
      } else if (proj_mode == 2) {
        out.rotated(graph, flip, center_x + px, 360.0f + py, SCALE, rot, alpha, blend_kind);
      } else {
        // Wave raster: one source row a line, shifted by two cosine waves; every line of
        // the tile goes out in one call.
        const float w = list_at(draw_x, 0);
        const float h = list_at(draw_y, 0);
        if (!(w > 0.0f) || !(h > 0.0f)) break;
        const float left = center_x + px - w * 0.5f;
        const float top = 360.0f + py - h * 0.5f;
        const wave_rows& rows = wave_rows_for(draw_x, draw_y);
        // A static, so its storage is reused each frame; the rects call has to finish with the
        // array before the next wave draw refills it.
        static std::vector<blend_rect> lines;
        lines.resize(rows.source.size());
        for (size_t i = 0; i < rows.source.size(); ++i) {
          const float fi = static_cast<float>(i);
          lines[i] = {left + rows.shift[i], top + fi, 0.0f, rows.source[i], w, 1.0f};
        }
        out.rects(graph, blend_kind, lines.data(), static_cast<int>(lines.size()), alpha);
      }
      break;
    }
    // Entries 2 and 3 trade places on the way to the quad draw.
    case 1: {
      if (draw_x.size() < 4 || draw_y.size() < 4) break;
      float cx[4];
      float cy[4];
      if (!perspective) {
        for (int i = 0; i < 4; ++i) {
          cx[i] = draw_x[static_cast<size_t>(i)] + ox;
          cy[i] = draw_y[static_cast<size_t>(i)] + oy;
        }
      } else {
        const float k = depth_projection(Z).k;
        for (int i = 0; i < 4; ++i) {
          cx[i] = center_x + (draw_x[static_cast<size_t>(i)] - cam.X + cam.ofs_x) * k;
          cy[i] = 360.0f + (draw_y[static_cast<size_t>(i)] - cam.Y + cam.ofs_y) * k;
        }
      }
      out.quad(graph, blend_kind, cx[0], cy[0], cx[1], cy[1], cx[3], cy[3], cx[2], cy[2],
                      alpha);
      break;
    }
    case 2: {
      if (draw_x.size() < 3 || draw_y.size() < 3) break;
      // In perspective modes the rectangle is placed from the screen centre with no depth factor
      // and no camera. Entries 1 and 2 give the source position and the size.
      const float x = perspective ? center_x + draw_x[0] : draw_x[0] + ox;
      const float y = perspective ? 360.0f + draw_y[0] : draw_y[0] + oy;
      out.rect(graph, blend_kind, x, y, draw_x[1], draw_y[1], draw_x[2], draw_y[2], alpha);
      break;
    }
    default:
      break;
  }
}

// --- camera -----------------------------------------------------------------------

void camera_shake(object_chr* camera, float strength, float strength2, int frames) {
  // Each value only grows, so a weaker or shorter shake during a running one keeps the stronger
  // settings.
  if (camera != nullptr) {
    camera->FF1 = std::max(camera->FF1, frames);
    camera->FT1 = std::max(camera->FT1, strength);
    camera->FT2 = std::max(camera->FT2, strength2);
  }
  rnd::rand();  // not used; keeps the play's random sequence as it has always been
}

// Only SPC 1 cameras act; SET puts the camera LIVE with no position, offset or shake.
void object_camera::update() {
  if (parent == nullptr) broken_link("カメラ 親ポインタなし");
  if (SPC != 1) return;
  if (STATE == SET) {
    STATE = LIVE;
    X = Y = ofs_x = ofs_y = 0.0f;
    FF1 = 0;
    FT1 = FT2 = 0.0f;
  } else if (STATE != LIVE) {
    return;
  }

  // FF1 counts shake frames down, and a value above 30 becomes 29. Example: FF1 = 1 and FT1 = 2
  // make FF1 0 and FT1 1.2, and the shake still runs this frame; on the next frame t is 0, which
  // clears FT1 and the offsets.
  const int t = FF1;
  bool decay = false;
  if (t > 30) {
    FF1 = 29;
  } else if (t <= 0) {
    FF1 = 0;
    FT1 = ofs_x = ofs_y = 0.0f;
    decay = true;
  } else {
    FF1 = t - 1;
    decay = FF1 == 0;
  }
  if (decay && FT1 > 0.0f) {
    FT1 = std::min(256.0f, std::max(0.0f, FT1 - 0.8f));
    if (FT1 < 0.2f) FT1 = ofs_x = ofs_y = 0.0f;
  }
  if (FT1 > 0.0f) {
    // One draw per shaking frame picks one of 1024 evenly spaced angles, giving an offset of
    // length FT1; frames without shake take no draw.
    const int r = rnd::rand() % 1024;
    const float a = static_cast<float>(2 * r) * pi_f / 1024.0f;
    ofs_x = fcos(a) * FT1;
    ofs_y = fsin(a) * FT1;
  }

  // Example: w = 1024 and p = 512 give 512 x 1152 / 1024 - 180 = 396, inside the limit of 768. A
  // zero width leaves X unchanged.
  const float p = parent.world()->followed_x();
  const float w = parent.world()->world_view_width();
  if (w != 0.0f) {
    X = clamp_f(-(w - 256.0f), p * (w + 128.0f) / w - p / w * 360.0f, w - 256.0f);
  }
  Y = 0.0f;
}
