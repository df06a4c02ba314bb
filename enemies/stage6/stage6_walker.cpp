// The stage-6 walker: a body on eight legs that strides in behind the play plane, swings
// from side to side while its face follows the player, and lobs fans of falling bullets
// backwards over itself. Each leg is an undrawn foot that steps in one of two diagonal
// groups, with a thigh and a shin meeting at a knee found where two circles cross.
#include <cstdlib>

#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Four hip rows, each spawning a leg on both sides, give the walker eight legs.
constexpr int LEG_PAIRS = 4;
// The gait phase flips whenever the body's CNT is a multiple of this, so each step group gets 18
// frames of stepping in turn.
constexpr int GAIT_FRAMES = 18;
// Distance behind the face, before SCALE, of both the fan's muzzle and its shot sign, so the
// warning shows where the bullets start.
constexpr float FAN_REACH = 138.0f;

// One row for each of the three kinds registered below; only the body row sets stats, drops and
// sound.
const enemy_row stage6_walker_rows[] = {
    // The walker's size is set at its depth (75 x SCALE, SCALE = PROJ) by the behaviour.
    {.spc = TK_ST_06_153, .proj_mode = 1, .hit_flags = 6, .sheet = sheet_from::stage,
     .sheet_row = 0, .hp = 2000, .hp_ref = 2000, .score = 15000, .hearts = 5, .coins = 5,
     .medals = 1, .explosion_sound = SE_BOMB_01, .kill_value = 8, .push = 0.0f,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_06_155},
    {.spc = TK_ST_06_154},
};

// Returns null when the chain is empty; the leg and segment updates treat that as having no body.
object_main* stage6_walker_root_of(object_main& e) {
  return e.chain().empty() ? nullptr : e.chain()[0].main();
}

// ---- body ----

// Work fields of the body.
struct walker_work {
  int& gait;        // FF1: the gait phase (0 or 1), flipped every 18 frames; legs step by it
  float& top_speed; // FT1: the steering's speed cap
  float& swing;     // FT2: how far the face may leave straight down
  float& sink;      // FT3: how far its target has sunk down the screen
  float& fade;      // FT9: depth fade factor (dark at this x the ground depth)
  float& start_x;   // ofs_x: X when it was set up
  std::vector<work_value>& root;  // plist2: [0] itself
  // The members are references, so writes go straight into the object's fields; a walker_work must
  // not outlive its object.
  explicit walker_work(object_main& e)
      : gait(e.FF1), top_speed(e.FT1), swing(e.FT2), sink(e.FT3), fade(e.FT9), start_x(e.ofs_x),
        root(e.chain()) {}
};

// A hip offset in the body's unscaled frame, and the leg's size relative to the body.
struct stage6_walker_hip_row {
  float x, y, scale;
};
// For example, pair 1's (39, -69) has a radius of about 79.3, so that hip sits 79.3 x SCALE from
// the body centre.
constexpr stage6_walker_hip_row stage6_walker_hips[LEG_PAIRS] = {
    {35.0f, -92.0f, 0.9f}, {39.0f, -69.0f, 1.0f}, {35.0f, -49.0f, 0.9f}, {26.0f, -26.0f, 0.8f}};

