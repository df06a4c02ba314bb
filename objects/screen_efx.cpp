#include "objects/screen_efx.h"

#include <algorithm>
#include <vector>

#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "play_state/hits.h"
#include "core/math.h"
#include "core/sprite_sheet.h"
#include "objects/hud.h"
#include "play_state/game_main.h"
#include "platform/graphics.h"

namespace {

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 720;
constexpr int DISTORTION_FRAMES_MAX = 60;

int targets[2] = {0, 0};
int targets_made = 0;

// Draws into `target` with `fn`, then gives the drawing target back.
template <class F>
void draw_into(int target, F fn) {
  const int previous = pf::draw_screen();
  pf::set_draw_screen(target);
  pf::clear_draw_screen();
  fn();
  pf::set_draw_screen(previous);
}

}  // namespace

int hud_screen_target(hud_target which) {
  int& t = targets[which == hud_target::distortion ? 0 : 1];
  if (t != 0 && pf::graph_valid(t)) return t;
  t = pf::make_screen(SCREEN_W, SCREEN_H, true);
  if (t != 0) targets_made += 1;
  return t;
}

int hud_screen_targets_made() { return targets_made; }

// ---- HUD_SCREEN_EFX ----

void screen_efx_step(object_hud& o) {
  if (hud_detail::common_setup(o, "HUD_SCREEN_EFX")) {
    o.Z = depth::HUD_SCREEN_EFX;
    o.X = 0.0f;
    o.Y = 360.0f;
    o.FT1 = 0.7f;
    o.blend_kind = 0;
    o.FF1 = std::min(o.FF1, DISTORTION_FRAMES_MAX);
  }
  if (o.STATE == DEATH) {
    o.set_object_state(GRAVE);
    return;
  }
  if (o.STATE != LIVE || o.MODE != 0) return;
  o.CNT += 1;
  o.X = o.ofs_x;
  o.Y = o.ofs_y;
  o.SCALE *= 1.01f;
  if (o.CNT > o.FF1) o.FT1 -= 0.1f;
  if (o.FT1 < 0.01f) o.set_object_state(DEATH);
}

// The last drawn frame is copied and laid over the screen here, in the draw: the screen
// capture exists only in drawn frames, and the play must not depend on whether they are.
void draw_screen_efx(object_hud& o) {
  if (o.parent == nullptr || !o.parent->camera.built()) return;
  if (o.STATE != LIVE || o.MODE != 0) return;
  // The last drawn frame, with a marker at the centre of the play area.
  const int capture = o.parent->screen_capture;
  if (capture <= 0 || !pf::graph_valid(capture)) return;
  const int target = hud_screen_target(hud_target::distortion);
  if (target == 0) return;
  const int left = o.owner != nullptr ? o.owner->area_left : 280;
  draw_into(target, [&] {
    blend_draw_rotated(capture, o.flip_x != 0, 640.0f, 360.0f, 1.0f, o.rot, 1.0f, o.blend_kind);
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::draw_box(639 - left, 359, 641 - left, 361, pf::get_color(255, 0, 255), true);
  });
  const object_camera& cam = o.parent->cam();
  const float px = o.parent->area_center_x() + o.X - cam.X + cam.ofs_x;
  const float py = 360.0f + o.Y - cam.Y + cam.ofs_y;
  const float grow = o.SCALE - 1.0f;
  blend_draw_rotated(target, false, 640.0f + grow * (640.0f - px), 360.0f + grow * (360.0f - py),
                     o.SCALE, 0.0f, 0.9f * o.FT1, o.blend_kind);
}

// ---- HUD_SHADOW ----

void shadow_step(object_hud& o) {
  if (hud_detail::common_setup(o, "HUD_SHADOW")) {
    o.plist2.assign(SHADOW_SLOTS, work_value());
    o.blend_kind = 0;
    o.alpha = 0.5f;
    o.rot = 0.0f;
    o.SCALE = 1.0f;
  }
  if (o.STATE != LIVE) return;
  o.CNT += 1;
  const object_chr* ground = o.target.get();
  if (ground == nullptr || ground->STATE == DEATH || ground->STATE == GRAVE) {
    o.target.clear();
  } else {
    // The ground layer's depth is where the shadows fall.
    o.Z = ground->Z;
  }
  // Casters that are gone give up their slots.
  for (work_value& entry : o.plist2) {
    if (!entry.is_link() || entry.link.raw() == nullptr) continue;
    const object_chr* c = entry.link.get();
    if (c == nullptr || c->STATE == DEATH || c->STATE == GRAVE) entry = work_value();
  }
}

// The draw only reads the play: the update keeps the depth and the caster slots.
void draw_shadow(object_hud& o) {
  game_main* play = o.parent;
  const object_chr* ground = o.target.get();
  if (play == nullptr || ground == nullptr || !play->camera.built()) return;
  if (!(o.Z < screen_depth + 10000.0f) || play->screen_efx_on != 1) return;
  const int target = hud_screen_target(hud_target::shadows);
  if (target == 0) return;  // no shadows this frame
  const float g = ground->Z;
  const object_camera& cam = play->cam();
  const float center_x = play->area_center_x();
  const float k = depth_projection(g).k;
  // The casters first: with none there is nothing to clear, fill and lay over the screen.
  struct caster {
    int graph;
    bool flip;
    float x, y, scale, rot;
  };
  static std::vector<caster> casters;
  casters.clear();
  for (const work_value& entry : o.plist2) {
    if (!entry.is_link() || entry.link.raw() == nullptr) continue;
    const object_chr* s = entry.link.get();
    if (s == nullptr || s->STATE == DEATH || s->STATE == GRAVE) continue;
    if (s->STATE != LIVE || !(s->Z < g) || s->sheet == nullptr || s->sheet_row < 0 ||
        s->anim_frame < 0 || !(g > 1000.0f))
      continue;
    const float dz = g - s->Z;
    const float sx = center_x + (s->X + 0.1f * dz - cam.X + cam.ofs_x) * k;
    const float sy = 360.0f + (s->Y + 0.4f * dz - cam.Y + cam.ofs_y) * k;
    casters.push_back({s->sheet->cell(s->sheet_row, s->anim_frame), s->flip_x != 0, sx, sy,
                       k * s->SCALE, s->rot});
  }
  if (casters.empty()) {
    // Leave the drawing state as the layer's draw would have left it.
    pf::set_draw_bright(255, 255, 255);
    pf::set_draw_screen(pf::draw_screen());
    set_blend_kind(o.blend_kind, 0.5f);
    return;
  }
  draw_into(target, [&] {
    pf::set_draw_bright(0, 0, 1);
    for (const caster& c : casters)
      blend_draw_rotated(c.graph, c.flip, c.x, c.y, c.scale, c.rot, 1.0f, BLEND_ALPHA);
    pf::set_draw_bright(255, 255, 255);
  });
  blend_draw_rotated(target, false, 640.0f, 360.0f, o.SCALE, o.rot, 0.5f, o.blend_kind);
}
