// The four legs of the stage-2 boss. Each is a foot, planted or stepping toward a rest point
// beside the body, and two segments (thigh and shin) drawn between the hip, a knee found by
// intersecting two circles, and the foot. One step group steps while the other stands, in
// time with the body's step flag. Legs are never hit; they explode late in the body's
// destruction.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage2/stage2_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int PLANTED = 0, STEPPING = 1, LANDED = 2;

const enemy_row stage2_legs_rows[] = {
    {.spc = TK_ST_02_049, .name = "TK_ST_02_049"},
    {.spc = TK_ST_02_050, .name = "TK_ST_02_050", .shadow = true},
};

void stage2_legs_fade_far(object_main& e) { fade_by_depth_far(e); }

// The body every leg object keeps as its root (plist2[0], the spawner's root list).
object_main* leg_root(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// Which piece of its leg a segment is: 0 the thigh, 1 the shin (FF1).
int& segment_index(object_main& seg) { return seg.FF1; }

const leg_record& record_of(const object_main& e) {
  static const leg_record none{};
  return e.parts.empty() ? none : e.parts[0];
}

// ---- foot TK_ST_02_049 ----

// Work fields of a foot.
struct stage2_legs_foot_work {
  int& step_group;  // FF2: it steps while the body's step flag equals this
  int& footstep;    // FF3: 1 plays the rumble when it lands
  int& touches;     // FF4: how often the current step has reached its target
  std::vector<work_value>& root;  // plist2: [0] the body
  explicit stage2_legs_foot_work(object_main& e)
      : step_group(e.FF2), footstep(e.FF3), touches(e.FF4), root(e.plist2) {}
};
// Besides: flip_x its side (index mod 2; side_sign is s), aux1, aux2 the hip point, ofs_x,
// ofs_y the knee point, turn the heading of a step, parts[0] the leg record.

void stage2_legs_foot_set_up(object_main& e, const enemy_env& env, const object_main* body) {
  set_up_enemy(e, env, stage2_legs_rows);
  const leg_record& r = record_of(e);
  e.sheet_row = r.foot_row;
  for (int i = 0; i < 2; ++i) {
    object_main* seg = spawn_enemy_part(e, &e, TK_ST_02_050, i);
    if (seg == nullptr) continue;
    segment_index(*seg) = i;
    seg->parts.assign(1, r);
  }
  if (body != nullptr) {
    const float s = side_sign(e);
    const float g = r.rest_angle * s + body->ANGLE;
    e.X = body->X + r.rest_distance * fcos(g);
    e.Y = body->Y + r.rest_distance * fsin(g);
    e.bright = body->bright;
  }
}

void dust(object_main& e, float heading) {
  game_main* play = e.parent;
  if (play == nullptr) return;
  for (int i = 0; i < 3; ++i) {
    object_main* d = play->create_main(EFX, EFX_ST_02_BOSS_01);
    if (d == nullptr) continue;
    d->target = e.target;
    d->ANGLE = two_pi_f * static_cast<float>(i) / 3.0f + heading +
               static_cast<float>(rnd::rand() % 10 - 5) * 0.1f;
    d->SPEED = static_cast<float>(rnd::rand() % 40 + 20) * 0.03f;
    d->X = e.X + 64.0f * fcos(d->ANGLE);
    d->Y = e.Y + 64.0f * fsin(d->ANGLE);
    d->Z = e.Z + 0.1f - static_cast<float>(i) * 0.1f;
    d->ZV = static_cast<float>(-20 - rnd::rand() % 40) * 0.05f;
    d->SCALE = static_cast<float>(rnd::rand() % 14) * 0.02f + e.SCALE;
  }
}

void stage2_legs_foot_live(object_main& e, object_main& body) {
  stage2_legs_foot_work w(e);
  const leg_record& r = record_of(e);
  const float s = side_sign(e);
  stage2_legs_fade_far(e);
  copy_owner_flash(e);
  // Hip and knee.
  const float hip_g = r.hip_angle * s + body.ANGLE;
  e.aux1 = body.X + r.hip_distance * fcos(hip_g);
  e.aux2 = body.Y + r.hip_distance * fsin(hip_g);
  circle_intersection c;
  intersect_circles(c, e.aux1, e.aux2, 2.0f * r.upper_half, e.X, e.Y, 2.0f * r.upper_half);
  if (s * r.knee_sign > 0.0f) {
    e.ofs_x = c.x_b;
    e.ofs_y = c.y_b;
  } else {
    e.ofs_x = c.x_a;
    e.ofs_y = c.y_a;
  }
  e.ANGLE = angle_to(e.ofs_x, e.ofs_y, e.X, e.Y);
  e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE - s * 0.2f * pi_f);
  // A foot left beyond the leg's reach is pulled in.
  const float reach = (r.upper_half + r.lower_half) * 2.0f * 0.95f;
  if (distance(e.aux1, e.aux2, e.X, e.Y) > reach) {
    const float g = angle_to(e.aux1, e.aux2, e.X, e.Y);
    e.X = e.aux1 + reach * fcos(g);
    e.Y = e.aux2 + reach * fsin(g);
  }
  const int flag = stage2_boss_step_flag(body);
  if (e.MODE == PLANTED) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (flag == w.step_group) {
      e.MODE = STEPPING;
      e.CNT = 0;
      e.SPEED = 0.0f;
      w.touches = 0;
    }
  } else if (e.MODE == STEPPING) {
    e.CNT += 1;
    const float rest_g = r.rest_angle * s + body.ANGLE;
    const float tx = e.aux1 + r.rest_distance * fcos(rest_g);
    const float ty = e.aux2 + r.rest_distance * fsin(rest_g);
    float dist = 0.0f;
    angle_and_distance(e.turn, dist, e.X, e.Y, tx, ty);
    e.SPEED = clamp_f(0.0f, dist, r.max_step);
    e.XV = fcos(e.turn) * e.SPEED;
    e.YV = fsin(e.turn) * e.SPEED;
    if (circles_touch(e.X, e.Y, 0.0f, 4.0f, tx, ty, 0.0f, 4.0f) != 0) {
      w.touches += 1;
      dust(e, e.turn);
    }
    if ((w.step_group + 1) % 2 == flag || w.touches >= 1) {
      e.MODE = LANDED;
      e.CNT = 0;
      w.touches = 0;
      if (w.footstep != 0) enemy_play_sound(e, SE_RUMBLE_01, 0.8f);
    }
  } else if (e.MODE == LANDED) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (flag != w.step_group) {
      e.MODE = PLANTED;
      e.CNT = 0;
      e.SPEED = 0.0f;
    }
  }
  const game_main* play = e.parent;
  e.X += e.XV + (play != nullptr ? play->scroll_xv : 0.0f);
  e.Y += e.YV + (play != nullptr ? play->scroll_speed : 0.0f);
  e.Z = body.Z + r.depth_offset;
  if (body.STATE == DEATH) {
    e.bright = body.bright;
    if (body.MODE >= 4 && body.CNT >= 181) {
      e.set_object_state(DEATH);
      e.turn = 0.0f;
    }
  }
}

