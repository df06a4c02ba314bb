// The stage-3 big and thin craft. The big one rises out of the ground to hover well behind
// the play plane with two wings and two guns (each wing two more guns); a body or wing can
// be hurt only once both of its own guns are down. The thin one sweeps in from the side at
// the play plane, sways before the player and leaves downward; its two arms fire fans.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/stage3/stage3_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Each row holds the defaults for one kind registered at the end of this file. The big craft's row
// gives hit_flags 0, the value guns_down_rule waits for before it raises the body to 2 once both
// of its guns are down.
const enemy_row stage3_craft_rows[] = {
    {.spc = TK_ST_03_BIG, .name = "TK_ST_03_BIG", .proj_mode = 1, .size = 64.0f, .hit_flags = 0,
     .sheet = sheet_from::stage, .sheet_row = 0, .hp = 1200, .hp_ref = 1200, .score = 10000,
     .hearts = 4, .coins = 4, .medals = 1, .explosion_sound = SE_BOMB_02, .kill_value = 10,
     .push = 1.0f},
    {.spc = TK_ST_03_BIG_WING, .name = "TK_ST_03_BIG_WING", .proj_mode = 1,
     .explosion_sound = SE_BOMB_01, .kill_value = 5, .gauge = gauge_from::zako, .shadow = true},
    {.spc = TK_ST_03_BIG_GUN, .name = "TK_ST_03_BIG_GUN", .proj_mode = 1, .hit_flags = 2,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .gauge = gauge_from::zako},
    {.spc = TK_ST_03_THIN, .name = "TK_ST_03_THIN", .proj_mode = 1, .size = 64.0f,
     .hit_flags = 1, .sheet = sheet_from::stage, .sheet_row = 10, .hp = 500, .hp_ref = 500,
     .score = 5000, .hearts = 2, .coins = 1, .explosion_sound = SE_BOMB_00, .kill_value = 10,
     .push = 4.0f},
    {.spc = TK_ST_03_THIN_ARM, .name = "TK_ST_03_THIN_ARM", .proj_mode = 1,
     .explosion_sound = SE_BOMB_00, .kill_value = 1, .shadow = true},
};

// Alpha follows depth from -500 to twice the enemy's ground depth; the big craft and its wings use
// it.
void fade_deep(object_main& e) { depth_fade_alpha(e, -500.0f, enemy_ground_depth(e) * 2.0f); }

// Work fields of the big craft and its wings. Part list (plist1): its own two guns in
// entries 0 and 1 (the body's wings follow in 2 and 3).
struct armoured_work {
  int& guns_down;    // FF2: bit 0 and bit 1 set once that gun is in DEATH
  float& top_speed;  // FT1: the body's steering speed limit
  explicit armoured_work(object_main& e) : guns_down(e.FF2), top_speed(e.FT1) {}
};

// A gun with an attach offset, kept in entry `slot` of the parent's part list.
void mount_gun(object_main& parent, int index, size_t slot, float dx, float dy) {
  // If the pool gives no gun, the slot keeps its null entry and guns_down_rule can never set that
  // gun's bit.
  object_main* g = spawn_enemy_part(parent, &parent, TK_ST_03_BIG_GUN, index);
  if (g == nullptr) return;
  g->ofs_x = dx;
  g->ofs_y = dy;
  // The caller must have sized the part list past `slot` first; both callers assign four entries
  // before mounting.
  parent.next_parts()[slot] = work_value(static_cast<object_chr*>(g));
}

// Its own two guns down: it can be hit. A gun the pool could not give counts as never down.
void guns_down_rule(object_main& e) {
  armoured_work w(e);
  // Bounded by the list size as well as 2, so a short part list only checks the guns it has.
  for (size_t k = 0; k < 2 && k < e.next_parts().size(); ++k) {
    const object_main* g = e.next_parts()[k].main();
    // The bit is sticky: once a gun has been seen in DEATH the bit stays set after the gun moves
    // on to GRAVE, where in_state no longer matches.
    if ((w.guns_down & (1 << k)) == 0 && in_state(g, DEATH)) w.guns_down |= 1 << k;
  }
  // It only raises hit_flags from 0, so a value set elsewhere is left alone; 3 means both bits, so
  // both guns are down.
  if (w.guns_down == 3 && e.hit_flags == 0) e.hit_flags = 2;
}

// ---- big craft ----

