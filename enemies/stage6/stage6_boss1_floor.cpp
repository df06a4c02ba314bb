// The ground the stage-6 first boss stands on: a base behind the face, a floor plate on it
// and four turret bases on the floor, each with a turret. Base and floor are scenery that
// scroll with the stage and vanish far below the screen; the turrets fire aimed bursts, and
// a turret base can be hurt only once its turret is gone. All of it dies with the body.
#include "core/math.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int TURRET_BASES = 4;

// Sheets, rows, HP, score and drops of the turret pieces come from the part spawner.
const enemy_row stage6_boss1_floor_rows[] = {
    {.spc = TK_ST_06_BOSS_BASE, .name = "TK_ST_06_BOSS_BASE", .proj_mode = 1, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_FLOOR, .name = "TK_ST_06_BOSS_FLOOR", .proj_mode = 2, .hit_flags = 0,
     .debris = 1, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_06_BOSS_TURRET_BASE, .name = "TK_ST_06_BOSS_TURRET_BASE", .proj_mode = 2,
     .size = 72.0f, .size_at_depth = true, .debris = 1, .hearts = 8, .coins = 8, .medals = 2,
     .explosion_sound = SE_BOMB_01, .kill_value = 10, .gauge = gauge_from::zako},
    {.spc = TK_ST_06_BOSS_TURRET, .name = "TK_ST_06_BOSS_TURRET", .proj_mode = 2, .size = 40.0f,
     .size_at_depth = true, .hit_flags = 0, .debris = 1, .hearts = 8, .coins = 8, .medals = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 10, .gauge = gauge_from::zako},
};

object_main* stage6_boss1_floor_root_body(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// ---- base and floor ----

// Scenery riding the scroll; gone once it has passed 1000 x PROJ below the centre line.
void scroll_scenery(object_main& e, float far_factor) {
  depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * far_factor);
  e.Y += stage_yv(e);
  e.PROJ = proj_of(e.Z);
  if (e.Y > e.PROJ * 1000.0f) e.set_object_state(DEATH);
}

void update_scenery(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_boss1_floor_rows);
    const object_main* owner = enemy_owner(e);
    if (e.SPC == TK_ST_06_BOSS_BASE) {
      // Behind the face; the floor is made here so that it starts where the base stands.
      if (owner != nullptr) {
        e.X = owner->X;
        e.Y = owner->Y + 160.0f;
        e.Z = owner->Z + 128.0f;
      }
      e.PROJ = proj_of(e.Z);
      spawn_enemy_part(e, &e, TK_ST_06_BOSS_FLOOR, 0);
    } else {
      if (owner != nullptr) {
        e.X = owner->X;
        e.Y = owner->Y;
        e.Z = owner->Z + 1.0f;
      }
      e.PROJ = proj_of(e.Z);
      static constexpr int kinds[TURRET_BASES] = {TK_ST_06_BOSS_TURRET_BASE, TK_ST_06_BOSS_TURRET_BASE,
                                                  TK_ST_06_BOSS_TURRET_BASE, TK_ST_06_BOSS_TURRET_BASE};
      static constexpr int index[TURRET_BASES] = {0, 1, 2, 3};
      spawn_parts(e, kinds, index);
    }
  }
  if (e.STATE == LIVE) scroll_scenery(e, e.SPC == TK_ST_06_BOSS_BASE ? 2.0f : 1.5f);
  if (e.STATE == DEATH) {
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(GRAVE);
  }
}

// ---- turret bases ----

// Work fields of a turret base.
struct turret_base_work {
  int& turret_gone;                 // FF2: 1 once its turret is dying or gone
  std::vector<work_value>& turret;  // plist1: the turret it made (none: the pool was full)
  explicit turret_base_work(object_main& e) : turret_gone(e.FF2), turret(e.next_parts()) {}
};

