// The boss arena's fixtures and necks (the stage-3 boss phase; the same kinds stand in
// stage 4): gates that slide shut and open again when the fight is won, watch towers
// topped by a turret, floor hatches, and the rising necks whose heads are the boss.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage3/stage3_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int ARENA_SHEET = 6;
constexpr int NECK_BULLET_LIFE = 480;  // the stage scene's sheet entry of the arena's pieces

const enemy_row stage3_arena_rows[] = {
    {.spc = TK_ST_04_099, .proj_mode = 1, .size = 32.0f, .hit_flags = 5, .hp = 500000,
     .score = 0, .hearts = 0, .explosion_sound = SE_BOMB_00, .push = 0.0f},
    {.spc = TK_ST_04_BOSS_WATCH, .name = "TK_ST_04_BOSS_WATCH", .proj_mode = 1, .size = 64.0f,
     .hit_flags = 0, .debris = 2, .hp = 1000000, .push = 0.0f, .shadow = true},
    {.spc = TK_ST_04_103, .proj_mode = 2, .explosion_sound = SE_BOMB_00, .kill_value = 1,
     .gauge = gauge_from::zako},
    {.spc = TK_ST_04_TURRET_FLOOR, .name = "TK_ST_04_TURRET_FLOOR", .proj_mode = 2,
     .size = 30.0f, .hit_flags = 0, .debris = 1, .hp = 800, .hp_per_r = 20, .hp_ref = 800,
     .score = 5000, .hearts = 1, .coins = 1, .explosion_sound = SE_BOMB_00, .kill_value = 1},
};

// The neck's three set-ups share one kind: the root, the links and the head.
const enemy_row neck_root_row{.spc = TK_ST_04_100, .proj_mode = 1, .size = 64.0f, .hit_flags = 0,
                              .hp = 1000000, .score = 0, .hearts = 0,
                              .explosion_sound = SE_BOMB_00, .push = 0.0f};
const enemy_row neck_link_row{.spc = TK_ST_04_100, .proj_mode = 1, .explosion_sound = SE_BOMB_02,
                              .shadow = true};
const enemy_row neck_head_row{.spc = TK_ST_04_100, .proj_mode = 1, .size = 100.0f,
                              .hit_flags = 5, .hp = 5000, .hp_per_r = 50, .hp_per_h = 4000,
                              .hp_ref = 5000, .score = 30000, .hearts = 8, .coins = 8,
                              .medals = 2, .boxes = 1, .explosion_sound = SE_BOMB_02,
                              .gauge = gauge_from::zako, .shadow = true};

object_scene* stage_of(const object_main& e) { return enemy_stage(e); }
// The stage script's clear sequence has started (its clear counter is 1 or more).
bool clearing(const object_main& e) {
  const object_scene* s = stage_of(e);
  return s != nullptr && s->FF4 >= 1;
}
bool stage_ending(const object_main& e) {
  const object_scene* s = stage_of(e);
  return s != nullptr && s->MODE == 99;
}
object_main* first_part(object_main& e) {
  return e.next_parts().empty() ? nullptr : e.next_parts()[0].main();
}
void fade_fixture(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 1.5f); }
void fade_gunner(object_main& e) { depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f); }

// ---- gate ----

// Work fields of a gate block.
struct gate_work {
  float& target_x;  // FT2: the sideways offset it slides back out to
  int& delay;       // FF2: frames counted while it lies lower than Y -616
  explicit gate_work(object_main& e) : target_x(e.FT2), delay(e.FF2) {}
};
// Its start point x (ofs_x) is its current sideways offset from the carrier; the side is
// flip_x, the chain length and index seg_count() and seg_index().

void gate_sparks(object_main& e, float s) {
  game_main* play = e.parent;
  if (play == nullptr) return;
  for (int k = 0; k < 8; ++k) {
    const float t = static_cast<float>(rnd::rand() % 10) * 0.1f;
    for (int i = 0; i < 4; ++i) {
      object_main* o = play->create_main(EFX, EFX_SPARK);
      if (o == nullptr) continue;
      o->ANGLE = two_pi_f * static_cast<float>(i) / 4.0f + t;
      o->SPEED = static_cast<float>(rnd::rand() % 100) * 0.1f + 2.0f;
      o->X = e.X - s * 128.0f;
      o->Y = e.Y;
      o->SCALE = 1.0f;
      o->Z = e.Z - 0.3f + 32.0f * static_cast<float>(k);
      o->anim_frame = rnd::rand() % 4;
      o->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
    }
  }
}

