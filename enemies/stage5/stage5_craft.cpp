// Stage-5 gunships: five mid craft sharing one body (they steer round the map point they
// were placed on, some diving in from deep behind the play plane, and fire twin guns or a
// nose gun in bursts), and the big craft that rises from the deep dragging a sixteen-joint
// tail and fires rings of wall-stopped bullets.
#include <algorithm>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Written to the big craft's seg_count in its set-up, just before its first tail part is spawned
// with index 0.
constexpr int STAGE5_CRAFT_TAIL_SEGMENTS = 16;

// Per-kind stats that set_up_enemy applies. The mid craft get their depth, scale, facing and speed
// from mid_scripts before this table is used. mid_01, mid_03 and mid_hover overwrite hit_flags
// when they reach MODE 1.
const enemy_row stage5_craft_rows[] = {
    {.spc = TK_ST_05_MID_01, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 4, .hp = 600,
     .hp_per_r = 2, .hp_ref = 600, .score = 5000, .hearts = 3, .coins = 2, .medals = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 5, .push = 2.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_MID_02, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 2, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 3, .hp = 400,
     .hp_ref = 400, .score = 7000, .hearts = 3, .coins = 2, .medals = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .push = 2.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_MID_03, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 100.0f,
     .hit_flags = 0, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 2, .hp = 1500,
     .hp_ref = 1500, .score = 10000, .hearts = 4, .coins = 4, .medals = 1,
     .explosion_sound = SE_BOMB_02, .kill_value = 8, .push = 2.0f, .gauge = gauge_from::zako,
     .shadow = true},
    {.spc = TK_ST_05_MID_04, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 3, .hp = 300,
     .hp_ref = 300, .score = 8000, .hearts = 6, .coins = 3, .medals = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .push = 2.0f, .gauge = gauge_from::zako},
    {.spc = TK_ST_05_MID_05, .name = "TK_ST_04_MID_01_F", .proj_mode = 1, .size = 100.0f,
     .hit_flags = 0, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 5, .hp = 1200,
     .hp_per_r = 2, .hp_ref = 1200, .score = 12000, .hearts = 8, .coins = 4, .medals = 1,
     .explosion_sound = SE_BOMB_02, .kill_value = 8, .push = 2.0f, .gauge = gauge_from::zako},
    // Its tail is made before its gauge and shadow (see update_big_craft).
    {.spc = TK_ST_05_BIG_01, .name = "TK_ST_04_BIG_03", .proj_mode = 1, .size = 70.0f,
     .hit_flags = 2, .debris = 1, .sheet = sheet_from::stage, .sheet_row = 0, .hp = 1500,
     .hp_ref = 1500, .score = 15000, .hearts = 5, .coins = 4, .medals = 1,
     .explosion_sound = SE_BOMB_02, .kill_value = 8, .push = 0.2f},
    {.spc = TK_ST_05_BIG_01_TAIL, .name = "TK_ST_05_BIG_01_TAIL", .proj_mode = 1, .debris = 1,
     .explosion_sound = SE_BOMB_00, .shadow = true},
};

// ---- mid craft ----

// Work fields of the mid craft.
struct mid_work {
  // ease() moves it toward a per-MODE value each frame, and steer() receives it as the speed cap.
  // It starts at the script speed, so MID_02 begins at 32 and eases down to 3.
  float& top_speed;  // FT1: the largest SPEED its steering may reach
  // scroll_brake compares hp against it. mid_set_up seeds it with the starting HP for MID_04 and
  // MID_05, so the first live frame sees no drop.
  int& last_hp;      // FF1: the HP of the previous frame (119, 121)
  // Holds references, so writing a field writes the object itself. Each function builds its own
  // mid_work on the spot.
  explicit mid_work(object_main& e) : top_speed(e.FT1), last_hp(e.FF1) {}
};

