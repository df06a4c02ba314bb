/*
 * Runs the player's shots. update_bullet_friend is the kind behaviour: it runs the SPC behaviour,
 * moves a GRAVE shot to EMPTY after a short count, and hit-tests each shot still LIVE against the
 * enemy pool. The hit test damages the enemy, scales the shot's score and either spends the shot
 * or shortens a laser. When a shot dies it sets FF1 to choose the fade style used by
 * bullet_friend_fade. The straight shots are driven by one table row each: update_straight_shot
 * finds the row by SPC, sets the shot up and flies it in the same frame, and fades it once DEATH
 * is set. A shot's FF6 is its weapon row, read from the owner's weapon table.
 */
#include "objects/shot_friend.h"

#include <algorithm>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/tables.h"
#include "objects/player_support.h"
#include "objects/weapon.h"
#include "platform/system.h"
#include "play_state/game_main.h"

using namespace player_detail;

namespace {

// Falls back to a static default record when there is no owner or the row FF6 is missing, so
// callers never get null.
const weapon_record& shot_weapon_of(const object_main& s) {
  static const weapon_record none;
  if (s.owner == nullptr) return none;
  const weapon_record* w = tables::weapon_row(s.owner->weapon_table, s.FF6);
  return w ? *w : none;
}

// Called again after every change of ANGLE or SPEED, because XV and YV are not updated by
// themselves.
void shot_set_velocity(object_main& s) {
  s.XV = fcos(s.ANGLE) * s.SPEED;
  s.YV = fsin(s.ANGLE) * s.SPEED;
}

// The muzzle look shown on the first frame: sheet 2, row 0, a random frame from 0 to 3.
void muzzle_look(object_main& s) {
  s.sheet = s.parent->shot_sheet_2;
  s.sheet_row = 0;
  s.anim_frame = rnd::rand() % 4;
  s.blend_kind = 1;
}

// Laser heads lose length (FT1) on a hit instead of hp, and segments shorten the head they are
// linked to, so neither kind is spent by the hp count.
bool is_laser_head(int spc) {
  return spc == FB_LASER || spc == FB_NOK_LASER_PARENT || spc == FB_TUKUYU_POWER;
}
bool is_laser_segment(int spc) {
  return spc == FB_NOK_LASER_CHILD || spc == FB_TUKUYU_POW_2 || spc == FB_LASER_CHILD;
}

// --- the straight shots, one row each ---

enum class power_from : uint8_t { bonus, weapon, keep, fixed3 };
// Per-frame extras: shrink_away kills the shot once it is small, scale_098 and scale_minus shrink
// it by 2% or by 0.01 with floors of 0.3 and 0.2, and anim_loop cycles frames 0 to 3.
enum class flight_extra : uint8_t { none, shrink_away, scale_098, scale_minus, anim_loop };

// The bonus power value has no branch of its own: each row that uses it sets common_setup, whose
// power adds the shot boost and the equipment bonus. With keep, the power given at firing stays.
struct straight_kind {
  int spc;
  const char* name;  // null: the set-up leaves the name
  float speed, hit_r, scale;
  bool common_setup;  // bullet_friend_setup; otherwise the fields below
  int hp;             // > 0: hp_max := hp := this after the set-up
  power_from power;
  bool score_from_weapon;
  int sprite_row;     // -1: the weapon row's
  bool big_look;      // the large muzzle look without a random frame
  float radius_factor;
  int score_p;        // 0: no score decay
  bool decay_every_frame;
  int damage_after;   // damage decays when CNT > this ...
  int damage_every;   // ... and CNT % this == 0 (0: never)
  int damage_step, damage_floor;
  flight_extra extra;
};

// A worked row: FB_MG_PIERCE flies at 36 with 8 hp, and from CNT 4 its power drops by 1 every 6th
// frame, never below 2. FB_MG_02 has damage_every 0, so its damage never decays. A damage_after of
// -1 lets the decay start on the first frame.
constexpr straight_kind straight_kinds[] = {
    {FB_ANOP_OPTION, "FB_ANOP_OPTION", 40.0f, 28.0f, 1.5f, true, 0, power_from::bonus, true, -1,
     false, 16.0f, 75, false, 3, 2, 1, 2, flight_extra::none},
    {FB_ANOP_OPTION_2, "FB_ANOP_OPTION_2", 40.0f, 28.0f, 1.5f, true, 0, power_from::bonus, true,
     -1, false, 16.0f, 50, false, 3, 2, 1, 2, flight_extra::none},
    {FB_ANOP_02_MAIN, "FB_ANOP_02_MAIN", 40.0f, 28.0f, 1.5f, false, 0, power_from::keep, false,
     -1, false, 24.0f, 50, false, -1, 2, 2, 4, flight_extra::none},
    {FB_ANOP_MAIN, "FB_ANOP_MAIN", 40.0f, 28.0f, 1.5f, true, 0, power_from::bonus, true, -1,
     false, 24.0f, 75, false, 3, 2, 1, 2, flight_extra::none},
    {FB_MG_01, "FB_MG_01", 40.0f, 28.0f, 1.5f, true, 0, power_from::bonus, true, -1, false, 24.0f,
     75, false, 3, 1, 1, 1, flight_extra::shrink_away},
    {FB_MG_PIERCE, "FB_MG_PIERCE", 36.0f, 28.0f, 1.0f, true, 8, power_from::bonus, true, -1,
     false, 24.0f, 50, false, 3, 6, 1, 2, flight_extra::none},
    {FB_MG_02, "FB_MG_02", 60.0f, 24.0f, 1.5f, true, 0, power_from::bonus, true, -1, false, 24.0f,
     99, false, 3, 0, 0, 0, flight_extra::none},
    {FB_NOKUNDHI_MAIN, nullptr, 32.0f, 20.0f, 1.0f, false, 0, power_from::weapon, true, 8, false,
     16.0f, 80, true, -1, 2, 2, 4, flight_extra::none},
    {FB_NOKUNDHI_POWER, nullptr, 16.0f, 16.0f, 1.5f, false, 0, power_from::weapon, true, 11, true,
     32.0f, 0, false, -1, 2, 1, 3, flight_extra::anim_loop},
    {FB_NOKUNDHI_OPTION, nullptr, 24.0f, 16.0f, 1.5f, false, 0, power_from::keep, true, 9, false,
     16.0f, 90, true, -1, 2, 1, 3, flight_extra::scale_098},
    {FB_TUKUYU_MAIN, nullptr, 24.0f, 16.0f, 1.0f, false, 0, power_from::weapon, true, 10, false,
     16.0f, 90, true, -1, 2, 1, 3, flight_extra::scale_098},
    {FB_SPARE_29, nullptr, 10.0f, 16.0f, 1.0f, false, 0, power_from::fixed3, false, 0, false,
     16.0f, 90, true, -1, 30, 1, 1, flight_extra::scale_minus},
};

// Linear search; the first row with the SPC wins, and null means update_straight_shot ignores the
// shot.
const straight_kind* straight_kind_of(int spc) {
  for (const straight_kind& k : straight_kinds) {
    if (k.spc == spc) return &k;
  }
  return nullptr;
}

// Speed, radius and scale are written first because bullet_friend_setup and shot_set_velocity read
// SPEED; a common-setup row returns early, with only its hp override applied.
void straight_setup(object_main& s, const straight_kind& k) {
  if (k.name != nullptr) s.name = k.name;
  s.SPEED = k.speed;
  s.hit_r = k.hit_r;
  s.SCALE = k.scale;
  if (k.common_setup) {
    bullet_friend_setup(s);
    if (k.hp > 0) s.hp_max = s.hp = k.hp;
    return;
  }
  const weapon_record& w = shot_weapon_of(s);
  s.hit_flags = 3;
  shot_set_velocity(s);
  if (k.power == power_from::weapon) s.power = w.damage;
  if (k.power == power_from::fixed3) s.power = 3;
  s.score_value = k.score_from_weapon ? w.score_value : 0;
  // FF7 is the sprite row that bullet_friend_check_view switches to for the flying look.
  s.FF7 = k.sprite_row >= 0 ? k.sprite_row : w.sprite_row;
  if (k.big_look) {
    s.sheet = s.parent->shot_sheet_2;
    s.sheet_row = 0;
    s.anim_frame = 0;
    s.blend_kind = 1;
  } else {
    muzzle_look(s);
  }
}

// The radius follows the scale every frame: 1.5 × 16 gives 24. Scores decay by score_p percent and
// are clamped to 0 to 1024, so 200 at 75 becomes 150, then 112.
void straight_flight(object_main& s, const straight_kind& k) {
  s.rot = s.ANGLE;
  s.hit_r = s.SCALE * k.radius_factor;
  if (k.score_p > 0 && (k.decay_every_frame || s.CNT > 2)) {
    const int64_t v = static_cast<int64_t>(s.score_value) * k.score_p / 100;
    s.score_value = static_cast<int>(std::clamp<int64_t>(v, 0, 1024));
  }
  if (k.extra == flight_extra::scale_098) s.SCALE = clamp_f(0.3f, s.SCALE * 0.98f, 8.0f);
  if (k.extra == flight_extra::scale_minus) s.SCALE = clamp_f(0.2f, s.SCALE - 0.01f, 8.0f);
  // CNT is raised only after this check, so the first LIVE frame (CNT 0) keeps the muzzle look and
  // the second frame switches to the flying look.
  bullet_friend_check_view(s);
  if (k.extra == flight_extra::anim_loop) s.anim_loop(0, 0, 3);
  s.CNT += 1;
  if (k.damage_every > 0 && s.CNT > k.damage_after && s.CNT % k.damage_every == 0) {
    // Saturating subtraction with the row's floor, then a cap of 256, so any power above 256 drops
    // to 256 at the first decay step.
    s.power = std::min(std::max(sat(static_cast<int64_t>(s.power) - k.damage_step), k.damage_floor), 256);
  }
  // FB_MG_01 starts at scale 1.5 and loses 0.1 a frame, so it dies after about 14 frames; STATE is
  // written directly rather than through set_object_state.
  if (k.extra == flight_extra::shrink_away) {
    s.SCALE -= 0.1f;
    if (s.SCALE < 0.2f) s.STATE = DEATH;
  }
  shot_set_velocity(s);
  s.X += s.XV;
  s.Y += s.YV;
}

// One spark per 100 points of score, from 1 to 3 (250 gives 2). Lasers and the bomb circle instead
// make one spark on every fourth CNT and none otherwise.
void spawn_sparks(game_main& play, object_main& s) {
  int n = clamp_int(1, s.score_value / 100, 3);
  if (is_laser_head(s.SPC) || is_laser_segment(s.SPC) || s.SPC == FB_BOMB_CIRCLE) {
    n = s.CNT % 4 == 0 ? 1 : 0;
  }
  for (int i = 0; i < n; ++i) {
    object_main* e = play.create_main(EFX, EFX_SPARK);
    if (e == nullptr) continue;
    // Sparks head backwards (angle + π) with up to about ±1.28 radians of random spread.
    e->ANGLE = wrap_angle(s.ANGLE + static_cast<float>(rnd::rand() % 64 - 32) * 0.04f + pi_f);
    e->SPEED = static_cast<float>(rnd::rand() % 100) * 0.1f + 4.0f;
    e->XV = fcos(s.ANGLE) * s.SPEED;
    e->YV = fsin(s.ANGLE) * s.SPEED;
    e->X = s.X;
    e->Y = s.Y;
    e->SCALE = 1.0f;
    e->Z = s.Z - 0.3f;
    e->anim_frame = rnd::rand() % 4;
    e->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
  }
}

// FB_REFLECT glances off the enemy: back along its way, pushed out from the enemy.
void reflect_bounce(game_main& play, object_main& s, float px, float py) {
  // Aims from the shot towards its previous position plus its offset from the enemy, so it turns
  // back and away from the enemy's centre. Power drops by 1 but not below 1. hit_flags 0 stops the
  // shot from damaging anything further, and FF2 counts the bounces.
  s.ANGLE = angle_to(s.X, s.Y, s.X - s.XV + (s.X - px), s.Y - s.YV + (s.Y - py));
  shot_set_velocity(s);
  s.power = clamp_int(1, s.power - 1, 65535);
  s.FF2 += 1;
  s.hit_flags = 0;
  s.FF3 = 1;
  play_sound(play, SE_BULLET_REFLECT, 1.0f);
}

}  // namespace