void gate_root(object_main& e) {
  gate_work w(e);
  const object_chr* carrier = enemy_carrier(e);
  const float s = side_sign(e);
  if (carrier != nullptr) {
    e.X = carrier->X + e.ofs_x;
    e.Y = carrier->Y + e.ofs_y;
  }
  if (e.MODE == 0) {
    e.CNT += 1;
    if (e.Y > -616.0f) w.delay += 1;
    if (w.delay >= 61) {
      w.delay = 0;
      start_mode(e, 1);
    }
  } else if (e.MODE == 1) {
    e.ofs_x += clamp_f(-4.0f, 0.0f - e.ofs_x, 4.0f);
    if (fabs_f(e.ofs_x) < 128.0f) {
      e.ofs_x = s * 128.0f;
      start_mode(e, 2);
      if (e.parent != nullptr && e.parent->camera.built()) camera_shake(&e.parent->cam(), 8.0f, 1.0f, 20);
      gate_sparks(e, s);
    }
  } else if (e.MODE == 2) {
    e.CNT += 1;
    if (clearing(e)) start_mode(e, 3);
  } else if (e.MODE == 3) {
    e.CNT += 1;
    if (e.CNT >= 61) e.ofs_x += clamp_f(-1.0f, w.target_x - e.ofs_x, 1.0f);
  }
}

// A stacked member above the root stands on the member below it (its owner), ofs_z off it in
// depth. True for such a member; the root places itself.
bool stand_on_lower(object_main& e) {
  if (e.seg_index() < 1) return false;
  if (const object_main* owner = enemy_owner(e)) {
    e.X = owner->X;
    e.Y = owner->Y;
    e.Z = owner->Z + e.ofs_z;
  }
  return true;
}

void update_gate(object_main& e, const enemy_env& env) {
  gate_work w(e);
  if (e.STATE == SET) {
    const bool root = e.seg_index() == 0;
    set_up_enemy(e, env, stage3_arena_rows);
    e.sheet = enemy_stage_sheet(e, ARENA_SHEET);
    e.sheet_row = 4;
    e.flip_x = root ? e.aux13 % 2 : (enemy_owner(e) != nullptr ? enemy_owner(e)->flip_x : 0);
    e.ofs_x = side_sign(e) * 380.0f;
    w.target_x = e.ofs_x;
    if (root) {
      e.seg_count() = 8;
      e.Z = play_plane() - 128.0f - 0.3f;
      spawn_enemy_part(e, &e, TK_ST_04_099, 0);
      e.anim_frame = e.flip_x * 2;
    }
  }
  if (e.STATE == LIVE) {
    fade_fixture(e);
    if (!stand_on_lower(e)) gate_root(e);
    if (stage_ending(e)) e.set_object_state(DEATH);
  }
  // Shots cannot break it: it goes without an explosion.
  if (e.STATE == DEATH) e.set_object_state(GRAVE);
}

// ---- watch tower and its turret ----

// A block's child (plist1 entry 0) is the block above it, or the turret on the top block.
// Chain length and index: seg_count(), seg_index().

void update_watch(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_arena_rows);
    e.sheet = enemy_stage_sheet(e, ARENA_SHEET);
    if (e.seg_index() == 0) {
      e.seg_count() = 6;
      e.sheet_row = 5;
      e.Z = play_plane() + enemy_ground_depth(e) - 2.0f;
      if (e.aux13 == 255) e.aux13 = 4;
      e.next_parts().assign(1, work_value(nullptr));
      if (object_main* b = spawn_enemy_part(e, &e, TK_ST_04_BOSS_WATCH, 0))
        e.next_parts()[0] = work_value(static_cast<object_chr*>(b));
    }
    if (e.seg_index() == e.seg_count()) {
      e.anim_frame = 1;
      e.next_parts().assign(1, work_value(nullptr));
      if (object_main* t = spawn_enemy_part(e, &e, TK_ST_04_103, 0))
        e.next_parts()[0] = work_value(static_cast<object_chr*>(t));
    }
  }
  if (e.STATE == LIVE) {
    e.CNT += 1;
    e.rot = e.ANGLE + pi_f / 2.0f;
    fade_fixture(e);
    if (!stand_on_lower(e) && e.parent != nullptr) e.Y += e.parent->scroll_speed;
    if (e.MODE == 99) {
      // Counted once a frame: each block falls 21 frames after the one above it.
      if (e.CNT >= 21) e.set_object_state(DEATH);
    } else if (in_state(first_part(e), DEATH)) {
      // The collapse runs down the column from the top.
      start_mode(e, 99);
    }
    if (e.STATE == LIVE && carrier_dead(e)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(20, e.PROJ * 488.0f, 0, 0, 0, 0));
}