// Per member: its depth above the plane, SCALE (0: PROJ of its depth), facing and speed.
struct mid_script {
  // The key that stage5_craft_script_of matches on.
  int spc;
  // Added to play_plane() and ofs_z to give the starting Z. A depth of 600 puts MID_02 and MID_03
  // deep behind the plane, and they dive in from there.
  float depth;
  // A value of 0 makes SCALE follow PROJ, the projection of that depth. Any positive value is used
  // as it stands.
  float scale;
  // In units of pi: 0.5 gives pi/2.
  float angle;
  // Becomes both the starting SPEED and top_speed.
  float speed;
};
// Searched linearly by spc.
constexpr mid_script mid_scripts[] = {
    {TK_ST_05_MID_01, 4.0f, 0.0f, 0.5f, 8.0f},   {TK_ST_05_MID_02, 600.0f, 1.0f, 1.5f, 32.0f},
    {TK_ST_05_MID_03, 600.0f, 1.5f, 0.5f, 4.0f}, {TK_ST_05_MID_04, 4.0f, 1.0f, 0.5f, 2.0f},
    {TK_ST_05_MID_05, 8.0f, 1.2f, 0.5f, 2.0f},
};

const mid_script& stage5_craft_script_of(int spc) {
  for (const mid_script& s : mid_scripts)
    if (s.spc == spc) return s;
  // An spc with no script of its own gets MID_01's row.
  return mid_scripts[0];
}

// The point of the map it was placed on.
void placed_point(const object_main& e, float& x, float& y) {
  const object_chr* c = enemy_carrier(e);
  // With no carrier the offsets are used alone, as if the carrier sat at the origin.
  x = (c != nullptr ? c->X : 0.0f) + e.ofs_x;
  y = (c != nullptr ? c->Y : 0.0f) + e.ofs_y;
}

// Gun k of a twin pair at (gx, gy) in the image's frame (negative y ahead); its offset
// from the facing and its distance.
void twin_gun(float gx, float gy, float scale, int k, float& offset, float& dist) {
  float a = 0.0f;
  // Gives the gun's angle and distance in the image frame. Adding pi/2 turns that angle into an
  // offset from the facing, since the image's ahead is negative y.
  vector_to_polar(a, dist, gx, gy);
  // 2k - 1 is -1 for gun 0 and +1 for gun 1, so the two guns mirror each other about the facing.
  offset = static_cast<float>(2 * k - 1) * (a + pi_f / 2.0f);
  // Only the distance scales; the offset angle is the same at any size.
  dist *= scale;
}

// Puts a sign on each gun of the pair, lead frames ahead of the shot. Every caller passes the same
// gun point it fires from, so signs and bullets line up.
void stage5_craft_twin_signs(object_main& e, float gx, float gy, float scale, int lead) {
  for (int k = 0; k < 2; ++k) {
    float off = 0.0f;
    float dist = 0.0f;
    twin_gun(gx, gy, scale, k, off, dist);
    show_shot_sign(e, off, dist, lead, 10.0f);
  }
}

// The burst window: counter mod 120 strictly between 60 and R / 10 x 6 + 100.
bool in_burst(int fc, const enemy_env& env) {
  // A negative counter gives a remainder of zero or less and never falls in the window.
  const int r = fc % 120;
  // With integer steps, R = 0 gives a bound of 100, so bursts run at remainders 61 to 99. R = 30
  // gives 118. Any R of 40 or more gives 124 or above, so the window then covers every remainder
  // from 61 to 119.
  return r > 60 && r < env.R / 10 * 6 + 100;
}

// Each gun fires a pair that opens and closes with the counter.
void swinging_pairs(object_main& e, float gx, float gy, float swing, float speed, int life,
                    bool scroll) {
  // The counter mod 21, less 10, sweeps from -10 up to 10 and jumps back, and is then scaled by
  // swing. With swing 0.03 the spread runs from -0.3 to 0.3 radians.
  const float s = static_cast<float>(e.fire_counter % 21 - 10) * swing;
  // k % 2 picks the gun and k / 2 the sign of the swing. Each gun therefore fires one volley at
  // ANGLE - s and one at ANGLE + s, four volleys in all.
  for (int k = 0; k < 4; ++k) {
    float off = 0.0f;
    float dist = 0.0f;
    // Scale 1 here, so these guns do not grow with SCALE.
    twin_gun(gx, gy, 1.0f, k % 2, off, dist);
    volley_plan v;
    muzzle_point(e, off, dist, v.x, v.y);
    v.aim = e.ANGLE + s * static_cast<float>(2 * (k / 2) - 1);
    v.speed = speed;
    v.life = life;
    // Passed through from the caller: MID_04 fires with it set, MID_02 without.
    v.rides_scroll = scroll;
    fire_volley(e, v);
  }
}

