// The armed ships of the stage-1 water: they ride their map layer, wait a while on screen,
// sail in the placed direction until land lies ahead, and fire from the ground plane.
#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int SOLID_BELOW = 192;  // chip codes below this are land
constexpr int SAIL_FRAMES_02 = 480;

// Both go by the first one's name.
const enemy_row stage1_ships_rows[] = {
    {.spc = TK_ST_01_SHIP_M, .name = "TK_ST_01_SHIP_M", .proj_mode = 2, .size = 32.0f,
     .size_at_depth = true, .hit_flags = 0, .debris = 5, .sheet = sheet_from::enemy,
     .sheet_row = 5, .hp = 200, .hp_ref = 500, .score = 2000, .hearts = 1, .coins = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_01_SHIP_M_02, .name = "TK_ST_01_SHIP_M", .proj_mode = 2, .size = 64.0f,
     .size_at_depth = true, .hit_flags = 0, .debris = 5, .sheet = sheet_from::enemy,
     .sheet_row = 6, .hp = 700, .hp_ref = 800, .score = 5000, .hearts = 2, .coins = 3,
     .medals = 1, .explosion_sound = SE_BOMB_01, .kill_value = 1, .gauge = gauge_from::zako},
};

// How each one fires, looks for land and sinks.
struct ship_script {
  int spc;
  float sign_size;
  float look_ahead;
  float sink;
};

const ship_script stage1_ships_scripts[] = {
    {TK_ST_01_SHIP_M, 8.0f, 192.0f, 424.0f},
    {TK_ST_01_SHIP_M_02, 10.0f, 256.0f, 616.0f},
};

const ship_script& stage1_ships_script_of(int spc) {
  return spc == TK_ST_01_SHIP_M ? stage1_ships_scripts[0] : stage1_ships_scripts[1];
}

// Work fields of a ship.
struct ship_work {
  int& wait_seconds;  // FF1: from its placement, how long it waits on screen before sailing
  int& on_screen;     // FF2: frames it has been on screen (the first: in MODE 0 only)
  int& seen;          // FF3 (the second): 1 once it has been on screen (then it takes hits)
  explicit ship_work(object_main& e) : wait_seconds(e.FF1), on_screen(e.FF2), seen(e.FF3) {}
};

int ship_interval(const enemy_env& env) {
  return clamp_int(31, 120 - (env.R / 10) * 5 - env.H * 60, 65535);
}

bool on_screen(const object_main& e) {
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  return sy > -360.0f;
}

void stage1_ships_set_up(object_main& e, const enemy_env& env) {
  const int param = e.aux13 == 255 ? 4 : e.aux13;
  ship_work(e).wait_seconds = (param >> 4) & 15;
  e.ANGLE = wrap_angle(static_cast<float>(param & 15) / 16.0f * two_pi_f);
  if (e.ANGLE >= two_pi_f) e.ANGLE = 0.0f;
  follow_carrier_depth(e);
  set_up_enemy(e, env, stage1_ships_rows);
  e.SPEED = 0.0f;
}

void fire_ship(object_main& e, const enemy_env& env, const ship_script& r) {
  const int interval = ship_interval(env);
  if (!signed_volley_due(e, interval, 0.0f, 30, r.sign_size)) return;
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  if (!in_view(e, sx, sy, 8.0f)) return;
  volley_plan v;
  carry(e, e.X, e.Y, v.x, v.y);
  sound(e, SE_SHOT_GUN);
  v.columns = env.R / 40 + 2;
  v.delay_step = 4;
  v.look = 6;
  v.life = bullet_life(env);
  const float hard = hard_speed(env);
  if (r.spc == TK_ST_01_SHIP_M) {
    v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
    v.rows = (env.R / 30) * 2 + env.H * 2 + 1;
    v.columns = env.R / 30 + 2;
    v.spread = 0.3f;
    v.speed = static_cast<float>(env.R) * 0.15f + 5.0f + hard;
  } else {
    v.ring = true;
    v.aim = angle_to(v.x, v.y, env.player_x, env.player_y);
    v.rows = env.R / 10 + env.H * 2 + 5;
    v.speed = static_cast<float>(env.R) * 0.15f + 6.0f + hard;
  }
  fire_volley(e, v);
}

// Follows the layer's depth, stops short of land, sails and scrolls; leaves the screen.
void sail(object_main& e, const ship_script& r) {
  follow_carrier_depth(e);
  if (const object_map* m = carrier_map(e)) {
    const float lx = e.X + fcos(e.ANGLE) * r.look_ahead;
    const float ly = e.Y + fsin(e.ANGLE) * r.look_ahead;
    if (m->query_cell(lx, ly, 0).code < SOLID_BELOW) e.SPEED = 0.0f;
  }
  e.XV = e.SPEED * fcos(e.ANGLE);
  e.YV = e.SPEED * fsin(e.ANGLE);
  e.X += e.XV;
  e.Y += e.YV + carrier_yv(e);
  if (fabs_f(e.X) > e.PROJ * 1088.0f || fabs_f(e.Y) > e.PROJ * 872.0f || carrier_dead(e))
    e.set_object_state(GRAVE);
}

void update_ship(object_main& e, const enemy_env& env) {
  const ship_script& r = stage1_ships_script_of(e.SPC);
  ship_work w(e);
  if (e.STATE == SET) stage1_ships_set_up(e, env);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    fade_by_depth(e);
    const int wait = w.wait_seconds * 60;
    if (r.spc == TK_ST_01_SHIP_M) {
      if (e.MODE == 0) {
        e.CNT += 1;
        if (on_screen(e)) w.on_screen += 1;
        if (w.on_screen > wait) {
          start_mode(e, 1);
          w.on_screen = 0;
          e.SPEED = 3.0f;
          e.hit_flags = 2;
        }
      } else if (e.MODE == 1) {
        e.CNT += 1;
        e.PROJ = proj_of(e.Z);
        if (e.Y > e.PROJ * -488.0f) e.fire_counter += 1;
        fire_ship(e, env, r);
        if (e.CNT >= 721) e.SPEED = 0.0f;
      }
    } else {
      e.CNT += 1;
      if (on_screen(e)) {
        if (w.seen == 0) e.hit_flags = 2;
        w.seen = 1;
        w.on_screen += 1;
      }
      e.SPEED = (wait < w.on_screen && w.on_screen < wait + SAIL_FRAMES_02) ? 3.0f : 0.0f;
      e.PROJ = proj_of(e.Z);
      if (e.Y > e.PROJ * -232.0f) e.fire_counter += 1;
      fire_ship(e, env, r);
    }
    sail(e, r);
  }
  if (e.STATE == DEATH) {
    e.anim_frame = 1;
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    e.Z = carrier_z(e) + e.ofs_z + 0.5f;
    explode_enemy(e, make_explosion(20, e.PROJ * r.sink, 1, 1, 0, 1));
  }
}

}  // namespace

void register_stage1_ships() {
  register_enemy_kind(TK_ST_01_SHIP_M, update_ship);
  register_enemy_kind(TK_ST_01_SHIP_M_02, update_ship);
}
