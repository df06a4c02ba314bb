// Background strips, cloud layers and scenery pieces that ride on their stage script
// (target): they take its scroll, wrap around, and fade or end on its cues.
#include <climits>
#include <cstddef>

#include "core/math.h"
#include "core/object_classes.h"
#include "core/steering.h"
#include "objects/efx.h"
#include "objects/efx2.h"
#include "play_state/game_main.h"

using namespace efx2;

namespace {

using id = efx_sheet_id;
constexpr float SCENERY_KEEP_F = -1.0f;
constexpr int STAGE_ENDING = 99;
constexpr int NO_SIGNAL = INT_MIN;

constexpr efx_look scenery_looks[] = {
    {EFX_ST_03_BG_01, "EFX_ST_03_BG_01", id::keep, 0, EFX_KEEP, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
    {EFX_ST_03_BG_02, "EFX_ST_03_BG_02", id::keep, 0, 2, EFX_KEEP, SCENERY_KEEP_F, SCENERY_KEEP_F,
     0, 0},
    {EFX_ST_06_BG_01, "EFX_ST_06_BG_01", id::keep, 0, EFX_KEEP, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
    {EFX_ST_06_BG_02, "EFX_ST_06_BG_02", id::keep, 0, EFX_KEEP, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
    {EFX_ST_06_CLOUD_BG, "EFX_ST_06_CLOUD_BG", id::keep, 0, EFX_KEEP, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
    {EFX_ST_06_CLOUD_OBJ, "EFX_ST_06_CLOUD_OBJ", id::keep, 0, EFX_KEEP, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
    {EFX_ST_04_BOSS_WALL, "EFX_ST_04_BOSS_WALL", id::keep, 0, 1, EFX_KEEP, SCENERY_KEEP_F,
     SCENERY_KEEP_F, 0, 0},
};

// The creator's lists are padded so that the flags, tile size and target X always exist.
void pad_lists(object_main& o) {
  if (o.ilist2.size() < 4) o.ilist2.resize(4, 0);
  if (o.draw_y.size() < 2) o.draw_y.resize(2, 0.0f);
  if (o.draw_x.size() < 4) o.draw_x.resize(4, 0.0f);
}

int signal_of(const object_main& o) {
  const object_scene* s = o.target.scene();
  return s != nullptr ? s->scene_signal : NO_SIGNAL;
}

// The vertical wrap of a strip of n tiles of height h; `reach` is how far past the view
// a tile may go (2 h for strips, h / 2 for the cloud background).
void wrap_vertical(object_main& o, const object_chr& t, float reach) {
  const float h = o.draw_y[0];
  const float n = o.draw_y[1];
  if (t.YV > 0.0f && o.Y > (reach + 360.0f) * o.SCALE) {
    o.Y -= n * h * o.SCALE;
  } else if (t.YV < 0.0f && o.Y < (-reach - 360.0f) * o.SCALE) {
    o.Y += n * h * o.SCALE;
  }
}

// Strip wrap with its stop flag: once stopped, the strip scrolls out and ends.
void strip_wrap(object_main& o, const object_chr& t) {
  const float h = o.draw_y[0];
  if (o.ilist2[2] != 0) {
    if (t.YV > 0.0f && o.Y > 4.0f * h + 360.0f) o.set_object_state(DEATH);
    return;
  }
  wrap_vertical(o, t, 2.0f * h);
}

// FT8 is the depth range behind the screen plane that the piece cycles through.
void depth_wrap(object_main& o) {
  if (o.ZV > 0.0f && o.Z > screen_depth + o.FT8) {
    o.Z = o.Z - o.FT8 - 200.0f;
  } else if (o.ZV < 0.0f && o.Z < screen_depth - 200.0f) {
    o.Z += o.FT8;
  }
}

// Phase 0 counts until the stage ends or gives the piece's cue; phase 99 fades it out.
void end_phase(object_main& o, const object_chr& t, float fade, bool sink) {
  if (o.MODE == 0) {
    o.CNT += 1;
    if (t.MODE == STAGE_ENDING || signal_of(o) == o.ilist2[3]) {
      o.MODE = STAGE_ENDING;
      o.CNT = 0;
    }
  }
  if (o.MODE == STAGE_ENDING) {
    o.CNT += 1;
    o.alpha -= fade;
    if (sink) o.Z += 0.001f;
    if (o.alpha < 0.0f) o.set_object_state(DEATH);
  }
}

// Every piece: set-up, then its step while the stage script lives.
template <void (*step)(object_main&, const object_chr&)>
void scenery(object_main& o) {
  if (efx_set_up(o)) pad_lists(o);
  if (o.STATE == LIVE) {
    if (efx_link_gone(o.target)) {
      o.set_object_state(DEATH);
    } else {
      step(o, *o.target.get());
    }
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

void bg_03_01(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  strip_wrap(o, t);
  depth_wrap(o);
  o.YV = t.FT1;
  o.ZV = t.ZV;
  o.Y += o.YV;
  o.Z += o.ZV;
  if (o.FT8 != o.FT7) depth_fade_alpha(o, o.FT7, o.FT8);
  if (signal_of(o) == 20) o.ilist2[2] = 1;
  end_phase(o, t, 0.02f, true);
}

void bg_03_02(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  strip_wrap(o, t);
  o.YV = t.YV;
  o.Y += o.YV;
  end_phase(o, t, 0.01f, false);
}

void bg_06_01(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  strip_wrap(o, t);
  if (o.FF1 == 0 || o.FF1 == 2) depth_wrap(o);
  if (o.FF1 != 0 && o.ZV > 0.0f && o.Z > screen_depth + o.FT8) o.set_object_state(DEATH);
  const int sig = signal_of(o);
  if (sig == 32 && o.FF1 == 0) o.FF1 = 1;
  o.YV = t.FT1;
  o.ZV = t.ZV;
  o.X += clamp_f(-o.draw_x[3], o.draw_x[2] - o.X, o.draw_x[3]);
  o.Y += o.YV;
  o.Z += o.ZV;
  if (o.FT8 != 0.0f) o.bright = clamp_f(o.FT7, 1.0f - (o.Z - screen_depth) / o.FT8, 1.0f);
  if (sig != NO_SIGNAL && sig == o.ilist2[3] + 20 && o.ilist2[2] == 0) o.ilist2[2] = 1;
  end_phase(o, t, 0.02f, true);
}

void bg_06_02(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  o.YV = t.YV;
  o.Y += o.YV;
  if (o.MODE == 0) o.CNT += 1;
  if (signal_of(o) == o.ilist2[3]) o.set_object_state(DEATH);
}

// Fades in over FT6 frames, and out over as many once the stage ends or cues it.
void cloud_bg(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  wrap_vertical(o, t, o.draw_y[0] / 2.0f);
  o.YV = t.YV;
  o.ZV = t.ZV;
  o.Y += o.YV;
  o.Z += o.ZV;
  if (o.MODE != 0) return;
  o.CNT += 1;
  const float step = o.FT6 > 0.0f ? 1.0f / o.FT6 : 1.0f;
  if (o.FF1 == 0) {
    o.alpha = clamp_f(0.0f, o.alpha + step, 1.0f);
    if (t.MODE == STAGE_ENDING || signal_of(o) == o.ilist2[3]) o.FF1 = 1;
  }
  if (o.FF1 == 1) {
    o.alpha -= step;
    if (o.alpha < 0.0f) o.set_object_state(DEATH);
  }
}

void cloud_obj(object_main& o, const object_chr& t) {
  o.YV = t.YV;
  o.ZV = t.ZV;
  o.Y += o.YV + o.FT1;
  o.Z += o.ZV;
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.Y > 1384.0f) o.set_object_state(DEATH);
  }
}

void boss_wall(object_main& o, const object_chr& t) {
  o.rot = o.ANGLE;
  o.YV = t.YV;
  o.Y += o.YV;
  if (t.tail5 != 0.0f) depth_fade_alpha(o, 0.0f, 1.5f * t.tail5);
  if (o.MODE == 0) {
    o.CNT += 1;
    if (t.MODE == STAGE_ENDING) o.set_object_state(DEATH);
  }
}

}  // namespace

void register_efx2_scenery() {
  register_efx(scenery_looks[0], scenery<bg_03_01>);
  register_efx(scenery_looks[1], scenery<bg_03_02>);
  register_efx(scenery_looks[2], scenery<bg_06_01>);
  register_efx(scenery_looks[3], scenery<bg_06_02>);
  register_efx(scenery_looks[4], scenery<cloud_bg>);
  register_efx(scenery_looks[5], scenery<cloud_obj>);
  register_efx(scenery_looks[6], scenery<boss_wall>);
}