void stage6_walker_make_legs(object_main& e) {
  leg_record tmpl{};
  tmpl.foot_row = -1;
  tmpl.thigh_row = 1;
  tmpl.shin_row = 2;
  tmpl.max_step = 24.0f;
  // The body keeps one copy of the template, and each leg below gets its own record built from it.
  e.parts.assign(1, tmpl);
  for (int i = 0; i < LEG_PAIRS; ++i) {
    for (int j = 0; j < 2; ++j) {
      object_main* leg = spawn_enemy_part(e, &e, TK_ST_06_155, j);
      // A failed spawn only drops that one leg; the rest are still built.
      if (leg == nullptr) continue;
      const float leg_scale = e.SCALE * stage6_walker_hips[i].scale;
      leg->SCALE = leg_scale;
      // Pairs 0 and 2 give sides 0 and 1 groups 1 and 0, while pairs 1 and 3 give 0 and 1, so
      // neighbouring legs on one side step in opposite phases.
      leg->FF2 = walker_step_group(i, j);
      float a = 0.0f;
      float r = 0.0f;
      vector_to_polar(a, r, stage6_walker_hips[i].x, stage6_walker_hips[i].y);
      leg_record rec = tmpl;
      rec.hip_distance = r * e.SCALE;
      // hip_stage6_walker_hip_point later mirrors this by side_sign and adds body.ANGLE, turning
      // the row offset with the body.
      rec.hip_angle = a + pi_f / 2.0f;
      // Half the length of one segment: a segment's centre is placed this far from its anchor, so
      // a fully straight leg spans 4 x upper_half.
      rec.upper_half = leg_scale * 117.0f;
      // SCALE enters twice, once directly and once through leg_scale: at SCALE 1 with row scale
      // 0.9 this gives 162.
      rec.rest_distance = e.SCALE * 180.0f * leg_scale;
      // The rest angles are 0.4, 0.9, 1.4 and 1.9 rad for pairs 0 to 3, spreading the feet from
      // front to back.
      rec.rest_angle = 0.5f * static_cast<float>(i) + 0.4f;
      // Together with side_sign, this chooses which crossing of the two circles becomes the knee,
      // so both sides bend mirror-wise.
      rec.knee_sign = -1.0f;
      // Each pair sits 8 to 11 deeper than the body, one step deeper for each pair further back.
      rec.depth_offset = static_cast<float>(i) + 8.0f;
      leg->parts.assign(1, rec);
    }
  }
}

void walker_set_up(object_main& e, const enemy_env& env) {
  walker_work w(e);
  // Starts the walker 500 above its placed Y, so it strides in from the top.
  e.Y -= 500.0f;
  w.start_x = e.X;
  // The body sits 64 in front of its carrier's depth; PROJ and SCALE below are derived from this
  // Z, so Z must be set first.
  e.Z = carrier_z(e) + e.ofs_z - 64.0f;
  e.PROJ = proj_of(e.Z);
  e.SCALE = e.PROJ;
  // pi/2 faces straight down; face_player measures its swing limit from this heading.
  e.ANGLE = pi_f / 2.0f;
  e.turn = e.ANGLE;
  set_up_enemy(e, env, stage6_walker_rows);
  e.hit_r = 75.0f * e.SCALE;
  e.main_f1 = 0.5f;
  e.SPEED = 12.0f;
  w.top_speed = 12.0f;
  w.swing = 0.3f;
  w.sink = 0.0f;
  w.fade = 3.0f;
  w.gait = 0;
  e.MODE = 0;
  // Entry 0 pointing to itself makes stage6_walker_root_of return the body when called on the
  // body.
  w.root.assign(4, work_value(nullptr));
  w.root[0] = work_value(static_cast<object_chr*>(&e));
  // Legs are built last, because they read SCALE and the hip rows scaled by it.
  stage6_walker_make_legs(e);
}

void stage6_walker_face_player(object_main& e, const enemy_env& env, float swing_to) {
  walker_work w(e);
  // The face turns toward the player by at most 0.002 rad a frame.
  e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
  // swing moves at most 0.005 a frame: going from 0.3 to mode 0's 0.1 takes 40 frames, and mode 1
  // takes 40 frames to win it back.
  w.swing += clamp_f(-0.005f, swing_to - w.swing, 0.005f);
  const float d = angle_diff(pi_f / 2.0f, e.ANGLE);
  // If the face has turned past the limit, it is pinned to the edge of the allowed arc on the side
  // it had turned to.
  if (w.swing < fabs_f(d)) e.ANGLE = pi_f / 2.0f + w.swing * sign_f(d);
}

