// The stage-4 segmented craft: a head that crawls up the screen below the play plane with a
// chain of seven links behind it, the first six each carrying a pair of swinging arms. The
// head and the arms fire rings; the links cannot be hit. When the head dies the links die
// one after another from head to tail.
#include <algorithm>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage4/stage4_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// The head stores this as its seg_count, and a link spawns its pair of arms only while its
// seg_index is below it.
constexpr int CHAIN_LINKS = 7;
// This is the turn rate a link uses when its own wave field (FT1) is zero.
constexpr float LINK_TURN = 0.003f;

const enemy_row stage4_segmented_rows[] = {
    {.spc = TK_ST_04_BIG_03, .name = "TK_ST_04_BIG_03", .proj_mode = 1, .size = 160.0f,
     .hit_flags = 0, .debris = 1, .hp = 1500, .hp_ref = 1500, .score = 12000, .hearts = 4,
     .coins = 1, .medals = 1, .explosion_sound = SE_BOMB_02, .push = 0.2f},
    {.spc = TK_ST_04_BIG_03_BODY, .name = "TK_ST_04_BIG_03_BODY", .proj_mode = 1, .debris = 1,
     .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_04_BIG_03_ARM, .name = "TK_ST_04_BIG_03_ARM", .proj_mode = 1, .debris = 1,
     .explosion_sound = SE_BOMB_00},
};

// Work fields of the whole craft (head, links and arms).
struct chain_work {
  float& wave;        // FT1 (head): the phase of its weave; FT1 (link): its turn rate
  float& swing;       // FT2 (head): its weave offset; FT2 (link, arm): the arms' swing phase
  float& link_scale;  // FT4 (link): its scale against the head's
  float& scale_base;  // FT7: the head's SCALE at set-up, passed down the chain
  explicit chain_work(object_main& e) : wave(e.FT1), swing(e.FT2), link_scale(e.FT4), scale_base(e.FT7) {}
};

// Entry 0 of plist2 holds the head. The head sets it to itself, and each link copies its owner's
// entry, so every link reaches the same head. It gives nullptr when the list is empty.
object_main* head_of(const object_main& e) { return e.plist2.empty() ? nullptr : e.plist2[0].main(); }

// ---- head ----

void head_course(object_main& e) {
  chain_work w(e);
  // The target heading is 1.5π plus the weave offset, and 1.5π gives a negative YV, so the head
  // climbs toward smaller Y.
  turn_angle_to(e, 1.5f * pi_f + w.swing, 0.1f);
  // For example, SPEED 6 at ANGLE 1.5π gives XV 0 and YV -6.
  e.XV = e.SPEED * fcos(e.ANGLE);
  e.YV = e.SPEED * fsin(e.ANGLE);
}

void stage4_segmented_weave(object_main& e, float step) {
  chain_work w(e);
  w.wave = wrap_angle(w.wave + step);
  // swing stays within ±0.1, so the weave bends the course by at most 0.1 either side of straight
  // up.
  w.swing = fsin(w.wave) * 0.1f;
}

void stage4_segmented_head_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  // With H 0 this is 90, and with H 1 it is -30, raised to 61. At least 61 frames are needed so
  // that remainder 60 can occur after the sign at remainder 1.
  const int interval = clamp_int(61, 90 - 120 * env.H, 65535);
  const int fc = e.fire_counter;
  // The warning shows at remainder 1, and the shot comes 59 frames later at remainder 60.
  if (fc % interval == 1) show_shot_sign(e, 0.0f, 0.0f, 60, 10.0f);
  if (fc % interval != 60) return;
  volley_plan v;
  if (!volley_from_carried_place(e, v, 8.0f, SE_SHOT_DOSIN)) return;
  v.ring = true;
  v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  // For example, R 0 and H 0 give 7 rows, and R 100 and H 1 give 5 + 4 + 7 = 16.
  v.rows = env.R / 20 + env.H * 4 + 7;
  v.columns = env.R / 30 + 2;
  v.speed = 8.0f + static_cast<float>(env.R) * 0.1f + hard_speed(env);
  v.speed_step = 1.2f;
  v.look = 6;
  fire_volley(e, v);
}

