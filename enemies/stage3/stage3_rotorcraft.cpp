// The stage-3 rotor craft: the helicopter squad on its turning ring, the rotor every rotor
// craft carries, and the gunships that rise from the ground, hang over the player while
// their weapons fire and fly away (the missile gunship, the big gunship with its gun
// shoulders, the twin-rotor hover), with their tails and the homing missile.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage3/stage3_enemies.h"
#include "objects/efx.h"
#include "play_state/hits.h"

using namespace enemy_kit;

namespace {

// Runs the stage-3 rotor craft as update functions registered by kind, each switching on STATE
// (SET, LIVE, DEATH) and, while live, on MODE phases timed by CNT. The squad leader is an undrawn
// point that steers and turns a ring; four squad ships steer to slots on that ring, then close on
// the player, fire and climb away. The three gunships share one update driven by a script row
// found by spc, and spawn their tails, shoulders and rotors as parts that read their owner's
// position and angle each frame. The missile gunship spawns homing missiles. FT1 serves the
// leader, ships and gunships as the speed limit handed to steer.
constexpr int EFX_TRAIL_PUFF = EFX_058;

// One row per kind registered below; fields left out keep enemy_row's defaults. The leader's row
// has no sheet, score or hearts, and its set-up also clears sheet and drops.
const enemy_row stage3_rotorcraft_rows[] = {
    {.spc = TK_ST_03_HELI_S_ROOT, .name = "TK_ST_03_HELI_S_ROOT", .size = 48.0f, .hit_flags = 0,
     .sheet = sheet_from::none, .hp = 500, .score = 0, .hearts = 0},
    {.spc = TK_ST_03_HELI_S, .name = "TK_ST_03_HELI_S", .proj_mode = 1, .kill_value = 1},
    {.spc = TK_ST_03_ROTER, .name = "TK_ST_03_ROTER", .proj_mode = 1,
     .explosion_sound = SE_BOMB_00},
    {.spc = TK_ST_03_HELI_M, .name = "TK_ST_03_HELI_M", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .sheet = sheet_from::stage, .sheet_row = 12, .hp = 900, .hp_ref = 900,
     .score = 5000, .hearts = 4, .coins = 4, .medals = 1, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .push = 2.0f},
    {.spc = TK_ST_03_HELI_L, .name = "TK_ST_03_HELI_L", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .sheet = sheet_from::stage, .sheet_row = 3, .hp = 1000, .hp_ref = 1000,
     .score = 7000, .hearts = 4, .coins = 4, .medals = 1, .explosion_sound = SE_BOMB_02,
     .kill_value = 5, .push = 2.0f},
    {.spc = TK_ST_03_HOVER, .name = "TK_ST_03_HOVER", .proj_mode = 1, .size = 75.0f,
     .hit_flags = 0, .sheet = sheet_from::stage, .sheet_row = 7, .hp = 700, .hp_ref = 700,
     .score = 6000, .hearts = 2, .coins = 1, .medals = 0, .explosion_sound = SE_BOMB_01,
     .kill_value = 5, .push = 2.0f},
    {.spc = TK_ST_03_HELI_M_TAIL, .name = "TK_ST_03_HELI_M_TAIL", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 1, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_03_HELI_L_TAIL, .name = "TK_ST_03_HELI_L_TAIL", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 1, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_03_HELI_L_SHOULDER, .name = "TK_ST_03_HELI_L_SHOULDER", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 1, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_03_020, .proj_mode = 1, .size = 16.0f, .hit_flags = 0,
     .sheet = sheet_from::enemy, .sheet_row = 14, .hp = 20, .hp_ref = 30, .score = 0,
     .hearts = 0, .explosion_sound = SE_BOMB_00, .push = 4.0f, .shadow = true},
};


// Work fields every steering rotor craft uses.
struct stage3_rotorcraft_craft_work {
  float& top_speed;  // FT1: the speed limit handed to the steering, eased toward a value
  // The struct only binds a reference to FT1, so it is a view rebuilt each frame and holds no
  // state of its own.
  explicit stage3_rotorcraft_craft_work(object_main& e) : top_speed(e.FT1) {}
};

// ---- rotor ----

// A rotor on `owner` at the mirrored offset (dx, dy) x scale (side 0), sheet row `row`.
void mount_rotor(object_main& owner, int row, float dx, float dy, float scale) {
  // If spawn_enemy_part gives nothing, the craft simply flies without this rotor.
  object_main* r = spawn_enemy_part(owner, &owner, TK_ST_03_ROTER, 0);
  if (r == nullptr) return;
  r->sheet_row = row;
  r->turn = 0.0f;
  // The offsets are stored unscaled; the rotor's update multiplies them by SCALE each frame, so a
  // scale-2 rotor at (0, 27) sits 54 from its owner.
  r->ofs_x = dx;
  r->ofs_y = dy;
  r->ofs_z = -0.1f;
  r->SCALE = scale;
}

void update_stage3_rotorcraft_rotor(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage3_rotorcraft_rows);
  const object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    // The rotor follows its owner with side -1 and takes its owner's depth plus ofs_z.
    fade_by_depth(e);
    if (e.MODE == 0) e.CNT += 1;
    e.rot = wrap_angle(e.rot + 0.5f);  // the blades spin
    // PROJ is refreshed every live frame so that the death burst below, sized 424 times PROJ,
    // matches the rotor's last depth.
    e.PROJ = proj_of(e.Z);
    if (owner != nullptr) {
      mirrored_point(owner->X, owner->Y, owner->ANGLE, -1.0f, e.ofs_x * e.SCALE,
                     e.ofs_y * e.SCALE, e.X, e.Y);
      e.Z = owner->Z + e.ofs_z;
    }
    // The rotor dies with its owner and goes to grave when the owner is gone; in either case the
    // DEATH branch below can run on the same frame.
    if (in_state(owner, DEATH)) e.set_object_state(DEATH);
    else if (is_gone(owner)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(2, e.PROJ * 424.0f, 0, 0, 0, 0));
}

