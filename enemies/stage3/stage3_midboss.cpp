// The stage-3 mid-boss: a carrier flying in from below with a tank slung under it; the
// tank carries two boosters, each booster a wing and a crystal, each wing a laser gun. Only
// the body, the crystals and the guns can be hit. Killed, the body bursts and its wreck
// drifts away while the parts break off and fall.
#include <algorithm>

#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage3/stage3_enemies.h"
#include "objects/efx.h"
#include "play_state/hits.h"

using namespace enemy_kit;

namespace {

const enemy_row stage3_midboss_rows[] = {
    {.spc = TK_ST_03_MIDBOSS, .name = "TK_ST_03_MIDBOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 8000, .hp_per_r = 50,
     .hp_per_h = 4000, .hp_ref = 8000, .score = 50000, .hearts = 8, .coins = 8, .medals = 4,
     .boxes = 1, .explosion_sound = SE_BOMB_00, .kill_value = 10, .push = 2.0f,
     .gauge = gauge_from::boss, .shadow = true},
    {.spc = TK_ST_03_MIDBOSS_ROPE, .name = "TK_ST_03_MIDBOSS_ROPE", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_03_MIDBOSS_TANK, .name = "TK_ST_03_MIDBOSS_TANK", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_03_MIDBOSS_BOOSTER, .name = "TK_ST_03_MIDBOSS_BOOSTER", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_03_MIDBOSS_WING, .name = "TK_ST_03_MIDBOSS_WING", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_03_MIDBOSS_CRYSTAL, .name = "TK_ST_03_MIDBOSS_CRYSTAL", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .gauge = gauge_from::zako},
    {.spc = TK_ST_03_MIDBOSS_GUN, .name = "TK_ST_03_MIDBOSS_GUN", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .gauge = gauge_from::zako},
};

// Parts fade from 100 in front of the play plane.
void fade_part(object_main& e) { depth_fade_alpha(e, -100.0f, enemy_ground_depth(e) * 2.0f); }

const object_main* stage3_midboss_root_of(object_main& e) {
  return e.chain().empty() ? nullptr : static_cast<const object_main*>(e.chain()[0].main());
}
// A part whose owner has left the pool goes with it.
bool owner_gone(const object_main* o) { return o == nullptr || o->STATE == GRAVE || o->STATE == EMPTY; }

// How a hung part looks each frame: faded with depth, flashing with its owner, drawn along
// its heading.
void part_look(object_main& e) {
  fade_part(e);
  copy_owner_flash(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
}

// A gun part's phases: MODE 0 waits, counting, for its owner to start; then MODE 1 counts
// its frames and fires, its fire counter started at 0. True on the frame it starts.
bool wait_then_fire(object_main& e, const object_main* owner, const enemy_env& env,
                    void (*fire)(object_main&, const enemy_env&)) {
  if (e.MODE == 0) {
    e.CNT += 1;
    if (owner == nullptr || owner->MODE == 0) return false;
    start_mode(e, 1);
    e.fire_counter = 0;
    return true;
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    fire(e, env);
  }
  return false;
}

// ---- body ----

// Work fields of the body.
struct stage3_midboss_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  explicit stage3_midboss_work(object_main& e) : top_speed(e.FT1) {}
};

void stage3_midboss_body_set_up(object_main& e, const enemy_env& env) {
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
  e.Z = play_plane() + 384.0f;
  e.ANGLE = 1.5f * pi_f;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.chain().assign(1, work_value(static_cast<object_chr*>(&e)));
  set_up_with_parts(e, env, stage3_midboss_rows, {TK_ST_03_MIDBOSS_ROPE, TK_ST_03_MIDBOSS_TANK},
                    {0, 0});
  e.ZV = 0.0f;
  stage3_midboss_work(e).top_speed = 8.0f;
  e.SPEED = 8.0f;
  e.turn = e.ANGLE;
}

void stage3_midboss_body_live(object_main& e, const enemy_env& env) {
  stage3_midboss_work w(e);
  fade_part(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 8.0f, 0.1f);
    const float p = (e.CNT / 60) % 2 == 0 ? -1.0f : 1.0f;
    steer(e, e.ofs_x + 8.0f * p, -320.0f, 0.05f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    const float zt = play_plane() + 4.0f;
    glide_to_depth(e, zt, 0.3f, 101, 241);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    ease(w.top_speed, 1.2f, 0.1f);
    const float p = (e.CNT / 110) % 2 == 0 ? -1.0f : 1.0f;
    const float tx = clamp_f(-360.0f, env.player_x + 128.0f * p, 360.0f);
    const float ty = static_cast<float>(((e.CNT / 140) % 2) * 128) - 320.0f;
    steer(e, tx, ty, 0.1f, 2.0f, w.top_speed, 0.3f, 0.2f, 128.0f, 0.9f);
    if (e.CNT >= 1801) start_mode(e, 2);
  } else if (e.MODE == 2) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    steer(e, station_x(e), 2560.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f);
    if (grave_beyond_reach(e)) return;
  }
  e.X += e.XV;
  e.Y += e.YV;
}

