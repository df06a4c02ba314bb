// The third stage-5 mid-boss: a body that comes down from above, sways just behind the play
// plane firing double rings from two muzzles, and leaves down the screen. Below it hang
// two pieces on springs carrying six swinging guns and two chain arms; two more arms swing
// on the body. The hanging pieces cannot be hit; everything goes when the body dies.
#include "core/math.h"
#include "core/steering.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

const enemy_row stage5_midboss3_rows[] = {
    {.spc = TK_ST_05_MIDBOSS_03, .name = "TK_ST_05_MIDBOSS_03", .proj_mode = 1, .size = 90.0f,
     .hit_flags = 0, .debris = 2, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 10000,
     .hp_per_r = 50, .hp_per_h = 7000, .hp_ref = 10500, .score = 50000, .hearts = 8,
     .coins = 8, .medals = 4, .boxes = 1, .explosion_sound = SE_BOMB_00, .kill_value = 20,
     .gauge = gauge_from::boss, .shadow = true},
    // The parts' size, HP, score, sheet, offsets and swing come from the part spawner.
    {.spc = TK_ST_05_135, .proj_mode = 1, .hit_flags = 0, .debris = 2, .score = 0, .hearts = 0,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .shadow = true},
    {.spc = TK_ST_05_136, .proj_mode = 1, .hit_flags = 0, .debris = 2, .score = 0, .hearts = 0,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .shadow = true},
    {.spc = TK_ST_05_137, .proj_mode = 1, .hit_flags = 4, .debris = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_138, .proj_mode = 1, .hit_flags = 4, .debris = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_05_139, .proj_mode = 1, .hit_flags = 6, .debris = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 0, .gauge = gauge_from::zako, .shadow = true},
};

void stage5_midboss3_fade(object_main& e, float k) {
  depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * k);
}

object_main* stage5_midboss3_root_of(const object_main& e) {
  return e.plist2.empty() ? nullptr : e.plist2[0].main();
}

// ---- body TK_ST_05_MIDBOSS_03 ----

// Work fields of the body.
struct midboss3_work {
  float& speed_cap;  // FT1: the largest SPEED the steering may reach
  int& volleys;      // FF1: volley counter (cleared when it leaves)
  float& home_x;     // ofs_x: its remembered point x (where it leaves)
  explicit midboss3_work(object_main& e) : speed_cap(e.FT1), volleys(e.FF1), home_x(e.ofs_x) {}
};
// Besides: turn is the heading its steering turns, plist2[0] the root (itself).

// The muzzles sit at the polar form of (-111, -68), turned back by a right angle, mirrored.
void body_muzzle_polar(float& a, float& r) {
  vector_to_polar(a, r, -111.0f, -68.0f);
  a -= pi_f / 2.0f;
}

void stage5_midboss3_body_set_up(object_main& e, const enemy_env& env) {
  midboss3_work w(e);
  set_up_enemy(e, env, stage5_midboss3_rows);
  e.X = 0.0f;
  e.Y = -1024.0f;
  e.Z = play_plane() + 1.0f;
  start_big_body_down(e, w.speed_cap);
  w.volleys = 0;
  w.home_x = 0.0f;
  e.plist2.assign({work_value(static_cast<object_chr*>(&e))});
  static constexpr int kinds[3] = {TK_ST_05_135, TK_ST_05_138, TK_ST_05_138};
  static constexpr int index[3] = {0, 0, 1};
  spawn_parts(e, kinds, index);
}

