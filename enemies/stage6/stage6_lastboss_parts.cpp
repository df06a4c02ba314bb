// The last boss's parts. The body carries three armoured parts: the hover unit on its left
// (with a rotor, a small booster and a laser gun of its own), the wing on its right (with a
// large booster) and the tail. They ride their owner, take their phase from the body (the
// root), fire their own patterns (the wing's five-armed spirals, the tail's double rings,
// the gun's tracking laser), break off and fall away at fixed points of the body's script,
// and die with their owner.
#include <vector>

#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int WING_LOOK = 6;
constexpr int TAIL_LOOK = 3;

// The body's phases the parts follow.
constexpr int BODY_HOVERS = 2;
constexpr int BODY_SHEDS = 3;
constexpr int BODY_NOSE_GUNS = 4;
constexpr int BODY_HUNTS = 5;

constexpr int STAGE6_LASTBOSS_PARTS_FALLING = 99;

// Every part: its kind's name, its look in death, projected, and its small gauge. What
// differs (size, hit points, score, sheet row, mount) the spawner gave it.
const enemy_row stage6_lastboss_parts_rows[] = {
    // The hover unit makes its own parts before its gauge.
    {.spc = TK_ST_06_TAP_HOVER, .name = "TK_ST_06_TAP_HOVER", .proj_mode = 1, .hit_flags = 6,
     .debris = 2, .explosion_sound = SE_BOMB_01},
    {.spc = TK_ST_06_TAP_WING, .name = "TK_ST_06_TAP_WING", .proj_mode = 1, .hit_flags = 6,
     .debris = 2, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_TAP_TAIL, .name = "TK_ST_06_TAP_TAIL", .proj_mode = 1, .hit_flags = 6,
     .debris = 2, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_TAP_BOOSTER_S, .name = "TK_ST_06_TAP_BOOSTER_S", .proj_mode = 1,
     .debris = 2, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_TAP_BOOSTER_L, .name = "TK_ST_06_TAP_BOOSTER_L", .proj_mode = 1,
     .debris = 2, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_TAP_ROTER, .name = "TK_ST_06_TAP_ROTER", .proj_mode = 1, .debris = 2,
     .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_TAP_GUN, .name = "TK_ST_06_TAP_GUN", .proj_mode = 1, .debris = 2,
     .explosion_sound = SE_BOMB_01, .gauge = gauge_from::zako},
};

// Work fields every part of the boss shares (the spawner writes the mount and depth).
struct tap_part_work {
  float& spin;          // turn: how fast its picture spins while it falls away
  float& mount_x;       // ofs_x, ofs_y: where it sits on its owner, in picture units
  float& mount_y;
  float& depth_offset;  // ofs_z: its depth against its owner's
  explicit tap_part_work(object_main& e)
      : spin(e.turn), mount_x(e.ofs_x), mount_y(e.ofs_y), depth_offset(e.ofs_z) {}
};
// Besides: plist2[0] is the body, whose MODE gives every part its phase.

const object_main* stage6_lastboss_parts_root_of(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}
// The body's phase, or -1 while it is not LIVE (dying, gone).
int body_mode(const object_main& e) {
  const object_main* root = stage6_lastboss_parts_root_of(e);
  return root != nullptr && root->STATE == LIVE ? root->MODE : -1;
}

// Placed every frame from the mount offset, turning with its owner.
void mount_on(object_main& e, const object_main& owner) {
  tap_part_work w(e);
  mirrored_point(owner.X, owner.Y, owner.ANGLE, side_sign(e), w.mount_x, w.mount_y, e.X, e.Y);
  e.Z = owner.Z + w.depth_offset;
}

void mount_facing_owner(object_main& e, const object_main& owner) {
  mount_on(e, owner);
  e.ANGLE = owner.ANGLE;
  e.rot = e.ANGLE + pi_f / 2.0f;
}

// The part leaves the body: it drifts away from it, spinning.
void stage6_lastboss_parts_break_off(object_main& e, float speed) {
  tap_part_work w(e);
  start_mode(e, STAGE6_LASTBOSS_PARTS_FALLING);
  w.spin = static_cast<float>(rnd::rand() % 15 - 7) * 0.002f;
  if (const object_main* root = stage6_lastboss_parts_root_of(e))
    e.ANGLE = angle_to(root->X, root->Y, e.X, e.Y);
  e.SPEED = speed;
}