void mid_set_up(object_main& e, const enemy_env& env) {
  mid_work w(e);
  const mid_script& s = stage5_craft_script_of(e.SPC);
  // Z, PROJ, SCALE, position, facing and speed are all set before set_up_enemy runs. last_hp, rot
  // and turn are set after it.
  e.Z = play_plane() + s.depth + e.ofs_z;
  e.PROJ = proj_of(e.Z);
  e.SCALE = s.scale > 0.0f ? s.scale : e.PROJ;
  if (e.SPC == TK_ST_05_MID_02) {
    // MID_02 starts on the side opposite its placed X, 1024 x PROJ from the centre and at Y 0. For
    // example, a placement at X 200 moves to -1024 x PROJ.
    e.X = sign_f(-e.X) * 1024.0f * e.PROJ;
    e.Y = 0.0f;
  }
  // MID_03 starts 512 further up the screen than placed.
  if (e.SPC == TK_ST_05_MID_03) e.Y -= 512.0f;
  e.ANGLE = s.angle * pi_f;
  w.top_speed = e.SPEED = s.speed;
  e.ZV = 0.0f;
  set_up_enemy(e, env, stage5_craft_rows);
  if (e.SPC == TK_ST_05_MID_04 || e.SPC == TK_ST_05_MID_05) w.last_hp = e.hp;
  e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
  // Seeds the steering heading, aimed from the start point toward the placement offsets.
  e.turn = angle_to(e.X, e.Y, e.ofs_x, e.ofs_y);
}

// Depth toward zt: the dive of 113 and 117 (ZV held at 0 while the target lies behind).
void dive_toward(object_main& e, float zt, float limit) {
  // Each frame ZV moves by the gap clamped to ±0.5 and stays within ±limit. With zt 592 below Z,
  // ZV goes -0.5, -1, and so on, reaching -16 after 32 frames.
  e.ZV = clamp_f(-limit, e.ZV + clamp_f(-0.5f, zt - e.Z, 0.5f), limit);
  // A target deeper than Z stops the motion at once, so this only ever moves the craft toward
  // smaller Z.
  if (zt > e.Z) e.ZV = 0.0f;
  // Within 64 of the target ZV loses a tenth each frame, which eases the end of the dive.
  if (fabs_f(zt - e.Z) < 64.0f) e.ZV *= 0.9f;
}

void mid_01(object_main& e, const enemy_env& env, float ax, float ay) {
  mid_work w(e);
  const float to_player = angle_to(e.X, e.Y, env.player_x, env.player_y);
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 2.0f, 0.1f);
    steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
    turn_angle_to(e, to_player, 0.005f);
    // Crossing Y -424 switches it to MODE 1. The counter starts at -60, so the first sign (at
    // counter 1) comes 61 frames later.
    if (e.Y > -424.0f) {
      start_mode(e, 1);
      e.hit_flags = 1;
      e.fire_counter = -60;
    }
  }
  // MODE 0 falls through, so on the frame of the switch the MODE 1 code already runs.
  if (e.MODE != 1) return;
  e.CNT += 1;
  ease(w.top_speed, 2.0f, 0.1f);
  steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const bool burst = in_burst(fc, env);
  // It turns fast between bursts to aim, and ten times slower during a burst, so the stream sweeps
  // only a little.
  turn_angle_to(e, to_player, burst ? 0.004f : 0.04f);
  // A sign at remainder 1 leads by 60, so it shows just before the window opens at 61.
  if (fc >= 1 && fc % 120 == 1) stage5_craft_twin_signs(e, -39.0f, -87.0f, 1.0f, 60);
  // Fires on every 4th frame of the window, and only while in view with a margin of 128.
  if (!burst || fc % 4 != 0 || !in_view(e, e.X, e.Y, 128.0f)) return;
  sound(e, SE_SHOT_DON);
  for (int k = 0; k < 2; ++k) {
    float off = 0.0f;
    float dist = 0.0f;
    twin_gun(-39.0f, -87.0f, 1.0f, k, off, dist);
    volley_plan v;
    muzzle_point(e, off, dist, v.x, v.y);
    v.aim = e.ANGLE;
    // Gives odd row counts: R below 60 gives 1, and R from 60 to 119 gives 3.
    v.rows = (env.R / 60) * 2 + 1;
    v.spread = 0.5f;
    v.speed = 14.0f + hard_speed(env);
    v.life = 300;
    fire_volley(e, v);
  }
}

