// The stage-5 boss's skeleton: the breast (the first phase's target, with the boss gauge),
// the unhittable waist, hip and legs, and the missile pod. Each hangs on its owner by a
// hinge and a centre offset and follows its place in every MODE; when the breast dies they
// stop firing, wait for its destruction to reach its blast, then break off and explode,
// still hanging on their owners, so that they shake and go down with the breast.
#include "core/math.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Size, HP, score, drops, sheet, joint offsets and depth offsets come from the part spawner.
const enemy_row stage5_boss_skeleton_rows[] = {
    {.spc = TK_ST_05_BOSS_BREAST, .name = "TK_ST_05_BOSS_BREAST", .proj_mode = 1, .hit_flags = 5,
     .debris = 2, .explosion_sound = SE_BOMB_01, .gauge = gauge_from::boss, .shadow = true},
    {.spc = TK_ST_05_BOSS_WAIST, .name = "TK_ST_05_BOSS_WAIST", .proj_mode = 1, .hit_flags = 0,
     .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_BOSS_HIP, .name = "TK_ST_05_BOSS_HIP", .proj_mode = 1, .hit_flags = 0,
     .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_BOSS_THIGH, .name = "TK_ST_05_BOSS_THIGH", .proj_mode = 1, .hit_flags = 0,
     .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_BOSS_SHIN, .name = "TK_ST_05_BOSS_ARM_U", .proj_mode = 1, .hit_flags = 0,
     .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
    {.spc = TK_ST_05_BOSS_BP, .name = "TK_ST_05_BOSS_BP", .proj_mode = 1, .hit_flags = 0,
     .debris = 2, .explosion_sound = SE_BOMB_00, .shadow = true},
};

// Work fields of the skeleton parts.
struct skeleton_work {
  int& volleys;        // FF1: the pod's salvos in this MODE 1
  int& cycles;         // FF2: the pod's phase changes counted
  int& step;           // FF3: the body's sub-phase, copied (breast, pod)
  int& last_root_mode; // FF5: the body's MODE as last seen (breast)
  float& swing;        // FT1: the legs' sway phase
  float& dash_sign;    // FT3: the body's dash sign, copied (breast, pod)
  explicit skeleton_work(object_main& e)
      : volleys(e.FF1), cycles(e.FF2), step(e.FF3), last_root_mode(e.FF5), swing(e.FT1),
        dash_sign(e.FT3) {}
};
// Besides: draw_x/draw_y hold the hinge and centre offsets, ofs_z the depth offset, FT9 the
// depth-fade factor, flip_x the side of the legs, plist2 the root list [body, breast].

object_main* stage5_boss_skeleton_root_of(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

float stage5_boss_skeleton_side_of(const object_main& e) {
  const bool leg = e.SPC == TK_ST_05_BOSS_THIGH || e.SPC == TK_ST_05_BOSS_SHIN;
  return leg ? static_cast<float>(1 - 2 * e.flip_x) : -1.0f;
}

void stage5_boss_skeleton_set_up(object_main& e, const enemy_env& env) {
  skeleton_work w(e);
  set_up_enemy(e, env, stage5_boss_skeleton_rows);
  e.main_f1 = 1.0f;
  const object_main* root = stage5_boss_skeleton_root_of(e);
  e.MODE = root != nullptr ? root->MODE : 0;
  w.last_root_mode = e.MODE;
  if (e.SPC == TK_ST_05_BOSS_BREAST) {
    static constexpr int kinds[4] = {TK_ST_05_BOSS_WAIST, TK_ST_05_BOSS_BP,
                                     TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_SHOULDER};
    static constexpr int index[4] = {0, 0, 0, 1};
    spawn_parts(e, kinds, index);
  } else if (e.SPC == TK_ST_05_BOSS_WAIST) {
    static constexpr int kinds[1] = {TK_ST_05_BOSS_HIP};
    static constexpr int index[1] = {0};
    spawn_parts(e, kinds, index);
  } else if (e.SPC == TK_ST_05_BOSS_HIP) {
    static constexpr int kinds[2] = {TK_ST_05_BOSS_THIGH, TK_ST_05_BOSS_THIGH};
    static constexpr int index[2] = {0, 1};
    spawn_parts(e, kinds, index);
  } else if (e.SPC == TK_ST_05_BOSS_THIGH) {
    static constexpr int kinds[1] = {TK_ST_05_BOSS_SHIN};
    static constexpr int index[1] = {0};
    spawn_parts(e, kinds, index);
  }
}

void breast_live(object_main& e, const object_main& owner) {
  skeleton_work w(e);
  follow_arm_target(e, -1.0f, 10.0f);
  e.X += e.XV;
  e.Y += e.YV;
  e.Z = owner.Z + 16.0f;
  const object_main* root = stage5_boss_skeleton_root_of(e);
  if (root != nullptr && root->MODE != w.last_root_mode) {
    if (e.MODE == 0 && e.hit_flags != 1) e.hit_flags = 1;
    e.MODE = root->MODE;
    w.last_root_mode = e.MODE;
    e.CNT = 0;
  }
  if (e.MODE == 2 && root != nullptr) {
    w.step = root->FF3;
    w.dash_sign = root->FT3;
    if (w.step == 0)
      turn_angle_to(e, pi_f / 2.0f - 0.4f * pi_f * w.dash_sign, 0.01f);
    else if (w.step == 1)
      turn_angle_to(e, pi_f / 2.0f + 0.3f * pi_f * w.dash_sign, 0.1f);
    else
      turn_angle_to(e, owner.ANGLE, 0.01f);
  } else {
    turn_angle_to(e, owner.ANGLE, 0.0025f);
  }
}

void pod_salvo(object_main& e, const enemy_env& env) {
  skeleton_work w(e);
  float a = 0.0f;
  float r = 0.0f;
  vector_to_polar(a, r, -96.0f, -68.0f);
  a -= pi_f / 2.0f;
  if (w.volleys < 4 && shot_sign_due(e.fire_counter, 180)) {
    show_shot_sign(e, a, r, 30, 10.0f);
    show_shot_sign(e, -a, r, 30, 10.0f);
  }
  if (w.volleys >= 4 || e.fire_counter % 180 != 30) return;
  w.volleys += 1;
  for (int k = 0; k < 2; ++k) {
    const float ka = static_cast<float>(2 * k - 1) * a + e.ANGLE;
    float mx = 0.0f;
    float my = 0.0f;
    carry(e, e.X + r * fcos(ka), e.Y + r * fsin(ka), mx, my);
    sound(e, SE_SHOT_MISSILE);
    const int n = w.cycles + (env.R / 30) * 2 + env.H * 2 + 3;
    for (int j = 0; j < n; ++j) {
      object_main* m = spawn_enemy_part(e, &e, TK_ST_05_151, j);
      if (m == nullptr) continue;
      m->X = mx;
      m->Y = my;
      m->Z = e.Z - 1.0f;
      m->ANGLE = (static_cast<float>(1 - n) * 0.5f + static_cast<float>(j)) * 0.3f - e.ANGLE;
      m->SPEED = 3.0f;
      m->FF2 = 20;                                              // homing start
      m->FF3 = 90;                                              // homing end
      m->FF4 = env.R / 4 + w.cycles * 5 + 50;                   // hit points
      m->FT1 = 0.075f;                                          // turn limit
      m->FT2 = static_cast<float>(w.cycles * 2 + 10);           // top speed
      m->FT3 = 0.2f;                                            // acceleration
      m->ofs_z = static_cast<float>(m->ID % 128) * 0.01f;       // depth offset
    }
  }
}

// The pod hangs on the breast as every part follows its owner: in every MODE, so that it
// goes down with the breast while it waits for the blast and as it breaks off.
void stage5_boss_skeleton_pod_follow(object_main& e, const object_main& owner) {
  e.ANGLE = owner.ANGLE;
  follow_arm_target(e, -1.0f, 1.0f);
  e.X += e.XV;
  e.Y += e.YV;
  e.Z = owner.Z + 32.0f;
}

// The pod's phases and salvos, which end with the breast.
void stage5_boss_skeleton_pod_phases(object_main& e, const enemy_env& env) {
  skeleton_work w(e);
  const object_main* root = stage5_boss_skeleton_root_of(e);
  if (root == nullptr) return;
  if (e.MODE == 0) {
    e.CNT += 1;
    if (root->MODE == 1) start_mode(e, 1);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    e.fire_counter += 1;
    pod_salvo(e, env);
    if (root->MODE == 2) {
      start_mode(e, 2);
      w.step = 0;
    }
  } else if (e.MODE == 2 || e.MODE == 3) {
    e.CNT += 1;
    w.step = root->FF3;
    w.dash_sign = root->FT3;
    const int next = e.MODE == 2 ? 3 : 1;
    if (root->MODE == next) {
      start_mode(e, next);
      w.volleys = 0;
      w.cycles += 1;
      w.step = 0;
      w.dash_sign = 0.0f;
    }
  }
}

void update_skeleton(object_main& e, const enemy_env& env) {
  skeleton_work w(e);
  if (e.STATE == SET) stage5_boss_skeleton_set_up(e, env);
  const object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.CNT += 1;
    if (owner == nullptr) {
      e.set_object_state(GRAVE);
      return;
    }
    switch (e.SPC) {
      case TK_ST_05_BOSS_BREAST: breast_live(e, *owner); break;
      case TK_ST_05_BOSS_WAIST:
      case TK_ST_05_BOSS_HIP:
        turn_angle_to(e, owner->ANGLE, e.SPC == TK_ST_05_BOSS_WAIST ? 0.002f : 0.0015f);
        follow_arm_target(e, -1.0f, 10.0f);
        e.X += e.XV;
        e.Y += e.YV;
        e.Z = owner->Z + e.ofs_z;
        break;
      case TK_ST_05_BOSS_THIGH:
        w.swing = wrap_angle(w.swing + 0.03f);
        turn_angle_to(e, pi_f / 2.0f + 0.1f * pi_f * stage5_boss_skeleton_side_of(e), 0.08f);
        follow_arm_target(e, stage5_boss_skeleton_side_of(e), 6.0f);
        break;
      case TK_ST_05_BOSS_SHIN:
        w.swing = wrap_angle(w.swing + 0.04f);
        turn_angle_to(e, fcos(w.swing) * 0.1f * stage5_boss_skeleton_side_of(e) + owner->ANGLE,
                      0.3f);
        follow_arm_target(e, stage5_boss_skeleton_side_of(e), 6.0f);
        e.Z = owner->Z + 24.0f;
        break;
      case TK_ST_05_BOSS_BP:
        stage5_boss_skeleton_pod_follow(e, *owner);
        if (e.MODE < 90) stage5_boss_skeleton_pod_phases(e, env);
        break;
      default: break;
    }
    // Breaking off only sets the velocities: every part keeps following its place in every
    // MODE, so the parts shake where they hang and go down with the breast.
    break_off_part(e);
    if (e.SPC == TK_ST_05_BOSS_THIGH) e.Z = owner->Z + 24.0f;
  }
  if (e.STATE == DEATH) {
    if (e.SPC == TK_ST_05_BOSS_BREAST)
      destroy_boss(e);
    else
      explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
  }
}

}  // namespace

void register_stage5_boss_skeleton() {
  for (int spc : {TK_ST_05_BOSS_BREAST, TK_ST_05_BOSS_WAIST, TK_ST_05_BOSS_HIP, TK_ST_05_BOSS_THIGH,
                  TK_ST_05_BOSS_SHIN, TK_ST_05_BOSS_BP})
    register_enemy_kind(spc, update_skeleton);
}