void stage3_craft_big_set_up(object_main& e, const enemy_env& env) {
  armoured_work w(e);
  set_up_enemy(e, env, stage3_craft_rows);
  // ID % 128 * 0.001 spreads craft over 0 to 0.127 in depth, so two of them rarely share one
  // depth. For example, ID 300 gives 44 and 0.044.
  e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
  carry_from_map(e);
  e.Y = 1000.0f;
  e.Z = play_plane() + enemy_ground_depth(e) - 64.0f + e.ofs_z;
  e.ANGLE = 1.5f * pi_f;
  e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
  e.SCALE = 2.0f;
  // Slots 0 and 1 take the guns and 2 and 3 the wings. They must exist before mount_gun writes
  // into them.
  e.next_parts().assign(4, work_value(nullptr));
  for (int i = 0; i < 2; ++i) {
    if (object_main* wing = spawn_enemy_part(e, &e, TK_ST_03_BIG_WING, i))
      e.next_parts()[size_t(2 + i)] = work_value(static_cast<object_chr*>(wing));
  }
  mount_gun(e, 0, 0, 0.0f, -21.0f);
  mount_gun(e, 1, 1, 0.0f, 27.0f);
  attach_zako_gauge(e);
  e.register_shadow();
  set_off_for_start(e, w.top_speed, 8.0f);
  // Cleared after the parts are spawned, so the first guns_down_rule starts with neither gun
  // counted.
  w.guns_down = 0;
  // Runs after SCALE is set to 2, so the hit radius doubles.
  e.hit_r = e.hit_r * e.SCALE;
}

void stage3_craft_big_ring(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  // H 0 gives 240 and H 1 gives 120. H 2 would give 0, so the clamp makes it 61, which keeps the
  // sign at phase 1 and the shot at phase 60 inside one cycle.
  const int interval = clamp_int(61, 240 - H * 120, 65535);
  // At SCALE 2 the muzzle lies 208 ahead along the facing.
  const float reach = e.SCALE * 104.0f;
  if (e.fire_counter % interval == 1) show_shot_sign(e, 0.0f, reach, 60, 10.0f);
  if (e.fire_counter % interval != 60) return;
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  // A craft outside the view, with a 128 margin, shows the sign but skips the shot.
  if (!in_view(e, sx, sy, 128.0f)) return;
  float mx = 0.0f;
  float my = 0.0f;
  carry(e, e.X + reach * fcos(e.ANGLE), e.Y + reach * fsin(e.ANGLE), mx, my);
  sound(e, SE_SHOT_DOSIN);
  // There are n directions around the ring and m bullets per direction. With R 60 and H 1, n is 2
  // + 6 + 12 = 20 and m is 3.
  const int n = R / 30 + H * 6 + 12;
  const int m = R / 30 + 1;
  for (int i = 0; i < n; ++i) {
    // Offsetting by ANGLE turns the ring with the craft's facing.
    const float phi = two_pi_f * static_cast<float>(i) / static_cast<float>(n) + e.ANGLE;
    for (int j = 0; j < m; ++j) {
      // Inward through the muzzle.
      fire_bullet_enemy(e, EB_NORMAL, mx + 32.0f * fcos(phi), my + 32.0f * fsin(phi), phi + pi_f,
                        static_cast<float>(R) * 0.1f + 10.0f + hard_speed(env), 3 * j, 7);
    }
  }
}

void big_live(object_main& e, const enemy_env& env) {
  armoured_work w(e);
  fade_deep(e);
  guns_down_rule(e);
  if (e.MODE == 0) {
    e.CNT += 1;
    // While it rises, the speed limit eases toward 10.
    ease(w.top_speed, 10.0f, 0.1f);
    // p flips every 30 frames, so the target sways 64 either side of ofs_x. From frame 90 the
    // target height moves from 0 to -100.
    const float p = (e.CNT / 30) % 2 == 0 ? -1.0f : 1.0f;
    steer(e, e.ofs_x + 64.0f * p, e.CNT >= 90 ? -100.0f : 0.0f, 0.02f, 1.0f, w.top_speed, 0.3f,
          0.2f);
    const float zt = play_plane() + 256.0f + e.ofs_z;  // it stays 256 behind the play plane
    rise_to_hover(e, zt);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    ease(w.top_speed, 4.0f, 0.1f);
    // In the firing mode the sway narrows to 16 and flips every 90 frames.
    const float p = (e.CNT / 90) % 2 == 0 ? -1.0f : 1.0f;
    // The target height alternates between -160 and -144 every 50 frames.
    const float ty = static_cast<float>(((e.CNT / 50) % 2) * 16) - 160.0f;
    steer(e, e.ofs_x + 16.0f * p, ty, 0.05f, 1.0f, w.top_speed, 0.9f, 0.1f, 64.0f, 1.1f);
    stage3_craft_big_ring(e, env);
    // The firing time grows with rank. R 40 gives 2 * 60 + 600 = 720 frames before it leaves.
    if (e.CNT > (env.R / 20) * 60 + 600) start_mode(e, 2);
  } else if (e.MODE == 2) {
    e.CNT += 1;
    ease(w.top_speed, 16.0f, 0.1f);
    e.ZV = 3.0f;
    // The depth is stepped here by 3 a frame, alongside setting ZV.
    e.Z += 3.0f;  // it recedes into the depth
    steer(e, station_x(e), 2560.0f, 0.02f, 2.0f, w.top_speed, 0.5f, 0.3f);
    // Once it is graved beyond reach it returns at once and skips fly_apart.
    if (grave_beyond_reach(e)) return;
  }
  fly_apart(e);
}