void mid_02(object_main& e, const enemy_env& env, float ax, float ay) {
  mid_work w(e);
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 3.0f, 0.2f);
    steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 1.0f, 0.4f, 32.0f, 0.5f);
    turn_angle_to(e, pi_f / 2.0f, 0.1f);
    // The dive target is 8 above the plane, against its starting depth of 600.
    const float zt = play_plane() + 8.0f + e.ofs_z;
    // The depth holds for the first 30 frames while it slides in from the side.
    if (e.CNT >= 31) dive_toward(e, zt, 16.0f);
    e.Z += e.ZV;
    // MODE 1 needs both the depth within 8 and the placed point within 32. Z then snaps to the
    // target and the counter of -6 puts the first sign 7 frames on.
    if (e.CNT >= 31 && fabs_f(zt - e.Z) < 8.0f && distance(ax, ay, e.X, e.Y) < 32.0f) {
      start_mode(e, 1);
      e.fire_counter = -6;
      e.ZV = 0.0f;
      e.Z = zt;
    }
  }
  if (e.MODE != 1) return;
  e.CNT += 1;
  ease(w.top_speed, 3.0f, 0.5f);
  steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
  // Faces straight down (pi/2) rather than toward the player.
  turn_angle_to(e, pi_f / 2.0f, 0.04f);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (fc >= 1 && fc % 120 == 1) stage5_craft_twin_signs(e, -98.0f, -64.0f, 1.0f, 60);
  // Fires on every 3rd frame of the window, in view only. Each shot is four volleys through
  // swinging_pairs.
  if (!in_burst(fc, env) || fc % 3 != 0 || !in_view(e, e.X, e.Y, 128.0f)) return;
  sound(e, SE_SHOT_GUN);
  swinging_pairs(e, -98.0f, -64.0f, 0.03f, 24.0f + hard_speed(env), 300, false);
}

// The arrowhead of EB_040 from each gun, carried to the play plane.
void arrowheads(object_main& e, const enemy_env& env) {
  // Bullets per gun: R = 0 gives 3, and R = 60 gives 5.
  const int n = env.R / 30 + 3;
  for (int k = 0; k < 2; ++k) {
    float off = 0.0f;
    float dist = 0.0f;
    // Unlike the other guns, this pair scales with SCALE, which is 1.5 for MID_03.
    twin_gun(-80.0f, -137.0f, e.SCALE, k, off, dist);
    float gx = 0.0f;
    float gy = 0.0f;
    muzzle_point(e, off, dist, gx, gy);
    volley_plan v;
    carry(e, gx, gy, v.x, v.y);
    sound(e, SE_THUNDER);
    for (int i = 0; i < n; ++i) {
      const float a = e.ANGLE + (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.2f;
      // Speed is 1.5 x (n less the distance from the middle index), plus 8. With n = 3 the speeds
      // are 11, 12.5 and 11, so the middle bullet leads and the fan forms an arrowhead.
      const float speed = static_cast<float>(n - std::abs(i - n / 2)) * 1.5f + 8.0f;
      if (object_main* b = fire_one(e, EB_040, v.x, v.y, a, speed)) b->tail2 = 300;
    }
  }
}

void mid_03(object_main& e, const enemy_env& env) {
  mid_work w(e);
  const object_chr* c = enemy_carrier(e);
  // Only the carrier's X is used; MODE 0 and MODE 1 steer toward fixed Y values.
  const float cx = (c != nullptr ? c->X : 0.0f) + e.ofs_x;
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 6.0f, 0.2f);
    steer(e, cx, -420.0f, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 32.0f, 1.1f);
    turn_angle_to(e, pi_f / 2.0f, 0.1f);
    const float zt = play_plane() + 128.0f + e.ofs_z;
    // The dive starts after 60 frames, from 600 to 128 above the plane. The MODE check, open from
    // frame 31, cannot pass before then because Z still sits 472 from zt.
    if (e.CNT >= 61) dive_toward(e, zt, 16.0f);
    e.Z += e.ZV;
    if (e.CNT >= 31 && fabs_f(zt - e.Z) < 8.0f) {
      start_mode(e, 1);
      // hit_flags becomes 2, and it fires once its counter passes 0.
      e.hit_flags = 2;
      e.fire_counter = -6;
      e.ZV = 0.0f;
      e.Z = zt;
    }
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    ease(w.top_speed, 4.0f, 0.5f);
    // side flips every 60 frames: -1 for CNT 0 to 59 and +1 for 60 to 119. This sways it 32 to
    // each side of cx.
    const float side = static_cast<float>(2 * ((e.CNT / 60) % 2) - 1);
    steer(e, cx + 32.0f * side, -360.0f, 0.1f, 2.0f, w.top_speed, 0.2f, 0.05f, 128.0f, 1.1f);
    turn_angle_to(e, pi_f / 2.0f, 0.04f);
    e.fire_counter += 1;
    const int fc = e.fire_counter;
    // H = 0 gives 120 and H = 3 gives 90; H of 6 or more is held at 61. Signs come at remainder 1
    // and the arrowheads at 60.
    const int interval = clamp_int(61, 120 - 10 * env.H, 65535);
    if (fc >= 1 && fc % interval == 1) stage5_craft_twin_signs(e, -80.0f, -137.0f, e.SCALE, 60);
    if (fc % interval == 60 && in_view(e, e.X, e.Y, 128.0f)) arrowheads(e, env);
    // After 3R + 240 frames (240 at R = 0) it leaves in MODE 2.
    if (e.CNT > 3 * env.R + 240) start_mode(e, 2);
  }
  if (e.MODE == 2) {
    e.CNT += 1;
    ease(w.top_speed, 8.0f, 0.2f);
    // Heads for Y 3600, far below; it is removed once its carried Y passes 872.
    steer(e, cx, 3600.0f, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 32.0f, 1.1f);
    turn_angle_to(e, pi_f / 2.0f, 0.1f);
    // Its target depth lies behind it, so the dive rule keeps it where it is.
    dive_toward(e, play_plane() + 600.0f + e.ofs_z, 16.0f);
    e.Z += e.ZV;
  }
}