// One frame of the fall; it goes to DEATH 90 frames after it broke off.
void fall_away(object_main& e) {
  tap_part_work w(e);
  e.CNT += 1;
  e.XV = e.SPEED * fcos(e.ANGLE);
  e.YV = e.SPEED * fsin(e.ANGLE);
  e.ZV += 0.1f;
  e.SPEED *= 0.99f;
  e.X += e.XV;
  e.Y += e.YV + 4.0f;
  e.Z += e.ZV;
  e.rot = wrap_angle(e.rot + w.spin);
  if (e.CNT >= 91) e.set_object_state(DEATH);
}

// A part ends with its owner: DEATH with it, GRAVE with it (or when it is gone).
void follow_owner_state(object_main& e, const object_main* owner) {
  if (e.STATE != LIVE) return;
  if (owner == nullptr || owner->STATE == GRAVE || owner->STATE == EMPTY) {
    e.set_object_state(GRAVE);
  } else if (owner->STATE == DEATH) {
    e.set_object_state(DEATH);
  }
}

void set_up_part(object_main& e, const enemy_env& env) {
  set_up_enemy(e, env, stage6_lastboss_parts_rows);
  e.main_f1 = 0.0f;  // hits on a part score nothing; its kill pays its score value
}

void stage6_lastboss_parts_fade(object_main& e) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f);
}

object_main* stage6_lastboss_parts_shot(object_main& e, float x, float y, float angle, float speed,
                                        int look) {
  return fire_one(e, EB_NORMAL, x, y, angle, speed, 0, look);
}

// ---------------------------------------------------------------- armoured parts

// Work fields of the wing.
struct tap_wing_work {
  float& spiral;  // FT1: the turn of its five arms, 0.2 more every volley
  explicit tap_wing_work(object_main& e) : spiral(e.FT1) {}
};

// Five arms of n bullets every 16 frames, turning.
void stage6_lastboss_parts_wing_fire(object_main& e, const enemy_env& env) {
  tap_wing_work w(e);
  if (body_mode(e) == BODY_SHEDS) e.fire_counter = -120;
  e.fire_counter += 1;
  float q = 0.0f;
  float d = 0.0f;
  mirrored_offset(side_sign(e), 28.0f, 20.0f, q, d);
  const int fc = e.fire_counter;
  if (fc % 16 == 1) show_shot_sign(e, q, d, 14, 4.0f);
  if (fc % 16 != 14) return;
  float mx = 0.0f;
  float my = 0.0f;
  carried_muzzle(e, q, d, mx, my);
  w.spiral = wrap_angle(w.spiral + 0.2f);
  sound(e, SE_SHOT_DON);
  const int n = env.R / 20 + 4 * env.H + 3;
  for (int m = 0; m < 5; ++m)
    for (int i = 0; i < n; ++i) {
      const float fi = static_cast<float>(i);
      const float a = e.ANGLE + w.spiral + two_pi_f * static_cast<float>(m) / 5.0f + 0.02f * fi;
      const float speed = 6.0f + 0.1f * fi + 0.1f * static_cast<float>(env.R) + hard_speed(env);
      if (object_main* b = stage6_lastboss_parts_shot(e, mx, my, a, speed, WING_LOOK))
        b->tail2 = bullet_life(env);
    }
}

// Work fields of the tail.
struct tap_tail_work {
  float& ring_turn;  // FT2: how far its rings have turned, 0.1 more every volley
  explicit tap_tail_work(object_main& e) : ring_turn(e.FT2) {}
};

