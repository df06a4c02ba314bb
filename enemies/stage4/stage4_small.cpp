// Stage-4 small enemies, all placed by the maps and riding a map layer: a ring turret and a
// pop-up turret that fire fixed-direction fans, two invisible spawners that release
// bouncing hoppers and hovering divers, and a block that eats enemy bullets.
#include <algorithm>

#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage4/stage4_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE4_SMALL_BULLET_LIFE = 300;
constexpr int HOPPERS = 4;
constexpr int DIVERS = 5;

const enemy_row stage4_small_rows[] = {
    {.spc = TK_ST_04_079, .size = 50.0f, .hit_flags = 0, .hp = 200, .hp_ref = 200, .score = 2000,
     .hearts = 1, .coins = 0, .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_04_080, .size = 50.0f, .hit_flags = 1, .hp = 100, .hp_ref = 100, .score = 2000,
     .hearts = 1, .coins = 0, .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_04_081, .size = 48.0f, .hit_flags = 0, .sheet = sheet_from::none, .hp = 1000000,
     .score = 0, .hearts = 0, .coins = 0},
    {.spc = TK_ST_04_083, .size = 48.0f, .hit_flags = 0, .sheet = sheet_from::none, .hp = 1000000,
     .score = 0, .hearts = 0, .coins = 0},
    {.spc = TK_ST_04_082, .proj_mode = 1, .kill_value = 1, .push = 4.0f},
    {.spc = TK_ST_04_084, .proj_mode = 1, .hit_flags = 1, .kill_value = 1, .push = 4.0f},
    {.spc = TK_ST_04_093, .size = 32.0f, .hit_flags = 1, .hp = 500, .hp_ref = 500, .score = 0,
     .hearts = 0, .coins = 0, .explosion_sound = SE_BOMB_SHELL, .push = 0.0f},
};

// The stage scene's own enemy sheet at `row` (entry 0 of its sheet list).
void use_stage_sheet(object_main& e, int row, int column) {
  e.sheet = enemy_source_sheet(e, 0);
  e.sheet_row = row;
  e.anim_frame = column;
}

// A fan along `aim` of rows x columns EB_NORMAL, launch delay `delay` x j; the bullets live
// 300 frames, glow-less and carried by the scroll.
void small_fan(object_main& e, float aim, int rows_n, float spread, int columns, float speed,
               int delay) {
  volley_plan v;
  // The ring and pop-up turrets fire from 60 out along their heading, and the hoppers and divers
  // from 50.
  muzzle_point(e, 0.0f, e.SPC == TK_ST_04_079 || e.SPC == TK_ST_04_080 ? 60.0f : 50.0f, v.x, v.y);
  v.aim = aim;
  v.rows = rows_n;
  v.spread = spread;
  v.columns = columns;
  v.speed = speed;
  // Each column launches this many frames later than the one before.
  v.delay_step = delay;
  v.look = 8;
  v.life = STAGE4_SMALL_BULLET_LIFE;
  v.glow_and_scroll = true;
  sound(e, SE_SHOT_LASER);
  fire_volley(e, v);
}

// ---- ring and pop-up turrets ----

// Work fields of the turrets.
struct turret_work {
  float& radius;         // FT2: its distance from the anchor along ANGLE
  float& radius_target;  // FT3: what that distance eases toward
  explicit turret_work(object_main& e) : radius(e.FT2), radius_target(e.FT3) {}
};

// Direction from the placement parameter: 16 directions, 255 meaning 0 (+X).
float placed_direction(int param) {
  // Negative values are folded into 0 to 15 as well. For example, -1 gives 15/16 of a turn, and 4
  // gives π/2.
  const int p = param == 255 ? 0 : param;
  return wrap_angle(static_cast<float>(((p % 16) + 16) % 16) / 16.0f * two_pi_f);
}

void stage4_small_turret_fire(object_main& e, const enemy_env& env, int interval) {
  e.fire_counter += 1;
  const int r = e.fire_counter % interval;
  // The sign appears 29 frames before the fan at remainder 30.
  if (r == 1) show_shot_sign(e, 0.0f, 60.0f, 30, 4.0f);
  if (r == 30 && in_view(e, e.X, e.Y, 64.0f))
    small_fan(e, e.ANGLE, (env.R / 70) * 2 + env.H * 2 + 1, 0.4f, env.R / 30 + 6, 20.0f, 3);
}