void mid_hover(object_main& e, const enemy_env& env, float ax, float ay) {
  mid_work w(e);
  // MID_04 fires twin guns and MID_05 a nose gun. Both share the same approach.
  const bool nose = e.SPC == TK_ST_05_MID_05;
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 2.0f, 0.1f);
    steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
    // Passing Y -552 switches it to MODE 1 with the counter at 0, so the first sign shows on the
    // next frame.
    if (e.Y > -552.0f) {
      start_mode(e, 1);
      e.hit_flags = 1;
      e.fire_counter = 0;
    }
  }
  if (e.MODE != 1) return;
  ease(w.top_speed, 2.0f, 0.1f);
  steer(e, ax, ay, 0.1f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
  e.CNT += 1;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  if (!nose) {
    // A 60-frame cycle: the sign at 1 with a lead of 30, then shots at remainders 33, 36, 39, 42
    // and 45, five per cycle.
    if (fc >= 1 && fc % 60 == 1) stage5_craft_twin_signs(e, -98.0f, -64.0f, 1.0f, 30);
    const int r = fc % 60;
    if (r > 30 && r < 46 && fc % 3 == 0 && in_view(e, e.X, e.Y, 128.0f)) {
      sound(e, SE_SHOT_GUN);
      swinging_pairs(e, -98.0f, -64.0f, 0.005f, 12.0f + hard_speed(env), 180, true);
    }
    return;
  }
  // A 90-frame cycle. The sign 72 ahead matches the muzzle at 60 x SCALE with MID_05's 1.2. Shots
  // fall at remainders 33 to 48 every 3rd frame, six per cycle.
  if (fc >= 1 && fc % 90 == 1) show_shot_sign(e, 0.0f, 72.0f, 30, 10.0f);
  const int r = fc % 90;
  if (r > 30 && r < 50 && fc % 3 == 0 && in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_SHOT_DON);
    volley_plan v;
    muzzle_point(e, 0.0f, 60.0f * e.SCALE, v.x, v.y);
    v.aim = e.ANGLE;
    // R = 0 gives 3 rows and R = 30 gives 5.
    v.rows = (env.R / 30) * 2 + 3;
    v.spread = 0.8f;
    v.speed = 14.0f + hard_speed(env);
    v.life = 180;
    v.rides_scroll = true;
    fire_volley(e, v);
  }
}

