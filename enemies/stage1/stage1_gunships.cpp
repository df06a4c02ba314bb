// The mid-sized and big fliers of stage 1. One script: approach (the big ones rise
// from near the ground first), hold a station above the player while firing, fly off
// downward. The members differ only by the values of one table and their guns.
#include "core/math.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

const enemy_row stage1_gunships_rows[] = {
    {.spc = TK_ST_00_MID_01, .name = "TK_ST_00_MID_01", .proj_mode = 1, .size = 90.0f,
     .hit_flags = 1, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 13, .hp = 500,
     .hp_ref = 500, .score = 5000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .push = 3.0f, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_00_MID_02, .name = "TK_ST_00_MID_02", .proj_mode = 1, .size = 64.0f,
     .hit_flags = 1, .debris = 4, .sheet = sheet_from::enemy, .sheet_row = 12, .hp = 500,
     .hp_ref = 500, .score = 7000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .push = 3.0f, .gauge = gauge_from::zako, .shadow = true},
    // The big ones rise from near the ground: unhittable until they reach their depth.
    {.spc = TK_ST_00_BIG_01, .name = "TK_ST_00_BIG_01", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 0, .debris = 3, .sheet = sheet_from::enemy, .sheet_row = 9, .hp = 1600,
     .hp_ref = 1500, .score = 15000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_02,
     .kill_value = 5, .push = 1.0f, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_00_BIG_02, .name = "TK_ST_00_BIG_02", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 0, .debris = 5, .sheet = sheet_from::enemy, .sheet_row = 10, .hp = 1200,
     .hp_ref = 1000, .score = 10000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_02,
     .kill_value = 5, .push = 1.0f, .gauge = gauge_from::zako, .shadow = true},
};

// none leaves ANGLE as it is; down turns toward pi/2; player turns toward the player.
enum class turn_rule { none, player, down };
// Each member has one gun_kind, and fire_guns has one case per kind.
enum class gun_kind { fan, twin_stream, twin_fan, stream_ring };

// How each member flies and fires.
struct stage1_gunships_script {
  int spc;
  bool rises;  // starts near the ground and climbs to its depth first
  // The top_speed it starts with, set before set_up_enemy.
  float ft1;
  turn_rule m0_turn;
  float m0_turn_step;
  // The top_speed that MODE 0 eases toward.
  float m0_ft1;
  // The y that MODE 0 steers toward.
  float station_y;
  int m0_frames;  // MODE 0 ends at this CNT (fliers that do not rise)
  // The last steer value in MODE 0; MODE 1 always uses 0.9.
  float m0_brake;
  bool counter_from_rank;  // fire counter := R - 120 on leaving MODE 0
  turn_rule m1_turn;
  float m1_alt_y;  // the second station y of MODE 1
  // MODE 1 ends once CNT > R/10*60 + m1_extra. R=55 with 240 gives 5*60+240 = 540.
  int m1_extra;
  gun_kind gun;
  // Passed on to explode_and_fire_back at death.
  int revenge;
};

const stage1_gunships_script stage1_gunships_scripts[] = {
    {TK_ST_00_MID_01, false, 0.0f, turn_rule::player, 0.03f, 8.0f, -256.0f, 91, 0.95f, true,
     turn_rule::player, -256.0f, 240, gun_kind::fan, 1},
    {TK_ST_00_MID_02, false, 16.0f, turn_rule::none, 0.0f, 16.0f, -256.0f, 121, 0.95f, false,
     turn_rule::none, -256.0f, 240, gun_kind::twin_stream, 0},
    {TK_ST_00_BIG_01, true, 8.0f, turn_rule::none, 0.0f, 16.0f, -320.0f, 0, 0.9f, false,
     turn_rule::none, -288.0f, 360, gun_kind::twin_fan, 1},
    {TK_ST_00_BIG_02, true, 8.0f, turn_rule::down, 0.03f, 16.0f, -320.0f, 0, 0.9f, false,
     turn_rule::player, -256.0f, 240, gun_kind::stream_ring, 1},
};