void update_stage4_small_turret(object_main& e, const enemy_env& env) {
  turret_work w(e);
  const bool popup = e.SPC == TK_ST_04_080;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_small_rows);
    // The sheet row is 8 for the pop-up and 7 for the ring turret, with a random start column of 0
    // or 1.
    use_stage_sheet(e, popup ? 8 : 7, static_cast<int>(rnd::rand() % 2));
    e.flip_x = static_cast<int>(rnd::rand() % 2);
    const float jitter = static_cast<float>(e.ID % 128) * 0.00001f;
    // The pop-up sits 0.2 behind the carrier and the ring turret 0.2 in front, with a per-ID
    // jitter of up to 0.00127.
    e.Z = popup ? carrier_z(e) + 0.2f + jitter : carrier_z(e) - 0.2f - jitter;
    e.ANGLE = placed_direction(e.aux13);
    e.turn = e.ANGLE;
    attach_zako_gauge(e);
    // The pop-up starts buried at a radius of -64, so the check below keeps it unhittable.
    w.radius = w.radius_target = popup ? -64.0f : 16.0f;
  }
  if (e.STATE == LIVE) {
    float ax = 0.0f;
    float ay = 0.0f;
    map_anchor(e, ax, ay);
    e.rot = e.ANGLE + pi_f / 2.0f;
    e.X = ax + w.radius * fcos(e.ANGLE);
    e.Y = ay + w.radius * fsin(e.ANGLE);
    if (popup) {
      // The radius moves at most 3 a frame toward its target. For example, rising from -64 to 20
      // takes 28 frames.
      w.radius += clamp_f(-3.0f, w.radius_target - w.radius, 3.0f);
      e.hit_flags = w.radius < 0.0f ? 0 : 1;
    }
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.Y > -360.0f) {
        start_mode(e, 1);
        if (!popup) e.hit_flags = 1;
      }
    } else if (e.MODE == 1 && !popup) {
      e.CNT += 1;
      // With H 0 this is 80, and with H 1 it is 20, raised to 31. It must stay above 30 for
      // remainder 30 to fire.
      stage4_small_turret_fire(e, env, clamp_int(31, 80 - 60 * env.H, 65535));
    } else if (e.MODE == 1) {
      // Rising out of the floor.
      w.radius_target = 20.0f;
      if (fabs_f(w.radius - w.radius_target) < 3.0f) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      stage4_small_turret_fire(e, env, 80);
      // For example, with R 100 the pop-up fires for 158 frames before sinking.
      if (e.CNT > 208 - env.R / 2) {
        // Resetting the counter makes the next surfacing start its cycle from the beginning.
        e.fire_counter = 0;
        start_mode(e, 3);
      }
    } else if (e.MODE == 3) {
      e.CNT += 1;
      w.radius_target = -90.0f;
      // Back in mode 0, it rises again at once while it is still below Y -360.
      if (e.CNT > 100 - env.R / 2) start_mode(e, 0);
    }
    leave_with_map(e);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 1));
}

// ---- spawners ----

// Work fields of a spawner, and of the hoppers and divers it releases.
struct spawn_work {
  int& count;  // FF1: a spawner's part count; a hopper's or diver's argument (the same count)
  explicit spawn_work(object_main& e) : count(e.FF1) {}
};

void update_spawner(object_main& e, const enemy_env& env) {
  spawn_work w(e);
  const bool divers = e.SPC == TK_ST_04_083;
  if (e.STATE == SET) {
    if (divers) e.Z = play_plane() + 2.0f + e.ofs_z;
    set_up_enemy(e, env, stage4_small_rows);
    // With no sheet and HP of 1,000,000, the spawner is an unseen point that only releases its
    // parts.
    e.sheet = nullptr;
    e.sheet_row = 0;
    e.flip_x = static_cast<int>(rnd::rand() % 2);
    const int n = divers ? DIVERS : HOPPERS;
    w.count = n;
    // There are five slots, enough for the larger batch of five divers.
    e.next_parts().assign(5, work_value(nullptr));
    // Every part gets the part count as its argument, so they all start on one point.
    for (int k = 0; k < n; ++k) {
      object_main* p = spawn_enemy_part(e, &e, divers ? TK_ST_04_084 : TK_ST_04_082, n);
      e.next_parts()[size_t(k)] = work_value(static_cast<object_chr*>(p));
    }
  }
  if (e.STATE == LIVE) {
    e.CNT += 1;
    // The spawner lives 7 frames and then spends 7 more in DEATH before GRAVE. CNT is cleared so
    // that the DEATH count starts at 0.
    if (e.CNT >= 7) {
      e.CNT = 0;
      e.set_object_state(DEATH);
    }
  } else if (e.STATE == DEATH) {
    e.CNT += 1;
    if (e.CNT >= 7) e.set_object_state(GRAVE);
  }
}