void update_stage4_segmented_head(object_main& e, const enemy_env& env) {
  chain_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_segmented_rows);
    e.sheet = enemy_source_sheet(e, 0);
    e.sheet_row = 3;
    // A depth offset of 0 to 0.127 from the ID keeps overlapping craft on distinct depths. Its
    // links and arms add the same kind of ofs_z to their owner's Z.
    e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
    e.Z = play_plane() + 128.0f + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    e.Y = e.PROJ * 616.0f;
    // This converts the placed X by the carrier's projection. The division is skipped when the
    // factor is 0.
    const float k = proj_of(carrier_z(e));
    if (k != 0.0f) e.X = e.X / k;
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    e.SCALE = e.PROJ;
    e.ANGLE = 1.5f * pi_f;
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    e.plist2.assign(1, work_value(static_cast<object_chr*>(&e)));
    e.seg_count() = CHAIN_LINKS;
    e.seg_index() = 0;
    // This value is overwritten by the first weave, which runs before head_course in every mode.
    w.swing = two_pi_f;
    // Links copy their owner's FT7 each frame, so this set-up scale passes down the chain one link
    // at a time.
    w.scale_base = e.SCALE;
    spawn_enemy_part(e, &e, TK_ST_04_BIG_03_BODY, 0);
    e.gauge_value = 5;
    attach_zako_gauge(e);
    e.SPEED = 6.0f;
    e.next_parts().assign(2, work_value(nullptr));
  }
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f);
    if (e.MODE == 0) {
      e.CNT += 1;
      stage4_segmented_weave(e, 0.1f);
      head_course(e);
      // The head becomes hittable only once it has climbed above PROJ × 40, and it starts firing
      // in mode 1.
      if (e.Y < e.PROJ * 40.0f) {
        start_mode(e, 1);
        e.hit_flags = 2;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(e.SPEED, 2.0f, 0.1f);
      stage4_segmented_weave(e, 0.03f);
      head_course(e);
      stage4_segmented_head_fire(e, env);
      if (e.Y < e.PROJ * -360.0f) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      stage4_segmented_weave(e, 0.1f);
      e.SPEED += 0.1f;
      head_course(e);
      // It returns here so that fly_apart and the DEATH branch never run on a craft that has left
      // the top.
      if (e.Y < -1384.0f) {
        e.set_object_state(GRAVE);
        return;
      }
    }
    fly_apart(e);
  }
  // Links watch for this DEATH state on their owner to start the chain's collapse.
  if (e.STATE == DEATH) craft_wreck(e, 2);
}

// ---- links ----

void update_link(object_main& e, const enemy_env& env) {
  chain_work w(e);
  object_main* owner = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage4_segmented_rows);
    // Taking the owner's plist2 entry 0 gives this link the head pointer that head_of reads.
    if (owner != nullptr && !owner->plist2.empty()) e.plist2.assign(1, owner->plist2[0]);
    if (e.seg_index() < e.seg_count()) {
      static constexpr int kinds[2] = {TK_ST_04_BIG_03_ARM, TK_ST_04_BIG_03_ARM};
      static constexpr int index[2] = {0, 1};
      spawn_parts(e, kinds, index);
    }
    // SPEED is not a speed for links. It is half the gap to the owner, scaled below, with a wider
    // gap after the first link.
    e.SPEED = e.seg_index() == 1 ? 64.0f : 38.0f;  // its spacing
  }
  if (e.STATE == LIVE && owner != nullptr) {
    if (const object_main* head = head_of(e)) e.bright = head->bright;
    w.scale_base = owner->FT7;
    // link_scale (FT4) scales this link against the scale that has come down the chain.
    e.SCALE = w.scale_base * w.link_scale;
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    if (e.MODE == 0) {
      const float spacing = e.SPEED * e.SCALE;
      // The joint lies spacing behind the owner, along the owner's reversed heading.
      const float jx = owner->X + spacing * fcos(owner->ANGLE + pi_f);
      const float jy = owner->Y + spacing * fsin(owner->ANGLE + pi_f);
      const float g = angle_to(e.X, e.Y, jx, jy);
      const float h = owner->ANGLE;
      // This uses the link's own turn rate, or LINK_TURN when that rate is zero.
      const float t = turn_toward_angle(g, h, w.wave != 0.0f ? w.wave : LINK_TURN);
      // A link never bends more than 0.3 from the one before it.
      e.ANGLE = wrap_angle(h + clamp_f(-0.3f, angle_diff(h, t), 0.3f));
      // The link sits spacing behind the joint, along its own reversed heading. For example, owner
      // (0,0) at 1.5π with spacing 38 gives joint (0,38) and link (0,76).
      e.X = jx + spacing * fcos(e.ANGLE + pi_f);
      e.Y = jy + spacing * fsin(e.ANGLE + pi_f);
      e.Z = owner->Z + e.ofs_z;
    }
    // Entering mode 99 ends the positioning above. The link spins in place and dies after 13
    // frames, and the next link sees that DEATH, so the collapse ripples from head to tail.
    if (owner->STATE == DEATH && e.MODE != 99) {
      e.MODE = 99;
      e.CNT = 0;
    }
    if (e.MODE == 99) {
      e.CNT += 1;
      e.ANGLE = wrap_angle(e.ANGLE + 0.02f);
      e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
      if (e.CNT >= 13) e.set_object_state(DEATH);
    }
  }
  if (e.STATE == LIVE && gone_with_owner(e, owner)) return;
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 0.0f, 1, 0, 0, 0));
}