// ---- helicopter squad ----

// Work fields of the squad's leader (never drawn, never hit).
struct leader_work {
  float& top_speed;  // FT1: its steering's speed limit
  float& spin;       // FT3: how fast the ring of ships turns
  explicit leader_work(object_main& e) : top_speed(e.FT1), spin(e.FT3) {}
};
// Its ANGLE holds the ring's turn sense (+1, -1, or 0 on the centre line); rot the ring's
// turn; the start point is ofs_x, ofs_y.

void update_squad_leader(object_main& e, const enemy_env& env) {
  leader_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_rotorcraft_rows);
    // The ID spreads leaders over depth: ID 300 gives 300 % 128 = 44, so Z is play plane + 2.044.
    e.Z = play_plane() + 2.0f + static_cast<float>(e.ID % 128) * 0.001f;
    carry_from_map(e);
    // Y is set after carry_from_map, so only the map's other coordinates survive; the squad always
    // starts at y -872.
    e.Y = -872.0f;
    set_drops(e, 0, 0);
    e.sheet = nullptr;
    // The 0.1 nudge means ofs_x of 0 feeds sign_f 0.1, so a centred leader takes the same turn
    // sense as one at positive ofs_x.
    e.ANGLE = sign_f(e.ofs_x + 0.1f);
    w.top_speed = 16.0f;
    e.SPEED = 16.0f;
    w.spin = 0.0f;
    e.turn = 0.0f;
    // The second list gives each of the four ships its own value 0..3.
    spawn_parts(e, {TK_ST_03_HELI_S, TK_ST_03_HELI_S, TK_ST_03_HELI_S, TK_ST_03_HELI_S},
                {0, 1, 2, 3});
  }
  if (e.STATE == LIVE) {
    ease(w.spin, 0.01f, 0.001f);
    // The ring turns by ANGLE times spin each frame, so ANGLE sets its sense and spin its rate.
    e.rot = wrap_angle(e.rot + e.ANGLE * w.spin);
    // away points to the side opposite the start: ofs_x 200 gives -1, so MODE 0 aims at x 192.
    const float away = sign_f(-e.ofs_x);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 16.0f, 0.1f);
      steer(e, e.ofs_x + 8.0f * away, -256.0f, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f, 32.0f, 0.9f);
      // Both are needed: the leader must be past y -296 and have spent at least 121 frames.
      if (e.Y > -296.0f && e.CNT >= 121) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 3.0f, 0.1f);
      // 128 beside the player, on the side it came from.
      steer(e, env.player_x - away * 128.0f, env.player_y, 0.05f, 2.0f, w.top_speed, 0.5f, 0.3f,
            32.0f, 0.9f);
      // After 61 frames of following the player it sets MODE and CNT directly rather than through
      // start_mode.
      if (e.CNT >= 61) {
        e.MODE = 2;
        e.CNT = 0;
      }
    } else if (e.MODE == 2) {
      e.CNT += 1;
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, e.ofs_x, -2000.0f, 0.05f, 2.0f, w.top_speed, 1.0f, 1.2f, 8.0f, 1.2f);
      // Past 616 at either edge it goes to grave; the return skips the move below.
      if (fabs_f(e.Y) > 616.0f) {
        e.set_object_state(GRAVE);
        return;
      }
    }
    e.X += e.XV;
    e.Y += e.YV;
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 0.0f, 1, 0, 0, 0));
}