// The fan lobbed backwards: it arcs over the walker and rains down in front of it.
void walker_fan(object_main& e, const enemy_env& env) {
  float mx = 0.0f;
  float my = 0.0f;
  // An offset angle of pi puts the muzzle straight behind the face.
  muzzle_point(e, pi_f, e.SCALE * FAN_REACH, mx, my);
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, mx, my, sx, sy);
  sound(e, SE_SHOT_DOSYU);
  // For example, R 60 and H 1 give 11 ways and 3 depths, so 33 bullets.
  const int n = walker_fan_ways(env.R, env.H);
  const int m = walker_fan_depth(env.R);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < m; ++k) {
      // The fan is centred on the backward heading with 0.3 rad between ways: with 5 ways the
      // offsets run from -0.6 to 0.6.
      const float a =
          pi_f + e.ANGLE + (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.3f;
      // Each depth row is 1 faster than the one before, plus a random 0 to 2.4 in steps of 0.1.
      const float speed = static_cast<float>(k) + 4.0f + static_cast<float>(rnd::rand() % 25) * 0.1f;
      if (object_main* b = fire_one(e, EB_097, sx, sy, a, speed, 0, 3)) b->tail2 = 300;
    }
  }
}

void walker_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // The interval is at least 61, which keeps the remainder 60 reachable; below that the fan on the
  // next line could never fire.
  const int interval = stage6_fire_interval(env.H);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, pi_f, e.SCALE * FAN_REACH, 60, 16.0f);
  // The first fan comes at count 60, then one every interval.
  if (fc % interval == 60) walker_fan(e, env);
}

void push_walkers_apart(object_main& e) {
  // Not null here, since update_walker returns early without a parent.
  game_main* play = e.parent;
  for (object_main& o : play->enemy_pool) {
    if (&o == &e || o.STATE != LIVE || o.SPC != TK_ST_06_153) continue;
    if (circles_touch_depth(e.X, e.Y, e.Z, 2.0f * e.hit_r, o.X, o.Y, o.Z, 2.0f * o.hit_r, 48.0f) == 0)
      continue;
    // a points from the other walker to this one. The other is pushed away by its own push_step,
    // this one backs off by 0.5, and the other's heading is turned away.
    const float a = angle_to(o.X, o.Y, e.X, e.Y);
    o.X += o.push_step * fcos(a + pi_f);
    o.Y += o.push_step * fsin(a + pi_f);
    e.X += 0.5f * fcos(a);
    e.Y += 0.5f * fsin(a);
    o.turn = wrap_angle(a + pi_f);
  }
}

void walker_live(object_main& e, const enemy_env& env) {
  walker_work w(e);
  depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * w.fade);
  e.PROJ = proj_of(e.Z);
  e.rot = e.ANGLE + pi_f / 2.0f;
  // The legs read this flip through body.FF1.
  if (e.CNT % GAIT_FRAMES == 0) w.gait ^= 1;
  if (e.MODE == 0) {
    e.CNT += 1;
    if (e.CNT >= 121) e.hit_flags = 2;
    ease(w.top_speed, 8.0f, 0.1f);
    stage6_walker_face_player(e, env, 0.1f);
    const float tx = w.start_x + 64.0f * alternate_sign(e.CNT, 70);
    const float ty = -250.0f + 64.0f * alternate_sign(e.CNT, 90);
    steer(e, tx, ty, 0.1f, 1.0f, w.top_speed, 0.5f, 0.4f, 128.0f, 1.1f);
    if (e.CNT >= 121) start_mode(e, 1);
  }
  // The modes are separate ifs, so a mode started on one frame also runs its block on that same
  // frame.
  if (e.MODE == 1) {
    e.CNT += 1;
    ease(w.top_speed, 8.0f, 0.1f);
    stage6_walker_face_player(e, env, 0.3f);
    // From CNT 121 until the switch at 901, the target sinks 3 a frame, about 2340 in all.
    if (e.CNT >= 121) w.sink += 3.0f;
    const float tx = w.start_x + 256.0f * alternate_sign(e.CNT, 60);
    const float ty = -450.0f + 64.0f * alternate_sign(e.CNT, 40) + w.sink;
    // The turn limit here is 0.02 against mode 0's 0.1, so the walker sweeps in much wider arcs.
    steer(e, tx, ty, 0.02f, 1.0f, w.top_speed, 0.2f, 0.1f, 128.0f, 1.1f);
    walker_fire(e, env);
    if (e.CNT >= 901) start_mode(e, 98);
  }
  if (e.MODE == 98) {
    e.CNT += 1;
    turn_angle_to(e, pi_f / 2.0f, 0.01f);
    steer_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, w.start_x * alternate_sign(e.CNT, 180),
                       100000.0f, 160000.0f, 0.0f, 0.12f, 2.0f, 10.0f, 0.2f, 0.3f);
    // Once it is 872 x PROJ from the origin, the walker is removed; the return skips moving and
    // pushing.
    if (fabs_f(e.Y) > e.PROJ * 872.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  }
  e.X += e.XV + play_scroll_x(e);
  e.Y += e.YV + play_scroll_y(e);
  if (const object_map* m = carrier_map(e)) {
    // Pulls it back 8 a frame while it is more than 640 x PROJ below the carrier map's Y; this is
    // not a hard clamp.
    if (e.Y > m->Y + e.PROJ * 640.0f) e.Y -= 8.0f;
  }
  push_walkers_apart(e);
}

