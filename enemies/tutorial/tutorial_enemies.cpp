// The tutorial's own enemies: the shielded rammer, the spraying gunship, the three practice
// targets, the tutorial's gunship and the two big fliers of its last lesson. The ones that
// grade a lesson report the shot score they took to the tutorial scene when they die.
#include "enemies/tutorial/tutorial_enemies.h"

#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_frame.h"
#include "enemies/enemy_kit.h"
#include "objects/efx.h"
#include "play_state/game_main.h"

using namespace enemy_kit;

namespace {

// The value the rammer's and the sprayer's rows put in hit_flags. The other rows use 1, and the
// two big fliers use 0 until they arrive.
constexpr int SOLID_SHIELDED = 5;  // shots glance off, bombs do nothing, the player bounces

// set_up_enemy is handed this table for every kind in the file, and each spc here is registered
// exactly once at the bottom. The rammer's row has no hp, because update_rammer keeps the hit
// points the spawner preset.
const enemy_row tutorial_enemies_rows[] = {
    {.spc = TK_TUTORIAL_192, .name = "TK_TUTORIAL_192", .proj_mode = 1, .size = 24.0f,
     .hit_flags = SOLID_SHIELDED, .sheet = sheet_from::enemy, .sheet_row = 0, .score = 10,
     .hearts = 0, .explosion_sound = SE_BOMB_00, .push = 4.0f, .shadow = true},
    {.spc = TK_TUTORIAL_193, .name = "TK_TUTORIAL_193", .proj_mode = 1, .size = 24.0f,
     .hit_flags = SOLID_SHIELDED, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 0,
     .hp = 50000, .score = 10, .hearts = 0, .explosion_sound = SE_BOMB_00, .kill_value = 0,
     .push = 3.0f, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_TUTORIAL_195, .name = "TK_TUTORIAL_195", .proj_mode = 1, .size = 90.0f,
     .hit_flags = 1, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 13, .hp = 1000,
     .score = 10000, .hearts = 0, .explosion_sound = SE_BOMB_01, .kill_value = 0, .push = 3.0f,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_TUTORIAL_196, .name = "TK_TUTORIAL_196", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 1, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 10, .hp = 1600,
     .score = 30000, .hearts = 0, .explosion_sound = SE_BOMB_02, .kill_value = 0, .push = 3.0f,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_TUTORIAL_197, .name = "TK_TUTORIAL_197", .proj_mode = 1, .size = 90.0f,
     .hit_flags = 1, .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 13, .hp = 500,
     .score = 10000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_01, .kill_value = 0,
     .push = 3.0f, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_TUTORIAL_MID_02, .name = "TK_ST_00_MID_02", .proj_mode = 1, .size = 64.0f,
     .hit_flags = 1, .debris = 4, .sheet = sheet_from::enemy, .sheet_row = 12, .hp = 700,
     .score = 10000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_01, .kill_value = 0,
     .push = 3.0f, .gauge = gauge_from::zako, .shadow = true},
    // The big ones come from the side and out of the depth: unhittable until they arrive.
    {.spc = TK_EX_BIG_02, .name = "TK_ST_00_BIG_02", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 0, .debris = 5, .sheet = sheet_from::enemy, .sheet_row = 10, .hp = 1500,
     .score = 20000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_02, .kill_value = 5,
     .push = 1.0f, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_EX_BIG_01, .name = "TK_ST_00_BIG_01", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 0, .debris = 3, .sheet = sheet_from::enemy, .sheet_row = 9, .hp = 2000,
     .score = 30000, .hearts = 0, .medals = 1, .explosion_sound = SE_BOMB_02, .kill_value = 5,
     .push = 1.0f, .gauge = gauge_from::zako, .shadow = true},
};

// What a practice target holds and where.
struct target_script {
  // Matched against e.SPC by update_target's linear search.
  int spc;
  float top_speed;  // the speed limit eased toward while holding station
  // The y its steering centres on, swung ±32 every 60 frames by tutorial_enemies_weave.
  float station_y;
  bool reports;     // writes its shot score / 100 to the scene when it dies
};
// Only TK_TUTORIAL_195 reports, with divisor 100. An integer drop_base of 5250 gives the scene a
// result of 52.
const target_script targets[] = {
    {TK_TUTORIAL_195, 4.0f, -288.0f, true},
    {TK_TUTORIAL_196, 4.0f, -192.0f, false},
    {TK_TUTORIAL_197, 8.0f, -160.0f, false},
};

// Work fields of every tutorial kind.
struct tutorial_enemy_work {
  // A reference into the object, so the value set at SET survives from frame to frame even though
  // each update builds a fresh tutorial_enemy_work.
  float& top_speed;  // FT1: the speed limit its steering eases toward
  explicit tutorial_enemy_work(object_main& e) : top_speed(e.FT1) {}
};

// The scene the script linked the enemy to (its stage link), when it is one.
object_chr* lesson_scene(object_main& e) {
  // Anything linked that is not a SCENE yields nullptr, so report_result then writes nothing.
  object_chr* s = e.link0.get();
  return (s != nullptr && s->object_kind == SCENE) ? s : nullptr;
}

// On the first frame of its death an enemy writes its shot score / divisor as the lesson's
// result.
void report_result(object_main& e, int divisor) {
  // Writes once, while MODE and CNT are both still 0 on the DEATH path. The divisor check also
  // covers reporting_wreck, whose hp_max / 10 is 0 for any hp_max under 10.
  if (e.MODE != 0 || e.CNT != 0 || divisor <= 0) return;
  // Integer division truncates the result, and it is stored in the scene's FF2.
  if (object_chr* s = lesson_scene(e)) s->FF2 = e.drop_base / divisor;
}

// +1 or -1 by (CNT / period) mod 2.
float tutorial_enemies_weave(int cnt, int period) {
  // Integer steps flip the sign every period frames. With period 120, cnt 60 gives 0 % 2 * 2 - 1 =
  // -1 and cnt 130 gives 1 * 2 - 1 = +1.
  return static_cast<float>((cnt / period) % 2 * 2 - 1);
}

// Climbs away; GRAVE once off the screen.
void climb_away(object_main& e) {
  // YV falls by 0.2 a frame without limit, while XV decays by 1% a frame.
  e.YV -= 0.2f;
  e.XV *= 0.99f;
}
void grave_off_screen(object_main& e) {
  // Uses half the parent's view width, or 384 with no parent. With a 768-wide view the enemy is
  // graved past |X| 512 or |Y| 488.
  const float half = e.parent != nullptr ? e.parent->view_width * 0.5f : 384.0f;
  if (fabs_f(e.X) > half + 128.0f || fabs_f(e.Y) > 488.0f) e.set_object_state(GRAVE);
}

void hold_start(object_main& e) {
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
  // The ID term adds up to 0.127, so enemies spawned together rarely share an exact depth.
  e.Z = play_plane() + 4.0f + static_cast<float>(e.ID % 128) * 0.001f;
  e.ANGLE = pi_f / 2.0f;
  // The draw rotation is a quarter turn past the heading, here pi.
  e.rot = pi_f / 2.0f + e.ANGLE;
}

// The sprayer and the practice targets: held at the start, then 16 fast.
void set_up_held_flier(object_main& e, const enemy_env& env, float& top_speed) {
  hold_start(e);
  set_up_enemy(e, env, tutorial_enemies_rows);
  // Starts at 16 and is eased in mode 0 toward the kind's cruise speed: 12 for the sprayer, and 4,
  // 4 or 8 for the targets.
  top_speed = 16.0f;
  e.SPEED = 16.0f;
}

// Their frame's end: drawn along the heading, flying by the velocity, gone once off screen
// when climbing away (MODE 1).
void fly_and_climb_off(object_main& e) {
  // Callers run this after their mode logic, so a speed change takes effect on the same frame.
  // Only MODE 1 can grave here.
  e.rot = pi_f / 2.0f + e.ANGLE;
  e.X += e.XV;
  e.Y += e.YV;
  if (e.MODE == 1) grave_off_screen(e);
}

// The gunship's and the big fliers' wreck, which reports a tenth of their hit points.
void reporting_wreck(object_main& e) {
  // If hp_max is 700, as the gunship's row lists, the divisor is 70.
  report_result(e, e.hp_max / 10);
  explode_enemy(e, make_explosion(180, 0.0f, 1, 0, 0, 4));
}

// ---- the rammer ----

void update_rammer(object_main& e, const enemy_env& env) {
  tutorial_enemy_work w(e);
  if (e.STATE == SET) {
    // The spawner's hp is saved before set_up_enemy and restored after it, while hp_max is forced
    // to 20000.
    const int preset_hp = e.hp;
    hold_start(e);
    set_up_enemy(e, env, tutorial_enemies_rows);
    e.hp_max = 20000;
    e.hp = preset_hp;
  }
  if (e.STATE == LIVE) {
    e.rot = pi_f / 2.0f + e.ANGLE;
    const float to_player = angle_to(e.X, e.Y, env.player_x, env.player_y);
    // Mode 0 holds near y -256 for 61 frames while turning toward the player. Mode 1 accelerates
    // along the heading, still tracking. Mode 2 locks the heading and charges at up to 24.
    if (e.MODE == 0) {
      e.CNT += 1;
      turn_angle_to(e, to_player, 0.1f);
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, station_x(e), -256.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.95f);
      if (e.CNT >= 61) start_mode(e, 1);
    } else if (e.MODE == 1) {
      turn_angle_to(e, to_player, 0.4f);
      e.turn = e.ANGLE;
      e.SPEED = clamp_f(-16.0f, e.SPEED + 0.5f, 16.0f);
      e.XV = fcos(e.turn) * e.SPEED;
      e.YV = fsin(e.turn) * e.SPEED;
      const float dx = env.player_x - e.X, dy = env.player_y - e.Y;
      // The squared distance is compared with 64², so no square root is needed. MODE is set
      // directly, and CNT is left as it stands.
      if (dx * dx + dy * dy < 64.0f * 64.0f) e.MODE = 2;
    } else if (e.MODE == 2) {
      e.turn = e.ANGLE;
      e.SPEED = clamp_f(-24.0f, e.SPEED + 1.0f, 24.0f);
      e.XV = fcos(e.turn) * e.SPEED;
      e.YV = fsin(e.turn) * e.SPEED;
    }
    e.X += e.XV;
    e.Y += e.YV;
    // Only the charging mode leaves the screen. A rammer that never gets within 64 px of the
    // player stays in mode 1.
    if (e.MODE == 2) grave_off_screen(e);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(120, 424.0f, 0, 0, 0, 0), 0);
}