// Work fields of a squad ship.
struct squad_ship_work {
  int& index;        // FF1: its place on the ring (0..3)
  float& top_speed;  // FT1: its steering's speed limit
  explicit squad_ship_work(object_main& e) : index(e.FF1), top_speed(e.FT1) {}
};

void squad_ship_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  // With R 100 and H 1 this volley has (100/30)*2 + 2 + 1 = 9 rows and 100/40 + 2 = 4 columns.
  const int interval = fire_interval(180, R, 90, H, 60);
  if (shot_sign_due(e.fire_counter, interval)) show_shot_sign(e, 0.0f, 50.0f, 60, 4.0f);
  // The sign shows on schedule, but the volley fires only while the ship is in view with a 128
  // margin.
  if (volley_due(e.fire_counter, interval, 60) && in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_SHOT_GUN);
    volley_plan v{.aim = e.ANGLE,
                  .rows = (R / 30) * 2 + H * 2 + 1,
                  .columns = R / 40 + 2,
                  .spread = 0.4f,
                  .speed = static_cast<float>(R) * 0.15f + 8.0f + hard_speed(env),
                  .delay_step = 3,
                  .look = 4};
    // The muzzle point is filled in after the plan is built, overwriting v.x and v.y.
    muzzle_point(e, 0.0f, 50.0f, v.x, v.y);
    fire_volley(e, v);
  }
}

void update_squad_ship(object_main& e, const enemy_env& env) {
  squad_ship_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_rotorcraft_rows);
    e.ANGLE = pi_f / 2.0f;
    // Indices 0..3 start the counters at -30, -38, -46 and -54.
    e.fire_counter = -30 - w.index * 8;  // the four ships never fire in step
    mount_rotor(e, 14, 0.0f, 0.0f, 1.0f);
    e.register_shadow();
  }
  const object_main* leader = enemy_owner(e);
  if (e.STATE == LIVE) {
    if (e.MODE == 0) {
      e.CNT += 1;
      // A ship can be hit only from its 60th frame on the ring.
      if (e.CNT == 60) e.hit_flags = 1;
      ease(w.top_speed, 8.0f, 0.1f);
      if (leader != nullptr) {
        // Each slot is a quarter turn apart plus the leader's ring turn: index 1 at rot 0 targets
        // (leader X, leader Y + 96).
        const float a = wrap_angle(static_cast<float>(w.index) * pi_f / 2.0f + leader->rot);
        steer(e, leader->X + 96.0f * fcos(a), leader->Y + 96.0f * fsin(a), 0.1f, 2.0f,
              w.top_speed, 0.8f, 0.7f);
      }
      e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.04f);
      // The order matters: the leader's MODE is read only after is_gone has ruled it out.
      if (is_gone(leader)) {
        // Its leader left before the attack: it breaks from the ring at its own speed.
        start_mode(e, 1);
        w.top_speed = e.SPEED;
      } else if (leader->MODE >= 1) {
        start_mode(e, 1);
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 5.0f, 0.1f);
      steer(e, env.player_x, env.player_y - 64.0f, 0.05f, 2.0f, w.top_speed, 0.7f, 0.6f);
      e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.04f);
      squad_ship_fire(e, env);
      // The attack lasts 241 frames, then the ship climbs away.
      if (e.CNT >= 241) {
        e.MODE = 2;
        e.CNT = 0;
      }
    } else if (e.MODE == 2) {
      e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.02f);
      e.XV *= 0.99f;
      // YV falls by 0.1 each frame while XV decays, so the ship curves off upward and goes to
      // grave past -616.
      e.YV -= 0.1f;
      if (e.Y < -616.0f) {
        e.set_object_state(GRAVE);
        return;
      }
    }
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    e.X += e.XV;
    e.Y += e.YV;
    push_apart_enemies(e);
    // This lower bound is checked in every mode, so a ship pushed past 488 is removed too.
    if (e.Y > 488.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.hit_r = 32.0f;
    explode_and_fire_back(e, make_explosion(120, 424.0f, 0, 0, 0, 0), 0);
  }
}