void stage3_arena_turret_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  const int H = env.H;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int interval = 240 - (150 * R) / 100;
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  const int phase = fc % interval;
  if (!(phase >= 50 && phase <= 92))
    turn_angle_to(e, angle_to(sx, sy, env.player_x, env.player_y), 0.02f);
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, e.PROJ * 48.0f, 60, 4.0f);
  if (volley_due(fc, interval, 60) && in_view(e, sx, sy, 64.0f)) {
    volley_plan v;
    carry(e, e.X + e.PROJ * 48.0f * fcos(e.ANGLE), e.Y + e.PROJ * 48.0f * fsin(e.ANGLE), v.x,
          v.y);
    sound(e, SE_SHOT_DOSYU);
    v.aim = e.ANGLE;
    v.rows = (R / 65) * 2 + H * 2 + 1;
    v.spread = 0.4f;
    v.columns = R / 40 + 1;
    v.speed = static_cast<float>(R) * 0.15f + 8.0f + hard_speed(env);
    v.delay_step = R / 40 + 2;
    v.look = 4;
    fire_volley(e, v);
  }
}

void update_stage3_arena_turret(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_arena_rows);
    e.SPEED = 0.0f;
    e.hit_flags = 6;  // shielded while it wakes
    e.ANGLE = pi_f / 2.0f;
  }
  const object_main* owner = enemy_owner(e);
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    fade_gunner(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT >= 181) {
        start_mode(e, 1);
        e.SPEED = 4.0f;
        e.hit_flags = 2;
        e.fire_counter = -20;
      }
    } else if (e.MODE == 1) {
      e.CNT += 1;
      stage3_arena_turret_fire(e, env);
    }
    e.PROJ = proj_of(e.Z);
    if (owner != nullptr) {
      // It circles the top of the tower as it turns.
      e.X = owner->X + 28.0f * fcos(e.ANGLE);
      e.Y = owner->Y + 28.0f * fsin(e.ANGLE);
      e.Z = owner->Z + e.ofs_z;
    }
    if (clearing(e)) e.set_object_state(DEATH);
    else if (owner == nullptr || owner->STATE == DEATH || owner->STATE == GRAVE)
      e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    explode_and_fire_back(e, make_explosion(20, e.PROJ * 424.0f, 1, 0, 0, 0), 2);
  }
}

// ---- floor hatch ----

// Work fields of the hatch.
struct stage3_arena_hatch_work {
  int& cell_timer;  // FF2: frames since the last step of its opening or closing
  explicit stage3_arena_hatch_work(object_main& e) : cell_timer(e.FF2) {}
};

// One frame of the hatch's cells turning: every `period` frames one cell on by `step` (1
// opening, -1 closing). True when it has passed its last cell (7 open, 0 shut), where it
// stays.
bool turn_hatch_cells(object_main& e, stage3_arena_hatch_work& w, int period, int step) {
  w.cell_timer += 1;
  if (w.cell_timer < period) return false;
  w.cell_timer = 0;
  e.anim_frame += step;
  if (step > 0 ? e.anim_frame < 8 : e.anim_frame >= 0) return false;
  e.anim_frame = step > 0 ? 7 : 0;
  return true;
}