// Power is (damage + 100 × shot_boost) × equipment bonus / 100, worked in 64 bits and saturated.
// Damage 20, boost 1 and bonus 150 give 120 × 150 / 100 = 180.
void bullet_friend_setup(object_main& s) {
  game_main& play = *s.parent;
  const weapon_record& w = shot_weapon_of(s);
  s.hp_max = 1;
  s.hp = 1;
  s.hit_flags = 3;
  shot_set_velocity(s);
  int64_t power = static_cast<int64_t>(w.damage) + 100 * static_cast<int64_t>(play.shot_boost);
  power = power * play.equipment_bonus(0) / 100;
  s.power = sat(power);
  s.score_value = w.score_value;
  s.FF7 = w.sprite_row;
  muzzle_look(s);
}

void bullet_friend_check_view(object_main& s) {
  game_main& play = *s.parent;
  // From the second frame on, the shot switches to sheet 1 at row FF7 and frame FF4, unless its
  // sheet row is already 1.
  if (s.CNT > 0 && s.sheet_row != 1) {
    s.sheet = play.shot_sheet_1;
    s.sheet_row = s.FF7;
    s.blend_kind = 0;
    s.anim_frame = s.FF4;
  }
  const float cx = play.camera.built() ? play.cam().X : 0.0f;
  const float cy = play.camera.built() ? play.cam().Y : 0.0f;
  // The shot stays only inside a 752-square box centred on the camera (or on the origin when there
  // is no camera); outside it the shot goes to GRAVE.
  const bool inside = cx - 376.0f < s.X && s.X < cx + 376.0f && cy - 376.0f < s.Y && s.Y < cy + 376.0f;
  if (!inside) s.set_object_state(GRAVE);
  s.FF9 = s.score_value;
}

