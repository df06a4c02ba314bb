// The first stage-5 mid-boss: a giant walker deep behind the play plane. Eight legs, each
// an undrawn foot planted on the scrolling ground with a thigh and a shin bent at a knee
// found where two circles meet; two guns under its head that burn laser bars; a tail of
// sixteen segments ending in a stinger that sprays half rings; two arms of upper arm,
// forearm and claw, the claws snapping and firing arrowheads. The parts break up in chains
// when the body dies.
#include <algorithm>
#include <cstdlib>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Written to the body's seg_count before the first segment is spawned. is_stinger treats a part
// whose seg_index reaches seg_count as the stinger.
constexpr int STAGE5_MIDBOSS_TAIL_LENGTH = 16;
// Four hip rows, each with a foot on both sides, make eight feet.
constexpr int LEG_ROWS = 4;
// The MODE of a torn-off tail segment, stinger or arm part. Tail parts die 5 frames after entering
// it, and arm parts spin away.
constexpr int BREAK_UP = 99;
// The stinger's MODE once the body dies. It is also the number of the body's leaving MODE, which
// the stinger copies.
constexpr int STINGER_IDLE = 98;

// TK_ST_05_125's row serves the plain tail segments. The stinger shares that kind, so tail_set_up
// gives it stinger_row instead.
const enemy_row stage5_midboss_rows[] = {
    // Its parts are made before its gauge and shadow (see stage5_midboss_body_set_up).
    {.spc = TK_ST_05_MIDBOSS_01, .proj_mode = 1, .size = 128.0f, .hit_flags = 6, .debris = 2,
     .sheet = sheet_from::boss, .sheet_row = 0, .hp = 8000, .hp_per_r = 50, .hp_per_h = 4000,
     .hp_ref = 8000, .score = 50000, .hearts = 10, .coins = 10, .medals = 8, .boxes = 1,
     .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_05_124, .debris = 2},
    {.spc = TK_ST_05_123, .proj_mode = 1, .debris = 2},
    {.spc = TK_ST_05_125, .debris = 2, .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_05_127, .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_126, .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_128, .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
};
// The last tail segment: the stinger, the one part of the tail that can be shot.
constexpr enemy_row stinger_row = {
    .spc = TK_ST_05_125, .hit_flags = 6, .debris = 2, .hp = 1500, .hp_ref = 1500,
    .score = 20000, .hearts = 8, .coins = 8, .medals = 2, .explosion_sound = SE_BOMB_01,
    .shadow = true};

// A sign that flips every n frames of the counter.
float flip_every(int cnt, int n) { return static_cast<float>(2 * ((cnt / n) % 2) - 1); }

object_main* stage5_midboss_root_of(object_main& e) {
  // The body is the first entry of the part's chain; this returns null when the chain is empty.
  return e.chain().empty() ? nullptr : e.chain()[0].main();
}

void stage5_midboss_fade_far(object_main& e, float factor) {
  // Alpha fades with depth out to factor x the ground depth. The body passes its FT9 of 8.
  depth_fade_alpha(e, 0.0f, factor * enemy_ground_depth(e));
}

// ---- body ----

// Work fields of the body.
struct stage5_midboss_body_work {
  // stage5_midboss_face_player eases it toward a per-MODE limit and clamps the facing to within
  // this of pi/2.
  float& deviation;  // FT1: how far its facing may stray from straight down
  // Flipped every 18 frames while live and every 40 while dying.
  int& step;         // FF1: the step flag the legs step by (0 or 1)
  float& fade;       // FT9: depth fade factor (the far limit is this x the ground depth)
  // The laser slots are cleared again when the bars end.
  std::vector<work_value>& parts;  // plist1: [1] first tail segment, [2], [3] laser bars
  std::vector<work_value>& root;   // plist2: [0] itself
  // Only references into the object, so a foot can build one on the body just to read its step
  // flag.
  explicit stage5_midboss_body_work(object_main& e)
      : deviation(e.FT1), step(e.FF1), fade(e.FT9), parts(e.next_parts()), root(e.chain()) {}
};

// Work fields of a foot (the leg record sits in parts[0]).
struct stage5_midboss_foot_work {
  // stage5_midboss_make_legs sets it to 1 when the row's parity equals the side. The two feet of a
  // row land in opposite groups, and each side alternates row by row.
  int& group;      // FF2: the step group; it steps while the body's step flag equals it
  int& footstep;   // FF3: footstep sound flag (0: none)
  int& touches;    // FF4: frames it has lain on its step target
  // The foot recomputes it every frame, and the thigh anchors on it.
  float& hip_x;    // FT5, FT6: the hip point, for its thigh
  float& hip_y;
  // place_knee writes it every frame, and both segments aim at it.
  float& knee_x;   // ofs_x, ofs_y: the knee
  float& knee_y;
  float& fade;     // FT9: depth fade factor
  explicit stage5_midboss_foot_work(object_main& e)
      : group(e.FF2), footstep(e.FF3), touches(e.FF4), hip_x(e.FT5), hip_y(e.FT6),
        knee_x(e.ofs_x), knee_y(e.ofs_y), fade(e.FT9) {}
};

struct stage5_midboss_hip_row {
  // A hip in the body image's frame (negative y ahead).
  float x, y;
};
// y runs from -122 to -37 while x widens from 36 to 57, so row 0 sits at the front.
constexpr stage5_midboss_hip_row stage5_midboss_hips[LEG_ROWS] = {
    {36.0f, -122.0f}, {44.0f, -101.0f}, {55.0f, -71.0f}, {57.0f, -37.0f}};

void stage5_midboss_make_legs(object_main& e) {
  // The template every foot copies. foot_row becomes the foot's sheet_row, thigh_row and shin_row
  // go to its two segments, and a step reaches at most 24.
  leg_record tmpl{};
  tmpl.foot_row = -1;
  tmpl.thigh_row = 5;
  tmpl.shin_row = 6;
  tmpl.max_step = 24.0f;
  // The body keeps one copy of the template too.
  e.parts.assign(1, tmpl);
  for (int r = 0; r < LEG_ROWS; ++r) {
    for (int s = 0; s < 2; ++s) {
      object_main* foot = spawn_enemy_part(e, &e, TK_ST_05_124, s);
      if (foot == nullptr) continue;
      stage5_midboss_foot_work f(*foot);
      // 1.2, 1.4, 1.6 and 1.8 from the front row to the rear.
      const float leg_scale = 1.2f + 0.2f * static_cast<float>(r);
      f.group = r % 2 == s ? 1 : 0;
      f.footstep = 0;
      foot->SCALE = leg_scale;
      leg_record rec = tmpl;
      float a = 0.0f;
      float d = 0.0f;
      // The hip as an angle and distance. Adding pi/2 makes the angle an offset from the facing,
      // and the distance uses the body's SCALE, which set-up assigns before calling this.
      vector_to_polar(a, d, stage5_midboss_hips[r].x, stage5_midboss_hips[r].y);
      rec.hip_distance = d * e.SCALE;
      rec.hip_angle = a + pi_f / 2.0f;
      // Both halves are equal: 96 x 1.2 = 115.2 on the front row.
      rec.upper_half = 96.0f * leg_scale;
      rec.lower_half = rec.upper_half;
      // The rest point lies 160 x SCALE x leg scale from the hip. It sits at 0.6, 1.1, 1.6 and 2.1
      // radians from the facing for rows 0 to 3.
      rec.rest_distance = 160.0f * e.SCALE * leg_scale;
      rec.rest_angle = 0.5f * static_cast<float>(r) + 0.6f;
      rec.knee_sign = -1.0f;
      // Adds 32 to 35 to the body's Z, one step more per row.
      rec.depth_offset = static_cast<float>(r) + 32.0f;
      foot->parts.assign(1, rec);
    }
  }
}

void stage5_midboss_body_set_up(object_main& e, const enemy_env& env) {
  stage5_midboss_body_work w(e);
  // ANGLE is set before set_up_enemy; PROJ and SCALE are taken from Z after it.
  e.ANGLE = pi_f / 2.0f;
  set_up_enemy(e, env, stage5_midboss_rows);
  e.main_f1 = 0.5f;
  e.PROJ = proj_of(e.Z);
  e.SCALE = e.PROJ;
  // The chain is filled before any part is spawned below.
  w.root.assign(4, work_value(nullptr));
  w.root[0] = work_value(static_cast<object_chr*>(&e));
  w.deviation = 0.3f;
  w.fade = 8.0f;
  // Eight slots: [1] holds the first tail segment, [2] and [3] the laser bars.
  w.parts.assign(8, work_value(nullptr));
  // seg_count and seg_index are in place before the first tail segment is spawned.
  e.seg_count() = STAGE5_MIDBOSS_TAIL_LENGTH;
  e.seg_index() = 0;
  if (object_main* tail = spawn_enemy_part(e, &e, TK_ST_05_125, 0))
    w.parts[1] = work_value(static_cast<object_chr*>(tail));
  // Two TK_ST_05_127 parts with index 0 and 1, one per side.
  spawn_enemy_part(e, &e, TK_ST_05_127, 0);
  spawn_enemy_part(e, &e, TK_ST_05_127, 1);
  // The legs come last among the parts; they use the SCALE and ANGLE set above.
  stage5_midboss_make_legs(e);
  // The gauge and shadow come after all parts.
  e.gauge_value = 10;
  attach_boss_gauge(e);
  e.register_shadow();
  e.SPEED = 12.0f;
  e.MODE = 0;
}

void stage5_midboss_face_player(object_main& e, const enemy_env& env, float v) {
  stage5_midboss_body_work w(e);
  // Turns toward the player by 0.002 a frame, then clamps the facing to within deviation of
  // straight down. Moving deviation by at most 0.005 a frame takes 20 frames to go from 0.3 to the
  // 0.2 of MODE 0.
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
  w.deviation += clamp_f(-0.005f, v - w.deviation, 0.005f);
  const float d = angle_diff(pi_f / 2.0f, e.ANGLE);
  if (fabs_f(d) > w.deviation) e.ANGLE = pi_f / 2.0f + sign_f(d) * w.deviation;
}

void walk_to(object_main& e, float x, float y, float t, float lo, float hi, float g, float h,
             float c) {
  // Steers turn and SPEED toward (x, y) with the given rates and bounds, then derives XV and YV
  // from them. The caller adds the position.
  steer_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, x, y, c, 0.0f, t, lo, hi, g, h);
  e.XV = e.SPEED * fcos(e.turn);
  e.YV = e.SPEED * fsin(e.turn);
}

