// Elements that come and go during a play: enemy gauges, achievement notices, the gate,
// the time-attack countdown and the tutorial counter.
#include <algorithm>
#include <cstdio>

#include "core/bitmap_font.h"
#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "objects/efx.h"
#include "objects/hud.h"
#include "play_state/game_main.h"
#include "platform/graphics.h"

using namespace hud_detail;

namespace {

constexpr int SE_METAL_02_PLAY = 67;
// EFX kind of the white-out made when the countdown's blast takes the player.
constexpr int EFX_WHITE_OUT = 157;
constexpr float BOSS_BAR = 480.0f;

// Null when the play has no built camera.
object_chr* gauge_camera_of(const object_hud& o) {
  return (o.parent != nullptr && o.parent->camera.built()) ? &o.parent->cam() : nullptr;
}

// An enemy counts as gone once it is missing, in DEATH or in GRAVE, so its gauge ends as soon as
// it starts dying.
bool gone(const object_main* e) {
  return e == nullptr || e->STATE == DEATH || e->STATE == GRAVE;
}

// ---- HUD_GATE ----

// Sparks of a door's impact: `rows` rows of `per_row` pieces, each row with one random
// turn; `place` gives the row's point.
template <class F>
void impact_sparks(object_hud& o, int rows, int per_row, F place) {
  // Needs o.parent; gate_step checks it before any impact.
  game_main& play = *o.parent;
  for (int r = 0; r < rows; ++r) {
    // One random turn, in 1024 steps of a full circle, rotates the whole row's ring.
    const float turn = static_cast<float>(rnd::rand() % 1024) * 2.0f * pi_f / 1024.0f;
    float x = 0.0f;
    float y = 0.0f;
    place(r, x, y);
    for (int k = 0; k < per_row; ++k) {
      object_main* s = play.create_main(EFX, EFX_SPARK_ABSOLUTE);
      if (s == nullptr) continue;
      s->X = x;
      s->Y = y;
      s->Z = o.Z - 0.3f;
      // A row's pieces are spread evenly round the circle; for example, 6 per row sit 60 degrees
      // apart.
      s->ANGLE = 2.0f * pi_f * static_cast<float>(k) / static_cast<float>(per_row) + turn;
      s->SPEED = static_cast<float>(rnd::rand() % 160) * 0.1f + 16.0f;
      // The drift velocity comes from the gate element's own ANGLE and SPEED, not the spark's.
      s->XV = fcos(o.ANGLE) * o.SPEED;
      s->YV = fsin(o.ANGLE) * o.SPEED;
      s->SCALE = 1.0f;
      s->anim_frame = rnd::rand() % 4;
      s->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
    }
  }
}

// Every door impact shakes the camera the same way; only the sound's factor differs.
void impact(object_hud& o, float factor) {
  camera_shake(gauge_camera_of(o), 4.0f, 16.0f, 8);
  hud_sound(*o.parent, SE_METAL_02_PLAY, factor);
}

// ---- HUD_TIMER ----

// One explosion piece rising from the bottom of the screen.
void timer_piece(object_hud& o, int k, bool shell, float speed_base, float scale_base) {
  game_main& play = *o.parent;
  object_main* p = play.create_main(EFX, shell ? EFX_EXP_SHELL : EFX_EXP_FIRE);
  if (p == nullptr) return;
  p->proj_mode = 1;
  // The angle is 1.5 pi, pointing up the screen, give or take 0.15 radians.
  p->ANGLE = 1.5f * pi_f + static_cast<float>(rnd::rand() % 31 - 15) * 0.01f;
  p->SPEED = shell ? static_cast<float>(rnd::rand() % 20 + 20)
                   : speed_base + static_cast<float>(rnd::rand() % 30);
  p->XV = fcos(o.ANGLE) * o.SPEED;
  p->YV = fsin(o.ANGLE) * o.SPEED;
  // X is spread over -360..359, starting below the screen at Y 488.
  p->X = static_cast<float>(rnd::rand() % 720 - 360);
  p->Y = 488.0f;
  // A small offset from the object's ID keeps pieces made in the same frame at different depths.
  const float jitter = static_cast<float>(p->ID % 64) * 0.001f;
  p->Z = shell ? jitter + screen_depth - 64.0f + static_cast<float>(rnd::rand() % 128)
               : jitter + screen_depth - 16.0f + static_cast<float>(rnd::rand() % 256);
  p->SCALE = shell ? static_cast<float>(rnd::rand() % 10) * 0.1f + 1.0f
                   : static_cast<float>(rnd::rand() % 20) * 0.1f + scale_base;
  // Every third fire piece (k % 3 == 1) gets blend_kind 1.
  if (!shell && k % 3 == 1) p->blend_kind = 1;
  if (shell) {
    p->target = o.target;
    p->main_aux16 = 2;
  }
}

}  // namespace

