/*
 * Per-frame behaviours of friendly guided shots, keyed by SPC and registered for BULLETFRIEND:
 * rockets, homing and piercing missiles, a reflecting shot, lasers, a bullet-cancelling shot and
 * blasts. Each behaviour sets itself up in SET and falls into its LIVE block in the same call. A
 * laser is a head that follows its firer through link and segments linked back to the head; the
 * segments place themselves along the head's FT1 length and die with it. A dying rocket or homing
 * missile leaves an FB_BOMB_CIRCLE blast through guided_burst.
 */
#include "objects/guided.h"

#include <utility>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/object.h"
#include "core/random.h"
#include "core/tables.h"
#include "objects/efx.h"
#include "objects/shot_friend.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"

namespace {

constexpr int SE_BULLET_REFLECT_ENTRY = 77;

// Falls back to a static default record when the shot has no owner or the table has no such row,
// so callers can read fields without checking.
const weapon_record& guided_weapon_of(const object_main& s, int row) {
  static const weapon_record none;
  if (s.owner == nullptr) return none;
  const weapon_record* w = tables::weapon_row(s.owner->weapon_table, row);
  return w != nullptr ? *w : none;
}

void guided_set_velocity(object_main& s) {
  s.XV = fcos(s.ANGLE) * s.SPEED;
  s.YV = fsin(s.ANGLE) * s.SPEED;
}

void guided_move(object_main& s) {
  guided_set_velocity(s);
  s.X += s.XV;
  s.Y += s.YV;
}

// Entries outside the shooter's sound table are skipped without a sound.
void guided_sound(object_main& s, int entry, float factor) {
  ::sound_table& t = s.parent->sound_table;
  if (entry >= 0 && static_cast<size_t>(entry) < t.size()) play_se(t[static_cast<size_t>(entry)], factor);
}

// One of 1024 evenly spaced angles in [0, 2π).
float guided_random_turn() { return static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f; }

void flying_look(object_main& s) {
  s.sheet = s.parent->shot_sheet_1;
  s.sheet_row = s.FF7;
  s.anim_frame = 0;
  s.blend_kind = 0;
}

// X is tested on both sides of 0, Y only above the view unless below_too. Example: with view_width
// 640 a shot leaves once |X| > 768.
bool outside_bounds(const object_main& s, bool below_too) {
  const game_main& p = *s.parent;
  if (fabs_f(s.X) > p.view_width + 128.0f) return true;
  if (s.Y < -(p.view_height + 128.0f)) return true;
  return below_too && s.Y > p.view_height + 128.0f;
}

// Every shot carries its shooter (FF5) and, as its weapon row, its own SPC (FF6): the shot
// limits count shots by both, so a blast or segment without them would count as option 0's
// first weapon and hold that firer back.
void tag_as_shot_of(object_main& shot, const object_main& from) {
  shot.FF5 = from.FF5;
  shot.FF6 = shot.SPC;
}

// The effect sits 16 behind the shot (its angle turned by π). The ID term lowers Z by up to
// 0.1023, so overlapping trails get distinct depths.
void trail(object_main& s, int style) {
  object_main* e = s.parent->create_main(EFX, EFX_058);
  if (e == nullptr) return;
  const float a = wrap_angle(s.ANGLE + pi_f);
  e->X = s.X + 16.0f * fcos(a);
  e->Y = s.Y + 16.0f * fsin(a);
  e->FF1 = style;
  e->Z = s.Z + 0.2f - static_cast<float>(e->ID % 1024) * 0.0001f;
}

// Death of the rockets and the homing missile: the shot flares out and leaves a blast.
void guided_burst(object_main& s, int life) {
  // MODE 0 makes the blast once. Its power is a fifth of the shot's, kept in 1..256: power 40
  // gives 8, power 3 gives 1.
  if (s.MODE == 0) {
    s.anim_frame = 8;
    s.anim_tick = 0;
    s.blend_kind = 0;
    s.MODE = 1;
    if (object_main* b = s.parent->create_main(BULLETFRIEND, FB_BOMB_CIRCLE)) {
      b->X = s.X;
      b->Y = s.Y;
      b->Z = s.Z - 0.1f + static_cast<float>(b->ID % 128) * 0.0001f;
      b->ANGLE = s.ANGLE;
      b->link2 = s.link2;
      b->hp_max = life;
      b->hp = life;
      b->power = clamp_int(1, s.power / 5, 256);
      b->owner = s.owner;
      tag_as_shot_of(*b, s);
    }
  }
  s.anim_step_wait(2);
  // Alpha drops 1/16 a frame, so the shot is fully transparent after 16 frames.
  s.alpha = clamp_f(0.0f, s.alpha - 0.0625f, 1.0f);
  if (s.anim_frame > 15) s.set_object_state(GRAVE);
}

void guided_blast_glow(object_main& s, int id_mod, float step) {
  object_main* e = s.parent->create_main(EFX, EFX_063);
  if (e == nullptr) return;
  e->link = &s;
  e->Z = s.Z - 0.02f - static_cast<float>(e->ID % id_mod) * step;
}

// ---- blasts ----

// What the blasts set up alike: still, small, scoring nothing, drawn from `sheet` at `row`.
void blast_setup(object_main& s, int hit_flags, sprite_sheet* sheet, int row, int blend) {
  s.SPEED = 0.0f;
  s.hit_r = 64.0f;
  s.SCALE = 0.1f;
  s.hit_flags = hit_flags;
  s.score_value = 0;
  s.sheet = sheet;
  s.sheet_row = row;
  s.anim_frame = 0;
  s.blend_kind = blend;
}

void fb_bomb_circle(object_main& s) {
  if (s.STATE == SET) {
    s.name = "FB_BOMB_CIRCLE";
    s.hp = s.hp_max;
    blast_setup(s, 7, s.parent->shot_sheet_1, 15, 0);
    guided_blast_glow(s, 32, 0.001f);
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.FT1 += 0.04f;
    if (s.FT1 > 0.15f) s.FT1 = 0.0f;
    s.SCALE = clamp_f(0.0f, s.SCALE + 0.05f, 2.0f) + s.FT1;
    s.hit_r = s.SCALE * 64.0f;
    s.CNT += 1;
    if (s.CNT > s.hp_max + 20) s.set_object_state(DEATH);
    s.X += s.XV;
    s.Y += s.YV;
  } else if (s.STATE == DEATH) {
    if (s.MODE == 0) {
      s.CNT = 0;
      s.MODE = 1;
    }
    s.SCALE -= 1.0f / 60.0f;
    s.CNT += 1;
    s.alpha -= 1.0f / 30.0f;
    if (s.alpha < 0.0f) s.set_object_state(GRAVE);
  }
}

void fb_spare_28(object_main& s) {
  if (s.STATE == SET) {
    s.hp_max = s.hp = 60;
    blast_setup(s, 5, s.parent->shot_sheet_2, 8, 1);
    guided_blast_glow(s, 128, 0.0001f);
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.rot = wrap_angle(s.rot + 0.02f);
    s.score_value = clamp_int(0, s.score_value * 99 / 100, 1024);
    s.CNT += 1;
    s.hit_r = s.SCALE * 64.0f;
    // hit_r is set before this line, so it lags the scale by one frame; the scale reaches its cap
    // of 1.5 within 4 frames and shrinks 0.01 a frame after frame 40.
    s.SCALE = clamp_f(0.0f, s.CNT < 40 ? s.SCALE + 0.4f : s.SCALE - 0.01f, 1.5f);
    if (s.CNT > 120) s.set_object_state(DEATH);
    s.X += s.XV;
    s.Y += s.YV;
  } else if (s.STATE == DEATH) {
    s.CNT += 1;
    s.rot = wrap_angle(s.rot + 0.02f);
    s.SCALE -= 1.0f / 120.0f;
    s.alpha -= 0.02f;
    if (s.alpha < 0.0f) s.set_object_state(GRAVE);
  }
}

// ---- rockets ----

void fb_mg_rocket(object_main& s) {
  if (s.STATE == SET) {
    s.name = "FB_MG_ROCKET";
    // SPEED 40 is in place while bullet_friend_setup runs and the first step is taken; then SPEED
    // restarts at 1 and the velocity is recomputed from ANGLE.
    s.SPEED = 40.0f;
    s.hit_r = 28.0f;
    s.SCALE = 1.5f;
    bullet_friend_setup(s);
    s.X += s.XV;
    s.Y += s.YV;
    s.SPEED = 1.0f;
    guided_set_velocity(s);
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.rot = s.ANGLE;
    s.hit_r = s.SCALE * 24.0f;
    if (s.CNT > 2) s.score_value = clamp_int(0, s.score_value * 50 / 100, 1024);
    bullet_friend_check_view(s);
    s.CNT += 1;
    // After frame 3 the power drops by 1 every second frame, never below 2; speed grows 1.5 a
    // frame up to 48.
    if (s.CNT > 3 && s.CNT % 2 == 0) s.power = clamp_int(2, s.power - 1, 256);
    s.SPEED = clamp_f(0.0f, s.SPEED + 1.5f, 48.0f);
    guided_move(s);
  } else if (s.STATE == DEATH) {
    guided_burst(s, 20);
  }
}

void fb_rocket(object_main& s) {
  if (s.STATE == SET) {
    s.name = "FB_ROCKET";
    s.hit_r = 16.0f;
    s.SCALE = 1.0f;
    bullet_friend_setup(s);
    flying_look(s);
    s.CNT = 0;
    // FT2 is the sign of the launch angle's difference from π/2; MODE 0 turns the angle the other
    // way by 0.75 a frame for 35 frames.
    s.FT2 = sign_f(angle_diff(s.ANGLE, pi_f / 2.0f));
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.hit_r = s.SCALE * 16.0f;
    s.rot = s.ANGLE;
    if (s.MODE == 0) {
      s.ANGLE = wrap_angle(s.ANGLE - s.FT2 * 0.75f);
      s.CNT += 1;
      if (s.CNT > 34) {
        s.MODE = 1;
        s.CNT = 0;
      }
    } else {
      s.CNT += 1;
      s.ANGLE = turn_toward_angle(s.ANGLE, 1.5f * pi_f, 0.1f);
      // XV and YV are not recomputed from ANGLE here, so the turn changes only rot and the trail,
      // while YV alone bends the path by 0.5 a frame, down to -16.
      s.YV = clamp_f(-16.0f, s.YV - 0.5f, 16.0f);
      if (s.CNT > 8) trail(s, 2);
    }
    // Unlike the missiles, the rocket does not leave through the bottom edge.
    if (outside_bounds(s, false)) s.set_object_state(GRAVE);
    s.X += s.XV;
    s.Y += s.YV;
  } else if (s.STATE == DEATH) {
    guided_burst(s, 60);
  }
}

// ---- homing missiles ----

object_main* held_target(const object_main& s) {
  return s.plist2.empty() ? nullptr : s.plist2[0].main();
}

// When choose is set, the nearest target is picked again and written over slot 0, so a null pick
// drops the held target. The held target's projected screen position is the aim, with a turn rate
// of 0.1.
void steer(object_main& s, bool choose) {
  if (choose) {
    object_main* t = choose_homing_target(s);
    if (s.plist2.empty()) s.plist2.resize(1);
    s.plist2[0] = t != nullptr ? work_value(static_cast<object_chr*>(t)) : work_value(nullptr);
  }
  if (object_main* t = held_target(s)) {
    float px = 0.0f;
    float py = 0.0f;
    project_to_screen(*t, t->X, px, py, t->Y, t->Z);
    s.ANGLE = turn_toward_angle(s.ANGLE, angle_to(s.X, s.Y, px, py), 0.1f);
  }
}

// Homing ends after 240 frames with a target, 60 without.
bool homing_over(const object_main& s) {
  return held_target(s) != nullptr ? s.CNT > 240 : s.CNT > 60;
}

// The homing missiles' flight: MODE 0 brakes for 20 frames after launch, MODE 1 homes while
// speeding up, MODE 2 races straight on.
struct missile_flight {
  float brake;
  float home_accel;
  float home_cap;
  int home_trail;
  int race_trail;
  bool stops_on_contact;  // the piercing missile stops homing after its first contact
};
// The homing missile brakes 0.4 a frame and homes up to speed 32; the piercing one brakes 0.3 and
// homes only up to 16.
constexpr missile_flight HOMING_FLIGHT{0.4f, 0.6f, 32.0f, 3, 4, false};
constexpr missile_flight PIERCING_FLIGHT{0.3f, 0.4f, 16.0f, 1, 1, true};

// MODE 0 lasts 21 frames. During MODE 1 the target is chosen again every second frame for the
// first 89 frames and held after that.
void fly_missile(object_main& s, const missile_flight& k) {
  if (s.MODE == 0) {
    s.SPEED = clamp_f(1.0f, s.SPEED - k.brake, 128.0f);
    s.CNT += 1;
    if (s.CNT > 20) {
      s.MODE = 1;
      s.CNT = 0;
    }
  } else if (s.MODE == 1) {
    s.SPEED = clamp_f(1.0f, s.SPEED + k.home_accel, k.home_cap);
    s.CNT += 1;
    trail(s, k.home_trail);
    steer(s, s.CNT < 90 && s.CNT % 2 == 0);
    if (homing_over(s)) {
      s.MODE += 1;
      s.CNT = 0;
    }
    if (k.stops_on_contact && s.FF3 > 0) {
      s.MODE += 1;
      s.CNT = 0;
    }
  }
  // This is not an else branch, so a missile that stops homing this frame already races in the
  // same call, speeding up by 1 a frame to 32.
  if (s.MODE == 2) {
    s.SPEED = clamp_f(1.0f, s.SPEED + 1.0f, 32.0f);
    s.CNT += 1;
    trail(s, k.race_trail);
  }
}

void setup_guided_missile(object_main& s, const char* name) {
  s.name = name;
  s.hit_r = 16.0f;
  s.SCALE = 1.0f;
  bullet_friend_setup(s);
}

void fb_anop_horming(object_main& s) {
  if (s.STATE == SET) {
    setup_guided_missile(s, "FB_ANOP_HORMING");
    flying_look(s);
    // One empty slot, so held_target and steer always find plist2[0].
    s.plist2.assign(1, work_value(nullptr));
    s.CNT = 0;
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.rot = s.ANGLE;
    s.hit_r = s.SCALE * 16.0f;
    fly_missile(s, HOMING_FLIGHT);
    if (outside_bounds(s, true)) s.set_object_state(GRAVE);
    guided_move(s);
  } else if (s.STATE == DEATH) {
    guided_burst(s, 20);
  }
}

void fb_missile_pierce(object_main& s) {
  if (s.STATE == SET) {
    setup_guided_missile(s, "FB_MISSILE_PIERCE");
    s.hp_max = s.hp = 32;
    flying_look(s);
    s.plist2.assign(1, work_value(nullptr));
    s.CNT = 0;
    s.FF3 = 0;
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.rot = s.ANGLE;
    s.hit_r = s.SCALE * 16.0f;
    s.anim_loop(1, 0, 3);
    fly_missile(s, PIERCING_FLIGHT);
    if (outside_bounds(s, true)) s.set_object_state(GRAVE);
    guided_move(s);
  } else if (s.STATE == DEATH) {
    // It fades out instead of bursting, so the piercing missile leaves no blast.
    bullet_friend_fade(s);
  }
}

// ---- the reflecting shot (its bounce is part of the hit test) ----

void fb_reflect(object_main& s) {
  if (s.STATE == SET) {
    s.name = "FB_REFLECT";
    s.hit_r = 24.0f;
    s.SCALE = 1.0f;
    bullet_friend_setup(s);
    s.hp_max = s.hp = 3;
    flying_look(s);
    s.FF2 = 0;
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.hit_r = s.SCALE * 24.0f;
    s.rot = s.ANGLE;
    s.anim_loop(0, 0, 3);
    // FF3 counts frames after a contact: at 2 the shot shows a triple-size flash from sheet 2 row
    // 1 for one frame, at 3 and 4 its normal look, then FF3 resets and hit_flags returns to 3.
    if (s.FF3 > 0) {
      s.FF3 += 1;
      if (s.FF3 == 2) {
        s.SCALE = 3.0f;
        s.sheet = s.parent->shot_sheet_2;
        s.sheet_row = 1;
        s.blend_kind = 1;
      } else {
        s.SCALE = 1.0f;
        s.sheet = s.parent->shot_sheet_1;
        s.sheet_row = guided_weapon_of(s, s.FF6).sprite_row;
        s.blend_kind = 0;
      }
      s.anim_frame = 0;
      s.anim_tick = 0;
      if (s.FF3 > 3) {
        s.FF3 = 0;
        s.hit_flags = 3;
      }
    }
    if (s.parent->is_out_of_view(s.X, s.Y, 192.0f) == 1) s.set_object_state(GRAVE);
    s.X += s.XV;
    s.Y += s.YV;
    s.CNT += 1;
    // The angle is taken from the velocity after the move, so a bounce that flips XV or YV turns
    // the shot; the velocity is then rebuilt at constant SPEED.
    s.ANGLE = angle_to(0.0f, 0.0f, s.XV, s.YV);
    guided_set_velocity(s);
  } else if (s.STATE == DEATH) {
    bullet_friend_fade(s);
  }
}

// ---- lasers ----

struct laser_kind {
  int spc;
  int segment_spc;
  int segments;
  bool charges;         // MODE 0 charges until the hold counter passes 20
  float hit_r;
  float scale;
  float spark_scale;
  float muzzle_r;
  bool side_offset;     // muzzle to the firer's side by FF7
  int last_frame;
  bool width_from_ft2;  // hit_r := FT2 x 0.75, else SCALE x 16
};
constexpr laser_kind laser_9{FB_LASER, FB_LASER_CHILD, 13, false, 64.0f, 1.5f, 1.0f, 96.0f,
                             false, 2, true};
constexpr laser_kind laser_16{FB_NOK_LASER_PARENT, FB_NOK_LASER_CHILD, 13, true, 64.0f, 1.5f,
                              1.5f, 0.0f, false, 2, true};
constexpr laser_kind laser_19{FB_TUKUYU_POWER, FB_TUKUYU_POW_2, 12, true, 16.0f, 2.0f, 1.5f,
                              96.0f, true, 3, false};

// Any SPC other than FB_LASER or FB_NOK_LASER_PARENT gets laser_19's settings.
const laser_kind& laser_of(int spc) {
  return spc == FB_LASER ? laser_9 : (spc == FB_NOK_LASER_PARENT ? laser_16 : laser_19);
}

// Reads 0 when the firer's list is too short to hold the counter.
int hold_counter(const object_chr& firer) {
  return firer.ilist2.size() > FIRER_HOLD_COUNTER ? firer.ilist2[FIRER_HOLD_COUNTER] : 0;
}

bool laser_slot_empty(const object_chr& firer) {
  return firer.plist1.size() <= FIRER_LASER_SLOT || firer.plist1[FIRER_LASER_SLOT].obj() == nullptr;
}

void guided_laser_spark(object_main& at, float x, float y, float z, float scale, float alpha) {
  object_main* e = at.parent->create_main(EFX, EFX_102);
  if (e == nullptr) return;
  e->X = x;
  e->Y = y;
  e->Z = z;
  e->SCALE = scale;
  e->alpha = alpha;
  e->ANGLE = guided_random_turn();
  e->SPEED = static_cast<float>(rnd::rand() % 40 + 10) * 0.1f;
}

// Segment i carries i in FF7; a segment whose creation fails is skipped and the other indexes stay
// the same. Z rises 0.01 per index (0.02 for FB_TUKUYU_POW_2), so later segments draw over earlier
// ones.
void make_segments(object_main& head, const laser_kind& k) {
  for (int i = 0; i < k.segments; ++i) {
    object_main* g = head.parent->create_main(BULLETFRIEND, k.segment_spc);
    if (g == nullptr) continue;
    g->owner = head.owner;
    g->link = &head;
    tag_as_shot_of(*g, head);
    g->FF7 = i;
    g->X = head.X;
    g->Y = head.Y;
    g->flip_x = head.FF7;
    g->score_value = 0;
    if (k.segment_spc != FB_TUKUYU_POW_2) {
      g->ilist2.assign(4, 0);
      g->ilist2[0] = LASER_LAST_SEGMENT;
      g->FT2 = 128.0f;
    }
    if (k.segment_spc == FB_LASER_CHILD) {
      g->ofs_z = 0.1f + 0.01f * static_cast<float>(i);
      g->Z = head.Z + g->ofs_z;
    } else if (k.segment_spc == FB_NOK_LASER_CHILD) {
      g->Z = head.Z + 0.1f + 0.01f * static_cast<float>(i);
    } else {
      g->FT7 = static_cast<float>(i);
      g->Z = head.Z + 0.1f + 0.02f * static_cast<float>(i);
    }
  }
}

void make_beam(object_main& head, int side, bool two) {
  object_main* e = head.parent->create_main(EFX, EFX_101);
  if (e == nullptr) return;
  e->link = &head;
  e->X = head.X;
  e->Y = head.Y;
  e->Z = head.Z + 0.5f;
  e->flip_x = head.FF7;
  if (two) {
    e->FF7 = side;
    e->FT7 = static_cast<float>(side);
  } else {
    e->ilist2.assign(4, 0);
    e->ilist2[0] = LASER_LAST_SEGMENT;
    e->FF7 = 0;
    e->FT2 = 128.0f;
  }
}

// FT1 restarts at 0, so the beam grows out of the muzzle again. The 15 sparks fan from -0.7 to
// +0.7 around the head's angle, at speeds 15 to 29.5, from a point 64 off the firer at its angle
// -0.8 for FF7 0 or +0.8 for FF7 1.
void firing_start(object_main& head, const object_chr& firer, const laser_kind& k) {
  head.FT1 = 0.0f;
  make_segments(head, k);
  if (k.spc == FB_TUKUYU_POWER) {
    make_beam(head, 0, true);
    make_beam(head, 1, true);
  } else {
    make_beam(head, 0, false);
  }
  guided_sound(head, SE_POWER_SHOT, 1.0f);
  const float a = wrap_angle(firer.ANGLE + static_cast<float>(2 * head.FF7 - 1) * 0.8f);
  const float mx = firer.X + 64.0f * fcos(a);
  const float my = firer.Y + 64.0f * fsin(a);
  for (int k2 = 0; k2 < 15; ++k2) {
    object_main* e = head.parent->create_main(EFX, EFX_102);
    if (e == nullptr) continue;
    e->X = mx;
    e->Y = my;
    e->Z = head.Z - 0.2f;
    e->SCALE = k.spark_scale;
    e->alpha = 1.0f;
    e->ANGLE = wrap_angle(head.ANGLE + static_cast<float>(k2 - 7) * 0.1f);
    e->SPEED = static_cast<float>(rnd::rand() % 30 + 30) * 0.5f;
  }
}

void laser_head(object_main& s) {
  const laser_kind& k = laser_of(s.SPC);
  object_main* firer = s.link.main();
  if (s.STATE == SET) {
    if (s.SPC == FB_LASER) {
      s.name = "FB_LASER";
      s.proj_mode = 1;
    }
    s.hit_r = k.hit_r;
    s.SCALE = k.scale;
    const int row = s.SPC == FB_NOK_LASER_PARENT ? FB_NOK_LASER_PARENT : s.FF6;
    const int damage = guided_weapon_of(s, row).damage;
    // FB_LASER scales the damage by the equipment bonus as a percentage: damage 30 with bonus 120
    // gives 36.
    s.power = s.SPC == FB_LASER ? damage * s.parent->equipment_bonus(0) / 100 : damage;
    if (s.SPC == FB_LASER) s.alpha = 0.0f;
    if (k.width_from_ft2) s.FT2 = 128.0f;
    s.SPEED = 32.0f;
    s.hp_max = s.hp = 65535;
    s.hit_flags = 0;
    s.sheet = s.parent->shot_sheet_2;
    s.sheet_row = 2;
    s.anim_frame = rnd::rand() % 4;
    s.blend_kind = 0;
    s.STATE = LIVE;
    if (!k.charges && firer != nullptr) firing_start(s, *firer, k);
  }
  if (s.STATE == LIVE) {
    // A laser whose firer is gone has nothing to follow.
    if (firer == nullptr) {
      s.set_object_state(DEATH);
    } else {
      s.ANGLE = firer->ANGLE;
      s.rot = firer->ANGLE + (k.width_from_ft2 ? pi_f / 2.0f : 0.0f);
      s.hit_r = k.width_from_ft2 ? s.FT2 * 0.75f : s.SCALE * 16.0f;
      s.anim_loop(1, 0, k.last_frame);
      const int hold = hold_counter(*firer);
      bool firing = !k.charges || s.MODE == 1;
      // A charging laser stays invisible and harmless until the hold counter passes 20, and
      // returns to charging once it falls below 20; at exactly 20 it keeps its mode.
      if (k.charges && s.MODE == 0) {
        s.CNT += 1;
        s.hit_flags = 0;
        s.alpha = 0.0f;
        s.score_value = 0;
        if (hold > 20) {
          s.MODE = 1;
          s.CNT = 0;
          firing_start(s, *firer, k);
        }
      } else if (firing) {
        s.CNT += 1;
        s.hit_flags = (k.width_from_ft2 && !(s.Y > -328.0f)) ? 0 : 7;
        // The beam grows 32 a frame and is full after 30 frames at 960; the head sits at the
        // beam's tip, FT1 along its angle from the muzzle point.
        s.FT1 = clamp_f(0.0f, s.FT1 + s.SPEED, 960.0f);
        s.alpha = 1.0f;
        s.score_value = guided_weapon_of(s, s.FF6).score_value;
        // The period is drawn at random each frame, from 20 to 49.
        if (s.CNT % (rnd::rand() % 30 + 20) == 0) guided_sound(s, SE_POWER_SHOT, 0.7f);
        if (s.SPC == FB_LASER) {
          if (hold < 1) s.set_object_state(DEATH);
          if (s.CNT % (rnd::rand() % 6 + 6) == 1) {
            object_main* e = s.parent->create_main(EFX, EFX_102);
            if (e != nullptr) {
              e->X = s.X;
              e->Y = s.Y;
              e->Z = s.Z - 0.1f;
              e->SCALE = 1.5f;
              e->alpha = 0.9f;
              e->ANGLE = guided_random_turn();
              e->SPEED = static_cast<float>(rnd::rand() % 40 + 10) * 0.1f;
            }
          }
          if (laser_slot_empty(*firer)) s.set_object_state(DEATH);
        } else if (hold < 20) {
          s.MODE = 0;
          s.CNT = 0;
        }
      }
      const float side =
          k.side_offset ? static_cast<float>(2 * s.FF7 - 1) * 0.8f : 0.0f;
      const float a = wrap_angle(firer->ANGLE + side);
      s.ofs_x = firer->X + k.muzzle_r * fcos(a);
      s.ofs_y = firer->Y + k.muzzle_r * fsin(a);
      s.X = s.ofs_x + fcos(s.ANGLE) * s.FT1;
      s.Y = s.ofs_y + fsin(s.ANGLE) * s.FT1;
      s.Z = firer->Z + 0.12f;
      if (firer->STATE == DEATH || firer->STATE == GRAVE) s.set_object_state(DEATH);
    }
  } else if (s.STATE == DEATH) {
    if (s.SPC == FB_LASER) {
      s.CNT += 1;
      if (s.CNT > 1) s.set_object_state(GRAVE);
    } else {
      bullet_friend_fade(s);
    }
  }
}

// Settings per segment SPC: last_index is the segment index drawn as the muzzle, spark_c sets the
// spark period, and the muzzle_ fields apply only to that segment.
struct segment_kind {
  int spc;
  int last_index;  // the muzzle segment
  int spark_c;
  float spark_scale;
  float spark_alpha;
  float muzzle_scale;
  int muzzle_power;
  int muzzle_last_frame;
};
constexpr segment_kind segments[] = {
    {FB_LASER_CHILD, 12, 8, 1.0f, 0.65f, 1.5f, 1, 1},
    {FB_NOK_LASER_CHILD, 12, 14, 0.6f, 0.8f, 1.0f, 1, 1},
    {FB_TUKUYU_POW_2, 11, 14, 0.6f, 0.8f, 3.0f, 3, 2},
};

// An unknown SPC falls back to the first entry.
const segment_kind& segment_of(int spc) {
  for (const segment_kind& k : segments) {
    if (k.spc == spc) return k;
  }
  return segments[0];
}

void laser_segment(object_main& s) {
  const segment_kind& k = segment_of(s.SPC);
  const bool muzzle = s.FF7 == k.last_index;
  if (s.STATE == SET) {
    s.SPEED = 24.0f;
    s.SCALE = 1.0f;
    s.hp_max = s.hp = 65535;
    s.hit_flags = 3;
    s.power = 0;
    s.score_value = 0;
    s.FT1 = 0.0f;
    s.alpha = 0.0f;
    s.anim_frame = 0;
    if (s.SPC == FB_LASER_CHILD) {
      s.name = "FB_LASER_CHILD";
      s.proj_mode = 1;
      s.hit_r = s.FT2 * 0.5f;
      s.sheet = s.parent->shot_sheet_1;
      s.sheet_row = 7;
      s.blend_kind = 0;
    } else if (s.SPC == FB_NOK_LASER_CHILD) {
      s.hit_r = s.FT2 * 0.5f;
      s.sheet = s.parent->bullet_sheet;
      s.sheet_row = 10;
      s.blend_kind = 0;
    } else {
      s.hit_r = 38.0f;
      s.sheet = s.parent->bullet_sheet;
      s.sheet_row = 10;
      s.blend_kind = 1;
    }
    if (muzzle) {
      s.sheet = s.parent->shot_sheet_2;
      s.sheet_row = 3;
      s.anim_frame = rnd::rand() % 3;
      s.alpha = 1.0f;
      s.power = k.muzzle_power;
      s.SCALE = k.muzzle_scale;
    }
    s.STATE = LIVE;
  }
  object_main* head = s.link.main();
  if (s.STATE == LIVE) {
    const bool head_over = head == nullptr || head->STATE == DEATH || head->STATE == GRAVE ||
                           (s.SPC != FB_LASER_CHILD && head->MODE == 0);
    if (head_over) {
      s.set_object_state(DEATH);
    } else {
      s.ANGLE = head->ANGLE;
      s.hit_r = s.SPC == FB_TUKUYU_POW_2 ? s.SCALE * 32.0f : s.FT2 * 0.5f;
      s.CNT += 1;
      const int period = rnd::rand() % k.spark_c + k.spark_c;
      // The period runs from spark_c to 2 x spark_c - 1, and only segments below index 11 spark.
      if (s.CNT % period == 1 && s.FF7 < 11) {
        guided_laser_spark(s, s.X, s.Y, s.Z, k.spark_scale, k.spark_alpha);
      }
      if (muzzle) {
        s.X = head->ofs_x;
        s.Y = head->ofs_y;
        s.anim_loop(1, 0, k.muzzle_last_frame);
        s.rot = wrap_angle(s.rot + 1.0f);
      } else {
        // Segment i sits i/12 of the beam's length behind the tip: with FT1 = 960, segment 6 sits
        // 480 back, halfway. FB_TUKUYU_POW_2 uses (i + 2)/14 instead.
        const float back = s.SPC == FB_TUKUYU_POW_2
                               ? (s.FT7 + 2.0f) * head->FT1 / 14.0f
                               : static_cast<float>(s.FF7) * head->FT1 / 12.0f;
        if (s.SPC != FB_TUKUYU_POW_2) s.FT1 = back;
        s.X = head->X + back * fcos(head->ANGLE + pi_f);
        s.Y = head->Y + back * fsin(head->ANGLE + pi_f);
      }
      if (s.SPC == FB_LASER_CHILD) s.Z = head->Z + s.ofs_z;
    }
  } else if (s.STATE == DEATH) {
    if (s.SPC == FB_TUKUYU_POW_2) {
      s.set_object_state(GRAVE);
    } else {
      s.CNT += 1;
      if (s.CNT > 1) s.set_object_state(GRAVE);
    }
  }
}

// ---- the bullet-cancelling shot ----

void cancel_bullets(object_main& s) {
  if (!s.parent->bullet_enemy_pool.built()) return;
  for (object_main& b : s.parent->bullet_enemy_pool) {
    if (b.STATE != LIVE || b.ID == s.ID || (b.hit_flags & 4) != 0 || (b.hit_flags & 1) == 0) continue;
    const float r = 2.0f * b.hit_r + s.hit_r;
    const float dx = s.X - b.X;
    const float dy = s.Y - b.Y;
    if (r * r > dx * dx + dy * dy) {
      b.hp -= 1;
      if (b.hp < 0) b.enter_death_anim(DEATH);
    }
  }
}

void fb_hyper(object_main& s) {
  if (s.STATE == SET) {
    s.SPEED = 64.0f;
    s.hit_r = 32.0f;
    s.hit_flags = 3;
    guided_set_velocity(s);
    s.score_value = 0;
    const object_chr* src = s.link0.get();
    s.sheet = (src != nullptr && src->plist3.size() > 1) ? src->plist3[1].as_sheet() : nullptr;
    s.blend_kind = 1;
    s.STATE = LIVE;
  }
  if (s.STATE == LIVE) {
    s.rot = s.ANGLE;
    s.CNT += 1;
    guided_move(s);
    // FB_HYPER and FB_SPARE_26 share this behaviour; only FB_HYPER cancels, on every second frame.
    if (s.SPC == FB_HYPER && s.CNT % 2 == 0) cancel_bullets(s);
    const float cx = s.parent->camera.built() ? s.parent->cam().X : 0.0f;
    const float cy = s.parent->camera.built() ? s.parent->cam().Y : 0.0f;
    // The shot leaves the 848-wide square around the camera, or around the origin when no camera
    // is built.
    const bool inside = cx - 424.0f < s.X && s.X < cx + 424.0f && cy - 424.0f < s.Y && s.Y < cy + 424.0f;
    if (!inside) s.set_object_state(GRAVE);
  } else if (s.STATE == DEATH) {
    if (s.MODE == 0) {
      s.sheet = s.parent->shot_sheet_2;
      s.sheet_row = 1;
      s.anim_frame = 0;
      s.anim_tick = 0;
      s.blend_kind = 1;
      s.flip_x = rnd::rand() % 2;
      s.rot = static_cast<float>(s.flip_x) * pi_f + s.ANGLE;
      s.MODE = 1;
    }
    // The tick passes 1 on every frame, so frames 0 to 7 play one a frame while alpha drops 1/8 a
    // frame.
    s.anim_tick += 2;
    if (s.anim_tick > 1) {
      s.anim_frame += 1;
      s.anim_tick = 0;
    }
    s.alpha = clamp_f(0.0f, s.alpha - 0.125f, 1.0f);
    if (s.anim_frame > 7) s.set_object_state(GRAVE);
  }
}

// Every behaviour dereferences parent, so a shot without one is not stepped at all.
template <void (*fn)(object_main&)>
void guarded(object_main& s) {
  if (s.parent != nullptr) fn(s);
}

constexpr std::pair<int, behaviour_fn> guided_behaviours[] = {
    {FB_MG_ROCKET, guarded<fb_mg_rocket>},
    {FB_ANOP_HORMING, guarded<fb_anop_horming>},
    {FB_LASER, guarded<laser_head>},
    {FB_ROCKET, guarded<fb_rocket>},
    {FB_REFLECT, guarded<fb_reflect>},
    {FB_MISSILE_PIERCE, guarded<fb_missile_pierce>},
    {FB_NOK_LASER_PARENT, guarded<laser_head>},
    {FB_NOK_LASER_CHILD, guarded<laser_segment>},
    {FB_TUKUYU_POWER, guarded<laser_head>},
    {FB_TUKUYU_POW_2, guarded<laser_segment>},
    {FB_LASER_CHILD, guarded<laser_segment>},
    {FB_HYPER, guarded<fb_hyper>},
    {FB_SPARE_26, guarded<fb_hyper>},
    {FB_BOMB_CIRCLE, guarded<fb_bomb_circle>},
    {FB_SPARE_28, guarded<fb_spare_28>},
};

}  // namespace

