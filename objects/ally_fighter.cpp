/*
 * Drives an allied fighter that follows the player. On its first frame it is placed at the player
 * and given hit points. It then rises through an entry, steers toward random points near the
 * player and fires pairs of shots. Once the player is gone it explodes, fades and reaches GRAVE.
 * Its work values live in the object's own fields, named through ally_work, while aux4 and aux5
 * carry a push from overlapping allies between frames.
 */
#include "objects/ally_fighter.h"

#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "objects/player.h"
#include "objects/player_support.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"
#include "play_state/hits.h"

using namespace player_detail;

namespace {

constexpr int ALLY_HP = 30;
// The cycle counts down from 180 and wraps once it goes below 0, so it repeats every 181 frames.
constexpr int FIRE_CYCLE = 180;

// Work fields of the allied fighter.
struct ally_work {
  // These are references into the object. The struct must not outlive the call that builds it, and
  // draw_x and draw_y must already hold an element.
  float& climb;     // FT1: its rising speed during the entry
  int& cycle;       // FF1: its firing cycle, 180 down to 0
  float& target_x;  // draw_x[0], draw_y[0]: where it steers
  float& target_y;
  explicit ally_work(object_main& o)
      : climb(o.FT1), cycle(o.FF1), target_x(o.draw_x[0]), target_y(o.draw_y[0]) {}
};

float push_x(const object_main& o) { return o.aux4.as_float(); }
float push_y(const object_main& o) { return o.aux5.as_float(); }

void ensure_lists(object_main& o) {
  // Makes sure draw_x[0] and draw_y[0] exist before ally_work binds to them in the LIVE code.
  if (o.draw_x.empty()) o.draw_x.assign(1, o.X);
  if (o.draw_y.empty()) o.draw_y.assign(1, o.Y);
}

void ally_setup(object_main& o, const object_main* player) {
  o.name = "FR_ANOP_02";
  o.proj_mode = 1;
  o.hp_max = o.hp = ALLY_HP;
  o.STATE = LIVE;
  o.hit_flags = 1;
  o.SCALE = 1.0f;
  o.hit_r = 64.0f;
  o.anim_frame = 0;
  o.ilist2.assign(24, 0);
  const float px = player != nullptr ? player->X : o.X;
  const float py = player != nullptr ? player->Y : o.Y;
  o.draw_x.assign(1, px);
  o.draw_y.assign(1, py);
  // The entry climb starts at -24 and gains 0.5 per frame. It passes 8 after 65 frames, when MODE
  // 1 begins.
  o.FT1 = -24.0f;
  o.SPEED = 3.0f;
  // Heading is pi / 2 plus a random offset of -1.0 to 0.9 radians.
  o.turn = pi_f / 2.0f + static_cast<float>(rnd::rand() % 20 - 10) * 0.1f;
  o.aux4 = work_value(0.0f);
  o.aux5 = work_value(0.0f);
}

void new_target(object_main& o, const object_main& p) {
  ally_work w(o);
  const float a = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  // A radius of 128 to 383 around a point 120 less in Y than the player. The result is then
  // clamped to x -320..320 and y -64..256.
  const float r = static_cast<float>(rnd::rand() % 256 + 128);
  w.target_x = clamp_f(-320.0f, p.X + fcos(a) * r, 320.0f);
  w.target_y = clamp_f(-64.0f, p.Y - 120.0f + fsin(a) * r, 256.0f);
}

void fly(object_main& o) {
  ally_work w(o);
  steer_params sp = steer_params_of(o);
  sp.target_x = w.target_x;
  sp.target_y = w.target_y;
  sp.turn_limit = 0.2f;
  sp.min_speed = 1.0f;
  sp.max_speed = 6.0f;
  sp.accel = 0.2f;
  sp.decel = 0.3f;
  sp.brake_range = 32.0f;
  sp.brake_factor = 0.98f;
  steer_toward(sp);
}

void fire_pair(object_main& o) {
  game_main& play = *o.parent;
  const object_scene* stage = o.target.scene();
  const int phase = stage != nullptr ? stage->MODE : 0;
  // The offset (-27, -58) has length sqrt(27^2 + 58^2) = sqrt(4093), about 64. The two shots start
  // that far from the fighter, at angles ANGLE - d and ANGLE + d.
  const float d = angle_to(0.0f, 0.0f, -27.0f, -58.0f) + HALF_PI;
  const float r = fsqrt(4093.0f);
  for (int k = -1; k <= 1; k += 2) {
    object_main* s = play.create_main(BULLETFRIEND, FB_DUMMY);
    if (s == nullptr) continue;
    s->SPC = FB_ANOP_02_MAIN;
    s->ANGLE = wrap_angle(o.ANGLE);
    const float a = o.ANGLE + static_cast<float>(k) * d;
    s->X = o.X + r * fcos(a);
    s->Y = o.Y + r * fsin(a);
    // A tiny offset taken from the ID keeps the shots from all sharing one depth.
    s->Z = screen_depth - 1.0f + static_cast<float>(s->ID % 128) * 0.0001f;
    s->FF5 = o.FF8;
    s->FF6 = FB_ANOP_02_MAIN;
    s->link2 = o.link2;
    // Power depends on the stage scene's MODE, taken as phase 0 when the target has no scene.
    s->power = ally_shot_power(phase);
  }
}

void separate(object_main& o) {
  game_main& play = *o.parent;
  for (object_main& f : play.friend_pool) {
    if (f.STATE != LIVE || f.ID == o.ID) continue;
    float fx = f.X;
    float fy = f.Y;
    // Friends in projection modes 1 and 2 are tested at their projected position.
    if (f.proj_mode == 1 || f.proj_mode == 2) project_to_screen(f, f.X, fx, fy, f.Y, f.Z);
    if (circles_touch(o.X, o.Y, 0.0f, o.hit_r, fx, fy, 0.0f, f.hit_r) == 0) continue;
    if (f.SPC != FR_ANOPHELES && f.SPC != FR_ANOP_02) continue;
    float a = 0.0f;
    float dist = 0.0f;
    angle_and_distance(a, dist, o.X, o.Y, f.X, f.Y);
    // Sets a push of 4 straight away from the friend. Each touching friend overwrites it, so the
    // last one found wins.
    o.aux4 = work_value(4.0f * fcos(a + pi_f));
    o.aux5 = work_value(4.0f * fsin(a + pi_f));
    if (f.SPC == FR_ANOP_02) {
      // Against another FR_ANOP_02 the fighter is also moved 1 unit away at once.
      o.X += fcos(a + pi_f);
      o.Y += fsin(a + pi_f);
    }
  }
}

void ally_live(object_main& o, const object_main* player) {
  ally_work w(o);
  if (player != nullptr) o.link2 = player->link2;
  o.ANGLE = 1.5f * pi_f;
  o.rot = wrap_angle(o.ANGLE + pi_f / 2.0f);
  const object_chr* stage = o.target.get();
  const float base = stage != nullptr ? stage->tail5 : 0.0f;
  depth_fade_alpha(o, -100.0f, 2.0f * base);
  o.hit_flags = 1;

  if (o.MODE == 0) {
    w.climb += 0.5f;
    o.CNT += 1;
    o.Y += w.climb;
    if (w.climb > 8.0f) {
      o.CNT = 0;
      o.MODE = 1;
    }
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    // A new target every 60 frames, at CNT 1, 61, 121 and so on.
    if (o.CNT % 60 == 1 && player != nullptr) new_target(o, *player);
    fly(o);
    w.cycle -= 1;
    if (w.cycle < 0) w.cycle = FIRE_CYCLE;
    const bool held = player != nullptr && counter(*player, PC_FIRE_HOLD) > 0;
    // Fires on even CNT with CNT % 10 below 5, giving three pairs in every ten frames once CNT
    // passes 30. This happens during the first 60 frames of each fire cycle, or at any point while
    // the player holds fire.
    if (o.CNT > 30 && o.CNT % 2 == 0 && o.CNT % 10 < 5 && (w.cycle > 120 || held)) fire_pair(o);
  }
  // Losing the player starts DEATH in this frame, but the rest of this frame's movement still
  // runs.
  if (player == nullptr || player->STATE == DEATH || player->STATE == GRAVE) o.set_object_state(DEATH);
  separate(o);
  o.XV = fcos(o.turn) * o.SPEED;
  o.YV = fsin(o.turn) * o.SPEED;
  // The push from separate is added on top of the steering velocity.
  o.X += o.XV + push_x(o);
  o.Y += o.YV + push_y(o);
  o.aux4 = work_value(toward_zero(push_x(o), 0.6f));
  o.aux5 = work_value(toward_zero(push_y(o), 0.6f));
}

void ally_death(object_main& o) {
  game_main& play = *o.parent;
  if (o.MODE == 0) {
    o.CNT += 1;
    const float a = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
    const float s = static_cast<float>(rnd::rand() % 20) * 0.1f + 4.0f;
    o.XV = fcos(a) * s;
    o.YV = fsin(a) * s;
    // Every 10 frames, three of six random picks play a sound. Two fire effects also spawn, pi / 8
    // apart, from a random angle between 0 and pi.
    if (o.CNT % 10 == 0) {
      const int pick = rnd::rand() % 6;
      if (pick == 0) play_sound(play, SE_BOMB_JIKI, 0.9f);
      if (pick == 1) play_sound(play, SE_BOMB_00, 0.8f);
      if (pick == 2) play_sound(play, SE_BOMB_00, 0.7f);
      const float a0 = static_cast<float>(rnd::rand() % 1024) * pi_f / 1024.0f;
      for (int i = 0; i < 2; ++i) {
        object_main* e = play.create_main(EFX, EFX_EXP_FIRE);
        if (e == nullptr) continue;
        e->ANGLE = wrap_angle(static_cast<float>(i) * pi_f / 8.0f + a0);
        e->SPEED = static_cast<float>(rnd::rand() % 16) * 0.1f + 4.0f;
        e->XV = fcos(e->ANGLE) * e->SPEED;
        e->YV = fsin(e->ANGLE) * e->SPEED;
        e->X = o.X;
        e->Y = o.Y;
        e->Z = o.Z - 0.1f;
        e->FT9 = 5.0f;
      }
    }
    // After 180 frames of random drift, the blood ring is spawned and the fade begins.
    if (o.CNT > 180) {
      blood_ring(play, o);
      o.MODE = 1;
      o.CNT = 0;
    }
    o.X += o.XV;
    o.Y += o.YV;
    o.Z += 2.0f;
  }
  if (o.MODE == 1) {
    // From alpha 1.0 this reaches GRAVE in about 20 frames.
    o.alpha -= 0.05f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

void ally_behaviour(object_main& o) {
  // Without a parent nothing runs, since the live and death code dereference it.
  if (o.parent == nullptr) return;
  const object_main* player = o.link.main();
  // Setup sets STATE to LIVE, so the first live step runs in the same frame, and DEATH set while
  // live is also handled in that frame.
  if (o.STATE == SET) ally_setup(o, player);
  ensure_lists(o);
  if (o.STATE == LIVE) ally_live(o, player);
  if (o.STATE == DEATH) ally_death(o);
}

}  // namespace

int ally_shot_power(int stage_phase) {
  if (stage_phase == 3) return 96;
  if (stage_phase >= 4 && stage_phase <= 6) return 20;
  if (stage_phase >= 7) return 1;
  return 0;
}

void register_ally_fighter_behaviour() { register_behaviour(FRIEND, FR_ANOP_02, ally_behaviour); }
