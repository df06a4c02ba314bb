// The stage-5 boss's arms: on each side a shoulder, an upper arm, a forearm and a hand,
// hinged one on the other on the breast. They are the hittable limbs of the first phase:
// each passes a sixth of its damage to the breast, and they add homing bullets, fans,
// lasers and a held bullet to the body's script, moving with its phases and dashes.
#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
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


// Size, HP, score, drops, sheet, joints and depth offsets come from the part spawner.
const enemy_row stage5_boss_arms_rows[] = {
    {.spc = TK_ST_05_BOSS_SHOULDER, .name = "TK_ST_05_BOSS_SHOULDER", .proj_mode = 1,
     .hit_flags = 5, .debris = 2, .explosion_sound = SE_BOMB_01, .kill_value = 10,
     .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_BOSS_ARM_U, .name = "TK_ST_05_BOSS_ARM_U", .proj_mode = 1, .hit_flags = 5,
     .debris = 2, .explosion_sound = SE_BOMB_00, .kill_value = 10, .gauge = gauge_from::zako,
     .shadow = true},
    {.spc = TK_ST_05_BOSS_ARM_F, .name = "TK_ST_05_BOSS_ARM_F", .proj_mode = 1, .hit_flags = 5,
     .debris = 2, .explosion_sound = SE_BOMB_00, .kill_value = 10, .gauge = gauge_from::zako,
     .shadow = true},
    {.spc = TK_ST_05_BOSS_HAND, .name = "TK_ST_05_BOSS_HAND", .proj_mode = 1, .hit_flags = 5,
     .debris = 2, .explosion_sound = SE_BOMB_00, .kill_value = 10, .gauge = gauge_from::zako,
     .shadow = true},
};

// Work fields of the arm pieces.
struct stage5_boss_arms_work {
  int& last_hp;         // FF1: HP seen last frame
  int& step;            // FF3: the body's sub-phase, copied in MODE 2 and 3
  int& volleys;         // FF4: the shoulder's volleys in this phase
  int& last_root_mode;  // FF5: the body's MODE as last seen
  int& beam_timer;      // FF6: frames since the current step began
  int& seen_step;       // FF9: the forearm's remembered step
  float& swing;         // FT1: swing phase
  float& swing_value;   // FT2: swing value
  float& dash_sign;     // FT3: the body's dash sign, copied
  float& swing_base;    // FT8: the resting angle of the upper arm, forearm and hand
  std::vector<work_value>& lasers;  // plist1: shoulder and hand, three laser bullets
  explicit stage5_boss_arms_work(object_main& e)
      : last_hp(e.FF1), step(e.FF3), volleys(e.FF4), last_root_mode(e.FF5), beam_timer(e.FF6),
        seen_step(e.FF9), swing(e.FT1), swing_value(e.FT2), dash_sign(e.FT3), swing_base(e.FT8),
        lasers(e.plist1) {}
};
// Besides: draw_x/draw_y the joint offsets, ofs_z the depth offset, FT9 the depth-fade
// factor, flip_x the side, plist2 the root list [body, breast].

object_main* stage5_boss_arms_root_of(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}
object_main* stage5_boss_arms_breast_of(const object_main& e) {
  return e.plist2.size() < 2 ? nullptr : e.plist2[1].main();
}
float stage5_boss_arms_side_of(const object_main& e) {
  return static_cast<float>(1 - 2 * e.flip_x);
}
float jitter(int scale_thousandths) {
  return static_cast<float>(rnd::rand() % 20 - 10) * static_cast<float>(scale_thousandths) * 0.001f;
}

void stage5_boss_arms_end_lasers(object_main& e) {
  stage5_boss_arms_work w(e);
  end_laser_bar(w.lasers, bar_end::not_gone, 0, w.lasers.size());
}

// The shoulder's muzzle: the polar form of (-6, 38), turned by a right angle.
void shoulder_muzzle(float& a, float& r) {
  vector_to_polar(a, r, -6.0f, 38.0f);
  a += pi_f / 2.0f;
}

void stage5_boss_arms_set_up(object_main& e, const enemy_env& env) {
  stage5_boss_arms_work w(e);
  set_up_enemy(e, env, stage5_boss_arms_rows);
  e.main_f1 = 1.0f;
  const object_main* root = stage5_boss_arms_root_of(e);
  e.MODE = root != nullptr ? root->MODE : 0;
  w.last_root_mode = e.MODE;
  w.last_hp = e.hp_max;
  if (e.SPC == TK_ST_05_BOSS_SHOULDER || e.SPC == TK_ST_05_BOSS_HAND) {
    w.lasers.assign(3, work_value(nullptr));
    w.volleys = 0;
  }
  const int next = e.SPC == TK_ST_05_BOSS_SHOULDER ? TK_ST_05_BOSS_ARM_U
                   : e.SPC == TK_ST_05_BOSS_ARM_U  ? TK_ST_05_BOSS_ARM_F
                   : e.SPC == TK_ST_05_BOSS_ARM_F  ? TK_ST_05_BOSS_HAND
                                                   : TK_NONE;
  if (next != TK_NONE) spawn_enemy_part(e, &e, next, 0);
}