// Linear search by SPC. An SPC not in the table gets null, and the update then does nothing for
// it.
const stage1_gunships_script* stage1_gunships_script_of(int spc) {
  for (const stage1_gunships_script& r : stage1_gunships_scripts)
    if (r.spc == spc) return &r;
  return nullptr;
}

// Work fields of a gunship.
struct gunship_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  explicit gunship_work(object_main& e) : top_speed(e.FT1) {}
};

void apply_turn(object_main& e, const enemy_env& env, turn_rule rule, float step) {
  if (rule == turn_rule::player) {
    e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(e.X, e.Y, env.player_x, env.player_y), step);
  } else if (rule == turn_rule::down) {
    e.ANGLE = turn_toward_angle(e.ANGLE, pi_f / 2.0f, step);
  }
}

// A gun at the mirrored place (+-a, d) of (dx, dy): with ANGLE = pi/2 it sits at (+-dx, -dy).
void fire_guns(object_main& e, const enemy_env& env, const stage1_gunships_script& r) {
  const int fc = e.fire_counter;
  const int R = env.R;
  const int H = env.H;
  switch (r.gun) {
    case gun_kind::fan: {
      const int interval = fire_interval(120, R, 50, H, 60);
      if (signed_volley_due(e, interval, 0.0f, 60, 10.0f) && in_view(e, e.X, e.Y, 64.0f)) {
        sound(e, SE_SHOT_DON);
        volley_plan v;
        v.x = e.X;
        v.y = e.Y;
        v.aim = e.ANGLE;
        v.rows = R / 20 * 2 + H * 2 + 3;
        v.columns = R / 25 + 2;
        v.spread = 0.3f;
        v.speed = 5.0f + static_cast<float>(R) * 0.1f + hard_speed(env);
        v.speed_step = 1.0f;
        v.look = 5;
        v.life = bullet_life(env);
        fire_volley(e, v);
      }
      break;
    }
    case gun_kind::twin_stream: {
      // R=60 gives 160. After the 60-frame sign, both guns fire on every fourth frame (fc % 4 ==
      // 1) through residues 61..159, about 25 bursts a cycle.
      const int interval = R * 2 / 3 + 120;
      float a = 0.0f;
      float d = 0.0f;
      twin_gun_place(-40.0f, -80.0f, a, d);
      if (shot_sign_due(fc, interval)) show_twin_signs(e, a, d, 60, 6.0f);
      if (fc >= 1 && fc % interval > 60 && fc % 4 == 1 && in_view(e, e.X, e.Y, 128.0f)) {
        sound(e, SE_SHOT_DON);
        for (const float g : {-a, a}) {
          volley_plan v;
          muzzle_point(e, g, d, v.x, v.y);
          v.aim = e.ANGLE;
          v.rows = R / 40 * 2 + H * 2 + 1;
          v.spread = 0.5f;
          // R/10 truncates first, so speed rises in steps: R=59 gives 5*0.5+16 = 18.5 before
          // hard_speed.
          v.speed = static_cast<float>(R / 10) * 0.5f + 16.0f + hard_speed(env);
          v.look = 0;
          v.life = bullet_life(env);
          fire_volley(e, v);
        }
      }
      break;
    }
    case gun_kind::twin_fan: {
      // R=100 gives 120 - 30 = 90.
      const int interval = 120 - R * 30 / 100;
      float a = 0.0f;
      float d = 0.0f;
      twin_gun_place(-96.0f, -153.0f, a, d);
      if (shot_sign_due(fc, interval)) show_twin_signs(e, a, d, 60, 6.0f);
      if (volley_due(fc, interval, 60) && in_view(e, e.X, e.Y, 128.0f)) {
        sound(e, SE_SHOT_DON);
        for (const float g : {-a, a}) {
          volley_plan v;
          muzzle_point(e, g, d, v.x, v.y);
          v.aim = e.ANGLE;
          v.rows = R / 30 * 2 + 5;
          v.columns = R / 30 + 2;
          // R/30 narrows the spread and shortens the delay: R=90 gives spread 0.7-0.45 = 0.25,
          // delay_step 2, 11 rows and 5 columns.
          v.spread = 0.7f - static_cast<float>(R / 30) * 0.15f;
          v.speed = static_cast<float>(R) * 0.12f + 8.0f + hard_speed(env);
          v.delay_step = 5 - R / 30;
          v.look = 2;
          v.life = bullet_life(env);
          fire_volley(e, v);
        }
      }
      break;
    }
    case gun_kind::stream_ring: {
      // R=57 gives 5*10+160 = 210.
      const int interval = R / 10 * 10 + 160;
      if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 48.0f, 60, 10.0f);
      // As with the twin guns, the firing part of a cycle starts after the 60-frame sign.
      const bool firing = fc >= 1 && fc % interval > 60;
      if (firing && fc % 16 == 0 && in_view(e, e.X, e.Y, 64.0f)) {
        volley_plan v;
        muzzle_point(e, 0.0f, 48.0f, v.x, v.y);
        sound(e, SE_SHOT_DON);
        v.aim = e.ANGLE;
        v.rows = R / 20 + H * 2 + 3;
        v.columns = R / 20 + 1;
        v.spread = 0.03f;
        v.speed = 10.0f + static_cast<float>(R) * 0.15f + hard_speed(env);
        v.speed_step = 0.2f;
        v.look = 0;
        v.life = bullet_life(env);
        fire_volley(e, v);
      }
      // The ring comes every 60 frames, and only at R of 51 or more.
      if (firing && fc % 60 == 0 && R >= 51 && in_view(e, e.X, e.Y, 64.0f)) {
        sound(e, SE_SHOT_DON);
        volley_plan v;
        v.x = e.X;
        v.y = e.Y;
        v.ring = true;
        v.aim = e.ANGLE;
        v.rows = R / 6 + H * 2 + 1;
        v.columns = R / 25 + 1;
        v.angle_step = 0.03f;
        v.speed = 10.0f + static_cast<float>(R / 10) * 0.2f + hard_speed(env);
        v.speed_step = 0.6f;
        v.delay_step = 2;
        v.look = 5;
        v.life = bullet_life(env);
        fire_volley(e, v);
      }
      break;
    }
  }
}