void update_big(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) stage3_craft_big_set_up(e, env);
  if (e.STATE == LIVE) big_live(e, env);
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(180, 0.0f, 1, 0, 8, 8), 2);
}

void update_big_wing(object_main& e, const enemy_env& env) {
  armoured_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_craft_rows);
    // Four slots like the body, though only 0 and 1 are filled; guns_down_rule reads just those
    // two.
    e.next_parts().assign(4, work_value(nullptr));
    mount_gun(e, 0, 0, 15.0f, -16.0f);
    mount_gun(e, 1, 1, -34.0f, -16.0f);
    e.hit_r = e.hit_r * e.SCALE;
  }
  const object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    fade_deep(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    guns_down_rule(e);
    if (e.MODE == 0) {
      start_with_owner(e, body);
    } else if (e.MODE == 1) {
      e.CNT += 1;
    }
    if (e.MODE == 99) {
      // In mode 99 it drifts instead of hanging on the body.
      drift_off(e, 0.1f, 31);
    } else {
      // The sideways offset is mirrored by the wing's side and scaled with SCALE, so it sits -154
      // * SCALE from the body.
      hang_on_owner(e, body, side_sign(e), -154.0f * e.SCALE, 32.0f * e.SCALE);
    }
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(180, 424.0f, 1, 0, 0, 0), 1);
}

void big_gun_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  const int interval = fire_interval(160, R, 90, H, 120);
  // As with the other guns, the sign shows first and the volley follows 60 frames later in the
  // same cycle.
  if (shot_sign_due(e.fire_counter, interval)) show_shot_sign(e, 0.0f, 0.0f, 60, 4.0f);
  if (!volley_due(e.fire_counter, interval, 60)) return;
  volley_plan v{.aim = angle_to(e.X, e.Y, env.player_x, env.player_y),
                .rows = (R / 40) * 2 + H * 2 + 1,
                .columns = R / 40 + 1,
                .spread = 0.4f,
                .speed = static_cast<float>(R) * 0.1f + 10.0f + hard_speed(env),
                .delay_step = 2,
                .look = 4};
  // When volley_from_carried_place returns false, the volley is dropped for this cycle.
  if (!volley_from_carried_place(e, v, 128.0f, SE_SHOT_DON)) return;
  fire_volley(e, v);
}

void update_big_gun(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_craft_rows);
    e.hit_r = e.hit_r * e.SCALE;
  }
  const object_main* parent = enemy_owner(e);
  if (e.STATE == LIVE) {
    fade_by_depth(e);
    e.rot = e.ANGLE + pi_f / 2.0f;
    mounted_gun_frame(e, parent, [&] { big_gun_fire(e, env); });
    // The attach offsets from mount_gun are scaled by the gun's own SCALE.
    ride_mirrored(e, parent, e.ofs_x * e.SCALE, e.ofs_y * e.SCALE, e.ofs_z);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(60, 424.0f, 1, 0, 0, 0), 0);
}

// ---- thin craft ----

// Work fields of the thin craft.
struct thin_work {
  float& top_speed;  // FT1: its steering speed limit
  explicit thin_work(object_main& e) : top_speed(e.FT1) {}
};

