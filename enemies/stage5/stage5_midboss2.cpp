// The second stage-5 mid-boss: a body with mirrored side pieces that rises out of the depth,
// sways in front of the player firing fans of wall-bouncing bullets, falls back for a
// sweeping stream, and after three such rounds leaves down the screen. Its side pieces
// carry outer pieces and laser turrets; a rear piece trails behind and can be shot only
// once the body dies. Parts break away from the body outward.
#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr float REAR_DISTANCE = 218.0f;
constexpr float STAGE5_MIDBOSS2_MUZZLE = 94.0f;

const enemy_row stage5_midboss2_rows[] = {
    {.spc = TK_ST_05_MIDBOSS_02, .name = "TK_ST_05_MIDBOSS_02", .proj_mode = 1, .size = 90.0f,
     .hit_flags = 0, .debris = 2, .sheet = sheet_from::boss, .sheet_row = 10, .hp = 18000,
     .hp_per_r = 50, .hp_per_h = 4000, .hp_ref = 18500, .score = 50000, .hearts = 8,
     .coins = 8, .medals = 4, .boxes = 1, .explosion_sound = SE_BOMB_00, .kill_value = 20,
     .gauge = gauge_from::boss, .shadow = true},
    // The parts' size, HP, score, drops, sheet and depth offset come from the part spawner.
    {.spc = TK_ST_05_130, .proj_mode = 1, .hit_flags = 0, .debris = 2,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_131, .proj_mode = 1, .hit_flags = 0, .debris = 2,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_132, .proj_mode = 1, .hit_flags = 0, .debris = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_133, .proj_mode = 1, .hit_flags = 0, .debris = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .shadow = true},
};

// The brightness cap every kind of the family writes each LIVE frame.
void stage5_midboss2_fade(object_main& e) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
}

object_main* stage5_midboss2_root_of(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// One EB_WALL_HIT bullet that bounces inside the body's carrier.
void wall_bullet(object_main& e, float x, float y, float angle, float speed, int delay,
                 const enemy_env& env) {
  if (object_main* b = fire_one(e, EB_WALL_HIT, x, y, angle, speed, delay)) {
    b->link2 = e.link2;
    b->tail2 = env.R + 180;
  }
}

// ---- body TK_ST_05_MIDBOSS_02 ----

// Work fields of the body.
struct midboss2_work {
  float& speed_cap;   // FT1: the largest SPEED the steering may reach
  float& sweep;       // FT2: the turning angle of the sweeping stream
  int& volleys;       // FF1: fans of the current phase
  int& cycles;        // FF2: sweeping phases completed
  float& home_x;      // ofs_x: its remembered point x (where it leaves)
  explicit midboss2_work(object_main& e)
      : speed_cap(e.FT1), sweep(e.FT2), volleys(e.FF1), cycles(e.FF2), home_x(e.ofs_x) {}
};
// Besides: turn is the heading its steering turns, plist2[0] the root (itself).

void stage5_midboss2_body_set_up(object_main& e, const enemy_env& env) {
  midboss2_work w(e);
  set_up_enemy(e, env, stage5_midboss2_rows);
  e.main_f1 = 1.0f;
  e.Z = play_plane() + 480.0f;
  start_big_body(e, w.speed_cap);
  w.volleys = 0;
  w.cycles = 0;
  w.home_x = 0.0f;
  e.plist2.assign({work_value(static_cast<object_chr*>(&e))});
  static constexpr int kinds[3] = {TK_ST_05_130, TK_ST_05_130, TK_ST_05_133};
  static constexpr int index[3] = {0, 1, 2};
  spawn_parts(e, kinds, index);
}

void body_rise(object_main& e, midboss2_work& w) {
  e.CNT += 1;
  ease(w.speed_cap, 12.0f, 0.1f);
  steer(e, 0.0f, -128.0f, 0.1f, 2.0f, w.speed_cap, 0.5f, 0.3f, 128.0f, 0.9f);
  if (e.Y > 128.0f)
    turn_angle_to(e, e.turn, 0.1f);
  else
    turn_angle_to(e, pi_f / 2.0f, 0.03f);
  const float zt = e.CNT < 120 ? e.Z : play_plane() + 16.0f;
  settle_to_depth(e, zt, play_plane() + enemy_ground_depth(e) - 64.0f, play_plane() + 16.0f, 241);
}

void body_fans(object_main& e, midboss2_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, pi_f / 2.0f, 0.002f);
  ease(w.speed_cap, 4.0f, 0.1f);
  const float k = static_cast<float>((e.CNT / 110) % 2);
  const float tx = clamp_f(-240.0f, (2.0f * k - 1.0f) * 128.0f + clamp_f(-90.0f, env.player_x, 90.0f),
                           240.0f);
  const float ty = static_cast<float>(((e.CNT / 100) % 2) * 128 - 256);
  steer(e, tx, ty, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f);
  const float zt = play_plane() + 8.0f;
  hold_depth(e, zt);
  e.fire_counter += 1;
  if (shot_sign_due(e.fire_counter, 240)) {
    show_shot_sign(e, 0.0f, 0.0f, 60, 10.0f);
    w.volleys = 0;
  }
  if (volley_due(e.fire_counter, 240, 60)) {
    w.volleys += 1;
    sound(e, SE_SHOT_DOSYU);
    const int n = (env.R / 25) * 2 + env.H * 2 + 5;
    const int m = env.R / 30 + 2;
    const float speed = static_cast<float>(env.R) * 0.05f + 6.0f + hard_speed(env);
    for (int i = 0; i < n; ++i) {
      const float a = e.ANGLE + (static_cast<float>(n - 1) * -0.5f + static_cast<float>(i)) *
                                    (1.25f * pi_f / static_cast<float>(n));
      for (int j = 0; j < m; ++j) wall_bullet(e, e.X, e.Y, a, speed, 6 * j, env);
    }
  }
  if (e.CNT >= 959) {
    start_mode(e, 2);
    e.fire_counter = -10;
    w.volleys = 0;
  }
}