void stage1_gunships_set_up(object_main& e, const enemy_env& env, const stage1_gunships_script& r) {
  // Z is set before carry_from_map, and each ID % 128 gets a slightly different depth.
  e.Z = screen_depth + 4.0f + static_cast<float>(e.ID % 128) * 0.001f;
  carry_from_map(e);
  e.ANGLE = pi_f / 2.0f;
  e.rot = pi_f / 2.0f + e.ANGLE;
  gunship_work(e).top_speed = r.ft1;
  set_up_enemy(e, env, stage1_gunships_rows);
  if (r.spc == TK_ST_00_BIG_01) {
    // BIG_01 starts far out on the side opposite its station x (ofs_x), at y 0 and 128 above the
    // ground depth, plus its own ID step.
    e.X = 1600.0f * sign_f(-e.ofs_x);
    e.Y = 0.0f;
    e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
    e.Z = screen_depth + enemy_ground_depth(e) - 128.0f + e.ofs_z;
  } else if (r.spc == TK_ST_00_BIG_02) {
    // BIG_02 starts on the same side as its station x, low at y 512 and 64 above the ground depth.
    e.X = 1000.0f * sign_f(e.ofs_x);
    e.Y = 512.0f;
    e.ofs_z = 0.0f;
    e.Z = screen_depth + enemy_ground_depth(e) - 64.0f;
  }
  if (r.rises) {
    e.ZV = 0.0f;
    e.SPEED = 8.0f;
    // The risers head toward their station (ofs_x, ofs_y) at speed 8 with no depth speed yet.
    e.turn = angle_to(e.X, e.Y, e.ofs_x, e.ofs_y);
  }
}