// Three volleys 180 frames apart, then a pause; each volley two rings turning opposite
// ways, every ring position firing m speeds.
void tail_fire(object_main& e, const enemy_env& env) {
  tap_tail_work w(e);
  if (body_mode(e) == BODY_SHEDS) e.fire_counter = -120;
  e.fire_counter += 1;
  const float reach = 16.0f * e.SCALE;
  if (e.fire_counter >= 1 && e.fire_counter % 180 == 1) show_shot_sign(e, 0.0f, reach, 60, 6.0f);
  if (!(e.fire_counter >= 1 && e.fire_counter % 180 == 60)) return;
  if (e.fire_counter >= 241) e.fire_counter = -180;
  float mx = 0.0f;
  float my = 0.0f;
  carried_muzzle(e, 0.0f, reach, mx, my);
  w.ring_turn = wrap_angle(w.ring_turn + 0.1f);
  sound(e, SE_SHOT_DOSYU);
  const int n = env.R / 10 + 4 * env.H + 12;
  const int m = env.R / 20 + 3;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < n; ++i) {
      const float around = two_pi_f * static_cast<float>(i) / static_cast<float>(n);
      const float a = around + e.ANGLE + static_cast<float>(2 * k - 1) * w.ring_turn +
                      static_cast<float>(k) * pi_f;
      for (int j = 0; j < m; ++j)
        stage6_lastboss_parts_shot(e, mx + 64.0f * fcos(around), my + 64.0f * fsin(around), a,
             3.0f + 0.5f * static_cast<float>(j) + 0.05f * static_cast<float>(env.R) +
                 hard_speed(env),
             TAIL_LOOK);
    }
}

void set_up_armoured(object_main& e, const enemy_env& env) {
  set_up_part(e, env);
  if (e.SPC == TK_ST_06_TAP_HOVER) {
    const int kinds[] = {TK_ST_06_TAP_ROTER, TK_ST_06_TAP_BOOSTER_S, TK_ST_06_TAP_GUN};
    const int index[] = {0, 0, 0};
    spawn_parts(e, kinds, index);
    attach_zako_gauge(e);
  }
  if (e.SPC == TK_ST_06_TAP_WING) {
    const int kinds[] = {TK_ST_06_TAP_BOOSTER_L};
    const int index[] = {0};
    spawn_parts(e, kinds, index);
  }
}

// The hover unit, the wing and the tail: shielded until the body hovers at the top of the
// screen, then open to shots and (wing, tail) firing; they break off when the body starts
// its hunt.
void update_armoured(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_armoured(e, env);
  if (e.STATE == LIVE) {
    stage6_lastboss_parts_fade(e);
    const object_main* owner = enemy_owner(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (owner != nullptr && owner->MODE == BODY_HOVERS && owner->STATE == LIVE) {
        start_mode(e, 1);
        e.fire_counter = -120;
        e.hit_flags = 1;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      if (e.SPC == TK_ST_06_TAP_WING) stage6_lastboss_parts_wing_fire(e, env);
      if (e.SPC == TK_ST_06_TAP_TAIL) tail_fire(e, env);
    }
    if (e.MODE != STAGE6_LASTBOSS_PARTS_FALLING) {
      if (owner != nullptr) mount_facing_owner(e, *owner);
      if (body_mode(e) == BODY_HUNTS)
        stage6_lastboss_parts_break_off(e, e.SPC == TK_ST_06_TAP_TAIL ? 2.0f : 4.0f);
    }
    if (e.MODE == STAGE6_LASTBOSS_PARTS_FALLING) fall_away(e);
    follow_owner_state(e, owner);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
}

// ---------------------------------------------------------------- boosters

// Work fields of a booster's flame (the effect's, written at the booster's set-up).
void light_flame(object_main& e, float length) {
  object_main* flame = create_efx_at(e.parent, EFX_BOOSTER_02, e.X, e.Y, e.Z);
  if (flame == nullptr) return;
  flame->link = obj_link(static_cast<object_chr*>(&e));
  flame->target = e.target;
  flame->aux1 = 0.0f;    // the flame's offset behind the booster
  flame->aux2 = length;
}

// A booster rides its owner until the body sheds it; only then can it be shot.
void update_stage6_lastboss_parts_booster(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_part(e, env);
    light_flame(e, e.SPC == TK_ST_06_TAP_BOOSTER_S ? 30.0f : 160.0f);
  }
  if (e.STATE == LIVE) {
    stage6_lastboss_parts_fade(e);
    const object_main* owner = enemy_owner(e);
    if (e.MODE < STAGE6_LASTBOSS_PARTS_FALLING) {
      if (owner != nullptr) mount_facing_owner(e, *owner);
      if (body_mode(e) >= BODY_SHEDS) {
        stage6_lastboss_parts_break_off(e, 4.0f);
        e.hit_flags = 2;
      }
    }
    if (e.MODE == STAGE6_LASTBOSS_PARTS_FALLING) fall_away(e);
    follow_owner_state(e, owner);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(120, 424.0f, 1, 0, 0, 0));
}

// ---------------------------------------------------------------- rotor and laser gun

// The rotor spins on the hover unit, falls with it and is never struck.
void update_stage6_lastboss_parts_rotor(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_part(e, env);
  if (e.STATE == LIVE) {
    stage6_lastboss_parts_fade(e);
    e.rot = wrap_angle(e.rot + 0.5f);
    const object_main* owner = enemy_owner(e);
    if (owner != nullptr) {
      e.ANGLE = owner->ANGLE;
      mount_on(e, *owner);
    }
    follow_owner_state(e, owner);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
}

// Work fields of the laser gun.
struct tap_gun_work {
  std::vector<work_value>& laser;  // plist1: one entry, the laser it holds (empty between)
  explicit tap_gun_work(object_main& e) : laser(e.plist1) {}
};

constexpr float GUN_REACH = 88.0f;   // its muzzle, ahead of its centre
constexpr float GUN_PIVOT = 30.0f;   // it swings on a pivot this far behind its centre

void gun_cut_laser(tap_gun_work& w) {
  if (w.laser.empty()) return;
  object_main* laser = w.laser[0].main();
  if (laser != nullptr && laser->STATE != DEATH && laser->STATE != GRAVE)
    laser->set_object_state(DEATH);
  w.laser[0] = work_value(nullptr);
}

void gun_fire_laser(object_main& e, tap_gun_work& w) {
  sound(e, SE_THUNDER);
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, GUN_REACH, mx, my);
  object_main* b =
      launch_laser_bar(e, {.x = mx, .y = my, .links = 20, .attach_dist = GUN_REACH});
  if (b == nullptr) return;
  if (w.laser.empty()) w.laser.resize(1);
  w.laser[0] = work_value(static_cast<object_chr*>(b));
}

// The laser gun waits for the nose-gun phase, then runs a 360-frame cycle: a sign while
// it charges, a laser that tracks the player ever more slowly, and the cut.
void gun_cycle(object_main& e, tap_gun_work& w, const enemy_env& env) {
  e.CNT += 1;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int c = fc % 360;
  float turn = 0.01f;
  if (c > 180 && c < 240) turn = 0.0001f;
  if (c > 240 && c < 300) turn = 0.002f;
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), turn);
  if (fc >= 1 && c == 1) show_shot_sign(e, 0.0f, GUN_REACH, 180, 10.0f);
  if (c >= 2 && c < 160 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
  if (fc >= 1 && c == 180) gun_fire_laser(e, w);
  if (fc >= 1 && c == 300 + env.R / 3) gun_cut_laser(w);
}

