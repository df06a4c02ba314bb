// The stage-1 mid-boss: a body that rises from the ground and fights for 1800 frames, a head
// held in front of it, two wings with fans and homing missiles, and the missile itself
// (which the stage-1 boss's shoulders fire too).
#include <algorithm>

#include "play_state/hits.h"
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int EFX_SMOKE_PUFF = EFX_058;
constexpr float NEAR_OFFSET = 16.0f;

// One row for each kind this file sets up (the body, the head TK_ST_01_027, the wing and the
// missile TK_ST_01_019); any field a row leaves out takes the row type's default.
const enemy_row stage1_midboss_rows[] = {
    {.spc = TK_ST_01_MIDBOSS, .name = "TK_ST_01_MIDBOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 0, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 10000, .hp_per_h = 2000,
     .hp_ref = 10000, .score = 20000, .hearts = 8, .coins = 8, .medals = 4, .boxes = 1,
     .explosion_sound = SE_BOMB_02, .kill_value = 10, .gauge = gauge_from::boss,
     .shadow = true},
    {.spc = TK_ST_01_027, .proj_mode = 1, .shadow = true},
    {.spc = TK_ST_01_MIDBOSS_WING, .name = "TK_ST_01_MIDBOSS_WING", .proj_mode = 1,
     .debris = 4, .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_01_019, .proj_mode = 1, .size = 16.0f, .hit_flags = 0,
     .sheet = sheet_from::enemy, .sheet_row = 14, .hp = 20, .hp_ref = 30, .score = 0,
     .hearts = 0, .shadow = true},
};

// ---- body ----

// Work fields of the body.
struct stage1_midboss_work {
  // Eased toward 16 at a rate of 0.1 during MODE 0, then passed to fight_sway, head_off_downward
  // and drift_wreck_away.
  float& top_speed;  // FT1: the speed limit its steering eases toward
  std::vector<work_value>& parts;  // plist1: head, left wing, right wing
  // The members are references into the object, so a work built afresh each frame reads and writes
  // the same state.
  explicit stage1_midboss_work(object_main& e) : top_speed(e.FT1), parts(e.next_parts()) {}
};

// ofs_x and ofs_y keep the spawn point, and ANGLE starts at 1.5 pi, which the head and wings copy
// from it.
void stage1_midboss_body_set_up(object_main& e, const enemy_env& env) {
  e.ofs_x = e.X;
  e.ofs_y = e.Y;
  e.ANGLE = 1.5f * pi_f;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.turn = e.ANGLE;
  e.SPEED = 8.0f;
  stage1_midboss_work(e).top_speed = 8.0f;
  e.ZV = 0.0f;
  // The last list pairs with the kinds entry by entry, so the head gets 0 and the two wings get 0
  // and 1.
  set_up_with_parts(e, env, stage1_midboss_rows,
                    {TK_ST_01_027, TK_ST_01_MIDBOSS_WING, TK_ST_01_MIDBOSS_WING}, {0, 0, 1});
}

// Called only in MODE 1, so fire_counter counts the fighting frames in cycles of 180, with the
// aimed sign at residue 40.
void stage1_midboss_body_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int residue = fc % 180;
  const int R = env.R;
  const int H = env.H;
  if (residue == 40) show_shot_sign(e, 0.0f, 108.0f, 60, 10.0f);
  // Since 20 divides 180, fc % 20 equals residue % 20, so this fires at residues 101, 121, 141 and
  // 161, four volleys a cycle; with R = 0 and H = 0 each has 3 rows of 1 column at speed 6.
  if (residue > 100 && fc % 20 == 1 && in_view(e, e.X, e.Y, 256.0f)) {
    sound(e, SE_SHOT_DON);
    volley_plan v;
    muzzle_point(e, 0.0f, 108.0f, v.x, v.y);
    v.aim = e.ANGLE;
    v.rows = R / 30 + H * 2 + 3;
    v.columns = R / 20 + 1;
    v.spread = 0.03f;
    v.speed = 6.0f + static_cast<float>(R / 10) * 0.4f + static_cast<float>(H * 4);
    v.speed_step = 0.2f;
    v.look = 0;
    fire_volley(e, v);
  }
  // The only multiple of 60 above residue 60 is 120, so the ring fires once a cycle and only when
  // R is at least 51; with R = 60 and H = 0 it has 11 rows and 3 columns at speed 9.2.
  if (R >= 51 && residue > 60 && fc % 60 == 0 && in_view(e, e.X, e.Y, 64.0f)) {
    sound(e, SE_SHOT_DON);
    volley_plan v;
    muzzle_point(e, 0.0f, 108.0f, v.x, v.y);
    v.ring = true;
    v.aim = e.ANGLE;
    v.rows = R / 6 + H * 2 + 1;
    v.columns = R / 25 + 1;
    v.angle_step = 0.03f;
    v.speed = 8.0f + static_cast<float>(R / 10) * 0.2f + static_cast<float>(H * 4);
    v.speed_step = 0.6f;
    v.delay_step = 2;
    v.look = 1;
    fire_volley(e, v);
  }
}

