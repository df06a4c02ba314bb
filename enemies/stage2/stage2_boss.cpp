// The stage-2 boss: a four-legged walking machine with a head on a swaying neck, two side
// gun pods and a tail of sixteen segments. It walks up from the bottom, fights in two
// phases and walks away off the top if it is not killed in time. The legs are in
// stage2_legs.cpp.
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

constexpr int STAGE2_BOSS_SHEET = 4;  // the stage script loads the boss picture here
constexpr int STAGE2_BOSS_TAIL_LENGTH = 16;
// MODE values of the body; the attack modes also drive the head and pods, which switch on MODE at
// least 1 or 2.
constexpr int WALK_IN = 0, FIRST_ATTACK = 1, SECOND_ATTACK = 2, WALK_AWAY = 98;
// Slots in the body's part list.
constexpr int PART_HEAD = 0, PART_TAIL = 1, PART_POD_0 = 2, PART_POD_1 = 3;

const enemy_row stage2_boss_rows[] = {
    {.spc = TK_ST_02_BOSS, .name = "TK_ST_02_BOSS", .proj_mode = 1, .size = 128.0f,
     .hit_flags = 6, .hp = 12000, .hp_per_r = 40, .hp_per_h = 4000, .hp_ref = 12000,
     .score = 50000, .hearts = 10, .coins = 10, .medals = 8, .boxes = 2},
    {.spc = TK_ST_02_046, .name = "TK_ST_02_046", .proj_mode = 1, .hit_flags = 0,
     .explosion_sound = SE_BOMB_01, .shadow = true},
    {.spc = TK_ST_02_047, .name = "TK_ST_02_047", .proj_mode = 1, .hit_flags = 0,
     .explosion_sound = SE_BOMB_02, .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_02_048, .name = "TK_ST_02_048", .proj_mode = 1, .shadow = true},
};

// All parts share this fade, so they dim alike.
void stage2_boss_fade_far(object_main& e) { fade_by_depth_far(e); }

// ---- body TK_ST_02_BOSS ----

// Work fields of the body (the legs read step_flag, and root through their own root list).
struct stage2_boss_work {
  int& step_flag;      // FF1: 0 or 1; the legs whose step group equals it step
  float& sway_phase;   // FT1: + 0.05 a frame
  float& sway;         // FT2: cos(sway_phase) x 0.1, added to the facing
  float& sweep;        // FT3: the turn of the twin fans, + 0.4 a volley
  std::vector<work_value>& parts;  // plist1: head, first tail segment, pod 0, pod 1
  std::vector<work_value>& root;   // plist2: [0] the body itself (every leg's root)
  // All members are references into the body, so the legs and this file see the same fields.
  explicit stage2_boss_work(object_main& e)
      : step_flag(e.FF1), sway_phase(e.FT1), sway(e.FT2), sweep(e.FT3), parts(e.next_parts()),
        root(e.chain()) {}
};
// Besides: turn the heading the steering turns, fire_counter the counter of both attacks
// (never reset between them), SCALE its PROJ at set-up (every part offset is multiplied by
// it), parts[0] the leg record template, seg_count/seg_index the tail's chain length and
// the body's place in it (0).