// ---- the spraying gunship ----

constexpr int SPRAY_INTERVAL = 2400;

void update_sprayer(object_main& e, const enemy_env& env) {
  tutorial_enemy_work w(e);
  if (e.STATE == SET) set_up_held_flier(e, env, w.top_speed);
  if (e.STATE == LIVE) {
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 12.0f, 0.1f);
      // The x target is the player's x ±32, switching every 120 frames and clamped to ±128. The y
      // target weaves around -192.
      const float tx =
          clamp_f(-128.0f, env.player_x + 32.0f * tutorial_enemies_weave(e.CNT, 120), 128.0f);
      steer(e, tx, 32.0f * tutorial_enemies_weave(e.CNT, 60) - 192.0f, 0.1f, 2.0f, w.top_speed,
            0.8f, 0.9f, 128.0f, 0.95f);
      e.fire_counter += 1;
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.1f);
      // The cycle is 2400 frames. The sign shows at residue 1, and shots go out at residues 124,
      // 128 … 296, because 2400 is divisible by 4. That makes 44 volleys of seven bullets.
      const int residue = e.fire_counter % SPRAY_INTERVAL;
      if (residue == 1) show_shot_sign(e, 0.0f, 24.0f, 120, 8.0f);
      if (residue > 120 && residue < 300 && e.fire_counter % 4 == 0) {
        sound(e, SE_SHOT_GUN);
        for (int i = 0; i < 7; ++i) {
          volley_plan v;
          muzzle_point(e, 0.0f, 24.0f, v.x, v.y);
          // A ±0.6 fan in 0.2 steps, plus jitter of -8..7 × 0.05 when rand returns non-negative
          // values.
          v.aim = e.ANGLE + static_cast<float>(i - 3) * 0.2f +
                  static_cast<float>(rnd::rand() % 16 - 8) * 0.05f;
          v.speed = 20.0f;
          v.look = 4;
          fire_volley(e, v);
        }
      }
      if (e.CNT >= 361) start_mode(e, 1);
    } else {
      climb_away(e);
    }
    fly_and_climb_off(e);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(480, 424.0f, 0, 0, 0, 0));
}