// Three lasers from the point r along a + ANGLE, fanned by heading.
void fire_lasers(object_main& e, float a, float r, float target_a, float h0, float h_step) {
  stage5_boss_arms_work w(e);
  sound(e, SE_THUNDER);
  for (int k = 0; k < 3; ++k) {
    object_main* l = launch_laser_bar(
        e, {.x = e.X + r * fcos(a + e.ANGLE), .y = e.Y + r * fsin(a + e.ANGLE), .links = 22,
            .width = 1.0f, .attach_angle = target_a, .attach_dist = r,
            .turn = static_cast<float>(k - 1) * h_step + h0});
    if (l == nullptr) continue;
    w.lasers[static_cast<size_t>(k)] = work_value(static_cast<object_chr*>(l));
  }
}

// The body's dash (MODE 2) as an arm sees it: its step and dash sign copied; true on the
// side the body dashes toward.
bool follow_dash(stage5_boss_arms_work& w, const object_main& root, float s) {
  w.step = root.FF3;
  w.dash_sign = root.FT3;
  return sign_f(w.dash_sign) == sign_f(s);
}

void shoulder(object_main& e, const object_main& owner, const object_main* root,
              const enemy_env& env) {
  stage5_boss_arms_work w(e);
  const float s = stage5_boss_arms_side_of(e);
  const float ao = owner.ANGLE;
  float a = 0.0f;
  float r = 0.0f;
  shoulder_muzzle(a, r);
  if (e.MODE == 0 || e.MODE == 98 || e.MODE == 1) {
    w.swing = wrap_angle(w.swing + 0.01f);
    w.swing_value = fcos(w.swing) * 0.2f + 0.2f;
    turn_angle_to(e, w.swing_value * s + ao, 0.03f);
  }
  if (e.MODE == 1) {
    e.fire_counter += 1;
    if (w.volleys < 4) {
      if (shot_sign_due(e.fire_counter, 180)) show_shot_sign(e, a + pi_f, r, 60, 10.0f);
      if (e.fire_counter % 180 == 60) {
        w.volleys += 1;
        float mx = 0.0f;
        float my = 0.0f;
        carry(e, e.X + r * fcos(e.ANGLE), e.Y + r * fsin(e.ANGLE), mx, my);
        sound(e, SE_SHOT_MISSILE);
        const int n = env.R / 30 + env.H * 2 + 2;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j <= env.R / 20; ++j) {
            const float dir =
                e.ANGLE + (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.5f;
            object_main* b = fire_one(e, EB_094, mx, my, dir, 2.0f, 0, 7);
            if (b == nullptr) continue;
            b->FF2 = 20;
            b->FF3 = 50;
            b->FT1 = 0.03f;
            b->FT2 = static_cast<float>(j) + 6.0f + static_cast<float>(i) * 0.5f;
            b->FT3 = 0.1f;
          }
      }
    }
  } else if (e.MODE == 2 && root != nullptr) {
    const bool dash_side = follow_dash(w, *root, s);
    if (w.step == 0)
      turn_angle_to(e, ao + (dash_side ? -0.2f : 0.2f) * pi_f * s, 0.03f);
    else if (w.step == 1)
      turn_angle_to(e, dash_side ? ao + 0.2f * pi_f * s : ao, dash_side ? 0.1f : 0.3f);
    else
      turn_angle_to(e, ao + 0.25f * s, 0.01f);
    if (w.step != 2) {
      e.fire_counter = -60;
    } else {
      e.fire_counter += 1;
      if (shot_sign_due(e.fire_counter, 600)) show_shot_sign(e, a + pi_f, r, 40, 10.0f);
      const int c = e.fire_counter % 600;
      if (c > 40 && c < 70 && e.fire_counter % 6 == 0) {
        w.volleys += 1;
        sound(e, SE_SHOT_DOSIN);
        float mx = 0.0f;
        float my = 0.0f;
        carry(e, e.X + r * fcos(e.ANGLE), e.Y + r * fsin(e.ANGLE), mx, my);
        volley_plan v;
        v.bullet_kind = EB_NORMAL;
        v.x = mx;
        v.y = my;
        v.aim = e.ANGLE;
        v.rows = (env.R / 30) * 2 + env.H * 2 + 3;
        v.columns = env.R / 20 + 1;
        v.spread = 0.5f;
        v.speed = static_cast<float>(env.R) * 0.1f + 10.0f + hard_speed(env);
        v.delay_step = 2;
        v.look = 7;
        fire_volley(e, v);
      }
    }
  } else if (e.MODE == 3 && root != nullptr) {
    w.step = root->FF3;
    if (w.step == 0) {
      const float j = jitter(5);
      turn_angle_to(e, ao - (j + 0.2f) * pi_f * s, 0.02f);
      w.beam_timer = 0;
    } else if (w.step == 1) {
      turn_angle_to(e, ao + 0.2f * pi_f * s, 0.3f);
      w.beam_timer += 1;
      if (w.beam_timer == 6) fire_lasers(e, a, r, a + pi_f, 0.0f, 0.6f);
      if (w.beam_timer == 121) stage5_boss_arms_end_lasers(e);
    } else {
      turn_angle_to(e, ao + 0.2f * s, 0.01f);
    }
  }
}