void update_stage2_legs_foot(object_main& e, const enemy_env& env) {
  object_main* body = leg_root(e);
  if (e.STATE == SET) stage2_legs_foot_set_up(e, env, body);
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, body)) return;
    stage2_legs_foot_live(e, *body);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 424.0f, 1, 0, 0, 0), 1);
}

// ---- leg segments TK_ST_02_050 ----
//
// Work field: segment_index (FF1) 0 the thigh (hip to knee), 1 the shin (foot to knee).
// Besides: flip_x the foot's side, parts[0] the leg record (a copy of the foot's),
// plist2[0] the root (the body), link the foot.

void update_stage2_legs_segment(object_main& e, const enemy_env& env) {
  object_main* foot = enemy_owner(e);
  const object_main* body = leg_root(e);
  const leg_record& r = record_of(e);
  const bool shin = segment_index(e) == 1;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage2_legs_rows);
    e.sheet_row = shin ? r.shin_row : r.thigh_row;
    if (foot != nullptr) e.bright = foot->bright;
  }
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, foot)) return;
    stage2_legs_fade_far(e);
    copy_owner_flash(e);
    const float fx = shin ? foot->X : foot->aux1;
    const float fy = shin ? foot->Y : foot->aux2;
    e.Z = foot->Z - (shin ? 0.02f : 0.04f);
    e.ANGLE = angle_to(fx, fy, foot->ofs_x, foot->ofs_y);
    e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE + (shin ? pi_f : 0.0f));
    e.X = fx + r.upper_half * fcos(e.ANGLE);
    e.Y = fy + r.upper_half * fsin(e.ANGLE);
    if (body != nullptr && body->STATE == DEATH) e.bright = foot->bright;
    if (foot->STATE == DEATH) e.set_object_state(DEATH);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

}  // namespace

void set_up_leg(object_main& foot, const object_main& body, int pair, int index) {
  if (foot.parts.empty()) foot.parts.assign(1, leg_record{});
  leg_record& r = foot.parts[0];
  if (!body.parts.empty()) r = body.parts[0];
  float a = 0.0f;
  float d = 0.0f;
  if (pair == 0) {
    vector_to_polar(a, d, -165.0f, -165.0f);
  } else {
    vector_to_polar(a, d, 123.0f, 136.0f);
  }
  r.hip_angle = pi_f / 2.0f + a;
  r.hip_distance = d * body.SCALE;
  r.rest_angle = pair == 0 ? -0.35f * pi_f : -1.4f * pi_f;
  r.rest_distance = (pair == 0 ? 130.0f : 100.0f) * body.SCALE;
  r.upper_half = 50.0f * body.SCALE;
  r.lower_half = 50.0f * body.SCALE;
  r.knee_sign = 1.0f;
  r.depth_offset = 10.0f;
  stage2_legs_foot_work w(foot);
  w.step_group = index;
  w.footstep = 1;
  foot.SCALE = body.SCALE;
}

void register_stage2_legs() {
  register_enemy_kind(TK_ST_02_049, update_stage2_legs_foot);
  register_enemy_kind(TK_ST_02_050, update_stage2_legs_segment);
}