// ---- gunships ----

enum class weapon { missiles, none, ring };

// How each gunship rises, fights and leaves.
struct stage3_rotorcraft_gunship_script {
  // spc selects the row; stage3_rotorcraft_script_of matches it against the object's kind.
  int spc;
  float start_y;
  float angle;
  float scale;
  float rise_turn;   // MODE 0: turn toward 1.5 pi (or pi/2 for the hover) by this
  float late_turn;   // MODE 0 from CNT 90: turn toward pi/2 by this (0: the same as rise_turn)
  float late_y;      // MODE 0 target y from CNT 90
  float lift;        // depth target: play plane + lift + depth offset
  float aim_turn;    // MODE 1: turn toward the player by this
  float base_y;      // MODE 1
  int fight;         // MODE 1 length T
  float leave_y;     // MODE 2 target y
  // Handed to explode_and_fire_back when the gunship dies.
  int revenge;
  // Chooses which fire routine MODE 1 calls; none leaves the firing to the shoulders.
  weapon gun;
};

// The hover rises from y -1000 and leaves toward -2560; the other two start at 1000 and leave
// toward 2560.
const stage3_rotorcraft_gunship_script stage3_rotorcraft_scripts[] = {
    {TK_ST_03_HELI_M, 1000.0f, pi_f / 2.0f, 1.0f, 0.1f, 0.05f, -320.0f, 16.0f, 0.03f, -200.0f,
     240, 2560.0f, 0, weapon::missiles},
    {TK_ST_03_HELI_L, 1000.0f, 1.5f * pi_f, 1.5f, 0.1f, 0.03f, -320.0f, 32.0f, 0.005f, -260.0f,
     360, 2560.0f, 1, weapon::none},
    {TK_ST_03_HOVER, -1000.0f, pi_f / 2.0f, 1.0f, 0.1f, 0.0f, -250.0f, 16.0f, 0.01f, -200.0f, 240,
     -2560.0f, 1, weapon::ring},
};

// A linear search; a kind missing from the table gets nullptr, and the update then does nothing.
const stage3_rotorcraft_gunship_script* stage3_rotorcraft_script_of(int spc) {
  for (const stage3_rotorcraft_gunship_script& s : stage3_rotorcraft_scripts)
    if (s.spc == spc) return &s;
  return nullptr;
}

void gunship_set_up(object_main& e, const enemy_env& env,
                    const stage3_rotorcraft_gunship_script& g) {
  set_up_enemy(e, env, stage3_rotorcraft_rows);
  // A small per-ID depth offset, added again to the MODE 0 depth target so stacked gunships keep
  // apart.
  e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
  carry_from_map(e);
  e.Y = g.start_y;
  // The gunship starts 64 short of its ground depth and rises from there in MODE 0.
  e.Z = play_plane() + enemy_ground_depth(e) - 64.0f + e.ofs_z;
  e.ANGLE = g.angle;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.SCALE = g.scale;
  // The missile gunship gets a tail and one scale-2 rotor; the big one a tail and two shoulders on
  // sides 0 and 1, each shoulder mounting its own rotor; the hover two rotors 98 to either side.
  if (g.spc == TK_ST_03_HELI_M) {
    spawn_parts(e, {TK_ST_03_HELI_M_TAIL}, {0});
    mount_rotor(e, 14, 0.0f, 27.0f, 2.0f);
  } else if (g.spc == TK_ST_03_HELI_L) {
    spawn_parts(e, {TK_ST_03_HELI_L_TAIL, TK_ST_03_HELI_L_SHOULDER, TK_ST_03_HELI_L_SHOULDER},
                {0, 0, 1});
  } else {
    mount_rotor(e, 8, -98.0f, 0.0f, 1.0f);
    mount_rotor(e, 8, 98.0f, 0.0f, 1.0f);
  }
  attach_zako_gauge(e);
  e.register_shadow();
  set_off_for_start(e, stage3_rotorcraft_craft_work(e).top_speed, 8.0f);
}