void stage5_midboss3_body_rings(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  float a = 0.0f;
  float r = 0.0f;
  body_muzzle_polar(a, r);
  if (shot_sign_due(e.fire_counter, 180)) {
    show_shot_sign(e, a, r, 60, 10.0f);
    show_shot_sign(e, -a, r, 60, 10.0f);
  }
  if (!volley_due(e.fire_counter, 180, 60)) return;
  const int n = env.R / 15 + env.H * 6 + 16;
  const float step = two_pi_f / static_cast<float>(n);
  const float speed = static_cast<float>(env.R / 10 + 10) + hard_speed(env);
  for (int k = 0; k < 2; ++k) {
    const float ka = static_cast<float>(2 * k - 1) * a + e.ANGLE;
    float mx = 0.0f;
    float my = 0.0f;
    carry(e, e.X + r * fcos(ka), e.Y + r * fsin(ka), mx, my);
    sound(e, SE_SHOT_GABON);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < n; ++j) {
        const float fj = static_cast<float>(j);
        const float place = fj * step + e.ANGLE + static_cast<float>(2 * i - 1);
        const float a = pi_f / 2.0f + (static_cast<float>(n - 1) * -0.5f + fj) * step;
        if (object_main* b = fire_one(e, EB_NORMAL, mx + 64.0f * fcos(place),
                                      my + 64.0f * fsin(place), a, speed, 0, 3)) {
          b->tail2 = 480;
          b->anim_frame = (i + 1) % 8;
        }
      }
  }
}

void update_midboss3(object_main& e, const enemy_env& env) {
  midboss3_work w(e);
  if (e.STATE == SET) stage5_midboss3_body_set_up(e, env);
  if (e.STATE == LIVE) {
    stage5_midboss3_fade(e, 2.0f);
    e.rot = e.ANGLE - pi_f / 2.0f;
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.speed_cap, 12.0f, 0.1f);
      steer(e, 0.0f, -128.0f, 0.1f, 2.0f, w.speed_cap, 0.5f, 0.3f, 128.0f, 0.9f);
      if (e.CNT >= 241) {
        start_mode(e, 1);
        e.hit_flags = 1;
        e.fire_counter = -120;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      turn_angle_to(e, pi_f / 2.0f, 0.002f);
      ease(w.speed_cap, 4.0f, 0.1f);
      const float k = static_cast<float>((e.CNT / 110) % 2);
      const float tx = clamp_f(-480.0f,
                               (2.0f * k - 1.0f) * 128.0f + clamp_f(-300.0f, env.player_x, 300.0f),
                               480.0f);
      const float ty = static_cast<float>(((e.CNT / 100) % 2) * 128 - 320);
      steer(e, tx, ty, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f);
      const float zt = play_plane() + 8.0f;
      hold_depth(e, zt);
      stage5_midboss3_body_rings(e, env);
      if (e.CNT >= 3961) {
        start_mode(e, 99);
        e.fire_counter = -10;
        w.volleys = 0;
      }
    } else if (e.MODE == 99) {
      head_off_downward(e, w.speed_cap, sign_f(-w.home_x) * 8.0f + w.home_x);
    }
    fly_in_depth(e);
  }
  if (e.STATE == DEATH) destroy_boss(e);
}

// ---- hanging pieces TK_ST_05_135 (upper) and TK_ST_05_136 (lower) ----
//
// No generic work fields: ofs_z is the depth offset, MODE 1 the count-down after the
// owner's death, plist1 the parts it carries.