void body_gun(const object_main& e, int k, float& offset, float& dist) {
  float a = 0.0f;
  // Gun k sits under the head at (-42, -172) in the image frame. It is mirrored by 2k - 1 and
  // scaled by SCALE.
  vector_to_polar(a, dist, -42.0f, -172.0f);
  offset = static_cast<float>(2 * k - 1) * (a + pi_f / 2.0f);
  dist *= e.SCALE;
}

void body_lasers(object_main& e, const enemy_env& env) {
  stage5_midboss_body_work w(e);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // A 360-frame cycle: the sign at remainder 1, the bars at 60, and their end at R/2 + 100.
  const int r = fc % 360;
  if (fc >= 1 && r == 1) {
    for (int k = 0; k < 2; ++k) {
      float off = 0.0f;
      float dist = 0.0f;
      body_gun(e, k, off, dist);
      show_shot_sign(e, off, dist, 60, 14.0f);
    }
  }
  // Charge sounds come at remainders 8, 16, 24 and 32, since 360 is a multiple of 8.
  if (r >= 2 && r < 40 && fc % 8 == 0) sound(e, SE_LASER_CHARGE);
  if (r == 60) {
    sound(e, SE_THUNDER);
    for (int k = 0; k < 2; ++k) {
      float off = 0.0f;
      float dist = 0.0f;
      body_gun(e, k, off, dist);
      // Each gun launches a bar of 30 links attached at the gun's offset and distance. The bars
      // are kept in slots 2 and 3.
      laser_bar_plan plan{.links = 30, .attach_angle = off, .attach_dist = dist};
      muzzle_point(e, off, dist, plan.x, plan.y);
      object_main* bar = launch_laser_bar(e, plan);
      if (bar == nullptr) continue;
      w.parts[size_t(2 + k)] = work_value(static_cast<object_chr*>(bar));
    }
  }
  // At R = 0 the bars last 40 frames, and at R = 60 they last 70.
  if (r == env.R / 2 + 100) {
    for (size_t k = 2; k < 4; ++k) {
      // The bar fades out by itself once its state says so.
      if (object_main* bar = w.parts[k].main()) bar->STATE = DEATH;
      w.parts[k] = work_value(nullptr);
    }
  }
}