// Hits on 119 and 121 hold the screen back.
void scroll_brake(object_main& e, float brake) {
  mid_work w(e);
  // Any HP drop since the last frame slows the parent's scroll by brake, clamped to 0.5 to 16. At
  // scroll 4, a hit on MID_05 leaves 3.76. Several hits in one frame count once.
  if (e.hp < w.last_hp && e.parent != nullptr)
    e.parent->scroll_speed = clamp_f(0.5f, e.parent->scroll_speed - brake, 16.0f);
  // Saved every frame, also when there is no parent.
  w.last_hp = e.hp;
}

void update_mid_craft(object_main& e, const enemy_env& env) {
  // SET and LIVE are tested in turn, so if set-up leaves the state LIVE, the first movement runs
  // in the same call.
  if (e.STATE == SET) mid_set_up(e, env);
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    // The brake runs before any MODE code, comparing against the HP saved on the previous frame.
    if (e.SPC == TK_ST_05_MID_04) scroll_brake(e, 0.15f);
    if (e.SPC == TK_ST_05_MID_05) scroll_brake(e, 0.24f);
    float ax = 0.0f;
    float ay = 0.0f;
    // Recomputed every frame because the carrier moves.
    placed_point(e, ax, ay);
    switch (e.SPC) {
      case TK_ST_05_MID_01: mid_01(e, env, ax, ay); break;
      case TK_ST_05_MID_02: mid_02(e, env, ax, ay); break;
      case TK_ST_05_MID_03: mid_03(e, env); break;
      default: mid_hover(e, env, ax, ay); break;
    }
    // Overrides the rot from mid_set_up every frame.
    e.rot = pi_f / 2.0f + e.ANGLE;
    // The two divers are not pushed apart.
    if (e.SPC != TK_ST_05_MID_02 && e.SPC != TK_ST_05_MID_03) push_apart_enemies(e);
    e.X += e.XV;
    // Adds the carrier's Y velocity, so placed craft move with it.
    e.Y += e.YV + carrier_yv(e);
    // MID_03 lives deep, so its exit test uses its carried position against 872. The others test
    // raw Y against 616.
    if (e.SPC == TK_ST_05_MID_03) {
      float sx = 0.0f;
      float sy = 0.0f;
      carry(e, e.X, e.Y, sx, sy);
      if (sy > 872.0f) e.set_object_state(GRAVE);
    } else if (e.Y > 616.0f) {
      e.set_object_state(GRAVE);
    }
  }
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(20, 0.0f, 1, 0, 0, 4));
    if (e.SPC == TK_ST_05_MID_01 || e.SPC == TK_ST_05_MID_02) fire_revenge_bullets(e, 0);
    if (e.SPC == TK_ST_05_MID_03) fire_revenge_bullets(e, 1);
  }
}

// ---- big craft and its tail ----

// Work fields of the big craft and its tail segments.
struct big_work {
  // FT1 serves as weave_phase on the head and as turn_rate on a segment; each update reads only
  // its own meaning.
  float& weave_phase;  // FT1 (head): the phase of its side-to-side weave
  float& weave;        // FT2 (head): the weave's offset from straight up
  float& turn_rate;    // FT1 (segment): how fast a joint straightens (0.003)
  float& rel_scale;    // FT4 (segment): its size against the scale base
  // Set on the head at set-up. Each segment copies its owner's value every frame, so the head's
  // value moves down one link per frame.
  float& scale_base;   // FT7: the head's SCALE, copied down the chain every frame
  // Used as link x SCALE, the reach from owner to joint and from joint to segment.
  float& link;         // SPEED (segment): its distance from the joint point
  float& joint_x;      // ofs_x, ofs_y (segment): where it hangs from its owner
  float& joint_y;
  explicit big_work(object_main& e)
      : weave_phase(e.FT1), weave(e.FT2), turn_rate(e.FT1), rel_scale(e.FT4), scale_base(e.FT7),
        link(e.SPEED), joint_x(e.ofs_x), joint_y(e.ofs_y) {}
};