void update_thin(object_main& e, const enemy_env& env) {
  thin_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_craft_rows);
    e.ofs_z = static_cast<float>(e.ID % 128) * 0.001f;
    carry_from_map(e);
    // The view width comes from the parent play if there is one; otherwise it falls back to 384.
    const float half = e.parent != nullptr ? e.parent->view_width : 384.0f;
    // For example, ofs_x 100 with half 384 puts it at X -640.
    e.X = (half + 256.0f) * sign_f(-e.ofs_x);  // just outside the side opposite its start
    e.Y = 200.0f;
    e.Z = play_plane() + 17.0f + e.ofs_z;
    e.ANGLE = pi_f / 2.0f;
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    spawn_parts(e, {TK_ST_03_THIN_ARM, TK_ST_03_THIN_ARM}, {0, 1});
    attach_zako_gauge(e);
    e.register_shadow();
    // It starts faster at higher rank: R 50 gives 25.
    set_off_for_start(e, w.top_speed, static_cast<float>(env.R) * 0.1f + 20.0f);
  }
  if (e.STATE == LIVE) {
    const float sx = station_x(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, static_cast<float>(env.R) * 0.1f + 8.0f, 0.2f);
      const float p = (e.CNT / 30) % 2 == 0 ? -1.0f : 1.0f;
      const float tx = e.ofs_x + 64.0f * p;
      steer(e, tx, -200.0f, 0.3f, 4.0f, w.top_speed, 0.9f, 0.8f);
      // It only settles after 61 frames and within 64 of both target coordinates. The Y test
      // measures distance from -200.
      if (e.CNT >= 61 && fabs_f(e.X - tx) < 64.0f && fabs_f(e.Y + 200.0f) < 64.0f) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.01f);
      ease(w.top_speed, 6.0f, 0.1f);
      // It bobs between -250 and -218, switching every 100 frames.
      const float ty = static_cast<float>(((e.CNT / 100) % 2) * 32) - 250.0f;
      steer(e, sx, ty, 0.05f, 2.0f, w.top_speed, 0.9f, 0.8f);
      if (e.CNT > (env.R / 20) * 60 + 600) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      // On leaving, the speed limit eases up to 24 while it heads for Y 2560.
      ease(w.top_speed, 24.0f, 0.1f);
      steer(e, sx, 2560.0f, 0.02f, 2.0f, w.top_speed, 0.9f, 0.8f);
      if (grave_beyond_reach(e)) return;
    }
    fly_apart(e);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 0.0f, 1, 0, 4, 4), 0);
}

void thin_arm_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  e.fire_counter += 1;
  // The same muzzle on both arms (not mirrored).
  float a = 0.0f;
  float d = 0.0f;
  // The muzzle's fixed offset (-11, 20) as angle and distance. The sign and the muzzle point use
  // it a quarter turn on.
  vector_to_polar(a, d, -11.0f, 20.0f);
  const float off = pi_f / 2.0f + a;
  if (shot_sign_due(e.fire_counter, 240)) show_shot_sign(e, off, d, 60, 6.0f);
  // The period is a fixed 240 frames at every rank; only the volley's size and speed follow R.
  if (!volley_due(e.fire_counter, 240, 60) || !in_view(e, e.X, e.Y, 128.0f)) return;
  sound(e, SE_SHOT_DON);
  volley_plan v{.aim = e.ANGLE,
                .rows = (R / 80) * 2 + 1,
                .columns = R / 30 + 4,
                .spread = 0.4f,
                .speed = static_cast<float>(R) * 0.1f + 12.0f + hard_speed(env),
                .delay_step = 3,
                .look = 4};
  muzzle_point(e, off, d, v.x, v.y);
  fire_volley(e, v);
}

void update_thin_arm(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) set_up_enemy(e, env, stage3_craft_rows);
  const object_main* body = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    mounted_gun_frame(e, body, [&] { thin_arm_fire(e, env); });
    // Each arm hangs 57 * SCALE to its side of the body, 0.1 deeper.
    ride_mirrored(e, body, -57.0f * e.SCALE, -2.0f * e.SCALE, 0.1f);
  }
  // Unlike the other parts here, an arm's wreck fires nothing back.
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, 424.0f, 1, 0, 0, 0));
}

}  // namespace

// Each kind's update runs from its spc through this table.
void register_stage3_craft() {
  register_enemy_kind(TK_ST_03_BIG, update_big);
  register_enemy_kind(TK_ST_03_BIG_WING, update_big_wing);
  register_enemy_kind(TK_ST_03_BIG_GUN, update_big_gun);
  register_enemy_kind(TK_ST_03_THIN, update_thin);
  register_enemy_kind(TK_ST_03_THIN_ARM, update_thin_arm);
}