void update_turret_base(object_main& e, const enemy_env& env) {
  turret_base_work w(e);
  if (e.STATE == SET) {
    e.PROJ = proj_of(e.Z);
    set_up_enemy(e, env, stage6_boss1_floor_rows);
    e.main_f1 = 0.5f;
    w.turret_gone = 0;
    static constexpr int kinds[1] = {TK_ST_06_BOSS_TURRET};
    static constexpr int index[1] = {0};
    spawn_parts(e, kinds, index);
  }
  const object_main* body = stage6_boss1_floor_root_body(e);
  if (e.STATE == LIVE) {
    e.PROJ = proj_of(e.Z);
    e.rot = e.ANGLE;
    fade_by_depth(e);
    if (w.turret_gone == 0) {
      // A turret the pool could not give counts as gone, so the base can still be shot.
      const object_main* t = w.turret.empty() ? nullptr : w.turret[0].main();
      if (t == nullptr || t->SPC != TK_ST_06_BOSS_TURRET || is_dead_or_gone(t)) {
        w.turret_gone = 1;
        e.hit_flags = 2;
      }
    }
    if (e.MODE == 0) {
      if (body != nullptr && body->MODE != 0) start_mode(e, 1);
    } else {
      e.CNT += 1;
    }
    e.Y += stage_yv(e);
    if (is_gone(body))
      e.set_object_state(GRAVE);
    else if (body->STATE == DEATH)
      e.set_object_state(DEATH);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, e.PROJ * 424.0f, 1, 0, 2, 3));
}

// ---- turrets ----

void turret_volley(object_main& e, const enemy_env& env, float r) {
  volley_plan v;
  carried_muzzle(e, 0.0f, r, v.x, v.y);
  sound(e, SE_SHOT_DON);
  v.aim = e.ANGLE;
  v.rows = (env.R / 40) * 2 + env.H * 2 + 1;
  v.columns = env.R / 40 + 1;
  v.spread = 0.4f;
  v.speed = static_cast<float>(env.R / 20 + 11) + hard_speed(env);
  v.delay_step = env.R / 40 + 2;
  v.look = 2;
  fire_volley(e, v);
}

void stage6_boss1_floor_turret_fire(object_main& e, const enemy_env& env) {
  e.CNT += 1;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const float r = e.PROJ * 92.0f;
  const int c = fc % 120;
  // It holds its aim while it fires.
  if (!(c >= 50 && c <= 92)) {
    float cx = 0.0f;
    float cy = 0.0f;
    carry(e, e.X, e.Y, cx, cy);
    turn_angle_to(e, angle_to(cx, cy, env.player_x, env.player_y), 0.03f);
  }
  if (fc >= 1 && c == 1) show_shot_sign(e, 0.0f, r, 60, 4.0f);
  if (fc >= 1 && c > 60 && c < 92 && fc % 20 == 1) turret_volley(e, env, r);
}

void update_stage6_boss1_floor_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    e.PROJ = proj_of(e.Z);
    set_up_enemy(e, env, stage6_boss1_floor_rows);
    e.main_f1 = 0.5f;
    e.SPEED = 0.0f;
  }
  const object_main* base = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (is_dead_or_gone(base)) {
      // It goes with its base, without a blast of its own.
      e.set_object_state(GRAVE);
      return;
    }
    e.rot = e.ANGLE;
    fade_by_depth(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (base->MODE >= 1) {
        start_mode(e, 1);
        e.hit_flags = 2;
        e.fire_counter = -120;
      }
    } else {
      stage6_boss1_floor_turret_fire(e, env);
    }
    e.PROJ = proj_of(e.Z);
    e.X = base->X + (fcos(base->ANGLE) + 25.0f * fcos(e.ANGLE)) * e.PROJ;
    e.Y = base->Y + (fsin(base->ANGLE) + 25.0f * fsin(e.ANGLE)) * e.PROJ;
    e.Z = base->Z - 1.0f;
  }
  if (e.STATE == DEATH)
    explode_and_fire_back(e, make_explosion(20, e.PROJ * 424.0f, 1, 0, 0, 0), 3);
}

}  // namespace

void register_stage6_boss1_floor() {
  register_enemy_kind(TK_ST_06_BOSS_BASE, update_scenery);
  register_enemy_kind(TK_ST_06_BOSS_FLOOR, update_scenery);
  register_enemy_kind(TK_ST_06_BOSS_TURRET_BASE, update_turret_base);
  register_enemy_kind(TK_ST_06_BOSS_TURRET, update_stage6_boss1_floor_turret);
}