void stage5_midboss_body_live(object_main& e, const enemy_env& env) {
  stage5_midboss_body_work w(e);
  stage5_midboss_fade_far(e, w.fade);
  e.rot = pi_f / 2.0f + e.ANGLE;
  // Tested before CNT advances, so the flag flips on CNT 0, 18, 36 and so on.
  if (e.CNT % 18 == 0) w.step ^= 1;
  if (e.MODE == 0) {
    e.CNT += 1;
    stage5_midboss_face_player(e, env, 0.2f);
    // For the first 120 frames it walks toward targets around Y 400, flipping ±128 in X every 80
    // frames and ±64 in Y every 100. After that it walks around Y -400 with periods 70 and 90, and
    // MODE 1 follows at 301.
    if (e.CNT < 120) {
      walk_to(e, 128.0f * flip_every(e.CNT, 80), 64.0f * flip_every(e.CNT, 100) + 400.0f, 0.03f,
              2.0f, 8.0f, 0.1f, 0.2f, 16000.0f);
    } else {
      walk_to(e, 128.0f * flip_every(e.CNT, 70), 64.0f * flip_every(e.CNT, 90) - 400.0f, 0.03f,
              2.0f, 8.0f, 0.1f, 0.2f, 16000.0f);
    }
    if (e.CNT >= 301) start_mode(e, 1);
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    // hit_flags becomes 2 after 240 frames of MODE 1.
    if (e.CNT >= 241) e.hit_flags = 2;
    stage5_midboss_face_player(e, env, 0.1f);
    // The X target follows the player, ±128 every 160 frames, within ±800. A player at 700 with
    // +128 gives 828, clamped to 800. The Y target sits 400 above the player ±256, kept within
    // -1400 to -400.
    const float tx = clamp_f(-800.0f, 128.0f * flip_every(e.CNT, 160) + env.player_x, 800.0f);
    const float ty =
        clamp_f(-1400.0f, env.player_y - 400.0f + 256.0f * flip_every(e.CNT, 130), -400.0f);
    walk_to(e, tx, ty, 0.12f, 2.0f, 4.0f, 0.2f, 0.3f, 16000.0f);
    body_lasers(e, env);
    // After 6000 frames it leaves in MODE 98, which the stinger then copies.
    if (e.CNT >= 6001) start_mode(e, 98);
  }
  if (e.MODE == 98) {
    e.CNT += 1;
    turn_angle_to(e, 1.5f * pi_f, 0.01f);
    // Faces up and sways ±256. It holds Y 0 for the first 240 frames, then heads for Y -100000,
    // and is removed beyond 3000 either way.
    walk_to(e, 256.0f * flip_every(e.CNT, 180), e.CNT < 240 ? 0.0f : -100000.0f, 0.12f, 2.0f,
            10.0f, 0.2f, 0.3f, 160000.0f);
    if (fabs_f(e.Y) > 3000.0f) e.set_object_state(GRAVE);
  }
  // The ground scroll is added in every MODE.
  e.X += e.XV + play_scroll_x(e);
  e.Y += e.YV + play_scroll_y(e);
}

void stage5_midboss_body_death(object_main& e) {
  stage5_midboss_body_work w(e);
  if (e.CNT % 40 == 0) w.step ^= 1;
  // Every other frame it moves 8 toward a point among (±128, ±128), so it staggers between
  // corners.
  if (e.CNT % 2 == 0) {
    // The dying body lurches round the centre.
    e.turn = angle_to(e.X, e.Y, 128.0f * flip_every(e.CNT, 60), 128.0f * flip_every(e.CNT, 75));
    e.X += 8.0f * fcos(e.turn);
    e.Y += 8.0f * fsin(e.turn);
  }
  if (const object_chr* stage = enemy_stage(e)) e.Y += stage->YV;
  destroy_boss(e);
}