void update_hanging(object_main& e, const enemy_env& env) {
  const bool upper = e.SPC == TK_ST_05_135;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_midboss3_rows);
    if (upper) {
      static constexpr int kinds[7] = {TK_ST_05_137, TK_ST_05_137, TK_ST_05_139, TK_ST_05_139,
                                       TK_ST_05_139, TK_ST_05_139, TK_ST_05_136};
      static constexpr int index[7] = {0, 1, 0, 1, 2, 3, 0};
      spawn_parts(e, kinds, index);
    } else {
      static constexpr int kinds[2] = {TK_ST_05_139, TK_ST_05_139};
      static constexpr int index[2] = {4, 5};
      spawn_parts(e, kinds, index);
    }
  }
  object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.CNT += 1;
    stage5_midboss3_fade(e, 0.5f);
    e.ANGLE = pi_f / 2.0f;
    e.hit_flags = 0;  // never hit
    if (owner != nullptr) {
      const float d = upper ? 60.0f : 120.0f;
      const float slack = upper ? 20.0f : 24.0f;
      const float tx = owner->X + e.SCALE * 0.0f;
      const float ty = owner->Y + e.SCALE * d;
      const float h = angle_to(e.X, e.Y, tx, ty);
      e.XV = clamp_f(-1.0f, e.XV + 0.04f * fcos(h), 1.0f);
      e.YV = clamp_f(-1.0f, e.YV + 0.04f * fsin(h), 1.0f);
      e.X += e.XV;
      e.Y += e.YV;
      e.Z = owner->Z + 64.0f;
      const float dx = e.X - tx;
      const float dy = e.Y - ty;
      if (dx * dx + dy * dy > slack * slack) {
        e.X = tx + slack * fcos(h + pi_f);
        e.Y = ty + slack * fsin(h + pi_f);
      }
    }
    if (e.MODE == 0 && owner != nullptr && owner->STATE == DEATH) {
      e.MODE = 1;
      e.CNT = 0;
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      if (e.CNT >= 21) e.set_object_state(DEATH);
    }
    if (e.STATE == LIVE && is_gone(owner)) {
      e.set_object_state(GRAVE);
      e.MODE = 0;
      e.CNT = 0;
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 0));
}

// ---- swinging arms TK_ST_05_137 (chain arms), TK_ST_05_138 (body arms), guns TK_ST_05_139 ----

// Work fields of the arms and guns.
struct stage5_midboss3_swing_work {
  float& phase;    // FT1: the swing phase, advanced every frame
  float& base;     // FT3: the resting angle relative to the owner
  float& hinge_x;  // ofs_x, ofs_y: where it is hinged on its owner
  float& hinge_y;
  float& pivot_x;  // aux1, aux2: from the hinge to its centre
  float& pivot_y;
  int& pair;       // FF8 (seg_index): a gun's pair, 0 to 2
  explicit stage5_midboss3_swing_work(object_main& e)
      : phase(e.FT1), base(e.FT3), hinge_x(e.ofs_x), hinge_y(e.ofs_y), pivot_x(e.aux1),
        pivot_y(e.aux2), pair(e.seg_index()) {}
};
// Besides: flip_x is the side (index mod 2), ofs_z the depth offset, plist2[0] the root.

void stage5_midboss3_swing(object_main& e, const object_main& owner, float step, float amplitude) {
  stage5_midboss3_swing_work w(e);
  w.phase = wrap_angle(w.phase + step);
  const float ev = (fcos(w.phase) * amplitude + w.base) * side_sign(e);
  turn_angle_to(e, owner.ANGLE + pi_f + ev, 0.1f);
}

// Hinge on the owner (not turning with it), centre along ANGLE from the hinge.
void place_limb(object_main& e, const object_main& owner) {
  stage5_midboss3_swing_work w(e);
  const float s = side_sign(e);
  float a1 = 0.0f;
  float r1 = 0.0f;
  vector_to_polar(a1, r1, w.hinge_x, w.hinge_y);
  a1 += pi_f / 2.0f;
  float a2 = 0.0f;
  float r2 = 0.0f;
  vector_to_polar(a2, r2, w.pivot_x, w.pivot_y);
  const float hx = owner.X + r1 * fcos(1.5f * pi_f - a1 * s);
  const float hy = owner.Y + r1 * fsin(1.5f * pi_f - a1 * s);
  e.X = hx + r2 * fcos(e.ANGLE);
  e.Y = hy + r2 * fsin(e.ANGLE);
  e.Z = owner.Z + e.ofs_z;
  e.rot = wrap_angle(static_cast<float>(1 - e.flip_x) * pi_f + e.ANGLE + a2 * s);
}