void stage1_midboss_body_live(object_main& e, const enemy_env& env) {
  stage1_midboss_work w(e);
  fade_by_depth(e);
  // Unlike in set-up, rot is not wrapped here.
  e.rot = e.ANGLE + pi_f / 2.0f;
  const float sx = station_x(e);
  const float near = play_plane() + NEAR_OFFSET;
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    steer(e, sx, -320.0f, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    // Once the body has risen above Y 0, its facing also turns toward pi / 2 by 0.1.
    if (e.Y < 0.0f) turn_angle_to(e, pi_f / 2.0f, 0.1f);
    glide_to_depth(e, near, 1.0f, 101, 121);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    fight_sway(e, env, w.top_speed, 0.01f, env.player_x, -320.0f);
    stage1_midboss_body_fire(e, env);
    // A CNT of 1801 ends the fight and the body leaves in MODE 2.
    if (e.CNT >= 1801) start_mode(e, 2);
  } else if (e.MODE == 2) {
    head_off_downward(e, w.top_speed, sx);
    grave_beyond_reach(e);
  }
  // The modes' steering helpers only set XV and YV; this step moves the body in every mode.
  e.X += e.XV;
  e.Y += e.YV;
}

void stage1_midboss_body_death(object_main& e) {
  stage1_midboss_work w(e);
  // MODE 0 starts the wreck and MODE 1 drifts it away; the return skips the move once it has gone
  // to GRAVE.
  if (e.MODE == 0) start_big_wreck(e);
  if (e.MODE == 1) {
    drift_wreck_away(e, w.top_speed, 120, 16.0f, -10000.0f);
    if (grave_beyond_reach(e)) return;
    e.X += e.XV;
    e.Y += e.YV;
  }
}

// These are separate ifs, so when one step changes STATE, the next step runs in the same frame.
void update_stage1_midboss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage1_midboss_body_set_up(e, env);
  if (e.STATE == LIVE) stage1_midboss_body_live(e, env);
  if (e.STATE == DEATH) stage1_midboss_body_death(e);
}

// ---- head ----

void update_stage1_midboss_head(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage1_midboss_rows);
  const object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE && owner != nullptr) {
    e.ANGLE = owner->ANGLE;
    e.rot = e.ANGLE + pi_f / 2.0f;
    copy_owner_flash(e);
    e.anim_loop(0, 0, 5);
    // The head leaves MODE 0 as soon as the body does.
    if (e.MODE == 0 && owner->MODE != 0) e.MODE = 1;
    // It stays 96 units ahead along the body's facing; at ANGLE 1.5 pi that is (0, -96) from the
    // body.
    e.X = owner->X + 96.0f * fcos(owner->ANGLE);
    e.Y = owner->Y + 96.0f * fsin(owner->ANGLE);
    e.Z = owner->Z + e.ofs_z;
  }
  // Checked in DEATH as well, so the head also goes when its owner is gone or has reached GRAVE.
  if ((e.STATE == LIVE || e.STATE == DEATH) && (owner == nullptr || owner->STATE == GRAVE))
    e.set_object_state(GRAVE);
}

// ---- wings ----

void stage1_midboss_wing_fire(object_main& e, const enemy_env& env) {
  // fire_counter is reset to 0 on entering MODE 1 and raised before each call, so residue 1 is the
  // first frame of every 180-frame cycle.
  const float s = side_sign(e);
  const int fc = e.fire_counter;
  const int residue = fc % 180;
  const int R = env.R;
  const int H = env.H;
  float off = 0.0f;
  float dist = 0.0f;
  // The mirrored offset puts each wing's muzzle on its own side.
  mirrored_offset(s, 73.0f, -176.0f, off, dist);
  if (residue == 1) show_shot_sign(e, off, dist, 60, 10.0f);
  if (residue == 60 && in_view(e, e.X, e.Y, 256.0f)) {
    sound(e, SE_SHOT_DOSIN);
    volley_plan v;
    muzzle_point(e, off, dist, v.x, v.y);
    v.aim = e.ANGLE;
    v.rows = R / 30 + H * 2 + 3;
    v.columns = R / 20 + 4;
    v.spread = 0.2f;
    v.speed = 3.0f + static_cast<float>(R / 10) * 0.15f + static_cast<float>(H * 4);
    v.speed_step = 1.0f;
    v.look = 0;
    fire_volley(e, v);
  }
  // From fc 361, the first frame of the third cycle, a second muzzle adds a sign at residue 60 and
  // missiles at 120; with R = 0 and H = 0 that is 5 missiles.
  if (fc >= 361) {
    mirrored_offset(s, -6.0f, -86.0f, off, dist);
    if (residue == 60) show_shot_sign(e, off, dist, 60, 10.0f);
    if (residue == 120) fire_missiles_from(e, off, dist, R / 30 + H * 2 + 5, 0.4f, 4.0f);
  }
}