void missile_volleys(object_main& e, const enemy_env& env) {
  const int R = env.R;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  // R 90 gives an interval of 60 + 120 = 180 frames.
  const int interval = (R * 2) / 3 + 120;
  float off[2] = {0.0f, 0.0f};
  float dist = 0.0f;
  mirrored_offset(1.0f, -58.0f, -50.0f, off[0], dist);
  mirrored_offset(-1.0f, -58.0f, -50.0f, off[1], dist);
  if (shot_sign_due(fc, interval)) {
    show_shot_sign(e, off[0], dist, 60, 6.0f);
    show_shot_sign(e, off[1], dist, 60, 6.0f);
  }
  const int phase = fc % interval;
  // Missiles leave between phases 61 and 59 + R/3 + 20 on every eighth frame: with R 90, phases
  // 61..109.
  if (!(phase > 60 && phase < 60 + R / 3 + 20 && fc % 8 == 1)) return;
  sound(e, SE_SHOT_MISSILE);
  // R 90 gives 90/40 + 1 = 3 missiles from each side per salvo.
  const int n = R / 40 + 1;
  for (const float g : off) {
    float x = 0.0f;
    float y = 0.0f;
    muzzle_point(e, g, dist, x, y);
    for (int i = 0; i < n; ++i) {
      object_main* m = spawn_enemy_part(e, &e, TK_ST_03_020, i);
      if (m == nullptr) continue;
      m->X = x;
      m->Y = y;
      // The missiles fan 0.05 apart around ANGLE: with n 3 at -0.05, 0 and +0.05.
      m->ANGLE = e.ANGLE + (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.05f;
      m->SPEED = 4.0f;
    }
  }
}

// The imploding ring; true on its shot frame (in view or not).
bool hover_ring(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  // The sign shows at phase 1 and the ring fires at phase 60 of each interval.
  const int interval = fire_interval(300, R, 180, H, 120);
  if (e.fire_counter % interval == 1) show_shot_sign(e, 0.0f, 10.0f, 60, 10.0f);
  if (e.fire_counter % interval != 60) return false;
  if (in_view(e, e.X, e.Y, 128.0f)) {
    sound(e, SE_SHOT_DOSYU);
    float cx = 0.0f;
    float cy = 0.0f;
    muzzle_point(e, 0.0f, 10.0f, cx, cy);
    // With R 100 and H 1: 5 + 4 + 12 = 21 spokes, each of 100/20 + 3 = 8 bullets.
    const int n = R / 20 + H * 4 + 12;
    const int m = R / 20 + 3;
    for (int i = 0; i < n; ++i) {
      const float phi = two_pi_f * static_cast<float>(i) / static_cast<float>(n) + e.ANGLE;
      for (int j = 0; j < m; ++j) {
        // Inward through the centre and out the other side.
        fire_bullet_enemy(e, EB_NORMAL, cx + 32.0f * fcos(phi), cy + 32.0f * fsin(phi),
                          phi + pi_f + static_cast<float>(j) * 0.01f,
                          static_cast<float>(j) + 8.0f + static_cast<float>(R) * 0.1f +
                              hard_speed(env),
                          3 * j, 4);
      }
    }
  }
  // True even when out of view, so an unseen hover can still leave on its shot frame.
  return true;
}

void gunship_live(object_main& e, const enemy_env& env, const stage3_rotorcraft_gunship_script& g) {
  stage3_rotorcraft_craft_work w(e);
  fade_by_depth(e);
  const float sx = station_x(e);
  if (e.MODE == 0) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    // The first 90 frames rise; from then on the late turn and late_y apply.
    const bool late = e.CNT >= 90;
    // The hover branch comes first, so its late_turn of 0 is never read.
    if (g.spc == TK_ST_03_HOVER) turn_angle_to(e, pi_f / 2.0f, g.rise_turn);
    else if (late) turn_angle_to(e, pi_f / 2.0f, g.late_turn);
    else turn_angle_to(e, 1.5f * pi_f, g.rise_turn);
    steer(e, sx, late ? g.late_y : 0.0f, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f);
    const float zt = play_plane() + g.lift + e.ofs_z;
    // The gunship becomes hittable once rise_to_hover reports the depth target reached.
    if (rise_to_hover(e, zt)) e.hit_flags = 1;
  } else if (e.MODE == 1) {
    e.CNT += 1;
    turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), g.aim_turn);
    ease(w.top_speed, 4.0f, 0.1f);
    // The target y steps between base_y and base_y + 32 every 100 frames.
    const float ty = static_cast<float>(((e.CNT / 100) % 2) * 32) + g.base_y;
    steer(e, sx, ty, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f, 128.0f, 0.9f);
    bool may_leave = true;
    if (g.gun == weapon::missiles) missile_volleys(e, env);
    if (g.gun == weapon::ring) may_leave = hover_ring(e, env);
    // The fight lasts (R/20)*60 + fight frames: R 100 gives 300 + 240 = 540 for the missile
    // gunship; the hover may leave only on a ring shot frame.
    if (may_leave && e.CNT > (env.R / 20) * 60 + g.fight) start_mode(e, 2);
  } else if (e.MODE == 2) {
    e.CNT += 1;
    turn_angle_to(e, pi_f / 2.0f, 0.01f);
    ease(w.top_speed, 16.0f, 0.1f);
    steer(e, sx, g.leave_y, 0.1f, 2.0f, w.top_speed, 0.5f, 0.3f);
    // Once it has gone to grave the return skips fly_apart.
    if (grave_beyond_reach(e)) return;
  }
  fly_apart(e);
}