// ---- the practice targets ----

void update_target(object_main& e, const enemy_env& env) {
  // An unmatched SPC returns before any state is handled, including DEATH.
  const target_script* t = nullptr;
  for (const target_script& r : targets)
    if (r.spc == e.SPC) t = &r;
  if (t == nullptr) return;
  tutorial_enemy_work w(e);
  if (e.STATE == SET) set_up_held_flier(e, env, w.top_speed);
  if (e.STATE == LIVE) {
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, t->top_speed, 0.1f);
      // Unlike the sprayer's, this x target weaves ±96 around the player and is not clamped.
      steer(e, env.player_x + 96.0f * tutorial_enemies_weave(e.CNT, 120),
            32.0f * tutorial_enemies_weave(e.CNT, 60) + t->station_y, 0.1f, 2.0f, w.top_speed, 0.5f,
            0.3f, 128.0f, 0.95f);
      if (e.CNT >= 361) start_mode(e, 1);
    } else {
      climb_away(e);
    }
    fly_and_climb_off(e);
  }
  if (e.STATE == DEATH) {
    if (t->reports) report_result(e, 100);
    explode_enemy(e, make_explosion(480, 424.0f, 0, 0, 0, 0));
  }
}

// ---- the tutorial's gunship ----

constexpr int GUNSHIP_INTERVAL = 120;