void update_walker(object_main& e, const enemy_env& env) {
  if (e.parent == nullptr) return;
  if (e.STATE == SET) walker_set_up(e, env);
  if (e.STATE == LIVE) walker_live(e, env);
  // State is read again after each step, so a state change lets the next block run on the same
  // frame.
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 0.0f, 1, 0, 4, 8), 2);
}

// ---- legs ----

// Work fields of a leg (its foot; the leg record sits in parts[0]).
struct stage6_walker_leg_work {
  int& group;     // FF2: its step group; it steps while the gait phase equals it
  int& touches;   // FF4: frames it has lain on its rest point
  float& hip_x;   // FT5, FT6: the hip point
  float& hip_y;
  float& knee_x;  // ofs_x, ofs_y: the knee point
  float& knee_y;
  float& fade;    // FT9: depth fade factor of its segments
  explicit stage6_walker_leg_work(object_main& e)
      : group(e.FF2), touches(e.FF4), hip_x(e.FT5), hip_y(e.FT6), knee_x(e.ofs_x),
        knee_y(e.ofs_y), fade(e.FT9) {}
};

void stage6_walker_hip_point(const object_main& body, const object_main& leg, float& x, float& y) {
  const leg_record& r = leg.parts[0];
  const float a = wrap_angle(r.hip_angle * side_sign(leg) + body.ANGLE);
  x = body.X + r.hip_distance * fcos(a);
  y = body.Y + r.hip_distance * fsin(a);
}

// Adds to x and y instead of assigning them: leg_set_up seeds them with the body centre, while
// leg_live seeds them with the hip.
void rest_offset(const object_main& body, const object_main& leg, float& x, float& y) {
  const leg_record& r = leg.parts[0];
  const float a = wrap_angle(r.rest_angle * side_sign(leg) + body.ANGLE);
  x += r.rest_distance * fcos(a);
  y += r.rest_distance * fsin(a);
}

void leg_set_up(object_main& e, const enemy_env& env, const object_main& body) {
  set_up_enemy(e, env, stage6_walker_rows);
  // A default record keeps parts[0] valid if the leg was spawned without one.
  if (e.parts.empty()) e.parts.assign(1, leg_record{});
  e.sheet_row = e.parts[0].foot_row;
  for (int k = 0; k < 2; ++k) {
    // Segment 0 becomes the thigh and segment 1 the shin; each gets a copy of the record, which
    // gives it upper_half.
    object_main* seg = spawn_enemy_part(e, &e, TK_ST_06_154, k);
    if (seg == nullptr) continue;
    seg->seg_index() = k;
    seg->parts.assign(1, e.parts[0]);
  }
  e.X = body.X;
  e.Y = body.Y;
  rest_offset(body, e, e.X, e.Y);
  e.bright = body.bright;
}