int stage3_midboss_size_modulus(const object_main& e) {
  return trunc_int(e.hit_r) > 0 ? trunc_int(e.hit_r) : 1;
}

// One flame thrown down from the drifting wreck, then maybe a bang.
void wreck_flame(object_main& e) {
  const float a = pi_f / 2.0f + static_cast<float>(rnd::rand() % 31 - 15) * 0.03f;
  const float r =
      static_cast<float>(rnd::rand() % stage3_midboss_size_modulus(e)) * 0.8f + e.hit_r * 0.2f;
  if (e.parent != nullptr) {
    if (object_main* f = e.parent->create_main(EFX, EFX_EXP_FIRE)) {
      f->X = e.X + fcos(a) * r;
      f->Y = e.Y + fsin(a) * r;
      f->proj_mode = 1;
      f->Z = e.Z - 0.15f;
      f->ANGLE = a;
      f->SPEED = 20.0f;
      f->SCALE = 1.0f + std::min(1.0f, static_cast<float>(rnd::rand() % 10) * 0.05f);
    }
  }
  const int pick = rnd::rand() % 4;
  if (pick == 0) enemy_play_sound(e, SE_BOMB_00, 0.7f);
  if (pick == 1) enemy_play_sound(e, SE_BOMB_SHELL, 0.7f);
}

void stage3_midboss_body_death(object_main& e) {
  stage3_midboss_work w(e);
  fade_part(e);
  if (e.MODE == 0) {
    start_big_wreck(e);
    e.ZV = 0.0f;
  } else if (e.MODE == 1) {
    drift_wreck_away(e, w.top_speed, 240, 18.0f, 10000.0f);
    if (e.CNT % 3 == 0) wreck_flame(e);
    e.PROJ = proj_of(e.Z);
    if (fabs_f(e.X) > 1524.0f || fabs_f(e.Y) > e.PROJ * 616.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  }
  // The wreck shudders and recedes ever faster.
  const float m = static_cast<float>(rnd::rand() % 10 + 3);
  const float psi = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  e.ZV += 0.01f;
  e.X = e.X + e.XV + m * fcos(psi);
  e.Y = e.Y + e.YV + m * fsin(psi);
  e.Z += e.ZV;
  if (e.CNT % 3 == 0) e.rot += static_cast<float>(rnd::rand() % 31 - 15) * 0.015f;
}

void update_stage3_midboss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage3_midboss_body_set_up(e, env);
  if (e.STATE == LIVE) stage3_midboss_body_live(e, env);
  if (e.STATE == DEATH) stage3_midboss_body_death(e);
}

// ---- rope ----