void update_stage5_midboss_body(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage5_midboss_body_set_up(e, env);
  if (e.STATE == LIVE) stage5_midboss_body_live(e, env);
  if (e.STATE == DEATH) stage5_midboss_body_death(e);
}

// ---- legs ----

float leg_side(const object_main& e) { return static_cast<float>(2 * e.flip_x - 1); }

void stage5_midboss_hip_point(const object_main& body, const object_main& foot, float& x,
                              float& y) {
  const leg_record& r = foot.parts[0];
  // Mirrored by side: flip_x 0 gives -1 and flip_x 1 gives +1.
  const float a = body.ANGLE + leg_side(foot) * r.hip_angle;
  x = body.X + r.hip_distance * fcos(a);
  y = body.Y + r.hip_distance * fsin(a);
}

void rest_point(const object_main& body, const object_main& foot, float& x, float& y) {
  const leg_record& r = foot.parts[0];
  // The foot's step target: rest_distance out from the hip at rest_angle, mirrored by side.
  stage5_midboss_hip_point(body, foot, x, y);
  const float a = body.ANGLE + leg_side(foot) * r.rest_angle;
  x += r.rest_distance * fcos(a);
  y += r.rest_distance * fsin(a);
}

void stage5_midboss_foot_set_up(object_main& e, const enemy_env& env, object_main& body) {
  set_up_enemy(e, env, stage5_midboss_rows);
  // A missing record is replaced by a default, so the reads of parts[0] below always find one.
  if (e.parts.empty()) e.parts.assign(1, leg_record{});
  const leg_record& r = e.parts[0];
  e.sheet_row = r.foot_row;
  for (int k = 0; k < 2; ++k) {
    // Thigh (index 0) and shin (index 1), each given a copy of the leg record, from which they
    // take their sheet rows.
    object_main* seg = spawn_enemy_part(e, &e, TK_ST_05_123, k);
    if (seg == nullptr) continue;
    seg->seg_index() = k;
    seg->parts.assign(1, e.parts[0]);
  }
  // The first position is the rest offset measured from the body centre, not from the hip.
  const float a = body.ANGLE + leg_side(e) * r.rest_angle;
  e.X = body.X + r.rest_distance * fcos(a);
  e.Y = body.Y + r.rest_distance * fsin(a);
  e.bright = body.bright;
}

void stage5_midboss_foot_live(object_main& e, object_main& body) {
  stage5_midboss_foot_work f(e);
  const leg_record& r = e.parts[0];
  const float s = leg_side(e);
  stage5_midboss_hip_point(body, e, f.hip_x, f.hip_y);
  const float l = r.upper_half;
  // The knee is placed from the hip and the foot with half-length l, bending to the side given by
  // side x knee_sign.
  place_knee(e, f.hip_x, f.hip_y, l, s * r.knee_sign, f.knee_x, f.knee_y);
  // Beyond 4l x 0.95 = 3.8l from the hip (437.76 on the front row, where l = 115.2), the foot is
  // pulled in to exactly 3.8l.
  if (distance(e.X, e.Y, f.hip_x, f.hip_y) > 4.0f * l * 0.95f) {
    const float a = angle_to(f.hip_x, f.hip_y, e.X, e.Y);
    e.X = f.hip_x + 3.8f * l * fcos(a);
    e.Y = f.hip_y + 3.8f * l * fsin(a);
  }
  float tx = 0.0f;
  float ty = 0.0f;
  rest_point(body, e, tx, ty);
  // Steps toward the rest point by the body's step flag and this foot's group, counting touches
  // and limited by max_step.
  leg_gait(e, stage5_midboss_body_work(body).step, f.group, f.touches, tx, ty, r.max_step);
  e.X += e.XV + play_scroll_x(e);
  e.Y += e.YV + play_scroll_y(e);
  e.Z = body.Z + r.depth_offset;
  // Dies once the body's death sequence has reached MODE 4 and 181 frames.
  if (body.STATE == DEATH && body.MODE >= 4 && body.CNT >= 181) {
    e.set_object_state(DEATH);
    e.turn = 0.0f;
  }
  if (body.STATE == DEATH) e.bright = body.bright;
}