void update_stage6_lastboss_parts_gun(object_main& e, const enemy_env& env) {
  tap_gun_work w(e);
  if (e.STATE == SET) {
    set_up_part(e, env);
    w.laser.assign(1, work_value(nullptr));
  }
  if (e.STATE == LIVE) {
    stage6_lastboss_parts_fade(e);
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    if (e.MODE == 0) {
      e.CNT += 1;
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.01f);
      if (body_mode(e) == BODY_NOSE_GUNS) {
        start_mode(e, 1);
        e.fire_counter = -120;
      }
    }
    if (e.MODE == 1) gun_cycle(e, w, env);
    const object_main* owner = enemy_owner(e);
    if (owner != nullptr) {
      mount_on(e, *owner);
      e.X += GUN_PIVOT * fcos(e.ANGLE);
      e.Y += GUN_PIVOT * fsin(e.ANGLE);
    }
    follow_owner_state(e, owner);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
}

}  // namespace

void register_stage6_lastboss_parts() {
  register_enemy_kind(TK_ST_06_TAP_HOVER, update_armoured);
  register_enemy_kind(TK_ST_06_TAP_WING, update_armoured);
  register_enemy_kind(TK_ST_06_TAP_TAIL, update_armoured);
  register_enemy_kind(TK_ST_06_TAP_BOOSTER_S, update_stage6_lastboss_parts_booster);
  register_enemy_kind(TK_ST_06_TAP_BOOSTER_L, update_stage6_lastboss_parts_booster);
  register_enemy_kind(TK_ST_06_TAP_ROTER, update_stage6_lastboss_parts_rotor);
  register_enemy_kind(TK_ST_06_TAP_GUN, update_stage6_lastboss_parts_gun);
}