void update_rope(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage3_midboss_rows);
  const object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (body != nullptr) {
      if (e.MODE == 0 && body->MODE != 0) e.MODE = 1;
      e.ANGLE = body->ANGLE;
      mirrored_point(body->X, body->Y, body->ANGLE, -1.0f, 0.0f, -34.0f, e.X, e.Y);
      e.Z = body->Z - 0.1f;
    }
    if (in_state(body, DEATH)) e.set_object_state(DEATH);
    else if (owner_gone(body)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

// ---- tank ----

// Work fields of the tank.
struct tank_work {
  int& volleys;  // FF2: volleys fired in the current group of three
  explicit tank_work(object_main& e) : volleys(e.FF2) {}
};

void tank_fire(object_main& e, const enemy_env& env) {
  tank_work w(e);
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  if (shot_sign_due(e.fire_counter, 42)) show_shot_sign(e, 0.0f, -224.0f, 40, 10.0f);
  if (!volley_due(e.fire_counter, 42, 40)) return;
  w.volleys += 1;
  if (w.volleys == 3) {
    e.fire_counter = R * 150 / 100 - 180;
    w.volleys = 0;
  }
  sound(e, SE_SHOT_DOSYU);
  volley_plan v;
  muzzle_point(e, 0.0f, -224.0f, v.x, v.y);
  v.aim = e.ANGLE + pi_f;
  v.rows = (R / 35) * 2 + H * 2 + 3;
  v.columns = R / 20 + 1;
  v.spread = 0.6f;
  v.speed = static_cast<float>(R) * 0.1f + 10.0f + hard_speed(env);
  v.delay_step = 3;
  v.look = 6;
  fire_volley(e, v);
}

void update_tank(object_main& e, const enemy_env& env) {
  tank_work w(e);
  if (e.STATE == SET)
    set_up_with_parts(e, env, stage3_midboss_rows,
                      {TK_ST_03_MIDBOSS_BOOSTER, TK_ST_03_MIDBOSS_BOOSTER}, {0, 1});
  const object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (wait_then_fire(e, body, env, tank_fire)) w.volleys = 0;
    if (e.MODE != 99) {
      if (body != nullptr) {
        e.ANGLE = body->ANGLE;
        e.X = body->X;
        e.Y = body->Y;
        e.Z = body->Z + 1.0f;
      }
      if (in_state(body, DEATH)) {
        // It hangs on the body's centre: it breaks off up and to the left.
        start_break_off(e, *body, 6.0f);
        e.turn = angle_to(body->X + 1.0f, body->Y + 1.0f, e.X, e.Y);
      } else if (owner_gone(body)) {
        e.set_object_state(GRAVE);
      }
    } else {
      drift_off(e, 0.1f, 91);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(180, 424.0f, 1, 0, 0, 0));
}

// ---- boosters and wings: parts that break off the falling machine ----

// A part held at a mirrored offset from its owner; breaks off when the body dies.
void hang_or_break(object_main& e, float dx, float dy, float dz, int fall_frames) {
  const object_main* owner = enemy_owner(e);
  const object_main* root = stage3_midboss_root_of(e);
  if (e.MODE == 99) {
    drift_off(e, 0.1f, fall_frames);
    return;
  }
  if (owner != nullptr) {
    e.ANGLE = owner->ANGLE;
    mirrored_point(owner->X, owner->Y, owner->ANGLE, side_sign(e), dx, dy, e.X, e.Y);
    e.Z = owner->Z + dz;
  }
  if (in_state(root, DEATH) && owner != nullptr) start_break_off(e, *owner, 6.0f);
  else if (owner_gone(owner)) e.set_object_state(GRAVE);
}

void update_stage3_midboss_booster(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_with_parts(e, env, stage3_midboss_rows,
                      {TK_ST_03_MIDBOSS_WING, TK_ST_03_MIDBOSS_CRYSTAL}, {0, 0});
    if (object_main* flame = create_efx(e.parent, EFX_BOOSTER_01)) {
      flame->link = obj_link(static_cast<object_chr*>(&e));
      flame->target = e.target;
    }
  }
  const object_main* tank = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (e.MODE == 0 && tank != nullptr && tank->MODE != 0) {
      e.MODE = 1;
      e.fire_counter = 0;
    } else if (e.MODE == 1) {
      e.CNT += 1;
    }
    hang_or_break(e, -95.0f, 40.0f, -0.1f, 76);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(180, 424.0f, 1, 0, 0, 0), 0);
}

void update_stage3_midboss_wing(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_with_parts(e, env, stage3_midboss_rows, {TK_ST_03_MIDBOSS_GUN}, {0});
  const object_main* booster = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (e.MODE == 0 && booster != nullptr && booster->MODE != 0) e.MODE = 1;
    hang_or_break(e, -94.0f, 25.0f, 0.1f, 61);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(180, 424.0f, 1, 0, 0, 0), 0);
}

// ---- crystals and guns: the hittable parts, which die at once with the body ----

// Death or grave with the body or the part's owner; true when it left LIVE.
bool dies_with(object_main& e, const object_main* owner) {
  if (in_state(stage3_midboss_root_of(e), DEATH) || in_state(owner, DEATH)) {
    e.set_object_state(DEATH);
    return true;
  }
  if (owner_gone(owner)) {
    e.set_object_state(GRAVE);
    return true;
  }
  return false;
}

