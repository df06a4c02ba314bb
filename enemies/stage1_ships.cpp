// The armed ships of the stage-1 water: they ride their map layer, wait a while on screen,
// sail in the placed direction until land lies ahead, and fire from the ground plane.
#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage1_enemies.h"
#include "enemies/stage_enemy_common.h"
#include "objects/efx.h"

using namespace stage_enemy;

namespace {

constexpr int SOLID_BELOW = 192;  // chip codes below this are land
// The second ship sails for this many on-screen frames after its wait.
constexpr int SAIL_FRAMES_02 = 480;

// Stats and behaviour per kind: the sheet row, hp, drops and bomb sound, plus the sign size, how
// far ahead it looks for land and the sink used by its explosion.
struct ship_row {
  int spc;
  float size;
  int row;
  int hp_base, hp_ref;
  int score;
  int hearts, coins, medals;
  int sound;
  float sign_size;
  float look_ahead;
  float sink;
};

const ship_row rows[] = {
    {TK_ST_01_SHIP_M, 32.0f, 5, 200, 500, 2000, 1, 1, 0, SE_BOMB_00, 8.0f, 192.0f, 424.0f},
    {TK_ST_01_SHIP_M_02, 64.0f, 6, 700, 800, 5000, 2, 3, 1, SE_BOMB_01, 10.0f, 256.0f, 616.0f},
};

// Any spc other than TK_ST_01_SHIP_M gets the second row.
const ship_row& row_of(int spc) { return spc == TK_ST_01_SHIP_M ? rows[0] : rows[1]; }

// null when the carrier is not a map, and then sail skips the land check.
const object_map* carrier_map(const object_main& e) {
  return dynamic_cast<const object_map*>(enemy_carrier(e));
}
float carrier_z(const object_main& e) {
  const object_chr* c = enemy_carrier(e);
  // Without a carrier, this returns e.Z - ofs_z, so adding ofs_z back leaves Z unchanged.
  return c != nullptr ? c->Z : e.Z - e.ofs_z;
}
float carrier_yv(const object_main& e) {
  const object_chr* c = enemy_carrier(e);
  return c != nullptr ? c->YV : 0.0f;
}

int delay_seconds(const object_main& e) { return e.FF1; }

// Frames between volleys, at least 31; R = 50 with H = 0 gives 95, and H = 1 takes away another
// 60.
int ship_interval(const enemy_env& env) {
  return clamp_int(31, 120 - (env.R / 10) * 5 - env.H * 60, 65535);
}

bool on_screen(const object_main& e) {
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  // The carried position counts as on screen once its Y is above -360.
  return sy > -360.0f;
}

void set_up(object_main& e, const enemy_env&, const ship_row& r) {
  e.name = "TK_ST_01_SHIP_M";
  e.main_aux16 = 5;
  e.proj_mode = 2;
  e.STATE = LIVE;
  // The high nibble of the placement byte is the wait in seconds and the low nibble is the heading
  // in sixteenths of a turn; 0x35 means a 3-second wait and 5/16 of a turn, and 255 is read as 4,
  // which means no wait and a quarter turn.
  const int param = e.aux13 == 255 ? 4 : e.aux13;
  e.FF1 = (param >> 4) & 15;
  e.ANGLE = wrap_angle(static_cast<float>(param & 15) / 16.0f * two_pi_f);
  // Guards against the wrap returning exactly two pi.
  if (e.ANGLE >= two_pi_f) e.ANGLE = 0.0f;
  e.Z = carrier_z(e) + e.ofs_z;
  e.PROJ = proj_of(e.Z);
  e.hit_r = r.size * e.PROJ;
  e.sheet = e.parent != nullptr ? e.parent->enemy_sheet : nullptr;
  e.sheet_row = r.row;
  set_hp(e, r.hp_base + enemy_hp_bonus(e, r.hp_ref));
  e.score_value = r.score;
  set_drops(e, r.hearts, r.coins, r.medals);
  e.explosion_sound = r.sound;
  e.gauge_value = 1;
  attach_zako_gauge(e);
  e.SPEED = 0.0f;
  // The ship cannot be hit until it starts sailing (the first kind) or is first seen (the second
  // kind).
  e.hit_flags = 0;
}

void fire_ship(object_main& e, const enemy_env& env, const ship_row& r) {
  const int fc = e.fire_counter;
  const int interval = ship_interval(env);
  // The sign and the volley each have their own due test on the same interval; the volley also
  // needs the carried position in view within a margin of 8.
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 30, r.sign_size);
  if (!volley_due(fc, interval, 30)) return;
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  if (!in_view(e, sx, sy, 8.0f)) return;
  grid_volley v;
  carry(e, e.X, e.Y, v.x, v.y);
  sound(e, SE_SHOT_GUN);
  v.columns = env.R / 40 + 2;
  v.delay_step = 4;
  v.look = 6;
  v.life = env.R * 5 + 120;
  const float hard = static_cast<float>(env.H * 4);
  if (r.spc == TK_ST_01_SHIP_M) {
    // The first kind aims from its own X and Y, while the ring aims from the carried muzzle point.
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
  fire_grid(e, v);
}

// Follows the layer's depth, stops short of land, sails and scrolls; leaves the screen.
void sail(object_main& e, const ship_row& r) {
  e.Z = carrier_z(e) + e.ofs_z;
  e.PROJ = proj_of(e.Z);
  if (const object_map* m = carrier_map(e)) {
    const float lx = e.X + fcos(e.ANGLE) * r.look_ahead;
    const float ly = e.Y + fsin(e.ANGLE) * r.look_ahead;
    if (m->query_cell(lx, ly, 0).code < SOLID_BELOW) e.SPEED = 0.0f;
  }
  e.XV = e.SPEED * fcos(e.ANGLE);
  e.YV = e.SPEED * fsin(e.ANGLE);
  e.X += e.XV;
  e.Y += e.YV + carrier_yv(e);
  const object_chr* c = enemy_carrier(e);
  // The bounds grow with PROJ; the ship also goes when its carrier is missing or dying.
  if (fabs_f(e.X) > e.PROJ * 1088.0f || fabs_f(e.Y) > e.PROJ * 872.0f) {
    e.set_object_state(GRAVE);
  } else if (c == nullptr || c->STATE == DEATH) {
    e.set_object_state(GRAVE);
  }
}

void update_ship(object_main& e, const enemy_env& env) {
  const ship_row& r = row_of(e.SPC);
  if (e.STATE == SET) set_up(e, env, r);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f);
    // FF1 is in seconds, while FF2 counts frames.
    const int wait = delay_seconds(e) * 60;
    if (r.spc == TK_ST_01_SHIP_M) {
      if (e.MODE == 0) {
        e.CNT += 1;
        if (on_screen(e)) e.FF2 += 1;
        // With FF1 = 2, the wait is 120, so it starts sailing on its 121st on-screen frame.
        if (e.FF2 > wait) {
          e.CNT = 0;
          e.MODE = 1;
          e.FF2 = 0;
          e.SPEED = 3.0f;
          e.hit_flags = 2;
        }
      } else if (e.MODE == 1) {
        e.CNT += 1;
        e.PROJ = proj_of(e.Z);
        // The fire counter only advances while the ship is below Y = PROJ x -488, so it does not
        // fire near the top.
        if (e.Y > e.PROJ * -488.0f) e.fire_counter += 1;
        fire_ship(e, env, r);
        // After 720 frames in MODE 1 it stops and drifts only with its layer.
        if (e.CNT >= 721) e.SPEED = 0.0f;
      }
    } else {
      e.CNT += 1;
      if (on_screen(e)) {
        // It becomes hittable on the first on-screen frame only.
        if (e.FF3 == 0) e.hit_flags = 2;
        e.FF3 = 1;
        e.FF2 += 1;
      }
      // It sails only while FF2 lies strictly between wait and wait + 480, so with no wait it
      // sails on on-screen frames 1 to 479.
      e.SPEED = (wait < e.FF2 && e.FF2 < wait + SAIL_FRAMES_02) ? 3.0f : 0.0f;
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
    // The wreck sits half a unit above its layer while it explodes.
    e.Z = carrier_z(e) + e.ofs_z + 0.5f;
    explode_enemy(e, make_explosion(20, e.PROJ * r.sink, 1, 1, 0, 1));
  }
}

}  // namespace

void register_stage1_ships() {
  register_enemy_kind(TK_ST_01_SHIP_M, update_ship);
  register_enemy_kind(TK_ST_01_SHIP_M_02, update_ship);
}