// The swing of an upper arm or forearm about its resting angle while the body waits, flies
// or fights in place (MODE 0, 98, 1), followed at `fight_rate` while it fights. True when it
// swung.
bool rest_swing(object_main& e, stage5_boss_arms_work& w, float s, float ao, float fight_rate) {
  if (e.MODE != 0 && e.MODE != 98 && e.MODE != 1) return false;
  w.swing = wrap_angle(w.swing + 0.02f);
  w.swing_value = fcos(w.swing) * 0.4f;
  turn_angle_to(e, (w.swing_value + w.swing_base) * s + ao, e.MODE == 1 ? fight_rate : 0.05f);
  return true;
}

void upper_arm(object_main& e, const object_main& owner, const object_main* root) {
  stage5_boss_arms_work w(e);
  const float s = stage5_boss_arms_side_of(e);
  const float ao = owner.ANGLE;
  if (rest_swing(e, w, s, ao, 0.02f)) return;
  if (e.MODE == 2 && root != nullptr) {
    const bool dash_side = follow_dash(w, *root, s);
    if (w.step == 0)
      turn_angle_to(e, ao + (dash_side ? 0.1f * pi_f * s : 0.0f), 0.03f);
    else if (w.step == 1)
      turn_angle_to(e, ao + 0.5f * pi_f * s, dash_side ? 0.3f : 0.2f);
    else
      turn_angle_to(e, ao + 0.25f * s, dash_side ? 0.03f : 0.01f);
  } else if (e.MODE == 3 && root != nullptr) {
    w.step = root->FF3;
    if (w.step == 0)
      turn_angle_to(e, ao + (jitter(10) + 0.1f) * pi_f * s, 0.02f);
    else if (w.step == 1)
      turn_angle_to(e, ao + 0.4f * pi_f * s, 0.3f);
    else
      turn_angle_to(e, ao + 0.3f * pi_f * s, 0.01f);
  }
}

void forearm(object_main& e, const object_main& owner, const object_main* root) {
  stage5_boss_arms_work w(e);
  const float s = stage5_boss_arms_side_of(e);
  const float ao = owner.ANGLE;
  if (rest_swing(e, w, s, ao, 0.03f)) return;
  if (e.MODE == 2 && root != nullptr) {
    const bool dash_side = follow_dash(w, *root, s);
    if (w.step != w.seen_step) {
      w.seen_step = w.step;
      w.beam_timer = 0;
    }
    if (dash_side) {
      static constexpr float to[3] = {-0.2f, -0.1f, -0.3f};
      static constexpr float by[3] = {0.02f, 0.2f, 0.05f};
      turn_angle_to(e, ao + to[clamp_int(0, w.step, 2)] * pi_f * s, by[clamp_int(0, w.step, 2)]);
    } else if (w.step == 0) {
      w.beam_timer += 1;
      turn_angle_to(e, ao - 0.5f * pi_f * s, 0.02f);
      if (w.beam_timer == 6) {
        if (object_main* b = fire_one(e, EB_095, e.X, e.Y, e.ANGLE, 0.0f)) {
          b->link = obj_link(static_cast<object_chr*>(&e));
          b->flip_x = e.flip_x;
        }
      }
    } else if (w.step == 1) {
      const float t = angle_diff(ao, root->ANGLE) * s > 0.0f ? ao : root->ANGLE;
      turn_angle_to(e, t, 0.2f);
    } else {
      turn_angle_to(e, ao - 0.25f * s, 0.01f);
    }
  } else if (e.MODE == 3 && root != nullptr) {
    w.step = root->FF3;
    if (w.step == 0)
      turn_angle_to(e, ao - (jitter(10) + 0.3f) * pi_f * s, 0.02f);
    else if (w.step == 1)
      turn_angle_to(e, ao - 0.3f * pi_f * s, 0.3f);
    else
      turn_angle_to(e, ao + 0.2f * s, 0.01f);
  }
}