void bullet_friend_fade(object_main& s) {
  // A spent shot (FF1 1) switches on its first DEATH frame to sheet 2, row 1, with a random flip.
  // It then advances one frame per call, loses 1/16 alpha each time, and goes to GRAVE after 8
  // calls.
  if (s.FF1 == 1) {
    if (s.MODE == 0) {
      s.sheet = s.parent->shot_sheet_2;
      s.sheet_row = 1;
      s.anim_frame = 0;
      s.anim_tick = 0;
      s.blend_kind = 0;
      s.flip_x = rnd::rand() % 2;
      s.rot = s.ANGLE + static_cast<float>(s.flip_x) * pi_f;
      s.MODE = 1;
    }
    s.anim_tick += 2;
    if (s.anim_tick > 1) {
      s.anim_frame += 1;
      s.anim_tick = 0;
    }
    s.alpha = clamp_f(0.0f, s.alpha - 0.0625f, 1.0f);
    if (s.anim_frame > 7) s.set_object_state(GRAVE);
    return;
  }
  // A deflected shot jumps to frame 8 of its current sheet, loses 1/8 alpha per call and reaches
  // GRAVE at frame 16, also after 8 calls.
  if (s.MODE == 0) {
    s.anim_frame = 8;
    s.anim_tick = 0;
    s.flip_x = rnd::rand() % 2;
    s.rot = s.ANGLE + static_cast<float>(s.flip_x) * pi_f;
    s.MODE = 1;
  }
  s.anim_frame += 1;
  s.alpha = clamp_f(0.0f, s.alpha - 0.125f, 1.0f);
  if (s.anim_frame > 15) s.set_object_state(GRAVE);
}