// ---- hoppers and divers ----

bool separates_from(int spc) {
  return spc == TK_ST_04_082 || spc == TK_ST_04_MID_01_F || spc == TK_ST_04_BIG_01_F ||
         spc == TK_ST_04_093;
}

// Hoppers of one spawner start on one point; this spreads them and pushes kin away.
void separate(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr || !play->enemy_pool.built()) return;
  for (int i = 0; i < play->enemy_pool.count; ++i) {
    object_main& o = play->enemy_pool[i];
    // It skips the enemy's own group, itself, dead kinds, other kinds and anything unhittable.
    if (o.STATE != LIVE || !separates_from(o.SPC) || o.GROUP == e.GROUP || o.ID == e.ID ||
        (o.hit_flags & 1) == 0)
      continue;
    // Its own radius is widened by 1.5× for this test, with a depth window of 48.
    if (circles_touch_depth(e.X, e.Y, e.Z, e.hit_r * 1.5f, o.X, o.Y, o.Z, o.hit_r, 48.0f) == 0)
      continue;
    // Here a points from o to e, so o is pushed backward along it, and e forward, apart by each
    // one's push_step. Each also gains a 0.1 push in velocity.
    const float a = angle_to(o.X, o.Y, e.X, e.Y);
    o.X += fcos(a + pi_f) * o.push_step;
    o.Y += fsin(a + pi_f) * o.push_step;
    o.XV += fcos(a + pi_f) * 0.1f;
    o.YV += fsin(a + pi_f) * 0.1f;
    e.X += fcos(a) * e.push_step;
    e.Y += fsin(a) * e.push_step;
    e.XV += fcos(a) * 0.1f;
    e.YV += fsin(a) * 0.1f;
  }
}

void aimed_fan(object_main& e, const enemy_env& env, int interval, float speed, int delay,
               int columns) {
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.02f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // A negative counter is a start delay, during which it only turns.
  if (fc < 1) return;
  if (fc % interval == 1) show_shot_sign(e, 0.0f, 50.0f, 30, 4.0f);
  if (fc % interval == 30 && in_view(e, e.X, e.Y, 32.0f))
    small_fan(e, e.ANGLE, (env.R / 70) * 2 + env.H * 2 + 1, 0.5f, columns, speed, delay);
}

void update_hopper(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_small_rows);
    e.ANGLE = pi_f / 2.0f;
    // With 4 hoppers the delay is -92, the same for each hopper of one spawner.
    e.fire_counter = -60 - 8 * spawn_work(e).count;
  }
  if (e.STATE == LIVE) {
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT == 2) {
        e.MODE = 1;
        e.CNT = 0;
        e.hit_flags = 1;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      aimed_fan(e, env, 240, 14.0f, 4, env.R / 20 + 3);
    }
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    // A gravity of 0.1 a frame pulls the hopper down, with the fall speed capped at ±6.
    e.YV = clamp_f(-6.0f, e.YV + 0.1f, 6.0f);
    e.X += e.XV;
    e.Y += e.YV;
    separate(e);
    bounce_off_walls(e);
    if (e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 424.0f, 0, 0, 0, 0), 0);
}