void update_tutorial_gunship(object_main& e, const enemy_env& env) {
  tutorial_enemy_work w(e);
  // Skips hold_start, so the Z that the script set is kept.
  if (e.STATE == SET) {
    // It keeps the place and depth the script gave it.
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f / 2.0f + e.ANGLE;
    w.top_speed = 16.0f;
    set_up_enemy(e, env, tutorial_enemies_rows);
  }
  if (e.STATE == LIVE) {
    const float sx = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 16.0f, 0.1f);
      steer(e, sx, -256.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.95f);
      if (e.CNT >= 121) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 4.0f, 0.1f);
      // Alternates every 100 frames between -192 and -128. For example, CNT 150 gives 1 * 64 - 192
      // = -128.
      const float ty = static_cast<float>((e.CNT / 100) % 2 * 64 - 192);
      steer(e, sx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
      e.fire_counter += 1;
      const int fc = e.fire_counter;
      float a = 0.0f, d = 0.0f;
      twin_gun_place(-40.0f, -80.0f, a, d);
      if (shot_sign_due(fc, GUNSHIP_INTERVAL)) show_twin_signs(e, a, d, 60, 6.0f);
      // Within each 120-frame cycle both guns fire at residues 61, 65 … 117, which is 15 paired
      // shots, but only while the gunship is in view.
      if (fc >= 1 && fc % GUNSHIP_INTERVAL > 60 && fc % 4 == 1 && in_view(e, e.X, e.Y, 128.0f)) {
        sound(e, SE_SHOT_DON);
        for (const float g : {-a, a}) {
          volley_plan v;
          muzzle_point(e, g, d, v.x, v.y);
          v.aim = e.ANGLE;
          // env.R / 10 is integer division before it is halved.
          v.speed = static_cast<float>(env.R / 10) * 0.5f + 16.0f + hard_speed(env);
          v.life = bullet_life(env);
          fire_volley(e, v);
        }
      }
      if (e.CNT >= 241) start_mode(e, 2);
    } else if (e.MODE == 2) {
      head_off_downward(e, w.top_speed, sx);
      grave_beyond_reach(e);
    }
    // mode 2's grave_beyond_reach may have ended the LIVE state, and then fly_apart is skipped.
    if (e.STATE == LIVE) fly_apart(e);
  }
  if (e.STATE == DEATH) reporting_wreck(e);
}

// ---- the big fliers of the last lesson ----