void leg_live(object_main& e, const object_main& body) {
  stage6_walker_leg_work f(e);
  const leg_record& r = e.parts[0];
  const int gait = body.FF1;
  stage6_walker_hip_point(body, e, f.hip_x, f.hip_y);
  const float l = r.upper_half;
  place_knee(e, f.hip_x, f.hip_y, l, side_sign(e) * r.knee_sign, f.knee_x, f.knee_y);
  // The foot is kept within 95% of a fully straight leg, that is 3.8 x upper_half from the hip.
  const float reach = 0.95f * 4.0f * l;
  if (distance(e.X, e.Y, f.hip_x, f.hip_y) > reach) {
    const float a = angle_to(f.hip_x, f.hip_y, e.X, e.Y);
    e.X = f.hip_x + reach * fcos(a);
    e.Y = f.hip_y + reach * fsin(a);
  }
  float tx = 0.0f;
  float ty = 0.0f;
  stage6_walker_hip_point(body, e, tx, ty);
  rest_offset(body, e, tx, ty);
  // The step target is the hip plus the rest offset; leg_gait moves the foot toward it by at most
  // max_step.
  leg_gait(e, gait, f.group, f.touches, tx, ty, r.max_step);
  e.X += e.XV + play_scroll_x(e);
  e.Y += e.YV + play_scroll_y(e);
  e.Z = body.Z + r.depth_offset;
  // Legs die only once the body's death has reached MODE 3; until then they just copy its
  // brightness.
  if (body.STATE == DEATH && body.MODE >= 3) {
    e.set_object_state(DEATH);
    e.turn = 0.0f;
  }
  if (body.STATE == DEATH) e.bright = body.bright;
}

void update_stage6_walker_leg(object_main& e, const enemy_env& env) {
  object_main* body = stage6_walker_root_of(e);
  if (e.STATE == SET) {
    // With no body, the leg gets only the basic setup, with no segments and no rest position.
    if (body == nullptr) {
      set_up_enemy(e, env, stage6_walker_rows);
    } else {
      leg_set_up(e, env, *body);
    }
  }
  if (e.STATE == LIVE) {
    // The parts check guards the parts[0] reads in leg_live.
    if (is_gone(body) || e.parts.empty()) {
      e.set_object_state(GRAVE);
    } else {
      leg_live(e, *body);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

void update_stage6_walker_leg_segment(object_main& e, const enemy_env& env) {
  object_main* leg = enemy_owner(e);
  object_main* body = stage6_walker_root_of(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage6_walker_rows);
    if (e.parts.empty()) e.parts.assign(1, leg_record{});
    e.sheet_row = e.seg_index() == 1 ? e.parts[0].shin_row : e.parts[0].thigh_row;
    if (leg != nullptr) e.bright = leg->bright;
  }
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * e.FT9);
    if (is_gone(leg)) {
      e.set_object_state(GRAVE);
    } else {
      // These are the hip and knee points written by the leg's most recent leg_live.
      const stage6_walker_leg_work f(*leg);
      const bool shin = e.seg_index() == 1;
      // The thigh hangs from the hip and the shin from the foot; both point at the knee.
      const float ax = shin ? leg->X : f.hip_x;
      const float ay = shin ? leg->Y : f.hip_y;
      // Both segments sit just in front of the leg's depth, with the shin 0.01 nearer than the
      // thigh.
      e.Z = leg->Z - (shin ? 0.02f : 0.01f);
      e.ANGLE = angle_to(ax, ay, f.knee_x, f.knee_y);
      e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE + pi_f / 2.0f * side_sign(e));
      const float l = e.parts[0].upper_half;
      // The centre is placed upper_half along the segment, so each segment covers 2 x upper_half
      // from its anchor.
      e.X = ax + l * fcos(e.ANGLE);
      e.Y = ay + l * fsin(e.ANGLE);
      if (leg->STATE == DEATH) {
        e.set_object_state(DEATH);
        e.ZV = -4.0f;
      }
      if (body != nullptr && body->STATE == DEATH) e.bright = leg->bright;
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 0, 0, 0, 0));
}

}  // namespace

int walker_step_group(int pair, int side) { return std::abs(pair % 2 + side - 1); }
int walker_fan_ways(int R, int H) { return (R / 30) * 2 + H * 2 + 5; }
int walker_fan_depth(int R) { return R / 30 + 1; }
// H 0 gives 240 and H 1 gives 120; H 2 would give 0, which is raised to 61.
int stage6_fire_interval(int H) { return clamp_int(61, 240 - H * 120, 65535); }

void register_stage6_walker() {
  register_enemy_kind(TK_ST_06_153, update_walker);
  register_enemy_kind(TK_ST_06_155, update_stage6_walker_leg);
  register_enemy_kind(TK_ST_06_154, update_stage6_walker_leg_segment);
}