void update_stage1_midboss_wing(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage1_midboss_rows);
  object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    copy_owner_flash(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE == 0) {
      e.CNT += 1;
      if (owner != nullptr && owner->MODE != 0) {
        start_mode(e, 1);
        e.fire_counter = 0;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      e.fire_counter += 1;
      stage1_midboss_wing_fire(e, env);
    }
    // start_break_off sets MODE 99, after which the wing stops following the body and drifts.
    if (e.MODE != 99 && owner != nullptr) {
      e.ANGLE = owner->ANGLE;
      // It is kept at (-154, -57) from the body, mirrored by its side.
      mirrored_point(owner->X, owner->Y, owner->ANGLE, side_sign(e), -154.0f, -57.0f, e.X, e.Y);
      e.Z = owner->Z + e.ofs_z;
      if (owner->STATE == DEATH) start_break_off(e, *owner, 6.0f);
    }
    if (e.MODE == 99) drift_off(e, 0.1f, 31);
    grave_with_owner(e, owner);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(180, 424.0f, 1, 0, 0, 0), 0);
}

// ---- missile ----

void missile_depth(object_main& e, float limit) {
  // low is the lowest depth the missile may take; ZV is the gap to it clamped to plus or minus
  // limit, so with Z = low + 20 and limit 8, ZV is -8.
  const float low = play_plane() + 1.0f + e.ofs_z;
  e.ZV = clamp_f(-limit, low - e.Z, limit);
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  // After the move, Z is clamped between low and play_plane() + 10000.
  e.Z = clamp_f(low, e.Z, play_plane() + 10000.0f);
}

// Work fields of the missile.
struct missile_work {
  // It is -0.3 for even indices and +0.3 for odd, so neighbouring missiles spin opposite ways.
  float& spin;  // FT4: its turn a frame while it drifts (MODE 0), by the parity of its index
  explicit missile_work(object_main& e) : spin(e.FT4) {}
};

void update_stage1_midboss_missile(object_main& e, const enemy_env& env) {
  missile_work w(e);
  if (e.STATE == SET) {
    e.anim_frame = 0;
    e.SCALE = 1.0f;
    e.main_f1 = 0.0f;
    e.rot = e.ANGLE + pi_f / 2.0f;
    w.spin = static_cast<float>(2 * (e.seg_index() % 2) - 1) * 0.3f;
    e.turn = e.ANGLE;
    set_up_enemy(e, env, stage1_midboss_rows);
    ride_contact_bullet(e);
  }
  if (e.STATE == LIVE) {
    missile_look(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      // Speed drops by 1% a frame but never below 1.
      e.SPEED = clamp_f(1.0f, e.SPEED * 0.99f, 128.0f);
      e.XV = fcos(e.turn) * e.SPEED;
      e.YV = fsin(e.turn) * e.SPEED;
      missile_depth(e, 8.0f);
      e.ANGLE = wrap_angle(e.ANGLE + w.spin);
      // After 30 drifting frames it waits until its spin brings ANGLE within 0.2 of 0.1 pi, then
      // locks on and becomes hittable.
      if (e.CNT >= 31 && fabs_f(0.1f * pi_f - e.ANGLE) < 0.2f) {
        start_mode(e, 1);
        e.hit_flags = 1;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      // It speeds up by 0.4 a frame, up to 10.
      e.SPEED = clamp_f(1.0f, e.SPEED + 0.4f, 10.0f);
      if (e.CNT % 2 == 0) trail_puff(e, EFX_SMOKE_PUFF, e.ANGLE + pi_f);
      // It homes only during its first 59 frames of MODE 1, on every other frame, by up to 0.1
      // each time, and flies straight after that.
      if (e.CNT < 60 && e.CNT % 2 == 0)
        e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.1f);
      e.XV = fcos(e.ANGLE) * e.SPEED;
      e.YV = fsin(e.ANGLE) * e.SPEED;
      missile_depth(e, 32.0f);
    }
    grave_out_of_view(e, 488.0f);
  }
  if (e.STATE == DEATH) burst_missile(e, KEEP);
}

}  // namespace

void register_stage1_midboss() {
  // The head, wings and missile are registered with their own update functions; the missile's kind
  // serves other launchers as well.
  register_enemy_kind(TK_ST_01_MIDBOSS, update_stage1_midboss);
  register_enemy_kind(TK_ST_01_027, update_stage1_midboss_head);
  register_enemy_kind(TK_ST_01_MIDBOSS_WING, update_stage1_midboss_wing);
  register_enemy_kind(TK_ST_01_019, update_stage1_midboss_missile);
}