void stage5_craft_big_set_up(object_main& e, const enemy_env& env) {
  big_work w(e);
  set_up_enemy(e, env, stage5_craft_rows);
  // A depth offset below 0.128 taken from ID, so craft whose IDs differ mod 128 sit at different
  // Z.
  e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
  e.Z = play_plane() + 600.0f + e.ofs_z;
  e.PROJ = proj_of(e.Z);
  // Starts at Y 616 scaled by the projection of its depth.
  e.Y = e.PROJ * 616.0f;
  const float carrier_proj = proj_of(carrier_z(e));
  // X is divided by the carrier's projection; a zero projection leaves X as placed.
  if (carrier_proj != 0.0f) e.X /= carrier_proj;
  e.SCALE = 1.5f;
  // 1.5 pi faces up the screen, so Y falls as it moves.
  e.ANGLE = 1.5f * pi_f;
  e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
  // seg_count, seg_index and scale_base are all set before the first tail part is spawned.
  e.seg_count() = STAGE5_CRAFT_TAIL_SEGMENTS;
  e.seg_index() = 0;
  w.scale_base = e.SCALE;
  spawn_enemy_part(e, &e, TK_ST_05_BIG_01_TAIL, 0);
  attach_zako_gauge(e);
  e.register_shadow();
  // Set after the spawn; MODE 1 later eases it from 6 down to 1.
  e.SPEED = 6.0f;
}

void stage5_craft_big_ring(object_main& e, const enemy_env& env) {
  float cx = 0.0f;
  float cy = 0.0f;
  carry(e, e.X, e.Y, cx, cy);
  // No ring while the carried centre is out of view (margin 8), though the sign still shows.
  if (!in_view(e, cx, cy, 8.0f)) return;
  float mx = 0.0f;
  float my = 0.0f;
  // The muzzle sits 34 ahead, the same point the sign uses.
  muzzle_point(e, 0.0f, 34.0f, mx, my);
  volley_plan v;
  carry(e, mx, my, v.x, v.y);
  sound(e, SE_SHOT_DOSIN);
  v.bullet_kind = EB_WALL_HIT;
  v.ring = true;
  v.aim = e.ANGLE;
  // At R = 0 and H = 0 this gives 6 rows, 3 columns, speed 5 plus hard_speed, and a life of 240.
  // Each 60 of R adds 3 rows, 2 columns, 3 speed and 180 life.
  v.rows = env.R / 20 + 4 * env.H + 6;
  v.columns = env.R / 30 + 3;
  v.speed = 5.0f + static_cast<float>(env.R) * 0.05f + hard_speed(env);
  v.speed_step = 0.5f;
  v.look = 6;
  v.life = 3 * env.R + 240;
  v.carrier = enemy_carrier(e);
  fire_volley(e, v);
}

void stage5_craft_weave(object_main& e, float phase_step, float amplitude) {
  big_work w(e);
  // Advances the phase, then turns at 0.1 toward straight up plus sin(phase) x amplitude. An
  // amplitude of 0.2 swings the target between 1.5 pi - 0.2 and 1.5 pi + 0.2.
  w.weave_phase = wrap_angle(w.weave_phase + phase_step);
  w.weave = fsin(w.weave_phase) * amplitude;
  turn_angle_to(e, 1.5f * pi_f + w.weave, 0.1f);
}

void update_big_craft(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage5_craft_big_set_up(e, env);
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      stage5_craft_weave(e, 0.08f, 0.2f);
      const float zt = play_plane() + 160.0f + e.ofs_z;
      if (e.CNT >= 121) {
        // After 120 frames it rises toward 160 above the plane. ZV changes by at most 1 a frame up
        // to 6, is zeroed if the target lies deeper, and loses 2% a frame within 32.
        e.ZV = clamp_f(-6.0f, e.ZV + clamp_f(-1.0f, zt - e.Z, 1.0f), 6.0f);
        if (zt > e.Z) e.ZV = 0.0f;
        if (fabs_f(zt - e.Z) < 32.0f) e.ZV *= 0.98f;
      }
      e.Z += e.ZV;
      // Switches only once it is above Y 256 and within 4 of the target depth; Z then snaps to the
      // target.
      if (e.Y < 256.0f && fabs_f(e.Z - zt) < 4.0f) {
        start_mode(e, 1);
        e.Z = zt;
        e.ZV = 0.0f;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      // SPEED moves toward 1 by at most 0.1 a frame, so from 6 it takes 50 frames.
      e.SPEED += clamp_f(-0.1f, 1.0f - e.SPEED, 0.1f);
      stage5_craft_weave(e, 0.08f, 0.1f);
      e.fire_counter += 1;
      const int fc = e.fire_counter;
      // H = 0 gives 90, and any H of 1 or more is held at 61. The sign comes at remainder 1 and
      // the ring at 60.
      const int interval = clamp_int(61, 90 - 60 * env.H, 65535);
      if (fc % interval == 1) show_shot_sign(e, 0.0f, 34.0f, 60, 10.0f);
      if (fc % interval == 60) stage5_craft_big_ring(e, env);
      // Above Y -360 it stops firing and speeds off.
      if (e.Y < -360.0f) start_mode(e, 2);
    }
    if (e.MODE == 2) {
      e.CNT += 1;
      stage5_craft_weave(e, 0.1f, 0.1f);
      e.SPEED = clamp_f(0.0f, e.SPEED + 0.1f, 16.0f);
    }
    // Velocity is rebuilt from SPEED and ANGLE in every MODE, so the weave steers it.
    e.XV = e.SPEED * fcos(e.ANGLE);
    e.YV = e.SPEED * fsin(e.ANGLE);
    fly_apart(e);
    // Removed once above Y -872.
    if (e.Y < -872.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(180, 0.0f, 1, 0, 0, 4));
}