void stage3_arena_hatch_fire(object_main& e, const enemy_env& env) {
  const int R = env.R;
  e.fire_counter += 1;
  const int fc = e.fire_counter % 3600;
  if (fc == 1) show_shot_sign(e, 0.0f, 0.0f, 30, 8.0f);
  float sx = 0.0f;
  float sy = 0.0f;
  carry(e, e.X, e.Y, sx, sy);
  if (fc == 30 && in_view(e, sx, sy, 64.0f)) {
    sound(e, SE_SHOT_DON);
    volley_plan v;
    v.x = sx;
    v.y = sy;
    v.aim = angle_to(sx, sy, env.player_x, env.player_y);
    v.columns = R / 30 + 2;
    v.speed = static_cast<float>(R) * 0.1f + 6.0f + hard_speed(env);
    v.delay_step = 4;
    v.look = 6;
    fire_volley(e, v);
  }
}

void update_stage3_arena_hatch(object_main& e, const enemy_env& env) {
  stage3_arena_hatch_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage3_arena_rows);
    e.sheet = enemy_stage_sheet(e, ARENA_SHEET);
    e.sheet_row = 3;
    e.Z = carrier_z(e) + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    e.ANGLE = pi_f / 2.0f;
    e.rot = pi_f;
    e.bright = 0.8f;
    attach_zako_gauge(e);
    // The upper four bits of the placement delay its first opening by up to 480 frames.
    e.CNT = (e.aux13 / 16) * 60 - 480;
  }
  if (e.STATE == LIVE) {
    fade_gunner(e);
    e.Z = carrier_z(e) + e.ofs_z;
    e.PROJ = proj_of(e.Z);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT >= 181) start_mode(e, 1);
    } else if (e.MODE == 1) {
      if (turn_hatch_cells(e, w, 7, 1)) {
        start_mode(e, 2);
        e.hit_flags = 2;
      }
    } else if (e.MODE == 2) {
      e.CNT += 1;
      stage3_arena_hatch_fire(e, env);
      if (e.CNT >= 121) {
        e.CNT = 0;
        e.fire_counter = 0;
        e.MODE = 3;
        e.hit_flags = 0;
      }
    } else if (e.MODE == 3) {
      if (turn_hatch_cells(e, w, 5, -1)) start_mode(e, 0);
    }
    e.YV = carrier_yv(e);
    e.Y += e.YV;
    if (clearing(e)) e.set_object_state(DEATH);
    else if (carrier_dead(e)) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) {
    e.anim_frame = 8;
    e.Z = carrier_z(e) + e.ofs_z + 0.5f;
    e.PROJ = proj_of(e.Z);
    e.color_r = e.color_g = e.color_b = 1.0f;
    explode_enemy(e, make_explosion(60, e.PROJ * 488.0f, 1, 1, 0, 0));
    if (stage_ending(e)) e.set_object_state(GRAVE);
  }
}

// ---- rising neck ----

// Work fields of a neck member. Chain length and index: seg_count(), seg_index() (0 the
// root, 12 the head); its child (plist1 entry 0) is the next member toward the head; the
// chain references (plist2) hold the root (0) and, in the head, the head itself (2). The
// anchor distance is ofs_y; the steering state is turn (heading) and SPEED.
struct neck_work {
  int& fan_width;  // FF2: bullets per layer of the head's fan
  explicit neck_work(object_main& e) : fan_width(e.FF2) {}
};

bool is_head(object_main& e) { return e.seg_index() >= 1 && e.seg_index() == e.seg_count(); }
object_main* neck_root(object_main& e) {
  return e.chain().empty() ? nullptr : e.chain()[0].main();
}

void neck_set_up(object_main& e, const enemy_env& env) {
  if (e.seg_index() == 0) {
    set_up_enemy_with(e, env, &neck_root_row);
    e.sheet = enemy_stage_sheet(e, ARENA_SHEET);
    e.sheet_row = 1;
    e.ofs_y -= 32.0f;
    e.Z = play_plane() + enemy_ground_depth(e) - 160.0f - 0.1f;
    e.ofs_z = 0.0f;
    e.ANGLE = pi_f / 2.0f;
    set_drops(e, 0, 0);
    e.chain().assign({work_value(static_cast<object_chr*>(&e)), work_value(nullptr),
                      work_value(nullptr)});
    e.seg_count() = 12;
    e.next_parts().assign(1, work_value(nullptr));
    if (object_main* first = spawn_enemy_part(e, &e, TK_ST_04_100, 0))
      e.next_parts()[0] = work_value(static_cast<object_chr*>(first));
    e.register_shadow();
    return;
  }
  if (is_head(e)) {
    set_up_enemy_with(e, env, &neck_head_row);
    if (e.chain().size() >= 3) e.chain()[2] = work_value(static_cast<object_chr*>(&e));
    neck_work(e).fan_width = 3;
  } else {
    set_up_enemy_with(e, env, &neck_link_row);
  }
}