void stage2_boss_body_set_up(object_main& e, const enemy_env& env) {
  stage2_boss_work w(e);
  set_up_enemy(e, env, stage2_boss_rows);
  e.ANGLE = 1.5f * pi_f;
  e.turn = e.ANGLE;
  // The body starts 128 above the ground depth and far below the screen (Y = PROJ x 780), so it
  // walks in from the bottom.
  e.Z = screen_depth + enemy_ground_depth(e) - 128.0f;
  e.PROJ = proj_of(e.Z);
  e.Y = e.PROJ * 780.0f;
  e.main_f1 = 0.5f;  // player shots score half on it
  e.SCALE = e.PROJ;
  e.sheet = enemy_source_sheet(e, STAGE2_BOSS_SHEET);
  e.sheet_row = 0;
  e.anim_frame = 0;
  // The legs find the body through this one-entry root list.
  w.root.assign(1, work_value(static_cast<object_chr*>(&e)));
  w.sway_phase = 0.0f;
  w.sway = 0.0f;
  // Slots start as nulls, and keep stores only spawns that succeeded, so a failed spawn leaves its
  // slot null.
  w.parts.assign(4, work_value(nullptr));
  auto keep = [&](int slot, object_main* p) {
    if (p != nullptr) w.parts[size_t(slot)] = work_value(static_cast<object_chr*>(p));
  };
  keep(PART_HEAD, spawn_enemy_part(e, &e, TK_ST_02_046, 0));
  e.seg_count() = STAGE2_BOSS_TAIL_LENGTH;
  e.seg_index() = 0;
  keep(PART_TAIL, spawn_enemy_part(e, &e, TK_ST_02_048, 0));
  keep(PART_POD_0, spawn_enemy_part(e, &e, TK_ST_02_047, 0));
  keep(PART_POD_1, spawn_enemy_part(e, &e, TK_ST_02_047, 1));
  // The shared leg record template that the legs read from parts[0].
  leg_record t{};
  t.foot_row = 4;
  t.thigh_row = 6;
  t.shin_row = 5;
  t.max_step = 24.0f;
  e.parts.assign(1, t);
  // Four feet: pairs 0 and 1, each with indices 0 and 1.
  for (int pair = 0; pair < 2; ++pair) {
    for (int index = 0; index < 2; ++index) {
      if (object_main* foot = spawn_enemy_part(e, &e, TK_ST_02_049, index))
        set_up_leg(*foot, e, pair, index);
    }
  }
  attach_boss_gauge(e);
  e.register_shadow();
  e.SPEED = 10.0f;
  e.MODE = WALK_IN;
  w.sweep = 0.0f;
}

// The row angles of a twin-fan volley and what the bullets share.
struct fan_shape {
  int rows, columns;
  float spread;
  bool centred;
  float speed, speed_step;
};

// Two fans, at ANGLE - sweep and ANGLE + sweep; row i sits at (1 - rows) / 2 + i when centred (4
// rows give -1.5, -0.5, 0.5 and 1.5) and at i otherwise, and column j adds j x speed_step to the
// speed.
void twin_fans(object_main& e, float mx, float my, const fan_shape& f) {
  stage2_boss_work w(e);
  for (int k = 0; k < 2; ++k) {
    const float base = static_cast<float>(2 * k - 1) * w.sweep + e.ANGLE;
    for (int i = 0; i < f.rows; ++i) {
      const float place = f.centred ? static_cast<float>(1 - f.rows) * 0.5f + static_cast<float>(i)
                                    : static_cast<float>(i);
      for (int j = 0; j < f.columns; ++j) {
        fire_one(e, EB_NORMAL, mx, my, base + place * f.spread,
                 static_cast<float>(j) * f.speed_step + f.speed, 0, 4);
      }
    }
  }
}

// The test uses the carried screen position, not the raw X and Y.
bool body_in_view(const object_main& e, float margin) {
  float px = 0.0f;
  float py = 0.0f;
  carry(e, e.X, e.Y, px, py);
  return in_view(e, px, py, margin);
}

void body_muzzle(const object_main& e, float& x, float& y) {
  carried_muzzle(e, 0.0f, 110.0f * e.SCALE, x, y);
}