void update_big_tail(object_main& e, const enemy_env& env) {
  big_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_craft_rows);
    // Only the segment with seg_index 1 gets a link of 48 here.
    if (e.seg_index() == 1) w.link = 48.0f;
  }
  if (e.STATE == LIVE) {
    object_main* owner = enemy_owner(e);
    fade_by_depth(e);
    // With no owner the last copied base is kept.
    if (owner != nullptr) w.scale_base = owner->FT7;
    e.SCALE = w.scale_base * w.rel_scale;
    e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
    // The joint point lies reach behind the owner along its facing, and the segment sits reach
    // behind the joint along its own angle. With link 48 and SCALE 1.5, reach is 72, so a straight
    // tail puts the segment 144 behind its owner.
    if (e.MODE == 0 && owner != nullptr) {
      const float reach = w.link * e.SCALE;
      w.joint_x = owner->X + reach * fcos(owner->ANGLE + pi_f);
      w.joint_y = owner->Y + reach * fsin(owner->ANGLE + pi_f);
      const float g = angle_to(e.X, e.Y, w.joint_x, w.joint_y);
      const float h = owner->ANGLE;
      // The angle toward the joint is turned toward the owner's facing by turn_rate. The bend that
      // results is clamped to 0.3 radians either way.
      const float t = turn_toward_angle(g, h, w.turn_rate);
      e.ANGLE = wrap_angle(h + clamp_f(-0.3f, angle_diff(h, t), 0.3f));
      e.X = w.joint_x + reach * fcos(e.ANGLE + pi_f);
      e.Y = w.joint_y + reach * fsin(e.ANGLE + pi_f);
      e.Z = owner->Z + e.ofs_z;
    }
    // Enters MODE 99 once, when its owner starts dying; CNT restarts, so the count toward 7 begins
    // here.
    if (owner != nullptr && owner->STATE == DEATH && e.MODE != 99) {
      e.MODE = 99;
      e.CNT = 0;
    }
    if (e.MODE == 99) {
      e.CNT += 1;
      e.ANGLE = wrap_angle(e.ANGLE + 0.02f);
      e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
      // After 7 frames of spinning it dies. The next segment waits for exactly this DEATH, so the
      // blasts walk down the tail one segment every 7 frames.
      if (e.CNT >= 7) e.set_object_state(DEATH);
    }
    // Only a part that is still live is tied to its owner's removal.
    if (e.STATE == LIVE) grave_with_owner(e, owner);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 0.0f, 1, 0, 0, 0));
}

}  // namespace

void register_stage5_craft() {
  // All five mid craft share one update, which branches on SPC.
  register_enemy_kind(TK_ST_05_MID_01, update_mid_craft);
  register_enemy_kind(TK_ST_05_MID_02, update_mid_craft);
  register_enemy_kind(TK_ST_05_MID_03, update_mid_craft);
  register_enemy_kind(TK_ST_05_MID_04, update_mid_craft);
  register_enemy_kind(TK_ST_05_MID_05, update_mid_craft);
  register_enemy_kind(TK_ST_05_BIG_01, update_big_craft);
  register_enemy_kind(TK_ST_05_BIG_01_TAIL, update_big_tail);
}