// Picks the nearest live enemy whose flags have 1 or 2 set and 4 clear, measured to its projected
// screen position, skipping those projected out of view with a margin of 64 and those 10000 or
// more away. The scan stops after 65 improvements, so the pick can miss a nearer enemy later in
// the pool; it returns null when the pool is not built or nothing qualifies.
object_main* choose_homing_target(object_main& shot) {
  game_main& play = *shot.parent;
  if (!play.enemy_pool.built()) return nullptr;
  object_main* best = nullptr;
  float best_d = 10000.0f;
  int improvements = 0;
  for (object_main& e : play.enemy_pool) {
    if (e.STATE != LIVE || (e.hit_flags & 4) != 0 || (e.hit_flags & 3) == 0) continue;
    float px = 0.0f;
    float py = 0.0f;
    project_to_screen(e, e.X, px, py, e.Y, e.Z);
    if (play.is_out_of_view(px, py, 64.0f) == 1) continue;
    const float d = distance(shot.X, shot.Y, px, py);
    if (d < best_d) {
      best = &e;
      best_d = d;
      improvements += 1;
      if (improvements > 64) break;
    }
  }
  return best;
}

void register_guided_behaviours() {
  for (const auto& [spc, fn] : guided_behaviours) register_behaviour(BULLETFRIEND, spc, fn);
}