void stage3_arena_head_fire(object_main& e, const enemy_env& env) {
  neck_work w(e);
  const int R = env.R;
  e.CNT += 1;
  if (e.CNT >= 181) e.hit_flags = 1;
  if (e.CNT % 600 == 599) w.fan_width += 1;
  e.fire_counter += 1;
  const int fc = e.fire_counter;
  const int interval = 180 - (110 * R) / 100;
  if (shot_sign_due(fc, interval)) show_shot_sign(e, 0.0f, 0.0f, 60, 8.0f);
  const bool seen = in_view(e, e.X, e.Y, 1024.0f);
  float mx = 0.0f;
  float my = 0.0f;
  carry(e, e.X, e.Y, mx, my);
  if (volley_due(fc, interval, 60) && seen) {
    sound(e, SE_SHOT_DOSIN);
    const int width = w.fan_width;
    for (int k = 0; k < 4; ++k) {
      const float speed = static_cast<float>(R) * 0.15f + 7.0f + static_cast<float>(k) * 0.8f +
                          hard_speed(env);
      // The fan spans 0.75 pi whatever its width; each layer in its own colour.
      for (int i = 0; i < width; ++i) {
        const float a = e.ANGLE + (static_cast<float>(width - 1) * -0.5f + static_cast<float>(i)) *
                                      0.75f * pi_f / static_cast<float>(width);
        object_main* b = fire_bullet_enemy(e, EB_NORMAL, mx, my, a, speed, 0, 4);
        if (b != nullptr) {
          b->tail2 = NECK_BULLET_LIFE;
          b->anim_frame = (k + 1) % 8;
        }
      }
    }
  }
  if (e.CNT >= 3601 && fc > 0 && fc % 8 == 0 && seen) {
    sound(e, SE_SHOT_DON);
    for (int i = 0; i < 16; ++i) {
      const float a = e.ANGLE + (static_cast<float>(i) - 7.5f) * 1.5f * pi_f / 16.0f +
                      static_cast<float>((e.CNT % 19) - 9) * 0.01f;
      const float speed = static_cast<float>((e.CNT % 11) * 3 + 4) + hard_speed(env);
      object_main* b = fire_bullet_enemy(e, EB_NORMAL, mx, my, a, speed, 0, 5);
      if (b != nullptr) {
        b->tail2 = NECK_BULLET_LIFE;
        b->anim_frame = 1;
      }
    }
  }
}