// fire_counter runs on through both attack modes, so the phase of each cycle carries over into the
// second attack.
void body_attacks(object_main& e, const enemy_env& env) {
  stage2_boss_work w(e);
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int R = env.R;
  const int H = env.H;
  const float muzzle = 110.0f * e.SCALE;
  const bool first = e.MODE == FIRST_ATTACK;
  // Ring with a charge.
  const int ring_period = first ? 240 : 220;
  if (shot_sign_due(fc, ring_period)) show_shot_sign(e, 0.0f, muzzle, 180, 256.0f);
  // The first attack rings every 240 frames only if the body is in view within 64; the second
  // rings every 220 frames wherever it is; both fire at residue 180.
  if (fc % ring_period == 180 && (!first || body_in_view(e, 64.0f))) {
    sound(e, first ? SE_SHOT_DOSIN : SE_SHOT_DOSYU);
    volley_plan v;
    body_muzzle(e, v.x, v.y);
    v.ring = true;
    v.aim = e.ANGLE;
    v.look = 7;
    if (first) {
      // With R = 0 and H = 0 this is 12 rows of 3 columns starting at speed 6.
      v.rows = R / 20 + H * 6 + 12;
      v.columns = R / 20 + 3;
      v.speed = 6.0f + static_cast<float>(R) * 0.15f + static_cast<float>(H * 4);
      v.speed_step = 0.6f;
    } else {
      v.rows = R / 20 + H * 4 + 10;
      v.columns = R / 20 + 4;
      v.speed = 6.0f + static_cast<float>(H * 4);
      v.speed_step = 0.8f;
    }
    fire_volley(e, v);
  }
  // Twin sweeping fans.
  const int lead = first ? 42 - R / 5 - H * 8 : 42 - R / 5;
  const int period = lead + 2;
  if (shot_sign_due(fc, period)) show_shot_sign(e, 0.0f, muzzle, lead, 4.0f);
  if (fc % period == lead && (!first || body_in_view(e, 128.0f))) {
    // The sweep grows by 0.4 before each volley, so the two fans open and close around the facing.
    w.sweep = wrap_angle(w.sweep + 0.4f);
    sound(e, SE_SHOT_DON);
    float mx = 0.0f;
    float my = 0.0f;
    body_muzzle(e, mx, my);
    if (first) {
      twin_fans(e, mx, my,
                {R / 40 + H * 2 + 3, R / 30 + 2, 0.1f, false,
                 4.0f + static_cast<float>(R) * 0.05f + static_cast<float>(H * 4), 0.5f});
    } else {
      twin_fans(e, mx, my,
                {R / 40 + H * 2 + 4, R / 30 + 2, 0.1f, true,
                 4.0f + static_cast<float>(R) * 0.08f + static_cast<float>(H * 4), 0.5f});
    }
  }
}

void walk(object_main& e, float tx, float ty, float leash, float turn_limit, float max_speed) {
  steer_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, tx, ty, leash, 0.0f, turn_limit, 2.0f,
                     max_speed, 0.2f, 0.3f);
}

void stage2_boss_body_live(object_main& e, const enemy_env& env) {
  stage2_boss_work w(e);
  stage2_boss_fade_far(e);
  e.rot = e.ANGLE + pi_f / 2.0f;
  // The legs step by this flag, which toggles whenever CNT is a multiple of 25, checked before the
  // mode raises CNT.
  if (e.CNT % 25 == 0) w.step_flag = 1 - w.step_flag;
  w.sway_phase = wrap_angle(w.sway_phase + 0.05f);
  w.sway = fcos(w.sway_phase) * 0.1f;
  const float sway = w.sway;
  const float P = e.PROJ;
  if (e.MODE == WALK_IN) {
    e.CNT += 1;
    e.ANGLE = turn_toward_angle(e.ANGLE, 1.5f * pi_f + sway, 0.01f);
    // The target point's offsets flip by alternate_sign over periods of 70 and 90 frames around
    // (0, -400), so it weaves while walking in.
    steer_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, alternate_sign(e.CNT, 70) * 128.0f,
                       alternate_sign(e.CNT, 90) * 64.0f - 400.0f, 16000.0f, 0.0f, 0.03f, 2.0f, 8.0f,
                       0.1f, 0.2f);
    // It attacks only once it is above Y 0 and has walked for at least 240 frames.
    if (e.Y < 0.0f && e.CNT >= 241) {
      start_mode(e, FIRST_ATTACK);
      w.sweep = 0.0f;
    }
  } else if (e.MODE == FIRST_ATTACK) {
    e.CNT += 1;
    // For its first 479 frames it faces down the screen slowly; after that it turns to face up at
    // 0.01.
    if (e.CNT < 480) {
      e.ANGLE = turn_toward_angle(e.ANGLE, 1.5f * pi_f + sway, 0.002f);
    } else {
      e.ANGLE = turn_toward_angle(e.ANGLE, pi_f / 2.0f + sway, 0.01f);
    }
    const float b = e.CNT < 480 ? P * -192.0f : P * -300.0f;
    // The target follows the player but is clamped inside a box of plus or minus 800 x PROJ.
    const float tx = clamp_f(P * -800.0f, alternate_sign(e.CNT, 160) * 128.0f + env.player_x, P * 800.0f);
    const float ty = clamp_f(P * -800.0f, alternate_sign(e.CNT, 130) * 64.0f + b, P * 200.0f);
    walk(e, tx, ty, 16000.0f, 0.12f, 4.0f);
    body_attacks(e, env);
    // After 840 frames the second attack begins.
    if (e.CNT >= 841) {
      start_mode(e, SECOND_ATTACK);
      e.hit_flags = 2;
    }
  } else if (e.MODE == SECOND_ATTACK) {
    e.CNT += 1;
    if (e.CNT >= 241) e.hit_flags = 2;
    e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(e.X, e.Y, env.player_x, env.player_y) + sway,
                                0.002f);
    const float tx = clamp_f(P * -800.0f, alternate_sign(e.CNT, 160) * 128.0f + env.player_x, P * 800.0f);
    const float ty =
        clamp_f(P * -600.0f, alternate_sign(e.CNT, 130) * 64.0f + e.SCALE * -320.0f, P * 800.0f);
    walk(e, tx, ty, 16000.0f, 0.12f, 5.0f);
    body_attacks(e, env);
    // If it is not killed within 3600 frames, it walks away.
    if (e.CNT >= 3601) start_mode(e, WALK_AWAY);
  } else if (e.MODE == WALK_AWAY) {
    e.CNT += 1;
    e.ANGLE = turn_toward_angle(e.ANGLE, 1.5f * pi_f, 0.01f);
    // For its first 239 frames it aims at Y 0, then at a point far away.
    walk(e, alternate_sign(e.CNT, 180) * 256.0f, e.CNT < 240 ? 0.0f : -100000.0f, 160000.0f, 0.12f,
         10.0f);
    // The return skips the scroll step for a body that has gone.
    if (fabs_f(e.Y) > 3000.0f) {
      e.set_object_state(GRAVE);
      return;
    }
  }
  const game_main* play = e.parent;
  // The stage scroll is added on top of the walking velocity; without a parent there is none.
  e.X += e.XV + (play != nullptr ? play->scroll_xv : 0.0f);
  e.Y += e.YV + (play != nullptr ? play->scroll_speed : 0.0f);
}

