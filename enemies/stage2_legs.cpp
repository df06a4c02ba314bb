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
#include "enemies/enemy_steer.h"
#include "enemies/stage2_enemies.h"
#include "enemies/stage_enemy_common.h"
#include "objects/efx.h"

using namespace stage_enemy;

namespace {

constexpr int PLANTED = 0, STEPPING = 1, LANDED = 2;

void fade_far(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 4.0f); }

bool gone(const object_main* o) { return o == nullptr || o->STATE == GRAVE || o->STATE == EMPTY; }

// The body every leg object keeps as its root.
object_main* leg_root(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

const leg_record& record_of(const object_main& e) {
  static const leg_record none{};
  return e.parts.empty() ? none : e.parts[0];
}

// ---- foot TK_ST_02_049 ----
//
// Work fields:
//   flip_x        side (index mod 2); side_sign is s
//   FF2           step group (the body's step flag value on which this foot steps)
//   FF3           footstep flag: 1 plays the rumble when the foot lands
//   FF4           touch count of the current step
//   aux1, aux2    the hip point
//   ofs_x, ofs_y  the knee point
//   turn          the heading of the step
//   parts[0]      the leg record; plist2[0] the root (the body)

void foot_set_up(object_main& e, const object_main* body) {
  e.name = "TK_ST_02_049";
  e.STATE = LIVE;
  const leg_record& r = record_of(e);
  e.sheet_row = r.foot_row;
  for (int i = 0; i < 2; ++i) {
    object_main* seg = spawn_enemy_part(e, &e, TK_ST_02_050, i);
    if (seg == nullptr) continue;
    seg->FF1 = i;  // segment index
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

void foot_live(object_main& e, object_main& body) {
  const leg_record& r = record_of(e);
  const float s = side_sign(e);
  fade_far(e);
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
  const int flag = body.FF1;
  if (e.MODE == PLANTED) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (flag == e.FF2) {
      e.MODE = STEPPING;
      e.CNT = 0;
      e.SPEED = 0.0f;
      e.FF4 = 0;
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
      e.FF4 += 1;
      dust(e, e.turn);
    }
    if ((e.FF2 + 1) % 2 == flag || e.FF4 >= 1) {
      e.MODE = LANDED;
      e.CNT = 0;
      e.FF4 = 0;
      if (e.FF3 != 0) enemy_play_sound(e, SE_RUMBLE_01, 0.8f);
    }
  } else if (e.MODE == LANDED) {
    e.CNT += 1;
    e.XV = e.YV = 0.0f;
    if (flag != e.FF2) {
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

void update_foot(object_main& e, const enemy_env&) {
  object_main* body = leg_root(e);
  if (e.STATE == SET) foot_set_up(e, body);
  if (e.STATE == LIVE) {
    if (gone(body)) {
      e.set_object_state(GRAVE);
      return;
    }
    foot_live(e, *body);
  }
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
    fire_revenge_bullets(e, 1);
  }
}

// ---- leg segments TK_ST_02_050 ----
//
// Work fields:
//   FF1           segment index: 0 the thigh (hip to knee), 1 the shin (foot to knee)
//   flip_x        the foot's side
//   parts[0]      the leg record (a copy of the foot's); plist2[0] the root (the body)
//   link (owner)  the foot

void update_segment(object_main& e, const enemy_env&) {
  object_main* foot = enemy_owner(e);
  const object_main* body = leg_root(e);
  const leg_record& r = record_of(e);
  const bool shin = e.FF1 == 1;
  if (e.STATE == SET) {
    e.name = "TK_ST_02_050";
    e.STATE = LIVE;
    e.sheet_row = shin ? r.shin_row : r.thigh_row;
    if (foot != nullptr) e.bright = foot->bright;
    e.register_shadow();
  }
  if (e.STATE == LIVE) {
    if (gone(foot)) {
      e.set_object_state(GRAVE);
      return;
    }
    fade_far(e);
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

void register_stage2_legs() {
  register_enemy_kind(TK_ST_02_049, update_foot);
  register_enemy_kind(TK_ST_02_050, update_segment);
}