// ---- arms ----

void arm_fire(object_main& e, const enemy_env& env) {
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // The counter starts at -120 in mode 1, so the fc ≥ 1 guard keeps the arm quiet for 120 frames.
  // After that it signs at remainder 1 and fires at 60 of each 62.
  if (fc >= 1 && fc % 62 == 1) show_shot_sign(e, 0.0f, 0.0f, 60, 6.0f);
  if (fc < 1 || fc % 62 != 60 || !in_view(e, e.X, e.Y, 64.0f)) return;
  volley_plan v;
  carry(e, e.X, e.Y, v.x, v.y);
  sound(e, SE_SHOT_DON);
  v.ring = true;
  v.aim = angle_to(e.X, e.Y, env.player_x, env.player_y);
  // With R 0 and H 0 this is a single row of one column.
  v.rows = env.R / 90 + env.H * 2 + 1;
  v.columns = env.R / 90 + 1;
  v.speed = 14.0f + static_cast<float>(env.R) * 0.1f + hard_speed(env);
  v.speed_step = 1.0f;
  v.look = 6;
  fire_volley(e, v);
}

void update_stage4_segmented_arm(object_main& e, const enemy_env& env) {
  chain_work w(e);
  object_main* owner = enemy_owner(e);
  if (e.STATE == SET) set_up_enemy(e, env, stage4_segmented_rows);
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE == 0) {
      e.CNT += 1;
      // Arms become hittable and begin the 120-frame wait once they pass Y 296.
      if (e.Y < 296.0f) {
        start_mode(e, 1);
        e.fire_counter = -120;
        e.hit_flags = 2;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      arm_fire(e, env);
    }
    if (owner != nullptr) {
      // Every angle offset below is multiplied by s, so two arms with opposite signs mirror each
      // other.
      const float s = side_sign(e);
      w.swing = wrap_angle(w.swing + 0.1f);
      // The arm swings ±0.4 rad about the owner's heading.
      e.ANGLE = owner->ANGLE + fcos(w.swing) * 0.4f * s;
      e.SCALE = owner->SCALE;
      float a1 = 0.0f, d1 = 0.0f, a2 = 0.0f, d2 = 0.0f;
      vector_to_polar(a1, d1, -86.0f, -9.0f);
      vector_to_polar(a2, d2, -72.0f, 12.0f);
      const float al1 = a1 + pi_f / 2.0f;
      const float al2 = a2 + pi_f / 2.0f;
      // The shoulder is the polar form of (-86,-9) turned a quarter, placed from the owner and
      // mirrored by s. The arm's centre is then (-72,12) in the same way from the shoulder, along
      // its swung angle.
      const float sx = owner->X + d1 * e.SCALE * fcos(owner->ANGLE - al1 * s);
      const float sy = owner->Y + d1 * e.SCALE * fsin(owner->ANGLE - al1 * s);
      e.X = sx + d2 * e.SCALE * fcos(e.ANGLE - al2 * s);
      e.Y = sy + d2 * e.SCALE * fsin(e.ANGLE - al2 * s);
      e.Z = owner->Z + e.ofs_z;
    }
  }
  if (e.STATE == LIVE && gone_with_owner(e, owner)) return;
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 424.0f, 0, 0, 0, 0), 0);
}

}  // namespace

void register_stage4_segmented() {
  register_enemy_kind(TK_ST_04_BIG_03, update_stage4_segmented_head);
  register_enemy_kind(TK_ST_04_BIG_03_BODY, update_link);
  register_enemy_kind(TK_ST_04_BIG_03_ARM, update_stage4_segmented_arm);
}