void stage2_boss_body_death(object_main& e) {
  stage2_boss_work w(e);
  // While dying, the body shuffles 8 units every other frame toward a point that flips by
  // alternate_sign, and steps more slowly (every 40 frames).
  e.hit_r = 256.0f;
  if (e.CNT % 40 == 0) w.step_flag = 1 - w.step_flag;
  if (e.CNT % 2 == 0) {
    e.turn = angle_to(e.X, e.Y, alternate_sign(e.CNT, 60) * 128.0f, alternate_sign(e.CNT, 75) * 128.0f);
    e.X += fcos(e.turn) * 8.0f;
    e.Y += fsin(e.turn) * 8.0f;
  }
  e.Y += stage_yv(e);
  play_stage_clear_jingle(e);
  destroy_boss(e);
}

void update_stage2_boss(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage2_boss_body_set_up(e, env);
  if (e.STATE == LIVE) stage2_boss_body_live(e, env);
  if (e.STATE == DEATH) stage2_boss_body_death(e);
}

// ---- head TK_ST_02_046 ----

// Work fields of the head.
struct head_work {
  float& neck;     // FT1: neck phase, + 0.02 a frame (swing = cos x 0.2)
  float& stretch;  // FT2: stretch phase, + 0.035 a frame (stretch = cos x 16)
  explicit head_work(object_main& e) : neck(e.FT1), stretch(e.FT2) {}
};
// Besides: fire_counter the fan counter (from -2400 when the body starts fighting), link
// the body.

constexpr int HEAD_TARGET = 99;

// fire_counter starts at -2400; for negative values C++ % gives a residue in (-120, 0], never 90,
// so the first volley comes at fc 90, 2490 frames after the fight starts.
void stage2_boss_head_fire(object_main& e, const enemy_env& env) {
  const int fc = e.fire_counter;
  const float dist = 70.0f * e.SCALE;
  if (shot_sign_due(fc, 120)) show_shot_sign(e, 0.0f, dist, 90, 10.0f);
  if (fc % 120 == 90) {
    sound(e, SE_SHOT_GUN);
    volley_plan v;
    carried_muzzle(e, 0.0f, dist, v.x, v.y);
    v.aim = e.ANGLE;
    v.rows = env.R / 20 + env.H * 2 + 5;
    v.columns = env.R / 20 + 2;
    v.spread = 0.4f;
    v.speed = 10.0f + static_cast<float>(env.H * 4);
    v.speed_step = 1.0f;
    v.look = 4;
    fire_volley(e, v);
  }
}