void body_sweep(object_main& e, midboss2_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
  ease(w.speed_cap, 8.0f, 0.1f);
  const float k = static_cast<float>((e.CNT / 110) % 2);
  const float tx = clamp_f(-360.0f, (2.0f * k - 1.0f) * 128.0f, 360.0f);
  const float ty = static_cast<float>(((e.CNT / 100) % 2) * 64 - 64);
  steer(e, tx, ty, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f, 128.0f, 0.9f);
  const float zt = play_plane() + enemy_ground_depth(e) - 256.0f;
  e.ZV = clamp_f(-15.0f, e.ZV + clamp_f(-0.5f, zt - e.Z, 0.5f), 15.0f);
  if (fabs_f(zt - e.Z) < 16.0f) e.ZV *= 0.8f;
  if (e.Z > zt) e.ZV = 0.0f;
  e.fire_counter += 1;
  if (shot_sign_due(e.fire_counter, 480)) show_shot_sign(e, 0.0f, 0.0f, 180, 256.0f);
  const int c = e.fire_counter % 480;
  if (e.fire_counter >= 1 && c > 180 && c < 300 && e.fire_counter % 8 == 1) {
    w.sweep = wrap_angle(w.sweep + pi_f / 5.0f);
    float mx = 0.0f;
    float my = 0.0f;
    carry(e, e.X, e.Y, mx, my);
    sound(e, SE_SHOT_DOSYU);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j <= env.R / 30 + 1; ++j)
        wall_bullet(e, mx, my, static_cast<float>(2 * i - 1) * w.sweep + e.ANGLE,
                    static_cast<float>(j) * 0.4f + 6.0f + static_cast<float>(env.R) * 0.1f, 0,
                    env);
  }
  if (e.CNT >= 481) {
    start_mode(e, 1);
    e.fire_counter = -120;
    w.volleys = 0;
    w.cycles += 1;
    if (w.cycles >= 3) e.MODE = 99;
  }
}

void body_leave(object_main& e, midboss2_work& w) {
  head_off_downward(e, w.speed_cap, sign_f(-w.home_x) * 8.0f + w.home_x);
}

void update_midboss2(object_main& e, const enemy_env& env) {
  midboss2_work w(e);
  if (e.STATE == SET) stage5_midboss2_body_set_up(e, env);
  if (e.STATE == LIVE) {
    stage5_midboss2_fade(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE >= 1) e.hit_flags = fabs_f(play_plane() + 64.0f - e.Z) < 96.0f ? 1 : 2;
    switch (e.MODE) {
      case 0: body_rise(e, w); break;
      case 1: body_fans(e, w, env); break;
      case 2: body_sweep(e, w, env); break;
      case 99: body_leave(e, w); break;
      default: break;
    }
    fly_in_depth(e);
  }
  if (e.STATE == DEATH) destroy_boss(e);
}

// ---- the parts: side pieces 130, outer side pieces 131, turrets 132, rear piece 133 ----