void hand(object_main& e, const object_main& owner, const object_main* root) {
  stage5_boss_arms_work w(e);
  const float s = stage5_boss_arms_side_of(e);
  w.swing = wrap_angle(w.swing + 0.03f);
  w.swing_value = fcos(w.swing) * 0.1f;
  e.ANGLE = (w.swing_value - 0.2f * pi_f) * s + owner.ANGLE;
  if (e.MODE != 3 || root == nullptr) return;
  w.step = root->FF3;
  if (w.step == 0) {
    w.beam_timer = 0;
  } else if (w.step == 1) {
    w.beam_timer += 1;
    if (w.beam_timer == 6) {
      float a = 0.0f;
      float r = 0.0f;
      vector_to_polar(a, r, 20.0f, 32.0f);
      a += pi_f / 2.0f;
      fire_lasers(e, a, r, a, -0.2f * pi_f * s, 0.7f);
    }
    if (w.beam_timer == 121) stage5_boss_arms_end_lasers(e);
  }
}

void update_stage5_boss_arms(object_main& e, const enemy_env& env) {
  stage5_boss_arms_work w(e);
  if (e.STATE == SET) stage5_boss_arms_set_up(e, env);
  const object_main* owner = enemy_owner(e);
  object_main* root = stage5_boss_arms_root_of(e);
  if (e.STATE == LIVE) {
    e.CNT += 1;
    // A sixth of the damage goes on to the breast.
    if (e.hp < w.last_hp) {
      const int d = (w.last_hp - e.hp) / 6;
      w.last_hp = e.hp;
      object_main* breast = stage5_boss_arms_breast_of(e);
      if (breast != nullptr && breast->STATE == LIVE) {
        const bool passes = e.SPC == TK_ST_05_BOSS_HAND ? breast->hp >= 2 : breast->hp > d + 1;
        if (passes) breast->hp -= d;
      }
    }
    if (root != nullptr && root->MODE != w.last_root_mode && e.MODE < 90) {
      if (e.MODE == 0 && e.hit_flags != 1) e.hit_flags = 1;
      e.MODE = root->MODE;
      w.last_root_mode = e.MODE;
      e.CNT = 0;
      w.volleys = 0;
      if (e.SPC == TK_ST_05_BOSS_SHOULDER || e.SPC == TK_ST_05_BOSS_HAND)
        stage5_boss_arms_end_lasers(e);
      if (e.SPC == TK_ST_05_BOSS_ARM_F) {
        w.step = root->FF3;
        w.seen_step = w.step;
      }
    }
    if (owner == nullptr) {
      e.set_object_state(GRAVE);
      return;
    }
    switch (e.SPC) {
      case TK_ST_05_BOSS_SHOULDER: shoulder(e, *owner, root, env); break;
      case TK_ST_05_BOSS_ARM_U: upper_arm(e, *owner, root); break;
      case TK_ST_05_BOSS_ARM_F: forearm(e, *owner, root); break;
      default: hand(e, *owner, root); break;
    }
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * e.FT9);
    e.rot = e.ANGLE - pi_f / 2.0f;
    // Exactly at its centre: hinge on the owner, then the centre offset.
    float a0 = 0.0f;
    float r0 = 0.0f;
    vector_to_polar(a0, r0, e.draw_x.empty() ? 0.0f : e.draw_x[0], e.draw_y.empty() ? 0.0f : e.draw_y[0]);
    float a1 = 0.0f;
    float r1 = 0.0f;
    vector_to_polar(a1, r1, e.draw_x.size() < 2 ? 0.0f : e.draw_x[1], e.draw_y.size() < 2 ? 0.0f : e.draw_y[1]);
    const float s = stage5_boss_arms_side_of(e);
    const float hx = owner->X + r0 * fcos((a0 - pi_f / 2.0f) * s + owner->ANGLE);
    const float hy = owner->Y + r0 * fsin((a0 - pi_f / 2.0f) * s + owner->ANGLE);
    e.X = hx + r1 * fcos((a1 + pi_f / 2.0f) * s + e.ANGLE);
    e.Y = hy + r1 * fsin((a1 + pi_f / 2.0f) * s + e.ANGLE);
    e.Z = owner->Z + e.ofs_z;
    // Placed on its centre every frame, breaking off included: it goes down with the breast.
    break_off_part(e);
  }
  if (e.STATE == DEATH) {
    if (e.SPC == TK_ST_05_BOSS_SHOULDER || e.SPC == TK_ST_05_BOSS_HAND)
      stage5_boss_arms_end_lasers(e);
    explode_and_fire_back(e, make_explosion(60, 424.0f, 1, 0, 0, 0), 1);
  }
}

}  // namespace

void register_stage5_boss_arms() {
  for (int spc : {TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_ARM_U, TK_ST_05_BOSS_ARM_F, TK_ST_05_BOSS_HAND})
    register_enemy_kind(spc, update_stage5_boss_arms);
}