void update_stage2_boss_head(object_main& e, const enemy_env& env) {
  object_main* body = enemy_owner(e);
  head_work w(e);
  if (e.STATE == SET) set_up_enemy(e, env, stage2_boss_rows);
  if (e.STATE == LIVE) {
    // On return the head has gone; past this line the body is present.
    if (grave_if_owner_gone(e, body)) return;
    copy_owner_flash(e);
    stage2_boss_fade_far(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (body->MODE >= 1) {
        start_mode(e, 1);
        e.fire_counter = -2400;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      e.fire_counter += 1;
      stage2_boss_head_fire(e, env);
    }
    // The neck.
    e.PROJ = proj_of(e.Z);
    w.neck = wrap_angle(w.neck + 0.02f);
    const float swing = fcos(w.neck) * 0.2f;
    w.stretch = wrap_angle(w.stretch + 0.035f);
    const float stretch = fcos(w.stretch) * 16.0f;
    e.ANGLE = body->ANGLE + swing;
    e.rot = e.ANGLE + pi_f / 2.0f;
    const float bx = body->X + 128.0f * e.SCALE * fcos(body->ANGLE);
    const float by = body->Y + 128.0f * e.SCALE * fsin(body->ANGLE);
    e.X = bx + (stretch + 128.0f) * e.SCALE * fcos(e.ANGLE);
    e.Y = by + (stretch + 128.0f) * e.SCALE * fsin(e.ANGLE);
    e.Z = body->Z + e.ofs_z;
    // Once the body dies, the head leaves its firing mode, becomes hittable, and explodes when the
    // body's death reaches MODE 3.
    if (body->STATE == DEATH && e.MODE != HEAD_TARGET) {
      start_mode(e, HEAD_TARGET);
      e.hit_flags = 2;  // a target once the body has died
    } else if (e.MODE == HEAD_TARGET) {
      e.CNT += 1;
      if (body->STATE == DEATH && body->MODE >= 3) e.set_object_state(DEATH);
    }
  }
  if (e.STATE == DEATH) {
    // Only a head still in MODE 0 resets its PROJ and colour before exploding.
    if (e.MODE == 0) {
      e.PROJ = proj_of(e.Z);
      e.color_r = e.color_g = e.color_b = 1.0f;
    }
    explode_enemy(e, make_explosion(120, e.PROJ * 424.0f, 1, 0, 0, 0));
  }
}

// ---- pods TK_ST_02_047 ----

// Work fields of a pod.
struct gun_pod_work {
  int& launcher;  // FF1: which of its three missile launchers fires next (0, 1, 2)
  explicit gun_pod_work(object_main& e) : launcher(e.FF1) {}
};
// Besides: flip_x its side (index; side_sign is s), fire_counter from -20 in the first
// attack and from -60 in the second, link the body.

constexpr float LAUNCHER[3][2] = {{-148.0f, 111.0f}, {-110.0f, 165.0f}, {-59.0f, 204.0f}};

// It turns toward the player by 0.04, then is pulled toward the body's rear by a weaker 0.002.
void pod_aim(object_main& e, const object_main& body, const enemy_env& env) {
  float px = 0.0f;
  float py = 0.0f;
  carry(e, e.X, e.Y, px, py);
  e.ANGLE = turn_toward_angle(e.ANGLE, angle_to(px, py, env.player_x, env.player_y), 0.04f);
  e.ANGLE = turn_toward_angle(e.ANGLE, body.ANGLE + pi_f, 0.002f);
}

// In each 180-frame cycle, signs show on all three launchers at residues 1, 6 and 11, but only
// launcher li fires, at residue 60 + 5 x li, and the next cycle uses the next launcher in turn.
void pod_missiles(object_main& e, const enemy_env& env) {
  const int fc = e.fire_counter;
  const float s = side_sign(e);
  for (int k = 0; k < 3; ++k) {
    if (fc >= 1 && fc % 180 == 1 + 5 * k) {
      float off = 0.0f;
      float dist = 0.0f;
      mirrored_offset(s, LAUNCHER[k][0], LAUNCHER[k][1], off, dist);
      show_shot_sign(e, off, dist * e.SCALE, 60, 4.0f);
    }
  }
  gun_pod_work w(e);
  const int li = clamp_int(0, w.launcher, 2);
  if (fc % 180 == li * 5 + 60) {
    float off = 0.0f;
    float dist = 0.0f;
    mirrored_offset(s, LAUNCHER[li][0], LAUNCHER[li][1], off, dist);
    float mx = 0.0f;
    float my = 0.0f;
    muzzle_point(e, off, dist * e.SCALE, mx, my);
    float x = 0.0f;
    float y = 0.0f;
    carry(e, mx, my, x, y);
    sound(e, SE_SHOT_MISSILE);
    const int n = env.R / 30 + env.H * 2 + 1;
    // The missiles leave sideways, a further 0.4 out for each later launcher, mirrored by side;
    // launcher 1 gives pi / 2 + 0.8 from the facing.
    const float angle = e.ANGLE + (pi_f / 2.0f + static_cast<float>(li + 1) * 0.4f) * s;
    for (int i = 0; i < n; ++i) {
      fire_one(e, EB_080, x, y, angle, 6.0f, 0, 6);
    }
    w.launcher = (li + 1) % 3;
  }
}

// The period is 240 - 60 x H; from fc -60 the first shells come at fc 60, 120 frames into MODE 2,
// since negative fc never has residue 60.
void pod_shells(object_main& e, const enemy_env& env) {
  const int fc = e.fire_counter;
  const int period = 240 - env.H * 60;
  const float dist = 308.0f * e.SCALE;
  if (shot_sign_due(fc, period)) show_shot_sign(e, 0.0f, dist, 60, 6.0f);
  if (fc % period == 60) {
    sound(e, SE_SHOT_GABON);
    volley_plan v;
    carried_muzzle(e, 0.0f, dist, v.x, v.y);
    v.bullet_kind = EB_SPLIT;
    v.aim = e.ANGLE;
    v.rows = (env.R / 35) * 2 + env.H * 2 + 1;
    v.spread = 0.4f;
    v.speed = 8.0f;
    v.look = 2;
    fire_volley(e, v);
  }
}

void update_stage2_boss_pod(object_main& e, const enemy_env& env) {
  object_main* body = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage2_boss_rows);
    gun_pod_work(e).launcher = 0;
  }
  if (e.STATE == LIVE) {
    // The pod does not wait for the body's later death modes.
    if (body == nullptr || body->STATE == DEATH || is_gone(body)) {
      e.set_object_state(GRAVE);  // it goes with the body, without exploding
      return;
    }
    e.rot = e.ANGLE + pi_f / 2.0f;
    stage2_boss_fade_far(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (body->MODE >= 1) {
        start_mode(e, 1);
        e.hit_flags = 2;
        e.fire_counter = -20;
      }
    } else if (e.MODE == 1 || e.MODE == 2) {
      // Missiles while the body fights, shells once it is in its second phase.
      e.CNT += 1;
      pod_aim(e, *body, env);
      e.fire_counter += 1;
      if (e.MODE == 2) {
        pod_shells(e, env);
      } else {
        pod_missiles(e, env);
        // The pod switches to shells in the frame after the body enters its second attack,
        // restarting its counter.
        if (body->MODE >= 2) {
          start_mode(e, 2);
          e.fire_counter = -60;
        }
      }
    }
    e.PROJ = proj_of(e.Z);
    // ANGLE is set back to the body's facing after firing, so each frame's aim starts from the
    // body's facing.
    e.ANGLE = body->ANGLE;
    float a = 0.0f;
    float d = 0.0f;
    // The fixed offset (-216, -55) becomes an angle and a distance, mirrored by side and scaled by
    // SCALE.
    vector_to_polar(a, d, -216.0f, -55.0f);
    const float g = body->ANGLE - (pi_f / 2.0f + a) * side_sign(e);
    e.X = body->X + d * e.SCALE * fcos(g);
    e.Y = body->Y + d * e.SCALE * fsin(g);
    e.Z = body->Z + e.ofs_z;
  }
  if (e.STATE == DEATH) {
    if (e.MODE == 0) {
      e.PROJ = proj_of(e.Z);
      e.color_r = e.color_g = e.color_b = 1.0f;
    }
    explode_and_fire_back(e, make_explosion(120, e.PROJ * 424.0f, 1, 0, 0, 0), 2);
  }
}