void limb_set_up(object_main& e, const enemy_env& env) {
  stage5_midboss3_swing_work w(e);
  set_up_enemy(e, env, stage5_midboss3_rows);
  if (const object_main* owner = enemy_owner(e)) e.ANGLE = owner->ANGLE + w.base;
  e.anim_frame = 0;
  if (e.SPC == TK_ST_05_137) e.blend_kind = 1;  // the chain arms glow
  if (e.SPC == TK_ST_05_139) e.fire_counter = -10 * w.pair;
}

void gun_fire(object_main& e, const enemy_env& env) {
  stage5_midboss3_swing_work w(e);
  e.fire_counter += 1;
  const float s = side_sign(e);
  float a = 0.0f;
  float r = 0.0f;
  vector_to_polar(a, r, -90.0f, 90.0f);
  float a2 = 0.0f;
  float r2 = 0.0f;
  vector_to_polar(a2, r2, w.pivot_x, w.pivot_y);
  a = (a + a2 - pi_f / 2.0f) * s;
  if (shot_sign_due(e.fire_counter, 180)) show_shot_sign(e, a, r, 60, 6.0f);
  const int c = e.fire_counter % 180;
  if (e.fire_counter < 1 || c <= 60 || c >= 76 || e.fire_counter % 4 != 0) return;
  float mx = 0.0f;
  float my = 0.0f;
  carry(e, e.X + r * fcos(e.ANGLE + a), e.Y + r * fsin(e.ANGLE + a), mx, my);
  sound(e, SE_SHOT_DON);
  const int n = 5 - w.pair;
  const float speed = static_cast<float>(env.R / 12 + 12) + hard_speed(env);
  for (int j = 0; j < n; ++j) {
    const float a = pi_f / 2.0f + (static_cast<float>(n - 1) * -0.5f + static_cast<float>(j)) *
                                      two_pi_f / static_cast<float>(n);
    if (object_main* b = fire_one(e, EB_NORMAL, mx, my, a, speed, 0, 2)) {
      b->tail2 = 480;
      b->anim_frame = 1;
    }
  }
}

void update_limb(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) limb_set_up(e, env);
  object_main* owner = enemy_owner(e);
  const object_main* root = stage5_midboss3_root_of(e);
  const bool gun = e.SPC == TK_ST_05_139;
  const float step = gun ? 0.05f : (e.SPC == TK_ST_05_137 ? 1.0f : 0.04f);
  if (e.STATE == LIVE) {
    stage5_midboss3_fade(e, 1.0f);
    copy_owner_flash(e);
    if (grave_if_owner_gone(e, owner)) return;
    const bool root_fights = root != nullptr && root->MODE != 0;
    if (e.MODE == 0) {
      e.CNT += 1;
      stage5_midboss3_swing(e, *owner, step, gun ? 0.3f : (e.SPC == TK_ST_05_137 ? 0.3f : 0.2f));
      if (root_fights) {
        start_mode(e, 1);
        e.hit_flags = gun ? 2 : 0;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      stage5_midboss3_swing(e, *owner, step, gun ? 0.5f : (e.SPC == TK_ST_05_137 ? 0.3f : 0.2f));
      if (gun) gun_fire(e, env);
    }
    place_limb(e, *owner);
    if (owner->STATE == DEATH) e.set_object_state(DEATH);
  }
  if (e.STATE == DEATH) {
    explode_enemy(e, make_explosion(60, 424.0f, 1, 0, 0, 4));
    if (gun) fire_revenge_bullets(e, 0);
  }
}

}  // namespace

void register_stage5_midboss3() {
  register_enemy_kind(TK_ST_05_MIDBOSS_03, update_midboss3);
  register_enemy_kind(TK_ST_05_135, update_hanging);
  register_enemy_kind(TK_ST_05_136, update_hanging);
  register_enemy_kind(TK_ST_05_137, update_limb);
  register_enemy_kind(TK_ST_05_138, update_limb);
  register_enemy_kind(TK_ST_05_139, update_limb);
}