void update_stage5_midboss_foot(object_main& e, const enemy_env& env) {
  object_main* body = stage5_midboss_root_of(e);
  if (e.STATE == SET) {
    // Without a body it still sets up, then goes to GRAVE on its first live frame.
    if (body == nullptr) {
      set_up_enemy(e, env, stage5_midboss_rows);
    } else {
      stage5_midboss_foot_set_up(e, env, *body);
    }
  }
  if (e.STATE == LIVE) {
    if (body == nullptr || body->STATE == GRAVE || body->STATE == EMPTY || e.parts.empty()) {
      e.set_object_state(GRAVE);
    } else {
      stage5_midboss_foot_live(e, *body);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

void update_stage5_midboss_leg_segment(object_main& e, const enemy_env& env) {
  object_main* foot = enemy_owner(e);
  object_main* body = stage5_midboss_root_of(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_midboss_rows);
    if (e.parts.empty()) e.parts.assign(1, leg_record{});
    e.sheet_row = e.seg_index() == 0 ? e.parts[0].thigh_row : e.parts[0].shin_row;
    if (foot != nullptr) e.bright = foot->bright;
  }
  if (e.STATE == LIVE) {
    stage5_midboss_fade_far(e, e.FT9);
    if (foot == nullptr || foot->STATE == GRAVE || foot->STATE == EMPTY) {
      e.set_object_state(GRAVE);
    } else {
      stage5_midboss_foot_work f(*foot);
      // The thigh anchors on the hip and the shin on the foot. Both aim at the knee and centre l
      // along that line; the shin's image is turned round by pi.
      const bool thigh = e.seg_index() == 0;
      const float ax = thigh ? f.hip_x : foot->X;
      const float ay = thigh ? f.hip_y : foot->Y;
      // Just in front of the foot in Z: the thigh by 0.01 and the shin by 0.02.
      e.Z = foot->Z - (thigh ? 0.01f : 0.02f);
      e.ANGLE = angle_to(ax, ay, f.knee_x, f.knee_y);
      e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE + (thigh ? 0.0f : pi_f));
      const float l = e.parts[0].upper_half;
      e.X = ax + l * fcos(e.ANGLE);
      e.Y = ay + l * fsin(e.ANGLE);
      // Dies on the frame its foot dies.
      if (foot->STATE == DEATH) e.set_object_state(DEATH);
      if (body != nullptr && body->STATE == DEATH) e.bright = foot->bright;
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

// ---- tail ----

// Work fields of a tail segment and the stinger.
struct stage5_midboss_tail_work {
  // Lets segments and the stinger notice when the body's MODE changes.
  int& body_mode;    // FF1: the body's MODE as last seen
  int& volleys;      // FF2 (stinger): volleys fired in the current 240-frame cycle
  // Segments overwrite it from the next segment, and the stinger sets its own every frame.
  float& target_x;   // FT5, FT6: the steering target, kept when there is no next segment
  float& target_y;
  float& link;       // ofs_y: its link length
  float& fade;       // FT9: depth fade factor
  std::vector<work_value>& next;  // plist1: [0] the next segment (none for the stinger)
  explicit stage5_midboss_tail_work(object_main& e)
      : body_mode(e.FF1), volleys(e.FF2), target_x(e.FT5), target_y(e.FT6), link(e.ofs_y),
        fade(e.FT9), next(e.next_parts()) {}
};

// The index running past seg_count marks the end of the chain.
bool is_stinger(object_main& e) { return e.seg_index() >= e.seg_count(); }

void tail_set_up(object_main& e, const enemy_env& env, const object_main* body) {
  stage5_midboss_tail_work w(e);
  if (!is_stinger(e)) {
    set_up_enemy(e, env, stage5_midboss_rows);
  } else {
    // Shares the segments' kind, so the stinger takes its HP, score and hit flags from
    // stinger_row.
    set_up_enemy_with(e, env, &stinger_row);
  }
  // Snapshots the body's MODE so only later changes count.
  w.body_mode = body != nullptr ? body->MODE : 0;
  if (is_stinger(e)) {
    e.main_f1 = 1.0f;
    attach_alchemy_circle(e);
    attach_zako_gauge(e);
  }
}

void tail_move(object_main& e, object_main* owner, object_main* body) {
  e.X += e.XV;
  e.Y += e.YV;
  if (owner != nullptr) e.Z = owner->Z + e.ofs_z;
  if (body != nullptr && body->STATE == DEATH && owner != nullptr) e.bright = owner->bright;
  // Five frames after entering BREAK_UP the part dies. Each segment breaks when its owner or its
  // next segment dies, so the blasts run along the chain.
  if (e.MODE == BREAK_UP) {
    e.CNT += 1;
    if (e.CNT >= 5) {
      e.turn = 0.0f;
      e.set_object_state(DEATH);
    }
  }
  // Only a live part is removed along with the body.
  if (e.STATE == LIVE && (body == nullptr || body->STATE == GRAVE || body->STATE == EMPTY))
    e.set_object_state(GRAVE);
}

void segment_live(object_main& e, object_main& owner, object_main& body) {
  stage5_midboss_tail_work w(e);
  object_main* next = w.next.empty() ? nullptr : w.next[0].main();
  if (e.MODE != BREAK_UP) {
    float ax = 0.0f;
    float ay = 0.0f;
    float leash = 0.0f;
    // The first segment anchors 183 x SCALE behind the body's centre on a leash of 4 x SCALE. The
    // others anchor link x SCALE along their owner's facing with a leash of 16 x SCALE.
    if (e.seg_index() == 1) {
      ax = body.X + 183.0f * e.SCALE * fcos(body.ANGLE + pi_f);
      ay = body.Y + 183.0f * e.SCALE * fsin(body.ANGLE + pi_f);
      leash = 4.0f * e.SCALE;
    } else {
      ax = owner.X + w.link * e.SCALE * fcos(owner.ANGLE);
      ay = owner.Y + w.link * e.SCALE * fsin(owner.ANGLE);
      leash = 16.0f * e.SCALE;
    }
    // A point on the body's rear axis. The target is the next segment's position moved a tenth of
    // this segment's distance to that point, in its direction: 20 for a distance of 200.
    const float reach = 183.0f * body.SCALE - w.link * e.SCALE;
    const float px = body.X + reach * fcos(body.ANGLE + pi_f);
    const float py = body.Y + reach * fsin(body.ANGLE + pi_f);
    float a = 0.0f;
    float d = 0.0f;
    angle_and_distance(a, d, e.X, e.Y, px, py);
    if (next != nullptr) {
      w.target_x = next->X + 0.1f * d * fcos(a);
      w.target_y = next->Y + 0.1f * d * fsin(a);
    }
    for (int k = 0; k < 2; ++k)
      steer_to_point_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, ax, ay, w.target_x, w.target_y,
                                  leash, 0.0f, 0.04f, 2.0f, 8.0f, 2.0f, 2.1f);
    e.XV = e.SPEED * fcos(e.turn);
    e.YV = e.SPEED * fsin(e.turn);
    // Faces halfway between its owner and the next segment, or with the owner when there is none.
    const float next_angle = next != nullptr ? next->ANGLE : owner.ANGLE;
    e.ANGLE = owner.ANGLE + 0.5f * angle_diff(owner.ANGLE, next_angle);
    e.rot = pi_f / 2.0f + e.ANGLE;
    // The next segment's death breaks this one, so the chain also breaks inward from the stinger.
    if (next != nullptr && next->STATE == DEATH) start_mode(e, BREAK_UP);
  }
  if (e.MODE != BREAK_UP) {
    const bool owner_dying = e.seg_index() >= 2 && owner.STATE == DEATH;
    // The first segment instead waits for the body's death MODE 3 and 61 frames.
    const bool body_broken =
        e.seg_index() == 1 && body.STATE == DEATH && body.MODE >= 3 && body.CNT >= 61;
    if (owner_dying || body_broken) {
      e.MODE = BREAK_UP;
      e.CNT = 0;
    }
  }
}

void stinger_volley(object_main& e, const enemy_env& env) {
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, 90.0f * e.SCALE, mx, my);
  float x = 0.0f;
  float y = 0.0f;
  carry(e, mx, my, x, y);
  sound(e, SE_SHOT_DOSYU);
  // At R = 0 and H = 0 this gives 3 directions in 2 layers.
  const int n = (env.R / 15) * 2 + 2 * env.H + 3;
  const int m = env.R / 20 + 2;
  // A half ring centred on the facing.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      // Directions are pi/n apart and centred on the facing; n = 3 gives -pi/3, 0 and +pi/3.
      const float a = e.ANGLE + (static_cast<float>(n - 1) * -0.5f + static_cast<float>(i)) * pi_f /
                                    static_cast<float>(n);
      const float speed = static_cast<float>(env.R / 10) + 12.0f + hard_speed(env);
      object_main* b = fire_one(e, EB_NORMAL, x, y, a, speed, 2 * j, 2);
      if (b == nullptr) continue;
      b->tail2 = 480;
      b->anim_frame = (j + 1) % 8;
    }
  }
}