// ---- tail TK_ST_02_048 ----

// Work fields of a tail segment.
struct stage2_boss_tail_work {
  int& segment;  // seg_index (FF8): 1 to 16 along the tail (seg_count, FF7: 16)
  float& wag;    // FT2: wag phase of the first segment, + 0.05 a frame
  explicit stage2_boss_tail_work(object_main& e) : segment(e.seg_index()), wag(e.FT2) {}
};
// Besides: SPEED the link length (x SCALE from the first frame; 4 once broken off), link
// the segment before (the first segment's: the body).

constexpr int TAIL_BROKEN = 99;

void update_stage2_boss_tail(object_main& e, const enemy_env& env) {
  stage2_boss_tail_work w(e);
  object_main* owner = enemy_owner(e);
  const bool first = w.segment == 1;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage2_boss_rows);
    // The link length is scaled once, at set-up.
    e.SPEED *= e.SCALE;
    w.wag = 0.0f;
  }
  if (e.STATE == LIVE) {
    if (grave_if_owner_gone(e, owner)) return;
    e.rot = e.ANGLE + pi_f / 2.0f;
    copy_owner_flash(e);
    stage2_boss_fade_far(e);
    if (e.MODE != TAIL_BROKEN) {
      if (owner->STATE == DEATH) {
        e.MODE = TAIL_BROKEN;
        e.CNT = 0;
        // On the body's death each segment flies off away from its owner at speed 4.
        e.ANGLE = angle_to(owner->X, owner->Y, e.X, e.Y);
        e.SPEED = 4.0f;
      } else {
        const float link = e.SPEED;
        float ax = 0.0f;
        float ay = 0.0f;
        if (first) {
          const object_main* body = owner;
          // The first segment hangs 230 units (unscaled) behind the body and wags by up to 0.4.
          ax = body->X + 230.0f * fcos(body->ANGLE + pi_f);
          ay = body->Y + 230.0f * fsin(body->ANGLE + pi_f);
          w.wag = wrap_angle(w.wag + 0.05f);
          e.ANGLE = body->ANGLE + fsin(w.wag) * 0.4f;
        } else {
          ax = owner->X + link * fcos(owner->ANGLE + pi_f);
          ay = owner->Y + link * fsin(owner->ANGLE + pi_f);
          // Later segments anchor one link behind their owner and keep their angle within 0.3 of
          // the owner's, so the tail bends smoothly; each then sits one more link behind its
          // anchor.
          const float a = turn_toward_angle(angle_to(e.X, e.Y, ax, ay), owner->ANGLE, 0.1f);
          e.ANGLE = owner->ANGLE + clamp_f(-0.3f, angle_diff(owner->ANGLE, a), 0.3f);
        }
        e.X = ax + link * fcos(e.ANGLE + pi_f);
        e.Y = ay + link * fsin(e.ANGLE + pi_f);
        e.Z = owner->Z + e.ofs_z;
      }
    }
    // The first segment passes 30 to spin_fall_step and every other segment passes 10.
    if (e.MODE == TAIL_BROKEN) spin_fall_step(e, first ? 30 : 10);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 0, 0, 0, 0));
}

}  // namespace

// Lets the legs read the body's step flag.
int stage2_boss_step_flag(object_main& body) { return stage2_boss_work(body).step_flag; }

void register_stage2_boss() {
  register_enemy_kind(TK_ST_02_BOSS, update_stage2_boss);
  register_enemy_kind(TK_ST_02_046, update_stage2_boss_head);
  register_enemy_kind(TK_ST_02_047, update_stage2_boss_pod);
  register_enemy_kind(TK_ST_02_048, update_stage2_boss_tail);
}