void bullet_friend_hit_test(object_main& s) {
  game_main& play = *s.parent;
  if (!play.enemy_pool.built()) {
    pf::message_box("エラー", "エラーチェック");
    return;
  }
  for (object_main& e : play.enemy_pool) {
    if (e.STATE != LIVE) continue;
    float px = e.X;
    float py = e.Y;
    // Enemies with proj_mode 1 or 2 are hit-tested at their projected screen position, which is
    // also the point a reflected shot bounces from.
    if (e.proj_mode == 1 || e.proj_mode == 2) project_to_screen(e, e.X, px, py, e.Y, e.Z);
    if (!circles_touch(s.X, s.Y, 0.0f, s.hit_r, px, py, 0.0f, e.hit_r)) continue;
    // Enemies with neither of the low hit bits set are passed over without stopping the loop.
    if ((e.hit_flags & 3) == 0) continue;
    const bool shielded = (e.hit_flags & 4) != 0;

    // Damage and drop credit need an unshielded enemy and a shot that can still hit; a reflected
    // shot (hit_flags 0) only makes the no-damage sound.
    if (!shielded && s.hit_flags != 0) {
      e.damage_enemy(&s);
      int v = s.score_value;
      // An enemy with hit bit 2 halves the shot's score for good, before the score is credited to
      // drop_base.
      if (e.hit_flags & 2) {
        v /= 2;
        s.score_value = v;
      }
      e.drop_base = sat(static_cast<int64_t>(e.drop_base) + v);
      play_sound(play, SE_HIT, 0.9f);
    } else {
      play_sound(play, SE_MUTEKI_HIT, 0.7f);
    }
    if (shielded) s.score_value /= 4;
    // Score 200 on a bit-2 enemy with main_f1 1.5: halved to 100, then 150, then 150 / 16 = 9
    // points added.
    s.score_value = trunc_int(static_cast<float>(s.score_value) * e.main_f1);
    play.add_score(SCORE_HIT, s.score_value / 16);

    if (is_laser_head(s.SPC)) {
      s.FT1 = clamp_f(0.0f, s.FT1 - s.SPEED * 1.1f, 960.0f);
    } else if (is_laser_segment(s.SPC)) {
      if (object_main* head = s.link.main()) {
        head->FT1 = clamp_f(0.0f, head->FT1 - head->SPEED * 1.1f, 960.0f);
      }
    } else {
      s.hp -= 1;
    }
    // A shielded kill sets FF1 0, for the deflected fade; otherwise FF1 is 1, for the spent fade.
    // Lasers reach this only through hp set elsewhere.
    if (s.hp <= 0) {
      s.set_object_state(DEATH);
      if (shielded) {
        s.FF1 = 0;
      } else {
        s.FF1 = 1;
        s.blend_kind = 1;
      }
    }
    // Bounces only while hit_flags is still 3; the bounce clears it, so each FB_REFLECT shot
    // bounces once.
    if (s.SPC == FB_REFLECT && s.hit_flags == 3) reflect_bounce(play, s, px, py);
    if (s.SPC == FB_MISSILE_PIERCE) s.FF3 += 1;
    if (s.hit_flags != 0 && !shielded) spawn_sparks(play, s);

    // The bomb circle and FB_SPARE_28 go on past shielded enemies. Every other case stops at the
    // first touching enemy with hit bits, so it hits at most one enemy per frame.
    if ((s.SPC == FB_BOMB_CIRCLE || s.SPC == FB_SPARE_28) && shielded) continue;
    break;
  }
}