// Work fields the parts share.
struct midboss2_part_work {
  float& spin;      // turn: once broken off, its spin a frame
  float& fly_off;   // FT4: once broken off, the direction it flies away in
  float& sweep;     // FT2: a turret's sweep phase
  float& mount_x;   // ofs_x, ofs_y: a turret's attach offset in its owner's frame
  float& mount_y;
  std::vector<work_value>& laser;  // plist1: a turret's laser bullet (one entry, or none)
  explicit midboss2_part_work(object_main& e)
      : spin(e.turn), fly_off(e.FT4), sweep(e.FT2), mount_x(e.ofs_x), mount_y(e.ofs_y),
        laser(e.plist1) {}
};
// Besides: flip_x is the side (side_sign), ofs_z the depth offset, plist2[0] the root.

void part_set_up(object_main& e, const enemy_env& env) {
  set_up_enemy(e, env, stage5_midboss2_rows);
  e.main_f1 = (e.SPC == TK_ST_05_133) ? 1.0f : 0.5f;
  if (e.SPC == TK_ST_05_130) {
    static constexpr int kinds[2] = {TK_ST_05_131, TK_ST_05_132};
    static constexpr int index[2] = {0, 0};
    spawn_parts(e, kinds, index);
  } else if (e.SPC == TK_ST_05_131) {
    static constexpr int kinds[1] = {TK_ST_05_132};
    static constexpr int index[1] = {1};
    spawn_parts(e, kinds, index);
  } else if (e.SPC == TK_ST_05_132) {
    midboss2_part_work(e).laser.assign(1, work_value(nullptr));
  }
}

// Where the part sits on its owner.
void take_place(object_main& e, const object_main& owner) {
  midboss2_part_work w(e);
  e.ANGLE = owner.ANGLE;
  const float s = side_sign(e);
  if (e.SPC == TK_ST_05_130)
    mirrored_point(owner.X, owner.Y, owner.ANGLE, s, -183.0f, 121.0f, e.X, e.Y);
  else if (e.SPC == TK_ST_05_131)
    mirrored_point(owner.X, owner.Y, owner.ANGLE, s, -161.0f, 120.0f, e.X, e.Y);
  else if (e.SPC == TK_ST_05_132)
    mirrored_point(owner.X, owner.Y, owner.ANGLE, s, w.mount_x, w.mount_y, e.X, e.Y);
  else {
    e.X = owner.X + REAR_DISTANCE * fcos(owner.ANGLE + pi_f);
    e.Y = owner.Y + REAR_DISTANCE * fsin(owner.ANGLE + pi_f);
  }
  e.Z = owner.Z + e.ofs_z;
}

void stage5_midboss2_end_laser(object_main& e) {
  end_laser_bar(midboss2_part_work(e).laser, bar_end::not_gone);
}

// MODE 99 from the owner's death. The side pieces spin either way, faster; the turrets and
// the rear piece one way.
void stage5_midboss2_break_off(object_main& e, const object_main& owner) {
  midboss2_part_work w(e);
  e.MODE = 99;
  e.CNT = 0;
  w.fly_off = angle_to(owner.X, owner.Y, e.X, e.Y);
  const int t = rnd::rand();
  const int u = rnd::rand();
  const bool side_piece = e.SPC == TK_ST_05_130 || e.SPC == TK_ST_05_131;
  if (side_piece) {
    w.spin = static_cast<float>(2 * (u % 2) - 1) * static_cast<float>(t % 10 + 2) * 0.002f;
    e.SPEED = 4.0f;
  } else {
    w.spin = static_cast<float>(t % 10 + 2) * 0.001f;
    e.SPEED = 8.0f;
  }
  e.ZV = 0.0f;
  e.hit_flags = e.SPC == TK_ST_05_133 ? 2 : 0;
}

void stage5_midboss2_fly_off(object_main& e, int last) {
  midboss2_part_work w(e);
  e.CNT += 1;
  e.XV = fcos(w.fly_off) * e.SPEED;
  e.YV = fsin(w.fly_off) * e.SPEED;
  e.ZV += 0.02f;
  e.SPEED *= 0.99f;
  e.ANGLE += w.spin;
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  if (e.CNT >= last) e.set_object_state(DEATH);
}