namespace hud_detail {

void boss_step(object_hud& o) {
  // At setup the quad's four corners all start at x 0, 16 pixels above and below its middle.
  if (common_setup(o, "HUD_BOSS_GAUGE")) {
    o.FF1 = o.FF2 = 0;
    o.alpha = 1.0f;
    o.blend_kind = 0;
    o.Z = depth::HUD_BOSS_GAUGE;
    o.draw_x.assign({0.0f, 0.0f, 0.0f, 0.0f});
    o.draw_y.assign({-16.0f, -16.0f, 16.0f, 16.0f});
  }
  if (o.STATE != LIVE || o.draw_x.size() < 4) return;
  o.CNT += 1;
  // MODE 0 opens the frame: the sides move apart at a speed FT1 that grows by 0.2 a frame. After
  // about 50 frames the left corner passes 256 and the corners snap to ±256.
  if (o.MODE == 0) {
    o.FT1 += 0.2f;
    o.draw_x[0] -= o.FT1;
    o.draw_x[2] -= o.FT1;
    o.draw_x[1] += o.FT1;
    o.draw_x[3] += o.FT1;
    if (fabs_f(o.draw_x[0]) > 256.0f) {
      o.draw_x.assign({-256.0f, 256.0f, -256.0f, 256.0f});
      o.MODE = 1;
      o.FT1 = 0.0f;
    }
  }
  if (o.MODE == 1) {
    const object_main* boss = o.gauge_enemy.main();
    if (boss != nullptr) {
      // FF1 is the boss's hp on the 480 scale. FF2 chases it, falling at most 4 and rising at most
      // 8 a frame. Example: FF2 300 and FF1 200 give 296 next frame.
      o.FF1 = clamp_int(0, scaled(boss->hp, 480, boss->hp_max), 480);
      o.FF2 += clamp_int(-4, o.FF1 - o.FF2, 8);
    }
    // When the boss is gone, the shown bar empties and MODE 2 closes the frame.
    if (gone(boss)) {
      o.MODE = 2;
      o.FT1 = 0.0f;
      o.FF2 = 0;
    }
  }
  if (o.MODE == 2) {
    o.FT1 += 0.2f;
    o.draw_x[0] += o.FT1;
    o.draw_x[2] += o.FT1;
    o.draw_x[1] -= o.FT1;
    o.draw_x[3] -= o.FT1;
    // The left corner moves back from -256; once it passes x 1 the gauge goes to GRAVE, and
    // update_hud frees it.
    if (o.draw_x[0] > 1.0f) o.set_object_state(GRAVE);
  }
}

void draw_boss_gauge(object_hud& o) {
  if (o.parent == nullptr || o.draw_x.size() < 4 || o.draw_y.size() < 4) return;
  const sprite_sheet* g = o.parent->gauge_sheet;
  const float x0 = o.parent->area_center_x();
  float cx[4];
  float cy[4];
  for (int k = 0; k < 4; ++k) {
    cx[k] = x0 + o.draw_x[static_cast<size_t>(k)];
    // The corners are placed about the play area's centre, with y moved down 16 so they span 0 to
    // 32.
    cy[k] = o.draw_y[static_cast<size_t>(k)] + 16.0f;
  }
  // Corners are kept top-left, top-right, bottom-left, bottom-right.
  blend_draw_quad(cell(g, 8, 2), BLEND_ALPHA, cx[0], cy[0], cx[1], cy[1], cx[3], cy[3], cx[2],
                  cy[2], 0.5f);
  // The bar starts 240 left of centre and is FF2 pixels long; its blend kind switches every 2
  // frames.
  blend_draw_stretched(cell(g, 8, 1), (o.CNT / 2) % 2, x0 - 240.0f, 8.0f,
                       x0 - 240.0f + static_cast<float>(o.FF2), 24.0f, o.alpha);
  blend_draw_quad(cell(g, 8, 0), BLEND_ALPHA, cx[0], cy[0], cx[1], cy[1], cx[3], cy[3], cx[2],
                  cy[2], o.alpha);
}

void zako_step(object_hud& o) {
  object_main* e = o.gauge_enemy.main();
  if (common_setup(o, "HUD_ZAKO_GAUGE")) {
    // The gauge starts invisible at the enemy's position.
    o.alpha = 0.0f;
    if (e != nullptr) {
      o.X = o.ofs_x = e->X;
      o.Y = o.ofs_y = e->Y;
    }
  }
  // DEATH fades the gauge by 0.1 a frame and sends it to GRAVE within about ten frames.
  if (o.STATE == DEATH) {
    o.alpha -= 0.1f;
    if (o.alpha < 0.1f) o.set_object_state(GRAVE);
    return;
  }
  if (o.STATE != LIVE) return;
  if (gone(e)) {
    o.set_object_state(DEATH);
    return;
  }
  o.FF3 = e->hp;
  o.FF4 = e->hp_max;
  // FF1 is hp on a 128-pixel scale; FF2 is the drawn width, limited to 0..1024.
  o.FF1 = scaled(e->hp, 128, e->hp_max);
  o.FF2 = clamp_int(0, o.FF1, 1024);
  // Any enemy flash keeps the gauge showing for 120 frames, fading in by 0.1 a frame; after that
  // it fades out by 0.01 a frame.
  if (e->flash >= 1) o.FF5 = 120;
  if (o.FF5 > 0) {
    o.FF5 -= 1;
    o.alpha = std::min(o.alpha + 0.1f, 1.0f);
  } else {
    o.alpha = std::max(o.alpha - 0.01f, 0.0f);
    // Once fully faded, the gauge jumps to below the enemy, so it next appears from there instead
    // of from where it was.
    if (o.alpha < 0.01f) {
      o.X = e->X;
      o.Y = e->Y + 2.25f * e->hit_r;
    }
  }
  o.ofs_x = e->X + 1.5f * e->hit_r;
  o.ofs_y = e->Y + 1.2f * e->hit_r;
  // The gauge glides toward a point down and to the right of the enemy, moving at most 8 pixels a
  // frame.
  o.SPEED = std::min(distance(o.X, o.Y, o.ofs_x, o.ofs_y), 8.0f);
  const float a = angle_to(o.X, o.Y, o.ofs_x, o.ofs_y);
  o.XV = fcos(a) * o.SPEED;
  o.YV = fsin(a) * o.SPEED;
  o.X += o.XV;
  o.Y += o.YV;
  o.Z = e->Z - 8.0f;
}

void draw_zako_gauge(object_hud& o) {
  if (o.parent == nullptr || !o.parent->camera.built()) return;
  const object_camera& cam = o.parent->cam();
  // Projected with the depth scale at its Z, relative to the camera and its shake, about the area
  // centre and y 360.
  const float k = depth_projection(o.Z).k;
  const float sx = o.parent->area_center_x() + (o.X - cam.X + cam.ofs_x) * k;
  const float sy = 360.0f + (o.Y - cam.Y + cam.ofs_y) * k;
  const sprite_sheet* g = o.parent->gauge_sheet;
  blend_draw_rotated(cell(g, 4, 0), false, sx, sy, 1.0f, 0.0f, o.alpha, BLEND_ALPHA);
  // q is hp on 0..256; red stays full up to q 191, and green rises from q 64. Example: half hp
  // gives q 128 and brightness (255, 128, 0).
  const int q = scaled(o.FF3, 256, o.FF4);
  pf::set_draw_bright(clamp_int(0, (255 - q) * 4, 255), clamp_int(0, 2 * q - 128, 255), 0);
  // The bar starts 64 left of the gauge, so full hp (FF2 128) spans it evenly.
  blend_draw_stretched(cell(g, 4, 1), BLEND_ALPHA, sx - 64.0f, sy - 2.0f,
                       sx - 64.0f + static_cast<float>(o.FF2), sy + 2.0f, o.alpha);
  pf::set_draw_bright(255, 255, 255);
}

void result_step(object_hud& o) {
  if (common_setup(o, "HUD_RESULT")) {
    o.X = 1536.0f;
    // The creator's CNT serves both as the row offset (0.4 pixels per count) and as the MODE 0
    // delay counted down below.
    o.Y = 24.0f + 0.4f * static_cast<float>(o.CNT);
    o.Z = depth::RESULT;
    o.FT1 = 0.0f;
  }
  // DEATH fades the notice by 0.02 a frame until it goes to GRAVE.
  if (o.STATE == DEATH) {
    o.alpha -= 0.02f;
    if (o.alpha < 0.05f) o.set_object_state(GRAVE);
    return;
  }
  if (o.STATE != LIVE) return;
  if (o.MODE == 0) {
    o.CNT -= 1;
    if (o.CNT < 0) {
      o.CNT = 0;
      o.MODE = 1;
      // The result sound plays only when the owner's menu sounds include it.
      if (o.owner != nullptr && o.owner->menu_sounds.size() > SE_RESULT)
        play_se(o.owner->menu_sounds[SE_RESULT], 1.0f);
    }
  }
  if (o.MODE == 1) {
    // MODE 1 fades the notice in and speeds it leftward by 2 a frame until it passes x 1024.
    o.alpha = std::min(o.alpha + 0.02f, 1.0f);
    o.XV -= 2.0f;
    o.Z += 0.01f;
    if (o.X < 1024.0f) {
      o.MODE = 2;
      o.CNT = 0;
    }
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    const float d = 1024.0f - o.X;
    const float s = fabs_f(d) < 0.000001f ? 0.0f : (d > 0.0f ? 1.0f : -1.0f);
    // XV is pushed 4 toward x 1024 each frame and clamped to ±4, which settles it there. MODE 3
    // starts once it is close and slow, or after 121 frames at most.
    o.XV = clamp_f(-4.0f, o.XV + 4.0f * s, 4.0f);
    o.Z += 0.01f;
    if ((fabs_f(d) < 2.0f && fabs_f(o.XV) < 2.0f) || o.CNT >= 121) {
      o.MODE = 3;
      o.CNT = 0;
      o.XV = 0.0f;
    }
  }
  if (o.MODE == 3) {
    o.CNT += 1;
    o.Z += 0.01f;
    // The notice holds for 180 frames, then fades by 0.002 a frame and speeds off leftward. It
    // enters DEATH when nearly clear or past x -256.
    if (o.CNT > 180) {
      o.alpha = std::max(o.alpha - 0.002f, 0.0f);
      o.XV -= 2.0f;
    }
    if (o.alpha < 0.1f || o.X < -256.0f) o.set_object_state(DEATH);
  }
  // This is the single position step for every mode, taken after the mode logic.
  o.X += o.XV;
}

void draw_result(object_hud& o) {
  // Not drawn before setup; anim_frame picks the owner's label, and an index out of range draws
  // nothing.
  if (o.owner == nullptr || o.STATE == SET) return;
  const std::vector<int>& labels = o.owner->result_labels;
  if (o.anim_frame < 0 || o.anim_frame >= static_cast<int>(labels.size())) return;
  blend_draw_rotated(labels[static_cast<size_t>(o.anim_frame)], false, o.X, o.Y, o.SCALE, 0.0f,
                     o.alpha, BLEND_ALPHA);
}

void gate_step(object_hud& o) {
  if (o.STATE == SET) {
    common_setup(o, "HUD_GATE");
    // SPEED is reused as the doors' acceleration, not as a speed.
    o.SPEED = 0.5f;  // the doors' acceleration
  }
  if (o.STATE != LIVE || o.parent == nullptr) return;
  game_main& play = *o.parent;
  o.CNT += 1;
  if (o.MODE == 10) {
    // FF3 records whether the last move was closing (1) or opening (0). Each hud_hold change
    // therefore starts one move: 1 closes the gate, 0 opens it.
    if (o.FF3 == 1 && play.hud_hold == 0) {
      o.MODE = 1;
      o.CNT = 0;
      o.XV = o.YV = 0.0f;
      o.FF3 = 0;
    } else if (o.FF3 == 0 && play.hud_hold == 1) {
      o.MODE = 0;
      o.CNT = 0;
      o.XV = o.YV = 0.0f;
      o.FF3 = 1;
    }
  }
  if (o.MODE == 0) {
    // While closing, the top and bottom doors accelerate at once and the side doors only after 20
    // frames, with both speeds clamped to ±64.
    o.YV = clamp_f(-64.0f, o.YV - o.SPEED, 64.0f);
    if (o.CNT > 20) o.XV = clamp_f(-64.0f, o.XV - o.SPEED, 64.0f);
    // Each pair's first arrival shakes the camera, sounds and throws sparks once, with FF1
    // flagging the side doors and FF2 the top and bottom. The side sparks run in 12 rows starting
    // at y -340, about 57 pixels apart.
    if (o.X < 1.0f && o.FF1 == 0) {
      o.FF1 = 1;
      impact(o, 1.0f);
      impact_sparks(o, 12, 6, [&](int r, float& x, float& y) {
        x = o.X;
        y = static_cast<float>((r - 6) * 680) / 12.0f;
      });
    }
    if (o.Y < 1.0f && o.FF2 == 0) {
      o.FF2 = 1;
      impact(o, 0.9f);
      impact_sparks(o, 6, 5, [&](int r, float& x, float& y) {
        x = static_cast<float>((r - 3) * 500) / 6.0f;
        y = o.Y;
      });
    }
    // When both pairs are shut, they snap to 0, clear their flags and wait again.
    if (o.X < 1.0f && o.Y < 1.0f) {
      o.X = o.Y = 0.0f;
      o.MODE = 10;
      o.XV = o.YV = 0.0f;
      o.FF1 = o.FF2 = 0;
    }
  } else if (o.MODE == 1) {
    // Opening mirrors closing but throws no sparks.
    o.XV = clamp_f(-64.0f, o.XV + o.SPEED, 64.0f);
    if (o.CNT > 20) o.YV = clamp_f(-64.0f, o.YV + o.SPEED, 64.0f);
    if (o.X > 383.0f && o.FF1 == 0) {
      o.FF1 = 1;
      impact(o, 0.9f);
    }
    if (o.Y > 383.0f && o.FF2 == 0) {
      o.FF2 = 1;
      impact(o, 0.8f);
    }
    if (o.X > 383.0f && o.Y > 383.0f) {
      o.X = o.Y = 384.0f;
      o.MODE = 10;
      o.XV = o.YV = 0.0f;
      o.FF1 = o.FF2 = 0;
    }
  }
  // The clamp stops the doors at 0 and 384, inside the 1 and 383 thresholds, so both end
  // conditions are reached.
  o.X = clamp_f(0.0f, o.X + o.XV, 384.0f);
  o.Y = clamp_f(0.0f, o.Y + o.YV, 384.0f);
}

void draw_gate(object_hud& o) {
  if (o.parent == nullptr) return;
  // The gate takes the shake axes swapped.
  const float cx = 640.0f + shake_y(o);
  const float cy = 360.0f + shake_x(o);
  const sprite_sheet* top = o.parent->ui_sheets[5];
  const sprite_sheet* side = o.parent->ui_sheets[4];
  // Each pair is drawn only until it is fully open.
  if (o.Y < 383.0f) {
    blend_draw_rotated(cell(top, 0, 0), false, cx, cy - o.Y - 224.0f, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
    blend_draw_rotated(cell(top, 1, 0), false, cx, cy + o.Y + 224.0f, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
  }
  if (o.X < 383.0f) {
    blend_draw_rotated(cell(side, 0, 0), false, cx - o.X - 256.0f, cy, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
    blend_draw_rotated(cell(side, 1, 0), false, cx + o.X + 256.0f, cy, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
  }
}

void timer_step(object_hud& o) {
  if (common_setup(o, "HUD_TIMER")) o.Z = depth::HUD_TIMER;
  // DEATH passes straight to GRAVE on the next update.
  if (o.STATE == DEATH) {
    o.set_object_state(GRAVE);
    return;
  }
  if (o.STATE != LIVE || o.parent == nullptr) return;
  game_main& play = *o.parent;
  object_chr* script = o.target.get();
  if (o.MODE == 0) {
    o.FF1 -= 1;
    // FF2 is seconds and FF3 hundredths. Example: FF1 1799 gives 29 and 59 * 100 / 60 = 98.
    o.FF2 = o.FF1 / 60;
    o.FF3 = (o.FF1 % 60) * 100 / 60;
    if (o.FF1 < 1) {
      o.MODE = 1;
      o.CNT = 0;
    }
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    // The blast follows a fixed timeline: a light at frame 20 and a sonic at 50; fire pieces every
    // 3 frames until 229; shells every 4 until 169; camera shakes every 10 frames after 50,
    // stronger from 110.
    const int t = o.CNT;
    if (t == 20) {
      if (object_main* e = create_efx_at(&play, EFX_ST_06_LIGHT, 0.0f, 360.0f, screen_depth - 256.0f)) {
        e->link = &o;
        e->FT1 = 640.0f;
      }
    }
    if (t == 50) {
      if (object_main* e = create_efx_at(&play, EFX_ST_06_SONIC, 0.0f, 872.0f, screen_depth - 64.0f))
        e->link = &o;
    }
    if (t > 50 && t < 230 && t % 3 == 0)
      for (int k = 0; k < 8; ++k) timer_piece(o, k, false, 40.0f, 1.0f);
    if (t > 50 && t < 170 && t % 4 == 0)
      for (int k = 0; k < 8; ++k) timer_piece(o, k, true, 0.0f, 1.0f);
    if (t > 50 && t % 10 == 0)
      camera_shake(gauge_camera_of(o), t >= 110 ? 32.0f : 16.0f, 32.0f, 120);
    // At frame 80, unless the script has reached MODE 4, the player enters DEATH and the owner's
    // ending_reached becomes 2. A white-out with FT1 1/240 starts from alpha 0.
    if (t == 80 && script != nullptr && script->MODE < 4) {
      if (play.player != nullptr) play.player->set_object_state(DEATH);
      if (o.owner != nullptr) o.owner->ending_reached = 2;
      if (object_main* w = play.create_main(EFX, EFX_WHITE_OUT)) {
        w->STATE = SET;
        w->alpha = 0.0f;
        w->FT1 = 1.0f / 240.0f;
      }
    }
    if (t > 260) {
      o.MODE = 2;
      o.CNT = 0;
    }
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    if (o.CNT % 30 == 0) {
      camera_shake(gauge_camera_of(o), 12.0f, 16.0f, 60);
      // Every 30 frames 16 more pieces rise, their speed base following the script's YV plus 10,
      // for 720 frames.
      const float base = (script != nullptr ? script->YV : 0.0f) + 10.0f;
      for (int k = 0; k < 16; ++k) timer_piece(o, k, false, base, 1.5f);
    }
    if (o.CNT > 720) {
      o.MODE = 3;
      o.CNT = 0;
    }
  }
  if (o.MODE == 3) {
    o.CNT += 1;
    // Lighter shakes every 30 frames, then DEATH after 240.
    if (o.CNT % 30 == 0) camera_shake(gauge_camera_of(o), 6.0f, 16.0f, 20);
    if (o.CNT > 240) o.set_object_state(DEATH);
  }
}

void draw_timer(object_hud& o) {
  // The countdown shows while counting and during the first 119 frames of the blast.
  if (o.STATE != LIVE || !(o.MODE == 0 || (o.MODE == 1 && o.CNT < 120))) return;
  // t maps the frames left onto 0..255 of 1800, and the colour runs from green to red. Example: t
  // 128 gives (254, 194, 0), while a full count gives pure green. Counts above 1800 are clamped.
  const int t = scaled(o.FF1, 255, 1800);
  pf::set_draw_bright(clamp_int(0, 510 - 2 * t, 256), clamp_int(0, 2 * t - 62, 256), 0);
  char line[32];
  std::snprintf(line, sizeof line, "%02d:%02d", o.FF2, o.FF3);
  draw_bitmap_text_scaled(320, 592, 1.0f, line, 1.0f, cells::FONT_DIGIT, BLEND_ALPHA);
  pf::set_draw_bright(255, 255, 255);
}

void tutorial_step(object_hud& o) {
  object_chr* scene = o.target.get();
  if (common_setup(o, "HUD_TUTORIAL_NUM")) {
    o.alpha = 1.0f;
    if (scene != nullptr) {
      o.MODE = scene->MODE;
      // The scene's MODE and FF1 are copied at setup to detect when the lesson step changes.
      o.FF1 = scene->FF1;
    }
  }
  if (o.STATE == DEATH) {
    o.set_object_state(GRAVE);
    return;
  }
  if (o.STATE != LIVE) return;
  o.CNT += 1;
  // A missing scene, or any change in its MODE or FF1, ends the counter, so it lasts one lesson
  // step.
  if (scene == nullptr || scene->MODE != o.MODE || scene->FF1 != o.FF1) {
    // CNT and MODE go with the state change; the copies are not needed any more.
    o.set_object_state(DEATH);
  }
}

void draw_tutorial(object_hud& o) {
  const object_chr* scene = o.target.get();
  if (o.STATE != LIVE || scene == nullptr) return;
  char line[32];
  // The done count is read live from the scene's FF3 on every draw.
  std::snprintf(line, sizeof line, "%2d/%2d", scene->FF3, o.FF2);
  pf::set_draw_bright(64, 255, 128);
  set_blend_kind(BLEND_ALPHA, 1.0f);
  const int left = o.owner != nullptr ? o.owner->area_left : 280;
  draw_bitmap_text(left + 608, 16, line, 5);
  pf::set_draw_bright(255, 255, 255);
}

}  // namespace hud_detail