void update_bullet_friend(object_main& s) {
  if (s.parent == nullptr) return;
  run_spc_behaviour(s);
  // A GRAVE shot becomes EMPTY once CNT passes 6, which frees the slot for new shots.
  if (s.STATE == GRAVE) {
    s.CNT += 1;
    if (s.CNT > 6) {
      s.STATE = EMPTY;
      s.CNT = 0;
    }
  }
  // The test follows the SPC behaviour, so it uses this frame's position and skips shots that just
  // left the view or died.
  if (s.STATE == LIVE) bullet_friend_hit_test(s);
}

void update_straight_shot(object_main& s) {
  if (s.parent == nullptr) return;
  const straight_kind* k = straight_kind_of(s.SPC);
  if (k == nullptr) return;
  // Setup and the first flight run in the same frame, so a shot moves on the frame it is created.
  if (s.STATE == SET) {
    straight_setup(s, *k);
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) straight_flight(s, *k);
  if (s.STATE == DEATH) bullet_friend_fade(s);
}

void register_shot_friend_behaviours() {
  register_kind_behaviour(BULLETFRIEND, update_bullet_friend);
  // Each table row gets its SPC behaviour next to the kind-wide one.
  for (const straight_kind& k : straight_kinds) register_behaviour(BULLETFRIEND, k.spc, update_straight_shot);
}