void stage5_midboss2_turret_fire(object_main& e, const enemy_env& env) {
  midboss2_part_work w(e);
  e.CNT += 1;
  e.fire_counter += 1;
  if (e.fire_counter < 1) return;
  const int c = e.fire_counter % 360;
  if (c == 1 || c == 120) show_shot_sign(e, 0.0f, STAGE5_MIDBOSS2_MUZZLE, 60, 4.0f);
  if (c >= 2 && c < 40 && e.fire_counter % 8 == 0) sound(e, SE_LASER_CHARGE);
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, STAGE5_MIDBOSS2_MUZZLE, mx, my);
  if (c == 60) {
    sound(e, SE_THUNDER);
    if (object_main* l =
            launch_laser_bar(e, {.x = mx, .y = my, .attach_dist = STAGE5_MIDBOSS2_MUZZLE}))
      w.laser.assign(1, work_value(static_cast<object_chr*>(l)));
  }
  if (c == env.R / 2 + 120) stage5_midboss2_end_laser(e);
  if (c > 180 && c < 240 && e.fire_counter % 3 == 0) {
    w.sweep = wrap_angle(w.sweep + 0.25f);
    sound(e, SE_SHOT_DON);
    const float a = side_sign(e) * fcos(w.sweep) + e.ANGLE;
    const float speed = static_cast<float>(env.R / 10 + 4) + hard_speed(env);
    for (int j = 0; j < env.R / 20 + 2; ++j) {
      // The bullets of one shot coincide and differ only in their cell.
      if (object_main* b = fire_one(e, EB_NORMAL, mx, my, a, speed)) {
        b->tail2 = 480;
        b->anim_frame = (j + 1) % 8;
      }
    }
  }
}

void update_midboss2_part(object_main& e, const enemy_env& env) {
  midboss2_part_work w(e);
  if (e.STATE == SET) part_set_up(e, env);
  object_main* owner = enemy_owner(e);
  const object_main* root = stage5_midboss2_root_of(e);
  const bool rear = e.SPC == TK_ST_05_133;
  const bool turret = e.SPC == TK_ST_05_132;
  if (e.STATE == LIVE) {
    stage5_midboss2_fade(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (rear) {
      if (owner != nullptr) e.ANGLE = owner->ANGLE;
      e.rot = e.ANGLE + pi_f / 2.0f;
      copy_owner_flash(e);
      if (e.MODE == 0 && owner != nullptr && owner->MODE != 0) e.MODE = 1;
      if (owner != nullptr) take_place(e, *owner);
      if (e.MODE != 99 && owner != nullptr && owner->STATE == DEATH)
        stage5_midboss2_break_off(e, *owner);
      if (e.MODE == 99) {
        e.CNT += 1;
        if (owner != nullptr) e.bright = owner->bright;
        if (e.CNT >= 361) e.set_object_state(DEATH);
      }
    } else {
      // Deep parts are hit by ground shots, near ones by air shots.
      e.hit_flags = e.Z > play_plane() + 32.0f ? 2 : 1;
      if (e.MODE == 0) {
        e.CNT += 1;
        e.hit_flags = 0;
        if (owner != nullptr && owner->MODE != 0) {
          start_mode(e, 1);
          e.fire_counter = -120;
          e.hit_flags = 1;
        }
      } else if (e.MODE == 1) {
        if (!turret) {
          e.CNT += 1;
        } else if (root != nullptr && root->MODE == 2) {
          start_mode(e, 2);
          w.sweep = 0.0f;
          stage5_midboss2_end_laser(e);
        } else if (root != nullptr && root->MODE == 1) {
          stage5_midboss2_turret_fire(e, env);
        } else {
          e.CNT += 1;
        }
      } else if (e.MODE == 2) {
        e.CNT += 1;
        if (root != nullptr && root->MODE == 1) {
          start_mode(e, 1);
          e.fire_counter = -60;
        }
      }
      if (e.MODE != 99) {
        if (grave_if_owner_gone(e, owner)) return;
        take_place(e, *owner);
        if (owner->STATE == DEATH) stage5_midboss2_break_off(e, *owner);
      }
      if (e.MODE == 99) {
        if (turret) stage5_midboss2_end_laser(e);
        stage5_midboss2_fly_off(e, e.SPC == TK_ST_05_130 ? 41 : 21);
      }
    }
    if (rear && e.STATE == LIVE && is_gone(owner)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    if (turret) stage5_midboss2_end_laser(e);
    explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
    if (!rear) fire_revenge_bullets(e, 1);
  }
}

}  // namespace

void register_stage5_midboss2() {
  register_enemy_kind(TK_ST_05_MIDBOSS_02, update_midboss2);
  register_enemy_kind(TK_ST_05_130, update_midboss2_part);
  register_enemy_kind(TK_ST_05_131, update_midboss2_part);
  register_enemy_kind(TK_ST_05_132, update_midboss2_part);
  register_enemy_kind(TK_ST_05_133, update_midboss2_part);
}