void neck_live(object_main& e, const enemy_env& env) {
  const object_main* owner = enemy_owner(e);
  object_main* child = first_part(e);
  const object_chr* carrier = enemy_carrier(e);
  const bool head = is_head(e);
  const bool root = e.seg_index() == 0;
  fade_fixture(e);
  if (!root) copy_owner_flash(e);
  if (e.MODE != 99) {
    float ax = e.X;
    float ay = e.Y;
    float leash = 16.0f;
    float aim_x = e.X;
    float aim_y = e.Y;
    if (!head) {
      if (root) {
        if (carrier != nullptr) {
          ax = carrier->X + e.ofs_x;
          ay = carrier->Y + e.ofs_y;
        }
        leash = e.SCALE * 4.0f;
      } else if (owner != nullptr) {
        ax = owner->X + e.ofs_y * e.SCALE * fcos(owner->ANGLE);
        ay = owner->Y + e.ofs_y * e.SCALE * fsin(owner->ANGLE);
        leash = e.SCALE * 16.0f;
      }
      float rx = e.X;
      float ry = e.Y + 8.0f;
      if (!root) {
        if (const object_main* r = neck_root(e)) {
          rx = r->X + fcos(r->ANGLE + pi_f);
          ry = r->Y + fsin(r->ANGLE + pi_f);
        }
      }
      float a = 0.0f;
      float d = 0.0f;
      angle_and_distance(a, d, e.X, e.Y, rx, ry);
      if (child != nullptr) {
        aim_x = child->X + d * 0.1f * fcos(a);
        aim_y = child->Y + d * 0.1f * fsin(a);
      }
      steer_to_point_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, ax, ay, aim_x, aim_y, leash, 0.0f,
                                  0.02f, 2.0f, 8.0f, 2.0f, 2.1f);
      if (root) {
        e.ANGLE = pi_f / 2.0f;
      } else if (owner != nullptr && child != nullptr) {
        e.ANGLE = owner->ANGLE + angle_diff(owner->ANGLE, child->ANGLE) * 0.5f;
      }
      e.rot = e.ANGLE + pi_f / 2.0f;
      if (in_state(child, DEATH)) start_mode(e, 99);
      // The links step twice a frame.
      steer_to_point_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, ax, ay, aim_x, aim_y, leash, 0.0f,
                                  0.02f, 2.0f, 8.0f, 2.0f, 2.1f);
    } else {
      if (owner != nullptr) {
        ax = owner->X + 32.0f * fcos(owner->ANGLE);
        ay = owner->Y + 32.0f * fsin(owner->ANGLE);
      }
      const object_main* r = neck_root(e);
      if (e.CNT % 400 >= 100 && r != nullptr) {
        const float p = (e.CNT / 300) % 2 == 0 ? -1.0f : 1.0f;
        aim_x = p * 600.0f + r->X;
        aim_y = r->Y - 200.0f;
      } else {
        aim_x = env.player_x;
        aim_y = env.player_y - 32.0f;
      }
      if (e.MODE == 0) {
        e.CNT += 1;
        if (e.CNT >= 181) {
          start_mode(e, 1);
          e.fire_counter = -180;
        }
      } else if (e.MODE == 1) {
        stage3_arena_head_fire(e, env);
      }
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.015f);
      const float err = angle_diff(pi_f / 2.0f, e.ANGLE);
      // The head never looks more than 1.2 away from straight down.
      if (fabs_f(err) > 1.2f) e.ANGLE = pi_f / 2.0f + 1.2f * sign_f(err);
      e.rot = e.ANGLE + pi_f / 2.0f;
      steer_to_point_set_velocity(e, e.X, e.Y, e.turn, e.SPEED, ax, ay, aim_x, aim_y, leash, 0.0f,
                                  0.1f, 4.0f, 8.0f, 2.1f, 2.5f);
    }
  }
  if (e.MODE != 99 && ((!root && in_state(owner, DEATH)) || (root && in_state(child, DEATH)))) {
    start_mode(e, 99);
  }
  e.X += e.XV;
  e.Y += e.YV;
  if (!root && owner != nullptr) e.Z = owner->Z + e.ofs_z;
  if (carrier != nullptr && e.Y < carrier->Y - 300.0f) e.Y = carrier->Y - 300.0f;
  if (e.MODE == 99) {
    e.CNT += 1;
    if (e.CNT >= 5) {
      e.turn = 0.0f;
      e.set_object_state(DEATH);  // CNT 0, MODE 0
      return;
    }
  }
  if (carrier_dead(e)) e.set_object_state(GRAVE);
}

void update_neck(object_main& e, const enemy_env& env) {
  if (e.STATE == SET) neck_set_up(e, env);
  if (e.STATE == LIVE) neck_live(e, env);
  if (e.STATE == DEATH) {
    explode_and_fire_back(e, make_explosion(20, 424.0f, 1, 0, 0, 0), 0);
    // A head counts one kill toward the arena's end, once, as its wreck starts burning.
    if (is_head(e) && e.MODE == 1 && e.CNT == 1) {
      if (object_scene* s = stage_of(e)) s->FF3 += 1;
    }
  }
}

}  // namespace

void register_stage3_arena() {
  register_enemy_kind(TK_ST_04_099, update_gate);
  register_enemy_kind(TK_ST_04_100, update_neck);
  register_enemy_kind(TK_ST_04_BOSS_WATCH, update_watch);
  register_enemy_kind(TK_ST_04_103, update_stage3_arena_turret);
  register_enemy_kind(TK_ST_04_TURRET_FLOOR, update_stage3_arena_hatch);
}