// The big ones climb to just in front of the play plane; true on arrival.
bool rise(object_main& e, const stage1_gunships_script& r) {
  const bool first = r.spc == TK_ST_00_BIG_01;
  const float zt = screen_depth + 16.0f + (first ? e.ofs_z : 0.0f);
  const int climb_from = first ? 61 : 31;
  const int arrive_from = first ? 61 : 121;
  if (e.CNT >= climb_from) {
    // ZV changes by at most 0.5 a frame and stays within ±8. From 300 above zt it goes -0.5, -1, …
    // to -8. It is zeroed whenever zt > Z, so the climb only ever lowers Z, and within 64 of zt it
    // is damped by 0.9 a frame.
    e.ZV = clamp_f(-8.0f, e.ZV + clamp_f(-0.5f, zt - e.Z, 0.5f), 8.0f);
    if (zt > e.Z) e.ZV = 0.0f;
    if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
  }
  e.Z += e.ZV;
  // On arrival it snaps to zt and turns hittable (the rows give the big ones hit_flags 0). This
  // cannot come before CNT 61 for BIG_01 or CNT 121 for BIG_02.
  if (e.CNT >= arrive_from && fabs_f(zt - e.Z) < 8.0f) {
    e.Z = zt;
    e.ZV = 0.0f;
    e.hit_flags = 1;
    return true;
  }
  return false;
}

void update_stage1_gunships(object_main& e, const enemy_env& env) {
  const stage1_gunships_script* rp = stage1_gunships_script_of(e.SPC);
  if (rp == nullptr) return;
  const stage1_gunships_script& r = *rp;
  gunship_work w(e);
  if (e.STATE == SET) stage1_gunships_set_up(e, env, r);
  if (e.STATE == LIVE) {
    // Only the risers fade with depth.
    if (r.rises) fade_by_depth(e);
    const float sx = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      apply_turn(e, env, r.m0_turn, r.m0_turn_step);
      ease(w.top_speed, r.m0_ft1, 0.1f);
      steer(e, sx, r.station_y, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, r.m0_brake);
      // The risers end MODE 0 on arrival. The others end it at a fixed CNT: 91 for MID_01, 121 for
      // MID_02.
      const bool done = r.rises ? rise(e, r) : e.CNT >= r.m0_frames;
      if (done) {
        start_mode(e, 1);
        // Only MID_01: R=50 gives fire_counter -70, which delays its first volley.
        if (r.counter_from_rank) e.fire_counter = env.R - 120;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      apply_turn(e, env, r.m1_turn, 0.01f);
      ease(w.top_speed, 4.0f, 0.1f);
      // The station y switches every 100 frames: CNT 0..99 uses -320, 100..199 uses m1_alt_y, and
      // so on.
      const float ty = (e.CNT / 100) % 2 == 1 ? r.m1_alt_y : -320.0f;
      steer(e, sx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
      e.fire_counter += 1;
      fire_guns(e, env, r);
      if (e.CNT > env.R / 10 * 60 + r.m1_extra) start_mode(e, 2);
    } else if (e.MODE == 2) {
      // MODE 2 is the exit: it flies off downward and goes to GRAVE once beyond reach.
      head_off_downward(e, w.top_speed, sx);
      grave_beyond_reach(e);
    }
    // Skipped on the frame the state has just left LIVE.
    if (e.STATE == LIVE) fly_apart(e);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 0.0f, 1, 0, 0, 4), r.revenge);
}

}  // namespace

void register_stage1_gunships() {
  // All four members share one update, which picks the script by SPC.
  register_enemy_kind(TK_ST_00_MID_01, update_stage1_gunships);
  register_enemy_kind(TK_ST_00_MID_02, update_stage1_gunships);
  register_enemy_kind(TK_ST_00_BIG_01, update_stage1_gunships);
  register_enemy_kind(TK_ST_00_BIG_02, update_stage1_gunships);
}