void stinger_live(object_main& e, const enemy_env& env, object_main& owner, object_main& body) {
  stage5_midboss_tail_work w(e);
  if (e.MODE != BREAK_UP) {
    const float ax = owner.X + 24.0f * e.SCALE * fcos(owner.ANGLE);
    const float ay = owner.Y + 24.0f * e.SCALE * fsin(owner.ANGLE);
    // For 300 of every 400 frames it swings ±600 about the body, 128 above it. In the other 100 it
    // goes after the player's X.
    if (e.CNT % 400 >= 100) {
      w.target_x = body.X + 600.0f * flip_every(e.CNT, 300);
      w.target_y = body.Y - 128.0f;
    } else {
      w.target_x = env.player_x;
      w.target_y = body.Y - 50.0f;
    }
    steer_to_point_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, ax, ay, w.target_x, w.target_y,
                                32.0f, 0.0f, 0.1f, 4.0f, 8.0f, 2.1f, 2.5f);
    e.XV = e.SPEED * fcos(e.turn);
    e.YV = e.SPEED * fsin(e.turn);
  }
  if (e.MODE == 0) {
    e.CNT += 1;
    // In MODE 0 it waits for the body to leave MODE 0. It then copies the body's MODE, takes
    // hit_flags 2 and holds fire for 180 frames.
    if (body.MODE != w.body_mode) {
      w.body_mode = body.MODE;
      e.CNT = 0;
      e.MODE = body.MODE;
      e.fire_counter = -180;
      e.hit_flags = 2;
    }
  }
  if (e.MODE == 1) {
    e.CNT += 1;
    e.fire_counter += 1;
    const int fc = e.fire_counter;
    // A 240-frame cycle: the sign at 1, then one volley every 20 frames from remainder 81, capped
    // at six (81 to 181).
    if (fc >= 1 && fc % 240 == 1) {
      show_shot_sign(e, 0.0f, 90.0f * e.SCALE, 60, 8.0f);
      w.volleys = 0;
    }
    if (fc >= 1 && fc % 240 > 60 && w.volleys < 6 && fc % 20 == 1) {
      // An unseen stinger still uses up its volley.
      w.volleys += 1;
      if (in_view(e, e.X, e.Y, 1024.0f)) stinger_volley(e, env);
    }
    // Following the body into MODE 98 puts the stinger in STINGER_IDLE.
    if (body.MODE != w.body_mode) {
      w.body_mode = body.MODE;
      e.CNT = 0;
      e.MODE = body.MODE;
      e.fire_counter = 0;
    }
  }
  if (e.MODE == STINGER_IDLE) {
    e.CNT += 1;
  }
  // Aims at the player at 0.015 a frame, kept within 1.2 radians of the body's facing.
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.015f);
  const float d = angle_diff(body.ANGLE, e.ANGLE);
  if (fabs_f(d) > 1.2f) e.ANGLE = body.ANGLE + sign_f(d) * 1.2f;
  e.rot = pi_f / 2.0f + e.ANGLE;
  if (owner.STATE == DEATH && e.MODE != BREAK_UP) {
    e.MODE = BREAK_UP;
    e.CNT = 0;
  }
  // The body's death idles the stinger unless it is already idle or breaking.
  if (body.STATE == DEATH && e.MODE != STINGER_IDLE && e.MODE != BREAK_UP) {
    e.MODE = STINGER_IDLE;
    e.CNT = 0;
  }
}