void crystal_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  if (e.fire_counter % 180 == 1) show_shot_sign(e, 0.0f, 0.0f, 30, 10.0f);
  if (e.fire_counter % 180 != 30) return;
  sound(e, SE_SHOT_DOSIN);
  volley_plan v;
  v.x = e.X;
  v.y = e.Y;
  v.ring = true;
  v.aim = e.ANGLE;
  v.rows = R / 20 + H * 4 + 8;
  v.columns = R / 20 + 1;
  v.speed = static_cast<float>(R) * 0.1f + 10.0f + hard_speed(env);
  v.delay_step = 3;
  v.look = 4;
  fire_volley(e, v);
}

void update_crystal(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage3_midboss_rows);
  const object_main* booster = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (wait_then_fire(e, booster, env, crystal_fire)) e.hit_flags = 1;
    if (booster != nullptr) {
      mirrored_point(booster->X, booster->Y, booster->ANGLE, side_sign(e), e.ofs_x, e.ofs_y, e.X,
                     e.Y);
      e.Z = booster->Z - 0.1f;
    }
    dies_with(e, booster);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 424.0f, 1, 0, 0, 0), 0);
}

// Work fields of the gun.
struct gun_work {
  std::vector<work_value>& laser;  // plist1: its live laser bar, or an empty entry
  explicit gun_work(object_main& e) : laser(e.next_parts()) {}
};

void stage3_midboss_end_laser(object_main& e) { end_laser_bar(gun_work(e).laser, bar_end::live); }

void gun_aim_and_fire(object_main& e, const enemy_env& env) {
  gun_work w(e);
  const float to_player = angle_to(e.X, e.Y, env.player_x, env.player_y);
  if (e.MODE == 1) {
    e.CNT += 1;
    turn_angle_to(e, to_player, 0.01f);
    e.fire_counter += 1;
    const int fc = e.fire_counter;
    if (fc == 1) show_shot_sign(e, 0.0f, 32.0f, 120, 8.0f);
    if (fc % 240 >= 2 && fc % 240 < 100 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
    if (fc > 120) {
      start_mode(e, 2);
      sound(e, SE_THUNDER);
      // It stands 64 ahead of the gun and turns with it.
      if (object_main* bar = launch_laser_bar(e, {.x = e.X, .y = e.Y, .attach_dist = 64.0f}))
        w.laser.assign(1, work_value(static_cast<object_chr*>(bar)));
    }
  } else if (e.MODE == 2) {
    e.CNT += 1;
    turn_angle_to(e, to_player, 0.001f);  // the beam sweeps slowly
    if (e.CNT >= 61) {
      start_mode(e, 1);
      e.fire_counter = -120;
      stage3_midboss_end_laser(e);
    }
  }
}

void update_stage3_midboss_gun(object_main& e, const enemy_env& env) {
  gun_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_midboss_rows);
    w.laser.assign(1, work_value(nullptr));
  }
  const object_main* wing = enemy_owner(e);
  if (e.STATE == LIVE) {
    part_look(e);
    if (e.MODE == 0) {
      wake_with_owner(e, wing, -240);
    } else {
      gun_aim_and_fire(e, env);
    }
    if (wing != nullptr) {
      // The gun swivels on a 32-long arm.
      mirrored_point(wing->X, wing->Y, wing->ANGLE, side_sign(e), e.ofs_x, e.ofs_y, e.X, e.Y);
      e.X += 32.0f * fcos(e.ANGLE);
      e.Y += 32.0f * fsin(e.ANGLE);
      e.Z = wing->Z - 0.1f;
    }
    dies_with(e, wing);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 424.0f, 1, 0, 0, 0), 0);
}

}  // namespace

void register_stage3_midboss() {
  register_enemy_kind(TK_ST_03_MIDBOSS, update_stage3_midboss);
  register_enemy_kind(TK_ST_03_MIDBOSS_ROPE, update_rope);
  register_enemy_kind(TK_ST_03_MIDBOSS_TANK, update_tank);
  register_enemy_kind(TK_ST_03_MIDBOSS_BOOSTER, update_stage3_midboss_booster);
  register_enemy_kind(TK_ST_03_MIDBOSS_WING, update_stage3_midboss_wing);
  register_enemy_kind(TK_ST_03_MIDBOSS_CRYSTAL, update_crystal);
  register_enemy_kind(TK_ST_03_MIDBOSS_GUN, update_stage3_midboss_gun);
}