void update_stage3_rotorcraft_gunship(object_main& e, const enemy_env& env) {
  const stage3_rotorcraft_gunship_script* g = stage3_rotorcraft_script_of(e.SPC);
  if (g == nullptr) return;
  if (e.STATE == SET) gunship_set_up(e, env, *g);
  if (e.STATE == LIVE) gunship_live(e, env, *g);
  // The script's revenge is passed on: 0 for the missile gunship, 1 for the others.
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 0.0f, 1, 0, 0, 4), g->revenge);
}

// ---- tails and shoulders ----

void update_stage3_rotorcraft_tail(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage3_rotorcraft_rows);
  const object_main* body = enemy_owner(e);
  // The missile gunship's tail hangs 112 behind, the big one's 139, both scaled by the tail's
  // SCALE.
  const float length = e.SPC == TK_ST_03_HELI_M_TAIL ? 112.0f : 139.0f;
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    if (e.MODE == 0) e.CNT += 1;
    if (e.MODE == 99) {
      // In MODE 99 the tail no longer follows its body and drifts off for 31 frames.
      drift_off(e, 0.1f, 31);
    } else {
      hang_on_owner(e, body, -1.0f, 0.0f, length * e.SCALE);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

void stage3_rotorcraft_shoulder_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  e.fire_counter += 1;
  float off = 0.0f;
  float dist = 0.0f;
  // The muzzle offset scales with the shoulder: at scale 1.5 it is (10.5, -96).
  mirrored_offset(side_sign(e), 7.0f * e.SCALE, -64.0f * e.SCALE, off, dist);
  if (shot_sign_due(e.fire_counter, 32)) show_shot_sign(e, off, dist, 30, 5.0f);
  if (!volley_due(e.fire_counter, 32, 30)) return;
  float sx = 0.0f;
  float sy = 0.0f;
  // The shoulder's position is carried before the view test, so a shoulder off screen skips its
  // volley.
  carry(e, e.X, e.Y, sx, sy);
  if (!in_view(e, sx, sy, 128.0f)) return;
  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, off, dist, mx, my);
  volley_plan v{.aim = e.ANGLE,
                .rows = (R / 70) * 2 + 1,
                .columns = R / 20 + 1,
                .spread = 0.6f,
                .speed = static_cast<float>(R) * 0.1f + 10.0f + hard_speed(env),
                .delay_step = 4,
                .look = 3};
  // The volley's origin is carried the same way as the view test's point.
  carry(e, mx, my, v.x, v.y);
  sound(e, SE_SHOT_DOSYU);
  fire_volley(e, v);
}

