// Explosions, smoke and debris: fire balls, blood bursts, flash rings, thrown shells and
// fragments, rising smoke and the trembling stage-6 figure.
#include <cstddef>

#include "core/math.h"
#include "core/random.h"
#include "objects/efx.h"
#include "objects/efx_families.h"
#include "play_state/game_main.h"

namespace {

using id = efx_sheet_id;
// This value is negative, so efx_set_up leaves alpha or scale as the creator wrote it.
constexpr float EXPLOSION_KEEP_F = -1.0f;

float scroll_speed_of(const object_main& o) {
  return o.parent != nullptr ? o.parent->scroll_speed : 0.0f;
}

// Darkens with depth: fully dark `range` beyond the screen plane.
void depth_fade(object_main& o, float range) {
  if (range == 0.0f) {  // a stage without depth: dark behind the screen plane only
    o.bright = o.Z > screen_depth ? 0.0f : 1.0f;
    return;
  }
  // For example, with range 3000 and Z 1500 beyond the screen plane, bright is 1 - 1500/3000 =
  // 0.5. In front of the plane the value rises above 1 and is clamped.
  o.bright = clamp_f(0.0f, 1.0f - (o.Z - screen_depth) / range, 1.0f);
}

// turn := (rand % 16 - 8) x 0.004, rot := a random angle: the smoke puffs' spin.
void draw_smoke_spin(object_main& o) {
  // t runs -8..7, so turn runs -0.032 to 0.028.
  const int t = rnd::rand() % 16 - 8;
  o.turn = static_cast<float>(t) * 0.004f;
  o.rot = efx_random_angle(1024);
}

// turn := (rand % 100 - 50) x 0.002: the tumble of shells and fragments.
void draw_tumble(object_main& o) {
  const int t = rnd::rand() % 100 - 50;
  o.turn = static_cast<float>(t) * 0.002f;
}

// ---- EFX_EXP_FIRE (3): a fire ball carried by the scroll ----

constexpr efx_look fire_look{EFX_EXP_FIRE, "EFX_EXP_FIRE", id::alpha, 2, 1, EFX_KEEP,
                             EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};

void exp_fire(object_main& o) {
  // FF2, from 30 to 125, is the period over which the 16 frames play.
  if (efx_set_up(o)) o.FF2 = rnd::rand() % 96 + 30;
  if (o.STATE == LIVE) {
    depth_fade(o, 3000.0f);
    const float scroll = scroll_speed_of(o);
    o.X += o.XV;
    // When FT9 is at least 0.1 it divides the scroll: jiki_explode sets FT9 to 5, so its balls
    // drift at a fifth of the scroll speed. Smaller values, 0 included, take the full scroll.
    if (o.FT9 >= 0.1f) {
      o.Y += o.YV + scroll / o.FT9;
    } else {
      o.Y += o.YV + scroll;
    }
    // SPEED loses 3% each update and XV, YV are rebuilt from it, so the next update moves by the
    // decayed velocity.
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.97f, 64.0f);
    efx_heading_velocity(o);
    o.anim_period(16, o.FF2);
    if (o.anim_frame >= 16) o.set_object_state(DEATH);
    if (o.anim_frame >= 11) o.alpha -= 0.02f;
  }
  // DEATH becomes GRAVE in the same update, so the grave count starts at once.
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_EXP_SHELL (5) and EFX_FRAG (155): thrown pieces that fall to the ground ----

constexpr efx_look shell_look{EFX_EXP_SHELL, "EFX_EXP_SHELL", id::frag, 0, 1, EFX_KEEP,
                              EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};
constexpr efx_look frag_look{EFX_FRAG, "EFX_FRAG",       id::frag,         9, 1,
                             EFX_KEEP, EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};

// Frames of the five fragment rows (9..13).
constexpr int frag_frames[5] = {6, 6, 10, 10, 7};

// One step of a thrown piece; false when its stage (target) is gone, which ends it.
bool fly_piece(object_main& o, float gravity) {
  const object_chr* stage = o.target.get();
  if (stage == nullptr) return false;
  efx_heading_velocity(o);
  // A positive gravity adds to ZV, so the piece sinks deeper, toward the ground.
  o.ZV += gravity;
  o.X += o.XV;
  // The stage's YV carries the piece along with the scenery.
  o.Y += o.YV + stage->YV;
  o.Z += o.ZV;
  return true;
}

float ground_of(const object_main& o) {
  const object_chr* stage = o.target.get();
  return stage != nullptr ? stage->tail5 : 0.0f;
}

// A live frame of a thrown piece: dims toward `fade_far`, spins, loops its picture, fades
// after FF1 frames and falls with `gravity`, bouncing off the ground (which ends a piece that
// `ends_on_ground`). It ends at once when its stage has gone.
void piece_live(object_main& o, float fade_far, int loop_last, float gravity,
                bool ends_on_ground) {
  // A missing stage ends the piece before it moves at all.
  if (!o.target) {
    o.set_object_state(DEATH);
    return;
  }
  const float ground = ground_of(o);
  o.CNT += 1;
  depth_fade(o, fade_far);
  o.rot += o.turn;
  o.anim_period_loop(loop_last, o.FF2);
  if (o.CNT > o.FF1) o.alpha -= 1.0f / 60.0f;
  fly_piece(o, gravity);
  // The ground is the stage's tail5 plus screen_depth, less 4. On reaching it, the step is undone
  // and ZV is reversed at a fifth: a ZV of 10 becomes -2.
  if (o.Z > ground + screen_depth - 4.0f) {
    // A shell still undoes its step and bounces in the update it ends.
    if (ends_on_ground) o.set_object_state(DEATH);
    o.Z -= o.ZV;
    o.ZV = o.ZV * -0.2f;
  }
  if (o.alpha < 0.0f || o.SCALE < 0.0f) o.set_object_state(DEATH);
}

void exp_shell(object_main& o) {
  if (efx_set_up(o)) {
    // main_aux16 values 1..6 pick rows 0..5; any other value gives row 0.
    o.sheet_row = (o.main_aux16 >= 1 && o.main_aux16 <= 6) ? o.main_aux16 - 1 : 0;
    // The piece fades after FF1 frames, from 32 to 63, and FF2, from 14 to 55, sets its animation
    // period.
    o.FF1 = rnd::rand() % 32 + 32;
    o.FF2 = rnd::rand() % 42 + 14;
    o.anim_frame = rnd::rand() % 14;
    draw_tumble(o);
    o.rot = o.ANGLE;
  }
  // The fade range is 1.5 times the ground, so a deeper ground gives a slower dimming.
  if (o.STATE == LIVE) piece_live(o, 1.5f * ground_of(o), 14, 0.2f, true);
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

void frag(object_main& o) {
  if (efx_set_up(o)) {
    const int k = rnd::rand() % 5;
    const int n = frag_frames[k];
    o.sheet_row = 9 + k;
    o.FF4 = n;
    o.FF3 = k;
    o.FF1 = rnd::rand() % 120 + 120;
    // FF2 runs from n to 4n - 1. For example, k = 2 gives n = 10 and an FF2 of 10 to 39.
    o.FF2 = n + rnd::rand() % (3 * n);
    o.anim_frame = rnd::rand() % n;
    draw_tumble(o);
    o.rot = o.ANGLE;
  }
  // FF4 holds the row's frame count, so the loop ends on its last frame.
  if (o.STATE == LIVE) piece_live(o, 2000.0f, o.FF4 - 1, 0.1f, false);
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_EXP_BLOOD (1) ----

constexpr efx_look blood_look{EFX_EXP_BLOOD, "EFX_EXP_BLOOD", id::efx_01, 0, 1, EFX_KEEP,
                              EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};

void exp_blood(object_main& o) {
  if (efx_set_up(o)) {
    o.FF2 = rnd::rand() % 24 + 8;
    const int sign = efx_random_sign();
    const int r = rnd::rand() % 10 + 5;
    // The result is a spin of 0.01 to 0.028 per update, in either direction.
    o.FT1 = static_cast<float>(sign) * static_cast<float>(r) * 0.002f;
  }
  if (o.STATE == LIVE) {
    efx_move(o);
    o.rot = wrap_angle(o.rot + o.FT1);
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.97f, 64.0f);
    // SCALE grows by 0.03 per update, and the effect starts fading once it reaches frame 5.
    o.SCALE = clamp_f(0.0f, o.SCALE + 0.03f, 64.0f);
    if (o.anim_frame >= 5) o.alpha -= 0.04f;
    efx_heading_velocity(o);
    o.anim_period(8, o.FF2);
    if (o.anim_frame > 7) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_EXP_FIRE_BIG (4): a big burst that throws four fire balls ----

constexpr efx_look fire_big_look{EFX_EXP_FIRE_BIG, "EFX_EXP_FIRE_BIG", id::efx_01, 2, 1,
                                 EFX_KEEP, EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};

void exp_fire_big(object_main& o) {
  // The set-up result is ignored, because this behaviour makes no set-up draws of its own.
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.99f, 1024.0f);
    o.anim_step_wait(2);
    if (o.anim_frame == 8) o.set_object_state(DEATH);
    if (o.anim_frame >= 5) o.alpha = clamp_f(0.0f, o.alpha - 0.02f, 1.0f);
    // This check passes in only one update, frame 2 with anim_tick 1, so the four balls are thrown
    // once.
    if (o.anim_frame == 2 && o.anim_tick == 1) {
      const float vx = o.SPEED * fcos(o.ANGLE);
      const float vy = o.SPEED * fsin(o.ANGLE);
      // For example, SPEED 6 gives a spread of 8, so each ball's SPEED is 2 to 5.5 in steps of
      // 0.5. A spread of 0 or less gives speed 2 without taking a modulo.
      const int spread = trunc_int(o.SPEED + 2.0f);
      for (int i = 0; i < 4; ++i) {
        object_main* c = create_efx(o.parent, EFX_EXP_FIRE);
        if (c == nullptr) continue;
        c->proj_mode = 1;
        c->ANGLE = efx_random_angle(1024);
        const int raw = rnd::rand();
        const int s = spread > 0 ? raw % spread : 0;
        c->SPEED = static_cast<float>(s) * 0.5f + 2.0f;
        // exp_fire moves by XV and YV before it rebuilds them from the heading, so the first step
        // of each ball uses the burst's velocity.
        c->XV = vx;
        c->YV = vy;
        c->X = o.X + vx;
        c->Y = o.Y + vy;
        c->Z = o.Z - 0.1f;
        const int sc = rnd::rand() % 100 + 50;
        // The ball's size follows the burst's depth: 0.5 to 1.49 times (Z - 1000) over view_focal
        // x 360.
        c->SCALE = static_cast<float>(sc) * 0.01f * (o.Z - 1000.0f) / (view_focal * 360.0f);
        c->bright = o.bright;
      }
    }
    efx_heading_velocity(o);
    efx_move(o);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_EXP_02 (7): a growing flash ring ----

constexpr efx_look exp_02_look{EFX_EXP_02, "EFX_EXP_02",     id::efx_01,       1, EFX_KEEP,
                               1,          EXPLOSION_KEEP_F, EXPLOSION_KEEP_F, 0, 0};

void exp_02(object_main& o) {
  if (efx_set_up(o)) {
    const int r = rnd::rand() % 7 - 3;
    // The spin runs -0.006 to 0.006 per update.
    o.FT1 = static_cast<float>(r) * 0.002f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.ANGLE = wrap_angle(o.ANGLE + o.FT1);
    o.rot = o.ANGLE;
    o.hit_r += o.FT2 / 3.0f;
    if (o.CNT >= 7) o.alpha -= 0.07f;
    // The ring's scale follows hit_r, which grows by FT2/3 each update. For example, a hit_r of
    // 256 gives a SCALE of 2.
    o.SCALE = o.hit_r / 128.0f;
    if (o.alpha < 0.0f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- Smoke puffs: EFX_014, EFX_ST_02_BOSS_01 (156), EFX_ST_02_MIDBOSS_01 (159) ----

struct smoke_rule {
  int spc;
  float speed_decay;  // SPEED x this each update (1: none)
  int scroll;         // 1: carried by the scroll
  float y_add;        // added to YV (with the scroll when carried)
  int sink;           // 1: Z -= 1; 0: Z += ZV
  float grow;
  int fade_from;      // CNT from which it fades
  float fade;
};

// Each row is one smoke SPC's motion, and each matches by SPC a look in smoke_looks.
constexpr smoke_rule smoke_rules[] = {
    {EFX_014, 0.99f, 1, -3.0f, 0, 1.0f / 240.0f, 61, 1.0f / 240.0f},
    {EFX_ST_02_BOSS_01, 0.99f, 1, -1.0f, 0, 1.0f / 240.0f, 31, 1.0f / 60.0f},
    {EFX_ST_02_MIDBOSS_01, 1.0f, 0, 8.0f, 1, 1.0f / 120.0f, 61, 1.0f / 60.0f},
};

constexpr efx_look smoke_looks[] = {
    {EFX_014, nullptr, id::alpha, 4, 1, 0, 0.5f, EXPLOSION_KEEP_F, 0, 0},
    {EFX_ST_02_BOSS_01, nullptr, id::alpha, 0, 1, 0, 0.7f, EXPLOSION_KEEP_F, 0, 0},
    {EFX_ST_02_MIDBOSS_01, nullptr, id::alpha, 0, 1, 0, 0.5f, EXPLOSION_KEEP_F, 0, 0},
};

const smoke_rule& smoke_rule_of(int spc) {
  for (const smoke_rule& r : smoke_rules) {
    if (r.spc == spc) return r;
  }
  // An SPC with no row falls back to the first rule.
  return smoke_rules[0];
}

void smoke(object_main& o) {
  if (efx_set_up(o)) draw_smoke_spin(o);
  if (o.STATE == LIVE) {
    const smoke_rule& r = smoke_rule_of(o.SPC);
    o.CNT += 1;
    o.rot = wrap_angle(o.rot + o.turn);
    efx_heading_velocity(o);
    if (r.speed_decay != 1.0f) o.SPEED = o.SPEED * r.speed_decay;
    o.X += o.XV;
    if (r.scroll != 0) {
      o.Y += o.YV + scroll_speed_of(o) + r.y_add;
    } else {
      o.Y += o.YV + r.y_add;
    }
    if (r.sink != 0) {
      o.Z -= 1.0f;
    } else {
      o.Z += o.ZV;
    }
    // Smoke has no frame end; it ends only when its alpha drops below 0.01.
    o.SCALE += r.grow;
    if (o.CNT >= r.fade_from) o.alpha -= r.fade;
    if (o.alpha < 0.01f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_ST_02_MIDBOSS_02 (160): an exhaust flame ----

constexpr efx_look midboss_02_look{EFX_ST_02_MIDBOSS_02, nullptr, id::alpha, 2, 1, 0, 1.0f,
                                   EXPLOSION_KEEP_F, 0, 0};

void midboss_flame(object_main& o) {
  if (efx_set_up(o)) draw_smoke_spin(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.rot = wrap_angle(o.rot + o.turn);
    efx_heading_velocity(o);
    efx_move(o);
    // The flame creeps forward by 0.0001 each update, so each flame drawn later sits in front of
    // earlier ones.
    o.Z -= 0.0001f;
    o.anim_step_wait(3);
    if (o.anim_frame > 7) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_FLASH_BIG (152) ----

constexpr efx_look flash_big_look{EFX_FLASH_BIG, "EFX_FLASH_BIG", id::efx_01, 14, 1, 1, 0.0f,
                                  EXPLOSION_KEEP_F, 0, 0};

void flash_big(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      // From alpha 0, the first update clamps the value to 0.4, and it holds there until CNT
      // reaches 9.
      o.alpha = clamp_f(0.0f, o.alpha + 0.5f, 0.4f);
      if (o.CNT == 9) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    // At the switch both blocks run in the same update, so shrinking starts at once with CNT
    // restarted at 1.
    if (o.MODE == 1) {
      o.CNT += 1;
      o.SCALE = clamp_f(0.0f, o.SCALE * 0.98f, 256.0f);
      o.alpha = clamp_f(0.0f, o.alpha - 0.05f, 1.0f);
    }
    // In MODE 1, alpha falls from 0.4 by 0.05 per update and passes 0.1 after about six or seven
    // updates.
    if (o.alpha < 0.1f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_ST_06_JIKI_EXPLODE (182): makes the figure it follows smoke and tremble ----

constexpr efx_look jiki_explode_look{EFX_ST_06_JIKI_EXPLODE, "EFX_ST_06_JIKI_EXPLODE", id::none,
                                     -1, 1, 1, EXPLOSION_KEEP_F, 1.5f, 0, 0};

void jiki_explode(object_main& o) {
  efx_set_up(o);
  // The check comes before the link is read, so the dereference below only runs while both the
  // link and the target still exist.
  if (o.STATE == LIVE && (efx_link_gone(o.link) || efx_link_gone(o.target))) {
    o.set_object_state(DEATH);
  }
  if (o.STATE == LIVE) {
    object_chr* l = o.link.get();
    o.CNT += 1;
    o.X = l->X;
    o.Y = l->Y;
    o.Z = l->Z - 0.1f;
    o.ANGLE = l->ANGLE;
    // Every 8th update there is one chance in four of each sound, and two fire balls are thrown.
    if (o.CNT % 8 == 0) {
      const int s = rnd::rand() % 4;
      if (s == 0) efx_play_sound(o, EFX_SOUND_BOMB_JIKI, 0.7f);
      if (s == 1) efx_play_sound(o, EFX_SOUND_BOMB_01, 0.6f);
      for (int i = 0; i < 2; ++i) {
        object_main* c = create_efx(o.parent, EFX_EXP_FIRE);
        if (c == nullptr) continue;
        c->proj_mode = 1;
        const int ra = rnd::rand() % 31 - 15;
        // ra runs -15..15, so the angle is pi/2 plus or minus 0.45 radians.
        const float a = static_cast<float>(ra) * 0.03f + pi_f / 2.0f;
        const int d = rnd::rand() % 64 + 8;
        c->X = o.X + static_cast<float>(d) * fcos(a);
        c->Y = o.Y + static_cast<float>(d) * fsin(a);
        c->Z = o.Z - 0.15f;
        c->ANGLE = a;
        const int sp = rnd::rand() % 10;
        c->SPEED = static_cast<float>(sp) * 0.1f + 8.0f;
        const int sc = rnd::rand() % 10;
        // The scale runs from 1.0 to 1.45.
        c->SCALE = clamp_f(0.0f, static_cast<float>(sc) * 0.05f, 1.0f) + 1.0f;
        c->FT9 = 5.0f;
      }
    }
    // The figure is jolted by 8 to 11.9 in a random direction each update. The effect copied its
    // place before the jolt, so it trails the jolt by one update.
    const float r = efx_random_angle(1024);
    const int j = rnd::rand() % 40;
    const float jolt = static_cast<float>(j) * 0.1f + 8.0f;
    l->X += jolt * fcos(r);
    l->Y += jolt * fsin(r);
  }
  // In DEATH the effect fades by 0.02 each update, and it only goes to GRAVE once alpha drops
  // below 0.1.
  if (o.STATE == DEATH) {
    o.alpha -= 0.02f;
    if (o.alpha < 0.1f) o.set_object_state(GRAVE);
  }
}

}  // namespace

void register_efx_explosions() {
  register_efx(fire_look, exp_fire);
  register_efx(shell_look, exp_shell);
  register_efx(frag_look, frag);
  register_efx(blood_look, exp_blood);
  register_efx(fire_big_look, exp_fire_big);
  register_efx(exp_02_look, exp_02);
  // All three smoke SPCs share one function, which picks its rule by SPC.
  for (const efx_look& l : smoke_looks) register_efx(l, smoke);
  register_efx(midboss_02_look, midboss_flame);
  register_efx(flash_big_look, flash_big);
  register_efx(jiki_explode_look, jiki_explode);
}