void update_big_flier(object_main& e, const enemy_env& env) {
  tutorial_enemy_work w(e);
  // TK_EX_BIG_01 is the one called first; TK_EX_BIG_02 takes the other branch in every choice
  // below.
  const bool first = e.SPC == TK_EX_BIG_01;
  if (e.STATE == SET) {
    e.ofs_x = e.X;  // the start point
    e.ofs_y = e.Y;
    const float jitter = first ? static_cast<float>(e.ID % 128) * 0.001f : 0.0f;
    e.ofs_z = jitter;
    // BIG_01 starts at X -1600 times the sign of the script's x, on the opposite side, at Y 0.
    // BIG_02 starts at X 1000 on the same side, at Y 512.
    e.X = first ? -1600.0f * sign_f(e.ofs_x) : 1000.0f * sign_f(e.ofs_x);
    e.Y = first ? 0.0f : 512.0f;
    e.Z = play_plane() + (first ? 256.0f : 320.0f) + jitter;
    set_up_enemy(e, env, tutorial_enemies_rows);
    set_off_down_for_start(e, w.top_speed);
  }
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    const float sx = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 16.0f, 0.1f);
      steer(e, sx, -192.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
      // Only BIG_01 adds its ID jitter to the target depth, keeping the two big fliers' final
      // depths apart.
      const float zt = play_plane() + 16.0f + (first ? e.ofs_z : 0.0f);
      if (e.CNT >= (first ? 61 : 31)) {
        // After 61 frames (BIG_01) or 31 frames (BIG_02), ZV changes by at most 0.5 a frame within
        // ±8. It is zeroed when the target depth is greater than Z, and damped within 64 of it.
        e.ZV = clamp_f(-8.0f, e.ZV + clamp_f(-0.5f, zt - e.Z, 0.5f), 8.0f);
        if (zt > e.Z) e.ZV = 0.0f;
        if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
      }
      arrive_at_depth(e, zt, first ? 61 : 121);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      // Only BIG_02 turns toward the player, at 0.005 a frame.
      if (!first)
        e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(e.X, e.Y, env.player_x, env.player_y),
                                    0.005f);
      ease(w.top_speed, 4.0f, 0.1f);
      const float ty = first ? -256.0f + 32.0f * tutorial_enemies_weave(e.CNT, 100)
                             : -192.0f + 64.0f * static_cast<float>((e.CNT / 100) % 2);
      steer(e, sx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
      e.fire_counter += 1;
      const int fc = e.fire_counter;
      if (first) {
        float q = 0.0f, d = 0.0f;
        twin_gun_place(-96.0f, -153.0f, q, d);
        // BIG_01 shows its signs at fc % 120 == 1 and fires 59 frames later, once per cycle. That
        // is one 5-row, 3-column volley from each gun at ±q.
        if (fc >= 1 && fc % 120 == 1) show_twin_signs(e, q, d, 60, 6.0f);
        if (fc >= 1 && fc % 120 == 60 && in_view(e, e.X, e.Y, 128.0f)) {
          sound(e, SE_SHOT_DON);
          for (int k = 0; k < 2; ++k) {
            volley_plan v;
            muzzle_point(e, static_cast<float>(2 * k - 1) * q, d, v.x, v.y);
            v.aim = e.ANGLE;
            v.rows = 5;
            v.columns = 3;
            v.spread = 0.7f;
            v.speed = 10.0f;
            v.delay_step = 6;
            v.look = 2;
            v.life = 120;
            fire_volley(e, v);
          }
        }
      } else {
        // BIG_02 fires at residues 61, 91, 121 and 151, because 180 is divisible by 30. That is
        // four 5-row volleys per 180 frames, each only when it is in view.
        if (fc % 180 == 1) show_shot_sign(e, 0.0f, 48.0f, 60, 10.0f);
        if (fc % 180 > 60 && fc % 30 == 1 && in_view(e, e.X, e.Y, 64.0f)) {
          sound(e, SE_SHOT_DON);
          volley_plan v;
          muzzle_point(e, 0.0f, 48.0f, v.x, v.y);
          v.aim = e.ANGLE;
          v.rows = 5;
          v.spread = 0.03f;
          v.speed = 8.0f;
          v.life = 120;
          fire_volley(e, v);
        }
      }
      if (e.CNT >= 181) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      // Turns toward pi/2 and steers for y -2560. It is graved beyond |X| 1524 or |Y| 1024, a
      // wider box than grave_off_screen uses.
      e.ANGLE = turn_toward_angle(e.ANGLE, pi_f / 2.0f, 0.01f);
      ease(w.top_speed, 16.0f, 0.1f);
      steer(e, sx, -2560.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 0.0f, 1.0f);
      if (fabs_f(e.X) > 1524.0f || fabs_f(e.Y) > 1024.0f) e.set_object_state(GRAVE);
    }
    if (e.STATE == LIVE) fly_apart(e);
  }
  if (e.STATE == DEATH) reporting_wreck(e);
}

}  // namespace

// The three practice targets share update_target and the two big fliers share update_big_flier.
// Each of them tells its kind apart by SPC.
void register_tutorial_enemies() {
  register_enemy_kind(TK_TUTORIAL_192, update_rammer);
  register_enemy_kind(TK_TUTORIAL_193, update_sprayer);
  register_enemy_kind(TK_TUTORIAL_195, update_target);
  register_enemy_kind(TK_TUTORIAL_196, update_target);
  register_enemy_kind(TK_TUTORIAL_197, update_target);
  register_enemy_kind(TK_TUTORIAL_MID_02, update_tutorial_gunship);
  register_enemy_kind(TK_EX_BIG_02, update_big_flier);
  register_enemy_kind(TK_EX_BIG_01, update_big_flier);
}