void update_stage5_midboss_tail(object_main& e, const enemy_env& env) {
  object_main* owner = enemy_owner(e);
  object_main* body = stage5_midboss_root_of(e);
  if (e.STATE == SET) tail_set_up(e, env, body);
  if (e.STATE == LIVE) {
    if (owner == nullptr || body == nullptr) {
      e.set_object_state(GRAVE);
    } else {
      copy_owner_flash(e);
      stage5_midboss_fade_far(e, stage5_midboss_tail_work(e).fade);
      if (is_stinger(e)) {
        stinger_live(e, env, *owner, *body);
      } else {
        segment_live(e, *owner, *body);
      }
      tail_move(e, owner, body);
    }
  }
  if (e.STATE == DEATH) {
    // A dying part takes its owner's brightness.
    if (owner != nullptr) e.bright = owner->bright;
    explode_and_fire_back(e, make_explosion(20, 424.0f, 1, 0, 0, 0), 0);
  }
}

// ---- arms ----

// Work fields of the arm parts.
struct stage5_midboss_arm_work {
  float& sway;    // FT1: the sway phase
  float& bend;    // FT2: forearm and claw: its angle against its owner's
  float& rest;    // FT3: the rest angle its sway swings round
  float& length;  // FT4: upper arm and forearm: its length to the next joint
  float& fade;    // FT9: depth fade factor
  explicit stage5_midboss_arm_work(object_main& e)
      : sway(e.FT1), bend(e.FT2), rest(e.FT3), length(e.FT4), fade(e.FT9) {}
};

void arm_set_up(object_main& e, const enemy_env& env, const object_main* owner) {
  stage5_midboss_arm_work w(e);
  set_up_enemy(e, env, stage5_midboss_rows);
  // Each part makes the next: a TK_ST_05_127 makes a TK_ST_05_126, which makes a TK_ST_05_128.
  if (e.SPC == TK_ST_05_127) spawn_enemy_part(e, &e, TK_ST_05_126, 0);
  if (e.SPC == TK_ST_05_126) spawn_enemy_part(e, &e, TK_ST_05_128, 0);
  // TK_ST_05_128 gets hit_flags 4 and no gauge; the other two get 6 and a gauge value of 5.
  if (e.SPC == TK_ST_05_128) {
    e.hit_flags = 4;
  } else {
    e.hit_flags = 6;
    e.gauge_value = 5;
    attach_zako_gauge(e);
  }
  const float owner_angle = owner != nullptr ? owner->ANGLE : e.ANGLE;
  if (e.SPC == TK_ST_05_127 || e.SPC == TK_ST_05_126) e.ANGLE = owner_angle + w.rest;
  // bend starts at 0 for the two parts that hang by it.
  if (e.SPC != TK_ST_05_127) w.bend = 0.0f;
}

void claw_fire(object_main& e, const enemy_env& env, float s) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  float a = 0.0f;
  float d = 0.0f;
  vector_to_polar(a, d, 42.0f, 70.0f);
  const float off = (pi_f / 2.0f + a) * s;
  const float dist = d * e.SCALE;
  // H = 0 gives 960; each step of H takes 210 off, down to 121. The sign comes at remainder 30
  // with a lead of 120, and the arrowheads at 150.
  const int interval = clamp_int(121, 960 - 210 * env.H, 65535);
  if (fc >= 1 && fc % interval == 30) show_shot_sign(e, off, dist, 120, 10.0f);
  if (fc % interval != 150) return;
  float x = 0.0f;
  float y = 0.0f;
  carried_muzzle(e, off, dist, x, y);
  sound(e, SE_THUNDER);
  const int n = env.R / 30 + 2 * env.H + 3;
  for (int i = 0; i < n; ++i) {
    const float a =
        0.5f * s + e.ANGLE + (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.2f;
    // A fan 0.2 apart about the facing, tilted 0.5 to the claw's side. Speeds peak in the middle:
    // n = 3 gives 9, 10.5 and 9.
    const float speed = static_cast<float>(n - std::abs(i - n / 2)) * 1.5f + 6.0f;
    if (object_main* b = fire_one(e, EB_040, x, y, a, speed)) b->tail2 = 300;
  }
}

void arm_sway(object_main& e, const object_main& owner, const object_main& body) {
  stage5_midboss_arm_work w(e);
  const float s = side_sign(e);
  // TK_ST_05_127 turns its own facing toward its swaying angle. The others ease bend and face
  // owner.ANGLE + bend.
  if (e.SPC == TK_ST_05_127) {
    e.CNT += 1;
    w.sway = wrap_angle(w.sway + 0.02f);
    turn_angle_to(e, owner.ANGLE + (fcos(w.sway) * 0.3f + w.rest) * s, 0.1f);
  } else {
    e.CNT += 1;
    w.sway += 0.03f;
    w.bend = turn_toward_angle(w.bend, (fcos(w.sway) * 0.3f + w.rest) * s, 0.1f);
    e.ANGLE = wrap_angle(owner.ANGLE + w.bend);
  }
  // Goes to MODE 1 when the body leaves MODE 0. Parts other than TK_ST_05_128 take hit_flags 2.
  if (e.MODE == 0 && body.MODE != 0) {
    start_mode(e, 1);
    if (e.SPC != TK_ST_05_128) e.hit_flags = 2;
  }
}