void update_stage3_rotorcraft_shoulder(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_rotorcraft_rows);
    // Each shoulder mounts its own rotor at (4, 23), scale 2.
    mount_rotor(e, 14, 4.0f, 23.0f, 2.0f);
  }
  const object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    mounted_gun_frame(e, body, [&] { stage3_rotorcraft_shoulder_fire(e, env); });
    // The shoulder rides at (-111, 22) times its SCALE, mirrored by its side.
    ride_mirrored(e, body, -111.0f * e.SCALE, 22.0f * e.SCALE, e.ofs_z);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

// ---- homing missile ----

void missile_move(object_main& e, float limit) {
  // low is the floor: play plane + 1 plus the missile's depth offset.
  const float low = play_plane() + 1.0f + e.ofs_z;
  e.XV = fcos(e.ANGLE) * e.SPEED;
  e.YV = fsin(e.ANGLE) * e.SPEED;
  // Depth closes on the floor by at most limit per frame: 40 above it with limit 8 moves 8.
  e.ZV = clamp_f(-limit, low - e.Z, limit);
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  // The clamp keeps the missile between the floor and 10000 above the play plane.
  e.Z = clamp_f(low, e.Z, play_plane() + 10000.0f);
}

void update_stage3_rotorcraft_missile(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    e.anim_frame = 0;
    e.SCALE = 1.0f;
    e.rot = e.ANGLE + pi_f / 2.0f;
    e.main_f1 = 0.0f;  // shooting it scores nothing
    set_up_enemy(e, env, stage3_rotorcraft_rows);
    ride_contact_bullet(e);
  }
  if (e.STATE == LIVE) {
    missile_look(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      // The launch phase gains 0.03 speed per frame, held between 1 and 10, for 21 frames.
      e.SPEED = clamp_f(1.0f, e.SPEED + 0.03f, 10.0f);
      missile_move(e, 8.0f);
      if (e.CNT >= 21) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      // Once homing it gains 0.4 per frame up to 16 and drops a trail puff every other frame.
      e.SPEED = clamp_f(1.0f, e.SPEED + 0.4f, 16.0f);
      if (e.CNT % 2 == 0) trail_puff(e, EFX_TRAIL_PUFF, wrap_angle(e.ANGLE + pi_f));
      // It turns toward the player only on even frames while CNT is below 120, by at most 0.1 each
      // time.
      if (e.CNT < 120 && e.CNT % 2 == 0)
        e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.1f);
      missile_move(e, 32.0f);
    }
    // Missiles leave for the grave once out of view past a 552 margin.
    grave_out_of_view(e, 552.0f);
  }
  if (e.STATE == DEATH) burst_missile(e, 1);
}

}  // namespace

// The three gunships share one update and both tails another; each picks its behaviour by spc.
void register_stage3_rotorcraft() {
  register_enemy_kind(TK_ST_03_HELI_S_ROOT, update_squad_leader);
  register_enemy_kind(TK_ST_03_HELI_S, update_squad_ship);
  register_enemy_kind(TK_ST_03_ROTER, update_stage3_rotorcraft_rotor);
  register_enemy_kind(TK_ST_03_HELI_M, update_stage3_rotorcraft_gunship);
  register_enemy_kind(TK_ST_03_HELI_L, update_stage3_rotorcraft_gunship);
  register_enemy_kind(TK_ST_03_HOVER, update_stage3_rotorcraft_gunship);
  register_enemy_kind(TK_ST_03_HELI_M_TAIL, update_stage3_rotorcraft_tail);
  register_enemy_kind(TK_ST_03_HELI_L_TAIL, update_stage3_rotorcraft_tail);
  register_enemy_kind(TK_ST_03_HELI_L_SHOULDER, update_stage3_rotorcraft_shoulder);
  register_enemy_kind(TK_ST_03_020, update_stage3_rotorcraft_missile);
}