void update_diver(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_small_rows);
    e.ANGLE = pi_f / 2.0f;
    // Five divers give a delay of -15.
    e.fire_counter = -3 * spawn_work(e).count;
    e.YV = 4.0f;
    e.SPEED = 4.0f;
  }
  if (e.STATE == LIVE) {
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    if (e.MODE == 0) {
      // A spring toward Y = -320 while it hovers.
      e.CNT += 1;
      ease(e.SPEED, 8.0f, 0.1f);
      // The pull toward Y -320 is at most 0.8 a frame, and YV stays within ±SPEED. For example, at
      // Y 0 the pull is -0.8.
      e.YV = clamp_f(-e.SPEED, e.YV + clamp_f(-0.8f, -320.0f - e.Y, 0.8f), e.SPEED);
      if (e.CNT > 100) {
        e.MODE = 1;
        e.CNT = 0;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      aimed_fan(e, env, 120, 20.0f, 3, env.R / 20 + 3);
      ease(e.SPEED, 8.0f, 0.1f);
      // After hovering it sinks, gaining 0.1 a frame up to SPEED.
      e.YV = clamp_f(-e.SPEED, e.YV + 0.1f, e.SPEED);
    }
    e.X += e.XV;
    e.Y += e.YV;
    push_apart_enemies(e);
    if (e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 424.0f, 0, 0, 0, 0), 0);
}

// ---- bullet-eating block ----

void eat_bullets(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr || !play->bullet_enemy_pool.built()) return;
  for (object_main& b : play->bullet_enemy_pool) {
    if (b.STATE != LIVE) continue;
    // This is a flat test with radius 32 against the bullet's hit_r, ignoring depth.
    if (circles_touch(e.X, e.Y, 0.0f, 32.0f, b.X, b.Y, 0.0f, b.hit_r) != 0)
      b.enter_death_anim(DEATH);
  }
}

void block_shells(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr) return;
  // The random base angle comes in 1024 steps of a full turn.
  const float phi = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  for (int k = 0; k < 5; ++k) {
    object_main* o = play->create_main(EFX, EFX_EXP_SHELL);
    if (o == nullptr) continue;
    // The five shells are 72° apart, all turned by phi.
    const float a = wrap_angle(two_pi_f * static_cast<float>(k) / 5.0f + phi);
    o->proj_mode = 1;
    o->X = e.X + 16.0f * fcos(a);
    o->Y = e.Y + 16.0f * fsin(a);
    o->Z = e.Z - 1.5f;
    // ZV lies between -0.4 and -2.38.
    o->ZV = static_cast<float>(-20 - static_cast<int>(rnd::rand() % 100)) * 0.02f;
    o->ANGLE = a;
    o->SPEED = 3.0f;
    // The scale lies between 0.5 and 0.99.
    o->SCALE = static_cast<float>(rnd::rand() % 50 + 50) * 0.01f;
    o->blend_kind = 0;
    o->target = e.target;
  }
}

void update_block(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_small_rows);
    use_stage_sheet(e, 10, static_cast<int>(rnd::rand() % 4));
    e.flip_x = static_cast<int>(rnd::rand() % 2);
    // The block sits 1 behind the carrier, less a per-ID jitter.
    e.Z = carrier_z(e) - 1.0f - static_cast<float>(e.ID % 128) * 0.00001f;
  }
  if (e.STATE == LIVE) {
    // It never drops anything, whatever a kill would give.
    set_drops(e, 0, 0);
    if (const object_map* m = carrier_map(e)) {
      // The block is pinned to its map offset each frame rather than moved by velocity.
      e.X = m->X + e.ofs_x;
      e.Y = m->Y + e.ofs_y;
    }
    e.CNT += 1;
    push_apart_enemies(e);
    // It checks for bullets on every fourth frame only.
    if (e.CNT % 4 == 0) eat_bullets(e);
    leave_with_map(e);
  }
  if (e.STATE == DEATH) {
    block_shells(e);
    // Death is a single frame: the shells are thrown and the block is removed at once.
    e.set_object_state(GRAVE);
  }
}

}  // namespace

void register_stage4_small() {
  register_enemy_kind(TK_ST_04_079, update_stage4_small_turret);
  register_enemy_kind(TK_ST_04_080, update_stage4_small_turret);
  register_enemy_kind(TK_ST_04_081, update_spawner);
  register_enemy_kind(TK_ST_04_083, update_spawner);
  register_enemy_kind(TK_ST_04_082, update_hopper);
  register_enemy_kind(TK_ST_04_084, update_diver);
  register_enemy_kind(TK_ST_04_093, update_block);
}