void claw_live(object_main& e, const enemy_env& env, const object_main& owner) {
  stage5_midboss_arm_work w(e);
  const float s = side_sign(e);
  e.CNT += 1;
  // MODE 1 snaps the claw (sway 0.15 a frame) for 181 frames. MODE 2 then holds it at rest - 0.8
  // and fires for 181 frames, with the counter restarted at 0. At H = 0 the sign (30) and the
  // volley (150) both fall inside one stint.
  if (e.MODE == 1) {
    w.sway += 0.15f;
    w.bend = turn_toward_angle(w.bend, (fcos(w.sway) * 0.4f + w.rest + 0.2f) * s, 0.02f);
    e.ANGLE = wrap_angle(owner.ANGLE + w.bend);
    if (e.CNT >= 181) {
      start_mode(e, 2);
      e.fire_counter = 0;
    }
  } else {
    w.sway += 0.03f;
    w.bend = turn_toward_angle(w.bend, (w.rest - 0.8f) * s, 0.04f);
    e.ANGLE = wrap_angle(owner.ANGLE + w.bend);
    claw_fire(e, env, s);
    if (e.CNT >= 181) start_mode(e, 1);
  }
}

// Where the part hangs on its owner.
void arm_place(object_main& e, const object_main& owner) {
  stage5_midboss_arm_work w(e);
  const float s = side_sign(e);
  float a = 0.0f;
  float d = 0.0f;
  if (e.SPC == TK_ST_05_127) {
    // Hangs from a shoulder point at (-31, -157) on its owner, mirrored and scaled by the owner's
    // SCALE. Its centre sits length x SCALE along its facing.
    vector_to_polar(a, d, -31.0f, -157.0f);
    const float sa = owner.ANGLE - (pi_f / 2.0f + a) * s;
    const float sx = owner.X + d * owner.SCALE * fcos(sa);
    const float sy = owner.Y + d * owner.SCALE * fsin(sa);
    e.X = sx + w.length * e.SCALE * fcos(e.ANGLE);
    e.Y = sy + w.length * e.SCALE * fsin(e.ANGLE);
    e.Z = owner.Z + 0.2f;
  } else if (e.SPC == TK_ST_05_126) {
    // Starts at the end of the owner's length (the owner's FT4) and adds an offset (114, 14)
    // turned with its own facing.
    const float reach = owner.FT4 * e.SCALE;
    const float ex = owner.X + reach * fcos(owner.ANGLE);
    const float ey = owner.Y + reach * fsin(owner.ANGLE);
    vector_to_polar(a, d, 114.0f, 14.0f);
    e.X = ex + d * e.SCALE * fcos(a * s + e.ANGLE);
    e.Y = ey + d * e.SCALE * fsin(a * s + e.ANGLE);
    e.Z = owner.Z - 4.0f;
  } else {
    // Hangs at an offset (19, 4) from its owner, with its centre 74 x SCALE along its facing.
    vector_to_polar(a, d, 19.0f, 4.0f);
    const float wa = owner.ANGLE + (pi_f / 2.0f + a) * s;
    const float wx = owner.X + d * e.SCALE * fcos(wa);
    const float wy = owner.Y + d * e.SCALE * fsin(wa);
    e.X = wx + 74.0f * e.SCALE * fcos(e.ANGLE);
    e.Y = wy + 74.0f * e.SCALE * fsin(e.ANGLE);
    e.Z = owner.Z + 0.02f;
  }
  e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
  // The owner's death tears it off.
  if (owner.STATE == DEATH) {
    e.MODE = BREAK_UP;
    e.CNT = 0;
  }
}

void update_stage5_midboss_arm(object_main& e, const enemy_env& env) {
  object_main* owner = enemy_owner(e);
  object_main* body = stage5_midboss_root_of(e);
  if (e.STATE == SET) arm_set_up(e, env, owner);
  if (e.STATE == LIVE) {
    if (owner == nullptr || body == nullptr || owner->STATE == GRAVE || owner->STATE == EMPTY) {
      e.set_object_state(GRAVE);
    } else {
      copy_owner_flash(e);
      stage5_midboss_fade_far(e, stage5_midboss_arm_work(e).fade);
      if (e.MODE == BREAK_UP) {
        // Torn off: it spins away and then bursts.
        spin_fall_random_step(e, 0.01f, 4.0f, 20);
      } else {
        if (e.SPC == TK_ST_05_128 && e.MODE >= 1) {
          claw_live(e, env, *owner);
        } else {
          arm_sway(e, *owner, *body);
        }
        arm_place(e, *owner);
      }
    }
  }
  if (e.STATE == DEATH) {
    // TK_ST_05_128 makes a smaller explosion. TK_ST_05_126 also fires revenge bullets.
    if (e.SPC == TK_ST_05_128) {
      explode_enemy(e, make_explosion(30, 424.0f, 1, 0, 0, 0));
    } else {
      explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 4));
      if (e.SPC == TK_ST_05_126) fire_revenge_bullets(e, 1);
    }
  }
}

}  // namespace

void register_stage5_midboss() {
  register_enemy_kind(TK_ST_05_MIDBOSS_01, update_stage5_midboss_body);
  register_enemy_kind(TK_ST_05_124, update_stage5_midboss_foot);
  register_enemy_kind(TK_ST_05_123, update_stage5_midboss_leg_segment);
  register_enemy_kind(TK_ST_05_125, update_stage5_midboss_tail);
  // All three arm kinds share one update.
  register_enemy_kind(TK_ST_05_126, update_stage5_midboss_arm);
  register_enemy_kind(TK_ST_05_127, update_stage5_midboss_arm);
  register_enemy_kind(TK_ST_05_128, update_stage5_midboss_arm);
}
